/*
 * Builds and frees the components of a car entity and sets up a whole array of them.
 */
#include "GameLib/Race/CQW_Vehicle.h"

#include "Core/NoxNew.h"
#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/Camera/CQW_CameraComponent.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"

CQW_Vehicle::~CQW_Vehicle() { ReleaseComponents(); }

void CQW_Vehicle::InitComponents() {
    // Makes a second call replace the components instead of leaking the first set.
    ReleaseComponents();
    m_poPhysics = NOX_NEW CQW_PhysicsComponent();
    m_poAI = NOX_NEW CQW_AIComponent();
    m_poSound = NOX_NEW CQW_SoundComponent();
    m_poGraphics = NOX_NEW CQW_GraphicsComponent();
    m_poPlay = NOX_NEW CQW_PlayComponent();
    m_poCamera = NOX_NEW CQW_CameraComponent();
}

bool CQW_Vehicle::InitVehicles(CQW_Vehicle* vehicles, int count, const char* trackName) {
    bool ok = true;
    for (int k = 0; k < count; ++k) {
        CQW_Vehicle& vehicle = vehicles[k];
        if (!vehicle.GetPhysicsComponent()->CheckFlags(CVehicle::eFlag_Ghost) && vehicle.GetSoundComponent()) {
            vehicle.GetSoundComponent()->Reset();
        }
        // Init stands before ok, so one refusal does not stop the later cars' set-up. With 4 cars,
        // entity 0 gets 3 and entity 3 gets 0.
        ok = vehicle.Init(trackName, count - 1 - k) && ok;
    }
    return ok;
}
