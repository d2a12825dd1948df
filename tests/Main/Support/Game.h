// The game as the program runs it: the engine set up as the launcher sets it up, the
// game's own entry (CreateInterface) linked into it as the launcher links a behaviour,
// headless on the lockstep clock over the sample disc and an empty flash, its controllers
// fed by an input script the test gives (read as RR_INPUT is read). RunUntil runs the
// engine's frame loop until the flow stands in a named state; the flow's entries are
// logged ("Flow: entered <name>") on standard error, which the game can keep (KeepLog).
// Everything the game's start sets process-wide is put back as it was found when the game
// ends (End, or its destruction). One game at a time: the frame loop's hooks are shared.
//
// A game costs minutes under the sanitizers, nearly all of it in drawing: a test that is
// not about the menus or the grid gets to its race by QuickRaceScript and CutTheGridFlight
// rather than walking and watching all of them.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Core/NoxNew.h"
#include "Core/Object.h"
#include "DataRaceLib/Cars/CGDCarTemplateMng.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Runtime/CEngine.h"
#include "Engine/Runtime/CreateInterface.h"
#include "FSMLib/CFSMState.h"
#include "FSMLib/FSMID.h"
#include "FSMLib/FSMNames.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_RunningRace.h"
#include "GameLib/World/CGameWorld.h"
#include "IOLib/CEnFile.h"
#include "Main/App/CAppBehaviour.h"
#include "Main/Flow/CGDController.h"
#include "Main/Screens/Setup/CDUX_ZVQuickRaceMenu.h"
#include "Platform/Host/DisplayWindow.h"
#include "Platform/Host/InputFeed.h"
#include "Platform/Host/RetraceHooks.h"
#include "Platform/Host/RunLimit.h"
#include "Platform/WPAD/WPAD.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Player/CQW_Z2dManager.h"
#include "QuibPlayer/Player/CQW_ZScreenCheck.h"
#include "XMLLib/CQW_XmlMng.h"
#include "tests/Engine/Support/EngineTestSupport.h"
#include "tests/Support/SettingsScope.h"
#include "tests/Support/TempDir.h"

