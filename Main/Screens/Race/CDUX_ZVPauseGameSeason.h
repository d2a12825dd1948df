// The season pause ("Menu\pause_game_season"): eight standings rows, one per race
// position, filled once when the menu opens (the race is paused): a row for each car of
// the selected career race, with its position and its driver's name, the player's own
// row in its own look; rows past the race's cars are hidden. The movie player's pad
// settings are kept.
#pragma once
#include "Main/Screens/Race/CDUX_ZVPauseGame.h"

class CAbsRace;
class CQW_RPG_Driver;
class CQW_RPG_Race;

class CDUX_ZVPauseGameSeason : public CDUX_ZVPauseGame {
public:
    static constexpr int kRows = 8;
    static constexpr unsigned short kFirstCharacter = 63970;

    CDUX_ZVPauseGameSeason(CQW_ZFlashFile* file, int* focusStore);
    ~CDUX_ZVPauseGameSeason() override {}

    // The driver in race position pos (0 first), or null: for a position past the
    // race's runners, when no car of the race holds it, or when its grid driver does
    // not resolve. Only the cars the race has are read.
    static CQW_RPG_Driver* GetDriverInPos(int pos);

private:
    // The dynasty mode's current selection.
    static CQW_RPG_Race* SelectedRaceDefinition();
    // The race of the model's current race event; the shared race when the model runs
    // no race event.
    static CAbsRace* RunningRace();
    void FillStandings();
};
