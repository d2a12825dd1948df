// The pinned rule for the exhaust flames: each particle shows at its emitter's current position,
// whatever its velocity, while its colour and size follow its age.
#pragma once
#include "GameLib/CarGraphics/NOX_LocalParticleAffector.h"

namespace NOX {

class NOX_ExhaustParticleAffector : public NOX_LocalParticleAffector {
public:
    void Update(CParticleArray* particles, float, float dt) override { UpdatePinned(particles, dt); }
};

}  // namespace NOX
