// The two-player pause ("Menu\pause_game_multiplayer"): two standings rows, the leading
// player's grid name first, filled once when the menu opens; no row is marked as the
// player's. An unused fifth choice "BTN_Choice5..." is hidden and disabled. The menu
// answers only the pad that paused, or both players' pads after a disconnection (the
// dialogs' enabled pad).
#pragma once
#include "Main/Screens/Race/CDUX_ZVPauseGame.h"

class CDUX_ZVPauseGameMp : public CDUX_ZVPauseGame {
public:
    static constexpr int kRows = 2;
    static constexpr unsigned short kFirstCharacter = 63949;

    CDUX_ZVPauseGameMp(CQW_ZFlashFile* file, int* focusStore);
    ~CDUX_ZVPauseGameMp() override {}

    // The movie's own set-up, then the pads from CDUX_ZVDialog::s_iEnabledPad.
    void InitWindow() override;
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;
    using CDUX_ZVPauseGame::RegisterObj;

private:
    void FillStandings();
};
