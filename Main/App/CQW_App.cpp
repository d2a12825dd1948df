#include "Main/App/CQW_App.h"

#include <cstdlib>

#include "Core/CLog.h"
#include "Core/NoxNew.h"
#include "FSMLib/CFSMMachine.h"
#include "FSMLib/CFSMState.h"
#include "FSMLib/FSMNames.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_RunningRace.h"
#include "GenericLib/CVariantMng.h"
#include "GenericLib/RuTiming.h"
#include "IOLib/CEnFile.h"
#include "Main/App/CRaceFrameLog.h"
#include "Main/App/CReboot.h"
#include "Main/Backgrounds/CQW_BackgroundFMV.h"
#include "Main/Backgrounds/CQW_BackgroundMng.h"
#include "Main/Flow/CGDController.h"
#include "Main/Model/CDUXSettings.h"
#include "Main/Saves/DUX_CheatsManager.h"
#include "Main/Screens/Loading/CDUX_ZVLoadingScreenBase.h"
#include "Main/Screens/Loading/NOX_LoadingHandler.h"
#include "Engine/Runtime/CEngine.h"
#include "Platform/Host/Clock.h"
#include "Platform/OS/OS.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "TonalLib/CQW_AudioManager.h"

const char* const CQW_App::kMenuScriptFile = "Data\\JoyMenuScript.tml";
const char* const CQW_App::kMenuScriptName = "QUIB_MENU_SCRIPT";
const char* const CQW_App::kValidLibsFile = "mixfiles.lst";
CQW_App::ControllerFactory CQW_App::s_pfnControllerFactory = nullptr;

namespace {

// A start-up object that could not be made would be used as null by every later step:
// the game cannot run without it, so it stops here with one line.
[[noreturn]] void NoMemoryFor(const char* what) {
    OSPanic(__FILE__, __LINE__, "CQW_App: no memory for the %s, the game cannot start", what);
}

}  // namespace

CQW_App::CQW_App() {
    m_poBackgroundMng = NOX_NEW CQW_BackgroundMng;
    // The background states and the boot screens play the menus' films on this layer;
    // without it every film is left out and the menus have nothing behind them.
    m_poBackgroundFMV = NOX_NEW CQW_BackgroundFMV;
    m_poBackgroundMng->SetMovie(m_poBackgroundFMV);
}

CQW_App::~CQW_App() {
    // Release tears everything down; an application destroyed without it (never started)
    // still gives back the background manager and film layer its constructor made.
    NOX::NOX_SAFE_DELETE(m_poBackgroundMng);
    NOX::NOX_SAFE_DELETE(m_poBackgroundFMV);
    if (IGDRaceApp::GetAppInstance() == this) IGDRaceApp::SetAppInstance(nullptr);
}

int CQW_App::Init() {
    CEnFile::AllocStaticResources();
    CEnFile::SetLoadingCallback(&IQW_App::StaticLoadingCallback);
    CEnFile::LoadValidLibs(kValidLibsFile);
    // From here on every file comes out of an archive.
    CEnFile::SetAccessPriority(CEnFile::eAP_MixOnly);
    ReadEnviromentVar();

    m_bPaused = false;
    m_bQuit = false;
    m_iExitCode = 0;
    m_bResetStep = true;

    CreateLaunchData();
    InitEngine3D();
    std::srand(static_cast<unsigned int>(RuGetTime()));

    InitAudio();
    InitInput();
    InitSaveGame();

    CAbsRace::SetFrameRate(m_iFrameRate);
    m_fFixedStep = 1.0f / static_cast<float>(m_iFrameRate);

    IGDRaceApp::SetAppInstance(this);
    CreateController();
    // The menu player reads the shared dictionaries once, as it starts: from the console's
    // language directory, which the options' start below would set only after them.
    CDUXSettings* settings = m_poController->GetGameModel()->GetSettings();
    if (settings) settings->SetCurrentLanguage();
    InitQuibPlayer();
    // A language chosen in the options reloads the player's texts, the shared ones (dialogs,
    // pad labels) with every movie's. The settings go with the controller, before the player.
    if (settings) settings->SetMenuPlayer(m_poQuibPlayer);
    m_poController->Init();
    CreateCheats();

    // Start-up took long: the first frame must not catch up with it.
    m_bResetStep = true;
    return 0;
}

void CQW_App::CreateLaunchData() {
    CReboot* reboot = NOX_NEW CReboot;
    if (!reboot) NoMemoryFor("launch data");
    reboot->GetBootInfo(nullptr, nullptr);
    CReboot::s_poReboot = reboot;
}

void CQW_App::CreateController() {
    m_poController = s_pfnControllerFactory ? s_pfnControllerFactory() : NOX_NEW CGDController;
    if (!m_poController) NoMemoryFor("flow controller");
    // The race finds the ghosts it records and drives against through the instance; the
    // keeper's end clears it.
    CDUX_GhostManager::SetAppInstance(&m_poController->GetGhostManager());
}

void CQW_App::CreateCheats() {
    if (DUX_CheatsManager::m_poSingleton) return;
    CDUX_GameModel* model = m_poController->GetGameModel();
    DUX_CheatsManager::CreateSingleton(&m_poQuibPlayer->GetTextMng(), model ? model->GetRPGSystem() : nullptr);
    m_bMadeCheats = DUX_CheatsManager::m_poSingleton != nullptr;
}

void CQW_App::Frame(float dt) {
    ManageGame(dt);
    UpdateAudio(static_cast<unsigned int>(dt * 1000.0f));
}

void CQW_App::UpdateAudio(unsigned int ms) {
    if (CQW_AudioManager* audio = CQW_AudioManager::GetManager()) audio->Update(ms);
}

