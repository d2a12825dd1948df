// The game as the program runs it (GameTest::Game: the engine set up as the launcher sets
// it up, the game's own entry linked into it, headless on the lockstep clock over the sample
// disc and an empty flash), driven by the headless road's input script
// (data/flow/quick_race.txt) read as RR_INPUT is read, its cars on the autopilot as make
// run's: the states the flow logs as it enters them, in order, from the boot screens
// through a quick race and back to the quick-race menu, with no file missing on the way;
// the start page's picture; and the race's world drawn behind the head-up layout from the
// grid on. One game walks the whole road for every test (GameTest::SharedGame), each test
// running it on to where it looks: the tests stand in the road's order.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "CameraLib/CCameraMng.h"
#include "Engine/Materials/CMaterial.h"
#include "Engine/Scene/CMesh.h"
#include "Engine/Scene/CModel3d.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/CQW_RunningRace.h"
#include "GameLib/Race/SCompetitorRaceData.h"
#include "GameLib/World/CGameWorld.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Platform/Host/Settings.h"
#include "Platform/VI/VIDisplay.h"
#include "tests/Engine/Support/WorldFrameSupport.h"
#include "tests/Main/Support/SharedGame.h"

namespace {

using Rgb = std::array<u8, 3>;
using GameTest::Game;

// The game of the headless road, as make run runs it: its cars on the autopilot.
class GameRoad : public GameTest::SharedGame {
protected:
    void SetUp() override {
        Share([](Game& game) {
            Host::MutableSettings().autopilot = true;
            game.StartRoad();
        });
    }
    static CQW_App& App() { return TheGame().App(); }
    static bool RunUntil(const char* name, int limit) { return TheGame().RunUntil(name, limit); }
    static void RunFrames(int frames) { TheGame().RunFrames(frames); }
    static std::string Timeline() { return Game::Timeline(); }
    // What the game has logged since its start.
    static std::string Log() { return TheGame().Log(); }
    static std::vector<std::string> Entered(const std::string& log) { return Game::Entered(log); }

    // The colour a uniform picture of c has once shown (the display buffer's encoding
    // rounds it).
    static Rgb Shown(const Rgb& c) {
        std::vector<u8> rgb(static_cast<size_t>(FrameTest::kWidth) * FrameTest::kHeight * 3);
        for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = c[0], rgb[i + 1] = c[1], rgb[i + 2] = c[2];
        const std::vector<u8> shown = FrameTest::ThroughDisplayBuffer(rgb);
        return {shown[0], shown[1], shown[2]};
    }
    static bool Near(const Rgb& a, const Rgb& b, int tolerance) {
        for (int c = 0; c < 3; ++c)
            if (std::abs(a[c] - b[c]) > tolerance) return false;
        return true;
    }
    // The colour the oval's scene gives its sky: the sky model's material, drawn unlit.
    static bool SkyColour(const CAbsRace& race, Rgb& out) {
        const NOX::CGameWorld* world = race.GetWorld();
        const NOX::CModel3d* sky = world ? world->GetSkyModel() : nullptr;
        const NOX::CObject3d::MeshArray* meshes = sky ? sky->GetMeshArray() : nullptr;
        const NOX::CMaterial* material = meshes && !meshes->empty() && (*meshes)[0] ? (*meshes)[0]->GetMaterial() : nullptr;
        if (!material) return false;
        const NOX::GColor c = material->GetDiffuse(0);
        out = {c.r, c.g, c.b};
        return true;
    }
};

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

// The race's events, and the cars that finished, in order.
class RaceEvents : public IObject {
public:
    void Execute(IObject*, int kind, intptr_t argument) override {
        kinds.push_back(kind);
        if (kind == CAbsRace::eEvent_Finished && argument)
            finished.push_back(reinterpret_cast<const CAbsVehicleData*>(argument)->m_iIndex);
    }
    bool Has(int kind) const { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); }
    std::vector<int> kinds;
    std::vector<int> finished;
};

}  // namespace

