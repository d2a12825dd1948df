// The game's own quick race on the sample disc's oval, for the benchmarks that time a race:
// the engine made as the launcher makes it, the game's entry (CreateInterface) linked in,
// headless on the lockstep clock over an empty flash, its remote fed by the headless road
// (data/flow/quick_race.txt) up to the quick-race set-up, where A confirms the set-up as it
// opens (the laps it remembers, set here). Before the confirmation the Instant Action race
// is given the number of cars asked for (the player's and computer ones); the race the
// game then creates runs its grid in the engine's loop until its cars are released. With
// the autopilot (RR_AUTOPILOT's switch) nobody's car stands; without it the player's car
// stays where the grid put it.
//
// One game at a time in a process (the race, its sounds and the application are the
// process's); what the game's start sets process-wide is put back when it goes, so that
// the next one starts as the first did. A game that does not reach its race ends the
// program with a message.
#pragma once
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Core/NoxNew.h"
#include "Core/Object.h"
#include "DataRaceLib/Cars/CGDCarTemplateMng.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Runtime/CEngine.h"
#include "Engine/Runtime/CreateInterface.h"
#include "FSMLib/CFSMState.h"
#include "FSMLib/FSMID.h"
#include "FSMLib/FSMNames.h"
#include "GameLib/AI/CQW_AIManager.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_RunningRace.h"
#include "GameLib/Race/CRace.h"
#include "GameLib/World/CGameWorld.h"
#include "IOLib/CEnFile.h"
#include "Main/App/CAppBehaviour.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Flow/CGDController.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Screens/Setup/CDUX_ZVQuickRaceMenu.h"
#include "Platform/Host/InputFeed.h"
#include "Platform/Host/RetraceHooks.h"
#include "Platform/Host/RunLimit.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Player/CQW_Z2dManager.h"
#include "XMLLib/CQW_XmlMng.h"
#include "tests/Engine/Support/EngineTestSupport.h"
#include "tests/Support/SettingsScope.h"
#include "tests/Support/TempDir.h"

class BenchGame {
public:
    struct SOptions {
        int cars = 8;
        int laps = 9;  // the set-up's longest choice: no benchmark reaches the finish
        bool autopilot = true;
        // Non-zero: the career's random generators (the quick race's drawn grid) and the
        // race's AI seed start from it, for races that differ from one another.
        int32_t seed = 0;
    };

