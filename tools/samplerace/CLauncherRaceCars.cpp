// What the pictures' tests need of the cars while frames are dumped: where each car's
// graphics placed it, the paintwork it shows, the level of detail it was drawn at and
// whether it was in view; and car 0's wheels: where each touches the ground, how much it
// slides, its skid trail's state and whether its tyre smoke is being thrown.
#include "Core/CLog.h"
#include "Engine/Particles/CPointEmitter.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CRace.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "tools/samplerace/CLauncherRace.h"

void CLauncherRace::LogCars(u32 frame) {
    CRace* race = m_Race.GetRace();
    CQW_BaseVehicleManager* cars = race ? race->GetBaseVehicleMng() : nullptr;
    if (!cars) return;
    for (int k = 0; k < cars->GetNumVehicles(); ++k) {
        const CQW_BaseVehicle* car = cars->GetVehicle(k);
        const CQW_GraphicsComponent* graphics = car ? car->GetGraphicsComponent() : nullptr;
        if (!graphics) continue;
        const float* m = graphics->GetWorldMatrix().m;
        NOX::CLog::OnConsole(
            "CLauncherRace: frame %u car %d paintwork %d lod %u view %d matrix %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g "
            "%.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g\n",
            frame, k, graphics->GetPaintwork(), graphics->GetCarLOD(), graphics->IsInView() ? 1 : 0, m[0], m[1], m[2],
            m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11], m[12], m[13], m[14], m[15]);
    }
}

void CLauncherRace::LogWheels(u32 frame) {
    CRace* race = m_Race.GetRace();
    CQW_BaseVehicleManager* cars = race ? race->GetBaseVehicleMng() : nullptr;
    const CQW_BaseVehicle* car = cars ? cars->GetVehicle(0) : nullptr;
    const CQW_GraphicsComponent* graphics = car ? car->GetGraphicsComponent() : nullptr;
    const CQW_PhysicsComponent* physics = graphics ? graphics->GetPhysicsComponent() : nullptr;
    if (!physics) return;
    for (int i = 0; i < CQW_GraphicsComponent::kWheels; ++i) {
        const CWheel& wheel = physics->GetWheel(i);
        const NOX::GVector3& at = wheel.m_oColliInfo.m_vHitPoint;
        float slide = wheel.m_oStatus.fSlip;
        if (wheel.m_fLateralSlip > slide) slide = wheel.m_fLateralSlip;
        if (wheel.m_oStatus.fLockFactor > slide) slide = wheel.m_oStatus.fLockFactor;
        const NOX::CPointEmitter* smoke = graphics->GetSmokeEmitter(i);
        NOX::CLog::OnConsole("CLauncherRace: frame %u wheel %d at %.9g %.9g %.9g slide %.4f skid %d smoke %d\n", frame, i,
                             at.x, at.y, at.z, slide, graphics->GetSkidState(i),
                             smoke && smoke->IsEnabled() ? 1 : 0);
    }
}
