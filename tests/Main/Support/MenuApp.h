// The tests' application: what the menus reach through IQW_App::s_poApp before the
// game's own application exists. The menu player is set up as the launcher's sample menu
// sets it up (screen geometry, the disc's player options, the shared dictionaries, the
// menu map "QUIB_MENU_SCRIPT" for the pads), over the sample disc (the build's disc
// folder, with files a test writes served first by the file layer's RAM drive, or, with
// ownRamDrive, the file layer's own RAM drive for tests that preload into it); the game
// model holds the sample disc's career, both load steps done, as a new career; the flow
// is a small state machine whose states and transitions each test names, logging every
// event it receives and every state it enters. Pads come from input scripts on the
// lockstep clock.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/CWIIFileSystem.h"
#include "Core/NoxNew.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Input/CInputManager.h"
#include "Engine/Runtime/CEngine.h"
#include "Engine/Runtime/WIIRegistrations.h"
#include "FSMLib/CFSMMachine.h"
#include "FSMLib/CFSMState.h"
#include "IOLib/CEnFile.h"
#include "Main/App/IQW_App.h"
#include "Main/App/QuibPlayerSettings.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Saves/CDUX_GhostManager.h"
#include "Main/Saves/DUX_CheatsManager.h"
#include "Platform/DVD/DVD.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/InputFeed.h"
#include "Platform/KPAD/KPAD.h"
#include "Platform/PAD/PAD.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Player/CQW_Z2dManager.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "XMLLib/CQW_XmlMng.h"
#include "tests/Engine/Support/EngineTestSupport.h"
#include "tests/Engine/Support/WorldFrameSupport.h"
#include "tests/QuibPlayer/Support/PadTestSupport.h"
#include "tests/Support/RamDriveFiles.h"
#include "tests/Support/SettingsScope.h"
#include "tests/Support/TempDir.h"

namespace MenuTest {

typedef std::vector<std::string> Log;

// A state of the tests' flow: logs "enter <name>".
class FlowState : public CFSMState {
public:
    FlowState(const std::string& name, Log* log) : m_name(name), m_log(log) {}
    void OnEnter() override {
        CFSMState::OnEnter();
        m_log->push_back("enter " + m_name);
    }

private:
    std::string m_name;
    Log* m_log;
};

// The flow: states made by name, the first one initial; each event the machine holds
// when it is ticked is logged ("event <name>").
class TestFlow {
public:
    explicit TestFlow(Log* log) : m_log(log) {}
    ~TestFlow() { Release(); }

    // Builds the machine with these states and enters the first.
    void Build(const std::vector<std::string>& states) {
        Release();
        m_machine = NOX_NEW CFSMMachine;
        for (const std::string& name : states) {
            FlowState* state = NOX_NEW FlowState(name, m_log);
            m_states[name] = state;
            m_machine->AddState(state);
        }
        m_machine->SetInitialState(m_states[states.front()]);
        m_machine->Init();
        Tick();
    }
    void AddTransition(const std::string& from, const char* event, const std::string& to) {
        ASSERT_TRUE(m_states[from]->AddNormalTransition(event, nullptr, m_states[to]));
    }
    // Logs the pending event, then ticks until every step it causes is done.
    void Tick() {
        if (!m_machine) return;
        CQW_FSMTag* cursor = m_machine->GetCursor(0);
        if (cursor && cursor->GetPendingEvent() && cursor->GetPendingEvent()[0])
            m_log->push_back(std::string("event ") + cursor->GetPendingEvent());
        while (m_machine->Tick()) {
        }
    }
    void Release() {
        if (m_machine) m_machine->Release();
        m_machine = nullptr;
        m_states.clear();
    }
    CFSMMachine* Machine() const { return m_machine; }

private:
    Log* m_log;
    CFSMMachine* m_machine = nullptr;
    std::map<std::string, FlowState*> m_states;
};

// The application of the tests; installs itself in IQW_App::s_poApp for its lifetime.
class TestApp : public IQW_App {
public:
    TestApp() : m_saved(s_poApp) { s_poApp = this; }
    ~TestApp() override { s_poApp = m_saved; }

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

