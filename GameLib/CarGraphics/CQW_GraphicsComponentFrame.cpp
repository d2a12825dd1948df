// A race car's frame: the car and its wheels placed at its vehicle, tested against the
// camera, then the rest of the frame in its fixed order (level of detail, bumpers, ghost
// transparency, parts shown or hidden, lights, the ground's light, the shadow), and the
// glows shown or hidden last.
#include <cmath>

#include "Engine/Camera/CCamera.h"
#include "Engine/Materials/CMaterial.h"
#include "Engine/Materials/CWIISphereEnvMaterial.h"
#include "Engine/Scene/CBoundingSphere.h"
#include "Engine/Scene/CFrustum.h"
#include "Engine/Scene/CModel3d.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/CarGraphics/CQW_SprinklingOfWater.h"
#include "GameLib/CarGraphics/NOX_CarShadow.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Replay/CQW_VehicleReplay.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/Vehicle/STerrain.h"
#include "GameLib/World/CGameWorld.h"

using NOX::GMatrix;
using NOX::GVector3;

// When set, UpdateMatrix counts the car as in view without a frustum test and writes kCull as its
// flag.
bool CQW_GraphicsComponent::s_bMulti = false;

namespace {

constexpr float kMaxSteer = 1.1780972f;  // 3/8 of a half turn
constexpr float kPi = 3.14159265358979f;
constexpr float kTunnelTime = 0.3f;
constexpr float kWetLight = 0.4f;
constexpr float kOutOfViewHide = 1.0f;
constexpr int32_t kReplayPlaying = 2;

// The node's local matrix, with the change passed on to its children.
void ModelSetLocalMatrix(NOX::CObject3d* node, const GMatrix& m) {
    if (node) node->SetLocalMatrix(m);
}

// The node placed at the parent-space point p, its rotation kept. (Turning p back by the
// node's own rotation first would put a spun wheel away from its axle.)
void ModelSetAbsPosition(NOX::CObject3d* node, const GVector3& p) {
    if (!node) return;
    GMatrix m = node->GetLocalMatrix();
    m.SetTranslation(p);
    node->SetLocalMatrix(m);
}

// Writes one axis of a node's matrix. Column 3 is 0 in the axis rows; the translation is set apart
// from them.
void SetRow(GMatrix& m, int row, float a, float b, float c) {
    m(row, 0) = a;
    m(row, 1) = b;
    m(row, 2) = c;
    m(row, 3) = 0.0f;
}

// The second argument masks the flags to keep: showing clears the hidden bit alone, and hiding
// keeps the rest while adding it.
void SetHidden(NOX::CObject3d* node, bool hidden) {
    if (!node) return;
    if (hidden)
        node->SetFlags(NOX::eObject3dHidden, 0xFFFFFFFFu);
    else
        node->SetFlags(0, ~static_cast<unsigned int>(NOX::eObject3dHidden));
}

}  // namespace

