#include "Main/Flow/Race/CInArcadeRace.h"

#include "Core/CLog.h"
#include "DataRaceLib/Events/CGDComposedEvent.h"
#include "DataRaceLib/Events/CGDRaceEvent.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_RunningRace.h"
#include "GameLib/Sound/CQW_AmbientSoundsManager.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "IOLib/CMixerRTLib.h"
#include "Main/App/CQW_App.h"
#include "Main/Flow/Race/RaceFlow.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"

namespace {

CGDRaceEvent* CurrentEvent(CDUX_GameModel* model) {
    return model ? dynamic_cast<CGDRaceEvent*>(model->GetCurrentRace()) : nullptr;
}

}  // namespace

void CGDController::CInArcadeRace::OnEnter() {
    CGDController* controller = Of(this);
    CDUX_GameModel* model = RaceFlow::ModelOf(this);
    if (controller) controller->SetEndLoadingRequired(true);

    CGDComposedEvent* list = model ? model->GetCurrentEventList() : nullptr;
    CGDSingleEvent* next = list ? list->GetNextEvent() : nullptr;
    if (next) {
        next->Reset();
        list->StartNextEvent();
    }
    CGDRaceEvent* event = CurrentEvent(model);
    CAbsRace* race = event ? event->GetRace() : nullptr;
    // A race whose settings could not be built is made but never created.
    if (race && !race->IsCreated()) race = nullptr;
    CQW_RunningRace::s_poRace = race;
    if (race) {
        Post(this, "PROCEED");
    } else {
        // Nothing to race (an arcade list that could not be read, a race that could not
        // be made): no results, straight back to the menus.
        NOX::CLog::OnConsole("Flow: no race to run, the race is interrupted\n");
        if (event) event->FreeResources();
        if (controller) controller->SetEndLoadingRequired(false);
        Post(this, "RACE_INTERRUPTD");
    }
    CQW_ZPlayerCfg::s_bPadNotificationEnabled = 1;
    RaceFlow::EndLoadingScreen();
    if (CQW_App* app = dynamic_cast<CQW_App*>(IQW_App::s_poApp)) app->SetResetStep();
}

void CGDController::CInArcadeRace::OnExit() {
    CQW_SoundManager* sounds = CQW_SoundManager::s_poSoundManager;
    if (CQW_AmbientSoundsManager* ambient = sounds ? sounds->GetAmbientSoundsManager() : nullptr) {
        ambient->SetEnabled(false);
        ambient->Process(0);
    }
    if (CGDRaceEvent* event = CurrentEvent(RaceFlow::ModelOf(this))) event->FreeResources();
    // The race is gone: the views must not reach it any more.
    CQW_RunningRace::s_poRace = nullptr;
    if (CGDController* controller = Of(this)) controller->SetRaceRunState(eRR_Stopped);
    CMixerRTLib::ResetCache();
}
