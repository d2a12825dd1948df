// The emitter-bound rules of the car effects' particles: each particle belongs to the
// emitter that emitted it (the particle array's emitter entry, which moves with the
// particle when the race world sorts it) and is moved with that emitter's current
// world matrix, kept here at the emitter's index in m_oEmitterMatrices.
//
// The systems are built with every emitter sharing the whole particle array, so the
// rules walk the affector's range once and find each particle's emitter, rather than
// walking a range per emitter (which would age each particle once per emitter).
//
// The local rule: the stored velocity is in the emitter's frame and is turned by the
// emitter's current rotation at each step; gravity is added in that frame. A particle
// is freed in place (its new age kept) when it reaches the age limit, and at once when
// its age is negative.
#pragma once
#include "Core/CGrowableArray.h"
#include "Core/GMatrix.h"
#include "GameLib/CarGraphics/NOX_SmokeAffector.h"

namespace NOX {

class CPointEmitter;

class NOX_LocalParticleAffector : public NOX_SmokeAffector {
public:
    typedef CGrowableArray<GMatrix, 16> MatrixArray;

    NOX_LocalParticleAffector();
    ~NOX_LocalParticleAffector() override;

    // Appends the emitter with its current world matrix as both its current and its
    // previous matrix. False (nothing added) without memory or for a null emitter.
    bool AddEmitter(CPointEmitter* emitter);
    // The emitter's index in the list, or -1.
    int FindEmitter(const CPointEmitter* emitter) const;

    void Update(CParticleArray* particles, float time, float dt) override;

    CGrowableArray<CPointEmitter*> m_oEmitters;  // not owned
    MatrixArray m_oEmitterMatrices;
    MatrixArray m_oPrevEmitterMatrices;

protected:
    // The walk the local and pinned rules share: each live particle of the range is
    // freed when its age is negative or at the limit, else aged, coloured and grown, and
    // placed by place(slot, emitter index, relative age). A particle whose emitter is
    // not in the list has no matrix and is freed.
    template <class Place>
    void WalkBound(CParticleArray& particles, float dt, Place place);
    // The pinned rule: each particle sits on its emitter.
    void UpdatePinned(CParticleArray* particles, float dt);

private:
    // The cached index of the emitter last looked up, or -1.
    int IndexOf(const CPointEmitter* emitter, int& cache) const;
};

}  // namespace NOX
