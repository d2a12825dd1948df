// A car's shadow: made and set up when the car is loaded, and each frame shown or
// hidden (far cars, the player's car seen from inside it), darkened (a ghost by its
// transparency, a tunnel, the wet), projected and finished.
#include "CameraLib/CCameraItem.h"
#include "Engine/Scene/CModel3d.h"
#include "GameLib/Camera/CQW_CameraComponent.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/CarGraphics/NOX_CarShadow.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/World/CGameStaticWorld.h"
#include "GameLib/World/CGameWorld.h"

namespace {

constexpr uint32_t kHiddenBand = 4;
constexpr uint32_t kCoarseBand = 3;
constexpr int kGhostAlphaFloor = 70;
constexpr float kTunnelDarkening = 0.3f;
constexpr float kTunnelFull = 0.95f;

// SetFlags takes the bits to set and a mask of the bits to keep, so both branches leave the node's
// other flags alone.
void SetHidden(NOX::CObject3d* node, bool hidden) {
    if (!node) return;
    if (hidden)
        node->SetFlags(NOX::eObject3dHidden, 0xFFFFFFFFu);
    else
        node->SetFlags(0, ~static_cast<unsigned int>(NOX::eObject3dHidden));
}

}  // namespace

// The shadow object is made on the first call only; a later call loads and sets up the same one
// again. The sun points straight down unless the static world gives a direction.
void CQW_GraphicsComponent::BuildShadowData(const char*) {
    if (!m_poShadow) {
        NOX::GVector3 sun(0.0f, -1.0f, 0.0f);
        if (m_poWorld && m_poWorld->GetStaticWorld())
            sun = m_poWorld->GetStaticWorld()->GetSceneEnvParams().m_vDynamicSunDirection;
        m_poShadow = NOX_NEW NOX_CarShadow(m_poPhysics, sun, false);
        if (!m_poShadow) return;
    }
    m_poShadow->Load(m_poWorld, NOX::GString("chassis@Shadow"));
    m_poShadow->SetUp();
}

void CQW_GraphicsComponent::UpdateShadow(float, float tunnel, bool allowed) {
    if (!m_poShadow || !m_poPhysics) return;
    const CQW_PhysicsComponent& p = *m_poPhysics;
    if (m_poShadow->IsEnabled()) {
        int mode = m_poCamera ? m_poCamera->GetCurrentCameraMode() : 0;
        if (mode == CCameraItem::MODE_NONE) mode = 0;
        bool hidden = false;
        // For a car with this flag, distance, the allowed argument and the number of views play no
        // part.
        if (p.CheckFlags(0x20)) {
            hidden = m_bPartsShown && mode == CCameraItem::MODE_INSIDE;
        } else {
            const CAbsRace* race = p.GetRace();
            const bool severalViews = race && race->GetNumCameraMngs() > 1;
            // With more than one camera manager none of these tests hides the shadow, as the
            // model's single hidden flag could not suit each view.
            hidden = !severalViews &&
                     (!allowed || m_uiDistanceBand == kHiddenBand ||
                      (p.CheckFlags(CVehicle::eFlag_Human) &&
                       (mode == CCameraItem::MODE_INSIDE || mode == CCameraItem::MODE_BONNET)));
        }
        NOX::CModel3d* model = m_poShadow->GetCurrentModel();
        if (hidden) {
            m_poShadow->ProjectShadowOnPlane(1.0f, true, m_bForceShadowUpdate, m_bWet, true);
            SetHidden(model, true);
            return;
        }
        SetHidden(model, false);
        int alphaTerm = m_iAlpha - kGhostAlphaFloor;
        if (alphaTerm < 0) alphaTerm = 0;
        if (m_bMenuCar) alphaTerm = static_cast<int>(0.75f * alphaTerm);
        const bool ghost = p.CheckFlags(CVehicle::eFlag_Ghost);
        // A full tunnel (1) leaves 0.7. In the wet, the factor below halves the shadow in the
        // open, 1.0 to 0.5, but is 1 in a full tunnel, which again gives 0.7.
        float intensity = 1.0f - kTunnelDarkening * tunnel;
        bool first = tunnel > kTunnelFull;
        if (m_bWet) {
            intensity *= 0.5f * tunnel + 0.5f;
            first = true;
        }
        // A ghost at alpha 170 has the term 100, which halves the intensity; at 70 or below
        // nothing is left, and at 255 it keeps 185 / 200 = 0.925.
        if (ghost) intensity = alphaTerm * intensity / 200.0f;
        bool wet = m_bWet;
        if (m_bMenuCar) {
            wet = true;
            first = true;
        }
        if (m_uiDistanceBand >= kCoarseBand) first = true;
        m_poShadow->ProjectShadowOnPlane(intensity, first, m_bForceShadowUpdate, wet, false);
    }
    // Reached by a disabled shadow too, but not by a hidden one, which has returned above.
    m_poShadow->FinalizeUpdate(p.GetCM());
}
