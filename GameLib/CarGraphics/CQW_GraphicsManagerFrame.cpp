// The graphics manager's frame and the slot pools the cars share: the ghost's fade, the
// priority order, the level-of-detail and particle slots handed out nearest car first.
#include <cmath>

#include "CameraLib/CCameraItem.h"
#include "CameraLib/CCameraMng.h"
#include "CameraLib/IQW_CameraComponent.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Scene/CFrustum.h"
#include "Engine/Scene/CModel3d.h"
#include "GameLib/Camera/CQW_CameraComponent.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/CarGraphics/CQW_GraphicsManager.h"
#include "GameLib/Collision/CQW_MobObj.h"
#include "GameLib/Collision/CQW_MobObjMngr.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"

using NOX::GVector3;

// The pools are static, so all managers share them, and configuring one of them resets it for
// every car.
CQW_GCPrioritySlotManager CQW_GraphicsManager::s_oParticleSlotManager;
CQW_GCPrioritySlotManager CQW_GraphicsManager::s_oLOD0SlotManager;
CQW_GCPrioritySlotManager CQW_GraphicsManager::s_oLOD1SlotManager;

namespace {

constexpr float kParticleHold = 5.0f;
constexpr float kNoHold = 0.0f;
// The share of the screen's half-width the view factor keeps.
constexpr float kViewFactorScale = 0.9f;
// When the camera's field of view equals this reference after normalising, the ratio in Update is
// 1: the half angle is 45 degrees, its tangent 1 and the view factor 0.9.
constexpr float kReferenceFov = 70.0f;

// Frees last, so the pool starts empty under its new slot count and hold time.
void Configure(CQW_GCPrioritySlotManager& pool, int slots, float hold) {
    pool.SetNumSlots(slots);
    pool.SetHoldTime(hold);
    pool.FreeAll();
}

}  // namespace

// With at most two vehicles there is a slot for each in every pool, held for good. With more, cars
// compete: two particle slots are held for a time, while the detail slots have no hold because
// Update hands them out again each frame.
void CQW_GraphicsManager::SetPriorityDefaultValues() {
    if (m_iNumTotalVehicles <= 2) {
        Configure(s_oParticleSlotManager, 2, CQW_GCPrioritySlotManager::kHoldForever);
        Configure(s_oLOD0SlotManager, 2, CQW_GCPrioritySlotManager::kHoldForever);
        Configure(s_oLOD1SlotManager, 2, CQW_GCPrioritySlotManager::kHoldForever);
    } else {
        Configure(s_oParticleSlotManager, 2, kParticleHold);
        Configure(s_oLOD0SlotManager, 3, kNoHold);
        Configure(s_oLOD1SlotManager, 7, kNoHold);
    }
}

// The count n matters only with more than two vehicles; a smaller race keeps its two permanent
// slots whatever n is.
void CQW_GraphicsManager::SetPriorityMaxLod0(int n) {
    // The pool has room for eight slots whatever the caller asks.
    if (m_iNumTotalVehicles > 2)
        Configure(s_oLOD0SlotManager, n, kNoHold);
    else
        Configure(s_oLOD0SlotManager, 2, CQW_GCPrioritySlotManager::kHoldForever);
    // Configure has emptied only the LOD0 pool. Emptying the other two as well makes the next
    // Update share out all three from the same priority order.
    s_oParticleSlotManager.FreeAll();
    s_oLOD1SlotManager.FreeAll();
}

// Call this while the camera manager still exists, since it asks the manager which items it owns.
// A null manager changes nothing.
void CQW_GraphicsManager::ZarizResetCameraPointer(CCameraMng* cameras) {
    if (!cameras) return;
    // The manager films the player's views (every mode but TV) through its built-in
    // item, which belongs to no group: a car left holding it would read the freed
    // manager (the race's sounds ask their car's camera for its mode every frame).
    CCameraItem* builtIn = cameras->GetBuiltInItem();
    for (int i = 0; i < NumCars(); ++i) {
        CQW_CameraComponent* camera = CQW_BaseVehicle::At(m_pVehicles, i).GetCameraComponent();
        if (!camera) continue;
        CCameraItem* item = camera->GetCameraItem();
        // IsCamera does not cover the built-in item, hence the separate comparison. A car that
        // looks through another manager's item keeps it.
        if (item && (item == builtIn || cameras->IsCamera(item))) camera->SetActiveCamera(nullptr);
    }
}

int CQW_GraphicsManager::GhostFadeAlpha(const GVector3& offset, int cameraMode) {
    const bool inside = cameraMode == CCameraItem::MODE_INSIDE || cameraMode == CCameraItem::MODE_BONNET;
    const float nearDistance = inside ? 6.0f : 3.0f;
    const float farDistance = inside ? 15.0f : 6.0f;
    const float side = inside ? 3.0f : 2.4f;
    // Stretching x makes the ghost turn opaque sooner beside the player than ahead: from outside,
    // 2.5 to the side counts as 6 and already gives 255.
    const GVector3 o(offset.x * side, offset.y, offset.z);
    float a = (o.Dot(o) - nearDistance * nearDistance) / (farDistance * farDistance - nearDistance * nearDistance);
    if (a < 0.0f) a = 0.0f;
    if (a > 1.0f) a = 1.0f;
    return static_cast<int>(255.0f * a);
}

