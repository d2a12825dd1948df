// The stop-start view from the sample disc's movie: the race started once, in its set-up,
// after the players' movies opened and the view listened; the pad notices off while its
// fade is on screen, on once it has shown and gone, and off for good without a fade; the
// disc's black fades cover the screen to its edges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Main/Overlay/CDUX_ZVGOStopStart.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "tests/Main/Overlay/OverlayRig.h"
#include "tests/SampleWorld/LayoutSource.h"

namespace {

using OverlayTest::OverlayRig;

constexpr int kTutorial = 5;

class StopStart : public OverlayRig {};

TEST_F(StopStart, TheRaceStartsAtTheOpenAndNoticesWaitForTheFade) {
    CQW_ZPlayerCfg::s_bPadNotificationEnabled = 1;
    Race(kTutorial, false, 2, 0x1);
    // The disc's movie, not one the test writes.
    CDUX_ZVGOStopStart* view = dynamic_cast<CDUX_ZVGOStopStart*>(OpenMain("Menu\\GO_StopStart.vxf"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(race.race->startSlots, std::vector<int>({1}));
    EXPECT_EQ(race.race->startListened, std::vector<bool>({true}));
    EXPECT_TRUE(race.race->IsRaceStarted());
    EXPECT_EQ(CQW_ZPlayerCfg::s_bPadNotificationEnabled, 0);
    // The fade covers the movie's first 30 frames.
    std::vector<int> switches;
    u8 last = CQW_ZPlayerCfg::s_bPadNotificationEnabled;
    for (int frame = 1; frame <= 90; ++frame) {
        Step(1);
        if (CQW_ZPlayerCfg::s_bPadNotificationEnabled != last) switches.push_back(frame);
        last = CQW_ZPlayerCfg::s_bPadNotificationEnabled;
        if (frame == 30) {
            EXPECT_TRUE(view->IsFadeShown());
        }
    }
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_GT(switches[0], 30);
    EXPECT_EQ(CQW_ZPlayerCfg::s_bPadNotificationEnabled, 1);
    EXPECT_FALSE(view->IsFadeShown());
    EXPECT_EQ(race.race->startSlots.size(), 1u);
}

TEST_F(StopStart, NoticesGoOffWheneverTheFadeShowsAgain) {
    Serve("Menu\\GO_StopStart.vxf", MenuTest::Movie(OverlayTest::Layout(448, {"IMG_fade_black"})));
    Race(kTutorial, false, 2, 0x1);
    CDUX_ZVGOStopStart* view = dynamic_cast<CDUX_ZVGOStopStart*>(OpenMain("Menu\\GO_StopStart.vxf"));
    ASSERT_NE(view, nullptr);
    Step(1);
    ASSERT_TRUE(view->IsFadeShown());
    CQW_ZPlacedObj* fade = Find(Main(), "IMG_fade_black");
    ASSERT_NE(fade, nullptr);
    const struct {
        bool visible;
        u8 notices;
    } steps[] = {{true, 0}, {false, 1}, {false, 1}, {true, 0}, {false, 1}};
    for (const auto& s : steps) {
        fade->SetVisible(s.visible);
        Step(1);
        EXPECT_EQ(CQW_ZPlayerCfg::s_bPadNotificationEnabled, s.notices);
    }
}

TEST_F(StopStart, WithoutAFadeNoticesStayOff) {
    CQW_ZPlayerCfg::s_bPadNotificationEnabled = 1;
    Serve("Menu\\GO_StopStart.vxf", MenuTest::Movie(OverlayTest::Layout(448, {"IMG_gfx1"})));
    Race(kTutorial, false, 2, 0x1);
    ASSERT_NE(OpenMain("Menu\\GO_StopStart.vxf"), nullptr);
    for (int frame = 0; frame < 40; ++frame) {
        Step(1);
        ASSERT_EQ(CQW_ZPlayerCfg::s_bPadNotificationEnabled, 0) << frame;
    }
}

// The race's black fades on the sample disc cover the screen to its edges: the menus'
// camera shows more than a 448-unit stage (it spans 420 lines for the picture's 388 and
// stands 45 - 14 x 388 / 420 units up), and the fades reach past the stage to fill it.
TEST(BlackFades, CoverTheScreenToItsEdges) {
    const double ratio = 388.0 / 420.0, offset = 14.0 * ratio - 45.0;
    for (const char* movie : {"GO_StopStart.txt", "Starting_Grid.txt"}) {
        SCOPED_TRACE(movie);
        const std::string source = LayoutSource::Read(movie);
        const size_t placed = source.rfind('\n', source.find(" name=IMG_fade_black")) + 1;
        const std::vector<double> id = LayoutSource::Numbers(source, placed, "id");
        std::vector<double> matrix = LayoutSource::Numbers(source, placed, "matrix");
        if (matrix.empty()) matrix = {1, 1, 0, 0, 0, 0};
        ASSERT_EQ(id.size(), 1u);
        ASSERT_EQ(matrix.size(), 6u);
        const size_t shape = source.find("DefineShape id=" + std::to_string(static_cast<int>(id[0])) + " ");
        const std::vector<double> bounds = LayoutSource::Numbers(source, shape, "bounds");
        ASSERT_EQ(bounds.size(), 4u);
        EXPECT_LE(bounds[0] + matrix[4], 0.0);
        EXPECT_GE(bounds[2] + matrix[4], 640.0);
        EXPECT_LE((bounds[1] + matrix[5] - offset) * ratio, 0.0);
        EXPECT_GE((bounds[3] + matrix[5] - offset) * ratio, 480.0);
    }
}

}  // namespace
