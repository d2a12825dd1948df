/*
 * Moves, ages and recolours a range of particles while packing the survivors to its front. Update
 * reads at one index and writes at another: dead, expired and old trail entries are passed over,
 * and each remaining particle is written back, followed by its new trail copies when blur is on.
 * What is left behind the write index is killed at the end. Initialize supplies the range, rates
 * and limits that the walk reads, and the velocity's w tells a particle from its trail copies
 * between updates.
 */
#include "GameLib/CarGraphics/NOX_SmokeAffector.h"

#include <cmath>

#include "Engine/Particles/CParticleArray.h"
#include "GameLib/CarGraphics/NOX_ParticleMaths.h"

namespace NOX {

// The empty range from 0 to 0 makes Update do nothing until Initialize has been called.
NOX_SmokeAffector::NOX_SmokeAffector()
    : m_vColorStart(0.0f, 0.0f, 0.0f, 0.0f),
      m_vColorEnd(0.0f, 0.0f, 0.0f, 0.0f),
      m_vSizeRate(0.0f, 0.0f, 0.0f, 0.0f),
      m_vGravity(0.0f, 0.0f, 0.0f, 0.0f),
      m_uiFirstParticle(0),
      m_uiEndParticle(0),
      m_fAgeLimit(0.0f),
      m_vDirection(0.0f, 0.0f, 0.0f),
      m_vDirectionBias(0.0f, 0.0f, 0.0f),
      m_fVelocity(0.0f),
      m_fVelocityBias(0.0f),
      m_fGravity(0.0f),
      m_bBlur(false),
      m_fBlurSize(0.0f),
      m_fBlurDensity(0.0f) {}

NOX_SmokeAffector::~NOX_SmokeAffector() {}

void NOX_SmokeAffector::Initialize(const GVector4& gravity, unsigned int firstParticle, unsigned int endParticle,
                                   const GVector4& colorStart, const GVector4& colorEnd, float ageLimit,
                                   const GVector4& sizeRate, const GVector3& direction, const GVector3& directionBias,
                                   float velocity, float velocityBias, float gravityScalar, bool blur, float blurSize,
                                   float blurDensity) {
    m_vGravity = gravity;
    m_uiFirstParticle = firstParticle;
    m_uiEndParticle = endParticle;
    m_vColorStart = colorStart;
    m_vColorEnd = colorEnd;
    m_fAgeLimit = ageLimit;
    m_vSizeRate = sizeRate;
    m_vDirection = direction;
    m_vDirectionBias = directionBias;
    m_fVelocity = velocity;
    m_fVelocityBias = velocityBias;
    m_fGravity = gravityScalar;
    m_bBlur = blur;
    m_fBlurSize = blurSize;
    m_fBlurDensity = blurDensity;
}

// Plain linear blend without clamping: an alpha going from 1 to 0 is 0.75 at r = 0.25. Update
// passes an r below 1.
GVector4 NOX_SmokeAffector::ColourAt(float r) const {
    return ParticleMaths::Add(m_vColorStart, ParticleMaths::Scale(ParticleMaths::Sub(m_vColorEnd, m_vColorStart), r));
}

// Guards against a configured range longer than the array; a first particle at or past this end
// means an empty walk.
unsigned long NOX_SmokeAffector::EndOf(const CParticleArray& particles) const {
    return m_uiEndParticle < particles.size() ? m_uiEndParticle : particles.size();
}

void NOX_SmokeAffector::Update(CParticleArray* particles, float, float dt) {
    using namespace ParticleMaths;
    if (!particles) return;
    const unsigned long end = EndOf(*particles);
    unsigned long j = m_uiFirstParticle;
    unsigned long w = m_uiFirstParticle;
    const GVector4 pull = Scale(m_vGravity, dt);
    while (j < end && w < end) {
        // Held as values, because the first copy may overwrite slot j before the later ones are
        // made.
        const GVector4 p = *particles->GetPositionArrayAt(j);
        const GVector4 v = *particles->GetVelocityArrayAt(j);
        const float age = *particles->GetAgeArrayAt(j);
        // Trail copies are rebuilt from their particle, so last update's are dropped here or they
        // would grow trails of their own. The age test also protects the division below: with age
        // and dt not negative, a limit of 0 lets no particle through.
        if (particles->IsDead(j) || (m_bBlur && v.w >= kTrailMark) || age + dt >= m_fAgeLimit) {
            ++j;
            continue;
        }
        const GVector4 d = Scale(v, dt);
        const GVector4 next = Add(p, d);
        const float r = age / m_fAgeLimit;
        GVector4 offset(0.0f, 0.0f, 0.0f, 0.0f);
        int copies = 1;
        if (m_bBlur) {
            // The trail grows with the particle's age.
            offset = Scale(d, m_fBlurSize * r);
            const float wanted = Length(offset) * m_fBlurDensity;
            // An offset of 2.5 at density 2 gives 5 entries at t = 0, 0.2, 0.4, 0.6 and 0.8, the
            // first being the particle itself. The bounds keep the cast to int in range, and a NaN
            // fails them and gives 1.
            copies = wanted >= 1.0f && wanted < 1.0e6f ? static_cast<int>(wanted) : 1;
        }
        const float step = 1.0f / static_cast<float>(copies);
        const GVector4 colour = ColourAt(r);
        CPointEmitter* emitter = *particles->GetEmitterArrayAt(j);
        float t = 0.0f;
        for (int c = 0; c < copies && w < end; ++c, ++w, t += step) {
            // Read at each copy: when the first copy went into slot j, the next one grows
            // from it.
            const GVector4 vj = *particles->GetVelocityArrayAt(j);
            const GVector4 sj = *particles->GetScaleXYRotZWArrayAt(j);
            GVector4 position = Sub(next, Scale(offset, t));
            position.w = r;
            GVector4 velocity = Scale(Add(vj, pull), kDamping);
            // Marks the entry for the next update: 0 is the particle, 1 a trail copy, which is
            // above kTrailMark.
            velocity.w = c == 0 ? 0.0f : 1.0f;
            const float keep = 1.0f - t;
            *particles->GetPositionArrayAt(w) = position;
            *particles->GetVelocityArrayAt(w) = velocity;
            *particles->GetColorArrayAt(w) = colour;
            *particles->GetScaleXYRotZWArrayAt(w) =
                GVector4(keep * (sj.x + m_vSizeRate.x * dt), keep * (sj.y + m_vSizeRate.y * dt),
                         sj.z + keep * sj.w * dt, sj.w);
            *particles->GetAgeArrayAt(w) = age + dt;
            *particles->GetEmitterArrayAt(w) = emitter;
        }
        ++j;
    }
    // These slots still hold particles that were moved forward or dropped, and would otherwise be
    // drawn and updated again.
    for (; w < end; ++w) particles->Kill(w);
}

}  // namespace NOX
