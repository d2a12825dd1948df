// ApplyCfgChanges: the effect and music volumes on the mixer, and each pad's layout and
// rumble through the input manager's calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Main/Model/CDUXSettings.h"
#include "tests/Main/Career/CareerTestSupport.h"
#include "tests/Main/Model/ModelTestSupport.h"

using ModelTest::AudioScope;
using ModelTest::RecordingPadMaps;
typedef std::vector<std::string> Log;

namespace {

class ApplyCfgChanges : public ::testing::Test {
protected:
    ApplyCfgChanges() {
        settings.SetPadMaps(&pads);
        // The snapshot: its language is the live one, so applying switches no language.
        settings.GetGameOptionsCfg();
    }
    CQW_Mixer::SCategory& Category(int c) { return audio.Category(c); }

    CareerTest::Files files;
    AudioScope audio;
    RecordingPadMaps pads;
    CDUXSettings settings;
};

}  // namespace

TEST_F(ApplyCfgChanges, EffectsVolumeSetsTheEffectCategoriesButALockedOne) {
    for (int c = 0; c < CQW_Mixer::kNumCategories; ++c) Category(c).fCurrentVolume = 0.9f;
    Category(CQW_Mixer::eCat_Environment).bHold = true;
    settings.GetAudioOptionsCfg()->iEffectsVolume = 0;
    settings.GetAudioOptionsCfg()->iMusicVolume = 10;
    settings.ApplyCfgChanges();
    for (int c : {CQW_Mixer::eCat_Sfx, CQW_Mixer::eCat_Engine, CQW_Mixer::eCat_Effects}) {
        EXPECT_EQ(Category(c).fVolume, 0.0f) << c;
        EXPECT_EQ(Category(c).fCurrentVolume, 0.0f) << c;
    }
    EXPECT_EQ(Category(CQW_Mixer::eCat_Environment).fVolume, 1.0f);
    EXPECT_EQ(Category(CQW_Mixer::eCat_Environment).fCurrentVolume, 0.9f);
    // Music at its gain already, and the menu sounds, are left as they were.
    EXPECT_EQ(Category(CQW_Mixer::eCat_Music).fCurrentVolume, 0.9f);
    EXPECT_EQ(Category(CQW_Mixer::eCat_Menu).fCurrentVolume, 0.9f);
}

TEST_F(ApplyCfgChanges, AnSfxGainAtTheVolumeAlreadyChangesNoEffectCategory) {
    Category(CQW_Mixer::eCat_Sfx).fVolume = 0.5f;
    Category(CQW_Mixer::eCat_Engine).fVolume = 0.2f;
    Category(CQW_Mixer::eCat_Effects).fCurrentVolume = 0.4f;
    settings.GetAudioOptionsCfg()->iEffectsVolume = 5;
    settings.ApplyCfgChanges();
    EXPECT_EQ(Category(CQW_Mixer::eCat_Engine).fVolume, 0.2f);
    EXPECT_EQ(Category(CQW_Mixer::eCat_Effects).fCurrentVolume, 0.4f);
    EXPECT_EQ(Category(CQW_Mixer::eCat_Effects).fVolume, 1.0f);
}

TEST_F(ApplyCfgChanges, MusicVolumeUnlessLocked) {
    settings.GetAudioOptionsCfg()->iMusicVolume = 7;
    settings.ApplyCfgChanges();
    EXPECT_EQ(Category(CQW_Mixer::eCat_Music).fVolume, 0.7f);
    EXPECT_EQ(Category(CQW_Mixer::eCat_Music).fCurrentVolume, 0.7f);
    Category(CQW_Mixer::eCat_Music).bHold = true;
    settings.GetAudioOptionsCfg()->iMusicVolume = 3;
    settings.ApplyCfgChanges();
    EXPECT_EQ(Category(CQW_Mixer::eCat_Music).fVolume, 0.7f);
}

