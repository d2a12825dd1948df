/*
 * Ages and moves the live particles of a slot range in one pass per step. The colours are turned
 * into a start and a change once, before the loop, and each particle then takes its share of the
 * change by age. The age test comes first in the loop, and the later steps rely on it.
 */
#include "Engine/Particles/CSmokeAffector.h"

#include <algorithm>

#include "Engine/Particles/CParticleArray.h"

namespace NOX {

namespace {

GVector4 ToUnit(const GColor& c) {
    const float toUnit = 1.0f / 255.0f;
    return GVector4(c.r * toUnit, c.g * toUnit, c.b * toUnit, c.a * toUnit);
}

}  // namespace

CSmokeAffector::CSmokeAffector(unsigned int firstSlot, unsigned int endSlot, const GColor& startColor,
                               const GColor& endColor, const GVector2& scaleGrowth, const GVector4& acceleration,
                               float ageLimit)
    : m_uiFirstSlot(firstSlot),
      m_uiEndSlot(std::max(firstSlot, endSlot)),
      m_StartColor(startColor),
      m_EndColor(endColor),
      m_ScaleGrowth(scaleGrowth),
      m_Acceleration(acceleration),
      m_fAgeLimit(ageLimit) {}

void CSmokeAffector::Update(CParticleArray* particles, float, float dt) {
    if (!particles) return;
    const GVector4 start = ToUnit(m_StartColor);
    const GVector4 end = ToUnit(m_EndColor);
    const GVector4 change(end.x - start.x, end.y - start.y, end.z - start.z, end.w - start.w);
    const unsigned long last = std::min(static_cast<unsigned long>(m_uiEndSlot), particles->size());
    for (unsigned long s = m_uiFirstSlot; s < last; ++s) {
        if (particles->IsDead(s)) continue;
        float& age = *particles->GetAgeArrayAt(s);
        // Particles that pass have an age below the limit, so life stays below 1, and with a limit
        // of zero a particle of age 0 is killed before the division.
        if (age >= m_fAgeLimit) {
            particles->Kill(s);
            continue;
        }
        GVector4& position = *particles->GetPositionArrayAt(s);
        GVector4& velocity = *particles->GetVelocityArrayAt(s);
        position = GVector4(position.x + velocity.x * dt, position.y + velocity.y * dt, position.z + velocity.z * dt,
                            position.w + velocity.w * dt);
        velocity = GVector4(velocity.x + m_Acceleration.x * dt, velocity.y + m_Acceleration.y * dt,
                            velocity.z + m_Acceleration.z * dt, velocity.w + m_Acceleration.w * dt);
        // With a limit of 4, an age of 1 gives 0.25, so an alpha going from 1 to 0 is written as
        // 0.75.
        const float life = age / m_fAgeLimit;
        *particles->GetColorArrayAt(s) = GVector4(start.x + change.x * life, start.y + change.y * life,
                                                  start.z + change.z * life, start.w + change.w * life);
        // Added after the colour is set, so a particle's first step at age 0 shows the exact start
        // colour.
        age += dt;
        GVector4& scale = *particles->GetScaleXYRotZWArrayAt(s);
        scale.x += m_ScaleGrowth.x * dt;
        scale.y += m_ScaleGrowth.y * dt;
        // z holds the rotation and w its speed, as the emitter wrote them.
        scale.z += scale.w * dt;
    }
}

}  // namespace NOX
