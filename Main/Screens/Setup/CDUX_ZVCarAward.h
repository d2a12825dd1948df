// The car award ("Menu\unlock_caraward."): after a race that unlocks a championship, the
// set-up family's screen opens on the car that championship is raced with and lets the
// player take it, or another unlocked car, as the driver's car. No colour list (the
// driver's team paintwork), the preview from camera preset 3, no car view; the info box
// opens as the movie places it and stays open on the car list's details; "TXT_car" and
// "TXT_brand" keep naming the award car. Confirm equips the chosen car (the career's
// equipped car id stays) and remembers track, laps and weather for the next visit.
#pragma once
#include "Main/FrontEnd/CDUX_ZOText.h"
#include "Main/Screens/Setup/CDUX_ZVRaceSetupMenu.h"

class CDUX_ZVCarAward : public CDUX_ZVRaceSetupMenu {
public:
    static constexpr float kWideRowY = -42.0f;
    static constexpr float kRowY = -22.0f;

    CDUX_ZVCarAward(CQW_ZFlashFile* file, int* focusIndex);
    ~CDUX_ZVCarAward() override = default;

    // The award car of this opening and the last confirmed choices (-1 at program start).
    static int s_iCarId;
    static int s_iTrackId;
    static int s_iLapNumber;
    static int s_iWeatherCondition;

    // The car of event 0 of the newest unlocked championship; -1 when nothing is
    // unlocked or that championship has no event 0. The career's current season and
    // championship are as they were afterwards.
    static int AwardCarId(CQW_RPG_System* career);

    using CDUX_ZVRaceSetupMenu::RegisterObj;
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;
    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) override;

    CDUX_ZOText& GetCarText() { return m_oCarText; }
    CDUX_ZOText& GetBrandText() { return m_oBrandText; }

private:
    static SRemembered Remembered();
    void ShowOnce(CDUX_ZOText& text, const QWchar* value);

    CDUX_ZOText m_oCarText;
    CDUX_ZOText m_oBrandText;
};
