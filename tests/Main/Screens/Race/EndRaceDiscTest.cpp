// The end-race overlays from the sample disc on the lockstep clock: each movie opens with
// every object the overlay binds bound to it, the pad's A on the season overlay's first
// button reaches the flow as "EXITRQ", the player's standings row is drawn in its own
// colour at its place over the race, and every button label fits its field in English and
// in French.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Main/Screens/Race/CQW_ZVEndRaceChallenge.h"
#include "Main/Screens/Race/CQW_ZVEndRaceMultiplayer.h"
#include "Main/Screens/Race/CQW_ZVEndraceSeason.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Display/CQW_ZCharacter.h"
#include "QuibPlayer/Text/CQW_ZEditText.h"
#include "QuibPlayer/Text/CQW_ZGfxText.h"
#include "tools/ztiwrite/ZtiWriter.h"
#include "tests/Main/Screens/Race/EndRaceRig.h"

namespace {

using EndRaceTest::EndRaceRig;

class EndRaceDisc : public EndRaceRig {
protected:
    void TearDown() override {
        EndAll();
        EndRaceRig::TearDown();
    }
    // Every "TXT_driver" and "TXT_pos" of both looks of rows 1 to rows shows its row's
    // entries.
    template <int Rows>
    void ExpectRowsBound(CQW_ZFlashFile* movie, const CQW_EndRaceStandings<Rows>& standings) {
        for (int n = 1; n <= Rows; ++n) {
            for (const std::string& row : {"MOV_pos" + std::to_string(n), "MOV_pos_pl_" + std::to_string(n)}) {
                SCOPED_TRACE(row);
                ASSERT_NE(Find(movie, row.c_str()), nullptr);
                EXPECT_EQ(Child(movie, row, "TXT_driver")->GetTextEntry(), &standings.aoDriverText[n - 1]);
                EXPECT_EQ(Child(movie, row, "TXT_pos")->GetTextEntry(), &standings.aoPosText[n - 1]);
            }
        }
    }
    // The two pictures bound in order; the labels of the enabled buttons (the first
    // enabled of five; a disabled button's label is never placed).
    template <class View>
    void ExpectCommonBound(CQW_ZFlashFile* movie, const View& view, int enabled) {
        EXPECT_EQ(view.GetImage(0).GetCallbackObj(), Find(movie, "IMG_gfx1"));
        EXPECT_EQ(view.GetImage(1).GetCallbackObj(), Find(movie, "IMG_gfx2"));
        EXPECT_EQ(view.GetImage(2).GetCallbackObj(), nullptr);
        for (int i = 0; i < 5; ++i) {
            const std::string button = "BTN_choice" + std::to_string(i + 1);
            ASSERT_NE(Find(movie, button.c_str()), nullptr) << button;
            EXPECT_EQ(Find(movie, button.c_str())->IsEnabled(), i < enabled) << button;
            if (i >= enabled) continue;
            ASSERT_NE(Child(movie, button, "TXT_button"), nullptr) << button;
            EXPECT_EQ(Child(movie, button, "TXT_button")->GetTextEntry(), &view.GetButtonText(i)) << button;
        }
    }
};

TEST_F(EndRaceDisc, EveryNamedObjectIsBound) {
    {
        SCOPED_TRACE("season");
        ASSERT_NE(Select("Rookie_Suv_1", 0), nullptr);
        CQW_ZFlashFile* movie = EndRace(3, 0x1);
        ASSERT_NE(movie, nullptr);
        auto* view = dynamic_cast<CQW_ZVEndraceSeason*>(movie->GetView());
        ASSERT_NE(view, nullptr);
        ExpectCommonBound(movie, *view, 2);
        ExpectRowsBound(movie, view->GetStandings());
        EXPECT_EQ(Find(movie, "TXT_info1")->GetTextEntry(), &view->GetTitleText(0));
        EXPECT_EQ(Find(movie, "TXT_info2")->GetTextEntry(), &view->GetTitleText(1));
        EndAll();
    }
    {
        SCOPED_TRACE("challenge");
        ASSERT_NE(Select("NitroChallenge", 1), nullptr);
        CQW_ZFlashFile* movie = EndRace(3, 0x1);
        ASSERT_NE(movie, nullptr);
        auto* view = dynamic_cast<CQW_ZVEndRaceChallenge*>(movie->GetView());
        ASSERT_NE(view, nullptr);
        ExpectCommonBound(movie, *view, 3);
        EXPECT_EQ(Find(movie, "TXT_info1")->GetTextEntry(), &view->GetInfoText(0));
        EXPECT_EQ(Find(movie, "TXT_info2")->GetTextEntry(), &view->GetInfoText(1));
        EXPECT_EQ(Find(movie, "TXT_msg")->GetTextEntry(), &view->GetInfoText(2));
        EndAll();
    }
    {
        SCOPED_TRACE("multiplayer");
        ASSERT_NE(Select("ShortCup_1", 6), nullptr);
        CQW_ZFlashFile* movie = OpenOverlay(EndRaceTest::kMultiplayerMovie, 4, 0x3);
        ASSERT_NE(movie, nullptr);
        auto* view = dynamic_cast<CQW_ZVEndRaceMultiplayer*>(movie->GetView());
        ASSERT_NE(view, nullptr);
        ExpectCommonBound(movie, *view, 4);
        ExpectRowsBound(movie, view->GetStandings());
        EXPECT_EQ(Find(movie, "MOV_pos3"), nullptr);
        EXPECT_EQ(Find(movie, "TXT_info1")->GetTextEntry(), &view->GetTitleText(0));
        EXPECT_EQ(Find(movie, "TXT_info2")->GetTextEntry(), &view->GetTitleText(1));
        EndAll();
    }
}

TEST_F(EndRaceDisc, PadAOnTheSeasonOverlaysFirstButtonExits) {
    ASSERT_NE(Select("Rookie_Suv_1", 0), nullptr);
    CQW_ZFlashFile* movie = EndRace(3, 0x1);
    ASSERT_NE(movie, nullptr);
    ASSERT_NE(dynamic_cast<CQW_ZVEndraceSeason*>(movie->GetView()), nullptr);
    Next("remote0 probe ok core");
    Step(2);
    Next("remote0 probe ok core\nremote0 hold A");
    Step();
    Next("remote0 probe ok core\nremote0 hold none");
    for (int i = 0; i < 10 && std::find(log.begin(), log.end(), "event EXITRQ") == log.end(); ++i) Step();
    EXPECT_NE(std::find(log.begin(), log.end(), "event EXITRQ"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "enter end"), log.end());
}

// The six-car season race with the player third, drawn: row 3 in the player's amber,
// row 2 in the ordinary slate blue, each where the movie places it (left of its texts).
class EndRaceImage : public EndRaceDisc {
protected:
    void SetUp() override {
        withDevice = true;
        EndRaceDisc::SetUp();
    }
    static int ScreenY(float y) {
        const float ratio = CQW_ZPlayerCfg::s_vSizeRatio.y;
        return static_cast<int>((y - (14.0f * ratio - 45.0f)) * ratio);
    }
};

TEST_F(EndRaceImage, ThePlayersRowInItsOwnColour) {
    CQW_RPG_Race* selected = Select("Rookie_Suv_1", 0);
    ASSERT_NE(selected, nullptr);
    selected->SetNOfTotalOpponents(5);
    selected->GetRaceResults(0)->iPosition = 2;
    CQW_ZFlashFile* movie = EndRace(6, 0x1);
    ASSERT_NE(movie, nullptr);
    Step();
    const std::vector<u8> picture = DrawnFrame();
    ASSERT_FALSE(picture.empty());
    // Rows are 300 x 28 from stage 20, 70 + 32 (N - 1); the texts start 6 units in.
    for (int n : {2, 3, 4}) {
        const float y = 70.0f + 32.0f * static_cast<float>(n - 1) + 14.0f;
        EXPECT_EQ(PixelAt(picture, 22, ScreenY(y)), n == 3 ? ShownColour(230, 160, 30) : ShownColour(50, 70, 120))
            << n;
    }
}

// Every label an overlay's buttons may show, in English and in French, fits its button's
// label field on one line: a French label too long for the 108-unit field was cut to its
// first words ("QUITTER LA COURSE") or not shown at all ("RECOMMENCER").
TEST_F(EndRaceImage, EveryButtonLabelFitsItsFieldInEachLanguage) {
    struct Overlay {
        const char* what;
        const char* race;
        int mode;
        const char* dictionary;
    } const kOverlays[] = {{"season", "Rookie_Suv_1", 0, "endrace_season"},
                           {"challenge", "NitroChallenge", 1, "endrace_ch"},
                           {"multiplayer", "ShortCup_1", 6, "endrace_multiplayer"}};
    const char* const kLabelKeys[] = {"LEAVE_RACE", "LEAVE_RACE_MP_TOURNAMENT", "LEAVE_RACE_TUTORIAL", "RESTART_RACE",
                                      "PAUSE"};
    for (const Overlay& o : kOverlays) {
        SCOPED_TRACE(o.what);
        ASSERT_NE(Select(o.race, o.mode), nullptr);
        CQW_ZFlashFile* movie = o.mode == 6 ? OpenOverlay(EndRaceTest::kMultiplayerMovie, 4, 0x3) : EndRace(3, 0x1);
        ASSERT_NE(movie, nullptr);
        CQW_ZPlacedObj* label = Child(movie, "BTN_choice1", "TXT_button");
        ASSERT_NE(label, nullptr);
        ASSERT_EQ(label->GetCharacter()->GetType(), CQW_ZCharacter::eTYPE_EDIT_TEXT);
        const CQW_ZEditText* field = static_cast<const CQW_ZEditText*>(label->GetCharacter());
        int measured = 0;
        for (const std::string language : {"", "USFrench/"}) {
            std::ifstream in(std::string(RR_SOURCE_DIR) + "/data/menu/Text/" + language + o.dictionary + ".txt");
            std::stringstream source;
            source << in.rdbuf();
            std::vector<Zti::Entry> entries;
            std::string error;
            ASSERT_TRUE(Zti::Parse(source.str(), &entries, &error)) << language << o.dictionary << ": " << error;
            for (const char* key : kLabelKeys)
                for (const Zti::Entry& e : entries) {
                    if (e.id != static_cast<int32_t>(QBID(key))) continue;
                    for (size_t r = 0; r < e.rows.size(); ++r, ++measured) {
                        const std::u16string& text = e.rows[r];
                        EXPECT_TRUE(CQW_ZGfxText::EvaluateBBox(nullptr, text.c_str(), static_cast<int>(text.size()),
                                                               field->GetFont(), field->GetRect(),
                                                               CQW_ZFont::eALIGN_TOP, CQW_ZFont::eALIGN_CENTER))
                            << language << o.dictionary << " " << key << " row " << r;
                    }
                }
        }
        EXPECT_GE(measured, 6);
        EndAll();
    }
}

}  // namespace
