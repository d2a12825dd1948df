// The loading view's measure of its icons, over movies the tests write: the corners of
// each icon's square on the screen (where the menus' camera shows them), clamped as the
// loading picture needs them, and the published configuration compacted over the slots
// that measured a shape.
#include <gtest/gtest.h>

#include <cctype>

#include <string>
#include <vector>

#include "Main/Screens/Loading/CDUX_ZVEndLoading.h"
#include "Main/Screens/Loading/CDUX_ZVLoadingScreen.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Views/CQW_ZTransitionMng.h"
#include "tests/Main/Screens/Loading/LoadingRig.h"

namespace {

using LoadingTest::LoadingRig;

// A loading movie with icon squares of that size at those places (slot i at places[i];
// slots beyond them have no icon object; a negative x leaves the slot out).
std::string IconMovie(const std::vector<std::pair<int, int>>& places, int size = 64) {
    std::string source = "header rate=30 characters=8 stage=0,0,640,480\n" +
                         MenuTest::Rect(1, size, size, "255,255,255,255") +
                         "DefineSprite id=2\nPlaceObject2 depth=1 id=1 name=IMG_icona_load\nShowFrame\nEndSprite\n";
    for (size_t i = 0; i < places.size(); ++i) {
        if (places[i].first == -1000) continue;
        source += MenuTest::Place(static_cast<int>(i) + 1, 2, "MOV_icona0" + std::to_string(i), places[i].first,
                                  places[i].second);
    }
    return MenuTest::Movie(source + "DoAction Stop\nShowFrame\n");
}

struct MeasureCase {
    const char* name;
    std::vector<std::pair<int, int>> places;
    int measured;
    // Entry 0 of the published configuration: x of corners 0 to 3 (the camera keeps x),
    // and their y in the movie's units.
    u32 x[4];
    int movieY[4];
};

// The squares are drawn from their top-left corner round to the right: corner 0 is the
// top-left, 1 the bottom-left, 2 the top-right, 3 the bottom-right one.
const MeasureCase kMeasureCases[] = {
    {"inside", {{96, 400}}, 1, {96, 96, 160, 160}, {400, 464, 400, 464}},
    {"right edge 475 snaps to 480", {{411, 100}}, 1, {411, 411, 480, 480}, {100, 164, 100, 164}},
    {"right edge 469 stays", {{405, 100}}, 1, {405, 405, 469, 469}, {100, 164, 100, 164}},
    {"left -3 becomes 0", {{-3, 100}}, 1, {0, 0, 61, 61}, {100, 164, 100, 164}},
    {"a top above the screen becomes 0", {{100, -40}}, 1, {100, 100, 164, 164}, {-40, 24, -40, 24}},
    {"slots 0 and 2 only", {{10, 20}, {-1000, 0}, {300, 20}}, 2, {10, 10, 74, 74}, {20, 84, 20, 84}},
};

// The screen row of a movie's y: the menus' camera spans 420 lines for the picture's 388
// and stands 45 - 14 x 388 / 420 units up; above the screen is row 0.
u32 ScreenRow(int movieY) {
    const double ratio = 388.0 / 420.0;
    const double row = (movieY + 45.0 - 14.0 * ratio) * ratio;
    return row < 0.0 ? 0u : static_cast<u32>(row);
}

class LoadingMeasure : public LoadingRig, public ::testing::WithParamInterface<MeasureCase> {
protected:
    void SetUp() override {
        withCareer = false;
        Serve("Menu\\loading_screen_t.vxf", IconMovie(GetParam().places));
        LoadingRig::SetUp();
    }
};

TEST_P(LoadingMeasure, CornersAreClampedAndTheConfigurationIsCompacted) {
    const MeasureCase& c = GetParam();
    const u32 index = Open("Menu\\loading_screen_t.vxf");
    Step(1);
    CDUX_ZVLoadingScreenBase* view = View(index);
    ASSERT_NE(view, nullptr);
    view->PostDraw(kDt);
    EXPECT_EQ(view->GetMeasuredCount(), c.measured);
    const S_LOADINGCB* cfg = CDUX_ZVLoadingScreenBase::s_sLoadingCfg;
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(cfg[0].x[k], c.x[k]) << "corner " << k;
        EXPECT_EQ(cfg[0].y[k], ScreenRow(c.movieY[k])) << "corner " << k;
    }
    if (c.places.size() == 3) {
        // Slot 2's square is entry 1.
        EXPECT_EQ(cfg[1].x[0], 300u);
        EXPECT_EQ(cfg[1].x[2], 364u);
    }
    for (int e = c.measured; e < CDUX_ZVLoadingScreenBase::kIcons; ++e) {
        for (int k = 0; k < 4; ++k) EXPECT_EQ(cfg[e].x[k] | cfg[e].y[k], 0u) << "entry " << e;
    }
    // The squares are measured, not shown.
    CQW_ZPlacedObj* square = Find(player->GetFile(index), "IMG_icona_load");
    ASSERT_NE(square, nullptr);
    EXPECT_FALSE(square->IsVisible());
}

INSTANTIATE_TEST_SUITE_P(Icons, LoadingMeasure, ::testing::ValuesIn(kMeasureCases),
                         [](const ::testing::TestParamInfo<MeasureCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// The factory's rows: the loading movies get the loading view, with pad messages off
// while it lives; the end-loading movie its own view, whose transitions never wait for an
// exit animation.
class LoadingFactory : public LoadingRig {
protected:
    void SetUp() override {
        withCareer = false;
        Serve("Menu\\loading_start.vxf", IconMovie({{96, 400}}));
        LoadingRig::SetUp();
    }
};

TEST_F(LoadingFactory, TheLoadingAndEndLoadingMoviesGetTheirViews) {
    CQW_ZPlayerCfg::s_bPadNotificationEnabled = 1;
    const u32 start = Open("Menu\\loading_start.vxf");
    EXPECT_NE(dynamic_cast<CDUX_ZVLoadingScreen*>(player->GetFile(start)->GetView()), nullptr);
    EXPECT_EQ(CQW_ZPlayerCfg::s_bPadNotificationEnabled, 0);
    Close(start);
    EXPECT_EQ(CQW_ZPlayerCfg::s_bPadNotificationEnabled, 1);
    CDUX_ZVLoadingScreenBase::EndLoadingThread(true);

    const u32 numbered = Open("Menu\\loading_screen2.vxf");
    EXPECT_NE(dynamic_cast<CDUX_ZVLoadingScreen*>(player->GetFile(numbered)->GetView()), nullptr);

    CDUX_ZVEndLoading::s_fContinueBtnXPos = 12.0f;
    CDUX_ZVEndLoading::s_fWhiteBoxYPos = 40.0f;
    const u32 end = Open("Menu\\end_loading.vxf");
    CQW_ZFlashFile* movie = player->GetFile(end);
    EXPECT_NE(dynamic_cast<CDUX_ZVEndLoading*>(movie->GetView()), nullptr);
    EXPECT_FALSE(movie->GetTransitionMng()->HasExitAnimations());
    Close(end);
    EXPECT_EQ(CDUX_ZVEndLoading::s_fContinueBtnXPos, -1.0f);
    EXPECT_EQ(CDUX_ZVEndLoading::s_fWhiteBoxYPos, -1.0f);
}

}  // namespace
