// What the race tells its world of each viewport every frame, and the split screen's
// rule that a car is not drawn in the viewport that looks from inside it.
#include <cstdint>

#include "CameraLib/CCameraItem.h"
#include "CameraLib/CCameraMng.h"
#include "CameraLib/IQW_CameraComponent.h"
#include "GameLib/Camera/CQW_CameraComponent.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/CarGraphics/CQW_SprinklingOfWater.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CRace.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/World/CGameWorld.h"

void CRace::FillViewportInfos() {
    if (!m_poWorld) return;
    NOX::SViewportInfo* infos = m_poWorld->GetViewportInfos();
    unsigned int count = 0;
    m_poWorld->SetNumViewportInfo(0);
    // The world keeps two records; further camera managers have no viewport of their own.
    for (int i = 0; i < m_iNumCameraMngs && count < NOX::CGameWorld::kMaxViewports; ++i) {
        const CCameraMng* cameras = m_apCameraMngs[i];
        IQW_CameraComponent* target = cameras->GetTarget();
        if (!target) continue;
        NOX::SViewportInfo& info = infos[count];
        const CQW_GraphicsComponent* graphics = target->GetGraphicsComponent();
        info.m_vEyePosition = graphics ? graphics->GetWorldMatrix().GetTranslation() : NOX::GVector3::ZERO;
        info.m_uiCameraValue = 0;
        if (CCameraItem* item = cameras->GetCurrentItem()) {
            const CQW_CamBehavData* data = item->GetCamBehavData();
            info.m_vEyePosition = data->GetCameraPosition() + data->GetCameraDirection();
            if (const CCameraItem::SInfo* settings = item->GetCameraInfos())
                info.m_uiCameraValue = reinterpret_cast<uintptr_t>(&settings->GetCameraPos(item->m_bLookBack));
        }
        if (const CQW_PhysicsComponent* physics = target->GetPhysicsComponent())
            physics->GetMatrixYProjection(info.m_mTargetYProjection);
        info.m_uiTargetTag = reinterpret_cast<uintptr_t>(cameras->GetEngineCamera());
        m_poWorld->SetNumViewportInfo(++count);
    }
}

void CRace::HideObjsCallback(NOX::CWorld* world) {
    CRace* race = s_poMe;
    if (!race || !world || world != race->m_poWorld || race->m_iNumHumans < 2 || !race->m_poVehicleManager) return;
    const NOX::CCamera* current = world->GetCurrentCamera();
    for (int i = 0; i < race->m_iNumCameraMngs; ++i) {
        const CCameraMng* cameras = race->m_apCameraMngs[i];
        if (current && cameras->GetEngineCamera() == current) race->ShowInViewport(*cameras);
    }
}

void CRace::ShowInViewport(const CCameraMng& cameras) {
    // A camera on the car (its settings' first value above 0) that does not show the car
    // hides the car it follows, except in the starting grid's flight past the cars.
    const CCameraItem::SInfo* settings = cameras.GetCurrentCameraInfos();
    const bool fromInside = cameras.GetCurrentItem() && settings && settings->fFocal > 0.0f && !settings->bShowCar &&
                            cameras.GetMode() != CCameraItem::MODE_STARTING_GRID;
    const IQW_CameraComponent* target = cameras.GetTarget();
    for (int k = 0; k < m_poVehicleManager->GetNumTotalVehicles(); ++k) {
        const CQW_BaseVehicle* vehicle = m_poVehicleManager->GetVehicle(k);
        CQW_GraphicsComponent* graphics = vehicle->GetGraphicsComponent();
        if (!graphics) continue;
        // A ghost's opacity changed since it was last given to the car's models.
        if (graphics->GetAlpha() != graphics->GetAppliedAlpha())
            graphics->UpdateGhostValues(static_cast<unsigned int>(graphics->GetAlpha()));
        const IQW_CameraComponent* own = vehicle->GetCameraComponent();
        const bool hide = fromInside && target && own == target;
        graphics->SetPartsShown(!hide);
        graphics->SetPartsVisible(!hide, 0, true);
        if (CQW_SprinklingOfWater* spray = graphics->GetSprinklingOfWater()) spray->HideWaves(hide);
    }
}