// The road as far as the start page: the boot screens, the start's loading movie, the
// save's first load on an empty flash, the start page over the menus' film, no file
// missing on the way; on the start page, points inside "BTN_start" show the button's grey.
TEST_F(GameRoad, FromTheBootScreensToTheStartPage) {
    // The start's loading movie ends by itself: its end is the movie player's own.
    const bool reached = RunUntil("ZStartView", 60 * 90);
    // The page and the film under it drawn for a second.
    if (reached) RunFrames(30);
    const std::string log = Log();
    ASSERT_TRUE(reached) << Timeline();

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
    const Rgb button = Shown({90, 90, 90});
    auto at = [&](float x, float y) {
        const int px = static_cast<int>(x * CQW_ZPlayerCfg::s_vSizeRatio.x);
        const float ratio = CQW_ZPlayerCfg::s_vSizeRatio.y;
        const int py = static_cast<int>((y - (14.0f * ratio - 45.0f)) * ratio);
        const size_t i = (static_cast<size_t>(py) * width + static_cast<size_t>(px)) * 3;
        return Rgb{picture[i], picture[i + 1], picture[i + 2]};
    };
    for (const auto& p : {std::pair<float, float>{320, 320}, {230, 305}, {410, 335}}) {
        const Rgb pixel = at(p.first, p.second);
        EXPECT_TRUE(Near(pixel, button, 6)) << p.first << ", " << p.second << ": " << int(pixel[0]) << " "
                                            << int(pixel[1]) << " " << int(pixel[2]);
    }
}


