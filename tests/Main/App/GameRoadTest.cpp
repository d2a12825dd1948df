// The game as the program runs it: the engine set up as the launcher sets it up, the
// game's own entry (CreateInterface) linked into it as the launcher links a behaviour,
// headless on the lockstep clock over the sample disc and an empty flash, driven by the
// headless road's input script (data/flow/quick_race.txt) read as RR_INPUT is read: the
// states the flow logs as it enters them, in order, from the boot screens to the start
// page, with no file missing on the way; and the start page's picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Core/NoxNew.h"
#include "DataRaceLib/Cars/CGDCarTemplateMng.h"
#include "GameLib/Race/CAbsRace.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "IOLib/CEnFile.h"
#include "XMLLib/CQW_XmlMng.h"
#include "Core/Object.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Runtime/CEngine.h"
#include "Engine/Runtime/CreateInterface.h"
#include "FSMLib/CFSMState.h"
#include "FSMLib/FSMID.h"
#include "FSMLib/FSMNames.h"
#include "Main/App/CAppBehaviour.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Flow/CGDController.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Platform/Host/InputFeed.h"
#include "Platform/Host/RetraceHooks.h"
#include "Platform/Host/RunLimit.h"
#include "Platform/VI/VIDisplay.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Player/CQW_Z2dManager.h"
#include "tests/Engine/Support/WorldFrameSupport.h"
#include "tests/Engine/Support/EngineTestSupport.h"
#include "tests/Support/SettingsScope.h"
#include "tests/Support/TempDir.h"

namespace {

// The engine as the launcher makes it, with the game's behaviour linked in.
class GameRoad : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings->discDir = RR_SAMPLE_DISC;
        m_settings->flashDir = m_flash.Path();
        m_settings->clock = Host::ClockMode::Lockstep;
        m_settings->log = true;
        // What the game's start sets process-wide, put back afterwards.
        m_hadNoLibs = CEnFile::GetNumValidLibs() == 0;
        m_priority = CEnFile::GetAccessPriority();
        m_frameRate = CAbsRace::s_fFrameRate;
        m_xmlOptions = CQW_XmlMng::s_oMe.GetOptions();
        m_language = CEnFile::GetLanguageDirectory();
        m_hadTemplates = CGDCarTemplateMng::s_oMe.GetNumTemplates() > 0;
        m_sizes = {CQW_ZPlayerCfg::s_vScreenSize, CQW_ZPlayerCfg::s_vLogicalSize,
                   CQW_ZPlayerCfg::s_vInverseLogicalSize, CQW_ZPlayerCfg::s_vSizeRatio};
        m_pools = {CQW_ZPlayerCfg::s_uiPlacedObj,          CQW_ZPlayerCfg::s_uiNavigationObj,
                   CQW_ZPlayerCfg::s_uiExtraPlacedObj,     CQW_ZPlayerCfg::s_uiExtraNavigationObj,
                   CQW_ZPlayerCfg::s_uiExtraSpriteBookmark, CQW_ZPlayerCfg::s_uiSemistatic,
                   CQW_ZPlayerCfg::s_uiStatic,             CQW_ZPlayerCfg::s_uiDynamic};
        m_savedApp = IQW_App::s_poApp;
        Host::InputFeed::Reset();
        std::ifstream script(std::string(RR_SOURCE_DIR) + "/data/flow/quick_race.txt");
        ASSERT_TRUE(script.good());
        std::stringstream text;
        text << script.rdbuf();
        std::string error;
        ASSERT_TRUE(Host::InputFeed::LoadScriptText(text.str(), error)) << error;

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
        // The menus' drawing world and the camera are registered once per process; an
        // engine ended before this one emptied the registries.
        CQW_Z2dManager::Register();
        NOX::CCamera::Register();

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
    void TearDown() override {
        if (m_engine) {
            m_engine->Terminate();
            NOX::NOX_SAFE_DELETE(m_engine);
        }
        Host::InputFeed::Reset();
        if (!m_hadTemplates) CGDCarTemplateMng::s_oMe.Release();
        CEnFile::SetLanguageDirectory(m_language.c_str());
        IQW_App::s_poApp = m_savedApp;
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

    CQW_App& App() { return static_cast<NOX::CAppBehaviour*>(m_game)->GetApp(); }
    // The flow's current state's id (0 before the flow exists).
    uint32_t Current() {
        CGDController* controller = App().GetController();
        CFSMState* state = controller ? controller->GetCurrentState(0) : nullptr;
        return state ? state->GetId() : 0;
    }
    // Runs the engine's frame loop until the flow stands in the named state, at most
    // limit frames; true when it does. A retrace hook asks the loop to leave once the
    // state is current, so the loop runs on without a break until then.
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
    // Runs frames frames of the engine's loop.
    void RunFrames(int frames) {
        s_target = 0xFFFFFFFFu;
        s_app = &App();
        m_settings->frames = frames;
        Host::ResetRunLimit();
        m_engine->Run();
    }
    // The colour a uniform picture of (r, g, b) has once shown (the display buffer's
    // encoding rounds it).
    static std::vector<u8> Shown(u8 r, u8 g, u8 b) {
        std::vector<u8> rgb(static_cast<size_t>(FrameTest::kWidth) * FrameTest::kHeight * 3);
        for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = r, rgb[i + 1] = g, rgb[i + 2] = b;
        const std::vector<u8> shown = FrameTest::ThroughDisplayBuffer(rgb);
        return {shown[0], shown[1], shown[2]};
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
    bool m_hadNoLibs = true;
    bool m_hadTemplates = true;
    CEnFile::EAccessPriority m_priority = CEnFile::eAP_FileThenMix;
    float m_frameRate = 60.0f;
    uint32_t m_xmlOptions = 0;
    std::string m_language;
    std::vector<NOX::GVector2> m_sizes;
    std::vector<u16> m_pools;
    IQW_App* m_savedApp = nullptr;
};

// The states the log names as entered, in order.
std::vector<std::string> Entered(const std::string& log) {
    std::vector<std::string> states;
    std::istringstream in(log);
    const std::string prefix = "Flow: entered ";
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find(prefix);
        if (at != std::string::npos) states.push_back(line.substr(at + prefix.size()));
    }
    return states;
}

// The lines of the log that tell of a file not found (after the switch to archives only,
// a miss is an "I/O error").
std::vector<std::string> Misses(const std::string& log) {
    const char* const words[] = {"i/o error", "not found", "cannot", "could not", "did not open", "missing"};
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        std::string lower = line;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const char* word : words)
            if (lower.find(word) != std::string::npos) {
                lines.push_back(line);
                break;
            }
    }
    return lines;
}

}  // namespace

