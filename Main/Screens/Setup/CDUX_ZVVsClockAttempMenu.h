// The time-attack set-up ("Menu\vs_clock_attemp."): the set-up family's screen with four
// buttons (car, colour, track, weather; no lap list) that writes car, track and weather
// into the career's selected race (the time-attack race once the flow has set its mode).
// The colour button opens nothing: the car wears the driver's team paintwork. Back turns
// the preview to the career's equipped car without a fade and leaves at once; confirm
// fades the preview out and the movie player holds the flow's transition until the
// preview is idle (CanMakeATransition). Its random weather has a generator of its own.
#pragma once
#include <cstdint>

#include "Main/Screens/Setup/CDUX_ZVRaceSetupMenu.h"

class CDUX_ZVVsClockAttempMenu : public CDUX_ZVRaceSetupMenu {
public:
    static constexpr int32_t kWeatherSeed = 65537;

    CDUX_ZVVsClockAttempMenu(CQW_ZFlashFile* file, int* focusIndex);
    ~CDUX_ZVVsClockAttempMenu() override = default;

    // The last confirmed set-up, -1 until the first confirmation.
    static int s_iCarId;
    static int s_iTrackId;
    static int s_iWeatherCondition;
    static int s_iCarColor;
    // The random weather's generator state (65537 at program start), apart from the
    // quick race's.
    static int32_t s_iWeatherSeed;

    // The next draw of the random weather row, 0 to 99 (advances the state).
    static int DrawWeather();

    void InitWindow() override;
    bool CanMakeATransition() override;
    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) override;

protected:
    bool PendingMayLeave() const override;

private:
    static SRemembered Remembered();
    void WriteRace();
};