// The road on from the start page: "BTN_start" (pressed by +) opens the start's driver
// selection, whose "new" button leads to the name entry on an empty flash; every state in
// its order, no file missing on the way.
TEST_F(GameRoad, FromTheStartPageToTheNameEntry) {
    bool reached = RunUntil("ZStartView", 60 * 90);
    if (reached) reached = RunUntil("ZInsertDriverName", 60 * 30);
    const std::string log = Log();
    ASSERT_TRUE(reached) << Timeline();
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
    bool reached = RunUntil("ZInsertDriverName", 60 * 120);
    if (reached) reached = RunUntil("ZMainPage", 60 * 30);
    const std::string log = Log();
    ASSERT_TRUE(reached) << Timeline();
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
    bool reached = RunUntil("ZMainPage", 60 * 120);
    if (reached) reached = RunUntil("ZQuickRaceMenu", 60 * 30);
    const CQW_RPG_Race* own = nullptr;
    if (reached) {
        own = App().GetController()->GetGameModel()->GetRPGSystem()->GetDynastyMode()->GetSelectedRace();
        reached = RunUntil("LoadingStart", 60 * 30);
    }
    const std::string log = Log();
    ASSERT_TRUE(reached) << Timeline();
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


// The world is drawn from the grid on: a few hundred retraces after the race state is
// entered (the race itself starts some 730 retraces later), the upper half of the
// picture shows the sky's colour over much of it, and little of the picture is left
// black. Without the race's cameras in its world, all but the layout's shapes is black.
TEST_F(GameRoad, TheGridShowsTheRaceWorldBehindTheLayout) {
    const bool reached = RunUntil("Game", 60 * 180);
    CAbsRace* race = reached ? CQW_RunningRace::s_poRace : nullptr;
    if (race) RunFrames(240);
    ASSERT_TRUE(reached) << Timeline();
    ASSERT_NE(race, nullptr);
    ASSERT_FALSE(race->IsRaceStarted());

    // Every view the race films drives a camera of the race's world.
    ASSERT_GT(race->GetNumCameraMngs(), 0);
    for (int i = 0; i < race->GetNumCameraMngs(); ++i) {
        const CCameraMng* cameras = race->GetCameraMng(i);
        ASSERT_NE(cameras, nullptr);
        EXPECT_EQ(cameras->GetWorld(), race->GetWorld()) << i;
        EXPECT_NE(cameras->GetEngineCamera(), nullptr) << i;
    }

    Rgb skyColour{};
    ASSERT_TRUE(SkyColour(*race, skyColour));
    const Rgb sky = Shown(skyColour);
    const Rgb black = Shown({0, 0, 0});
    ASSERT_FALSE(Near(sky, black, 16));

    std::vector<u8> picture;
    u32 width = 0, height = 0;
    VIImpl::VIDisplay::ShownPicture(picture, width, height);
    ASSERT_EQ(width, static_cast<u32>(FrameTest::kWidth));
    ASSERT_GE(height, static_cast<u32>(FrameTest::kHeight));
    size_t skyPixels = 0, upper = 0, blackPixels = 0;
    const size_t total = static_cast<size_t>(width) * height;
    for (u32 y = 0; y < height; ++y) {
        for (u32 x = 0; x < width; ++x) {
            const size_t i = (static_cast<size_t>(y) * width + x) * 3;
            const Rgb pixel{picture[i], picture[i + 1], picture[i + 2]};
            if (Near(pixel, black, 2)) ++blackPixels;
            if (y < height / 2) {
                ++upper;
                if (Near(pixel, sky, 8)) ++skyPixels;
            }
        }
    }
    EXPECT_GT(skyPixels * 4, upper) << skyPixels << " of " << upper << " upper pixels show the sky ("
                                    << int(sky[0]) << " " << int(sky[1]) << " " << int(sky[2]) << ")";
    EXPECT_LT(blackPixels * 10, total) << blackPixels << " of " << total << " pixels are black";
}

// The whole road of one quick race as the program runs it unattended (RR_AUTOPILOT), from
// the boot screens: the start page, the name entry, the main page, the quick-race menu, one
// lap chosen on its set-up and confirmed, the loading screen, the race made and started by the grid; the
// autopilot takes car 0 round to the finish, the race ends with its results, recorded in
// the Instant Action race; "leave race" on the end-race overlay and "YES" on the dialog
// that asks, the results moved on by a press, and the quick-race menu again: every state
// in its order, no file missing on the way.
TEST_F(GameRoad, FromTheBootThroughAQuickRaceAndBack) {
    const bool reached = RunUntil("Game", 60 * 180);
    CQW_RPG_Race* own = nullptr;
    CAbsRace* race = nullptr;
    RaceEvents events;
    bool over = false;
    int laps = 0;
    if (reached) {
        own = App().GetController()->GetGameModel()->GetRPGSystem()->GetDynastyMode()->GetSelectedRace();
        race = CQW_RunningRace::s_poRace;
    }
    if (race) {
        race->AddListener(&events);
        laps = race->GetSettings() ? race->GetSettings()->m_iNumLaps : -1;
        // The grid's flight and lights, then the lap (about 3,100 retraces).
        for (int frames = 0; frames < 60 * 120 && !race->IsRaceOver(); frames += 30) RunFrames(30);
        over = race->IsRaceOver();
        // The results' events come with the step after the finish.
        RunFrames(2);
        race->RemoveListener(&events);
    }
    const bool started = race && race->IsRaceStarted();
    const bool finished = race && race->GetVData(0)->m_poRaceData->m_bFinished;
    // The race is freed on the way back: only what was read of it before is checked.
    const bool back = over && RunUntil("ZQuickRaceMenu", 60 * 30);
    const std::string log = Log();
    ASSERT_TRUE(reached) << Timeline();
    ASSERT_NE(race, nullptr);
    EXPECT_TRUE(started);
    // The one lap chosen on the set-up screen is the race's.
    EXPECT_EQ(laps, 1);
    ASSERT_TRUE(over) << Timeline();
    EXPECT_TRUE(events.Has(CAbsRace::eEvent_RaceEnd));
    EXPECT_TRUE(events.Has(CAbsRace::eEvent_Results));
    EXPECT_NE(std::find(events.finished.begin(), events.finished.end(), 0), events.finished.end());
    EXPECT_TRUE(finished);
    ASSERT_NE(own, nullptr);
    EXPECT_STREQ(own->GetTag(), "InstantRacing");
    EXPECT_TRUE(own->IsResultsRecorded());
    ASSERT_TRUE(back) << Timeline();

    const std::vector<std::string> states = Entered(log);
    // The road's landmarks, in their order.
    const std::vector<std::string> landmarks = {"ZStrapReminder", "ZSLegals", "ZSCopperfox", "ZSVarnholte",
                                                "ZStartLoading",  "ZStartView", "StartProfile", "ZInsertDriverName",
                                                "ZMainPage"};
    auto at = states.begin();
    for (const std::string& landmark : landmarks) {
        at = std::find(at, states.end(), landmark);
        ASSERT_NE(at, states.end()) << landmark << " is not entered in its place\n" << Timeline();
    }
    // From the main page on, every state.
    const std::vector<std::string> road = {
        "ZMainPage", "ZQuickRaceMode", "GrpZInstantAction", "TestRaceEnd", "SetInstantActionMode", "Background",
        "ZQuickRaceMenu", "StopMusic", "CreateQuickRace", "SafeStopMusic", "QuickRace", "BuildQuickRace",
        "EnableAntialias", "LoadingStart", "QibOverprintCaching", "Race", "Game", "RacePause", "EndConfirmBgnd",
        "EndConfirmExit", "LoadingEndRaceOk", "RamDriveCache", "QibMenuPreload", "EndLoading", "DestroyQuickRace",
        "ZMenuBefRace", "GrpZMenuBefRace", "TestRaceEnd", "ZQuickRaceMode", "GrpZInstantAction", "TestRaceEnd",
        "Background", "ZQuickRaceMenu"};
    EXPECT_EQ(std::vector<std::string>(at, states.end()), road);
    // The race's world still sets its two sun lights up from its settings (its file holds
    // none the world finds): that is told, but no file is missing.
    std::vector<std::string> misses = Misses(log);
    misses.erase(std::remove_if(misses.begin(), misses.end(),
                                [](const std::string& line) { return line.find("LIGHT SunLight") != std::string::npos; }),
                 misses.end());
    EXPECT_EQ(misses, std::vector<std::string>{});
}
