// The options' defaults (from the mixer and the console), the defaults file, and the
// snapshot the option screens compare with.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Main/Model/CDUXSettings.h"
#include "Platform/SC/SC.h"
#include "tests/Main/Career/CareerTestSupport.h"
#include "tests/Main/Model/ModelTestSupport.h"
#include "tests/Support/SettingsScope.h"

using ModelTest::AudioScope;
typedef CDUXSettings::SGameOptionsCfg Game;

TEST(CDUXSettings, VolumesComeFromTheMixerAndTheSpeakerFromTheConsole) {
    // The scope must exist before any CDUXSettings, because the constructor reads the console's
    // settings.
    TestSupport::SettingsScope settings;
    AudioScope audio;
    audio.Category(CQW_Mixer::eCat_Music).fVolume = 0.8f;
    audio.Category(CQW_Mixer::eCat_Sfx).fVolume = 0.5f;
    audio.Category(CQW_Mixer::eCat_Engine).fVolume = 0.3f;
    const struct {
        const char* soundMode;
        int speaker;
    } kModes[] = {{"mono", 0}, {"surround", 3}, {"stereo", 1}};
    // Each mode needs a new object: the speaker mode and the volumes are taken at construction.
    // The gains become whole steps of ten, so 0.8 reads as 8.
    for (const auto& m : kModes) {
        settings->soundMode = m.soundMode;
        CDUXSettings s;
        EXPECT_EQ(s.GetAudioOptions().iSpeakerMode, m.speaker) << m.soundMode;
        EXPECT_EQ(s.GetAudioOptions().iMusicVolume, 8);
        EXPECT_EQ(s.GetAudioOptions().iEffectsVolume, 5);
        EXPECT_EQ(s.GetAudioOptions().iEngineVolume, 3);
        EXPECT_EQ(s.GetAudioOptions().iSpecialEffectsVolume, 0);
    }
}

// A volume the options set is read back as the same volume by the next start: the gain
// times 10 in single precision (in double 0.7f gives 6).
TEST(CDUXSettings, EveryVolumeSurvivesTheMixer) {
    AudioScope audio;
    for (int v = 0; v <= 10; ++v) {
        CDUXSettings s;
        s.GetAudioOptionsCfg()->iMusicVolume = static_cast<int8_t>(v);
        s.GetAudioOptionsCfg()->iEffectsVolume = static_cast<int8_t>(v);
        s.ApplyCfgChanges();
        // The mixer is the only link between the two objects, so next can know v only from the
        // gains that s applied.
        CDUXSettings next;
        EXPECT_EQ(next.GetAudioOptions().iMusicVolume, v);
        EXPECT_EQ(next.GetAudioOptions().iEffectsVolume, v);
        // No engine volume was set: the effects volume also drives the engine category, so the
        // engine reads back as v too.
        EXPECT_EQ(next.GetAudioOptions().iEngineVolume, v);
    }
}

TEST(CDUXSettings, ConstructionDefaults) {
    TestSupport::SettingsScope settings;
    settings->language = "ENG";
    CDUXSettings s;
    const Game& g = s.GetGameOptions();
    EXPECT_EQ(g.iDifficultyLevel, 1);
    EXPECT_EQ(g.iLanguageRegion, 1);
    EXPECT_EQ(g.iLanguage, 5);
    for (int p = 0; p < 2; ++p) {
        EXPECT_EQ(g.iControllerCfg[p], 0);
        // -1 matches no layout number, so the first apply loads a layout even when the chosen one
        // is 0.
        EXPECT_EQ(g.iLoadedControllerCfg[p], -1);
        EXPECT_EQ(g.dwWheelFlags[p], 0u);
    }
    EXPECT_EQ(g.bAutoTransmission, 1);
    EXPECT_EQ(g.bAbs, 1);
    EXPECT_EQ(g.bTractionControl, 1);
    EXPECT_EQ(g.bGameOptionsChanged, 0);
    // The snapshot is all 0xFF bytes: the language applied last reads -1.
    EXPECT_EQ(s.GetGameOptionsSnapshot().iLanguage, -1);
    // Until GetGameOptionsCfg or GetAudioOptionsCfg is called, the snapshot holds no real options,
    // and comparing the live ones with it reports a change.
    EXPECT_EQ(s.GetGameOptionsSnapshot().iNumLaps, -1);
    // Without an audio manager every gain counts as 1.0.
    EXPECT_EQ(s.GetAudioOptions().iMusicVolume, 10);
}

TEST(CDUXSettings, SystemLanguageByConsoleAndRegion) {
    TestSupport::SettingsScope settings;
    const struct {
        const char* console;
        int europe, america;
    } kLanguages[] = {{"GER", 3, 3}, {"FRA", 2, 7}, {"SPA", 4, 6}, {"ITA", 1, 1}, {"JPN", 0, 5}, {"ENG", 0, 5}};
    // One object serves all rows, so GetSystemLanguage must read the console's language and the
    // live region at each call. FRA gives 2 or 7 by region, GER and ITA the same number in both,
    // and JPN falls back to English, 0 or 5.
    CDUXSettings s;
    for (const auto& l : kLanguages) {
        settings->language = l.console;
        s.GetGameOptionsCfg()->iLanguageRegion = 0;
        EXPECT_EQ(s.GetSystemLanguage(), l.europe) << l.console;
        s.GetGameOptionsCfg()->iLanguageRegion = 1;
        EXPECT_EQ(s.GetSystemLanguage(), l.america) << l.console;
    }
}

