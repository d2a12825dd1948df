/*
 * Runs the time-attack set-up on top of the set-up family's base class, giving it a button table,
 * a layout and the last confirmed choices. TransitionRequest takes back and confirm itself and
 * passes other requests to the base. Confirm goes through WriteRace, which stores the choices in
 * statics and then copies them into the career's race. Because the statics outlive the screen, the
 * next one built starts from them through Remembered.
 */
#include "Main/Screens/Setup/CDUX_ZVVsClockAttempMenu.h"

#include <strings.h>

#include "GameLib/Base/QW_Rand.h"
#include "Main/Backgrounds/CQW_BackgroundCarModel.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"

int CDUX_ZVVsClockAttempMenu::s_iCarId = -1;
int CDUX_ZVVsClockAttempMenu::s_iTrackId = -1;
int CDUX_ZVVsClockAttempMenu::s_iWeatherCondition = -1;
int CDUX_ZVVsClockAttempMenu::s_iCarColor = -1;
// Apart from DrawWeather nothing here touches this state, so the run of draws depends only on how
// often a random weather was confirmed.
int32_t CDUX_ZVVsClockAttempMenu::s_iWeatherSeed = CDUX_ZVVsClockAttempMenu::kWeatherSeed;

namespace {

typedef CDUX_ZVRaceSetupMenu Setup;
const char* const kTitle = "QUICK_RACE_MENU";

// Four buttons: no lap button; the colour opens nothing and has no description; the
// weather button reads the lap button's title row, its open list keeps its own.
const Setup::SButtonLayout kButtons[Setup::kButtons] = {
    Setup::kFamilyButtons[Setup::eCAR],
    {"BTN_color", 62650, kTitle, 1, nullptr, 0, 0, nullptr, 0, 0, 0, kTitle, 1},
    Setup::kFamilyButtons[Setup::eTRACK],
    {nullptr, 0, nullptr, 0, nullptr, 0, 0, nullptr, 0, 0, 0, kTitle, 3},
    {"BTN_weather", 62659, kTitle, 3, "QUICK_RACE_MENU_DESC", 4, Setup::kWeatherListId, "MOV_weather", 62756, 0, 2,
     kTitle, 4},
};

Setup::SLayout TimeAttackLayout() {
    // Setup::kButtons is the number of buttons; the plain kButtons beside it is the table above.
    Setup::SLayout layout = {Setup::kButtons, kButtons, false, true, false, 256};
    layout.bTextDescs = true;
    // While the menu fades back in, ApplyMenuAlpha then skips the button of an open list, which
    // stays as the fade-out left it.
    layout.bKeepOpenButtonFaded = true;
    return layout;
}

}  // namespace

// The colour is not handed over: WriteRace takes it anew from GetPaintwork. This has to be static,
// since it runs before the base class is constructed.
CDUX_ZVRaceSetupMenu::SRemembered CDUX_ZVVsClockAttempMenu::Remembered() {
    SRemembered r;
    r.iCarId = s_iCarId;
    r.iTrackId = s_iTrackId;
    r.iWeatherCondition = s_iWeatherCondition;
    return r;
}

CDUX_ZVVsClockAttempMenu::CDUX_ZVVsClockAttempMenu(CQW_ZFlashFile* file, int* focusIndex)
    : CDUX_ZVRaceSetupMenu(file, focusIndex, Remembered(), TimeAttackLayout()) {}

int CDUX_ZVVsClockAttempMenu::DrawWeather() {
    return static_cast<int>(QW_Rand(s_iWeatherSeed) * 100.0f);
}

void CDUX_ZVVsClockAttempMenu::InitWindow() {
    // The music of the menu before keeps playing.
    CDUX_ZView::InitWindow();
}

// Without a preview, or before a stop has been requested, the answer is true; only a preview that
// was asked to stop and is still busy holds the screen.
bool CDUX_ZVVsClockAttempMenu::CanMakeATransition() {
    const CQW_BackgroundCarModel* preview = GetCarModel();
    return !(preview && preview->bStopRequest && preview->IsBusy());
}

// The movie player holds the transition while the preview is busy (CanMakeATransition):
// nothing is queued again.
bool CDUX_ZVVsClockAttempMenu::PendingMayLeave() const { return false; }

int CDUX_ZVVsClockAttempMenu::TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    if (!t) return CDUX_ZVRaceSetupMenu::TransitionRequest(t);
    if (IsExiting()) return 0;
    CQW_RPG_System* career = Career();
    if (strcasecmp(t->szName, "PCBTN_back") == 0) {
        // Without a career the id is -1 and the unlocked flag below is false, so the preview is
        // still told to change.
        const int equipped = career ? career->GetDynastyMode()->GetCurEquipedCarId() : -1;
        if (CQW_BackgroundCarModel* preview = GetCarModel())
            preview->ChangeSelection(equipped, career && career->IsCarUnlocked(equipped), GetPaintwork());
        m_bExiting = true;
        StartClosingOpenList();
        BlockNavigation();
        return -1;
    }
    if (strcasecmp(t->szName, "PCBTN_confirm") == 0) {
        StartExitFade();
        WriteRace();
        m_bExiting = true;
        return -1;
    }
    // Zero from the base stays zero; every other answer becomes -1.
    const int family = CDUX_ZVRaceSetupMenu::TransitionRequest(t);
    return family == 0 ? 0 : -1;
}

void CDUX_ZVVsClockAttempMenu::WriteRace() {
    const SQW_TrackData* track = GetTrackData(CurrentItem(eTRACK));
    const SQW_CarData* car = GetCarData(CurrentItem(eCAR));
    // An item without data leaves the remembered id as it was.
    if (track) s_iTrackId = track->iTrackId;
    if (car) s_iCarId = car->iModel;
    s_iCarColor = GetPaintwork();
    s_iWeatherCondition = CurrentItem(eWEATHER);
    CQW_RPG_System* career = Career();
    CQW_RPG_Race* race = career ? career->GetDynastyMode()->GetSelectedRace() : nullptr;
    // The statics are already written here, so the choices are remembered even when there is no
    // race to fill.
    if (!race) return;
    race->SetTrackId(s_iTrackId);
    race->SetCarModelId(s_iCarId);
    CQW_RPG_Race::SCarChoice& choice = race->GetHumanCarChoice(0);
    const bool racing = car && car->bRacing;
    // Only one of the two fields carries the colour and the other is zeroed: colour 3 gives
    // paintwork 3, colour 0 on a racing car, and paintwork 0, colour 3 on another.
    choice.iPaintwork = racing ? s_iCarColor : 0;
    choice.iColor = racing ? 0 : s_iCarColor;
    // The lap count stays the time-attack race's own.
    race->SetWet(s_iWeatherCondition == 1 || (s_iWeatherCondition == 2 && (DrawWeather() & 1) != 0));
}
