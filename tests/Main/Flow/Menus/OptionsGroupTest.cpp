// The options group over the sample disc's screens and dialogs: the confirmation over a
// settings screen, the automatic save it leads to and the save view when no driver slot
// takes the save, the language applied on both ways out of the language screen, and the
// buttons that only go back. A flow that opened movies is not renewed under them, so each
// run is a test of its own.
#include <gtest/gtest.h>

#include <cstring>

#include "Main/Model/CDUXSettings.h"
#include "Main/Screens/Options/CDUX_ZVAudio.h"
#include "tests/Main/Flow/Menus/MenuGroupRig.h"

using namespace MenuGroupTest;

namespace {

class OptionsGroup : public MenuGroupRig {
protected:
    void EnterOptions() {
        EnterGroup(controller->GrpZOptions(), {"BACK"});
        ASSERT_TRUE(IsIn("ZOptions"));
    }
    // From the options page to a screen, then its confirm answered YES.
    void ConfirmOn(const char* button, const char* screen) {
        Press(button);
        ASSERT_TRUE(IsIn(screen));
        Press("PCBTN_confirm");
        ASSERT_TRUE(IsDialogOf("OPT_CONF_CHANGES"));
        EXPECT_TRUE(WasUnder("ConfirmChanges", screen));
        Answer(2);
    }
    CDUXSettings& Settings() { return *Model().GetSettings(); }
};

}  // namespace

TEST_F(OptionsGroup, NoKeepsTheScreenYesSavesAndReturnsToTheOptionsPage) {
    HoldSlots({1, 3, 4});
    EnterOptions();
    Press("BTN_audio");
    ASSERT_TRUE(IsIn("ZAudio"));
    auto* view = ViewOfCurrent<CDUX_ZVAudio>();
    ASSERT_NE(view, nullptr);
    view->DecreaseValue();
    const CDUXSettings::SAudioOptionsCfg edited = Settings().GetAudioOptions();

    Press("PCBTN_confirm");
    ASSERT_TRUE(IsDialogOf("OPT_CONF_CHANGES"));
    Answer(1);
    Play(0.3f);
    EXPECT_TRUE(IsIn("ZAudio"));
    EXPECT_FALSE(Passed("OpzAutosave1"));
    EXPECT_EQ(std::memcmp(&Settings().GetAudioOptions(), &edited, sizeof edited), 0);
    EXPECT_EQ(device.writes, 0);

    Press("PCBTN_confirm");
    Answer(2);
    // The view applies the changes and hands "MAKE_CHANGES" back; the save runs over
    // the screen, and its "PROCEED_MC" comes back through the screen too.
    ASSERT_TRUE(PlayUntil("ZOptions"));
    EXPECT_TRUE(WasUnder("OpzAutosave1", "ZAudio"));
    EXPECT_EQ(device.writes, 1);
    EXPECT_FALSE(Passed("OpzViewSave"));

    Press("PCBTN_back");
    EXPECT_TRUE(IsIn("exit BACK"));
}

TEST_F(OptionsGroup, WithEverySlotUsedTheSaveViewFollowsAndEndsAtTheOptionsPage) {
    HoldSlots({0, 1, 2, 3, 4});
    EnterOptions();
    ConfirmOn("BTN_driv_aids", "ZDrivingAids");
    ASSERT_TRUE(PlayUntil("SelectGame"));
    EXPECT_TRUE(WasUnder("OpzAutosave4", "ZDrivingAids"));
    EXPECT_TRUE(WasUnder("SelectGame", "OpzViewSave"));
    EXPECT_EQ(device.writes, 0);
    Press("EXIT");
    ASSERT_TRUE(PlayUntil("ZOptions"));
    EXPECT_TRUE(Passed("UninitSlot"));
}

class OptionsLanguage : public OptionsGroup, public testing::WithParamInterface<bool> {};

TEST_P(OptionsLanguage, TheLanguageIsAppliedBeforeTheOptionsPageOrTheSaveView) {
    const bool full = GetParam();
    if (full)
        HoldSlots({0, 1, 2, 3, 4});
    else
        HoldSlots({});
    EnterOptions();
    Settings().GetGameOptionsCfg()->bGameOptionsChanged = 0;
    ConfirmOn("BTN_lang", "ZLanguage");
    ASSERT_TRUE(PlayUntil(full ? "SelectGame" : "ZOptions"));
    EXPECT_TRUE(WasUnder("OpzAutosave2", "ZLanguage"));
    EXPECT_TRUE(Passed(full ? "LangApplySave" : "LanguageApply"));
    EXPECT_FALSE(Passed(full ? "LanguageApply" : "LangApplySave"));
    EXPECT_EQ(Settings().GetGameOptions().bGameOptionsChanged, 1);
}

INSTANTIATE_TEST_SUITE_P(SaveOrNot, OptionsLanguage, testing::Values(false, true));

struct BackCase {
    const char* button;  // from the options page
    const char* screen;
    const char* press;   // on the screen
};

class OptionsBack : public OptionsGroup, public testing::WithParamInterface<BackCase> {};

TEST_P(OptionsBack, ReturnsToTheOptionsPageWithoutAsking) {
    const BackCase& c = GetParam();
    EnterOptions();
    Press(c.button);
    ASSERT_TRUE(IsIn(c.screen));
    Press(c.press);
    EXPECT_TRUE(IsIn("ZOptions"));
    EXPECT_FALSE(Passed("ConfirmChanges"));
}

INSTANTIATE_TEST_SUITE_P(Screens, OptionsBack,
                         testing::Values(BackCase{"BTN_credits", "ZCredits", "PCBTN_confirm"},
                                         BackCase{"BTN_credits", "ZCredits", "PCBTN_back"},
                                         BackCase{"BTN_video", "ZVideo", "PCBTN_back"},
                                         BackCase{"BTN_control", "ZControllerSetup", "PCBTN_back"},
                                         BackCase{"BTN_wheel", "ZSteeringWheel", "PCBTN_back"}));
