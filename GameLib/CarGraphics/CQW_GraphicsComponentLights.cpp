// A car's lights: the headlights' glass whole or broken with their glows, the rear
// lights' lit, stop and reversing models with their glows, and the central stop light.
// The stop lights stay on for at least a second of physics steps after a tap of the
// brake by a computer driver, so that the tap can be seen.
#include <cstdio>

#include "Core/GString.h"
#include "Engine/Scene/CModel3d.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/CarGraphics/SubstituteTexture.h"
#include "GameLib/Vehicle/CCEngine.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/World/CGameWorld.h"
#include "GameLib/World/CQW_GlowGroup.h"
#include "GameLib/World/SQW_Glow.h"

namespace {

// Glow kinds of the car's glow files.
constexpr int kGlowFrontRight = 2;
constexpr int kGlowFrontRightFar = 18;
constexpr int kGlowFrontLeft = 1;
constexpr int kGlowFrontLeftFar = 17;
constexpr int kGlowRearRightStop = 6;
constexpr int kGlowRearLeftStop = 5;
constexpr int kGlowCentralStop = 12;
// Brake input must be above this to light the stop lights; a lighter touch does not count.
constexpr float kBrakeInput = 0.1f;
constexpr float kBrakeLightHold = 1.0f;
// The lamps' unlit picture, and the palette the front lights record when they wear it.
const char kUnlitLamp[] = "LIGHT_OFF";
constexpr int32_t kUnlitPalette = 0;

}  // namespace

// Does nothing for a part without a model, so callers can name parts that this car lacks.
void CQW_GraphicsComponent::ShowPart(int part, bool show) {
    NOX::CObject3d* node = m_aoParts[part].Get3dModel();
    if (!node) return;
    if (show)
        node->SetFlags(0, ~static_cast<unsigned int>(NOX::eObject3dHidden));
    else
        node->SetFlags(NOX::eObject3dHidden, 0xFFFFFFFFu);
}

// Sets each glow of the given kind in the group. The class is checked before the cast, so a node
// of another class, or none, is passed over.
void CQW_GraphicsComponent::SwitchGlows(NOX::CObject3d* group, int kind, bool on) {
    if (!group || group->GetClassId() != CQW_GlowGroup::kClassId) return;
    CQW_GlowGroup* glows = static_cast<CQW_GlowGroup*>(group);
    for (int i = 0; i < glows->GetNumGlows(); ++i)
        if (glows->GetGlow(i)->m_iId == kind) glows->GetGlow(i)->m_bVisible = on ? 1 : 0;
}

// Works from the glass's damage state alone: whole and broken glass take turns, and both glow
// kinds of a side go out with its glass.
void CQW_GraphicsComponent::UpdateFrontLights() {
    struct SSide {
        int glass, broken, light, kind, farKind;
    };
    static const SSide kSides[2] = {
        {eQW_FrontRightGlass, eQW_FrontRightGlassBroken, eQW_FrontRightLight, kGlowFrontRight, kGlowFrontRightFar},
        {eQW_FrontLeftGlass, eQW_FrontLeftGlassBroken, eQW_FrontLeftLight, kGlowFrontLeft, kGlowFrontLeftFar},
    };
    for (const SSide& side : kSides) {
        const bool broken = m_aoParts[side.glass].GetPartState() == eQW_PartBroken;
        ShowPart(side.glass, !broken);
        ShowPart(side.broken, broken);
        // The lamp is only ever shown here; broken glass leaves it as it was.
        if (!broken) ShowPart(side.light, true);
        SwitchGlows(m_poFrontGlows, side.kind, !broken);
        SwitchGlows(m_poFrontGlows, side.farKind, !broken);
    }
}

