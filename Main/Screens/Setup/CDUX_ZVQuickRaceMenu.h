// The quick race set-up ("Menu\quick_race_menu."): the set-up family's screen whose
// confirmation writes the car, colour, track, laps and weather into the career's
// selected race (the Instant Action race while the flow has set the quick race mode),
// remembers them for the next opening, and draws the weather of the random row from the
// view's own generator.
#pragma once
#include <cstdint>

#include "Main/Screens/Setup/CDUX_ZVRaceSetupMenu.h"

class CDUX_ZVQuickRaceMenu : public CDUX_ZVRaceSetupMenu {
public:
    static constexpr int32_t kWeatherSeed = 65537;

    CDUX_ZVQuickRaceMenu(CQW_ZFlashFile* file, int* focusIndex);
    ~CDUX_ZVQuickRaceMenu() override = default;

    // The last confirmed set-up, -1 until the first confirmation; kept for the program's life.
    static int s_iCarId;
    static int s_iCarTeamCategory;
    static int s_iTrackId;
    static int s_iLapNumber;
    static int s_iWeatherCondition;
    // The random weather's generator state (65537 at program start).
    static int32_t s_iWeatherSeed;

    // Whether the random weather row's next draw makes the race wet (advances the state).
    static bool DrawWet();

protected:
    void WriteChoice() override;

private:
    static SRemembered Remembered();
};
