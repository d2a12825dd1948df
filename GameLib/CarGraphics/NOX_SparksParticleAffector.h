// The sparks rule: free flight under gravity without damping, dropped at the age limit,
// with blur a short trail of one copy at 1 % of the particle's size and colour. Like the
// world-space rule it squeezes the live particles to the front of the range.
#pragma once
#include "GameLib/CarGraphics/NOX_LocalParticleAffector.h"

namespace NOX {

class NOX_SparksParticleAffector : public NOX_LocalParticleAffector {
public:
    // Where along the step the trail copy stands (and how much of the particle it loses).
    static constexpr float kTrailPlace = 0.99f;

    void Update(CParticleArray* particles, float time, float dt) override;
};

}  // namespace NOX