// Must run before Update in a frame: SelectCarLOD and the lights read the m_bInView and
// m_fCameraDistance set here. The result is a squared distance with the factor inside the square,
// so 100 units at a factor of 0.5 give 2500, not 50. Without physics the last world matrix is used
// again.
float CQW_GraphicsComponent::UpdateMatrix(const GVector3& cameraPosition, float viewFactor, float,
                                          const NOX::CFrustum& frustum) {
    if (m_poPhysics) {
        const CQW_PhysicsComponent& p = *m_poPhysics;
        // The copy supplies the elements the loop leaves alone; the three axes then replace its
        // rotation rows.
        m_mWorld = p.m_mRotation;
        for (int r = 0; r < 3; ++r) {
            m_mWorld(r, 0) = p.m_aAxis[r].x;
            m_mWorld(r, 1) = p.m_aAxis[r].y;
            m_mWorld(r, 2) = p.m_aAxis[r].z;
            m_mWorld(r, 3) = 0.0f;
        }
        const GVector3& c = p.m_vCGOffset;
        // The offset is given along the car's own axes, so it is turned into world space before it
        // is taken off. With unturned axes, a position of (10, 2, 5) and an offset of (0, 0.5, 0)
        // put the model's origin at (10, 1.5, 5).
        m_mWorld.SetTranslation(p.m_vPosition - (p.m_aAxis[0] * c.x + p.m_aAxis[1] * c.y + p.m_aAxis[2] * c.z));
    }
    // Placed before the view test, which reads the model's world matrix; otherwise the test would
    // use the last frame's place.
    ModelSetLocalMatrix(m_poModel, m_mWorld);

    // With no world, no current camera or no model, the car counts as out of view.
    bool inView = false;
    uint8_t mask = NOX::sFastRenderDynModels::kSkip;
    if (s_bMulti) {
        inView = true;
        mask = NOX::sFastRenderDynModels::kCull;
    } else if (m_poWorld && m_poWorld->GetCurrentCamera()) {
        if (m_poModel) {
            const NOX::CBoundingSphere& local = m_poModel->GetLocalBoundingSphere();
            GVector3 centre = local.GetCenter();
            // Only the centre is transformed. The radius is used as it is, which holds as long as
            // the root's matrix carries no scale.
            centre.TransformPoint(m_poModel->GetWorldMatrix());
            const NOX::CBoundingSphere world(centre, local.GetRadius());
            inView = world.CalculateCollisionNormalized(frustum) != NOX::CFrustum::kOutside;
        }
        mask = inView ? NOX::sFastRenderDynModels::kInView : NOX::sFastRenderDynModels::kSkip;
    }
    // A car whose root the world does not list has no flag to write.
    if (m_poWorld && m_aucVisibility[0] != kNotListed) {
        NOX::sFastRenderDynModels& lists = m_poWorld->GetFastRenderDynModels();
        // The index was stored by InitVisibilityData, so it is checked against the present length
        // of the flags before the write.
        if (m_aucVisibility[0] < lists.m_aModelFlags.size()) lists.m_aModelFlags[m_aucVisibility[0]] = mask;
    }
    m_bInView = inView;
    // Comes after m_bInView is set, since that decides whether the wheels get a full matrix or a
    // position only.
    UpdateWheels();
    const GVector3 d = (cameraPosition - m_mWorld.GetTranslation()) * viewFactor;
    m_fCameraDistance = d.Dot(d);
    return m_fCameraDistance;
}

// Places the wheels in the root model's space. Wheel 0's steering angle turns both wheels 0 and 1;
// wheels 2 and 3 only roll.
void CQW_GraphicsComponent::UpdateWheels() {
    if (!m_poPhysics) return;
    const CQW_PhysicsComponent& p = *m_poPhysics;
    float s = p.GetWheel(0).m_fSteerAngle;
    if (s > kMaxSteer) s = kMaxSteer;
    if (s < -kMaxSteer) s = -kMaxSteer;
    // The half turn makes wheel 0 face the other way from wheel 1. With no steering cy is -1 and
    // sy about 0, so case 0 becomes the matrix of case 2, and case 1, with its signs reversed,
    // that of the default case.
    const float yaw = kPi - s;
    const float cy = std::cos(yaw);
    const float sy = std::sin(yaw);
    for (int i = 0; i < kWheels; ++i) {
        const CWheel& wheel = p.GetWheel(i);
        // Adding the centre of gravity's offset makes the place relative to the model's origin,
        // and compression lifts the wheel along y: 0.1 + 0.5 + 0.05 gives a height of 0.65.
        const GVector3 t = wheel.m_vModelOffset + p.m_vCGOffset + GVector3(0.0f, wheel.m_oStatus.fCompression, 0.0f);
        if (!m_bInView) {
            // Out of view the wheel still follows its suspension but keeps its last rotation,
            // which saves the sines and cosines.
            ModelSetAbsPosition(m_apWheel[i], t);
            continue;
        }
        // Wheels 0 and 2 are turned half round, so their angle is reversed to make them roll the
        // same way as the others. Row 1 then comes out as (0, cos, sin) of fAngle for both wheel 2
        // and wheel 3.
        const float a = (i == 0 || i == 2) ? -wheel.m_oStatus.fAngle : wheel.m_oStatus.fAngle;
        const float ca = std::cos(a);
        const float sa = std::sin(a);
        GMatrix m(GMatrix::IdentityFlag);
        switch (i) {
            case 0:
                SetRow(m, 0, cy, 0.0f, -sy);
                SetRow(m, 1, sa * sy, ca, sa * cy);
                SetRow(m, 2, ca * sy, -sa, ca * cy);
                break;
            case 1:
                SetRow(m, 0, -cy, 0.0f, sy);
                SetRow(m, 1, -sa * sy, ca, -sa * cy);
                SetRow(m, 2, -ca * sy, -sa, -ca * cy);
                break;
            case 2:
                SetRow(m, 0, -1.0f, 0.0f, 0.0f);
                SetRow(m, 1, 0.0f, ca, -sa);
                SetRow(m, 2, 0.0f, -sa, -ca);
                break;
            default:
                SetRow(m, 0, 1.0f, 0.0f, 0.0f);
                SetRow(m, 1, 0.0f, ca, sa);
                SetRow(m, 2, 0.0f, -sa, ca);
                break;
        }
        m.SetTranslation(t);
        m(3, 3) = 1.0f;
        ModelSetLocalMatrix(m_apWheel[i], m);
    }
}

