/*
 * Sets up a race for two players who share one car, and turns the rows they pick into race data.
 * The constructor hands the remembered statics to the base, then builds the second player's colour
 * list itself. While the screen runs, the submenu notices keep the second paintwork and the
 * preview model in step. WriteChoice copies the rows into the statics and then into the career's
 * selected race or tournament. The statics outlive the screen, so the next opening starts from
 * them.
 */
#include "Main/Screens/Setup/CQW_ZVMultiplayerSingleRace.h"

#include <strings.h>

#include "GameLib/Base/QW_Rand.h"
#include "GenericLib/QWString.h"
#include "Main/Backgrounds/CQW_BackgroundCarModel.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/FrontEnd/CDUX_ZOSMText.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"

int CQW_ZVMultiplayerSingleRace::s_iCarId = -1;
int CQW_ZVMultiplayerSingleRace::s_iCarTeamCategory = -1;
int CQW_ZVMultiplayerSingleRace::s_iCarTeamCategory2 = -1;
int CQW_ZVMultiplayerSingleRace::s_iTrackId = -1;
int CQW_ZVMultiplayerSingleRace::s_iLapNumber = -1;
int CQW_ZVMultiplayerSingleRace::s_iWeatherCondition = -1;
int32_t CQW_ZVMultiplayerSingleRace::s_iWeatherSeed = CQW_ZVMultiplayerSingleRace::kWeatherSeed;

namespace {

typedef CDUX_ZVRaceSetupMenu Setup;
const char* const kTitle = "QUICK_RACE_MENU";
const char* const kDesc = "QUICK_RACE_MENU_DESC";
const char* const kMpTitle = "MP_QUICK_RACE_MENU";
const char* const kMpDesc = "MP_QUICK_RACE_MENU_DESC";

// The colour buttons take rows 0 and 1 of the multiplayer texts, so the quick-race texts are used
// here without their row 1.
const Setup::SButtonLayout kButtons[Setup::kMaxButtons] = {
    {"BTN_car", 62647, kTitle, 0, kDesc, 0, Setup::kCarListId, "MOV_CAR_SEL1", 62679, 62690, 2, kTitle, 0},
    {"BTN_color_P1", 62650, kMpTitle, 0, kMpDesc, 0, Setup::kColorListId, "MOV_color_p1", 62701, 0, 3, kMpTitle, 0},
    {"BTN_track", 62654, kTitle, 2, kDesc, 2, Setup::kTrackListId, "MOV_track_sel", 62723, 62734, 5, kTitle, 2},
    {"BTN_lap", 62657, kTitle, 3, kDesc, 3, Setup::kLapListId, "MOV_lap", 62745, 0, 5, kTitle, 3},
    {"BTN_weather", 62659, kTitle, 4, kDesc, 4, Setup::kWeatherListId, "MOV_weather", 62756, 0, 3, kTitle, 4},
    {"BTN_color_P2", 62652, kMpTitle, 1, kMpDesc, 1, CQW_ZVMultiplayerSingleRace::kColor2ListId, "MOV_color_p2",
     62712, 0, 3, kMpTitle, 1},
};
const Setup::SLayout kLayout = {Setup::kMaxButtons, kButtons, true, false, true,
                                CQW_ZVMultiplayerSingleRace::kLapDescSize};

}  // namespace

