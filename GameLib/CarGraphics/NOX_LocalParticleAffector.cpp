/*
 * Moves particles that belong to an emitter, using the world matrix kept for that emitter in a
 * list parallel to the emitter list. Both update rules hand a small placing function to one shared
 * walk, which looks up each particle's emitter, ages, colours and grows the particle, and frees it
 * at the end of its life. The rules differ only in where a particle goes: along its turned
 * velocity, or onto the emitter itself. An emitter has to be added before its particles are
 * walked, or they are freed.
 */
#include "GameLib/CarGraphics/NOX_LocalParticleAffector.h"

#include "Engine/Particles/CParticleArray.h"
#include "Engine/Particles/CPointEmitter.h"
#include "GameLib/CarGraphics/NOX_ParticleMaths.h"

namespace NOX {

NOX_LocalParticleAffector::NOX_LocalParticleAffector() {}

NOX_LocalParticleAffector::~NOX_LocalParticleAffector() {
    m_oEmitters.clear();
    m_oEmitterMatrices.clear();
    m_oPrevEmitterMatrices.clear();
}

bool NOX_LocalParticleAffector::AddEmitter(CPointEmitter* emitter) {
    if (!emitter) return false;
    const unsigned long count = m_oEmitters.size();
    const GMatrix& world = emitter->GetWorldMatrix();
    m_oEmitters.push_back(emitter);
    m_oEmitterMatrices.push_back(world);
    m_oPrevEmitterMatrices.push_back(world);
    // A failed push_back shows only in the size, so all three are checked and a partial addition
    // is undone.
    if (m_oEmitters.size() > count && m_oEmitterMatrices.size() > count && m_oPrevEmitterMatrices.size() > count)
        return true;
    // The three lists keep one length.
    m_oEmitters.resize(count);
    m_oEmitterMatrices.resize(count);
    m_oPrevEmitterMatrices.resize(count);
    return false;
}

int NOX_LocalParticleAffector::FindEmitter(const CPointEmitter* emitter) const {
    for (unsigned long i = 0; i < m_oEmitters.size(); ++i)
        if (m_oEmitters[i] == emitter) return static_cast<int>(i);
    return -1;
}

int NOX_LocalParticleAffector::IndexOf(const CPointEmitter* emitter, int& cache) const {
    // Neighbouring particles mostly come from one emitter.
    if (cache >= 0 && m_oEmitters[cache] == emitter) return cache;
    // A null emitter leaves the cache alone; a failed search resets it to -1.
    if (!emitter) return -1;
    cache = FindEmitter(emitter);
    return cache;
}

template <class Place>
void NOX_LocalParticleAffector::WalkBound(CParticleArray& particles, float dt, Place place) {
    const unsigned long end = EndOf(particles);
    int cache = -1;
    for (unsigned long s = m_uiFirstParticle; s < end; ++s) {
        if (particles.IsDead(s)) continue;
        float& age = *particles.GetAgeArrayAt(s);
        const int k = age < 0.0f || age >= m_fAgeLimit ? -1 : IndexOf(*particles.GetEmitterArrayAt(s), cache);
        if (k < 0) {
            particles.Kill(s);
            continue;
        }
        // The relative age is taken before the step: with a limit of 2, age 0.5 and dt 0.1, the
        // colour uses 0.25 while 0.6 is stored.
        const float r = age / m_fAgeLimit;
        age += dt;
        if (age >= m_fAgeLimit) {
            particles.Kill(s);
            continue;
        }
        place(s, k, r);
        *particles.GetColorArrayAt(s) = ColourAt(r);
        GVector4& scale = *particles.GetScaleXYRotZWArrayAt(s);
        scale.x += m_vSizeRate.x * dt;
        scale.y += m_vSizeRate.y * dt;
        scale.z += scale.w * dt;
    }
}

void NOX_LocalParticleAffector::Update(CParticleArray* particles, float, float dt) {
    if (!particles) return;
    const GVector4 pull = ParticleMaths::Scale(m_vGravity, dt);
    WalkBound(*particles, dt, [&](unsigned long s, int k, float r) {
        const GMatrix& m = m_oEmitterMatrices[k];
        GVector4& p = *particles->GetPositionArrayAt(s);
        GVector4& v = *particles->GetVelocityArrayAt(s);
        // Row vectors: the stored velocity is turned by the emitter's rotation rows.
        p.x += (v.x * m(0, 0) + v.y * m(1, 0) + v.z * m(2, 0)) * dt;
        p.y += (v.x * m(0, 1) + v.y * m(1, 1) + v.z * m(2, 1)) * dt;
        p.z += (v.x * m(0, 2) + v.y * m(1, 2) + v.z * m(2, 2)) * dt;
        p.w = r;
        // Gravity comes after the move, so it first shows in the next step.
        v = ParticleMaths::Add(v, pull);
    });
}

void NOX_LocalParticleAffector::UpdatePinned(CParticleArray* particles, float dt) {
    if (!particles) return;
    WalkBound(*particles, dt, [&](unsigned long s, int k, float r) {
        // Reads the matrix kept in the list, not the emitter's own, so the particle follows only
        // as that entry is refreshed.
        const GVector3 at = m_oEmitterMatrices[k].GetTranslation();
        *particles->GetPositionArrayAt(s) = GVector4(at.x, at.y, at.z, r);
    });
}

}  // namespace NOX