void CQW_App::ManageGame(float dt) {
    // Every pending event and every exit and entry it causes completes in this frame.
    if (m_poController) {
        CFSMState* before = m_poController->GetCurrentState(0);
        while (m_poController->Tick()) {
            // Each tick exits or enters one state: one that now stands below the last
            // current one was just entered.
            CFSMState* now = m_poController->GetCurrentState(0);
            if (now && now != before && now->GetParent() == before) LogEntered(now);
            before = now;
        }
    }
    if (m_poBackgroundMng && m_poBackgroundMng->IsActive()) m_poBackgroundMng->GetCarModelMng().Frame(dt);
    // The views' transitions raised here are the next frame's events.
    if (m_poQuibPlayer) m_poQuibPlayer->Frame(dt);
    if (m_poController) m_poController->Frame(dt);
    // The race as this frame will draw it, for the checks of dumped pictures.
    if (CQW_RunningRace::s_poRace && CRaceFrameLog::Wanted())
        CRaceFrameLog::Log(*CQW_RunningRace::s_poRace, g_pEngine ? g_pEngine->GetFrameNumber() + 1 : 0,
                           Host::RetraceCount());
}

void CQW_App::LogEntered(const CFSMState* state) {
    if (!NOX::CLog::IsEnabled()) return;
    if (const char* name = FSMNames::Find(state->GetId()))
        NOX::CLog::OnConsole("Flow: entered %s\n", name);
    else
        NOX::CLog::OnConsole("Flow: entered 0x%08X\n", state->GetId());
}

int CQW_App::Run() {
    while (!m_bQuit) {
        m_bRunLoop = true;
        Frame(0.0f);
    }
    return m_iExitCode;
}

bool CQW_App::QuitRequest(int) {
    m_bQuit = true;
    return true;
}

void CQW_App::Release() {
    // The game can end on any screen and no state's exit runs then: the loading thread of
    // a loading or results screen may still draw, and a race may still be loaded. Both use
    // the menu player, the render device and the file layer taken down below, so the
    // loading thread is ended first (the flow's own end step) and the race freed.
    CDUX_ZVLoadingScreenBase::EndLoadingThread(false);
    if (m_poController) m_poController->FreeRunningRace();

    if (CReboot::s_poReboot) CReboot::s_poReboot->Release();

    if (m_poQuibPlayer) m_poQuibPlayer->SetStateMachine(nullptr);
    NOX::NOX_SAFE_DELETE(m_poController);

    if (m_poQuibPlayer) {
        NOX::NOX_SAFE_DELETE(m_poQuibPlayer);
        CQW_ZPlayerCfg::UnloadOptions();
    }
    // A loading screen's movie still open closes with the player, and its window's leaving
    // starts the loading thread as it does before every load: end that one too, before the
    // engine frees the frame buffers it draws into.
    CDUX_ZVLoadingScreenBase::EndLoadingThread(false);
    // The loading picture keeps its grabbed frame and icons for the next loading; the
    // render device that made them goes with the engine after this, so they go now.
    CDUX_ZVLoadingScreenBase::GetHandler().ReleaseTextures();
    // The cheat switches were read from the player's texts and point at the career; both
    // have gone.
    if (m_bMadeCheats) DUX_CheatsManager::DestroySingleton();
    m_bMadeCheats = false;

    // The manager takes an active background down as it goes.
    NOX::NOX_SAFE_DELETE(m_poBackgroundMng);
    // After the manager that draws it; a player the flow still held goes with the layer.
    NOX::NOX_SAFE_DELETE(m_poBackgroundFMV);

    CQW_AudioManager::CloseManager(true);
    CEnFile::FreeStaticResources();
    CVariantMng::ReleaseManager();
    if (IGDRaceApp::GetAppInstance() == this) IGDRaceApp::SetAppInstance(nullptr);
    s_poApp = nullptr;
    // The program's log says how it ended: a window closed mid-race ends here too.
    NOX::CLog::OnConsole("CQW_App: released\n");
}

void CQW_App::SetEnableLoadingCB() {
    m_iLoadingCBDisabled = 0;
    CEnFile::EnableCallback(true);
}

void CQW_App::SetDisableLoadingCB() {
    m_iLoadingCBDisabled = 1;
    CEnFile::EnableCallback(false);
}

void CQW_App::LoadingCallback() {
    // Keeps the music going through a long load. The file layer gives no elapsed time,
    // so outside the run loop the accumulator never grows and only a run-loop frame
    // updates the audio.
    static float s_fElapsed = 0.0f;
    if (m_bRunLoop)
        s_fElapsed = 0.0f;
    else
        s_fElapsed += 0.0f;
    if (m_bRunLoop || s_fElapsed >= 0.1f) {
        UpdateAudio(static_cast<unsigned int>(s_fElapsed * 1000.0f));
        m_bRunLoop = false;
        s_fElapsed = 0.0f;
    }
}

CFSMMachine* CQW_App::GetStateMachine() { return m_poController; }

CDUX_GameModel* CQW_App::GetGameModel() { return m_poController ? m_poController->GetGameModel() : nullptr; }

CDUX_GhostManager* CQW_App::GetGhostManager() {
    return m_poController ? &m_poController->GetGhostManager() : nullptr;
}

CDUX_WIISavingSupport* CQW_App::GetSavingSupport() {
    return m_poController ? &m_poController->GetSavingSupport() : nullptr;
}

CQW_BackgroundFMV* CQW_App::GetBackgroundFMV() {
    return m_poBackgroundMng ? m_poBackgroundMng->GetMovie() : nullptr;
}
