/*
 * Advances spark particles with the same read and write indices as the smoke rule, using the
 * range, colours and limits held in the shared base fields. Each survivor is moved by its old
 * velocity, then gains gravity for the next update. With blur it is followed by one faint copy,
 * which is dropped and made anew at the next update, and the slots left over are killed.
 */
#include "GameLib/CarGraphics/NOX_SparksParticleAffector.h"

#include "Engine/Particles/CParticleArray.h"
#include "GameLib/CarGraphics/NOX_ParticleMaths.h"

namespace NOX {

void NOX_SparksParticleAffector::Update(CParticleArray* particles, float, float dt) {
    using namespace ParticleMaths;
    if (!particles) return;
    const unsigned long end = EndOf(*particles);
    unsigned long j = m_uiFirstParticle;
    unsigned long w = m_uiFirstParticle;
    const GVector4 pull = Scale(m_vGravity, dt);
    const int copies = m_bBlur ? 2 : 1;
    while (j < end && w < end) {
        const GVector4 p = *particles->GetPositionArrayAt(j);
        const GVector4 v = *particles->GetVelocityArrayAt(j);
        const float age = *particles->GetAgeArrayAt(j);
        // Skips last update's trail copies by their velocity mark. An age limit of 0 drops
        // everything here, before age is divided by it.
        if (particles->IsDead(j) || (m_bBlur && v.w >= kTrailMark) || age + dt >= m_fAgeLimit) {
            ++j;
            continue;
        }
        const GVector4 d = Scale(v, dt);
        const GVector4 next = Add(p, d);
        const float r = age / m_fAgeLimit;
        // Depends on speed and blur size but not on age: a step of 0.2 at blur size 2 gives an
        // offset of 0.4, which puts the copy 0.396 behind the particle.
        const GVector4 offset = m_bBlur ? Scale(d, m_fBlurSize) : GVector4(0.0f, 0.0f, 0.0f, 0.0f);
        const GVector4 colour = ColourAt(r);
        CPointEmitter* emitter = *particles->GetEmitterArrayAt(j);
        for (int c = 0; c < copies && w < end; ++c, ++w) {
            const float t = c == 0 ? 0.0f : kTrailPlace;
            const float keep = 1.0f - t;
            // Read at each copy: when the first copy went into slot j, the trail copy is
            // made from it.
            const GVector4 vj = *particles->GetVelocityArrayAt(j);
            const GVector4 sj = *particles->GetScaleXYRotZWArrayAt(j);
            GVector4 position = Sub(next, Scale(offset, t));
            position.w = r;
            GVector4 velocity = Add(vj, pull);
            // Gives the particle 0 and its copy 1, the mark that the skip test above looks for.
            velocity.w = static_cast<float>(c);
            *particles->GetPositionArrayAt(w) = position;
            *particles->GetVelocityArrayAt(w) = velocity;
            *particles->GetColorArrayAt(w) = Scale(colour, keep);
            *particles->GetScaleXYRotZWArrayAt(w) = GVector4(keep * (sj.x + m_vSizeRate.x * dt),
                                                            keep * (sj.y + m_vSizeRate.y * dt), sj.z + sj.w * dt, sj.w);
            *particles->GetAgeArrayAt(w) = age + dt;
            *particles->GetEmitterArrayAt(w) = emitter;
        }
        ++j;
    }
    for (; w < end; ++w) particles->Kill(w);
}

}  // namespace NOX
