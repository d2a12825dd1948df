// What the pictures' tests need of the cars while frames are dumped: where each car's
// graphics placed it, the paintwork it shows, the level of detail it was drawn at and
// whether it was in view.
#include "Core/CLog.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CRace.h"
#include "Launcher/CLauncherRace.h"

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
