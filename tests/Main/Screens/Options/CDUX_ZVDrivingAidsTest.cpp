// The driving-aid page from the sample disc: the switches showing the options (the ghost
// car and the unit stored the other way round), left and right stepping the focused one,
// a confirmation without change going back, and "MAKE_CHANGES" writing the five options
// without applying anything.
#include <gtest/gtest.h>

#include "Main/Model/CDUXSettings.h"
#include "Main/Screens/Options/CDUX_ZVDrivingAids.h"
#include "TonalLib/CQW_Mixer.h"
#include "tests/Main/Model/ModelTestSupport.h"
#include "tests/Main/Screens/Menus/TextMenuRig.h"

using namespace MenuTest;

namespace {

// Each test opens the page through Open, drives it by pad or request, then compares the switches
// (Values) with the stored options (Options). The two differ in the ghost car and the unit, whose
// stored flags are inverted.
class DrivingAids : public TextMenuRig {
protected:
    // Opens the page over these options: automatic gears, traction, iNotGhostCar, ABS,
    // iSpeedUnitInKmh.
    void Open(const std::vector<int>& o) {
        withMusic = true;
        StartApp();
        // The options must be filled in before LoadMovie, because the page's switches are expected
        // to show them as soon as it has opened.
        settings = model->GetSettings();
        settings->SetPadMaps(&maps);
        CDUXSettings::SGameOptionsCfg* options = settings->GetGameOptionsCfg();
        options->bAutoTransmission = static_cast<uint8_t>(o[0]);
        options->bTractionControl = static_cast<uint8_t>(o[1]);
        options->iNotGhostCar = static_cast<int8_t>(o[2]);
        options->bAbs = static_cast<uint8_t>(o[3]);
        options->iSpeedUnitInKmh = static_cast<int8_t>(o[4]);
        LoadMovie("Menu\\driving_aids.vxf");
        view = dynamic_cast<CDUX_ZVDrivingAids*>(menu);
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        // The settings point at this fixture's own recorder, so the pointer is cleared while both
        // still exist. The null test lets TearDown run twice, as it does when a test calls it
        // itself and the framework calls it again.
        if (settings) settings->SetPadMaps(nullptr);
        settings = nullptr;
        TextMenuRig::TearDown();
    }
    std::vector<int> Values() const {
        std::vector<int> v;
        for (int i = 0; i < CDUX_ZVDrivingAids::eSettings; ++i) v.push_back(view->GetSwitch(i).GetValue());
        return v;
    }
    // The stored fields as they are, in the order Open takes them, without undoing the two
    // inversions.
    std::vector<int> Options() const {
        const CDUXSettings::SGameOptionsCfg& o = settings->GetGameOptions();
        return {o.bAutoTransmission, o.bTractionControl, o.iNotGhostCar, o.bAbs, o.iSpeedUnitInKmh};
    }
    std::string ValueText(const char* setting) {
        CQW_ZPlacedObj* button = Find(movie, setting);
        // The search starts at the button's own children, so the text read belongs to that
        // setting. A missing button or text gives "(no text)", which fails the comparison
        // readably.
        CQW_ZPlacedObj* value = button ? Find(button->GetFirstChild(), "TXT_menu") : nullptr;
        return value && value->GetTextEntry() ? Shown(value->GetTextEntry(), player->GetTextMng()) : "(no text)";
    }
    ModelTest::RecordingPadMaps maps;
    CDUXSettings* settings = nullptr;
    CDUX_ZVDrivingAids* view = nullptr;
};

TEST_F(DrivingAids, SwitchesShowTheOptions) {
    struct Case {
        std::vector<int> options, values;
        const char* unit;
    };
    // The two rows are opposites, so each switch is seen in both positions. In the first,
    // iNotGhostCar 0 shows as 1 and iSpeedUnitInKmh 1 shows as 0.
    const Case cases[] = {
        {{0, 0, 0, 0, 1}, {0, 0, 1, 0, 0}, "km/h"},
        {{1, 1, 1, 1, 0}, {1, 1, 0, 1, 1}, "mph"},
    };
    for (const Case& c : cases) {
        Open(c.options);
        EXPECT_EQ(Values(), c.values);
        EXPECT_EQ(ValueText("BTN_units"), c.unit);
        EXPECT_EQ(ValueText("BTN_abs"), c.values[3] ? "On" : "Off");
        TearDown();
    }
}

TEST_F(DrivingAids, UnitChosenAndCommittedWithoutApplying) {
    Open({0, 0, 0, 0, 1});
    ASSERT_EQ(Focus(), Find(movie, "BTN_transm"));
    EXPECT_EQ(Text("TXT_desc"), "The gears change by themselves");
    FocusOn("BTN_units");
    EXPECT_EQ(Text("TXT_desc"), "Speeds in kilometres or miles an hour");
    Press("RIGHT");
    EXPECT_EQ(view->GetSwitch(CDUX_ZVDrivingAids::eUnits).GetValue(), 1);
    EXPECT_EQ(ValueText("BTN_units"), "mph");
    // Nothing written yet.
    EXPECT_EQ(Options(), (std::vector<int>{0, 0, 0, 0, 1}));
    // With a change pending the answer is -1 and nothing is queued; without one it is 0 and
    // "PCBTN_Back" is queued.
    EXPECT_EQ(Request("PCBTN_Confirm"), -1);
    EXPECT_TRUE(Queued().empty());
    CQW_Mixer* mixer = CQW_AudioManager::GetManager()->GetMixer();
    // This volume is set in the mixer alone, so applying the audio options on "MAKE_CHANGES" would
    // show as a changed value below.
    mixer->GetCategory(CQW_Mixer::eCat_Music).fVolume = 0.25f;
    const CDUXSettings::SAudioOptionsCfg audio = settings->GetAudioOptions();
    EXPECT_EQ(Request("MAKE_CHANGES"), -1);
    EXPECT_EQ(Options(), (std::vector<int>{0, 0, 0, 0, 0}));
    // Nothing applied: the mixer, the audio options and the pads as they were.
    EXPECT_TRUE(maps.log.empty()) << ::testing::PrintToString(maps.log);
    EXPECT_EQ(mixer->GetCategory(CQW_Mixer::eCat_Music).fVolume, 0.25f);
    EXPECT_EQ(settings->GetAudioOptions().iMusicVolume, audio.iMusicVolume);
}

TEST_F(DrivingAids, MakeChangesWritesEverySwitch) {
    // Stored {0, 1, 0, 1, 1} shows as {0, 1, 1, 1, 0}. One step left flips each switch, wrapping
    // from 0 to 1, and the last two inversions turn {1, 0, 0, 0, 1} into the stored {1, 0, 1, 0,
    // 0}.
    Open({0, 1, 0, 1, 1});
    // Each switch stepped once: gears on, traction off, no ghost, ABS off, mph.
    for (const char* setting : {"BTN_transm", "BTN_traction", "BTN_ghost", "BTN_abs", "BTN_units"}) {
        FocusOn(setting);
        Press("LEFT");
    }
    EXPECT_EQ(Values(), (std::vector<int>{1, 0, 0, 0, 1}));
    EXPECT_EQ(Request("MAKE_CHANGES"), -1);
    EXPECT_EQ(Options(), (std::vector<int>{1, 0, 1, 0, 0}));
}

TEST_F(DrivingAids, ConfirmWithoutChangeGoesBack) {
    Open({1, 0, 1, 0, 1});
    FocusOn("BTN_ghost");
    Press("RIGHT");
    // The second step brings the ghost switch back to its first value, so a setting that was
    // touched but restored counts as no change.
    Press("RIGHT");
    EXPECT_EQ(Request("pcbtn_confirm"), 0);
    EXPECT_EQ(Queued(), (std::vector<std::pair<std::string, int>>{{"PCBTN_Back", 100}}));
}

TEST_F(DrivingAids, SettingButtonsStandForTheConfirmButtonAndArrowsPassOn) {
    Open({0, 0, 0, 0, 1});
    ExpectSettingConfirmsAndArrowsPass("BTN_abs", {"BTN_DX", "btn_sx"});
}

TEST_F(DrivingAids, LeftAndRightWithoutASettingChangeNothing) {
    Open({0, 0, 0, 0, 1});
    // Stepping acts on the focused setting; with no focus both calls must return false and leave
    // the values Open produced.
    movie->GetNavigationMng()->SetObjWithFocus(nullptr);
    EXPECT_FALSE(view->IncreaseValue());
    EXPECT_FALSE(view->DecreaseValue());
    EXPECT_EQ(Values(), (std::vector<int>{0, 0, 1, 0, 0}));
}

}  // namespace