// Goes through the ghost models only when the alpha has changed; 0 to 255 becomes 0 to 1. While
// there is no model array nothing is recorded as applied, so the alpha is still set once the array
// exists.
void CQW_GraphicsComponent::RefreshGhost() {
    if (!m_apGhostModels || m_iAppliedAlpha == m_iAlpha) return;
    for (int i = 0; i < m_iNumGhostModels; ++i) SetGhostArray(m_apGhostModels[i], m_iAlpha / 255.0f);
    m_iAppliedAlpha = m_iAlpha;
}

// Runs the frame's steps on the view state left by UpdateMatrix. Without physics nothing is
// updated.
void CQW_GraphicsComponent::Update(float, float dt, bool updateLighting, int viewerVehicleIndex, bool resetTunnel) {
    if (!m_poPhysics) return;
    CQW_PhysicsComponent& p = *m_poPhysics;
    CAbsRace* race = p.GetRace();
    // Chosen first because m_uiCarLOD feeds the hide test below. With no race the last level
    // stays.
    if (race) SelectCarLOD();
    const CQW_VehicleReplay* replay = race ? race->GetReplay() : nullptr;
    // A replay that is playing is treated as a single view even in a split race.
    const bool split = race && race->IsSplit() && !(replay && replay->GetStatus() == kReplayPlaying);
    if (m_aoParts[eQW_FrontBumper].GetPartState() == eQW_PartDisplaced)
        MoveBumper(m_aoParts[eQW_FrontBumper], m_vAcceleration, eQW_FrontBumper, dt);
    if (m_aoParts[eQW_RearBumper].GetPartState() == eQW_PartDisplaced)
        MoveBumper(m_aoParts[eQW_RearBumper], m_vAcceleration, eQW_RearBumper, dt);
    // A frozen car, or one drawn as its root model alone, gives no spray, particles or skids.
    bool hide = p.CheckFlags(CVehicle::eFlag_Frozen) || m_uiCarLOD > 1;
    if (m_poWaterSpray) m_poWaterSpray->Update(dt, hide);
    if (m_bInView)
        m_fTimeOutOfView = 0.0f;
    else
        m_fTimeOutOfView += dt;
    // Tested after the spray's update, so this limit reaches only the particle emitters and skids.
    // The time starts again from 0 as soon as the car is in view.
    if (m_fTimeOutOfView > kOutOfViewHide) hide = true;
    const bool viewed = p.GetVehicleIndex() == viewerVehicleIndex || split;
    // Called before the branch so that the fade keeps running for hidden and inactive cars too.
    const float tunnel = ComputeTunnelPercentage(dt, resetTunnel);

    if (p.IsActive() && p.IsEnabled() && !p.CheckFlags(CVehicle::eFlag_Hidden)) {
        if (!split) RefreshGhost();
        // m_bPartsShown remembers the last state, so the parts are switched only when the car
        // appears or disappears, not in each frame.
        if (!m_bPartsShown) {
            m_bPartsShown = true;
            SetPartsVisible(true, 0, false);
            if (m_poWaterSpray) m_poWaterSpray->SetHidden(false);
        }
        if (m_bInView) {
            UpdateFrontLights();
            UpdateRearLights();
            // With lighting updates off the shadow gets full light. UpdateCarLighting returns 0
            // when no wheel touches the ground, and the shadow gets that 0.
            const float light = updateLighting ? UpdateCarLighting(viewed, tunnel) : 1.0f;
            if (!m_bMenuCar) UpdateShadow(light, tunnel, true);
        } else if (!m_bMenuCar) {
            UpdateShadow(1.0f, tunnel, false);
        }
        // A ghost car leaves out both the particle and the skid updates.
        if (!p.CheckFlags(CVehicle::eFlag_Ghost)) {
            UpdateParticleEmitters(hide, dt);
            UpdateSkidState(hide, dt);
        }
    } else {
        if (!split) RefreshGhost();
        if (m_bPartsShown) {
            m_bPartsShown = false;
            SetPartsVisible(false, 0, false);
            if (m_poWaterSpray) m_poWaterSpray->SetHidden(true);
        }
        if (!p.CheckFlags(CVehicle::eFlag_Ghost)) {
            UpdateParticleEmitters(hide, dt);
            UpdateSkidState(hide, dt);
        }
        UpdateShadow(1.0f, tunnel, false);
        if (split) {
            UpdateFrontLights();
            UpdateRearLights();
        }
    }
}

