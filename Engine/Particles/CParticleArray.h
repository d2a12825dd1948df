// Particle storage: six parallel arrays of equal length indexed by slot, so that the
// emitters, the affectors and the vertex stream each walk only the fields they need.
// A slot is dead when the x and y of its scale-and-rotation entry are both exactly 0;
// there is no other live flag, and killing a particle means writing (0, 0, 0, 0) there.
#pragma once
#include "Core/CGrowableArray.h"
#include "Core/GVector4.h"

namespace NOX {

class CPointEmitter;

class CParticleArray {
public:
    typedef CGrowableArray<GVector4, 16> VectorArray;

    CParticleArray() {}

    // The number of slots.
    unsigned long size() const { return m_Positions.size(); }
    // Every array exactly n long. Slots added by growth are zero throughout (dead, no
    // emitter); slots kept keep their values. Without memory for all of them the arrays
    // stay of one length, the shortest reached, and the answer is false.
    bool resize(unsigned long n);

    // The address of entry i of each array; entry size() is the end of the array. Callers
    // walk the arrays through these addresses.
    // Position: x, y, z in the world; w is 0.
    GVector4* GetPositionArrayAt(unsigned long i) { return m_Positions.begin() + i; }
    const GVector4* GetPositionArrayAt(unsigned long i) const { return m_Positions.begin() + i; }
    // Scale and rotation: quad width and height, rotation about the view axis (radians),
    // rotation speed (radians a second).
    GVector4* GetScaleXYRotZWArrayAt(unsigned long i) { return m_ScaleRotations.begin() + i; }
    const GVector4* GetScaleXYRotZWArrayAt(unsigned long i) const { return m_ScaleRotations.begin() + i; }
    // Colour: red, green, blue, alpha, 0 to 1.
    GVector4* GetColorArrayAt(unsigned long i) { return m_Colors.begin() + i; }
    const GVector4* GetColorArrayAt(unsigned long i) const { return m_Colors.begin() + i; }
    // Velocity: x, y, z in units a second; w is 0.
    GVector4* GetVelocityArrayAt(unsigned long i) { return m_Velocities.begin() + i; }
    const GVector4* GetVelocityArrayAt(unsigned long i) const { return m_Velocities.begin() + i; }
    // Seconds since emission.
    float* GetAgeArrayAt(unsigned long i) { return m_Ages.begin() + i; }
    const float* GetAgeArrayAt(unsigned long i) const { return m_Ages.begin() + i; }
    // The emitter that filled the slot (not owned).
    CPointEmitter** GetEmitterArrayAt(unsigned long i) { return m_Emitters.begin() + i; }
    CPointEmitter* const* GetEmitterArrayAt(unsigned long i) const { return m_Emitters.begin() + i; }

    // Slot i (below size()) holds no particle.
    bool IsDead(unsigned long i) const {
        const GVector4& s = m_ScaleRotations[i];
        return s.x == 0.0f && s.y == 0.0f;
    }
    // Slot i (below size()) becomes dead.
    void Kill(unsigned long i) { m_ScaleRotations[i] = GVector4(0.0f, 0.0f, 0.0f, 0.0f); }

private:
    VectorArray m_Positions;
    VectorArray m_ScaleRotations;
    VectorArray m_Colors;
    VectorArray m_Velocities;
    CGrowableArray<float> m_Ages;
    CGrowableArray<CPointEmitter*> m_Emitters;
};

}  // namespace NOX
