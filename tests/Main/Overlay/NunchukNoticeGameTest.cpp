// The Nunchuk notice of a split-screen race, in the game as the program runs it
// (GameTest::GameProgram over data/flow/quick_race_two.txt: both remotes with a Nunchuk,
// the two-player menu's single race, its set-up confirmed as soon as it takes presses,
// under the autopilot, its grid's camera flight cut short as a press of A cuts it). Once
// the race runs, remote 1's Nunchuk goes out: while player 1's controller layout does
// without it nothing shows; once the options give player 1 a layout that needs it, the
// notice's panel covers player 1's half (its layout 224 units lower than player 0's),
// player 0's half shows none, and the race stops for the pause screen. One run of the
// game: it takes minutes under the sanitizers.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_RunningRace.h"
#include "Main/App/CQW_App.h"
#include "Main/Flow/CGDController.h"
#include "Main/Model/CDUXSettings.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Overlay/CQW_PadDisconnectedAddOn.h"
#include "Platform/Host/InputFeed.h"
#include "Platform/VI/VIDisplay.h"
#include "Platform/WPAD/WPAD.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "tests/Engine/Support/WorldFrameSupport.h"
#include "tests/Main/Support/GameProgram.h"
#include "tests/Main/Support/ShownPicture.h"
#include "tests/SampleWorld/LayoutSource.h"

namespace {

using GameTest::Picture;
using GameTest::Rgb;
using GameTest::Shown;

// The first layout that needs the Nunchuk.
constexpr int kNunchukLayout = CQW_PadDisconnectedAddOn::kLastLayoutWithoutAddOn + 1;
// Player 1's half starts half the screen (240 rows) down; its notice stands in it as
// player 0's stands in the upper half.
constexpr int kHalfRows = 240;

class NunchukNoticeGame : public GameTest::GameProgram {
protected:
    // The road's presses up to the two-player set-up, then A on its focused button as soon
    // as the set-up takes presses, which confirms it as it stands (as the road's own, later
    // press does).
    void SetUp() override {
        Start(GameTest::Game::RoadScript("quick_race_two.txt", "Its set-up") +
              "1524 remote0 press A\n+4 remote0 release A\n");
    }

    CDUXSettings::SGameOptionsCfg* Options() {
        CGDController* controller = App().GetController();
        CDUXSettings* settings = controller ? controller->GetGameModel()->GetSettings() : nullptr;
        return settings ? settings->GetGameOptionsCfg() : nullptr;
    }
    static int PixelX(double x) { return GameTest::LayoutPixelX(x); }
    static int PixelY(double y) { return GameTest::LayoutPixelY(y); }
};

TEST_F(NunchukNoticeGame, ThePanelCoversPlayerOnesHalfOnceItsLayoutNeedsTheOutNunchuk) {
    // The panel of data/menu/NunchukDisconnected2.txt: its shape's size and colour, where it
    // is placed.
    const std::string source = LayoutSource::Read("NunchukDisconnected2.txt");
    const size_t line = source.find("name=IMG_nunchuk ");
    ASSERT_NE(line, std::string::npos);
    const std::vector<double> m = LayoutSource::Numbers(source, source.rfind('\n', line) + 1, "matrix");
    const std::vector<double> bounds = LayoutSource::Numbers(source, source.find("DefineShape id=1 "), "bounds");
    const std::vector<double> colour = LayoutSource::Numbers(source, source.find("FillStyle solid"), "color");
    ASSERT_EQ(m.size(), 6u);
    ASSERT_EQ(bounds.size(), 4u);
    ASSERT_EQ(colour.size(), 4u);
    const Rgb panel = Shown({static_cast<u8>(colour[0]), static_cast<u8>(colour[1]), static_cast<u8>(colour[2])});
    const double x0 = m[4] + bounds[0], y0 = m[5] + bounds[1], x1 = m[4] + bounds[2], y1 = m[5] + bounds[3];
    struct Point {
        double x, y;
    };
    // Its centre and points 3 units inside two corners.
    const std::vector<Point> places = {{(x0 + x1) / 2, (y0 + y1) / 2}, {x0 + 3, y0 + 3}, {x1 - 3, y1 - 3}};
    // How many of those points show the panel in a player's half.
    const auto covered = [&](const Picture& picture, int half) {
        int n = 0;
        for (const Point& p : places) n += picture.Shows(PixelX(p.x), PixelY(p.y) + half * kHalfRows, panel, 2);
        return n;
    };

    testing::internal::CaptureStderr();
    const bool reached = RunUntil("Game", 60 * 180);
    CAbsRace* race = reached ? CQW_RunningRace::s_poRace : nullptr;
    if (race) TheGame().CutTheGridFlight();
    int frames = 0;
    while (race && !race->IsRaceStarted() && frames < 1200) {
        RunFrames(10);
        frames += 10;
    }
    if (race && race->IsRaceStarted()) RunFrames(60);
    CDUXSettings::SGameOptionsCfg* options = Options();
    if (!race || !race->IsRaceStarted() || !options) {
        testing::internal::GetCapturedStderr();
        FAIL() << "no two-player race under way\n" << Timeline();
    }
    const int layout = options->iControllerCfg[1];
    ASSERT_LE(layout, CQW_PadDisconnectedAddOn::kLastLayoutWithoutAddOn) << "the game starts with plain layouts";

    // Both Nunchuks in, player 1 given the layout that needs one: nothing shows.
    options->iControllerCfg[1] = kNunchukLayout;
    RunFrames(30);
    const Picture bothIn = Picture::Shown();
    // Remote 1's Nunchuk out under a layout without it: nothing shows, the race goes on.
    options->iControllerCfg[1] = static_cast<int8_t>(layout);
    Host::RemoteInput remote = Host::InputFeed::GetRemote(1);
    remote.deviceType = WPAD_DEV_CORE;
    Host::InputFeed::SetRemote(1, remote);
    RunFrames(30);
    const Picture plainLayout = Picture::Shown();
    const bool pausedUnderPlainLayout = race->IsInPause();
    // The layout that needs it.
    options->iControllerCfg[1] = kNunchukLayout;
    RunFrames(30);
    const Picture out = Picture::Shown();
    const bool paused = race->IsInPause();
    testing::internal::GetCapturedStderr();

    EXPECT_EQ(covered(bothIn, 0), 0);
    EXPECT_EQ(covered(bothIn, 1), 0);
    EXPECT_EQ(covered(plainLayout, 1), 0);
    EXPECT_FALSE(pausedUnderPlainLayout);
    EXPECT_EQ(covered(out, 1), static_cast<int>(places.size())) << "the notice over player 1's half";
    EXPECT_EQ(covered(out, 0), 0) << "the notice over player 0's half";
    EXPECT_TRUE(paused) << "the race goes on without player 1's Nunchuk";
}

}  // namespace