// Hides or shows the glow groups as a whole. Each glow's own m_bVisible, set by SwitchGlows, is
// left alone, so the lights' state survives while the group is hidden.
void CQW_GraphicsComponent::PostUpdateGlows(float) {
    const bool shown = m_bInView && m_poPhysics && m_poPhysics->IsActive() && m_poPhysics->IsEnabled() &&
                       !m_poPhysics->CheckFlags(CVehicle::eFlag_Hidden);
    SetHidden(m_poFrontGlows, !shown);
    SetHidden(m_poRearGlows, !shown);
}

// Returns 0 to 1, moving towards 1 while all the wheels stand on tunnel terrain and back towards 0
// as soon as one does not. With dt at 0.1, entering gives about 0.33, 0.67 and 1. A reset drops it
// to 0 at once.
float CQW_GraphicsComponent::ComputeTunnelPercentage(float dt, bool reset) {
    bool inside = false;
    if (reset) {
        m_fTunnelPercentage = 0.0f;
    } else if (m_poPhysics) {
        inside = true;
        for (int i = 0; i < kWheels; ++i)
            inside = inside && m_poPhysics->GetWheel(i).GetTerrain()->iTerrainType == eQW_TerrainTunnel;
    }
    if (inside) {
        m_fTunnelPercentage += dt;
        if (m_fTunnelPercentage > kTunnelTime) m_fTunnelPercentage = kTunnelTime;
    } else {
        m_fTunnelPercentage -= dt;
        if (m_fTunnelPercentage < 0.0f) m_fTunnelPercentage = 0.0f;
    }
    return m_fTunnelPercentage / kTunnelTime;
}

// Blends the corners' colours by the inverse of their squared distance to p, written as products
// so that a point on a corner divides by nothing. Squared distances of 1, 4 and 4 give a sum of 24
// and weights of 16/24, 4/24 and 4/24. With d[0] at 0, the first weight is 1 and the others are 0.
GVector3 CQW_GraphicsComponent::GroundColor(const GVector3& p, const GVector3 k[3], const NOX::GColor c[3]) {
    float d[3];
    for (int i = 0; i < 3; ++i) {
        const GVector3 v = p - k[i];
        d[i] = v.Dot(v);
    }
    const float sum = d[0] * d[1] + d[1] * d[2] + d[0] * d[2];
    float w[3] = {1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f};
    // A point on two corners at once (a triangle shrunk to a point) has no weights: the
    // corners count alike.
    if (sum > 0.0f) {
        w[0] = d[1] * d[2] / sum;
        w[1] = d[0] * d[2] / sum;
        w[2] = d[0] * d[1] / sum;
    }
    GVector3 out(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < 3; ++i) out += GVector3(c[i].r, c[i].g, c[i].b) * w[i];
    // Byte colours of 0 to 255 become 0 to 1.
    return out * (1.0f / 255.0f);
}