// The road as far as the start page: the boot screens, the start's loading movie, the
// save's first load on an empty flash, the start page over the menus' film, no file
// missing on the way; on the start page, points inside "BTN_start" show the button's grey.
TEST_F(GameRoad, FromTheBootScreensToTheStartPage) {
    testing::internal::CaptureStderr();
    // The start's loading movie ends by itself: its end is the movie player's own.
    const bool reached = RunUntil("ZStartView", 60 * 90);
    // The page and the film under it drawn for a second.
    if (reached) RunFrames(30);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(reached) << s_timeline;

    const std::vector<std::string> road = {"StartGame",   "ZStrapReminder", "ZSLegals",         "Copperfox",
                                           "ZSCopperfox", "InitRPG_1",      "Varnholte",        "ZSVarnholte",
                                           "InitRPG_2",   "EndSplash",      "EndIntro",         "QIBFonts",
                                           "QibFileCaching", "RamDriveCache", "ZStartLoading",  "QibMenuPreload",
                                           "ZMenuBefRace", "GrpZMenuBefRace", "TestRaceEnd",   "ZEndStartLoading", "ZLanguageMenu",
                                           "ZInitBackground", "InitSlots",  "CheckSettings"};
    std::vector<std::string> states = Entered(log);
    ASSERT_GE(states.size(), road.size()) << log;
    EXPECT_EQ(std::vector<std::string>(states.begin(), states.begin() + road.size()), road);
    EXPECT_EQ(states.back(), "ZStartView");
    EXPECT_EQ(std::count(states.begin(), states.end(), "EndStartup"), 1);
    EXPECT_EQ(Misses(log), std::vector<std::string>{});

    std::vector<u8> picture;
    u32 width = 0, height = 0;
    VIImpl::VIDisplay::ShownPicture(picture, width, height);
    ASSERT_EQ(width, 640u);
    ASSERT_GE(height, 480u);
    const std::vector<u8> button = Shown(90, 90, 90);
    auto at = [&](float x, float y) {
        const int px = static_cast<int>(x * CQW_ZPlayerCfg::s_vSizeRatio.x);
        const float ratio = CQW_ZPlayerCfg::s_vSizeRatio.y;
        const int py = static_cast<int>((y - (14.0f * ratio - 45.0f)) * ratio);
        const size_t i = (static_cast<size_t>(py) * width + static_cast<size_t>(px)) * 3;
        return std::vector<u8>{picture[i], picture[i + 1], picture[i + 2]};
    };
    auto near = [](const std::vector<u8>& a, const std::vector<u8>& b) {
        for (int c = 0; c < 3; ++c)
            if (std::abs(a[c] - b[c]) > 6) return false;
        return true;
    };
    for (const auto& p : {std::pair<float, float>{320, 320}, {230, 305}, {410, 335}}) {
        const std::vector<u8> pixel = at(p.first, p.second);
        EXPECT_TRUE(near(pixel, button)) << p.first << ", " << p.second << ": " << int(pixel[0]) << " "
                                         << int(pixel[1]) << " " << int(pixel[2]);
    }
}


