#include "DataRaceLib/Events/CGDSingleEvent.h"
#include "GameLib/Race/CQW_RunningRace.h"
#include "Main/Flow/CGDController.h"

void CGDController::FreeRunningRace() {
    // Freeing an event whose race the race screen already let go of does nothing more.
    if (CGDSingleEvent* event = CurrentRaceEvent()) event->FreeResources();
    m_iRaceRunState = eRR_Stopped;
    // The views still open go with the menu player after this; they must not reach a
    // freed race through the shared pointer.
    CQW_RunningRace::s_poRace = nullptr;
}