// Static because it runs as an argument of the base constructor, before any member of this object
// exists: it may read only statics and the career. Without a career or a tournament, the last
// confirmed choices go through unchanged.
CDUX_ZVRaceSetupMenu::SRemembered CQW_ZVMultiplayerSingleRace::Remembered() {
    SRemembered r;
    r.iCarId = s_iCarId;
    r.iCarTeamCategory = s_iCarTeamCategory;
    r.iTrackId = s_iTrackId;
    r.iLapNumber = s_iLapNumber;
    r.iWeatherCondition = s_iWeatherCondition;
    // A tournament races its own tracks, laps and weather (the confirmation leaves them
    // as they are): the screen opens on its first race's, not on the last single race's.
    CQW_RPG_System* career = Career();
    CQW_RPG_DynastyMode* dynasty = career ? career->GetDynastyMode() : nullptr;
    if (!dynasty) return r;
    const CQW_RPG_DynastyMode::SSelection& sel = dynasty->GetSelection();
    if (sel.iMode != kTournamentMode) return r;
    if (const CQW_RPG_Race* first = dynasty->GetRaceByModeAndEventId(sel.iMode, sel.iSeason, sel.iChampionship,
                                                                      sel.iChallengeType, sel.iTournamentType, 0)) {
        r.iTrackId = first->GetTrackId();
        r.iLapNumber = first->GetNOfLaps();
        // Only dry (0) or wet (1) can come from a race; row 2, the random weather, is not
        // preselected in a tournament.
        r.iWeatherCondition = first->IsWet() ? 1 : 0;
    }
    return r;
}

CQW_ZVMultiplayerSingleRace::CQW_ZVMultiplayerSingleRace(CQW_ZFlashFile* file, int* focusIndex)
    : CDUX_ZVRaceSetupMenu(file, focusIndex, Remembered(), kLayout) {
    // The second player's colour, remembered only with the car it was chosen for.
    MakeButton(eEXTRA);
    const SQW_CarData* shown = GetCarData(GetPreviewCar());
    // The stored category counts only if the preview opens on the model last confirmed. With model
    // 12 and category 3 stored, opening on model 12 gives 3 and opening on another model gives 0.
    // A stored -1 also gives 0.
    m_iTeamCategory2 = shown && shown->iModel == s_iCarId && s_iCarTeamCategory2 >= 0 ? s_iCarTeamCategory2 : 0;
    m_iPaintwork2 = BuildColorList(eEXTRA, m_iTeamCategory2);
    FinishButton(eEXTRA);
    if (CQW_RPG_System* career = Career()) career->GetDynastyMode()->SetMultiplayerMode(true);
}

void CQW_ZVMultiplayerSingleRace::InitWindow() {
    // The music of the menu before keeps playing.
    CDUX_ZView::InitWindow();
}

void CQW_ZVMultiplayerSingleRace::NotifySMOpen(unsigned int id, int item, bool enabled) {
    CDUX_ZVRaceSetupMenu::NotifySMOpen(id, item, enabled);
    // Read after the base has handled the notice. A notice for a list other than the one now open
    // leaves the paint alone.
    if (!m_poCarModel || !m_poOpenSubMenu || m_poOpenSubMenu->GetId() != id) return;
    if (id == kColorListId) m_poCarModel->ChangeSelectionColor(m_iPaintwork, 0);
    if (id == kColor2ListId) m_poCarModel->ChangeSelectionColor(m_iPaintwork2, 1);
}

void CQW_ZVMultiplayerSingleRace::NotifySMSelStable(unsigned int id, int item, bool enabled) {
    if (id != kColor2ListId) return CDUX_ZVRaceSetupMenu::NotifySMSelStable(id, item, enabled);
    if (m_bExiting || IsCarView() || item == m_iPaintwork2) return;
    m_iPaintwork2 = GetColorByTeamCategory(item);
    if (m_poCarModel) m_poCarModel->ChangeSelectionColor(m_iPaintwork2, 1);
}

void CQW_ZVMultiplayerSingleRace::UpdateDescription() {
    const unsigned int open = m_poOpenSubMenu ? m_poOpenSubMenu->GetId() : 0;
    // Only the two colour lists have descriptions among the multiplayer texts, row 0 for the first
    // player and row 1 for the second.
    if (open != kColorListId && open != kColor2ListId) return CDUX_ZVRaceSetupMenu::UpdateDescription();
    CQW_ZTextEntry desc;
    desc.SetText(kMpDesc, static_cast<u16>(open == kColorListId ? 0 : 1));
    ShowDescription(desc);
}

