// The game options in memory, values a test sets; installed as the application's options
// for the double's lifetime.
#pragma once
#include "DataRaceLib/Career/IGDGameOptions.h"

class GameOptionsDouble : public IGDGameOptions {
public:
    GameOptionsDouble() : m_pSaved(IGDGameOptions::GetAppInstance()) { IGDGameOptions::SetAppInstance(this); }
    ~GameOptionsDouble() override { IGDGameOptions::SetAppInstance(m_pSaved); }
    GameOptionsDouble(const GameOptionsDouble&) = delete;
    GameOptionsDouble& operator=(const GameOptionsDouble&) = delete;

    int GetOptionsDifficulty() const override { return difficulty; }
    int GetOptionsNumLaps() const override { return laps; }
    int GetOptionsNumOpponents() const override { return opponents; }
    bool IsGhostOff() const override { return ghostOff; }
    int GetSpeedUnit() const override { return speedUnit; }
    // Distinct per player, so that a test sees whose layout a car took.
    int GetControllerCfg(int player) const override { return 100 + player; }
    int GetGearOption() const override { return gear; }
    bool GetAbsOption() const override { return abs; }
    bool GetTractionOption() const override { return traction; }
    int GetOptionsSoundFX() const override { return soundFX; }

    int difficulty = 1;
    int laps = 0;
    int opponents = 0;
    bool ghostOff = false;
    int speedUnit = 1;
    int gear = 0;
    bool abs = false;
    bool traction = true;
    int soundFX = 1;

private:
    IGDGameOptions* m_pSaved;
};