// ---- the defaults file ---------------------------------------------------------------

namespace {

// A defaults file around the option elements.
std::string Cfg(const std::string& body) { return CareerTest::Doc("GameConfig", body); }

// A row gives the file, the state before the load and the difference expected after it. An empty
// before or expect is skipped, so a row with no expect demands that the compared game options stay
// as they were.
struct SConfigCase {
    const char* what;
    std::string file;                          // "" for no file
    std::function<void(Game&)> before;         // set on the options before the load
    std::function<void(Game&)> expect;         // what the load changes of them
    int result = 1;
};

// For the steering wheel row, 6 is 110 in binary; its low two bits are 2, and 2 shifted left by 8
// is 0x200. Player 2 starts at 0x101 to show that this tag is not copied to him, unlike the layout
// or the steering angle.
const SConfigCase kConfigCases[] = {
    {"iNumLaps alone changes only iNumLaps, both markers cleared", Cfg("<iNumLaps value=\"5\"/>"),
     [](Game& g) { g.bGameOptionsChanged = 1; }, [](Game& g) {
         g.iNumLaps = 5;
         g.bGameOptionsChanged = 0;
     }},
    {"iLanguage leaves the console's language", Cfg("<iLanguage value=\"3\"/>"), nullptr, nullptr},
    {"iSteeringWheel 6 puts 2 in player 1's bits 8-9, player 2's stay", Cfg("<iSteeringWheel value=\"6\"/>"),
     [](Game& g) { g.dwWheelFlags[1] = 0x101; }, [](Game& g) { g.dwWheelFlags[0] = 0x200; }},
    {"iMaxSteeringAngle 45 for both players", Cfg("<iMaxSteeringAngle value=\"45\"/>"), nullptr,
     [](Game& g) { g.iMaxSteeringAngle[0] = g.iMaxSteeringAngle[1] = 45.0f; }},
    {"tags in any letter case, copied to player 2", Cfg("<ICONTROLLERCFG value=\"3\"/><inotvibration value=\"1\"/>"), nullptr,
     [](Game& g) {
         // The file has one value per tag, and the load writes it to both players.
         g.iControllerCfg[0] = g.iControllerCfg[1] = 3;
         g.iNotVibration[0] = g.iNotVibration[1] = 1;
     }},
    {"the wheel switches of both players", Cfg("<iWheelEnabled value=\"1\"/><iForceFeedback value=\"2\"/>"),
     [](Game& g) { g.dwWheelFlags[1] = 0x300; }, [](Game& g) {
         // The two switches together set the low two bits, which is 3. Player 2's 0x300 must
         // survive, giving 0x303.
         g.dwWheelFlags[0] = 3;
         g.dwWheelFlags[1] = 0x303;
     }},
    {"an empty value leaves the field, text without digits gives 0",
     Cfg("<iNumOpponents value=\"\"/><iDifficultyLevel value=\"abc\"/><iDeadZoneAngle/>"),
     [](Game& g) {
         g.iNumOpponents = 7;
         // Only player 1 gets 3.0 here. The tag without a value leaves his angle alone, yet the
         // copy to player 2 still runs, so the load must bring 3.0 there as well.
         g.iDeadZoneAngle[0] = 3.0f;
     },
     [](Game& g) {
         g.iDifficultyLevel = 0;
         g.iDeadZoneAngle[1] = 3.0f;
     }},
    {"a tag given twice: the later wins", Cfg("<iNumLaps value=\"2\"/><iNumLaps value=\" -4\"/>"), nullptr,
     [](Game& g) { g.iNumLaps = -4; }},
    {"values keep their low bits; the aids are 0 or 1",
     Cfg("<iXScreenOffset value=\"70000\"/><iYScreenOffset value=\"-2\"/><iSpeedUnitInKmh value=\"257\"/>"
         "<bAbs value=\"0\"/><bTractionControl value=\"-9\"/>"),
     nullptr,
     [](Game& g) {
         // 70000 does not fit in 16 bits: 70000 - 65536 = 4464. The speed unit keeps 8 bits, so
         // 257 - 256 = 1. The aids are not cut but tested against zero, which turns -9 into 1.
         g.iXScreenOffset = 4464;
         g.iYScreenOffset = -2;
         g.iSpeedUnitInKmh = 1;
         g.bAbs = 0;
         g.bTractionControl = 1;
     }},
    {"other tags and comments are skipped", Cfg("<!-- x --><iNumLapsX value=\"9\"/><iNotGhostCar value=\"1\"/>"), nullptr,
     [](Game& g) { g.iNotGhostCar = 1; }},
    {"a missing file answers 0 and changes nothing", "", [](Game& g) { g.bGameOptionsChanged = 1; }, nullptr, 0},
    {"a damaged file answers 0 and changes nothing", "<?xml version=\"1.0\"?><GameConfig><iNumLaps value=\"5\">",
     nullptr, nullptr, 0},
};

}  // namespace