    explicit BenchGame(const SOptions& options) : m_options(options) {
        Save();
        m_settings->discDir = RR_DISC_DIR;
        m_settings->flashDir = m_flash.Path();
        m_settings->log = false;
        m_settings->autopilot = options.autopilot;
        m_settings->audioOut.clear();
        CDUX_ZVQuickRaceMenu::s_iLapNumber = options.laps;
        Host::InputFeed::Reset();
        std::string error;
        if (!Host::InputFeed::LoadScriptText(Script(), error)) Fail("the road's script: " + error);
        MakeEngine();

        RunUntil("ZQuickRaceMenu", kConfirmFrame);
        CQW_RPG_Race* race = Model().GetRPGSystem()->GetDynastyMode()->GetSelectedRace();
        if (!race || race->GetDynastyMode() != CQW_RPG_Race::eInstantAction) Fail("no Instant Action race selected");
        race->SetNOfTotalOpponents(options.cars - 1);
        if (options.seed != 0) {
            Model().GetRPGSystem()->GetRandom().SetSeed(options.seed);
            Model().GetRPGSystem()->GetGridRandom().SetSeed(options.seed);
        }
        RunUntil("LoadingStart", 600);
        const auto loading = std::chrono::steady_clock::now();
        RunUntil("Game", 600);
        if (options.seed != 0 && Race().GetBaseVehicleMng() && Race().GetBaseVehicleMng()->GetAIManager())
            Race().GetBaseVehicleMng()->GetAIManager()->GetSeed() = options.seed;
        m_loadingSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - loading).count();
        const CAbsRaceSettings* settings = Race().GetSettings();
        if (!settings || settings->m_iNumVehicles != options.cars) Fail("the race has not the cars asked for");
        // The grid's camera flight and lights, run by the race's overlay, release the cars.
        for (int f = 0; f < 1200 && !Race().IsRaceStarted(); f += 10) RunFrames(10);
        if (!Race().IsRaceStarted()) Fail("the grid did not release the cars");
    }

    ~BenchGame() {
        m_engine->Terminate();
        NOX::NOX_SAFE_DELETE(m_engine);
        Host::InputFeed::Reset();
        Restore();
    }
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    // The race the game runs (the in-race views' running race).
    CRace& Race() {
        CRace* race = dynamic_cast<CRace*>(CQW_RunningRace::s_poRace);
        if (!race) Fail("the game runs no race");
        return *race;
    }
    NOX::CEngine& Engine() { return *m_engine; }
    CQW_App& App() { return static_cast<NOX::CAppBehaviour*>(m_game)->GetApp(); }
    CDUX_GameModel& Model() {
        CGDController* controller = App().GetController();
        if (!controller || !controller->GetGameModel()) Fail("the game has no flow");
        return *controller->GetGameModel();
    }
    // Wall seconds from the loading screen's start ("LoadingStart") to "Game", the race
    // made, its track and cars loaded and the race put on its grid: the game's set-up of
    // the race.
    double LoadingSeconds() const { return m_loadingSeconds; }

    // Frames of the engine's loop: the whole game frame (its flow, the race, the overlay,
    // the drawing and the present).
    void RunFrames(int frames) {
        m_settings->frames = frames;
        Host::ResetRunLimit();
        m_engine->Run();
    }

    // The one game a benchmark program keeps between its benchmarks: the running one when
    // it was started with the same options, else a new one (the one before ended first).
    // The last one kept goes with the process (the benchmarks' own players over its engine
    // are never ended); only its flash folder is removed as the program ends.
    static BenchGame& Running(const SOptions& options, bool* started = nullptr) {
        BenchGame*& game = Kept();
        const bool same = game && game->m_options.cars == options.cars && game->m_options.laps == options.laps &&
                          game->m_options.autopilot == options.autopilot;
        if (!same) {
            EndRunning();
            game = new BenchGame(options);
            static const bool removing = std::atexit(&RemoveKeptFlash) == 0;
            (void)removing;
        }
        if (started) *started = !same;
        return *game;
    }
    // The race of the kept game of that many cars (the other options as they stand),
    // run for warm frames of its own past the release when the game is new, so that the
    // field is spread and at speed before anything is timed.
    static CRace& RunningRace(int cars, int warm = 600) {
        SOptions options;
        options.cars = cars;
        bool started = false;
        CRace& race = Running(options, &started).Race();
        if (started)
            for (int f = 0; f < warm; ++f) race.Frame(CAbsRace::s_fFrameTime);
        return race;
    }
    static void EndRunning() {
        delete Kept();
        Kept() = nullptr;
    }

    [[noreturn]] static void Fail(const std::string& what) {
        std::fprintf(stderr, "the game's quick race over %s: %s\n", RR_DISC_DIR, what.c_str());
        std::exit(1);
    }