    CFSMMachine* GetStateMachine() override { return machine; }
    CDUX_GameModel* GetGameModel() override { return model; }
    CQW_ZPlayer* GetQuibPlayer() override { return player; }
    CDUX_GhostManager* GetGhostManager() override { return ghosts; }
    CDUX_WIISavingSupport* GetSavingSupport() override { return saving; }
    CQW_BackgroundFMV* GetBackgroundFMV() override { return fmv; }
    CQW_BackgroundMng* GetBackgroundMng() override { return background; }

    CFSMMachine* machine = nullptr;
    CDUX_GameModel* model = nullptr;
    CQW_ZPlayer* player = nullptr;
    CDUX_GhostManager* ghosts = nullptr;
    CDUX_WIISavingSupport* saving = nullptr;
    CQW_BackgroundFMV* fmv = nullptr;
    CQW_BackgroundMng* background = nullptr;

private:
    IQW_App* m_saved;
};

// The whole rig. Set withDevice before SetUp for tests that draw; withCareer false
// skips the career's load.
class MenuAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An engine that ended in an earlier test (the career's readers start one for
        // their files) left the engine's class registries released.
        EngineTest::ForgetReleasedHolders();
        // The name screen makes the cheat switches when a name is confirmed.
        m_hadCheats = DUX_CheatsManager::m_poSingleton != nullptr;
        m_settings->discDir = discDir;
        m_settings->clock = Host::ClockMode::Lockstep;
        Host::SetRetraceCount(1000);
        Host::InputFeed::Reset();
        KPADInit();
        PADInit();
        m_xmlOptions = CQW_XmlMng::s_oMe.GetOptions();
        m_savedPriority = CEnFile::GetAccessPriority();
        m_savedNotification = CQW_ZPlayerCfg::s_bPadNotificationEnabled;
        m_fileSystem.Initialize();
        // The file layer's own RAM drive for the tests that preload into it; otherwise
        // the drive serves the files a test writes.
        CEnFile::SetRamDriveFactory(ownRamDrive ? nullptr : &TestSupport::RamDriveFiles::Make);
        CEnFile::AllocStaticResources();
        CEnFile::SetAccessPriority(CEnFile::eAP_FileThenMix);

        engine.reset(new NOX::CEngine);
        if (withDevice) {
            NOX::SEngineParams params;
            params.uiSwapInterval = 2;
            params.uiColorBits = 32;
            params.uiDepthBits = 24;
            ASSERT_EQ(engine->Initialize(&params), 1);
            // An earlier engine's end may have emptied the class registries; this engine's
            // end empties them again.
            NOX::RegisterPlatformClasses();
            ASSERT_EQ(engine->InitRenderDevice(&params), 1);
        }
        CQW_Z2dManager::Register();
        NOX::CCamera::Register();
        ConfigurePlayer();
        input = engine->GetInputManager();
        for (int pad = 0; pad < 4 && input; ++pad)
            ASSERT_TRUE(input->LoadActionMap("Data\\QuibMenuScript.tml", nullptr, pad, pad));
        ReadControllers();

        player = NOX_NEW CQW_ZPlayer(engine.get());
        flow.Build(states);
        player->SetStateMachine(flow.Machine());
        player->AttachCBView(factory);
        player->GetTextMng().LoadDictionary("Menu\\Text\\Common.xml");
        for (const char* dictionary : dictionaries) player->GetTextMng().LoadDictionary(dictionary);
        player->GetInputMng().SetEnabledOnlyDefPad(0);
        for (int pad = 0; pad < 4; ++pad) player->GetInputMng().ResetInput(pad);

        model = NOX_NEW CDUX_GameModel;
        ghosts = NOX_NEW CDUX_GhostManager(model->GetRPGSystem());
        if (withCareer) {
            // The career's files are read from the disc's archive.
            CEnFile::SetAccessPriority(CEnFile::eAP_MixOnly);
            model->GetRPGSystem()->InitRPG_Step1();
            model->GetRPGSystem()->InitRPG_Step2(&player->GetTextMng());
            model->GetRPGSystem()->Reset();
            CEnFile::SetAccessPriority(CEnFile::eAP_FileThenMix);
        }
        app.player = player;
        app.machine = flow.Machine();
        app.model = model;
        app.ghosts = ghosts;
    }