TEST(CDUXSettings, LoadConfig) {
    TestSupport::SettingsScope settings;
    // With the default region 1, FRA gives language 7, which no row's file contains, so the
    // language check below shows that the file's value was not taken.
    settings->language = "FRA";
    for (const SConfigCase& c : kConfigCases) {
        SCOPED_TRACE(c.what);
        CareerTest::Files files;
        if (!c.file.empty()) files.Put("Data\\GameConfig.xml", c.file);
        CDUXSettings s;
        s.GetAudioOptionsCfg()->bAudioOptionsChanged = 1;
        Game& live = *s.GetGameOptionsCfg();
        if (c.before) c.before(live);
        // The copy is made after before has run, so expect lists only what the load itself
        // changes.
        Game expected = live;
        if (c.expect) c.expect(expected);
        EXPECT_EQ(s.LoadConfig(CDUXSettings::kConfigFile, true), c.result);
        EXPECT_TRUE(live == expected);
        // The comparison above ignores the loaded layout, so it is checked by itself: loading the
        // defaults must not count as loading a pad layout.
        EXPECT_EQ(live.iLoadedControllerCfg[0], -1);
        EXPECT_EQ(live.iLoadedControllerCfg[1], -1);
        EXPECT_EQ(live.iLanguage, 7);
        // The audio marker, set to 1 above, is cleared only by a load that succeeds. A missing or
        // damaged file leaves it, even when a complete tag comes before the damage.
        EXPECT_EQ(s.GetAudioOptions().bAudioOptionsChanged, c.result ? 0 : 1);
        // This flag is static and shared by other XML readers, so the load must leave it true
        // after a failure too.
        EXPECT_TRUE(CQW_AbsXmlMng::s_bUnicode);
    }
}

// ---- the snapshot --------------------------------------------------------------------

TEST(CDUXSettings, SnapshotTellsAChangeAndTakesItBack) {
    CDUXSettings s;
    Game* live = s.GetGameOptionsCfg();
    EXPECT_TRUE(*live == s.GetGameOptionsSnapshot());
    live->iNumLaps = 4;
    live->iMaxSteeringAngle[1] = 30.0f;
    EXPECT_FALSE(*live == s.GetGameOptionsSnapshot());
    *live = s.GetGameOptionsSnapshot();
    EXPECT_TRUE(*live == s.GetGameOptionsSnapshot());

    // The layout loaded is not an option.
    live->iLoadedControllerCfg[0] = 3;
    // Applying the options writes the loaded layout into the live record. If it counted here,
    // options nobody edited would look changed.
    EXPECT_TRUE(*live == s.GetGameOptionsSnapshot());
    // Each compared field counts.
    const std::function<void(Game&)> kChanges[] = {
        [](Game& g) { ++g.iDifficultyLevel; },    [](Game& g) { ++g.iLanguage; },
        [](Game& g) { ++g.iLanguageRegion; },     [](Game& g) { ++g.iSpeedUnitInKmh; },
        [](Game& g) { ++g.iNotGhostCar; },        [](Game& g) { ++g.iNotVibration[1]; },
        [](Game& g) { ++g.iControllerCfg[1]; },   [](Game& g) { g.iDeadZoneAngle[1] += 1.0f; },
        [](Game& g) { g.dwWheelFlags[1] ^= 0x100; }, [](Game& g) { ++g.iNumOpponents; },
        [](Game& g) { ++g.iXScreenOffset; },      [](Game& g) { ++g.iYScreenOffset; },
        [](Game& g) { g.bAutoTransmission ^= 1; }, [](Game& g) { g.bAbs ^= 1; },
        [](Game& g) { g.bTractionControl ^= 1; }, [](Game& g) { g.bGameOptionsChanged ^= 1; },
    };
    for (size_t i = 0; i < sizeof kChanges / sizeof kChanges[0]; ++i) {
        // Each turn starts from a fresh copy of the snapshot, so exactly one field differs and the
        // printed index names the one that was not compared.
        Game changed = s.GetGameOptionsSnapshot();
        kChanges[i](changed);
        EXPECT_FALSE(changed == s.GetGameOptionsSnapshot()) << i;
    }

    // Getting the audio options takes the snapshot of both.
    live->iNumLaps = 9;
    CDUXSettings::SAudioOptionsCfg* audio = s.GetAudioOptionsCfg();
    // The unsaved 9 laps are now the snapshot's too, so a cancel can no longer bring back the
    // earlier count. Asking for either record in the middle of an edit moves the point a cancel
    // returns to.
    EXPECT_EQ(s.GetGameOptionsSnapshot().iNumLaps, 9);
    audio->iMusicVolume = 2;
    EXPECT_NE(s.GetAudioOptionsSnapshot().iMusicVolume, 2);
}
