// The controller set-up page from the sample disc with pad scripts: the port choosing the
// player shown, the wrapping switches, the layout's picture and the angles only for
// layout 0 (skipped by the focus otherwise), a confirmation without change going back,
// and "MAKE_CHANGES" writing both players and loading the changed layout's map.
#include <gtest/gtest.h>

#include "Main/Model/CDUXSettings.h"
#include "Main/Screens/Options/CDUX_ZVControllerSetup.h"
#include "tests/Main/Model/ModelTestSupport.h"
#include "tests/Main/Screens/Menus/TextMenuRig.h"

using namespace MenuTest;

namespace {

struct PlayerValues {
    int vibrationOff, layout;
    float steer, dead;
};

class ControllerSetup : public TextMenuRig {
protected:
    void Open(const PlayerValues& one, const PlayerValues& two) {
        StartApp();
        settings = model->GetSettings();
        settings->SetPadMaps(&maps);
        CDUXSettings::SGameOptionsCfg* o = settings->GetGameOptionsCfg();
        const PlayerValues* players[] = {&one, &two};
        for (int p = 0; p < 2; ++p) {
            o->iNotVibration[p] = static_cast<int8_t>(players[p]->vibrationOff);
            o->iControllerCfg[p] = static_cast<int8_t>(players[p]->layout);
            o->iMaxSteeringAngle[p] = players[p]->steer;
            o->iDeadZoneAngle[p] = players[p]->dead;
        }
        LoadMovie("Menu\\controller_setup.vxf");
        Step();
        view = dynamic_cast<CDUX_ZVControllerSetup*>(menu);
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        if (settings) settings->SetPadMaps(nullptr);
        settings = nullptr;
        TextMenuRig::TearDown();
    }
    // The four values the switches show, then the port.
    std::vector<int> Shown() const {
        return {view->GetSwitch(1).GetValue(), view->GetSwitch(2).GetValue(), view->GetSwitch(3).GetValue(),
                view->GetSwitch(4).GetValue(), view->GetSwitch(0).GetValue()};
    }
    // Drawn: a hidden button's look is disabled, a picture made invisible.
    bool Visible(const char* name) {
        CQW_ZPlacedObj* o = Find(movie, name);
        return o && o->IsVisible() && o->IsEnabled();
    }

