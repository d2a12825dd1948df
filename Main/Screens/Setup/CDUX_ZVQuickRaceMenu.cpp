/*
 * Writes the confirmed set-up into the career's selected race and remembers it for the next
 * opening. The base runs the screen and calls WriteChoice once on confirm; that call copies the
 * lists' current rows into the statics, then the statics into the race, and Remembered hands them
 * to the next view.
 */
#include "Main/Screens/Setup/CDUX_ZVQuickRaceMenu.h"

#include "GameLib/Base/QW_Rand.h"
#include "GenericLib/QWString.h"
#include "Main/Career/CQW_RPG_DUX_Cars.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/FrontEnd/CDUX_ZOSMText.h"

int CDUX_ZVQuickRaceMenu::s_iCarId = -1;
int CDUX_ZVQuickRaceMenu::s_iCarTeamCategory = -1;
int CDUX_ZVQuickRaceMenu::s_iTrackId = -1;
int CDUX_ZVQuickRaceMenu::s_iLapNumber = -1;
int CDUX_ZVQuickRaceMenu::s_iWeatherCondition = -1;
int32_t CDUX_ZVQuickRaceMenu::s_iWeatherSeed = CDUX_ZVQuickRaceMenu::kWeatherSeed;

CDUX_ZVRaceSetupMenu::SRemembered CDUX_ZVQuickRaceMenu::Remembered() {
    SRemembered r;
    r.iCarId = s_iCarId;
    r.iCarTeamCategory = s_iCarTeamCategory;
    r.iTrackId = s_iTrackId;
    r.iLapNumber = s_iLapNumber;
    r.iWeatherCondition = s_iWeatherCondition;
    return r;
}

CDUX_ZVQuickRaceMenu::CDUX_ZVQuickRaceMenu(CQW_ZFlashFile* file, int* focusIndex)
    : CDUX_ZVRaceSetupMenu(file, focusIndex, Remembered()) {}

// The number is scaled by 100, cut to an integer and tested for oddness: 0.375 gives 37, a wet
// race, and 0.425 gives 42, a dry one.
bool CDUX_ZVQuickRaceMenu::DrawWet() {
    const float x = QW_Rand(s_iWeatherSeed);
    const int v = static_cast<int>(x * 100.0f);
    return (v & 1) != 0;
}

void CDUX_ZVQuickRaceMenu::WriteChoice() {
    CQW_RPG_System* career = Career();
    CQW_RPG_Race* race = career ? career->GetDynastyMode()->GetSelectedRace() : nullptr;

    const SQW_TrackData* track = GetTrackData(CurrentItem(eTRACK));
    const SQW_CarData* car = GetCarData(CurrentItem(eCAR));
    // A list without a valid row leaves the remembered track or car as it was.
    if (track) s_iTrackId = track->iTrackId;
    if (car) s_iCarId = car->iModel;
    s_iCarTeamCategory = CurrentItem(eCOLOR);
    const CDUX_ZOSMText* laps = GetList(eLAP);
    const QWchar* lapText = laps ? laps->GetText(0, static_cast<unsigned int>(laps->GetCurrent())) : nullptr;
    s_iLapNumber = lapText ? QWatoi(lapText) : s_iLapNumber;
    s_iWeatherCondition = CurrentItem(eWEATHER);

    if (race) {
        race->SetTrackId(s_iTrackId);
        race->SetCarModelId(s_iCarId);
    }
    if (CQW_RPG_Car* record = career ? career->GetDUXCars()->GetCarOfType(s_iCarId) : nullptr)
        career->GetPlayerDriver()->SetEquipedCar(record);
    // The statics and the driver's car are already set by now, so they change even when no race is
    // selected.
    if (!race) return;
    const int p = CategoryPaintwork(career, s_iCarTeamCategory);
    CQW_RPG_Race::SCarChoice& choice = race->GetHumanCarChoice(0);
    const bool racing = car && car->bRacing;
    // The team's paintwork goes into one field only: a racing car takes it as iPaintwork, any
    // other car as iColor, and the unused field is 0.
    choice.iPaintwork = racing ? p : 0;
    choice.iColor = racing ? 0 : p;
    race->SetNOfLaps(s_iLapNumber);
    // Row 1 is wet and row 2 is drawn. The short circuit keeps the generator's state untouched for
    // the other rows.
    race->SetWet(s_iWeatherCondition == 1 || (s_iWeatherCondition == 2 && DrawWet()));
}
