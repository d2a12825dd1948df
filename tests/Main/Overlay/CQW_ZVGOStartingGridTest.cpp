// The starting grid: the grid line's extent and ends from the cars' projections; the
// sample disc's grid movie over an eight-car season race: the driver bars' texts and
// cars, the camera flights and their skip, the labels that ready and start the race.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CameraLib/CCameraMng.h"
#include "CameraLib/CQW_StartingGridParam.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GenericLib/QWHash.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Career/CQW_RPG_Talent.h"
#include "Main/Overlay/CQW_ZVGOStartingGrid.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Parser/CQW_ZBinParser.h"
#include "tests/Main/Overlay/OverlayRig.h"
#include "tests/Support/RamDriveFiles.h"

namespace {

using NOX::GVector3;
using OverlayTest::OverlayRig;

constexpr int kSeason = 0;
constexpr int kInstantAction = 3;

TEST(StartingGridLine, ExtentFromTheCarsProjections) {
    const struct {
        const char* what;
        std::vector<float> projections;
        float front;
        float back;
    } cases[] = {
        // One car on the centre: no extent, so the back moves out by one.
        {"one car", {0.0f}, 0.0f, -1.0f},
        // 3 does not pass a front already moved out to 6.
        {"1, 3, -4", {1.0f, 3.0f, -4.0f}, 6.0f, -4.0f},
        {"3, 1, -4", {3.0f, 1.0f, -4.0f}, 8.0f, -4.0f},
        {"all behind", {-2.0f, -1.0f}, 0.0f, -2.0f},
        {"no cars", {}, 0.0f, -1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        float front = 99.0f;
        float back = 99.0f;
        CQW_ZVGOStartingGrid::GridExtent(c.projections.data(), static_cast<int>(c.projections.size()), front, back);
        EXPECT_FLOAT_EQ(front, c.front);
        EXPECT_FLOAT_EQ(back, c.back);
    }
}

TEST(StartingGridLine, EndsLieOnTheLineThroughTheMean) {
    // Projections 1, 3, -4 along x around the mean (10, 0, 5), the cars off the line
    // sideways.
    const GVector3 d(1.0f, 0.0f, 0.0f);
    const GVector3 cars[] = {GVector3(11.0f, 0.0f, 7.0f), GVector3(13.0f, 0.0f, 3.0f), GVector3(6.0f, 0.0f, 5.0f)};
    const struct {
        const char* what;
        bool frontPlayer;
        float firstX;
        float secondX;
    } cases[] = {
        {"one player, or the second of two", false, 16.0f, 6.0f},
        // The first player's flight stops 2.0 behind the front end.
        {"first of two players", true, 16.0f, 14.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GVector3 first, second;
        CQW_ZVGOStartingGrid::GridEnds(cars, 3, d, c.frontPlayer, first, second);
        EXPECT_FLOAT_EQ(first.x, c.firstX);
        EXPECT_FLOAT_EQ(second.x, c.secondX);
        for (const GVector3& end : {first, second}) {
            EXPECT_FLOAT_EQ(end.y, 0.0f);
            EXPECT_FLOAT_EQ(end.z, 5.0f);
        }
    }
}

class StartingGrid : public OverlayRig {
protected:
    // The disc's grid movie in place of the rig's.
    void SetUp() override {
        OverlayRig::SetUp();
        auto& files = TestSupport::RamDriveFiles::Files();
        for (auto it = files.begin(); it != files.end();)
            it = it->first == "Menu\\Starting_Grid.vxf" ? files.erase(it) : it + 1;
    }
    CQW_ZVGOStartingGrid* Open(int mode, int cars, unsigned int humans, bool multiplayer = false) {
        Race(mode, multiplayer, cars, humans);
        return dynamic_cast<CQW_ZVGOStartingGrid*>(OpenMain());
    }
    CQW_StartingGridParam* Sequence(int player) const {
        CCameraMng* cameras = race.race->GetCameraMng(player);
        return cameras ? cameras->GetStartingGrid() : nullptr;
    }
    int MovieFrame() const { return Main() ? Main()->GetParser()->GetMainFrame() : -1; }
};

// The career's driver of car v of the running race (its grid slot, as the race numbered it).
const CQW_RPG_Driver* DriverOf(CQW_RPG_Race* selected, CAbsRace* race, int v) {
    return selected->GetGridDriver(race->GetVData(v)->m_poVehicle->GetPhysicsComponent()->m_iIndex);
}

TEST_F(StartingGrid, BarsShowTheGridDriversOfTheCars) {
    CQW_ZVGOStartingGrid* grid = Open(kSeason, 8, 0x1);
    ASSERT_NE(grid, nullptr);
    Step(1);
    CQW_RPG_Race* selected = model->GetRPGSystem()->GetDynastyMode()->GetSelectedRace();
    const CQW_ZTextMng& texts = player->GetTextMng();
    int named = 0;
    for (int v = 0; v < CQW_ZVGOStartingGrid::kBars; ++v) {
        SCOPED_TRACE(v);
        // A grid slot the career has no driver for keeps its texts empty.
        const CQW_RPG_Driver* driver = DriverOf(selected, race.race, v);
        named += driver != nullptr;
        const std::string bar = "MOV_pos_" + std::to_string(v + 1);
        CQW_ZPlacedObj* clip = Find(Main(), bar.c_str());
        ASSERT_NE(clip, nullptr);
        const char* fields[] = {"txt_name", "txt_talent", "txt_lvl", "txt_level"};
        std::string shown[CQW_ZVGOStartingGrid::kFields];
        for (int f = 0; f < CQW_ZVGOStartingGrid::kFields; ++f) {
            CQW_ZPlacedObj* text = Find(clip->GetFirstChild(), fields[f]);
            ASSERT_NE(text, nullptr);
            // The bar's own field, shown by its own object.
            EXPECT_EQ(text->GetTextEntry(), grid->GetBarText(v, f));
            EXPECT_TRUE(text->IsEnabled());
            shown[f] = MenuTest::Shown(text->GetTextEntry(), texts);
        }
        const CQW_RPG_Talent* talent = driver ? driver->GetTalent() : nullptr;
        EXPECT_EQ(shown[0], driver ? MenuTest::Narrow(driver->GetName()) : "");
        EXPECT_EQ(shown[1], talent ? MenuTest::Narrow(texts.GetString(static_cast<s32>(QBID("TALENTS")), talent->iTextRow)) : "");
        EXPECT_EQ(shown[2], driver ? std::to_string(driver->GetLevel()) : "");
        EXPECT_EQ(shown[3], "");
        // Each bar aims at its own car against car 0, and keeps its clip out of sight.
        const CQW_ZOGO_RPGFadingFlag& flag = grid->GetBar(v);
        EXPECT_TRUE(flag.HasData());
        EXPECT_TRUE(flag.IsActive());
        EXPECT_EQ(flag.GetOpponent(), race.race->GetVData(v)->m_poVehicle);
        EXPECT_EQ(flag.GetOwn(), race.race->GetVData(0)->m_poVehicle);
        EXPECT_EQ(flag.GetCallbackObj(), clip);
        EXPECT_FALSE(clip->IsVisible());
    }
    // The rig's race draws no grid opponents: the player's car has a driver, the others
    // show empty texts.
    EXPECT_GE(named, 1);
    EXPECT_LT(named, CQW_ZVGOStartingGrid::kBars);
    // The condition bar and its pictures are the bar's.
    CQW_ZPlacedObj* condition = Find(Find(Main(), "MOV_pos_2")->GetFirstChild(), "MOV_driver_cond");
    EXPECT_EQ(const_cast<CQW_ZOGO_RPGFadingFlag&>(grid->GetBar(1)).GetBar().GetCallbackObj(), condition);
}

TEST_F(StartingGrid, BarsPastTheCarsHideTheirTexts) {
    CQW_ZVGOStartingGrid* grid = Open(kSeason, 3, 0x1);
    ASSERT_NE(grid, nullptr);
    Step(3);
    for (int v = 0; v < CQW_ZVGOStartingGrid::kBars; ++v) {
        SCOPED_TRACE(v);
        const bool car = v < 3;
        for (int f = 0; f < CQW_ZVGOStartingGrid::kFields; ++f) {
            CQW_ZPlacedObj* text = grid->GetBarField(v, f)->GetCallbackObj();
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->IsEnabled(), car) << f;
            if (!car) {
                EXPECT_FALSE(text->IsVisible()) << f;
            }
        }
        const CQW_ZOGO_RPGFadingFlag& flag = grid->GetBar(v);
        EXPECT_EQ(flag.IsActive(), car);
        // A bar without a car of its own sits on car 0.
        EXPECT_EQ(flag.GetOpponent(), race.race->GetVData(car ? v : 0)->m_poVehicle);
        if (!car) {
            EXPECT_EQ(MenuTest::Shown(grid->GetBarText(v, 0), player->GetTextMng()), "");
        }
    }
}

TEST_F(StartingGrid, AQuickRaceHidesItsBarsAtBinding) {
    CQW_ZVGOStartingGrid* grid = Open(kInstantAction, 4, 0x1);
    ASSERT_NE(grid, nullptr);
    // The first frame places and binds the bars: hidden and disabled.
    player->Frame(0.0f);
    for (int v = 0; v < 4; ++v) {
        SCOPED_TRACE(v);
        CQW_ZPlacedObj* clip = grid->GetBar(v).GetCallbackObj();
        ASSERT_NE(clip, nullptr);
        EXPECT_FALSE(clip->IsVisible());
        EXPECT_FALSE(clip->IsEnabled());
        // The view's frame switches them as the draw switch says.
        EXPECT_TRUE(grid->GetBar(v).IsActive());
    }
    // Disabled, their texts never bind.
    for (int f = 0; f < CQW_ZVGOStartingGrid::kFields; ++f) EXPECT_EQ(grid->GetBarField(0, f)->GetCallbackObj(), nullptr);
}

TEST_F(StartingGrid, TheFlightLeadsThroughTheLabelsToTheStart) {
    const struct {
        const char* what;
        bool multiplayer;
        unsigned int humans;
        size_t starts;
    } cases[] = {{"one player", false, 0x1, 1}, {"two players", true, 0x3, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQW_ZPlayerCfg::s_bPadNotificationEnabled = 1;
        CQW_ZVGOStartingGrid* grid = Open(c.multiplayer ? kInstantAction : kSeason, 8, c.humans, c.multiplayer);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->GetPlayers(), c.multiplayer ? 2 : 1);
        EXPECT_EQ(CQW_ZPlayerCfg::s_bPadNotificationEnabled, 0);
        for (int p = 0; p < grid->GetPlayers(); ++p) {
            ASSERT_NE(Sequence(p), nullptr) << p;
            EXPECT_EQ(Sequence(p)->GetState(), CQW_StartingGridParam::STATE_HOLD) << p;
        }
        // The movie waits on its first frame while the cameras fly; the glide into the
        // chase camera jumps it to "FRM_noflash" two frames after it began.
        int frames = 0;
        while (grid->GetLabelCountdown() != 1 && frames < 2000) {
            Step(1);
            ++frames;
            ASSERT_EQ(MovieFrame(), 1) << frames;
            ASSERT_FALSE(race.race->IsRaceStarted());
        }
        ASSERT_EQ(grid->GetLabelCountdown(), 1);
        EXPECT_TRUE(race.race->beforeStart.empty());
        Step(1);
        EXPECT_EQ(MovieFrame(), 1);
        Step(1);
        EXPECT_EQ(grid->GetLabelCountdown(), -1);
        Step(1);
        EXPECT_EQ(MovieFrame(), 6);
        EXPECT_EQ(race.race->beforeStart, std::vector<bool>({true}));
        EXPECT_EQ(CQW_ZPlayerCfg::s_bPadNotificationEnabled, 1);
        EXPECT_FALSE(race.race->IsRaceStarted());
        // The lights run to "FRM_GO" (frame 66), which starts the race once per player.
        while (MovieFrame() < 66 && frames < 4000) {
            Step(1);
            ++frames;
            ASSERT_EQ(race.race->IsRaceStarted(), MovieFrame() >= 66) << MovieFrame();
        }
        EXPECT_EQ(race.race->startSlots.size(), c.starts);
        for (int p = 0; p < grid->GetPlayers(); ++p)
            EXPECT_EQ(Sequence(p)->GetState(), CQW_StartingGridParam::STATE_RACE) << p;
        // The green light is on with the start; the red ones are gone.
        EXPECT_NE(grid->GetLightGroup().GetCallbackObj(), nullptr);
        for (int light = 0; light < CQW_ZVGOStartingGrid::kLights; ++light)
            EXPECT_EQ(grid->GetLight(light).GetCallbackObj() != nullptr, light == 0 || light == 4) << light;
        Step(200);
        EXPECT_EQ(race.race->startSlots.size(), c.starts);
        for (int p = 0; p < grid->GetPlayers(); ++p)
            EXPECT_EQ(Sequence(p)->GetState(), CQW_StartingGridParam::STATE_RACE) << p;
        CloseMain();
        // Closing turns the notices on.
        EXPECT_EQ(CQW_ZPlayerCfg::s_bPadNotificationEnabled, 1);
        race.End();
    }
}

TEST_F(StartingGrid, AFlightThatCutsPlaysTheMovieAndChangeViewHandsTheCameraBack) {
    CQW_ZVGOStartingGrid* grid = Open(kSeason, 8, 0x1);
    ASSERT_NE(grid, nullptr);
    // The player's camera is the bonnet camera, which the flight cuts to.
    CCameraMng* cameras = race.race->GetCameraMng(0);
    Sequence(0)->GoToNextState(cameras);
    cameras->SetMode(CCameraItem::MODE_BONNET, false, nullptr, nullptr, 0.0f);
    grid->Reset();
    ASSERT_EQ(Sequence(0)->GetState(), CQW_StartingGridParam::STATE_HOLD);
    int frames = 0;
    while (Sequence(0)->GetState() != CQW_StartingGridParam::STATE_WAIT_CUT && frames < 2000) {
        Step(1);
        ++frames;
        ASSERT_EQ(MovieFrame(), 1) << frames;
    }
    ASSERT_EQ(Sequence(0)->GetState(), CQW_StartingGridParam::STATE_WAIT_CUT);
    // The cut plays the movie on from the next frame, without the jump: at 30 frames a
    // second, frame 3 within four game frames.
    EXPECT_EQ(grid->GetLabelCountdown(), -1);
    for (int i = 0; i < 4 && MovieFrame() < 3; ++i) Step(1);
    EXPECT_EQ(MovieFrame(), 3);
    // "FRM_changeview" (frame 3) handed the bonnet camera back; the flash holds notices off.
    EXPECT_EQ(Sequence(0)->GetState(), CQW_StartingGridParam::STATE_CUT);
    EXPECT_EQ(cameras->GetMode(), CCameraItem::MODE_BONNET);
    EXPECT_TRUE(grid->AreNoticesHeld());
    EXPECT_EQ(CQW_ZPlayerCfg::s_bPadNotificationEnabled, 0);
    // The flash is gone two movie frames on.
    for (int i = 0; i < 4 && MovieFrame() < 5; ++i) Step(1);
    Step(1);
    EXPECT_FALSE(grid->AreNoticesHeld());
    EXPECT_EQ(CQW_ZPlayerCfg::s_bPadNotificationEnabled, 1);
}

TEST_F(StartingGrid, OkCutsTheFlightShortOnlyEarly) {
    CQW_ZVGOStartingGrid* grid = Open(kSeason, 8, 0x1);
    ASSERT_NE(grid, nullptr);
    Step(2);
    ASSERT_EQ(Sequence(0)->GetState(), CQW_StartingGridParam::STATE_HOLD);
    CQW_ZPlayerCfg::s_bPadNotificationEnabled = 1;
    const float timer = Sequence(0)->GetTimer();
    Next("remote0 hold A");
    Step(1);
    // Not advanced; the movie plays; notices off.
    EXPECT_FLOAT_EQ(Sequence(0)->GetTimer(), timer);
    EXPECT_EQ(CQW_ZPlayerCfg::s_bPadNotificationEnabled, 0);
    Next("remote0 hold none");
    Step(4);
    EXPECT_GT(MovieFrame(), 1);
    // "FRM_changeview" handed the cameras back at once.
    Step(4);
    EXPECT_GE(Sequence(0)->GetState(), CQW_StartingGridParam::STATE_RESTORED);
}

TEST_F(StartingGrid, OkIsIgnoredOnceTheFlightBlends) {
    CQW_ZVGOStartingGrid* grid = Open(kSeason, 8, 0x1);
    ASSERT_NE(grid, nullptr);
    int frames = 0;
    while (Sequence(0)->GetState() < CQW_StartingGridParam::STATE_BLEND && frames < 2000) {
        Step(1);
        ++frames;
    }
    ASSERT_EQ(Sequence(0)->GetState(), CQW_StartingGridParam::STATE_BLEND);
    Next("remote0 hold A");
    Step(3);
    EXPECT_EQ(MovieFrame(), 1);
    EXPECT_EQ(CQW_ZPlayerCfg::s_bPadNotificationEnabled, 0);
    Next("remote0 hold none");
}

}  // namespace
