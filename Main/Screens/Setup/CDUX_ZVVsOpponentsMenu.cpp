/*
 * Runs the quick race's set-up screen on top of the shared race set-up menu, adding a sixth button
 * with a list of opponents' levels. The choices live in static members, so they outlast the
 * screen: Remembered() hands most of them to the base constructor, and InitOpponents() picks the
 * level's row itself. WriteChoice() goes the other way, from the lists' current rows into the
 * statics and then into the career's selected race. Going back has its own path, which skips the
 * base class's handling of the request.
 */
#include "Main/Screens/Setup/CDUX_ZVVsOpponentsMenu.h"

#include <strings.h>

#include "GameLib/Base/QW_Rand.h"
#include "GenericLib/QWFormat.h"
#include "GenericLib/QWString.h"
#include "Main/Backgrounds/CQW_BackgroundCarModel.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/FrontEnd/CDUX_ZOSMText.h"
#include "Main/FrontEnd/CDUX_ZOSMTextInfo.h"

// -1 means nothing chosen yet. A level of -1 makes the level list start on its first row unless a
// row really carries that value.
int CDUX_ZVVsOpponentsMenu::s_iCarId = -1;
int CDUX_ZVVsOpponentsMenu::s_iCarColor = -1;
int CDUX_ZVVsOpponentsMenu::s_iTrackId = -1;
int CDUX_ZVVsOpponentsMenu::s_iLapNumber = -1;
int CDUX_ZVVsOpponentsMenu::s_iWeatherCondition = -1;
int CDUX_ZVVsOpponentsMenu::s_iOpponentsLevel = -1;
int32_t CDUX_ZVVsOpponentsMenu::s_iWeatherSeed = CDUX_ZVVsOpponentsMenu::kWeatherSeed;

namespace {

typedef CDUX_ZVRaceSetupMenu Setup;
const char* const kTitle = "QUICK_RACE_MENU";
const char* const kDesc = "QUICK_RACE_MENU_DESC";

// One row per button. The colour button opens no list, hence its zero list id and null names. The
// last row's list id is the one UpdateDescription() tests for.
const Setup::SButtonLayout kButtons[Setup::kMaxButtons] = {
    {"BTN_car", 62647, "GARAGE", 0, kDesc, 0, Setup::kCarListId, "MOV_CAR_SEL1", 62679, 62690, 2, "GARAGE", 0},
    {"BTN_color", 62650, kTitle, 1, nullptr, 0, 0, nullptr, 0, 0, 0, kTitle, 1},
    {"BTN_track", 62654, kTitle, 2, kDesc, 2, Setup::kTrackListId, "MOV_track_sel", 62723, 62734, 4, kTitle, 2},
    {"BTN_lap", 62657, kTitle, 3, kDesc, 3, Setup::kLapListId, "MOV_lap", 62745, 0, 3, kTitle, 3},
    {"BTN_weather", 62659, kTitle, 4, kDesc, 4, Setup::kWeatherListId, "MOV_weather", 62756, 0, 2, kTitle, 4},
    {"BTN_opp_lvl", 62661, kTitle, 5, kDesc, 5, CDUX_ZVVsOpponentsMenu::kLevelListId, "MOV_opp_lvl", 62767, 0, 2,
     kTitle, 5},
};
const Setup::SLayout kLayout = {Setup::kMaxButtons, kButtons, true, true, true, 256};

// Text, number, text: the pieces "A " and " B" around level 3 give "A 3 B". The rows and the
// description share it, so each needs two dictionary entries, 0 and 1.
const QWchar kLevelFormat[] = {'%', 's', '%', 'd', '%', 's', 0};

// The view transition the flow recorded before the movie opened: the view's construction
// clears it, this screen hands it on.
const char* s_szKeptTransition = nullptr;

}  // namespace

// Evaluated as an argument of the base constructor, so it runs before any base or member exists
// and must rely on statics alone.
CDUX_ZVRaceSetupMenu::SRemembered CDUX_ZVVsOpponentsMenu::Remembered() {
    s_szKeptTransition = CQW_ZView::s_szViewTransition;
    // Only the first visit takes the career's equipped car and its colour; later visits keep the
    // player's choice. Without a career the id stays -1 and the next visit tries again.
    if (s_iCarId == -1) {
        CQW_RPG_System* career = Career();
        if (career) {
            s_iCarId = career->GetDynastyMode()->GetCurEquipedCarId();
            s_iCarColor = career->GetDynastyMode()->GetCurEquipedCarColor();
        }
    }
    SRemembered r;
    r.iCarId = s_iCarId;
    r.iTrackId = s_iTrackId;
    r.iLapNumber = s_iLapNumber;
    r.iWeatherCondition = s_iWeatherCondition;
    return r;
}

CDUX_ZVVsOpponentsMenu::CDUX_ZVVsOpponentsMenu(CQW_ZFlashFile* file, int* focusIndex)
    : CDUX_ZVRaceSetupMenu(file, focusIndex, Remembered(), kLayout), m_awszLevelDesc() {
    // Must follow the base construction, which would otherwise clear the name again.
    CQW_ZView::s_szViewTransition = s_szKeptTransition;
    s_szKeptTransition = nullptr;
    InitOpponents();
}

