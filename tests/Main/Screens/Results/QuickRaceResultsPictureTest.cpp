// The quick race's results screen from the sample disc as the player sees it, drawn over
// a race of eight runners finished by hand: the leader's row carries the widest texts
// (its race time in full where the others show a gap). Read from the picture: every text
// of a row stands apart from its neighbours by more than the space between two words of
// one text (the result line's), so the leader's race time and best lap never read as one;
// every text stays on its row's band; the player's result line shows every word; the
// continue box carries its label.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Screens/Results/CDUX_ZVQuickRaceResults.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "tests/Main/Screens/Results/ResultsRig.h"

namespace {

using ResultsTest::ResultsRig;

// The layout (data/menu/quickrace_results.txt): the rows' bands 570 x 34 from (35, 80),
// 39 apart, their amber focus bar in the last 3 units; the result line from (40, 50).
constexpr int kRowLeft = 35, kRowTop = 80, kRowPitch = 39, kRowWidth = 570, kTextRows = 31;
constexpr int kResultTop = 50, kResultHeight = 20;
// The most columns between the white ink of two letters of one word.
constexpr int kLetterGap = 6;
// The bands' blue, and the picture's behind them.
constexpr u8 kBand[3] = {30, 45, 80};
constexpr u8 kPicture[3] = {20, 30, 60};

// The leader's race time of twelve minutes, the field within a minute, the player seventh.
const std::vector<ResultsRig::SFinish> kEight = {
    {754.39f, 93.5f, true, 8},  {755.02f, 93.8f, true, 8},  {757.84f, 94.1f, true, 8},
    {760.31f, 94.4f, true, 8},  {763.71f, 94.9f, true, 8},  {764.14f, 95.0f, true, 8},
    {764.29f, 95.3f, true, 8},  {781.56f, 97.9f, true, 8}};
constexpr int kPlayer = 6;

// A run of columns holding white ink, [first, last].
struct InkRun {
    int first, last;
};

class QuickRaceResultsPicture : public ResultsRig {
protected:
    void SetUp() override {
        withDevice = true;
        ResultsRig::SetUp();
    }
    // A stage row on the picture (the menu player's camera).
    static int PixelY(int y) {
        const float r = CQW_ZPlayerCfg::s_vSizeRatio.y;
        return static_cast<int>((static_cast<float>(y) - (14.0f * r - 45.0f)) * r);
    }
    static bool White(const std::vector<u8>& p) { return p.size() == 3 && p[0] >= 200 && p[1] >= 200 && p[2] >= 200; }
    // The runs of white ink between stage rows top and bottom, left to right.
    static std::vector<InkRun> Ink(const std::vector<u8>& picture, int top, int bottom) {
        std::vector<InkRun> runs;
        for (int x = 0; x < FrameTest::kWidth; ++x) {
            bool ink = false;
            for (int y = PixelY(top); y < PixelY(bottom) && !ink; ++y) ink = White(PixelAt(picture, x, y));
            if (!ink) continue;
            if (!runs.empty() && runs.back().last == x - 1) {
                runs.back().last = x;
            } else {
                runs.push_back({x, x});
            }
        }
        return runs;
    }
    // Runs closer than gap joined: the texts as one reads them.
    static std::vector<InkRun> Texts(const std::vector<InkRun>& runs, int gap) {
        std::vector<InkRun> texts;
        for (const InkRun& r : runs) {
            if (!texts.empty() && r.first - texts.back().last <= gap) {
                texts.back().last = r.last;
            } else {
                texts.push_back(r);
            }
        }
        return texts;
    }
    static int Words(const std::string& text) {
        int n = 0;
        for (size_t i = 0; i < text.size(); ++i) n += text[i] != ' ' && (i == 0 || text[i - 1] == ' ');
        return n;
    }
};

TEST_F(QuickRaceResultsPicture, EveryRowsTextsStandApartOnItsBandAndTheResultLineIsWhole) {
    CQW_RPG_Race* race = Select(CQW_RPG_Race::eSeason);
    ASSERT_NE(race, nullptr);
    race->SetNOfTotalOpponents(7);
    race->FillEmptyPlacesWithOpponents();
    Finish(*race, kEight, kPlayer);
    CDUX_ZVQuickRaceResults* view = OpenResults<CDUX_ZVQuickRaceResults>("Menu\\quickrace_results.vxf");
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetRowCount(), 8);
    const std::string result = Key("QUICK_RACE_RESULTS", kPlayer);
    // The texts each row shows: position, driver (none for a player without a name), race
    // time (the gap below the leader), best lap.
    std::vector<size_t> shown;
    for (int i = 0; i < 8; ++i) {
        size_t n = 0;
        for (int field = 0; field < 4; ++field) n += !RowText(view->GetRowButton(i), field).empty();
        shown.push_back(n);
    }
    DrawnFrame();
    const std::vector<u8> picture = DrawnFrame();
    CloseResults();
    ASSERT_FALSE(picture.empty());

