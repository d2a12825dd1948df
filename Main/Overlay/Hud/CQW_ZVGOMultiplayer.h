// The head-up view of each player of a two-player race ("Menu\x2_multiplayer."): the
// quick-race view on half the screen. Its condition bars and opponent flag take the
// two-player modes, a rewind leaves its gauge alone, and its gauge moves with the
// player's half of the screen.
#pragma once

#include "Main/Overlay/Hud/CQW_ZVGOQuickRace.h"

class CQW_ZVGOMultiplayer : public CQW_ZVGOQuickRace {
public:
    // The condition bars' mode in a survivor race, and in other two-player races with
    // the flag's mode.
    static constexpr int kSurvivorMode = 8;
    static constexpr int kMultiplayerMode = 7;
    static constexpr int kMultiplayerFlagMode = 1;
    // The career mode of a survivor race.
    static constexpr int kSurvivorRace = 7;

    explicit CQW_ZVGOMultiplayer(CQW_ZFlashFile* file);
    ~CQW_ZVGOMultiplayer() override;

    // The layout's viewport and movie offset, then the gauge movie by the same offset.
    void SetViewPosition(float x, float y) override;

protected:
    void InitAfterTrackMap() override;
    void SwitchGauge(bool) override {}
};
