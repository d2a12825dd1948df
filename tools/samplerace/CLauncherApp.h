// The application the launcher's race views reach until the game's own is part of the
// program (RR_RACE_HUD): the game model with the options' defaults and the sample disc's
// career loaded (both load steps, a new career) and its race mode set, so that the race main view opens the head-up
// layout the mode names over the launcher's race; the menu player. Installed in
// IQW_App::s_poApp while it lives. As RR_RACE_HUD asks: the quick race (an Instant Action
// race); the career's first two-player race, each player's layout over half the screen;
// or the career's first season race under the career's layout ("Menu\X2_Career.vxf").
#pragma once
#include "Main/App/IQW_App.h"

class CDUX_GameModel;
class CQW_ZPlayer;

class CLauncherApp : public IQW_App {
public:
    // The options' defaults the model's settings read.
    static const char* const kGameConfig;

    CLauncherApp();
    ~CLauncherApp() override;
    CLauncherApp(const CLauncherApp&) = delete;
    CLauncherApp& operator=(const CLauncherApp&) = delete;

    // The values of RR_RACE_HUD: the race the model selects.
    enum { kQuickRace = 1, kTwoPlayers = 2, kCareer = 3 };

    // The model with the career read through the player's texts and the race selected
    // for that value of RR_RACE_HUD; false (logged) when the career has no such race.
    bool Start(CQW_ZPlayer* player, int hud);
    // Keeps the head-up layout of each player in the player's memory, where the race main
    // view opens them from (one copy a player: both halves may show the same movie).
    void KeepLayouts();

    int Init() override { return 0; }
    int Run() override { return 0; }
    void Release() override {}
    void Redraw() override {}
    void Pause() override {}
    void Resume() override {}
    void ReleaseMouse() override {}
    bool QuitRequest(int) override { return true; }
    void SetEnableLoadingCB() override {}
    void SetDisableLoadingCB() override {}
    void LoadingCallback() override {}
    bool ErrorCallback(const char*) override { return false; }

    CFSMMachine* GetStateMachine() override { return nullptr; }
    CDUX_GameModel* GetGameModel() override { return m_poModel; }
    CQW_ZPlayer* GetQuibPlayer() override { return m_poPlayer; }
    CDUX_GhostManager* GetGhostManager() override { return nullptr; }

private:
    IQW_App* m_poSaved;
    CDUX_GameModel* m_poModel = nullptr;
    CQW_ZPlayer* m_poPlayer = nullptr;
};