    // The result line: the letters of a word stand within a few columns of each other (no
    // more than their glyphs' dark edges and side bearings), its words a space apart, so it
    // shows whole when its ink reads as one text a word; the widest gap between its runs
    // is the space between two of its words.
    ASSERT_NE(result.find(' '), std::string::npos) << result;
    const std::vector<InkRun> line = Ink(picture, kResultTop, kResultTop + kResultHeight);
    EXPECT_EQ(static_cast<int>(Texts(line, kLetterGap).size()), Words(result))
        << "\"" << result << "\" is not shown whole";
    int word = 0;
    for (size_t i = 1; i < line.size(); ++i) word = std::max(word, line[i].first - line[i - 1].last);
    ASSERT_GT(word, kLetterGap);

    // The screen's picture fills the screen: no black band above or below it.
    const std::vector<u8> backdrop = ShownColour(kPicture[0], kPicture[1], kPicture[2]);
    for (int y : {0, FrameTest::kHeight - 1}) {
        int other = 0;
        for (int x = 0; x < FrameTest::kWidth; ++x) other += PixelAt(picture, x, y) != backdrop;
        EXPECT_EQ(other, 0) << "screen row " << y;
    }

    const std::vector<u8> band = ShownColour(kBand[0], kBand[1], kBand[2]);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE("row " + std::to_string(i + 1));
        const int top = kRowTop + i * kRowPitch;
        // The band's right edge on the picture, through its middle.
        int right = -1;
        for (int x = kRowLeft; x < FrameTest::kWidth; ++x)
            if (PixelAt(picture, x, PixelY(top + 2)) == band) right = x;
        ASSERT_GE(right, kRowLeft + kRowWidth - 2);
        const std::vector<InkRun> texts = Texts(Ink(picture, top, top + kTextRows), word);
        std::string seen;
        for (const InkRun& t : texts) seen += " " + std::to_string(t.first) + ".." + std::to_string(t.last);
        ASSERT_EQ(texts.size(), shown[static_cast<size_t>(i)]) << "texts closer than two words of one text:" << seen;
        EXPECT_LT(texts.back().last, right) << "the best lap runs off the band";
        EXPECT_GT(texts.front().first, kRowLeft);
    }
}

// The green box at the bottom right (the continue button's place "MOV_load", 120 x 30 from
// (480, 428)) carries the command buttons' label, "A: OK" from the shared dictionary:
// white ink inside it, as wide as the label's letters.
TEST_F(QuickRaceResultsPicture, TheContinueBoxCarriesItsLabel) {
    CQW_RPG_Race* race = Select(CQW_RPG_Race::eSeason);
    ASSERT_NE(race, nullptr);
    race->SetNOfTotalOpponents(7);
    race->FillEmptyPlacesWithOpponents();
    Finish(*race, kEight, kPlayer);
    ASSERT_NE(OpenResults<CDUX_ZVQuickRaceResults>("Menu\\quickrace_results.vxf"), nullptr);
    DrawnFrame();
    const std::vector<u8> picture = DrawnFrame();
    CloseResults();
    ASSERT_FALSE(picture.empty());
    const float xr = CQW_ZPlayerCfg::s_vSizeRatio.x;
    int first = FrameTest::kWidth, last = -1;
    for (const InkRun& run : Ink(picture, 428, 458)) {
        if (run.first < static_cast<int>(480 * xr) || run.last >= static_cast<int>(600 * xr)) continue;
        first = std::min(first, run.first);
        last = std::max(last, run.last);
    }
    ASSERT_GE(last, first) << "no label in the box";
    EXPECT_GT(last - first, 20);
}

}  // namespace