    void TearDown() override {
        app.player = nullptr;
        app.machine = nullptr;
        app.model = nullptr;
        app.ghosts = nullptr;
        app.saving = nullptr;
        if (player) player->SetStateMachine(nullptr);
        NOX::NOX_SAFE_DELETE(player);
        CQW_ZPlayerCfg::UnloadOptions();
        NOX::NOX_SAFE_DELETE(ghosts);
        NOX::NOX_SAFE_DELETE(model);
        if (!m_hadCheats) DUX_CheatsManager::DestroySingleton();
        flow.Release();
        if (withDevice && engine) engine->Terminate();
        engine.reset();
        CEnFile::FreeStaticResources();
        CEnFile::SetRamDriveFactory(nullptr);
        TestSupport::RamDriveFiles::Files().clear();
        CEnFile::SetAccessPriority(m_savedPriority);
        m_fileSystem.Destroy();
        CQW_XmlMng::s_oMe.SetOptions(m_xmlOptions);
        CQW_ZPlayerCfg::s_bPadNotificationEnabled = m_savedNotification;
        if (m_configured) {
            CQW_ZPlayerCfg::s_uiPlacedObj = m_savedPools[0];
            CQW_ZPlayerCfg::s_uiNavigationObj = m_savedPools[1];
            CQW_ZPlayerCfg::s_uiExtraPlacedObj = m_savedPools[2];
            CQW_ZPlayerCfg::s_uiExtraNavigationObj = m_savedPools[3];
            CQW_ZPlayerCfg::s_uiExtraSpriteBookmark = m_savedPools[4];
            CQW_ZPlayerCfg::s_uiSemistatic = m_savedPools[5];
            CQW_ZPlayerCfg::s_uiStatic = m_savedPools[6];
            CQW_ZPlayerCfg::s_uiDynamic = m_savedPools[7];
            CQW_ZPlayerCfg::s_vScreenSize = m_savedSizes[0];
            CQW_ZPlayerCfg::s_vLogicalSize = m_savedSizes[1];
            CQW_ZPlayerCfg::s_vInverseLogicalSize = m_savedSizes[2];
            CQW_ZPlayerCfg::s_vSizeRatio = m_savedSizes[3];
        }
        Host::InputFeed::Reset();
    }

    // A file served by the RAM drive before the disc's (before SetUp, or before the
    // file is first opened).
    static void Serve(const std::string& name, const std::string& bytes) {
        TestSupport::RamDriveFiles::Files().emplace_back(name, bytes);
    }

    // The player's settings as the application sets them, and the disc's options.
    void ConfigurePlayer() {
        m_savedPools = {CQW_ZPlayerCfg::s_uiPlacedObj,          CQW_ZPlayerCfg::s_uiNavigationObj,
                        CQW_ZPlayerCfg::s_uiExtraPlacedObj,     CQW_ZPlayerCfg::s_uiExtraNavigationObj,
                        CQW_ZPlayerCfg::s_uiExtraSpriteBookmark, CQW_ZPlayerCfg::s_uiSemistatic,
                        CQW_ZPlayerCfg::s_uiStatic,             CQW_ZPlayerCfg::s_uiDynamic};
        m_savedSizes = {CQW_ZPlayerCfg::s_vScreenSize, CQW_ZPlayerCfg::s_vLogicalSize,
                        CQW_ZPlayerCfg::s_vInverseLogicalSize, CQW_ZPlayerCfg::s_vSizeRatio};
        m_configured = true;
        QuibPlayerSettings::SetScreenGeometry(640.0f, 480.0f);
        CQW_XmlMng::s_oMe.SetOptions(CQW_AbsXmlMng::OPTION_PARSE_XML_FIRST);
        CQW_ZPlayerCfg::LoadOptions("Data\\ZOptions.xml");
        QuibPlayerSettings::SetFrontEndPools();
    }

