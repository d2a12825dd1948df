// The application as the rest of the game sees it: every view, the save code and the
// race reach the flow's state machine, the game model and the menu player through the
// one static pointer s_poApp, set before the application starts its systems and cleared
// when it has released them. The application object itself comes with the game flow;
// until then the tests give their own.
//
// Main thread only.
#pragma once

class CDUX_GameModel;
class CQW_BackgroundFMV;
class CDUX_GhostManager;
class CDUX_WIISavingSupport;
class CFSMMachine;
class CQW_BackgroundMng;
class CQW_ZPlayer;
namespace NOX {
class CInputManager;
}

class IQW_App {
public:
    virtual ~IQW_App() {}

    // The application's life (start-up, the run loop, teardown) and its host hooks.
    virtual int Init() = 0;
    virtual int Run() = 0;
    virtual void Release() = 0;
    virtual void Redraw() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void ReleaseMouse() = 0;
    virtual bool QuitRequest(int code) = 0;
    virtual void SetEnableLoadingCB() = 0;
    virtual void SetDisableLoadingCB() = 0;
    virtual void LoadingCallback() = 0;
    virtual bool ErrorCallback(const char* message) = 0;

    // What the menus reach. The flow controller's state machine, to which the menu
    // player posts the movies' transitions; null before the flow exists.
    virtual CFSMMachine* GetStateMachine() = 0;
    // The game model the flow controller embeds; null before the flow exists.
    virtual CDUX_GameModel* GetGameModel() = 0;
    // The menu movie player; null before the player is started.
    virtual CQW_ZPlayer* GetQuibPlayer() = 0;
    // The flow's ghost keeper (the ghost loaded for a time-attack race); may be null.
    virtual CDUX_GhostManager* GetGhostManager() = 0;
    // The flow's saving support with its slot manager, which the profile and ghost
    // screens read and choose slots in; null before the flow exists.
    virtual CDUX_WIISavingSupport* GetSavingSupport() { return nullptr; }
    // The movie layer of the menu background manager, whose film the boot splashes wait
    // for; null while the application has none.
    virtual CQW_BackgroundFMV* GetBackgroundFMV() { return nullptr; }
    // The menu background manager behind every menu movie; null before the application
    // made it.
    virtual CQW_BackgroundMng* GetBackgroundMng() { return nullptr; }
    // The engine's input manager, whose menu map the car preview reads; null without one.
    virtual NOX::CInputManager* GetInputManagerPtr() { return nullptr; }

    // The file layer's loading hook: LoadingCallback of s_poApp, when there is one.
    static void StaticLoadingCallback();

    static IQW_App* s_poApp;
};