// Gives the front lamps their unlit texture. A lamp without a model, or a car whose texture the
// world does not have, is left as it is.
void CQW_GraphicsComponent::TurnOffFrontLights() {
    for (int part : {eQW_FrontRightLight, eQW_FrontLeftLight}) {
        CQW_DamageableObj& light = m_aoParts[part];
        if (!light.Get3dModel()) continue;
        // Room for the lamp's name with its end mark, the @ and the car's name; snprintf cuts
        // anything longer.
        char name[sizeof kUnlitLamp + 1 + kCarNameSize];
        std::snprintf(name, sizeof name, "%s@%s", kUnlitLamp, m_szCarName);
        NOX::CWIITexture2d* unlit = m_poWorld ? m_poWorld->FindTextureByName(NOX::GString(name)) : nullptr;
        if (!unlit) continue;
        SubstituteTexture(light.Get3dModel(), nullptr, unlit, m_poWorld, m_szCarName);
        // Reached only after the texture has been replaced, so the recorded palette matches what
        // the lamp wears.
        light.DoSwitchPalette(kUnlitPalette);
    }
}

// Sets one side's models and glow from its damage, the brake state and the gear. UpdateRearLights
// must settle m_bBrakeLights first.
void CQW_GraphicsComponent::UpdateRearLight(int light, int second, int broken, int lit, int stop, int reverse,
                                            int glowKind) {
    // Damage overrides the rest: a broken light shows only its broken model, whatever the brake or
    // gear.
    if (m_aoParts[light].GetPartState() == eQW_PartBroken) {
        ShowPart(light, false);
        ShowPart(second, false);
        ShowPart(broken, true);
        ShowPart(lit, false);
        ShowPart(stop, false);
        ShowPart(reverse, false);
        SwitchGlows(m_poRearGlows, glowKind, false);
        return;
    }
    ShowPart(broken, false);
    ShowPart(lit, m_bRaceCar);
    if (m_bBrakeLights) {
        ShowPart(stop, true);
        // Where the lit and stop models share a place, the stop model replaces the lit one while
        // braking. The line above showed it again, so releasing the brake brings it back.
        if (m_bSharedRearLights) ShowPart(lit, false);
    } else {
        ShowPart(stop, false);
    }
    SwitchGlows(m_poRearGlows, glowKind, m_bBrakeLights);
    ShowPart(reverse, m_poPhysics && m_poPhysics->m_oEngine.m_cGear == CCEngine::kGearReverse);
}

// Settles m_bBrakeLights once, then applies it to both sides and the central light. Without
// physics the last state is used again.
void CQW_GraphicsComponent::UpdateRearLights() {
    if (m_poPhysics) {
        const CQW_PhysicsComponent& p = *m_poPhysics;
        const bool halted = p.CheckFlags(CVehicle::eFlag_Halted);
        if (p.CheckFlags(CVehicle::eFlag_Human)) {
            // A human driver's lights follow the brake directly, with no hold. While the car is
            // halted the raw control is read in place of fBrake.
            m_bBrakeLights = halted ? p.m_aucControls[CVehicle::eControl_Brake] > 1 : p.m_oState.fBrake > kBrakeInput;
        } else if (p.m_oState.fBrake > kBrakeInput && !halted) {
            m_bBrakeLights = true;
            // Each braking step restarts the time, so the hold counts from the last one. With a
            // step of 0.25, braking leaves 0.25, three more updates reach 1 with the lights on,
            // and the fourth turns them off.
            m_fBrakeLightTime = 0.0f;
        } else if (m_fBrakeLightTime >= kBrakeLightHold) {
            m_bBrakeLights = false;
        }
        // Runs after the decision above, so the time just added is first tested in the next
        // update.
        if (m_bBrakeLights)
            m_fBrakeLightTime += m_fBrakeLightStep;
        else
            m_fBrakeLightTime = 0.0f;
    }
    UpdateRearLight(eQW_RearRightLight, eQW_RearRightLight2, eQW_RearRightLightBroken, eQW_RearRightLightLit,
                    eQW_RearRightStop, eQW_RearRightReverse, kGlowRearRightStop);
    UpdateRearLight(eQW_RearLeftLight, eQW_RearLeftLight2, eQW_RearLeftLightBroken, eQW_RearLeftLightLit,
                    eQW_RearLeftStop, eQW_RearLeftReverse, kGlowRearLeftStop);
    const bool broken = m_aoParts[eQW_CentralStop].GetPartState() == eQW_PartBroken;
    // A broken central light keeps its model shown even without braking, but its glow stays off.
    ShowPart(eQW_CentralStop, broken || m_bBrakeLights);
    SwitchGlows(m_poRearGlows, kGlowCentralStop, !broken && m_bBrakeLights);
}
