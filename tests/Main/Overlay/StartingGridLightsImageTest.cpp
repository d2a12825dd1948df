// The sample disc's start lights drawn over the race (lockstep clock): no lights while
// the cameras fly, then the red lamps 3, 2, 1 one under the other and the green one at
// the start, each alone in its colour; two runs draw the same pictures.
#include <gtest/gtest.h>

#include <vector>

#include "Main/Overlay/CQW_ZVGOStartingGrid.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Parser/CQW_ZBinParser.h"
#include "tests/Main/Overlay/OverlayRig.h"
#include "tests/Support/RamDriveFiles.h"

namespace {

using OverlayTest::OverlayRig;

constexpr int kSeason = 0;
// The lights' housing on the disc's movie: at (296, 40), 48 wide; the lamps 32 units
// square at x 8 inside it.
constexpr float kLampX = 296.0f + 24.0f;

class GridLights : public OverlayRig {
protected:
    void SetUp() override {
        withDevice = true;
        OverlayRig::SetUp();
        auto& files = TestSupport::RamDriveFiles::Files();
        for (auto it = files.begin(); it != files.end();)
            it = it->first == "Menu\\Starting_Grid.vxf" ? files.erase(it) : it + 1;
    }
    int MovieFrame() const { return Main() ? Main()->GetParser()->GetMainFrame() : -1; }
    // The rows of the lamps' column in that colour: first and count.
    struct Rows {
        int first = -1;
        int count = 0;
    };
    Rows RowsOf(const std::vector<u8>& picture, const std::vector<u8>& colour) const {
        const int x = static_cast<int>(kLampX * FrameTest::kWidth / CQW_ZPlayerCfg::s_vLogicalSize.x);
        Rows rows;
        for (int y = 0; y < FrameTest::kHeight; ++y)
            if (PixelAt(picture, x, y) == colour) {
                if (rows.first < 0) rows.first = y;
                ++rows.count;
            }
        return rows;
    }
    // The pictures drawn on the movie's frames 1, 21, 36, 51 and 66.
    std::vector<std::vector<u8>> Run() {
        std::vector<std::vector<u8>> pictures;
        Race(kSeason, false, 8, 0x1);
        if (!dynamic_cast<CQW_ZVGOStartingGrid*>(OpenMain())) return pictures;
        // Frames are drawn only where they are looked at: the game frames before the one
        // that shows the wanted movie frame are stepped (a movie of 30 frames a second
        // shows a frame every second game frame: the last of them leaves the countdown
        // at most one game frame long).
        pictures.push_back(DrawnFrame());
        for (int wanted : {21, 36, 51, 66}) {
            for (int guard = 0; guard < 2000 && (MovieFrame() < wanted - 1 || Main()->GetFrameCountdown() > kDt);
                 ++guard)
                Step(1);
            pictures.push_back(DrawnFrame());
            if (MovieFrame() != wanted) return {};
        }
        CloseMain();
        race.End();
        return pictures;
    }
};

TEST_F(GridLights, TheLampsLightInTurnAtTheirFrames) {
    const std::vector<std::vector<u8>> pictures = Run();
    ASSERT_EQ(pictures.size(), 5u);
    const std::vector<u8> red = ShownColour(230, 40, 30);
    const std::vector<u8> green = ShownColour(40, 220, 60);
    const std::vector<u8> housing = ShownColour(40, 40, 40);
    // While the cameras fly: no lights at all.
    EXPECT_EQ(RowsOf(pictures[0], housing).count, 0);
    EXPECT_EQ(RowsOf(pictures[0], red).count, 0);
    EXPECT_EQ(RowsOf(pictures[0], green).count, 0);
    // 3, 2, 1: one red lamp each, each lower than the one before; no green.
    int above = -1;
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        const Rows lamp = RowsOf(pictures[i], red);
        EXPECT_GT(lamp.count, 0);
        EXPECT_GT(lamp.first, above);
        above = lamp.first;
        EXPECT_EQ(RowsOf(pictures[i], green).count, 0);
        EXPECT_GT(RowsOf(pictures[i], housing).count, 0);
    }
    // "FRM_GO": the green lamp, below the last red one, alone.
    const Rows go = RowsOf(pictures[4], green);
    EXPECT_GT(go.count, 0);
    EXPECT_GT(go.first, above);
    EXPECT_EQ(RowsOf(pictures[4], red).count, 0);
    // The same again.
    EXPECT_EQ(Run(), pictures);
}

}  // namespace
