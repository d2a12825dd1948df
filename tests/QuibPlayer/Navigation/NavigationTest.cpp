// Focus navigation over written rows of buttons, driven by the menu map's pads on the
// lockstep clock: the first focus, the three-ray search with and without wrap-around,
// reserved "PCBTN_" buttons, the focus leaving a disabled button, a held movie, a jump
// back keeping the focus, the frame labels that lock navigation, pad connection and the
// saved focus path.
#include <gtest/gtest.h>

#include <string>

#include "QuibPlayer/Display/CQW_ZCharacterMng.h"
#include "QuibPlayer/Navigation/CQW_ZButton.h"
#include "QuibPlayer/Navigation/CQW_ZButtonSound.h"
#include "QuibPlayer/Views/CQW_ZActionGoToFrame.h"
#include "QuibPlayer/Views/CQW_ZView.h"
#include "tests/QuibPlayer/Support/PadTestSupport.h"

using namespace QuibTest;

namespace {

// Three buttons in a row 100 units apart, the middle one the default.
std::string Row(const std::string& first = "b1", const std::string& second = "DEFAULT_b2",
                const std::string& third = "b3", const std::string& extra = "") {
    return "header rate=60 characters=40\n" + ButtonDefinitions() + "DefineButtonSound id=10 s0=1 s1=2 s2=3 s3=4\n" +
           PlaceButton(1, 0, 100, first) + PlaceButton(2, 200, 100, second) + PlaceButton(3, 400, 100, third) + extra +
           "DoAction Stop\nShowFrame\n";
}

class Navigation : public PadPlayerTest {
protected:
    CQW_ZFlashFile* Start(const std::string& source) {
        disc.Put("Menu\\row.vxf", Movie(source));
        const u32 index = player->Load("Menu\\row.vxf");
        EXPECT_NE(index, 0u);
        return player->GetFile(index);
    }
    u32 SoundPlays(CQW_ZFlashFile* movie) {
        auto* button = static_cast<CQW_ZButton*>(movie->GetCharacterMng()->GetCharacter(10));
        return button && button->GetSound() ? button->GetSound()->GetPlays() : 0;
    }
};

TEST_F(Navigation, TheFirstFocusGoesToTheDefaultButtonNamedByItsWordAndIsSilent) {
    CQW_ZFlashFile* movie = Start(Row());
    Step();
    EXPECT_EQ(FocusName(movie), "b2");
    ASSERT_NE(Named(movie, "b2"), nullptr);
    EXPECT_EQ(Named(movie, "b2")->GetDefaultMarker(), 0);
    EXPECT_EQ(Named(movie, "b1")->GetDefaultMarker(), -1);
    Step(3);
    EXPECT_EQ(Named(movie, "b2")->GetState(), eBUTTON_FOCUSED);
    EXPECT_EQ(SoundPlays(movie), 0u);
}

TEST_F(Navigation, RightFindsTheNearestButtonAndTheRightmostWrapsOnlyWithWrapAround) {
    for (bool wrap : {false, true}) {
        CQW_ZFlashFile* movie = Start(Row());
        movie->GetNavigationMng()->SetWrapAround(wrap);
        Step();
        Press("RIGHT");
        EXPECT_EQ(FocusName(movie), "b3") << wrap;
        Press("RIGHT");
        EXPECT_EQ(FocusName(movie), wrap ? "b1" : "b3") << wrap;
        Press("LEFT");
        EXPECT_EQ(FocusName(movie), wrap ? "b3" : "b2") << wrap;
        player->Unload(movie->GetLoadIndex());
        Step();
    }
}

// Two buttons side by side 4 units apart, a third below centred on the gap: the middle
// ray up passes between them and only the side rays, 5 units off, meet the row above;
// down from either, a side ray meets the button below.
TEST_F(Navigation, ASideRayFindsTheButtonsBesideTheGapTheMiddleRayPassesThrough) {
    CQW_ZFlashFile* movie = Start("header rate=60 characters=40\n" + ButtonDefinitions() +
                                  PlaceButton(1, 0, 100, "left") + PlaceButton(2, 104, 100, "right") +
                                  PlaceButton(3, 52, 200, "DEFAULT_low") + "DoAction Stop\nShowFrame\n");
    Step();
    ASSERT_EQ(FocusName(movie), "low");
    Press("UP");
    const std::string up = FocusName(movie);
    EXPECT_TRUE(up == "left" || up == "right") << up;
    for (const char* above : {"left", "right"}) {
        movie->GetNavigationMng()->SetObjWithFocus(Named(movie, above));
        Step();
        Press("DOWN");
        EXPECT_EQ(FocusName(movie), "low") << above;
    }
}

TEST_F(Navigation, AMovieOfReservedButtonsHasNoFocusAndOkPressesPcbtnOk) {
    CQW_ZFlashFile* movie = Start(Row("PCBTN_BACK", "PCBTN_OK", "PCBTN_EXTRA1"));
    Step(2);
    EXPECT_EQ(FocusName(movie), "(none)");
    Next("remote0 hold A");
    Step();
    EXPECT_EQ(Named(movie, "PCBTN_OK")->GetState(), eBUTTON_PRESSED);
    EXPECT_EQ(Named(movie, "PCBTN_BACK")->GetState(), eBUTTON_NORMAL);
    EXPECT_EQ(FocusName(movie), "(none)") << "pressing a reserved button gives it no focus";
    Next("remote0 hold none");
    Step();
    Next("remote0 hold B");
    Step();
    EXPECT_EQ(Named(movie, "PCBTN_BACK")->GetState(), eBUTTON_PRESSED);
}

TEST_F(Navigation, DisablingTheFocusedButtonMovesTheFocusOnTheNextFrame) {
    struct Case {
        const char* what;
        std::string source;
        const char* expected;
    } cases[] = {
        // A fourth button lies under b3's middle point.
        {"under its middle", Row("b1", "DEFAULT_b2", "b3", PlaceButton(4, 420, 110, "b4")), "b4"},
        {"the default", Row(), "b2"},
        {"the first focusable", Row("b1", "b2", "b3"), "b1"},
    };
    for (const Case& c : cases) {
        CQW_ZFlashFile* movie = Start(c.source);
        CQW_ZNavigationMng* navigation = movie->GetNavigationMng();
        Step();
        navigation->SetObjWithFocus(Named(movie, "b3"));
        Step();
        Named(movie, "b3")->SetEnabled(false);
        EXPECT_EQ(FocusName(movie), "(none)") << c.what;
        EXPECT_EQ(Named(movie, "b3")->GetState(), eBUTTON_DISABLED) << c.what;
        Step();
        EXPECT_EQ(FocusName(movie), c.expected) << c.what;
        player->Unload(movie->GetLoadIndex());
        Step();
    }
}

TEST_F(Navigation, AHeldMovieChoosesNoFocusAndKeepsItsViewsTransitionBack) {
    CQW_ZFlashFile* movie = Start(Row());
    CQW_ZNavigationMng* navigation = movie->GetNavigationMng();
    navigation->SetHold(true);
    Step();
    CQW_ZView::s_szViewTransition = "NEXT";
    Step(2);
    EXPECT_EQ(FocusName(movie), "(none)");
    EXPECT_STREQ(CQW_ZView::s_szViewTransition, "NEXT");
    // A focus given by hand is kept and answers the pads while held.
    navigation->SetObjWithFocus(Named(movie, "b1"));
    Press("RIGHT");
    EXPECT_EQ(FocusName(movie), "b2");
    // Released: the view takes the transition up.
    navigation->SetHold(false);
    Step();
    EXPECT_EQ(CQW_ZView::s_szViewTransition, nullptr);
    CQW_ZView::s_szViewTransition = nullptr;
}

TEST_F(Navigation, AJumpBackKeepsTheFocusOnTheSameButton) {
    // Two frames; the second stops.
    const std::string source = "header rate=60 characters=40\n" + ButtonDefinitions() + PlaceButton(1, 0, 100, "b1") +
                               PlaceButton(2, 200, 100, "DEFAULT_b2") + PlaceButton(3, 400, 100, "b3") +
                               "ShowFrame\nDoAction Stop\nShowFrame\n";
    CQW_ZFlashFile* movie = Start(source);
    Step(2);
    Press("RIGHT");
    ASSERT_EQ(FocusName(movie), "b3");
    CQW_ZNavigationObj* before = Named(movie, "b3");
    CQW_ZActionGoToFrame jump(nullptr, 0);
    jump.DoAction(movie);
    EXPECT_EQ(FocusName(movie), "b3");
    EXPECT_EQ(movie->GetNavigationMng()->GetFocus()->GetState(), eBUTTON_FOCUSED);
    Step(2);
    EXPECT_EQ(FocusName(movie), "b3");
    (void)before;
}

TEST_F(Navigation, FrameLabelsStopAndGiveBackTheInput) {
    const std::string source = "header rate=60 characters=40\n" + ButtonDefinitions() + PlaceButton(1, 0, 100, "b1") +
                               PlaceButton(2, 200, 100, "DEFAULT_b2") + PlaceButton(3, 400, 100, "b3") +
                               "ShowFrame\nFrameLabel FRM_NAV_DIS\nShowFrame\nFrameLabel FRM_NAV_EN\nDoAction Stop\n"
                               "ShowFrame\n";
    CQW_ZFlashFile* movie = Start(source);
    Step();
    ASSERT_EQ(FocusName(movie), "b2");
    Next("remote0 hold RIGHT");
    Step();
    EXPECT_TRUE(movie->GetNavigationMng()->IsLocked());
    EXPECT_EQ(FocusName(movie), "b2");
    Next("remote0 hold none");
    Step();
    EXPECT_FALSE(movie->GetNavigationMng()->IsLocked());
    Press("RIGHT");
    EXPECT_EQ(FocusName(movie), "b3");
}

TEST_F(Navigation, PadConnectionIsAskedOfTheEngine) {
    CQW_ZFlashFile* movie = Start(Row());
    Step();
    CQW_ZNavigationMng* navigation = movie->GetNavigationMng();
    // Pad 0 (a default pad, connected) is enabled and not needed.
    EXPECT_TRUE(navigation->IsPadConnectionOK());
    navigation->SetPadNeeded(1, true);
    EXPECT_FALSE(navigation->IsPadConnectionOK());
    navigation->SetPadEnabled(0, true);
    Next("remote1 probe ok core");
    Step();
    EXPECT_TRUE(navigation->IsPadConnectionOK());
    // A view gives its movie's navigation one pad.
    movie->GetView()->SetEnabledOnlyPad(2);
    EXPECT_TRUE(navigation->IsPadEnabled(2));
    EXPECT_FALSE(navigation->IsPadEnabled(0));
    EXPECT_TRUE(navigation->HasCustomPads());
}

TEST_F(Navigation, AFocusPathDeeperThanTheRecordIsNotSavedAndTheJumpChoosesAfresh) {
    // Buttons 20 to 31, each showing the one before (20 shows shape 1): placing 31 nests
    // twelve navigation objects.
    std::string source = "header rate=60 characters=40\n" + ButtonDefinitions();
    for (int id = 20; id <= 31; ++id) {
        source += "DefineButton2 id=" + std::to_string(id) + "\nRecord states=normal,hit id=" +
                  std::to_string(id == 20 ? 1 : id - 1) + " depth=1\nEndButton\n";
    }
    source += "PlaceObject2 depth=1 id=31 name=outer\n" + PlaceButton(2, 200, 100, "DEFAULT_b2") +
              "ShowFrame\nDoAction Stop\nShowFrame\n";
    CQW_ZFlashFile* movie = Start(source);
    Step(3);
    CQW_ZNavigationMng* navigation = movie->GetNavigationMng();
    CQW_ZNavigationObj* deepest = nullptr;
    int levels = 0;
    for (CQW_ZNavigationObj* o = navigation->GetFirstObj(); o; o = o->GetNextNav()) {
        int depth = 0;
        for (CQW_ZPlacedObj* p = o; p; p = p->GetParent()) ++depth;
        if (depth > levels) {
            levels = depth;
            deepest = o;
        }
    }
    ASSERT_EQ(levels, 12);
    // A path of ten levels is saved whole.
    CQW_ZPlacedObj* tenth = deepest;
    for (int i = 0; i < 2; ++i) tenth = tenth->GetParent();
    navigation->SetObjWithFocus(static_cast<CQW_ZNavigationObj*>(tenth));
    navigation->SaveFocusInfo();
    EXPECT_EQ(navigation->GetFocusPathCount(), 10);
    EXPECT_TRUE(navigation->RestoreFocusInfo());
    EXPECT_EQ(navigation->GetFocus(), tenth);
    // Twelve levels are not: the jump falls back to the default button.
    navigation->SetObjWithFocus(deepest);
    navigation->SaveFocusInfo();
    EXPECT_EQ(navigation->GetFocusPathCount(), 0);
    EXPECT_FALSE(navigation->RestoreFocusInfo());
    EXPECT_EQ(FocusName(movie), "b2");
}

}  // namespace
