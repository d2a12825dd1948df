// The application's start over the sample disc: its steps in their order, what each one
// leaves for the next, the menu player's screen and pools, the flow controller's start,
// the teardown; and a start-up object that cannot be made stops the game with one line.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "Core/Hash64.h"
#include "Core/IAllocator.h"
#include "DataRaceLib/Events/CGDArcadeTrackList.h"
#include "Engine/Input/CInputManager.h"
#include "Engine/Runtime/CEngine.h"
#include "GenericLib/QWHash.h"
#include "Main/Model/CDUXSettings.h"
#include "Platform/Host/Exit.h"
#include "QuibPlayer/Navigation/CQW_ZInputMng.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "tests/Main/Support/AppRig.h"
#include "tools/ztiwrite/ZtiWriter.h"

using namespace AppTest;

namespace {

// The application with each start-up step logged, with what the steps before it left.
class StepsApp : public CQW_App {
public:
    std::vector<std::string> steps;

protected:
    void ReadEnviromentVar() override { Log("environment"); }
    void InitEngine3D() override { Log("engine3d"); }
    void InitAudio() override {
        Log("audio");
        CQW_App::InitAudio();
    }
    void InitInput() override {
        Log("input");
        CQW_App::InitInput();
    }
    void InitSaveGame() override { Log("savegame"); }
    void InitQuibPlayer() override {
        Log("player");
        CQW_App::InitQuibPlayer();
    }

private:
    // The step's name, then what is in place: the archives-only lookup, the launch
    // data, the audio library, the input manager, the controller, the menu player.
    void Log(const char* step) {
        std::string line = step;
        if (CEnFile::IsStaticResourcesAllocated() && CEnFile::GetAccessPriority() == CEnFile::eAP_MixOnly)
            line += " files";
        if (IsResetStep()) line += " reset";
        if (CReboot::s_poReboot) line += " reboot";
        if (CQW_AudioManager::GetManager()) line += " audio";
        if (GetInputManagerPtr()) line += " input";
        if (GetController()) line += " controller";
        if (GetQuibPlayer()) line += " player";
        steps.push_back(line);
    }
};

class AppInit : public AppRig {};

// An allocator that fails the requests made from one source file, and passes the others
// to the process's own.
class FailingFrom : public NOX::IAllocator {
public:
    explicit FailingFrom(const char* file) : m_file(file), m_real(NOX::IAllocator::Instance()) {}
    void* Alloc(unsigned long size, const char* file, unsigned int line, const char* function,
                NOX::eAllocType kind) override {
        if (file && std::strstr(file, m_file)) return nullptr;
        return m_real->Alloc(size, file, line, function, kind);
    }
    void* Calloc(unsigned long n, unsigned long size, const char* file, unsigned int line,
                 const char* function) override {
        return m_real->Calloc(n, size, file, line, function);
    }
    void* Realloc(void* p, unsigned long size, const char* file, unsigned int line, const char* function) override {
        return m_real->Realloc(p, size, file, line, function);
    }
    void Dealloc(void* p, const char* file, unsigned int line, const char* function, NOX::eAllocType kind) override {
        m_real->Dealloc(p, file, line, function, kind);
    }
    void* MemAlign(unsigned long size, unsigned long align, const char* file, unsigned int line,
                   const char* function, NOX::eAllocType kind) override {
        return m_real->MemAlign(size, align, file, line, function, kind);
    }
    void* MemAlignRealloc(void* p, unsigned long size, unsigned long align, const char* file, unsigned int line,
                          const char* function) override {
        return m_real->MemAlignRealloc(p, size, align, file, line, function);
    }
    void MemAlignFree(void* p, const char* file, unsigned int line, const char* function,
                      NOX::eAllocType kind) override {
        m_real->MemAlignFree(p, file, line, function, kind);
    }

private:
    const char* m_file;
    NOX::IAllocator* m_real;
};

}  // namespace

