/*
 * Offers the car that the newest unlocked championship is raced with, on top of the shared set-up
 * screen. Construction works that car out through AwardCarId and hands it to the base as the
 * remembered choice, so the car list opens on it when it is unlocked. As the movie places its
 * objects, RegisterObj fills the two award texts, moves the car box rows and binds the info box
 * that stays open. Confirm equips the listed car and stores the choices in statics, which outlive
 * the view and feed the next opening.
 */
#include "Main/Screens/Setup/CDUX_ZVCarAward.h"

#include <cstring>
#include <strings.h>

#include "GenericLib/QWString.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/FrontEnd/CDUX_ZOSMText.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Screens/Setup/SetupOpacity.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"

int CDUX_ZVCarAward::s_iCarId = -1;
int CDUX_ZVCarAward::s_iTrackId = -1;
int CDUX_ZVCarAward::s_iLapNumber = -1;
int CDUX_ZVCarAward::s_iWeatherCondition = -1;

namespace {

typedef CDUX_ZVRaceSetupMenu Setup;

// The quick race's buttons; the colour opens nothing and has no description.
const Setup::SButtonLayout kButtons[Setup::kButtons] = {
    Setup::kFamilyButtons[Setup::eCAR],
    {"BTN_color", 62650, "QUICK_RACE_MENU", 1, nullptr, 0, 0, nullptr, 0, 0, 0, "QUICK_RACE_MENU", 1},
    Setup::kFamilyButtons[Setup::eTRACK],
    Setup::kFamilyButtons[Setup::eLAP],
    Setup::kFamilyButtons[Setup::eWEATHER],
};

Setup::SLayout AwardLayout() {
    Setup::SLayout layout = {Setup::kButtons, kButtons, false, true, false, 256};
    layout.bTextDescs = true;
    layout.bCarView = false;
    // With this set the base constructor leaves "MOV_info_box" unassociated and UpdateDescription
    // shows nothing but the car box, so RegisterObj below has to bind the box itself.
    layout.bCarBoxAlways = true;
    layout.iCamera = 3;
    return layout;
}

// The row of a car box widget ("TXT_info<n>" or "TXT_value<n>"), -1 for anything else.
int CarBoxRow(CQW_ZCallbackObj* obj, const char* name) {
    const char* prefix = strncasecmp(name, "TXT_info", 8) == 0 ? "TXT_info"
                         : strncasecmp(name, "TXT_value", 9) == 0 ? "TXT_value"
                                                                   : nullptr;
    // The track box uses the same widget names, so the parent decides. "TXT_value2" inside
    // "MOV_txtcar" gives row 2; "TXT_info12" fails on its second digit and gives -1.
    if (!prefix || !SetupOpacity::IsChildrenOf(obj, "MOV_txtcar")) return -1;
    const char* c = name + std::strlen(prefix);
    if (c[0] < '0' || c[0] > '5' || c[1] != 0) return -1;
    return c[0] - '0';
}

}  // namespace

int CDUX_ZVCarAward::AwardCarId(CQW_RPG_System* career) {
    CQW_RPG_DynastyMode* dynasty = career ? career->GetDynastyMode() : nullptr;
    if (!dynasty) return -1;
    const int season = dynasty->GetLatestUnlockedSeason();
    // Nothing unlocked: -1 is no season to make current.
    if (season < 0) return -1;
    // The race is looked up with the new season and championship made current, so both old values
    // are saved before the first setter. There is no return between here and the two restoring
    // calls, and none may be added, or the career would stay on the award's championship.
    const int savedSeason = dynasty->GetCurSeasonType();
    const int savedChampionship = dynasty->GetCurChampionshipType();
    dynasty->SetCurSeasonType(season);
    const int championship = dynasty->GetLatestUnlockedChampionshipType(-1);
    int car = -1;
    if (championship >= 0) {
        dynasty->SetCurChampionshipType(championship);
        const CQW_RPG_Race* race = dynasty->GetRaceByEventId(0);
        car = race ? race->GetCarModelId() : -1;
    }
    dynasty->SetCurSeasonType(savedSeason);
    dynasty->SetCurChampionshipType(savedChampionship);
    return car;
}

