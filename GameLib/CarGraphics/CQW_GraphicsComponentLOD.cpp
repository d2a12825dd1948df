// A race car's level of detail for the frame: the full car for the few nearest cars
// (the first pool's slots), the reduced car for the next ones (the second pool's), the
// root model alone for the rest; the root level-of-detail model picks its own level
// from the same choice.
#include "CameraLib/IQW_CameraComponent.h"
#include "Engine/Scene/CLODModel3d.h"
#include "Engine/Scene/CModel3d.h"
#include "GameLib/Camera/CQW_CameraComponent.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/CarGraphics/CQW_GraphicsManager.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"

const float CQW_GraphicsComponent::g_fSwitchDistances[4] = {1200.0f, 3500.0f, 5000.0f, 8500.0f};

namespace {

void SetHidden(NOX::CObject3d* node, bool hidden) {
    if (!node) return;
    if (hidden)
        node->SetFlags(NOX::eObject3dHidden, 0xFFFFFFFFu);
    else
        node->SetFlags(0, ~static_cast<unsigned int>(NOX::eObject3dHidden));
}

// The lights the rear-light logic shows and hides itself.
bool IsSwitchedLight(int part) {
    return part == eQW_RearRightLightLit || part == eQW_RearRightStop || part == eQW_RearLeftLightLit ||
           part == eQW_RearLeftStop || part == eQW_CentralStop;
}

}  // namespace

void CQW_GraphicsComponent::SelectCarLOD() {
    if (!m_poPhysics || m_poPhysics->CheckFlags(CVehicle::eFlag_Hidden) || !m_poPhysics->IsActive() ||
        !m_poPhysics->IsEnabled() || !m_bInView)
        return;
    const float scaled = 0.7f * m_fCameraDistance;
    m_uiDistanceBand = 4;
    for (uint32_t band = 0; band < 4; ++band) {
        if (scaled < g_fSwitchDistances[band]) {
            m_uiDistanceBand = band;
            break;
        }
    }
    // Only a level-of-detail root has switch distances and a level to force; a plain
    // root asks for the full car.
    NOX::CLODModel3d* lod = m_poModel && m_poModel->GetClassId() == NOX::CLODModel3d::kClassId
                                ? static_cast<NOX::CLODModel3d*>(m_poModel)
                                : nullptr;
    unsigned int wanted = 0;
    if (lod) {
        const NOX::CLODModel3d::LevelLimitArray& limits = lod->GetLevelLimits();
        while (wanted < limits.size() && limits[wanted] <= m_fCameraDistance) ++wanted;
    }
    if (m_poPhysics->CheckFlags(CVehicle::eFlag_Human) && m_poCamera &&
        (m_poCamera->GetArmRotation() != 0.0f || m_poCamera->GetCurrentCameraMode() != 0))
        wanted = 0;
    if (wanted == 0 && !CQW_GraphicsManager::s_oLOD0SlotManager.Claim(this)) wanted = 1;
    if (wanted == 1 && !CQW_GraphicsManager::s_oLOD1SlotManager.Claim(this)) wanted = 2;

    if (m_poModel) {
        SetHidden(m_poModel, false);
        if (lod) {
            const unsigned int levels = lod->GetNumLevels();
            lod->SetActiveLOD(static_cast<int>(wanted < levels ? wanted : levels));
        }
    }
    if (wanted == 0) {
        for (int part = 1; part < kDamageableParts; ++part)
            if (!IsSwitchedLight(part)) SetHidden(m_aoParts[part].Get3dModel(), false);
        SetHidden(m_poNumber, false);
        for (int i = kWheels - 1; i >= 0; --i) {
            m_abWheelBlurred[i] = m_poPhysics->GetWheel(i).m_oStatus.fAngularSpeed > kBlurSpeed;
            const bool blurred = m_abWheelBlurred[i] && m_apWheelBlur[i];
            SetHidden(m_apWheel[i], blurred);
            SetHidden(m_apWheelBlur[i], !blurred);
            SetHidden(m_apRimBlur[i], !blurred);
        }
    } else {
        for (int part = 1; part < kDamageableParts; ++part) SetHidden(m_aoParts[part].Get3dModel(), true);
        for (int i = 0; i < kWheels; ++i) {
            SetHidden(m_apWheel[i], true);
            SetHidden(m_apWheelBlur[i], true);
        }
        SetHidden(m_poNumber, true);
    }
    m_uiCarLOD = wanted;
}
