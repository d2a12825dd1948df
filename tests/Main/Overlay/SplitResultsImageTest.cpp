// The two players' result halves of a two-player race drawn on the lockstep clock from the
// sample disc's movie: both halves show the result panel once both cars have finished;
// the confirm button shows in the second player's half alone, and only once the race has
// ended. Two runs draw the same pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GameLib/Race/CAbsRace.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Overlay/CDUX_ZVGOSResults.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "tests/Main/Overlay/OverlayRig.h"
#include "tests/Support/RamDriveFiles.h"

namespace {

using OverlayTest::OverlayRig;

constexpr int kInstantAction = 3;
constexpr int kSingleTwoPlayerRace = 0x900;
// The second player's half starts half the screen (240 rows) down, and its movie stands
// in it as the first player's stands in the upper half: the same rows, that much lower.
constexpr int kHalfRows = 240;

// Points of the disc's result movie (its own units) clear of its texts: the panel
// ((170, 150), 300 x 40, colour 20, 20, 40 at alpha 180) left of the result line, and the
// confirm button ((500, 150), 120 x 30, colour 40, 160, 60) left of and above its caption.
struct Point {
    const char* what;
    float x, y;
};
const Point kPanel[] = {{"the panel's left edge", 173.0f, 170.0f}, {"the panel's foot", 300.0f, 186.0f}};
const Point kButton[] = {{"the button's left edge", 502.0f, 165.0f}, {"the button's top", 560.0f, 152.5f}};

class SplitResultsImage : public OverlayRig {
protected:
    void SetUp() override {
        withDevice = true;
        OverlayRig::SetUp();
        // The disc's result movie in place of the rig's.
        auto& files = TestSupport::RamDriveFiles::Files();
        for (auto it = files.begin(); it != files.end();)
            it = it->first == "Menu\\GO_SRaceResult.vxf" ? files.erase(it) : it + 1;
    }
    static int ScreenY(float y) {
        const float ratio = CQW_ZPlayerCfg::s_vSizeRatio.y;
        return static_cast<int>(std::floor((y - (14.0f * ratio - 45.0f)) * ratio));
    }
    std::vector<u8> At(const std::vector<u8>& picture, const Point& p, int half) const {
        return PixelAt(picture, static_cast<int>(std::floor(p.x)), ScreenY(p.y) + half * kHalfRows);
    }
    // Both cars of a two-player race of three have finished: the picture then, and the
    // one after the race's end.
    std::vector<std::vector<u8>> Run() {
        Race(kInstantAction, true, 3, 0x3);
        model->SetMenuMode(static_cast<CDUX_GameModel::EMenuMode>(kSingleTwoPlayerRace));
        if (!OpenMain()) return {};
        for (int p = 0; p < 2; ++p) {
            race.Fire(CAbsRace::eEvent_Finished, race.Car(p));
            if (!SlotView<CDUX_ZVGOSResults>(p)) return {};
        }
        Step(2);
        std::vector<std::vector<u8>> pictures;
        pictures.push_back(DrawnFrame());
        race.Fire(CAbsRace::eEvent_RaceEnd);
        Step(1);
        pictures.push_back(DrawnFrame());
        CloseMain();
        race.End();
        CQW_ZView::s_szViewTransition = nullptr;
        return pictures;
    }
};

TEST_F(SplitResultsImage, TheConfirmButtonShowsInTheSecondPlayersHalfOnlyOnceTheRaceEnds) {
    const std::vector<std::vector<u8>> pictures = Run();
    ASSERT_EQ(pictures.size(), 2u);
    // The panel over the race's black: its colour by its alpha.
    auto overBlack = [](int c) { return static_cast<u8>((c * 180 + 127) / 255); };
    const std::vector<u8> panel = ShownColour(overBlack(20), overBlack(20), overBlack(40));
    const std::vector<u8> button = ShownColour(40, 160, 60);
    const std::vector<u8> black = ShownColour(0, 0, 0);
    const struct {
        const char* when;
        bool raceEnded;
    } moments[] = {{"both finished", false}, {"the race ended", true}};
    for (int m = 0; m < 2; ++m) {
        SCOPED_TRACE(moments[m].when);
        const std::vector<u8>& picture = pictures[m];
        for (int half = 0; half < 2; ++half) {
            SCOPED_TRACE(half);
            for (const Point& p : kPanel) {
                const std::vector<u8> shown = At(picture, p, half);
                ASSERT_EQ(shown.size(), 3u) << p.what;
                for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(shown[ch], panel[ch], 2) << p.what << " " << ch;
            }
            const bool lit = moments[m].raceEnded && half == 1;
            for (const Point& p : kButton) EXPECT_EQ(At(picture, p, half), lit ? button : black) << p.what;
        }
    }
    EXPECT_TRUE(Run() == pictures) << "a second run";
}

}  // namespace