TEST_F(AppInit, TakesItsStepsInOrderOverTheSampleDiscAndReleasesEverything) {
    StepsApp app;
    IQW_App::s_poApp = &app;
    ASSERT_NE(app.GetBackgroundMng(), nullptr);
    // Pools someone set before: the front end's win.
    CQW_ZPlayerCfg::s_uiPlacedObj = 1;
    CQW_ZPlayerCfg::s_uiDynamic = 1;
    EXPECT_EQ(app.Init(), 0);

    const std::vector<std::string> expected = {
        "environment files",
        "engine3d files reset reboot",
        "audio files reset reboot",
        "input files reset reboot audio",
        "savegame files reset reboot audio input",
        "player files reset reboot audio input controller",
    };
    EXPECT_EQ(app.steps, expected);
    EXPECT_TRUE(app.IsResetStep());
    EXPECT_FALSE(app.IsQuitRequested());
    EXPECT_EQ(app.GetFrameRate(), 60);
    EXPECT_FLOAT_EQ(app.GetFixedStep(), 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(CAbsRace::s_fFrameRate, 60.0f);

    // The menu map for players 0 and 1.
    NOX::CInputManager* input = app.GetInputManagerPtr();
    ASSERT_EQ(input, engine->GetInputManager());
    EXPECT_GE(input->FindActionMap(CQW_App::kMenuScriptName, 0), 0);
    EXPECT_GE(input->FindActionMap(CQW_App::kMenuScriptName, 1), 0);
    // The map holds the commands the menu player moves, accepts and pauses by (a command
    // bound to no button is not kept): without them no press reaches a menu.
    for (int player : {0, 1}) {
        const int map = input->FindActionMap(CQW_App::kMenuScriptName, player);
        for (int command : {CQW_ZInputMng::eCMD_OK, CQW_ZInputMng::eCMD_CANCEL, CQW_ZInputMng::eCMD_START,
                            CQW_ZInputMng::eCMD_POV_UP, CQW_ZInputMng::eCMD_POV_DOWN, CQW_ZInputMng::eCMD_POV_LEFT,
                            CQW_ZInputMng::eCMD_POV_RIGHT, CQW_ZInputMng::eCMD_JOY1_UP, CQW_ZInputMng::eCMD_JOY1_DOWN,
                            CQW_ZInputMng::eCMD_JOY1_LEFT, CQW_ZInputMng::eCMD_JOY1_RIGHT}) {
            const char* name = CQW_ZInputMng::s_asCommandInfo[command].szAction;
            EXPECT_TRUE(input->ActionExist(map, NOX::Hash64(name))) << player << " " << name;
        }
    }

    // The 640 x 480 display with menus laid out for 420 lines where the picture has 388.
    EXPECT_FLOAT_EQ(CQW_ZPlayerCfg::s_vScreenSize.x, 640.0f);
    EXPECT_FLOAT_EQ(CQW_ZPlayerCfg::s_vScreenSize.y, 480.0f);
    EXPECT_FLOAT_EQ(CQW_ZPlayerCfg::s_vLogicalSize.x, 640.0f);
    EXPECT_NEAR(CQW_ZPlayerCfg::s_vLogicalSize.y, 519.5876f, 1e-3f);
    EXPECT_FLOAT_EQ(CQW_ZPlayerCfg::s_vSizeRatio.x, 1.0f);
    EXPECT_NEAR(CQW_ZPlayerCfg::s_vSizeRatio.y, 0.9238095f, 1e-6f);
    EXPECT_FLOAT_EQ(CQW_ZPlayerCfg::s_vInverseLogicalSize.x, 1.0f / 640.0f);
    EXPECT_FLOAT_EQ(CQW_ZPlayerCfg::s_vInverseLogicalSize.y, 1.0f / CQW_ZPlayerCfg::s_vLogicalSize.y);
    const std::vector<u16> pools = {CQW_ZPlayerCfg::s_uiPlacedObj,          CQW_ZPlayerCfg::s_uiNavigationObj,
                                    CQW_ZPlayerCfg::s_uiExtraPlacedObj,     CQW_ZPlayerCfg::s_uiExtraNavigationObj,
                                    CQW_ZPlayerCfg::s_uiExtraSpriteBookmark, CQW_ZPlayerCfg::s_uiSemistatic,
                                    CQW_ZPlayerCfg::s_uiStatic,             CQW_ZPlayerCfg::s_uiDynamic};
    EXPECT_EQ(pools, (std::vector<u16>{768, 128, 512, 64, 192, 128, 384, 64}));

    // The menu player posts to the controller, which has started on the disc's options
    // and arcade list.
    CQW_ZPlayer* player = app.GetQuibPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetStateMachine(), app.GetController());
    EXPECT_EQ(app.GetStateMachine(), app.GetController());
    // The slot screens find the controller's saving support.
    EXPECT_EQ(app.GetSavingSupport(), &app.GetController()->GetSavingSupport());
    CDUX_GameModel* model = app.GetGameModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetMenuMode(), CDUX_GameModel::eMM_None);
    for (int p = 0; p < CDUXSettings::kNPlayers; ++p) {
        EXPECT_EQ(model->GetSettings()->GetGameOptions().iControllerCfg[p], 0) << p;
        EXPECT_EQ(model->GetSettings()->GetGameOptionsSnapshot().iControllerCfg[p], 0) << p;
    }
    ASSERT_NE(model->GetArcadeTrackList(), nullptr);
    EXPECT_GE(model->GetArcadeTrackList()->GetNumEvent(), 1);
    // The races read these options and the career's selected race's guide spline from
    // the start on (without them an arcade race keeps its own laps and opponents).
    EXPECT_EQ(IGDGameOptions::GetAppInstance(), model->GetSettings());
    EXPECT_EQ(IQW_GameOptions::GetAppInstance(), model->GetSettings());
    EXPECT_EQ(IQW_SelectedRaceGuide::GetAppInstance(), &model->GetSettings()->GetRaceGuide());
    EXPECT_NE(DUX_CheatsManager::m_poSingleton, nullptr);
    // The race events make their race from the game's career and with the application's
    // input manager and render device.
    EXPECT_EQ(IGDCareer::GetAppInstance(), model->GetRaceCareer());
    EXPECT_EQ(IGDRaceApp::GetAppInstance(), &app);
    EXPECT_EQ(app.GetInputMng(), app.GetInputManagerPtr());
    EXPECT_EQ(app.GetEngine3D(), g_pEngine->GetRenderDevice());

    // Archives only: a file of the disc that no archive holds is not found any more.
    CEnFile* file = CreateEnFileInstance();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Open("Data.mix", "rb"), 0);
    // It is there all the same.
    EXPECT_NE(file->Open("Data.mix", "rb", CEnFile::eAP_FileOnly), 0);
    file->Close();
    file->Release();

    // A frame ticks the controller's machine into its root.
    app.Frame(0.0f);
    EXPECT_NE(app.GetController()->GetCurrentState(0), nullptr);

    app.Release();
    ExpectAllReleased(app);
    // Gone with the game model.
    EXPECT_EQ(IGDGameOptions::GetAppInstance(), nullptr);
    EXPECT_EQ(IQW_GameOptions::GetAppInstance(), nullptr);
    EXPECT_EQ(IQW_SelectedRaceGuide::GetAppInstance(), nullptr);
    EXPECT_EQ(IGDCareer::GetAppInstance(), nullptr);
    EXPECT_EQ(IGDRaceApp::GetAppInstance(), nullptr);
}

