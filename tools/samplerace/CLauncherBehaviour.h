// The sample race's behaviour, the launcher's stand-in from before the game's application
// was the program, linked by the program sample-race in place of the game's: it says what it is, counts the frames it runs and
// shows the oval's race of four cars seen from the chase camera behind car 0
// (CLauncherRace) or, on a disc without the oval, the sample disc's world through a
// camera circling it (CSampleWorldView). Without either it clears the screen to a slowly
// changing colour every frame. It
// also plays the disc's sound (CSampleSound): the race's own sounds, or over the sample
// world the menu music and the lamp's hum, heard from the camera; and shows the disc's sample menu over the world (CSampleMenuView),
// whose flow ends the program when the menu's "Quit" is pressed. With RR_RACE_HUD=1 (or 2)
// the race is instead a quick race (or a two-player race) of a game model (CLauncherApp):
// car 0 (and 1) the players', no sample menu, and the race main view opens the model's
// head-up layouts over the race; with RR_RACE_HUD=3 it is the career's first season race
// under the career's layout, car 0 the player's.
#pragma once
#include "Engine/Runtime/IBehaviourBase.h"
#include "tools/samplerace/CLauncherApp.h"
#include "tools/samplerace/CLauncherRace.h"
#include "tools/samplerace/CSampleMenuView.h"
#include "tools/samplerace/CSampleSound.h"
#include "tools/samplerace/CSampleWorldView.h"
#include "Platform/Types.h"

class CLauncherBehaviour : public NOX::IBehaviourBase {
public:
    explicit CLauncherBehaviour(NOX::IAllocator* allocator) : NOX::IBehaviourBase(allocator) {}

    int Init(NOX::CEngine* engine) override;
    // The first update initialises the behaviour (and loads the race or the sample
    // world); every update counts one frame and runs the race and places its cars and
    // camera, or places the sample world's camera, or sets the colour the render device
    // clears the screen to.
    int Update(float t, float dt) override;
    int Terminate() override;
    int SetEngine(NOX::CEngine* engine) override;

    u32 GetFrames() const { return m_uiFrames; }
    // The number of frames the last behaviour ran, read after it has gone.
    static u32 s_uiLastRunFrames;

private:
    NOX::CEngine* m_pEngine = nullptr;
    bool m_bInitialized = false;
    u32 m_uiFrames = 0;
    CLauncherRace m_Race;
    CSampleWorldView m_View;
    CSampleSound m_Sound;
    CSampleMenuView m_Menu;
    // With RR_RACE_HUD, the application whose game model names the race's head-up layouts.
    CLauncherApp* m_pApp = nullptr;
};