// The road on from the start page: "BTN_start" (pressed by +) opens the start's driver
// selection, whose "new" button leads to the name entry on an empty flash; every state in
// its order, no file missing on the way.
TEST_F(GameRoad, FromTheStartPageToTheNameEntry) {
    testing::internal::CaptureStderr();
    bool reached = RunUntil("ZStartView", 60 * 90);
    if (reached) reached = RunUntil("ZInsertDriverName", 60 * 30);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(reached) << s_timeline;
    const std::vector<std::string> states = Entered(log);
    const auto start = std::find(states.begin(), states.end(), "ZStartView");
    ASSERT_NE(start, states.end()) << log;
    const std::vector<std::string> road = {
        "ZStartView", "StartProfile", "BuildProfileMng", "InitSlot", "ProfileBackground", "ProfileMng",
        "InitSlot2", "ReRefresh", "FirstLoad", "SettingsLoadSkipCore", "EntryPointCheckAutosave", "SettingsStart",
        "SkipLoadSettings1", "InsertName", "BuildProfileNew", "ZInsertDriverName"};
    EXPECT_EQ(std::vector<std::string>(start, states.end()), road);
    EXPECT_EQ(Misses(log), std::vector<std::string>{});
}


// The road past the name entry: "Ada" typed on the keyboard (right, left back the way it
// came, down to the extra keys), "BTN_ok" pressed: the name is the player driver's, the
// profile manager ends and the main page opens; every state in its order, no file missing.
TEST_F(GameRoad, FromTheNameEntryToTheMainPage) {
    testing::internal::CaptureStderr();
    bool reached = RunUntil("ZInsertDriverName", 60 * 120);
    if (reached) reached = RunUntil("ZMainPage", 60 * 30);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(reached) << s_timeline;
    const std::vector<std::string> states = Entered(log);
    const auto name = std::find(states.begin(), states.end(), "ZInsertDriverName");
    ASSERT_NE(name, states.end()) << log;
    const std::vector<std::string> road = {"ZInsertDriverName", "UninitSlot", "ZMainBackground", "ZMainPage"};
    EXPECT_EQ(std::vector<std::string>(name, states.end()), road);
    EXPECT_EQ(Misses(log), std::vector<std::string>{});
    const QWchar* driver = App().GetController()->GetGameModel()->GetRPGSystem()->GetPlayerDriver()->GetName();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(driver)), u"Ada");
}



// The road on from the main page: down to "BTN_quickrace", pressed; the quick-race menu
// opens on the Instant Action race; A on its focused set-up button presses its confirm,
// and the race's loading screen opens: every state in its order.
TEST_F(GameRoad, FromTheMainPageToTheQuickRacesLoading) {
    testing::internal::CaptureStderr();
    bool reached = RunUntil("ZMainPage", 60 * 120);
    if (reached) reached = RunUntil("ZQuickRaceMenu", 60 * 30);
    const CQW_RPG_Race* own = nullptr;
    if (reached) {
        own = App().GetController()->GetGameModel()->GetRPGSystem()->GetDynastyMode()->GetSelectedRace();
        reached = RunUntil("LoadingStart", 60 * 30);
    }
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(reached) << s_timeline;
    ASSERT_NE(own, nullptr);
    EXPECT_STREQ(own->GetTag(), "InstantRacing");
    const std::vector<std::string> states = Entered(log);
    const auto main = std::find(states.begin(), states.end(), "ZMainPage");
    ASSERT_NE(main, states.end()) << log;
    const std::vector<std::string> road = {
        "ZMainPage", "ZQuickRaceMode", "GrpZInstantAction", "TestRaceEnd", "SetInstantActionMode", "Background",
        "ZQuickRaceMenu", "StopMusic", "CreateQuickRace", "SafeStopMusic", "QuickRace", "BuildQuickRace",
        "EnableAntialias", "LoadingStart"};
    EXPECT_EQ(std::vector<std::string>(main, states.end()), road);
}