void CQW_GraphicsManager::UpdateGhostFade() {
    // A ghost is present only when the total exceeds m_iNumVehicles. The player is then read from
    // index 0 and the ghost from index 1, so two cars must exist.
    if (m_iNumTotalVehicles <= m_iNumVehicles || m_iNumVehicles <= 0 || NumCars() < 2) return;
    CQW_BaseVehicle& player = CQW_BaseVehicle::At(m_pVehicles, 0);
    CQW_BaseVehicle& ghost = CQW_BaseVehicle::At(m_pVehicles, 1);
    CQW_PhysicsComponent* car = player.GetPhysicsComponent();
    CQW_PhysicsComponent* other = ghost.GetPhysicsComponent();
    // Leaving here keeps the ghost's last alpha.
    if (!car || !other || !ghost.GetGraphicsComponent() || !other->IsActive() || !other->IsEnabled()) return;
    const int mode = player.GetCameraComponent() ? player.GetCameraComponent()->GetCurrentCameraMode()
                                                 : static_cast<int>(CCameraItem::MODE_NONE);
    // Each car's model origin: its centre of mass less the centre-of-gravity offset.
    auto origin = [](const CQW_PhysicsComponent& p) { return p.TransformVector(p.PointToLocal(p.GetCM()) - p.m_vCGOffset); };
    // Both origins are taken into the player's own frame, so x stays the sideways direction
    // whatever the car's heading and GhostFadeAlpha can stretch it.
    const GVector3 o = car->PointToLocal(origin(*other)) - car->PointToLocal(origin(*car));
    ghost.GetGraphicsComponent()->SetAlpha(GhostFadeAlpha(o, mode));
}

// The order matters: every car's matrix and priority come first, then the pools are renewed, then
// the cars update in priority order, and the glows follow once everything has been placed.
void CQW_GraphicsManager::Update(float dt) {
    UpdateGhostFade();
    const int cars = NumCars();

    // The race camera of viewport 0.
    CCameraMng* cameras = nullptr;
    if (cars > 0) {
        CQW_PhysicsComponent* physics = CQW_BaseVehicle::At(m_pVehicles, 0).GetPhysicsComponent();
        CAbsRace* race = physics ? physics->GetRace() : nullptr;
        cameras = race ? race->GetCameraMng(0) : nullptr;
    }
    NOX::CCamera* camera = cameras ? cameras->GetEngineCamera() : nullptr;
    // Without a camera these defaults stand: factor 1, the eye at the world origin and the frustum
    // as constructed.
    float viewFactor = 1.0f;
    GVector3 eye(0.0f, 0.0f, 0.0f);
    NOX::CFrustum frustum;
    if (camera) {
        const float focal = CCameraItem::QW_NormalizeFocal(kReferenceFov, camera->GetFrustumAspectRatio());
        const float fov = camera->GetFOVDeg();
        eye = camera->GetWorldMatrix().GetTranslation();
        const float halfAngle = 0.5f * (90.0f * fov / focal) * 0.017453292f;
        viewFactor = kViewFactorScale * std::tan(halfAngle);
        camera->BuildWorldFrustum(frustum);
    }
    // Stays -1 when no target or no physics component gives an index; every car receives it in its
    // update.
    int viewer = -1;
    CQW_GraphicsComponent* followed = nullptr;
    if (IQW_CameraComponent* target = cameras ? cameras->GetTarget() : nullptr) {
        if (CQW_PhysicsComponent* physics = target->GetPhysicsComponent()) viewer = physics->GetVehicleIndex();
        followed = target->GetGraphicsComponent();
    }
    // The list is rebuilt each frame and has to be emptied before the cars are added.
    m_oPriority.Reset(followed);

    for (int i = 0; i < cars; ++i) {
        CQW_GraphicsComponent* graphics = CQW_BaseVehicle::At(m_pVehicles, i).GetGraphicsComponent();
        if (!graphics) continue;
        m_oPriority.Add(graphics, graphics->UpdateMatrix(eye, viewFactor, kViewFactorScale, frustum));
    }
    // Particle slots only age here, so a car can keep its slot over several frames. The detail
    // pools are emptied and shared out anew.
    s_oParticleSlotManager.Update(dt);
    s_oLOD0SlotManager.FreeAll();
    s_oLOD1SlotManager.FreeAll();
    // Cars early in the list get the first choice of the free slots, so this loop must not run in
    // vehicle order.
    for (CQW_GCPriorityManager::SEntry* e = m_oPriority.GetFirstElem(); e; e = e->m_poNext)
        e->m_poComponent->Update(viewFactor, dt, true, viewer, false);

    if (m_poMobObjMngr) {
        for (CQW_BiListElement* e = m_poMobObjMngr->GetFirstElement(); e; e = e->GetNext()) {
            CQW_MobObj* object = static_cast<CQW_MobObj*>(e);
            // An object with a physics counter of 0 and no graphic update pending keeps the matrix
            // it was last given.
            if (!object->Get3dModel() || (object->GetPhysicCounter() == 0 && !object->GetGraphicUpdate())) continue;
            NOX::GMatrix m;
            object->GetGraphicMatrix(m);
            object->Get3dModel()->SetLocalMatrix(m);
        }
    }
    for (int i = 0; i < cars; ++i)
        if (CQW_GraphicsComponent* graphics = CQW_BaseVehicle::At(m_pVehicles, i).GetGraphicsComponent())
            graphics->PostUpdateGlows(viewFactor);
}