void CDUX_ZVVsOpponentsMenu::InitOpponents() {
    CDUX_ZOSMText* list = MakeButton(eEXTRA);
    m_apoItemTexts[eEXTRA] = NewArray<CDUX_ZOSMTextInfo>(kLevels);
    if (!m_apoItemTexts[eEXTRA]) return;
    int current = 0;
    for (int n = 0; n < kLevels; ++n) {
        if (LevelOfRow(n) == s_iOpponentsLevel) current = n;
        // Bounded: the dictionary's texts may be of any length.
        QWchar text[64];
        QWsnwprintf(text, sizeof text / sizeof text[0], kLevelFormat, MovieText("OPPONENTS_LEVEL", 0), LevelOfRow(n),
                    MovieText("OPPONENTS_LEVEL", 1));
        m_apoItemTexts[eEXTRA][n].SetText(text, true);
        m_apoItemTexts[eEXTRA][n].SetState(true);
    }
    if (list) {
        list->SetStartItem(current);
        list->SetList(kLevels, 5, Layout(eEXTRA).iListThird);
        list->SetText(m_apoItemTexts[eEXTRA], kLevels, "BTN_sub_menu", "TXT_sub_menu", Layout(eEXTRA).usRows, true);
        list->SetConfirmOnlyEnabled(true);
    }
    FinishButton(eEXTRA);
}

void CDUX_ZVVsOpponentsMenu::InitWindow() {
    // Not the family's: the pending view transition is kept for the first frame.
    SetMenuMusic();
}

bool CDUX_ZVVsOpponentsMenu::PendingIsBack() const {
    return strcasecmp(m_oPendingTransition.szName, "PCBTN_back") == 0;
}

// Going back is allowed at once, without asking the base class's conditions.
bool CDUX_ZVVsOpponentsMenu::PendingMayLeave() const {
    return PendingIsBack() || CDUX_ZVRaceSetupMenu::PendingMayLeave();
}

int CDUX_ZVVsOpponentsMenu::TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    // The m_bExiting test lets the back request through here once; a repeat goes to the base
    // class.
    if (t && !m_bExiting && strcasecmp(t->szName, "PCBTN_back") == 0) {
        // No exit fade: the preview turns back to the career's equipped car.
        CQW_RPG_System* career = Career();
        if (m_poCarModel && career) {
            const int equipped = career->GetDynastyMode()->GetCurEquipedCarId();
            m_poCarModel->ChangeSelection(equipped, career->IsCarUnlocked(equipped), m_iPaintwork);
        }
        m_bExiting = true;
        StartClosingOpenList();
        BlockNavigation();
        // PendingIsBack() later reads the name stored here.
        StorePending(t);
        return 0;
    }
    return CDUX_ZVRaceSetupMenu::TransitionRequest(t);
}

void CDUX_ZVVsOpponentsMenu::UpdateDescription() {
    // The other lists' descriptions, and the case of no open list, belong to the base class.
    if (!m_poOpenSubMenu || m_poOpenSubMenu->GetId() != kLevelListId) return CDUX_ZVRaceSetupMenu::UpdateDescription();
    // Bounded, cut and terminated whatever the dictionary's texts.
    const int level = LevelOfRow(m_poOpenSubMenu->GetCurrent());
    QWsnwprintf(m_awszLevelDesc, sizeof m_awszLevelDesc / sizeof m_awszLevelDesc[0], kLevelFormat,
                MovieText("OPPONENTS_LEVEL_DESC", 0), level, MovieText("OPPONENTS_LEVEL_DESC", 1));
    CQW_ZTextEntry desc;
    desc.SetText(m_awszLevelDesc, true);
    ShowDescription(desc);
}

// The statics are updated before the race is looked up, so the choice is remembered even without a
// career or a selected race. A missing track, car or lap text leaves the former value in place.
void CDUX_ZVVsOpponentsMenu::WriteChoice() {
    const SQW_TrackData* track = GetTrackData(CurrentItem(eTRACK));
    const SQW_CarData* car = GetCarData(CurrentItem(eCAR));
    if (track) s_iTrackId = track->iTrackId;
    if (car) s_iCarId = car->iModel;
    const CDUX_ZOSMText* laps = GetList(eLAP);
    const QWchar* lapText = laps ? laps->GetText(0, static_cast<unsigned int>(laps->GetCurrent())) : nullptr;
    // The lap count is parsed from the row's text, not derived from its index.
    if (lapText) s_iLapNumber = QWatoi(lapText);
    s_iWeatherCondition = CurrentItem(eWEATHER);
    s_iOpponentsLevel = LevelOfRow(CurrentItem(eEXTRA));

    CQW_RPG_System* career = Career();
    CQW_RPG_Race* race = career ? career->GetDynastyMode()->GetSelectedRace() : nullptr;
    if (!race) return;
    race->SetTrackId(s_iTrackId);
    race->SetCarModelId(s_iCarId);
    CQW_RPG_Race::SCarChoice& choice = race->GetHumanCarChoice(0);
    // One stored value serves two fields: a racing car takes it as paintwork, any other car as
    // colour, and the unused field is set to 0.
    const bool racing = car && car->bRacing;
    choice.iPaintwork = racing ? s_iCarColor : 0;
    choice.iColor = racing ? 0 : s_iCarColor;
    race->SetNOfLaps(s_iLapNumber);
    bool wet = s_iWeatherCondition == 1;
    // Row 2 draws the weather: a draw of 0.375 gives 37, odd, so wet; 0.425 gives 42, so dry. The
    // static keeps 2, so the draw is repeated at each write and the list still shows the player's
    // own choice.
    if (s_iWeatherCondition == 2) wet = (static_cast<int>(QW_Rand(s_iWeatherSeed) * 100.0f) & 1) != 0;
    race->SetWet(wet);
    race->SetOpponentsLevel(s_iOpponentsLevel);
}