    // Script lines for the next frame.
    void Next(const std::string& lines) { QuibTest::LoadNextFrameScript(lines); }
    void ReadControllers() {
        Host::StepRetrace();
        if (input) input->Update();
    }
    // Game frames as the application runs them: the flow, then the player.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            ReadControllers();
            flow.Tick();
            player->Frame(kDt);
        }
    }
    // The first placed object of that name in the movie (depth first).
    static CQW_ZPlacedObj* Find(CQW_ZPlacedObj* first, const char* name) {
        for (CQW_ZPlacedObj* o = first; o; o = o->GetNext()) {
            if (o->GetName() && std::string(o->GetName()) == name) return o;
            if (CQW_ZPlacedObj* inside = Find(o->GetFirstChild(), name)) return inside;
        }
        return nullptr;
    }
    static CQW_ZPlacedObj* Find(CQW_ZFlashFile* movie, const char* name) {
        return movie && movie->GetDisplayList() ? Find(movie->GetDisplayList()->GetFirstObj(), name) : nullptr;
    }

    // One game frame drawn by the player's drawing world over black and shown: the
    // picture as RGB rows (needs withDevice).
    std::vector<u8> DrawnFrame() {
        NOX::CRenderDevice* device = engine->GetRenderDevice();
        EXPECT_NE(device, nullptr);
        if (!device) return {};
        FrameTest::StartCleared(*device, NOX::GColor(0, 0, 0, 255));
        ReadControllers();
        flow.Tick();
        player->Frame(kDt);
        return FrameTest::ShownFrame(*device, *player->GetDrawingWorld(), m_frameSettings, m_frameDir);
    }
    // The colour a uniform picture of (r, g, b) has once shown (the display buffer's
    // encoding rounds it).
    static std::vector<u8> ShownColour(u8 r, u8 g, u8 b) {
        std::vector<u8> rgb(static_cast<size_t>(FrameTest::kWidth) * FrameTest::kHeight * 3);
        for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = r, rgb[i + 1] = g, rgb[i + 2] = b;
        const std::vector<u8> shown = FrameTest::ThroughDisplayBuffer(rgb);
        return {shown[0], shown[1], shown[2]};
    }
    static std::vector<u8> PixelAt(const std::vector<u8>& picture, int x, int y) {
        const size_t at = (static_cast<size_t>(y) * FrameTest::kWidth + x) * 3;
        return at + 2 < picture.size() ? std::vector<u8>{picture[at], picture[at + 1], picture[at + 2]}
                                       : std::vector<u8>{};
    }

    static constexpr float kDt = 1.0f / 60.0f;

    // Before SetUp.
    std::string discDir = RR_SAMPLE_DISC;
    bool withDevice = false;
    bool withCareer = true;
    bool ownRamDrive = false;
    std::vector<std::string> states = {"menu"};
    std::vector<const char*> dictionaries;
    CQW_ZPlayer::ViewFactory factory = nullptr;

    EngineTest::Scope scope;
    TestSupport::SettingsScope m_settings;
    NOX::CWIIFileSystem m_fileSystem;
    Log log;
    TestFlow flow{&log};
    TestApp app;
    std::unique_ptr<NOX::CEngine> engine;
    NOX::CInputManager* input = nullptr;
    CQW_ZPlayer* player = nullptr;
    CDUX_GameModel* model = nullptr;
    CDUX_GhostManager* ghosts = nullptr;

private:
    TestSupport::SettingsScope m_frameSettings;
    TestSupport::TempDir m_frameDir;
    uint32_t m_xmlOptions = 0;
    bool m_hadCheats = true;
    // The player's statics as the test found them.
    bool m_configured = false;
    std::vector<u16> m_savedPools;
    std::vector<NOX::GVector2> m_savedSizes;
    CEnFile::EAccessPriority m_savedPriority = CEnFile::eAP_FileThenMix;
    u8 m_savedNotification = 0;
};

}  // namespace MenuTest