private:
    static BenchGame*& Kept() {
        static BenchGame* game = nullptr;
        return game;
    }
    static void RemoveKeptFlash() {
        std::error_code ignored;
        if (Kept()) std::filesystem::remove_all(Kept()->m_flash.Path(), ignored);
    }

    // The road's first retrace on the set-up screen: A there confirms it as it opens.
    static constexpr int kConfirmFrame = 1424;

    // The headless road up to the set-up, then the confirmation.
    static std::string Script() {
        std::ifstream in(std::string(RR_SOURCE_DIR) + "/data/flow/quick_race.txt");
        if (!in) Fail("no data/flow/quick_race.txt");
        std::string script;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line[0] >= '0' && line[0] <= '9' && std::atoi(line.c_str()) >= kConfirmFrame) break;
            script += line + "\n";
        }
        return script + std::to_string(kConfirmFrame) + " remote0 press A\n+4 remote0 release A\n";
    }

    void MakeEngine() {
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
        if (CreateInterface(&m_game, m_engine->GetAllocator()) != 1 || !m_game) Fail("CreateInterface failed");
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

    uint32_t Current() {
        CGDController* controller = App().GetController();
        CFSMState* state = controller ? controller->GetCurrentState(0) : nullptr;
        return state ? state->GetId() : 0;
    }
    void RunUntil(const char* name, int limit) {
        s_target = FSMID(name);
        s_app = &App();
        Host::AddRetraceHook(&LeaveAtTarget);
        RunFrames(limit);
        Host::RemoveRetraceHook(&LeaveAtTarget);
        s_app = nullptr;
        if (Current() != s_target) {
            const char* at = FSMNames::Find(Current());
            Fail(std::string("the flow did not reach ") + name + " (it stands in " + (at ? at : "?") + ")");
        }
    }
    static void LeaveAtTarget(uint32_t) {
        CGDController* controller = s_app ? s_app->GetController() : nullptr;
        CFSMState* state = controller ? controller->GetCurrentState(0) : nullptr;
        if (state && state->GetId() == s_target) Host::RequestLeave();
    }
    static inline uint32_t s_target = 0;
    static inline CQW_App* s_app = nullptr;

    // What the game's start changes for the process, kept to be put back.
    struct SSaved {
        bool hadNoLibs = true, hadTemplates = true;
        CEnFile::EAccessPriority priority = CEnFile::eAP_FileThenMix;
        float frameRate = 60.0f;
        uint32_t xmlOptions = 0;
        std::string language;
        NOX::GVector2 sizes[4];
        u16 pools[8] = {};
        int quickRace[6] = {};
        IQW_App* app = nullptr;
        CAbsRace* race = nullptr;
    };
    void Save() {
        SSaved& s = m_saved;
        s.hadNoLibs = CEnFile::GetNumValidLibs() == 0;
        s.hadTemplates = CGDCarTemplateMng::s_oMe.GetNumTemplates() > 0;
        s.priority = CEnFile::GetAccessPriority();
        s.frameRate = CAbsRace::s_fFrameRate;
        s.xmlOptions = CQW_XmlMng::s_oMe.GetOptions();
        s.language = CEnFile::GetLanguageDirectory();
        s.app = IQW_App::s_poApp;
        s.race = CQW_RunningRace::s_poRace;
        Sizes(s.sizes, false);
        Pools(s.pools, false);
        QuickRace(s.quickRace, false);
    }
    void Restore() {
        SSaved& s = m_saved;
        if (!s.hadTemplates) CGDCarTemplateMng::s_oMe.Release();
        CEnFile::SetLanguageDirectory(s.language.c_str());
        IQW_App::s_poApp = s.app;
        CQW_RunningRace::s_poRace = s.race;
        CEnFile::SetAccessPriority(s.priority);
        if (s.hadNoLibs) CEnFile::LoadValidLibs("");
        CAbsRace::SetFrameRate(static_cast<int>(s.frameRate));
        CQW_XmlMng::s_oMe.SetOptions(s.xmlOptions);
        Sizes(s.sizes, true);
        Pools(s.pools, true);
        QuickRace(s.quickRace, true);
    }
    // Copies between the saved values and the process's (to the process with put).
    template <class T>
    static void Copy(T& process, T& saved, bool put) {
        if (put) process = saved;
        else saved = process;
    }
    static void Sizes(NOX::GVector2* v, bool put) {
        Copy(CQW_ZPlayerCfg::s_vScreenSize, v[0], put);
        Copy(CQW_ZPlayerCfg::s_vLogicalSize, v[1], put);
        Copy(CQW_ZPlayerCfg::s_vInverseLogicalSize, v[2], put);
        Copy(CQW_ZPlayerCfg::s_vSizeRatio, v[3], put);
    }
    static void Pools(u16* p, bool put) {
        Copy(CQW_ZPlayerCfg::s_uiPlacedObj, p[0], put);
        Copy(CQW_ZPlayerCfg::s_uiNavigationObj, p[1], put);
        Copy(CQW_ZPlayerCfg::s_uiExtraPlacedObj, p[2], put);
        Copy(CQW_ZPlayerCfg::s_uiExtraNavigationObj, p[3], put);
        Copy(CQW_ZPlayerCfg::s_uiExtraSpriteBookmark, p[4], put);
        Copy(CQW_ZPlayerCfg::s_uiSemistatic, p[5], put);
        Copy(CQW_ZPlayerCfg::s_uiStatic, p[6], put);
        Copy(CQW_ZPlayerCfg::s_uiDynamic, p[7], put);
    }
    static void QuickRace(int* q, bool put) {
        Copy(CDUX_ZVQuickRaceMenu::s_iCarId, q[0], put);
        Copy(CDUX_ZVQuickRaceMenu::s_iCarTeamCategory, q[1], put);
        Copy(CDUX_ZVQuickRaceMenu::s_iTrackId, q[2], put);
        Copy(CDUX_ZVQuickRaceMenu::s_iLapNumber, q[3], put);
        Copy(CDUX_ZVQuickRaceMenu::s_iWeatherCondition, q[4], put);
        int seed = static_cast<int>(CDUX_ZVQuickRaceMenu::s_iWeatherSeed);
        Copy(seed, q[5], put);
        if (put) CDUX_ZVQuickRaceMenu::s_iWeatherSeed = seed;
    }

    SOptions m_options;
    EngineTest::Scope m_scope;
    TestSupport::SettingsScope m_settings;
    TestSupport::TempDir m_flash;
    SSaved m_saved;
    NOX::CEngine* m_engine = nullptr;
    NOX::IBehaviourBase* m_game = nullptr;
    double m_loadingSeconds = 0.0;
};