TEST_F(ApplyCfgChanges, APadLoadsItsLayoutOnceAndSetsItsMotorsEachTime) {
    CDUXSettings::SGameOptionsCfg& g = *settings.GetGameOptionsCfg();
    g.iControllerCfg[1] = 3;
    g.iNotVibration[0] = 1;
    settings.ApplyCfgChanges();
    EXPECT_EQ(pads.Seen("Load"), (Log{"Load Data\\JoyGameScript1.tml JoyGameScript 0 0",
                                      "Load Data\\JoyGameScript4.tml JoyGameScript 1 1",
                                      "Load Data\\JoyGameScript1.tml JoyGameScript 2 2",
                                      "Load Data\\JoyGameScript1.tml JoyGameScript 3 3"}));
    EXPECT_EQ(pads.Seen("Motors"), (Log{"Motors 0 off", "Motors 1 on", "Motors 2 on", "Motors 3 on"}));
    EXPECT_EQ(g.iLoadedControllerCfg[0], 0);
    EXPECT_EQ(g.iLoadedControllerCfg[1], 3);

    // A second call loads nothing, but sets the motors again.
    pads.log.clear();
    g.iNotVibration[1] = 1;
    settings.ApplyCfgChanges();
    EXPECT_TRUE(pads.Seen("Load").empty());
    EXPECT_TRUE(pads.Seen("Reload").empty());
    EXPECT_EQ(pads.Seen("Motors"), (Log{"Motors 0 off", "Motors 1 off", "Motors 2 on", "Motors 3 on"}));

    // A changed layout replaces the bindings of the map already there.
    pads.log.clear();
    g.iControllerCfg[1] = 4;
    g.iControllerCfg[0] = 9;  // any other number is the first layout
    settings.ApplyCfgChanges();
    EXPECT_EQ(pads.Seen("Reload"), (Log{"Reload Data\\JoyGameScript1.tml JoyGameScript 0",
                                        "Reload Data\\JoyGameScript5.tml JoyGameScript 1"}));
    EXPECT_EQ(pads.FileOf("JoyGameScript", 1), "Data\\JoyGameScript5.tml");
    EXPECT_EQ(g.iLoadedControllerCfg[0], 9);

    // The alternative file of the layout loaded is not loaded: the layout number decides.
    pads.log.clear();
    settings.SetPadConfiguration(1, true);
    EXPECT_TRUE(pads.Seen("Reload").empty());
    g.iControllerCfg[1] = 2;
    settings.SetPadConfiguration(1, true);
    EXPECT_EQ(pads.Seen("Reload"), (Log{"Reload Data\\JoyGameScript3_OL.tml JoyGameScript 1"}));
}

// The options hold two players: the third and fourth pads write into none of their
// fields (nor into what follows the two-player arrays).
TEST_F(ApplyCfgChanges, PadsTwoAndThreeLeaveTheOptionsAsTheyWere) {
    CDUXSettings::SGameOptionsCfg& g = *settings.GetGameOptionsCfg();
    g.iMaxSteeringAngle[0] = 45.0f;
    g.iMaxSteeringAngle[1] = 30.0f;
    g.iDeadZoneAngle[0] = 5.0f;
    g.dwWheelFlags[1] = 0x203;
    const CDUXSettings::SGameOptionsCfg before = g;
    settings.SetPadConfiguration(2, false);
    settings.SetPadConfiguration(3, true);
    EXPECT_TRUE(g == before);
    EXPECT_EQ(g.iLoadedControllerCfg[0], -1);
    EXPECT_EQ(g.iLoadedControllerCfg[1], -1);
    EXPECT_EQ(pads.Seen("Load"), (Log{"Load Data\\JoyGameScript1.tml JoyGameScript 2 2",
                                      "Load Data\\JoyGameScript1_OL.tml JoyGameScript 3 3"}));
    // Pads beyond the four do nothing.
    pads.log.clear();
    settings.SetPadConfiguration(4, false);
    settings.SetPadConfiguration(-1, false);
    EXPECT_TRUE(pads.log.empty());
}

TEST_F(ApplyCfgChanges, WithoutAMapNoDeviceIsAsked) {
    pads.loads = false;
    settings.ApplyCfgChanges();
    EXPECT_EQ(pads.Seen("Load").size(), 4u);
    EXPECT_TRUE(pads.Seen("Device").empty());
    EXPECT_TRUE(pads.Seen("Motors").empty());
    // The layout counts as loaded all the same: the input manager has its own failure
    // handling.
    EXPECT_EQ(settings.GetGameOptions().iLoadedControllerCfg[0], 0);
}
