// The options menu from the sample disc: the video button hidden, the wheel always in
// its "_dis" look, which takes the focus with the wheel's description, and the confirm
// flash on every button but that look.
#include <gtest/gtest.h>

#include "Main/Screens/Options/CDUX_ZVOptions.h"
#include "tests/Main/Screens/Menus/TextMenuRig.h"

using namespace MenuTest;

namespace {

class Options : public TextMenuRig {
protected:
    void Open() {
        OpenMovie("Menu\\options_US.vxf", {"BTN_audio", "BTN_wheel_dis"});
        view = dynamic_cast<CDUX_ZVOptions*>(menu);
        ASSERT_NE(view, nullptr);
    }
    CDUX_ZVOptions* view = nullptr;
};

// Button n is at x 40 to 300, y 56 + 42 n to 92 + 42 n on the stage; the screen's row of
// stage y is 29.5 + 0.928 y. At x 285 the button's colour shows right of its caption.
int ButtonRow(int n) { return static_cast<int>(29.5 + 0.928 * (74 + 42 * n)); }

TEST_F(Options, VideoHiddenAndWheelInItsOtherLook) {
    withDevice = true;
    Open();
    Step(2);
    const std::vector<u8> picture = DrawnFrame();
    EXPECT_EQ(PixelAt(picture, 285, ButtonRow(CDUX_ZVOptions::eVideo)), ShownColour(0, 0, 0));
    EXPECT_EQ(PixelAt(picture, 285, ButtonRow(CDUX_ZVOptions::eWheel)), ShownColour(120, 60, 140));
    EXPECT_EQ(PixelAt(picture, 285, ButtonRow(CDUX_ZVOptions::eController)), ShownColour(40, 80, 160));
    EXPECT_EQ(view->GetMenuButton(CDUX_ZVOptions::eWheel)->GetStatus(), CDUX_ZOAbsMultiStatBtn::eSTATE_1);
    CQW_ZNavigationObj* video = dynamic_cast<CQW_ZNavigationObj*>(Find(movie, "BTN_video"));
    ASSERT_NE(video, nullptr);
    EXPECT_FALSE(video->IsFocusable());
}

TEST_F(Options, PadReachesTheWheelLookWithItsDescription) {
    Open();
    ASSERT_EQ(Focus(), Find(movie, "BTN_credits"));
    EXPECT_EQ(Text("TXT_desc"), "The people who made the game");
    for (int i = 0; i < 3; ++i) Press("DOWN");
    ASSERT_EQ(Focus(), Find(movie, "BTN_wheel_dis"));
    EXPECT_EQ(view->GetDescriptionIndex(), CDUX_ZVOptions::eWheel);
    EXPECT_EQ(Text("TXT_desc"), "The wheel is not available");
    // Down from the controller the hidden video button is skipped.
    FocusOn("BTN_control");
    Press("DOWN");
    EXPECT_EQ(Focus(), Find(movie, "BTN_control"));
}

TEST_F(Options, ConfirmFlashesForEveryButtonButTheWheelLook) {
    struct Case {
        const char* request;
        bool flash;
    };
    const Case cases[] = {{"BTN_audio", true},      {"btn_lang", true},       {"BTN_wheel_dis", false},
                          {"BTN_WHEEL_DIS", false}, {"PCBTN_back", false},    {"BTN_wheel", true}};
    Open();
    for (const Case& c : cases) {
        Confirm()->SetState(eBUTTON_NORMAL);
        EXPECT_EQ(Request(c.request), -1) << c.request;
        EXPECT_EQ(Confirm()->GetState() == eBUTTON_PRESSED, c.flash) << c.request;
    }
}

TEST_F(Options, PressesReachTheFlow) {
    for (const char* button : {"BTN_audio", "BTN_wheel_dis"}) {
        SCOPED_TRACE(button);
        Open();
        FocusOn(button);
        EXPECT_EQ(PressAShowsConfirm(), std::string(button) == "BTN_audio");
        EXPECT_TRUE(Logged(std::string("event ") + button));
        TearDown();
    }
}

}  // namespace
