// The game application: it starts the game's own systems in a fixed order over the
// running engine (the game file layer, audio, input, the flow controller, the menu movie
// player, the controller's graph, the cheat switches), runs one game frame when asked and
// tears everything down in a fixed order. It owns the flow controller, the menu player
// and the menu background manager; the rest of the game reaches them through
// IQW_App::s_poApp. The constructor makes only the background manager; all teardown is
// Release (the destructor gives back only a background manager that Release did not).
//
// Main thread only (the loading callback too: the file layer calls it on the thread that
// installed it).
#pragma once
#include "DataRaceLib/Events/IGDRaceApp.h"
#include "GenericLib/IObject.h"
#include "Main/App/IQW_App.h"

class CFSMState;
class CGDController;
class CQW_VirtualPad;

class CQW_App : public IQW_App, public IObject, public IGDRaceApp {
public:
    // The menu action map every menu movie reads the pads through, and its file.
    static const char* const kMenuScriptFile;  // "Data\JoyMenuScript.tml"
    static const char* const kMenuScriptName;  // "QUIB_MENU_SCRIPT"
    // The archives the game file layer may look files up in.
    static const char* const kValidLibsFile;  // "mixfiles.lst"
    static constexpr int kCheatRows = 5;

    // Makes the controller Init creates; null makes the game's own. A test sets it to a
    // controller with a graph of its own (the flow's graph comes with its groups).
    typedef CGDController* (*ControllerFactory)();
    static ControllerFactory s_pfnControllerFactory;

    CQW_App();
    ~CQW_App() override;
    CQW_App(const CQW_App&) = delete;
    CQW_App& operator=(const CQW_App&) = delete;

    // IQW_App.
    int Init() override;
    int Run() override;
    void Release() override;
    void Redraw() override {}
    void Pause() override { m_bPaused = true; }
    void Resume() override { m_bPaused = false; }
    void ReleaseMouse() override {}
    bool QuitRequest(int code) override;
    void SetEnableLoadingCB() override;
    void SetDisableLoadingCB() override;
    void LoadingCallback() override;
    bool ErrorCallback(const char*) override { return false; }

    CFSMMachine* GetStateMachine() override;
    CDUX_GameModel* GetGameModel() override;
    CQW_ZPlayer* GetQuibPlayer() override { return m_poQuibPlayer; }
    // The flow controller's ghost keeper (null before it exists).
    CDUX_GhostManager* GetGhostManager() override;
    // The flow controller's (null before it exists).
    CDUX_WIISavingSupport* GetSavingSupport() override;
    CQW_BackgroundFMV* GetBackgroundFMV() override;
    CQW_BackgroundMng* GetBackgroundMng() override { return m_poBackgroundMng; }
    NOX::CInputManager* GetInputManagerPtr() override { return m_poInputManager; }

    // What the race events create a race with: the engine's input manager and render
    // device (CQW_AppRace.cpp). The application answers them from Init to Release.
    NOX::CInputManager* GetInputMng() override;
    NOX::CRenderDevice* GetEngine3D() override;

    // IObject's hook: nothing.
    void Execute(IObject*, int, intptr_t) override {}

    // One frame of dt: ManageGame, then the audio library advanced by dt in whole
    // milliseconds.
    virtual void Frame(float dt);
    // One game frame: the flow ticked until nothing is pending, the car preview while the
    // background manager is active, the menu player's frame, the controller's frame.
    virtual void ManageGame(float dt);

    CGDController* GetController() const { return m_poController; }
    // The next frame runs with a step of 0 (the end of start-up, the end of a long load).
    void SetResetStep() { m_bResetStep = true; }
    bool IsResetStep() const { return m_bResetStep; }
    bool IsQuitRequested() const { return m_bQuit; }
    int GetExitCode() const { return m_iExitCode; }
    void SetExitCode(int code) { m_iExitCode = code; }
    bool IsPaused() const { return m_bPaused; }
    int GetFrameRate() const { return m_iFrameRate; }
    float GetFixedStep() const { return m_fFixedStep; }
    int GetLoadingCBDisabled() const { return m_iLoadingCBDisabled; }
    // The race event reads the application's 3D engine; this game has none.
    void* Get3DEngine() const { return m_po3DEngine; }

protected:
    virtual void ReadEnviromentVar() {}
    virtual void InitEngine3D() {}
    virtual void InitAudio();
    virtual void InitInput();
    virtual void InitSaveGame() {}
    virtual void InitQuibPlayer();
    // The audio library advanced by ms (its frame's step).
    virtual void UpdateAudio(unsigned int ms);

    bool m_bResetStep = false;

private:
    // With the log on, one line for a state of the flow just entered, by its name.
    static void LogEntered(const CFSMState* state);
    void CreateLaunchData();
    void CreateController();
    void CreateCheats();

    bool m_bPaused = false;
    void* m_po3DEngine = nullptr;
    CQW_VirtualPad* m_poVirtualPad = nullptr;
    NOX::CInputManager* m_poInputManager = nullptr;
    int m_iFrameRate = 60;
    float m_fFixedStep = 0.0f;
    bool m_bQuit = false;
    int m_iExitCode = 0;
    bool m_bRunLoop = false;
    CGDController* m_poController = nullptr;
    int m_iLoadingCBDisabled = 0;
    CQW_BackgroundMng* m_poBackgroundMng = nullptr;
    // The manager's film layer, made with it.
    CQW_BackgroundFMV* m_poBackgroundFMV = nullptr;
    CQW_ZPlayer* m_poQuibPlayer = nullptr;
    // Whether this application made the cheat switches (and so frees them).
    bool m_bMadeCheats = false;
};