namespace GameTest {

class Game {
public:
    Game() = default;
    ~Game() {
        if (m_engine || m_started || m_keepingLog) End();
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Starts the engine and links the game into it, its controllers fed by script; with
    // window, the frames are shown in a window (whose keyboard and game controllers are
    // read as the program reads them).
    void Start(const std::string& script, bool window = false) {
        m_settings->window = window;
        m_settings->discDir = RR_SAMPLE_DISC;
        m_settings->flashDir = m_flash.Path();
        m_settings->clock = Host::ClockMode::Lockstep;
        m_settings->log = true;
        // Every screen the game shows is checked; End fails the test on a finding.
        m_settings->screenCheck = true;
        CQW_ZScreenCheck::Instance().Clear();
        m_hadNoLibs = CEnFile::GetNumValidLibs() == 0;
        m_priority = CEnFile::GetAccessPriority();
        m_frameRate = CAbsRace::s_fFrameRate;
        m_xmlOptions = CQW_XmlMng::s_oMe.GetOptions();
        m_language = CEnFile::GetLanguageDirectory();
        m_hadTemplates = CGDCarTemplateMng::s_oMe.GetNumTemplates() > 0;
        m_sizes = {CQW_ZPlayerCfg::s_vScreenSize, CQW_ZPlayerCfg::s_vLogicalSize,
                   CQW_ZPlayerCfg::s_vInverseLogicalSize, CQW_ZPlayerCfg::s_vSizeRatio};
        m_pools = {CQW_ZPlayerCfg::s_uiPlacedObj,           CQW_ZPlayerCfg::s_uiNavigationObj,
                   CQW_ZPlayerCfg::s_uiExtraPlacedObj,      CQW_ZPlayerCfg::s_uiExtraNavigationObj,
                   CQW_ZPlayerCfg::s_uiExtraSpriteBookmark, CQW_ZPlayerCfg::s_uiSemistatic,
                   CQW_ZPlayerCfg::s_uiStatic,              CQW_ZPlayerCfg::s_uiDynamic};
        m_savedApp = IQW_App::s_poApp;
        m_savedRace = CQW_RunningRace::s_poRace;
        // The quick-race set-up remembers its choices for the process: the game starts with
        // none, whatever an earlier game of the test binary chose (its laps, its car).
        m_quickRace = {CDUX_ZVQuickRaceMenu::s_iCarId,       CDUX_ZVQuickRaceMenu::s_iCarTeamCategory,
                       CDUX_ZVQuickRaceMenu::s_iTrackId,     CDUX_ZVQuickRaceMenu::s_iLapNumber,
                       CDUX_ZVQuickRaceMenu::s_iWeatherCondition, CDUX_ZVQuickRaceMenu::s_iWeatherSeed};
        SetQuickRaceChoices({-1, -1, -1, -1, -1, CDUX_ZVQuickRaceMenu::kWeatherSeed});
        m_started = true;
        Host::InputFeed::Reset();
        std::string error;
        ASSERT_TRUE(Host::InputFeed::LoadScriptText(script, error)) << error;

        m_engine = NOX_NEW NOX::CEngine;
        m_engine->InitFileSystem();
        NOX::SEngineParams params;
        params.uiRegion = 2;
        params.uiColorBits = 32;
        params.uiDepthBits = 24;
        params.uiSwapInterval = 2;
        m_engine->Initialize(&params);
        m_engine->SetCoordSystemType(NOX::eCoordSystemLH);
        m_engine->InitRenderDevice(&params);
        NOX::SAudioParams audio;
        audio.eSpeakerConfig = NOX::AUDIO_SPEAKER_STEREO;
        audio.uiReserved = 0;
        m_engine->InitAudioDevice(&audio);
        m_engine->SetMultiThreadStatus(0);
        // Registered once per process; an engine ended before this one emptied them.
        CQW_Z2dManager::Register();
        NOX::CCamera::Register();
        NOX::CGameWorld::Register();

        NOX::CEntityManager* entities = m_engine->GetEntityManager();
        entities->GetBehavioursManager().SetAllocator(m_engine->GetAllocator());
        ASSERT_EQ(CreateInterface(&m_game, m_engine->GetAllocator()), 1);
        ASSERT_NE(m_game, nullptr);
        NOX::CBehaviour* wrapper = NOX_NEW NOX::CBehaviour(m_game);
        entities->GetBehavioursManager().Add(wrapper);
        NOX::CEntity* entity = NOX::CEntityManager::Create();
        NOX::CAIBase* ai = NOX::CAIManager::Create();
        entities->Add(entity);
        entities->GetAIManager().Add(ai);
        m_game->SetEngine(m_engine);
        ai->SetBehaviour(m_game);
        entity->SetAI(ai);
        NOX::Release(wrapper);
        NOX::Release(entity);
        NOX::Release(ai);
    }

    // Starts the game over a road of data/flow (the headless road by default).
    void StartRoad(const char* road = "quick_race.txt") {
        const std::string script = RoadScript(road);
        ASSERT_FALSE(script.empty()) << road;
        Start(script);
    }

    // The input script of a road of data/flow; with until, only its lines before the
    // first comment that begins with it (the road's presses up to that point).
    static std::string RoadScript(const char* road, const char* until = nullptr) {
        std::ifstream file(std::string(RR_SOURCE_DIR) + "/data/flow/" + road);
        std::string script;
        for (std::string line; std::getline(file, line);) {
            if (until && line.rfind(std::string("# ") + until, 0) == 0) break;
            script += line + "\n";
        }
        return script;
    }
    // The headless road's presses up to the quick-race set-up, then A on the set-up's
    // focused button as soon as the set-up takes presses, which presses its confirm: the
    // race the set-up offers as it opens (three laps), its lap not chosen.
    static std::string QuickRaceScript() {
        return RoadScript("quick_race.txt", "The quick-race set-up") + "1424 remote0 press A\n+4 remote0 release A\n";
    }

    // Ends the engine as the program's end does (its end terminates the game's behaviour,
    // whose application releases everything it holds), then puts back what the game's
    // start set process-wide.
    void End() {
        if (m_engine) {
            m_engine->Terminate();
            NOX::NOX_SAFE_DELETE(m_engine);
        }
        // The game's behaviour went with the engine.
        m_game = nullptr;
        if (m_keepingLog) {
            m_log += testing::internal::GetCapturedStderr();
            m_keepingLog = false;
        }
        Host::RemoveRetraceHook(&LeaveAtTarget);
        Host::DisplayWindow::Close();
        Host::InputFeed::Reset();
        s_timeline.clear();
        s_last = s_target = 0;
        s_app = nullptr;
        if (!m_started) return;
        m_started = false;
        const std::string findings = CQW_ZScreenCheck::Instance().Report();
        CQW_ZScreenCheck::Instance().Clear();
        EXPECT_EQ(findings, "") << "the screen check found faults on the screens the game showed";
        if (!m_hadTemplates) CGDCarTemplateMng::s_oMe.Release();
        CEnFile::SetLanguageDirectory(m_language.c_str());
        IQW_App::s_poApp = m_savedApp;
        // The race the game's race state stored for its views (freed with the game).
        CQW_RunningRace::s_poRace = m_savedRace;
        SetQuickRaceChoices(m_quickRace);
        CEnFile::SetAccessPriority(m_priority);
        if (m_hadNoLibs) CEnFile::LoadValidLibs("");
        CAbsRace::SetFrameRate(static_cast<int>(m_frameRate));
        CQW_XmlMng::s_oMe.SetOptions(m_xmlOptions);
        CQW_ZPlayerCfg::s_vScreenSize = m_sizes[0];
        CQW_ZPlayerCfg::s_vLogicalSize = m_sizes[1];
        CQW_ZPlayerCfg::s_vInverseLogicalSize = m_sizes[2];
        CQW_ZPlayerCfg::s_vSizeRatio = m_sizes[3];
        CQW_ZPlayerCfg::s_uiPlacedObj = m_pools[0];
        CQW_ZPlayerCfg::s_uiNavigationObj = m_pools[1];
        CQW_ZPlayerCfg::s_uiExtraPlacedObj = m_pools[2];
        CQW_ZPlayerCfg::s_uiExtraNavigationObj = m_pools[3];
        CQW_ZPlayerCfg::s_uiExtraSpriteBookmark = m_pools[4];
        CQW_ZPlayerCfg::s_uiSemistatic = m_pools[5];
        CQW_ZPlayerCfg::s_uiStatic = m_pools[6];
        CQW_ZPlayerCfg::s_uiDynamic = m_pools[7];
    }

    bool Started() const { return m_engine != nullptr; }
    CQW_App& App() { return static_cast<NOX::CAppBehaviour*>(m_game)->GetApp(); }
    // The flow's current state's id (0 before the flow exists).
    uint32_t Current() {
        CGDController* controller = m_game ? App().GetController() : nullptr;
        CFSMState* state = controller ? controller->GetCurrentState(0) : nullptr;
        return state ? state->GetId() : 0;
    }
    // Its name ("" when it has none).
    std::string CurrentName() {
        const char* name = FSMNames::Find(Current());
        return name ? name : "";
    }
    // Runs the engine's frame loop until the flow stands in the named state, at most
    // limit frames; true when it does.
    bool RunUntil(const char* name, int limit) {
        s_target = FSMID(name);
        s_app = &App();
        m_settings->frames = limit;
        Host::ResetRunLimit();
        Host::AddRetraceHook(&LeaveAtTarget);
        m_engine->Run();
        Host::RemoveRetraceHook(&LeaveAtTarget);
        return Current() == s_target;
    }
    // Runs frames frames of the engine's loop, wherever the flow stands.
    void RunFrames(int frames) {
        m_settings->frames = frames;
        Host::ResetRunLimit();
        m_engine->Run();
    }
    // Each state the flow stood in, with the retrace it was first seen at.
    static std::string Timeline() { return s_timeline; }

    // The grid's camera flight over the cars cut short, as remote 0's A cuts it: the
    // lights come on at once (the race takes no button held from before its start).
    void CutTheGridFlight() {
        Host::RemoteInput remote = Host::InputFeed::GetRemote(0);
        const uint32_t held = remote.buttons;
        remote.buttons = held | WPAD_BUTTON_A;
        Host::InputFeed::SetRemote(0, remote);
        RunFrames(2);
        remote.buttons = held;
        Host::InputFeed::SetRemote(0, remote);
    }

    // The game's standard error kept from now on (Log); no other capture of it may run
    // meanwhile.
    void KeepLog() {
        if (m_keepingLog) return;
        testing::internal::CaptureStderr();
        m_keepingLog = true;
    }
    // What the game wrote while it was kept.
    const std::string& Log() {
        if (m_keepingLog) {
            m_log += testing::internal::GetCapturedStderr();
            testing::internal::CaptureStderr();
        }
        return m_log;
    }

    // The states the log names as entered, in order.
    static std::vector<std::string> Entered(const std::string& log) {
        std::vector<std::string> states;
        std::istringstream in(log);
        const std::string prefix = "Flow: entered ";
        for (std::string line; std::getline(in, line);) {
            const size_t at = line.find(prefix);
            if (at != std::string::npos) states.push_back(line.substr(at + prefix.size()));
        }
        return states;
    }

private:
    static void LeaveAtTarget(uint32_t retrace) {
        CGDController* controller = s_app ? s_app->GetController() : nullptr;
        CFSMState* state = controller ? controller->GetCurrentState(0) : nullptr;
        const uint32_t id = state ? state->GetId() : 0;
        if (id != s_last) {
            const char* name = FSMNames::Find(id);
            s_timeline += std::to_string(retrace) + " " + (name ? name : "?") + "\n";
            s_last = id;
        }
        if (state && id == s_target) Host::RequestLeave();
    }
    static void SetQuickRaceChoices(const std::vector<int32_t>& choices) {
        CDUX_ZVQuickRaceMenu::s_iCarId = choices[0];
        CDUX_ZVQuickRaceMenu::s_iCarTeamCategory = choices[1];
        CDUX_ZVQuickRaceMenu::s_iTrackId = choices[2];
        CDUX_ZVQuickRaceMenu::s_iLapNumber = choices[3];
        CDUX_ZVQuickRaceMenu::s_iWeatherCondition = choices[4];
        CDUX_ZVQuickRaceMenu::s_iWeatherSeed = choices[5];
    }

    static inline std::string s_timeline;
    static inline uint32_t s_last = 0;
    static inline uint32_t s_target = 0;
    static inline CQW_App* s_app = nullptr;

    EngineTest::Scope m_scope;
    TestSupport::SettingsScope m_settings;
    TestSupport::TempDir m_flash;
    NOX::CEngine* m_engine = nullptr;
    NOX::IBehaviourBase* m_game = nullptr;
    bool m_started = false;
    bool m_keepingLog = false;
    std::string m_log;
    bool m_hadNoLibs = true;
    bool m_hadTemplates = true;
    CEnFile::EAccessPriority m_priority = CEnFile::eAP_FileThenMix;
    float m_frameRate = 60.0f;
    uint32_t m_xmlOptions = 0;
    std::string m_language;
    std::vector<NOX::GVector2> m_sizes;
    std::vector<u16> m_pools;
    IQW_App* m_savedApp = nullptr;
    CAbsRace* m_savedRace = nullptr;
    std::vector<int32_t> m_quickRace;
};

}  // namespace GameTest