// The cheat codes are rows 0 to 4 of "CHEAT" in the shared texts, each cut to 127
// characters; the switches go with the application.
// With the log on, the whole start and the first frame over the sample disc report no
// file they could not find (after the switch to archives only, a miss is an "I/O error").
TEST_F(AppInit, StartsOverTheSampleDiscWithoutAMissingFileInItsLog) {
    m_settings->log = true;
    // The words the file layer and the loaders use when a file is not there.
    const char* const misses[] = {"i/o error", "not found", "cannot", "could not", "did not open", "missing"};
    auto missesIn = [&](const std::string& log) {
        std::vector<std::string> lines;
        std::istringstream in(log);
        for (std::string line; std::getline(in, line);) {
            std::string lower = line;
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            for (const char* miss : misses)
                if (lower.find(miss) != std::string::npos) {
                    lines.push_back(line);
                    break;
                }
        }
        return lines;
    };

    CQW_App app;
    IQW_App::s_poApp = &app;
    testing::internal::CaptureStderr();
    app.Init();
    app.Frame(0.0f);
    const std::string startLog = testing::internal::GetCapturedStderr();
    EXPECT_EQ(missesIn(startLog), std::vector<std::string>{}) << startLog;

    // The check sees a miss: a file of the disc that no listed archive holds.
    CEnFile* file = CreateEnFileInstance();
    ASSERT_NE(file, nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(file->Open("mixfiles.lst", "rb"), 0);
    EXPECT_EQ(missesIn(testing::internal::GetCapturedStderr()),
              std::vector<std::string>{"I/O error: mixfiles.lst"});
    file->Release();
    app.Release();
}

// A console set to French starts with the shared texts in French (the dialogs, the pad's
// command buttons): the menu player reads them from the French directory.
TEST_F(AppInit, AFrenchConsoleStartsWithTheSharedTextsInFrench) {
    m_settings->language = "FRA";
    CQW_App app;
    IQW_App::s_poApp = &app;
    app.Init();
    ASSERT_NE(app.GetQuibPlayer(), nullptr);
    EXPECT_EQ(std::string(CEnFile::GetLanguageDirectory()), "USFrench");
    const CQW_ZTextMng& texts = app.GetQuibPlayer()->GetTextMng();
    EXPECT_EQ(std::u16string(texts.GetString(static_cast<s32>(QBID("OPTIONS_BACK")), 0)), u"B : Retour");
    EXPECT_EQ(std::u16string(texts.GetString(static_cast<s32>(QBID("DLG_YES")), 0)), u"OUI");
    app.Release();
}

// French chosen in the options while the menus play: the shared texts (dialogs, pad
// labels) follow at once, not at the next boot, and the movies on screen go on drawing
// over their reloaded dictionaries (the address sanitizer build watches the texts laid
// out before the change).
TEST_F(AppInit, FrenchChosenInTheOptionsReachesTheSharedTexts) {
    CQW_App app;
    IQW_App::s_poApp = &app;
    app.Init();
    ASSERT_NE(app.GetQuibPlayer(), nullptr);
    const CQW_ZTextMng& texts = app.GetQuibPlayer()->GetTextMng();
    const s32 yes = static_cast<s32>(QBID("DLG_YES"));
    const std::u16string english(texts.GetString(yes, 0));
    for (int frame = 0; frame < 10; ++frame) app.Frame(1.0f / 60.0f);

    CDUXSettings* settings = app.GetGameModel()->GetSettings();
    ASSERT_NE(settings, nullptr);
    settings->SetLanguage(CDUXSettings::eUSFrench);
    EXPECT_EQ(std::string(CEnFile::GetLanguageDirectory()), "USFrench");
    EXPECT_EQ(std::u16string(texts.GetString(yes, 0)), u"OUI");
    for (int frame = 0; frame < 10; ++frame) app.Frame(1.0f / 60.0f);
    settings->SetLanguage(CDUXSettings::eUSEnglish);
    EXPECT_EQ(std::u16string(texts.GetString(yes, 0)), english);
    for (int frame = 0; frame < 10; ++frame) app.Frame(1.0f / 60.0f);
    app.Release();
}

TEST_F(AppInit, ReadsTheCheatCodesFromTheSharedTexts) {
    Zti::Entry cheat;
    cheat.id = static_cast<int32_t>(QBID(DUX_CheatsManager::kCodesKey));
    cheat.rows = {u"ONE", u"TWO", std::u16string(200, u'x'), u"FOUR", u"FIVE", u"SIX"};
    TestSupport::RamDriveFiles::Files().emplace_back("Menu\\Text\\Common.zti", Zti::Build({cheat}));
    ASSERT_EQ(DUX_CheatsManager::m_poSingleton, nullptr);

    CQW_App app;
    IQW_App::s_poApp = &app;
    app.Init();
    DUX_CheatsManager* cheats = DUX_CheatsManager::m_poSingleton;
    ASSERT_NE(cheats, nullptr);
    EXPECT_STREQ(cheats->GetCheatCode(0), "ONE");
    EXPECT_STREQ(cheats->GetCheatCode(1), "TWO");
    EXPECT_EQ(std::string(cheats->GetCheatCode(2)), std::string(127, 'x'));
    EXPECT_STREQ(cheats->GetCheatCode(3), "FOUR");
    EXPECT_STREQ(cheats->GetCheatCode(4), "FIVE");
    for (int c = 0; c < DUX_CheatsManager::eNCheats; ++c)
        EXPECT_FALSE(cheats->IsCheatActive(static_cast<DUX_CheatsManager::eCheats>(c))) << c;
    app.Release();
    EXPECT_EQ(DUX_CheatsManager::m_poSingleton, nullptr);
}

TEST_F(AppInit, AStartUpObjectThatCannotBeMadeStopsTheGameWithOneLine) {
    // The child runs the test again from the start: the engine's threads are not forked.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The flow controller.
    EXPECT_EXIT(
        {
            CQW_App::s_pfnControllerFactory = []() -> CGDController* { return nullptr; };
            StepsApp app;
            IQW_App::s_poApp = &app;
            app.Init();
        },
        testing::ExitedWithCode(Host::kExitPanic), "no memory for the flow controller");
    // The launch data and the menu player, made by the application's own files.
    struct Row {
        const char* file;
        const char* message;
    };
    for (const Row& row : {Row{"Main/App/CQW_App.cpp", "no memory for the launch data"},
                           Row{"Main/App/CQW_AppInit.cpp", "no memory for the menu player"}}) {
        EXPECT_EXIT(
            {
                StepsApp app;
                IQW_App::s_poApp = &app;
                FailingFrom failing(row.file);
                NOX::IAllocator::Instance() = &failing;
                app.Init();
            },
            testing::ExitedWithCode(Host::kExitPanic), row.message)
            << row.file;
    }
    GTEST_FLAG_SET(death_test_style, style);
}
