/*
 * Shows the results of a race in a few standings rows and offers the buttons that follow it. The
 * constructor chooses which finishing positions the rows show: the two players' own places when
 * computer drivers also raced, otherwise the first places in order. RegisterObj binds the movie's
 * objects to those texts, and Frame turns the camera once to the better placed player by using
 * PlayersPlaces again, so rows and camera follow the same rule. A press is mapped to an event by
 * Event and queued on the movie's transition manager.
 */
#include "Main/Screens/Race/CQW_ZVEndRaceMultiplayer.h"

#include <strings.h>

#include <utility>

#include "CameraLib/CCameraMng.h"
#include "GameLib/Camera/CQW_CameraComponent.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Model/CDUX_GameModel.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"

namespace {

constexpr EQW_ZTextMode kTextMode = eTEXTMODE_STATIC;

}  // namespace

CQW_ZVEndRaceMultiplayer::CQW_ZVEndRaceMultiplayer(CQW_ZFlashFile* file, int*)
    : CRXAfterRaceCamera(file), poRace(nullptr), nRunners(0), bCameraOnWinner(false) {
    EndRace::PrepareMovie(file);
    poRace = EndRace::SelectedRace();
    nRunners = poRace ? poRace->GetTotalNumberOfRunners() : 0;
    for (int i = 0; i < EndRace::kButtons; ++i) EndRace::SetKeyText(aoButtonText[i], Label(Mode(), i));
    int playerPos = -1;
    // Only a race that is not multiplayer marks a player's row; otherwise the position stays -1
    // and no row takes the player's look.
    if (poRace && !poRace->IsMultiplayer()) playerPos = poRace->GetRaceResults(0)->iPosition;
    int players[kRows];
    if (PlayersPlaces(poRace, nRunners, players)) oStandings.FillPositions(poRace, players, kRows, playerPos);
    else oStandings.Fill(poRace, nRunners, playerPos);
    aoTitleText[eTitle_Mode].SetText(EndRace::kTitleKey, static_cast<u16>(TitleRow(Mode())));
    if (poRace) aoTitleText[eTitle_Race].SetText(poRace->GetRaceNameKey(), static_cast<u16>(poRace->GetRaceNameRow()));
    else EndRace::SetKeyText(aoTitleText[eTitle_Race], EndRace::SText{nullptr, 0});
}

// Writes the players' places in ascending order and returns true, or returns false when the plain
// order should be used. With six runners and players at positions 4 and 1 the result is {1, 4},
// which the rows show as places 2 and 5. After a false return the array may be partly written and
// must not be read.
bool CQW_ZVEndRaceMultiplayer::PlayersPlaces(CQW_RPG_Race* race, int runners, int* places) {
    // Only a two-player race whose computer drivers would push a player off the rows.
    if (!race || !race->IsMultiplayer() || race->GetNOfHumanDrivers() != kRows || runners <= kRows) return false;
    for (int h = 0; h < kRows; ++h) {
        const RPG::sRPGSystem_RaceResults* result = race->GetRaceResults(h);
        places[h] = result ? result->iPosition : -1;
        // A missing result counts as -1, so it is rejected here together with places beyond the
        // runners.
        if (places[h] < 0 || places[h] >= runners) return false;
    }
    // Two players on one place means the results cannot be relied on to fill two different rows.
    if (places[0] == places[1]) return false;
    // After the swap the index no longer tells which player holds a place; Frame has to compare
    // with the results again.
    if (places[1] < places[0]) std::swap(places[0], places[1]);
    return true;
}

int CQW_ZVEndRaceMultiplayer::Mode() const { return EndRace::RaceMode(); }

EndRace::SText CQW_ZVEndRaceMultiplayer::Label(int mode, int index) {
    const bool tournament = mode == EndRace::eTournament;
    switch (index) {
    // In a tournament the first and fourth buttons use the same text key, row 1 to go on and row 0
    // to leave.
    case 0: return tournament ? EndRace::SText{"LEAVE_RACE_MP_TOURNAMENT", 1} : EndRace::SText{"LEAVE_RACE", 0};
    case 1: return {"PAUSE", 1};
    case 2: return {"RESTART_RACE", 0};
    // Outside a tournament the button is disabled and keeps the empty text.
    case 3: return tournament ? EndRace::SText{"LEAVE_RACE_MP_TOURNAMENT", 0} : EndRace::SText{nullptr, 0};
    default: return {nullptr, 0};
    }
}