// Takes the mean brightness under the touching wheels, smooths it and applies it to the car's
// materials.
float CQW_GraphicsComponent::UpdateCarLighting(bool, float) {
    if (!m_poPhysics) return 0.0f;
    int contacts = 0;
    float sum = 0.0f;
    for (int i = 0; i < kWheels; ++i) {
        const CWheel& wheel = m_poPhysics->GetWheel(i);
        if (!wheel.m_oColliInfo.IsHit()) continue;
        ++contacts;
        // A wheel off the ground keeps its last colour here but does not count in the mean.
        m_avGroundColor[i] = GroundColor(wheel.m_oColliInfo.m_vHitPoint, wheel.m_oColliInfo.m_aHitCorners,
                                         wheel.m_oColliInfo.m_aShade);
        const GVector3& g = m_avGroundColor[i];
        const float brightness = (g.x + g.y + g.z) / 3.0f;
        if (brightness > 0.0f) sum += brightness;
    }
    // In the air the materials and m_fLightFactor keep their last values; only the result is 0.
    if (contacts == 0) return 0.0f;
    // Three tenths of the new brightness each call softens sudden changes: from a factor of 1,
    // ground at 0.5 gives 0.85, then 0.745. The step goes by calls, not by time. A wet car takes
    // its fixed factor at once, and the blend starts from there when it is dry again.
    const float k = m_bWet ? kWetLight : 0.3f * (sum / contacts) + 0.7f * m_fLightFactor;
    m_fLightFactor = k;
    SetSunModulation(k);
    return k;
}

// Scales from the colours kept in the store, not from the materials' present ones, so repeated
// calls do not darken the car further. Alpha is passed on unscaled.
void CQW_GraphicsComponent::SetSunModulation(float k) {
    const NOX_ModelMaterialStore& store = m_oMatStore;
    for (unsigned int i = 0; i < store.GetSize(); ++i) {
        NOX::CMaterial* material = store.GetAt(i);
        if (!material) continue;
        // The product is cut to a whole number, 0.5 of 255 giving 127. k must stay within 0 to 1
        // for the result to fit a byte.
        const auto scaled = [k](u8 c) { return static_cast<unsigned char>(static_cast<int>(k * c)); };
        material->SetDiffuse(NOX::GColor(scaled(store.GetRed()[i]), scaled(store.GetGreen()[i]),
                                         scaled(store.GetBlue()[i]), store.GetAlpha()[i]),
                             0);
    }
}

// Blackens ambient and diffuse but keeps the stored alpha. A later SetSunModulation writes the
// scaled diffuse back into pass 0.
void CQW_GraphicsComponent::DisableEnv() {
    const NOX_ModelMaterialStore& store = m_oMatStore;
    for (unsigned int i = 0; i < store.GetSize(); ++i) {
        NOX::CMaterial* material = store.GetAt(i);
        if (!material) continue;
        const NOX::GColor black(0, 0, 0, store.GetAlpha()[i]);
        // The class is checked before the cast below; this kind of material also has a second pass
        // to blacken.
        const bool sphere = material->GetClassId() == NOX::CWIISphereEnvMaterial::kClassId;
        for (unsigned int pass = 0; pass < (sphere ? 2u : 1u); ++pass) {
            material->SetAmbient(black, pass);
            material->SetDiffuse(black, pass);
        }
        if (sphere) static_cast<NOX::CWIISphereEnvMaterial*>(material)->SetEnvIntensity(0.0f);
    }
}

void CQW_GraphicsComponent::ShowPilot(bool show) { SetHidden(m_poPilot, !show); }

// Finds the places of the root and the shadow's models in the world's lists. Call it once they are
// listed, and again if the lists change, since only indexes are kept.
void CQW_GraphicsComponent::InitVisibilityData() {
    m_aucVisibility[0] = m_aucVisibility[1] = m_aucVisibility[2] = m_aucVisibility[3] = kNotListed;
    if (!m_poWorld) return;
    const NOX::sFastRenderDynModels& lists = m_poWorld->GetFastRenderDynModels();
    // The index is stored in a byte and kNotListed means none, so an entry at that index or beyond
    // is not looked for.
    for (unsigned long i = 0; i < lists.m_aModels.size() && i < kNotListed; ++i)
        if (lists.m_aModels[i] == m_poModel && m_poModel) m_aucVisibility[0] = static_cast<uint8_t>(i);
    if (!m_poShadow) return;
    const NOX::CObjects3dManager& shadows = m_poWorld->GetShadowObjects();
    for (int slot = 0; slot < 2; ++slot) {
        // A shadow slot without a model stays kNotListed. Slots 0 and 1 of the shadow go to
        // entries 2 and 3.
        const NOX::CObject3d* model = m_poShadow->GetModel(slot);
        for (unsigned int i = 0; model && i < shadows.GetSize() && i < kNotListed; ++i)
            if (shadows.GetAt(i) == model) m_aucVisibility[2 + slot] = static_cast<uint8_t>(i);
    }
}
