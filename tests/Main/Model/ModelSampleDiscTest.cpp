// The sample disc's option files as the game reads them (archive and caches): the
// defaults, the language rows of its American set, and every pad layout the options name,
// loaded into the engine's input manager. Also writes the seeds of the options' fuzz
// target.
#include <set>
#include <gtest/gtest.h>

#include <string>

#include "Core/Hash64.h"
#include "Engine/Input/CInputManager.h"
#include "GameLib/Race/CAbsRace.h"
#include "IOLib/CEnFile.h"
#include "Main/Model/CDUXSettings.h"
#include "Main/Model/CDUX_EnginePadMaps.h"
#include "Main/Model/InputSettings.h"
#include "fuzz/FuzzParts.h"
#include "tests/Main/Career/CareerTestSupport.h"
#include "tests/Main/Model/ModelTestSupport.h"
#include "tests/Support/FuzzSeeds.h"

TEST(ModelSampleDisc, GameConfig) {
    CareerTest::SampleDisc disc(RR_SAMPLE_DISC);
    ASSERT_TRUE(disc.Ok());
    CDUXSettings s;
    ASSERT_EQ(s.LoadConfig(CDUXSettings::kConfigFile, true), 1);
    const CDUXSettings::SGameOptionsCfg& g = s.GetGameOptions();
    EXPECT_EQ(g.iDifficultyLevel, 1);
    EXPECT_EQ(g.iSpeedUnitInKmh, 1);
    EXPECT_EQ(g.iNumLaps, 3);
    EXPECT_EQ(g.iNumOpponents, 5);
    for (int p = 0; p < 2; ++p) {
        EXPECT_EQ(g.iMaxSteeringAngle[p], 90.0f);
        EXPECT_EQ(g.iDeadZoneAngle[p], 5.0f);
        EXPECT_EQ(g.dwWheelFlags[p], CDUXSettings::kWheelEnabled | CDUXSettings::kForceFeedback);
        EXPECT_EQ(g.iControllerCfg[p], 0);
    }
}

TEST(ModelSampleDisc, LanguageRowsOfTheAmericanSet) {
    CareerTest::SampleDisc disc(RR_SAMPLE_DISC);
    ASSERT_TRUE(disc.Ok());
    const std::string saved = CEnFile::GetLanguageDirectory();
    CDUXSettings s;
    ASSERT_EQ(s.GetGameOptions().iLanguageRegion, CDUXSettings::eRegionAmerica);
    const struct {
        int language;
        const char* directory;
    } kRows[] = {{CDUXSettings::eUSFrench, "USFrench"}, {CDUXSettings::eUSSpanish, "USSpanish"},
                 {CDUXSettings::eUSEnglish, "USEnglish"}};
    for (const auto& row : kRows) {
        s.SetLanguage(row.language);
        EXPECT_STREQ(CEnFile::GetLanguageDirectory(), row.directory);
    }
    CEnFile::SetLanguageDirectory(saved.c_str());
}

// Each layout, set as the options set it, loads the file the options name, with every
// driving action the race reads from it.
TEST(ModelSampleDisc, EveryPadLayoutLoads) {
    CareerTest::SampleDisc disc(RR_SAMPLE_DISC);
    ASSERT_TRUE(disc.Ok());
    NOX::CInputManager input;
    CDUX_EnginePadMaps maps(&input);
    CDUXSettings s;
    s.SetPadMaps(&maps);
    // The remote held sideways (the third layout) has no Nunchuk: no handbrake, no side look.
    const std::set<std::string> kSidewaysLacks = {"HANDBRAKE", "CAMERA_LEFT", "CAMERA_RIGHT"};
    for (int layout = 0; layout < INPUT_SETTINGS::kNumGameScripts; ++layout) {
        SCOPED_TRACE(layout);
        s.GetGameOptionsCfg()->iControllerCfg[1] = static_cast<int8_t>(layout);
        s.SetPadConfiguration(1, false);
        const int map = input.FindActionMap(INPUT_SETTINGS::GAME_ACTION_MAP, 1);
        ASSERT_GE(map, 0);
        EXPECT_EQ(input.GetPhysicalDevice(map), 1);
        for (const char* action : CAbsRace::kInputActionNames) {
            const bool lacked = layout == 2 && kSidewaysLacks.count(action) != 0;
            EXPECT_EQ(input.ActionExist(map, NOX::Hash64(action)), !lacked) << action;
        }
        EXPECT_EQ(s.GetGameOptions().iLoadedControllerCfg[1], layout);
    }
    // Rumble follows the option.
    EXPECT_NE(input.GetMotorMask() & (1u << 1), 0u);
    s.GetGameOptionsCfg()->iNotVibration[1] = 1;
    s.SetPadConfiguration(1, false);
    EXPECT_EQ(input.GetMotorMask() & (1u << 1), 0u);
}

// The options' fuzz target reads "Data\GameConfig.xml" and "Data\loc_a.dat" cut from one
// input.
TEST(ModelSampleDisc, OptionsFuzzSeeds) {
    const std::string config = CareerTest::Doc(
        "GameConfig",
        "<iDifficultyLevel value=\"2\"/><iLanguage value=\"1\"/><iSteeringWheel value=\"3\"/>"
        "<iControllerCfg value=\"2\"/><iMaxSteeringAngle value=\"45\"/><iXScreenOffset value=\"70000\"/>"
        "<iNumLaps value=\"3\"/><iWheelEnabled value=\"1\"/><bAbs value=\"0\"/>");
    TestSupport::MatchSeed("game_options", "american.bin",
                           FuzzParts::Join({config, ModelTest::LocFile({"USEnglish", "USFrench", "USSpanish"})}));
    TestSupport::MatchSeed(
        "game_options", "european_binary.bin",
        FuzzParts::Join({config, ModelTest::LocFile({"English", "German", "French", "Spanish", "Italian"}, true)}));
    TestSupport::MatchSeed("game_options", "bad_directories.bin",
                           FuzzParts::Join({CareerTest::Doc("GameConfig", "<iNumLaps value=\"abc\"/>"),
                                            ModelTest::LocFile({"..", "a\\b", "dvd:x"}, false, 9)}));
}