const char* CQW_ZVEndRaceMultiplayer::Event(int mode, int index) {
    // Indexed like Label(), so the two must keep the same button order.
    static const char* const kEvents[EndRace::kButtons] = {"EXITRQ", "REPLAY", "RESTARTRQ", "EXITRQ", nullptr};
    if (index < 0 || index >= EndRace::kButtons) return nullptr;
    // A tournament's first button goes on without asking; its fourth leaves it.
    if (index == 0 && mode == EndRace::eTournament) return "EXIT";
    return kEvents[index];
}

int CQW_ZVEndRaceMultiplayer::TitleRow(int mode) {
    switch (mode) {
    case EndRace::eTournament: return 20;
    case EndRace::eSurvivor: return 19;
    case EndRace::eInstantAction: return 21;
    default: return 0;
    }
}

void CQW_ZVEndRaceMultiplayer::InitWindow() {
    CQW_Layout::InitWindow();
    EndRace::StartAfterRaceCamera(this);
}

// The race is silenced first, since the view no longer exists after the base call.
void CQW_ZVEndRaceMultiplayer::UninitWindow() {
    EndRace::SilenceRace();
    // The base deletes the view.
    CRXAfterRaceCamera::UninitWindow();
}

void CQW_ZVEndRaceMultiplayer::Frame(float dt) {
    FrameKeepingTransition(dt);
    if (bCameraOnWinner) return;
    CDUX_GameModel* model = GetGameModel();
    if (!model || !model->GetRPGSystem()->GetDynastyMode()->IsMultiplayerMode()) return;
    // Set before the checks below, so the camera is tried only once, even when the race or the
    // camera manager is missing.
    bCameraOnWinner = true;
    CAbsRace* race = s_poRace;
    if (!race || !poRace || !m_poCameraMng) return;
    const CQW_BaseVehicle* car = nullptr;
    int places[kRows];
    if (PlayersPlaces(poRace, nRunners, places)) {
        // Computer cars race too: the record of the first player's position may be any
        // car's, so the camera goes to the better placed player's own car.
        car = race->GetHumanVehicle(poRace->GetRaceResults(0)->iPosition == places[0] ? 0 : 1);
    } else {
        const CAbsVehicleData* record = race->GetVData(poRace->GetRaceResults(0)->iPosition);
        car = record ? record->m_poVehicle : nullptr;
    }
    // Without a car or its camera component the camera keeps the target it has.
    if (car && car->GetCameraComponent()) m_poCameraMng->SetTarget(car->GetCameraComponent(), true);
}

bool CQW_ZVEndRaceMultiplayer::CommandFilter(const SInputMessage*) { return true; }

int CQW_ZVEndRaceMultiplayer::TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    int index = -1;
    // A name that is no button and a button without an event both end as null and are answered
    // with -1.
    const char* event = t && EndRace::ButtonIndex(t->szName, &index) ? Event(Mode(), index) : nullptr;
    if (!event) return -1;
    if (CQW_ZTransitionMng* transitions = m_poFile ? m_poFile->GetTransitionMng() : nullptr)
        transitions->AddTransition(event, CQW_ZTransitionMng::ePRIORITY_STATE_MACHINE, nullptr);
    return 0;
}

void CQW_ZVEndRaceMultiplayer::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    if (!obj || !name) return;
    CQW_Layout::RegisterObj(obj, name);
    int index = -1;
    if (EndRace::ButtonIndex(name, &index)) {
        if (!IsEnabled(Mode(), index)) obj->SetEnabled(false);
        return;
    }
    // Register also returns true for a driver or position text outside the rows, so such a text
    // stops here unbound.
    if (oStandings.Register(obj, name, kTextMode)) return;
    if (strcasecmp(name, "TXT_button") == 0) {
        const int label = EndRace::LabelIndex(obj);
        if (label >= 0) EndRace::Show(obj, kTextMode, &aoButtonText[label]);
        return;
    }
    // The two title lines are tested last; a name that matches nothing is left as the movie made
    // it.
    if (strcasecmp(name, "TXT_info1") == 0) EndRace::Show(obj, kTextMode, &aoTitleText[eTitle_Mode]);
    else if (strcasecmp(name, "TXT_info2") == 0) EndRace::Show(obj, kTextMode, &aoTitleText[eTitle_Race]);
}
