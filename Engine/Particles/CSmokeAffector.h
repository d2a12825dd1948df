// The engine's affector for smoke-like particles: within its slot range each particle
// drifts with its velocity under a constant acceleration, grows, spins, fades from the
// start colour to the end colour over its life, and dies at a fixed age.
#pragma once
#include "Core/GColor.h"
#include "Core/GVector2.h"
#include "Core/GVector4.h"
#include "Engine/Particles/IParticleAffector.h"

namespace NOX {

class CSmokeAffector : public IParticleAffector {
public:
    // Slots [firstSlot, endSlot); an end below the first slot is raised to it (an empty
    // range). Growth is added to the quad's width and height per second, acceleration to
    // the velocity per second; particles live ageLimit seconds.
    CSmokeAffector(unsigned int firstSlot, unsigned int endSlot, const GColor& startColor, const GColor& endColor,
                   const GVector2& scaleGrowth, const GVector4& acceleration, float ageLimit);
    ~CSmokeAffector() override {}

    // Each live slot of the range (the end cut to the array's size): one that has reached
    // the age limit is killed where it stands; the others move, then speed up, take the
    // colour of their age before the step, age, grow and turn.
    void Update(CParticleArray* particles, float t, float dt) override;

    unsigned int GetFirstSlot() const { return m_uiFirstSlot; }
    unsigned int GetEndSlot() const { return m_uiEndSlot; }

private:
    unsigned int m_uiFirstSlot;
    unsigned int m_uiEndSlot;
    GColor m_StartColor;
    GColor m_EndColor;
    GVector2 m_ScaleGrowth;
    GVector4 m_Acceleration;
    float m_fAgeLimit;
};

}  // namespace NOX
