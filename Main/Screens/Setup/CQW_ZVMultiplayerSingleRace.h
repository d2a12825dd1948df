// The two-player race set-up ("Menu\single_race_mode.", "Menu\survivor_selection.",
// "Menu\tournament_mode."): the set-up family with one car for both players and a colour
// list for each (the second player's as a sixth button). Opening a player's colour list
// shows that player's paint on the preview at once (the second player's as variant 1).
// The confirmation writes both players' paint into the selected race (a single race or a
// survivor run) or, in the tournament mode, into the tournament and starts it. The movie
// may ask for "START_RACE": the stored back or confirm is queued again at its priority.
#pragma once
#include <cstdint>

#include "Main/Screens/Setup/CDUX_ZVRaceSetupMenu.h"

class CQW_ZVMultiplayerSingleRace : public CDUX_ZVRaceSetupMenu {
public:
    static constexpr int32_t kWeatherSeed = 65537;
    static constexpr unsigned int kColor2ListId = 62668;
    static constexpr int kTournamentMode = 6;
    static constexpr unsigned int kLapDescSize = 128;

    CQW_ZVMultiplayerSingleRace(CQW_ZFlashFile* file, int* focusIndex);
    ~CQW_ZVMultiplayerSingleRace() override = default;

    // Last confirmed choices, -1 until then (apart from the quick race's).
    static int s_iCarId;
    static int s_iCarTeamCategory;
    static int s_iCarTeamCategory2;
    static int s_iTrackId;
    static int s_iLapNumber;
    static int s_iWeatherCondition;
    // The random weather's own generator state (65537 at program start).
    static int32_t s_iWeatherSeed;

    // The paintwork of the first team of the category.
    static int GetColorByTeamCategory(int category) { return CategoryPaintwork(Career(), category); }
    // Player k's paintwork (0 first, 1 second) and colour row.
    int GetPlayerPaintwork(int k) const { return k == 0 ? m_iPaintwork : m_iPaintwork2; }

    void InitWindow() override;
    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) override;
    void UpdateDescription() override;
    void NotifySMOpen(unsigned int id, int item, bool enabled) override;
    void NotifySMSelStable(unsigned int id, int item, bool enabled) override;

protected:
    void WriteChoice() override;

private:
    // What the lists start on: the last confirmed choices; in the tournament mode the
    // track, laps and weather of the tournament's first race.
    static SRemembered Remembered();

    int m_iTeamCategory2 = 0;
    int m_iPaintwork2 = 0;
};
