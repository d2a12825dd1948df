// The controller rumble of a human car: a collision of this sub-step, else the terrain
// under the wheels, chooses an effect that the car's rumble manager plays and fades.
#include <algorithm>

#include "Engine/Input/CInputManager.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"

// Indexed by m_iRumbleEffect, so the order has to follow ERumble; entry 0 stands for no effect,
// and the tests on the index keep it from the rumble manager.
const char* const CQW_PlayComponent::s_pszRumbleEffect[kRumbleEffects] = {
    "", "WallColli", "VehicleColli", "Grass", "Sand", "RumbleStrip", "Tarmac2", "Idle",
};

namespace {

enum ERumble { eRumbleNone = 0, eRumbleWall = 1, eRumbleVehicle = 2, eRumbleGrass = 3, eRumbleSand = 4,
               eRumbleStrip = 5, eRumbleTarmac = 6 };

// Each effect is refreshed every sub-step; this long it runs on once it is no longer.
constexpr float kEffectDuration = 0.5f;
constexpr float kEffectScale = 0.8f;

int TerrainEffect(EQW_TerrainType terrain) {
    switch (static_cast<int>(terrain)) {
        case 1:
        case 4:
        case 12: return eRumbleGrass;
        case 2:
        case 5:
        case 6:
        case 11: return eRumbleSand;
        case 3: return eRumbleStrip;
        case 10: return eRumbleTarmac;
        default: return eRumbleNone;
    }
}

// A negative or NaN rate fails the comparison and gives 0, as converting it to unsigned would be
// undefined; 59.9 gives 59.
unsigned int WholeRate(float frameRate) { return frameRate > 0.0f ? static_cast<unsigned int>(frameRate) : 0u; }

}  // namespace

void CQW_PlayComponent::StopRumble(NOX::CInputManager* input, int player, float frameRate) {
    // The name has to be looked up before the index is cleared below.
    if (m_iRumbleEffect > 0 && m_iRumbleEffect < kRumbleEffects)
        m_oRumble.RumbleEffect(s_pszRumbleEffect[m_iRumbleEffect], player, 0.0f, 0.0f);
    if (input) input->SetMotors(player, 1, m_aMotorOff, WholeRate(frameRate));
    m_iRumbleEffect = 0;
    m_fCollisionImpulse = 0.0f;
    m_cCollisionSide = 0;
}

void CQW_PlayComponent::DoRumble(NOX::CInputManager* input, int player, float frameRate) {
    if (HasFlags(kVehNoEffects) || !m_pPhysicsComponent) {
        StopRumble(input, player, frameRate);
        return;
    }
    m_iRumbleEffect = eRumbleNone;
    const float speed = m_pPhysicsComponent->GetSpeed();
    float intensity = 0.0f;
    // Scenery comes first: with both bits set, a scenery contact too weak for the wall effect
    // leads straight to the terrain.
    if (m_ucCollisionKinds & kCollisionScenery) {
        if (speed > 1.0f || m_fCollisionImpulse > 1000.0f) {
            m_iRumbleEffect = eRumbleWall;
            // Speed 9 gives 0.75; 6 or less still gives 0.5, and 12 or more gives 1.
            intensity = std::min(std::max(speed / 12.0f, 0.5f), 1.0f);
        }
    } else if (m_ucCollisionKinds & kCollisionVehicle) {
        // An impulse of 200 gives 0.5; one of about 40 or less falls through to the terrain.
        const float strength = std::min(m_fCollisionImpulse / 400.0f, 1.0f);
        if (strength > 0.1f) {
            m_iRumbleEffect = eRumbleVehicle;
            intensity = strength;
        }
    }
    if (m_iRumbleEffect == eRumbleNone) {
        m_iRumbleEffect = TerrainEffect(m_pPhysicsComponent->GetWheelsTerrain());
        // Speed 10 gives 0.4, passed on as 0.32 after kEffectScale; from 25 on it stays at 1.
        intensity = std::min(0.04f * speed, 1.0f);
    }
    if (m_iRumbleEffect != eRumbleNone) {
        m_oRumble.RumbleEffect(s_pszRumbleEffect[m_iRumbleEffect], player, kEffectScale * intensity, kEffectDuration);
    } else {
        if (input) input->SetMotors(player, 1, m_aMotorOff, WholeRate(frameRate));
        m_fCollisionImpulse = 0.0f;
        m_cCollisionSide = 0;
    }
    // Runs with or without an effect; a rate of zero becomes a step of 0 instead of a division by
    // zero.
    m_oRumble.UpdateFeedBack(input, player, frameRate > 0.0f ? 1.0f / frameRate : 0.0f);
}