    ModelTest::RecordingPadMaps maps;
    CDUXSettings* settings = nullptr;
    CDUX_ZVControllerSetup* view = nullptr;
};

const PlayerValues kOne = {0, 0, 90.0f, 0.0f};
// Player 2's angles lie between whole degrees: shown as the nearest ones, 60 and 12.
const PlayerValues kTwo = {1, 2, 59.75f, 11.9f};

TEST_F(ControllerSetup, PortChoosesThePlayerShown) {
    Open(kOne, kTwo);
    ASSERT_EQ(Focus(), Find(movie, "BTN_contr_port"));
    EXPECT_EQ(Shown(), (std::vector<int>{1, 0, 90, 0, 1}));
    EXPECT_EQ(Text("TXT_desc"), "The controller whose settings are shown");
    Press("LEFT");
    EXPECT_EQ(Shown(), (std::vector<int>{0, 2, 60, 12, 2}));
    // Right at port 2 wraps to port 1, whose values come back.
    Press("RIGHT");
    EXPECT_EQ(Shown(), (std::vector<int>{1, 0, 90, 0, 1}));
}

TEST_F(ControllerSetup, AnglesWrapAtTheirEnds) {
    Open(kOne, kTwo);
    FocusOn("BTN_steerangle");
    EXPECT_EQ(Text("TXT_desc"), "How far the wheel turns, in degrees");
    Press("RIGHT");
    EXPECT_EQ(view->GetSwitch(CDUX_ZVControllerSetup::eSteerAngle).GetValue(), 30);
    FocusOn("BTN_deathzone");
    Press("LEFT");
    EXPECT_EQ(view->GetSwitch(CDUX_ZVControllerSetup::eDeadZone).GetValue(), 30);
    EXPECT_EQ(view->GetPending(0).fSteerAngle, 30.0f);
    EXPECT_EQ(view->GetPending(0).fDeadZone, 30.0f);
    // Player 2's values wait untouched.
    EXPECT_EQ(view->GetPending(1).fSteerAngle, 59.75f);
}

// The pictures are at stage x 500 to 600, y 70 to 150: screen row 131 is inside.
TEST_F(ControllerSetup, LayoutShowsItsPictureAndHidesTheAngles) {
    withDevice = true;
    Open(kOne, kTwo);
    FocusOn("BTN_contr_layout");
    for (int i = 0; i < 3; ++i) Press("RIGHT");
    ASSERT_EQ(view->GetPending(0).iLayout, 3);
    for (int j = 1; j <= 5; ++j)
        EXPECT_EQ(Visible(("MOV_layout" + std::to_string(j)).c_str()), j == 4) << j;
    EXPECT_EQ(PixelAt(DrawnFrame(), 550, 131), ShownColour(40, 200, 220));
    EXPECT_FALSE(Visible("BTN_steerangle"));
    EXPECT_FALSE(Visible("BTN_deathzone"));
    // The focus skips the hidden settings: down from the layout there is none.
    Press("DOWN");
    EXPECT_EQ(Focus(), Find(movie, "BTN_contr_layout"));
    // Back to layout 0: both angles again, and the first picture.
    Press("RIGHT");
    Press("RIGHT");
    ASSERT_EQ(view->GetPending(0).iLayout, 0);
    EXPECT_TRUE(Visible("BTN_steerangle"));
    EXPECT_TRUE(Visible("BTN_deathzone"));
    EXPECT_TRUE(Visible("MOV_layout1"));
    EXPECT_FALSE(Visible("MOV_layout4"));
    Press("DOWN");
    EXPECT_EQ(Focus(), Find(movie, "BTN_steerangle"));
}

TEST_F(ControllerSetup, OpensOnPortOnesLayout) {
    Open({0, 4, 90.0f, 0.0f}, kTwo);
    EXPECT_TRUE(Visible("MOV_layout5"));
    EXPECT_FALSE(Visible("MOV_layout1"));
    EXPECT_FALSE(Visible("BTN_steerangle"));
}

TEST_F(ControllerSetup, ConfirmWithoutChangeGoesBack) {
    Open(kOne, kTwo);
    FocusOn("BTN_vibration");
    Press("RIGHT");
    Press("RIGHT");
    EXPECT_EQ(Request("PCBTN_Confirm"), 0);
    EXPECT_EQ(Queued(), (std::vector<std::pair<std::string, int>>{{"PCBTN_Back", 100}}));
}

TEST_F(ControllerSetup, MakeChangesWritesAndLoadsTheNewLayout) {
    Open(kOne, kTwo);
    Press("RIGHT");  // port 2
    FocusOn("BTN_contr_layout");
    Press("RIGHT");  // layout 3
    ASSERT_EQ(view->GetPending(1).iLayout, 3);
    EXPECT_EQ(Request("pcbtn_confirm"), -1);
    EXPECT_TRUE(Queued().empty());
    maps.log.clear();
    EXPECT_EQ(Request("MAKE_CHANGES"), -1);
    const CDUXSettings::SGameOptionsCfg& o = settings->GetGameOptions();
    EXPECT_EQ(o.iControllerCfg[1], 3);
    EXPECT_EQ(o.iControllerCfg[0], 0);
    EXPECT_EQ(o.iNotVibration[1], 1);
    // The switches hold whole degrees: a setting stepped stores them all as shown.
    EXPECT_EQ(o.iMaxSteeringAngle[1], 60.0f);
    EXPECT_EQ(o.iDeadZoneAngle[1], 12.0f);
    // Player 2's map (player index 1) read again from layout 3's file.
    EXPECT_EQ(maps.FileOf("JoyGameScript", 1), "Data\\JoyGameScript4.tml") << ::testing::PrintToString(maps.log);
}

TEST_F(ControllerSetup, SettingButtonsStandForTheConfirmButtonAndArrowsPassOn) {
    Open(kOne, kTwo);
    ExpectSettingConfirmsAndArrowsPass("BTN_vibration", {"BTN_DX", "BTN_SX"});
}

}  // namespace
