// The main page from the sample disc: its captions, the description following the pad's
// focus (and kept when the focus leaves the menu), the confirm button pressed in the
// frame of the press, and the controller check answered with "CHECK_OK".
#include <gtest/gtest.h>

#include "Main/Screens/Menus/CDUX_ZVMainPage.h"
#include "tests/Main/Screens/Menus/TextMenuRig.h"

using namespace MenuTest;

namespace {

class MainPage : public TextMenuRig {
protected:
    void Open() {
        OpenMovie("Menu\\Main_page.vxf", {"BTN_options", "CHECK_OK", "CHECK_CONTROLLER"});
        ASSERT_NE(dynamic_cast<CDUX_ZVMainPage*>(menu), nullptr);
    }
};

TEST_F(MainPage, ButtonsShowTheirOwnCaptions) {
    Open();
    const char* captions[] = {"Career", "Quick race", "Multiplayer", "Options", "Drivers"};
    ASSERT_EQ(menu->GetButtonCount(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Caption(i), captions[i]) << i;
}

TEST_F(MainPage, DescriptionFollowsThePadAndStaysOutsideTheMenu) {
    Open();
    ASSERT_EQ(Focus(), Find(movie, "BTN_career"));
    EXPECT_EQ(Text("TXT_desc"), "Race a career of four seasons");
    Press("DOWN");
    ASSERT_EQ(Focus(), Find(movie, "BTN_quickrace"));
    EXPECT_EQ(menu->GetDescriptionIndex(), 1);
    EXPECT_EQ(Text("TXT_desc"), "A single race on a track of your choice");
    // The information button is no menu button: the description stays.
    FocusOn("BTN_info");
    ASSERT_EQ(Focus(), Find(movie, "BTN_info"));
    EXPECT_EQ(menu->GetDescriptionIndex(), 1);
    EXPECT_EQ(Text("TXT_desc"), "A single race on a track of your choice");
    FocusOn("BTN_driver_sel");
    EXPECT_EQ(Text("TXT_desc"), "Load, save or delete a driver");
}

// The confirm button is at x 560 to 618, y 380 to 410 on the movie's stage, which the
// player draws scaled to the screen's lines (y 90 at row 113, 0.928 a line): its middle,
// stage y 395, is at row 396. Its label "A: OK" is centred from x 565; x 562 is bare face.
TEST_F(MainPage, PressShowsTheConfirmButtonPressedInThatFrame) {
    withDevice = true;
    Open();
    FocusOn("BTN_options");
    const std::vector<u8> normal = ShownColour(30, 30, 30), pressed = ShownColour(40, 200, 90);
    EXPECT_EQ(PixelAt(DrawnFrame(), 562, 396), normal);
    Next("remote0 hold A");
    bool seen = false;
    for (int frame = 0; frame < 6 && !seen; ++frame) {
        if (frame == 1) Next("remote0 hold none");
        const std::vector<u8> picture = DrawnFrame();
        if (Confirm()->GetState() != eBUTTON_PRESSED) continue;
        seen = true;
        EXPECT_EQ(PixelAt(picture, 562, 396), pressed) << frame;
    }
    EXPECT_TRUE(seen);
    Step(2);
    EXPECT_TRUE(Logged("event BTN_options"));
    EXPECT_TRUE(Logged("enter next"));
}

TEST_F(MainPage, ControllerCheckIsRefusedAndAnsweredLater) {
    Open();
    log.clear();
    EXPECT_EQ(Request("check_controller"), 0);
    EXPECT_EQ(Queued(), (std::vector<std::pair<std::string, int>>{{"CHECK_OK", 60}}));
    EXPECT_FALSE(Logged("event CHECK_OK"));
    Step(2);
    EXPECT_TRUE(Logged("event CHECK_OK"));
    EXPECT_FALSE(Logged("event CHECK_CONTROLLER"));
    // It is no menu button's name: no flash.
    EXPECT_NE(Confirm()->GetState(), eBUTTON_PRESSED);
}

TEST_F(MainPage, OtherRequestsGoToTheFlow) {
    Open();
    EXPECT_EQ(Request("PCBTN_back"), -1);
    EXPECT_NE(Confirm()->GetState(), eBUTTON_PRESSED);
    EXPECT_EQ(Request("btn_Career"), -1);
    EXPECT_EQ(Confirm()->GetState(), eBUTTON_PRESSED);
    EXPECT_TRUE(Queued().empty());
}

}  // namespace