int CQW_ZVMultiplayerSingleRace::TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    if (t && strcasecmp(t->szName, "START_RACE") == 0) {
        // Nothing stored yet (neither back nor confirm): nothing to queue again.
        CQW_ZTransitionMng* transitions = m_poFile ? m_poFile->GetTransitionMng() : nullptr;
        if (m_bExiting && transitions)
            transitions->AddTransition(m_oPendingTransition.szName, m_ePendingPriority, nullptr);
        // Returns 0 whether or not something was queued; the base does not see this request.
        return 0;
    }
    return CDUX_ZVRaceSetupMenu::TransitionRequest(t);
}

// The statics are written first, before the early returns, so the choices are remembered even when
// there is no career or race to fill. A missing track or car record leaves its old id in place.
void CQW_ZVMultiplayerSingleRace::WriteChoice() {
    const SQW_TrackData* track = GetTrackData(CurrentItem(eTRACK));
    const SQW_CarData* car = GetCarData(CurrentItem(eCAR));
    if (track) s_iTrackId = track->iTrackId;
    if (car) s_iCarId = car->iModel;
    s_iCarTeamCategory = CurrentItem(eCOLOR);
    s_iCarTeamCategory2 = CurrentItem(eEXTRA);
    const CDUX_ZOSMText* laps = GetList(eLAP);
    const QWchar* lapText = laps ? laps->GetText(0, static_cast<unsigned int>(laps->GetCurrent())) : nullptr;
    // The lap count is the number shown in the row, not the row's index: a row reading "5" gives 5
    // laps wherever it stands.
    if (lapText) s_iLapNumber = QWatoi(lapText);
    s_iWeatherCondition = CurrentItem(eWEATHER);

    const bool racing = car && car->bRacing;
    CQW_RPG_Race::SCarChoice look[2];
    const int categories[2] = {s_iCarTeamCategory, s_iCarTeamCategory2};
    for (int k = 0; k < 2; ++k) {
        const int p = GetColorByTeamCategory(categories[k]);
        // A racing car carries its look in iPaintwork, any other car in iColor, and the unused
        // field is set to 0. Paintwork 4 becomes (4, 0) for a racing car and (0, 4) otherwise.
        look[k].iPaintwork = racing ? p : 0;
        look[k].iColor = racing ? 0 : p;
    }

    CQW_RPG_System* career = Career();
    if (!career) return;
    CQW_RPG_DynastyMode* dynasty = career->GetDynastyMode();
    const CQW_RPG_DynastyMode::SSelection& sel = dynasty->GetSelection();
    if (sel.iMode == kTournamentMode) {
        // A tournament type without a first race is not started: nothing is written.
        if (!dynasty->GetRaceByModeAndEventId(sel.iMode, sel.iSeason, sel.iChampionship, sel.iChallengeType,
                                              sel.iTournamentType, 0))
            return;
        // The cars must be in place before InitTournament starts the tournament below.
        CQW_RPG_DynastyMode::SMultiplayerCars& cars = dynasty->GetMultiplayerCars();
        cars.iCarId = s_iCarId;
        for (int k = 0; k < 2; ++k) {
            cars.aoPlayers[k].iPaintwork = look[k].iPaintwork;
            cars.aoPlayers[k].iColor = look[k].iColor;
        }
        dynasty->InitTournament();
        return;
    }
    CQW_RPG_Race* race = dynasty->GetSelectedRace();
    if (!race) return;
    race->SetTrackId(s_iTrackId);
    race->SetCarModelId(s_iCarId);
    for (int k = 0; k < 2; ++k) {
        race->GetHumanCarChoice(k).iPaintwork = look[k].iPaintwork;
        race->GetHumanCarChoice(k).iColor = look[k].iColor;
    }
    race->SetNOfLaps(s_iLapNumber);
    bool wet = s_iWeatherCondition == 1;
    // The random row is settled here, once per confirmation: a draw of 0.375 gives 37, which is
    // odd, so wet; 0.625 gives 62, so dry. The race gets the result while the static keeps 2, so
    // the list opens on random again.
    if (s_iWeatherCondition == 2) wet = (static_cast<int>(QW_Rand(s_iWeatherSeed) * 100.0f) & 1) != 0;
    race->SetWet(wet);
}