// Runs in the constructor's initialiser list, before the base exists, hence static. The award car
// is worked out anew on each opening and overwrites s_iCarId, so a car confirmed last time does
// not come back; track, laps and weather do.
CDUX_ZVRaceSetupMenu::SRemembered CDUX_ZVCarAward::Remembered() {
    CDUX_GameModel* model = GetGameModel();
    s_iCarId = AwardCarId(model ? model->GetRPGSystem() : nullptr);
    SRemembered r;
    r.iCarId = s_iCarId;
    r.iTrackId = s_iTrackId;
    r.iLapNumber = s_iLapNumber;
    r.iWeatherCondition = s_iWeatherCondition;
    return r;
}

CDUX_ZVCarAward::CDUX_ZVCarAward(CQW_ZFlashFile* file, int* focusIndex)
    : CDUX_ZVRaceSetupMenu(file, focusIndex, Remembered(), AwardLayout()), m_oCarText("TXT_car"),
      m_oBrandText("TXT_brand") {
    // The glued rows stay apart: each label and value keeps the place given below.
    SetCarInfoRowsGlued(false);
}

void CDUX_ZVCarAward::ShowOnce(CDUX_ZOText& text, const QWchar* value) {
    CQW_ZTextEntry entry;
    const QWchar empty[] = {0};
    entry.SetText(value ? value : empty, false);
    text.CopyText(entry);
    text.GetText().m_bChanged = 1;
}

bool CDUX_ZVCarAward::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    if (!obj || !name) return CDUX_ZVRaceSetupMenu::RegisterObj(obj, name);
    // Taken from the preview car at the moment an object is bound. Moving through the list later
    // does not rewrite the two award texts.
    const SQW_CarData* award = GetCarData(GetPreviewCar());
    if (m_oCarText.SetCallbackObj(obj)) {
        ShowOnce(m_oCarText, award ? award->pwszCarName : nullptr);
        return true;
    }
    if (m_oBrandText.SetCallbackObj(obj)) {
        ShowOnce(m_oBrandText, award ? award->pwszBrand : nullptr);
        return true;
    }
    const int row = CarBoxRow(obj, name);
    const bool taken = CDUX_ZVRaceSetupMenu::RegisterObj(obj, name);
    // The x the movie gave is kept and only y replaced: rows 1 and 2 go to -42, rows 0, 3, 4 and 5
    // to -22. The move comes after the base call, which has bound the text by then.
    if (row >= 0) {
        // Rows 1 and 2 sit higher in this movie's box.
        obj->SetPosition(obj->GetTransform().m[3][0], row == 1 || row == 2 ? kWideRowY : kRowY);
    } else if (strcasecmp(name, "MOV_info_box") == 0 && BindOwnInfoBox(obj)) {
        PlayInfoBox("FRM_opened");
        return true;
    }
    return taken;
}

// Confirm is handled here without the base's WriteChoice, so no race is written. Returning 0 holds
// the request; Frame queues the stored copy again once the preview is no longer busy.
int CDUX_ZVCarAward::TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    if (!t || IsExiting() || strcasecmp(t->szName, "PCBTN_confirm") != 0)
        return CDUX_ZVRaceSetupMenu::TransitionRequest(t);
    StartExitFade();
    const SQW_TrackData* track = GetTrackData(CurrentItem(eTRACK));
    const SQW_CarData* car = GetCarData(CurrentItem(eCAR));
    if (track) s_iTrackId = track->iTrackId;
    if (car) s_iCarId = car->iModel;
    const CDUX_ZOSMText* laps = GetList(eLAP);
    const QWchar* lapText = laps ? laps->GetText(0, static_cast<unsigned int>(laps->GetCurrent())) : nullptr;
    // The list's rows are the lap numbers themselves, so the text is converted rather than the
    // index: row 2 reads "3" and stores 3, the form InitLap compares with.
    if (lapText) s_iLapNumber = QWatoi(lapText);
    s_iWeatherCondition = CurrentItem(eWEATHER);
    // The driver's car only: the career's equipped car, the garage's start, stays.
    if (car) EquipCar(car->iModel);
    // Sets the exiting flag, so a second confirm goes to the base and writes nothing more.
    StorePending(t);
    return 0;
}
