#include "CameraLib/CCameraMng.h"
#include "DataRaceLib/Events/CGDRaceEvent.h"
#include "DataRaceLib/Events/CGDSingleEvent.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_RunningRace.h"
#include "Main/Flow/CGDController.h"

void CGDController::FreeRunningRace() {
    // On the way out of a race its views leave first and take their camera managers off
    // it. Here the views still open (the head-up view mid-race) go with the menu player
    // after the race, and their managers follow its cars in its world: they let go of
    // both while these still exist.
    CGDSingleEvent* event = CurrentRaceEvent();
    CGDRaceEvent* raceEvent = dynamic_cast<CGDRaceEvent*>(event);
    if (CAbsRace* race = raceEvent ? raceEvent->GetRace() : nullptr) {
        while (race->GetNumCameraMngs() > 0) {
            CCameraMng* manager = race->GetCameraMng(0);
            race->RemoveCameraMng(manager);
            manager->Deattach();
            manager->SetTarget(nullptr, false);
        }
    }
    // Freeing an event whose race the race screen already let go of does nothing more.
    if (event) event->FreeResources();
    m_iRaceRunState = eRR_Stopped;
    // The views still open go with the menu player after this; they must not reach a
    // freed race through the shared pointer.
    CQW_RunningRace::s_poRace = nullptr;
}
