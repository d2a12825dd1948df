// The track source reader: the sample disc's oval reads as written, and every fault of a
// source is refused with its line.
#include <gtest/gtest.h>

#include "tests/TrackGen/OvalSource.h"

using TrackGen::ParseTrackSource;
using TrackGen::SObject;
using TrackGen::STrackSource;

namespace {

const char* const kMinimal =
    "name T\nstraight 200\nradius 40\nwidth 12\nspacing 2\nlink 10\nstart 100\n"
    "checkpoints 2\ncameras 2\ngrid 4 6 8 3\n";

}  // namespace

TEST(TrackSource, TheOvalReadsAsWritten) {
    const STrackSource t = TrackGenTest::OvalSource();
    EXPECT_EQ(t.name, "Oval");
    EXPECT_EQ(t.straight, 300.0);
    EXPECT_EQ(t.radius, 60.0);
    EXPECT_EQ(t.width, 14.0);
    EXPECT_EQ(t.spacing, 2.0);
    EXPECT_EQ(t.material, "TARMAC");
    EXPECT_EQ(t.wall, "WALL");
    EXPECT_EQ(t.checkPoints, 3);
    EXPECT_EQ(t.cameras, 4);
    EXPECT_EQ(t.gridSlots, 8);
    // The lap is computed rather than read from the source, so it is compared within a tolerance
    // while the values read are compared exactly.
    EXPECT_NEAR(t.Lap(), TrackGenTest::kLap, 1e-9);
    // An assertion that stops the test, because the lines after it index the objects up to 5.
    ASSERT_EQ(t.objects.size(), 6u);
    EXPECT_EQ(t.objects[0].kind, SObject::eCone);
    EXPECT_EQ(t.objects[5].kind, SObject::eBox);
    EXPECT_EQ(t.objects[5].lateral, -6.2);
    EXPECT_EQ(t.envSoundScript, "Sfx\\Oval\\Environment.dat");
    EXPECT_EQ(t.ambienceSong, 1);
    // Its scene settings: a sunny day with fog, one sun and one ambient colour for the
    // track and the cars alike.
    const SceneSettings::SSceneSettings& s = t.scene;
    EXPECT_EQ(s.climate, "Sun");
    EXPECT_EQ(s.fogEnable, true);
    EXPECT_EQ(s.fogStart, 150.0f);
    EXPECT_EQ(s.fogEnd, 900.0f);
    // The colours and directions may be unset, so all four must be present before they are
    // dereferenced below. One failing ends the test instead of reading through an empty value.
    ASSERT_TRUE(s.staticSunColor && s.dynamicSunColor && s.staticSunDirection && s.dynamicSunDirection);
    EXPECT_EQ(s.staticSunColor->red, 255);
    EXPECT_EQ(s.dynamicSunColor->blue, 214);
    EXPECT_EQ(s.staticSunDirection->x, -0.4f);
    EXPECT_EQ(s.dynamicSunDirection->y, 0.8f);
    ASSERT_TRUE(s.staticAmbientColor && s.dynamicAmbientColor);
    EXPECT_EQ(s.dynamicAmbientColor->blue, 100);
    EXPECT_FALSE(s.nearPlane || s.backgroundColor || s.waterMirror);  // left to the game's defaults
}

TEST(TrackSource, TheSceneKeysAreOptional) {
    STrackSource t;
    std::string error;
    ASSERT_TRUE(ParseTrackSource(kMinimal, "src", t, error)) << error;
    // What is tested here is whether the settings are set at all, so a parser that filled in a
    // climate or a colour of its own would fail.
    EXPECT_FALSE(t.scene.climate || t.scene.fogEnable || t.scene.staticSunColor || t.scene.staticAmbientColor);
    // No sounds: the description names no environment script and no ambient song.
    EXPECT_EQ(t.envSoundScript, "");
    // -1 is what a source without an "ambience" key ends up with. The fault table shows -2 and 30
    // refused as written values.
    EXPECT_EQ(t.ambienceSong, -1);
}

// The oval's wet layout: variant 1, its own haze, sun and ambient; the dry scene keeps
// its own, and a source without the key has no wet layout.
TEST(TrackSource, TheWetLayoutsKeysSetItsOwnScene) {
    const STrackSource t = TrackGenTest::OvalSource();
    EXPECT_EQ(t.rainVariant, 1);
    const SceneSettings::SSceneSettings& wet = t.rainScene;
    EXPECT_EQ(wet.fogStart, 60.0f);
    EXPECT_EQ(wet.fogEnd, 500.0f);
    ASSERT_TRUE(wet.staticSunColor && wet.dynamicSunDirection && wet.dynamicAmbientColor);
    EXPECT_EQ(wet.staticSunColor->red, 170);
    EXPECT_EQ(wet.dynamicSunDirection->z, 0.45f);
    EXPECT_EQ(wet.dynamicAmbientColor->red, 80);
    // The dry scene is read again after the wet one: fog from 150 against 60 and sun red 255
    // against 170 show that the rain keys did not write into it.
    EXPECT_EQ(t.scene.fogStart, 150.0f);
    EXPECT_EQ(t.scene.staticSunColor->red, 255);
    STrackSource minimal;
    std::string error;
    ASSERT_TRUE(ParseTrackSource(kMinimal, "src", minimal, error)) << error;
    // 0 is the variant of a source without a wet layout, and the fault table has "rain 0" refused
    // as a written value.
    EXPECT_EQ(minimal.rainVariant, 0);
    EXPECT_FALSE(minimal.rainScene.fogEnable || minimal.rainScene.staticSunColor);
}

// Each text carries one fault and must fail with the expected reason, a message that starts with
// the source's name, and an untouched result. The last part parses a good source, so that a reader
// refusing everything would not pass.
TEST(TrackSource, FaultsAreRefusedWithTheirLine) {
    struct Case {
        std::string text;
        const char* reason;
    };
    const std::string base = kMinimal;
    const Case cases[] = {
        {base + "tunnel 3\n", ":11: unknown key \"tunnel\""},
        {base + "radius 50\n", ":11: \"radius\" given twice"},
        {"radius x\n", ":1: \"radius\" has a value"},
        {"radius 5\n", ":1: \"radius\" has a value"},
        {"radius nan\n", ":1: \"radius\" has a value"},
        {"checkpoints 2.5\n", ":1: \"checkpoints\" has a value"},
        {"grid 4 6 8\n", ":1: \"grid\" has a value"},
        {"name ../x\n", ":1: \"name\" has a value"},
        {"name T\n", ":0: \"straight\" is missing"},
        {base + "cone 10 6.8\n", "a movable object lies off the road"},
        {base + "box 10000 0\n", "a movable object lies off the road"},
        {std::string(kMinimal).replace(base.find("start 100"), 9, "start 199"), "too near a bend"},
        {std::string(kMinimal).replace(base.find("grid 4 6 8 3"), 12, "grid 16 60 8 3"), "the grid leaves"},
        {base + "climate Drizzle\n", ":11: \"climate\" has a value"},
        {base + "climate sun\n", ":11: \"climate\" has a value"},
        {base + "fog 900 150 1 2 3\n", ":11: \"fog\" has a value"},
        {base + "fog 150 900 1 2 256\n", ":11: \"fog\" has a value"},
        {base + "sun 255 255 255 0 0 0\n", ":11: \"sun\" has a value"},
        {base + "sun 255 255 255 0 2 0\n", ":11: \"sun\" has a value"},
        {base + "ambient 1 2\n", ":11: \"ambient\" has a value"},
        {base + "ambient 1 2 3\nambient 1 2 3\n", ":12: \"ambient\" given twice"},
        {base + "sounds ..\\Saves\\x.dat\n", ":11: \"sounds\" has a value"},
        {base + "sounds \\Sfx\\x.dat\n", ":11: \"sounds\" has a value"},
        {base + "sounds Sfx/x.dat\n", ":11: \"sounds\" has a value"},
        {base + "aispeed TestCar 0\n", ":11: \"aispeed\" has a value"},
        {base + "aispeed Test.Car 2\n", ":11: \"aispeed\" has a value"},
        {base + "aispeed TestCar 2\naispeed TestCar 1\n", ":12: \"aispeed\" given twice for TestCar"},
        {base + "sounds " + std::string(260, 'a') + "\n", ":11: \"sounds\" has a value"},
        {base + "sounds a b\n", ":11: \"sounds\" has a value"},
        {base + "ambience -2\n", ":11: \"ambience\" has a value"},
        {base + "ambience 30\n", ":11: \"ambience\" has a value"},
        {base + "ambience 1.5\n", ":11: \"ambience\" has a value"},
        {base + "rain 0\n", ":11: \"rain\" has a value"},
        {base + "rain 10\n", ":11: \"rain\" has a value"},
        {base + "rain 1\nrain 2\n", ":12: \"rain\" given twice"},
        {base + "rain 1\nrainfog 500 60 1 2 3\n", ":12: \"rainfog\" has a value"},
        {base + "rain 1\nrainambient 1 2 3\nrainambient 1 2 3\n", ":13: \"rainambient\" given twice"},
        {base + "rainsun 255 255 255 0 1 0\n", "the wet layout's scene is given without \"rain\""},
        {base + "rainclimate Sun\n", ":11: unknown key \"rainclimate\""},
    };
    for (const Case& c : cases) {
        STrackSource t;
        t.name = "kept";
        std::string error;
        EXPECT_FALSE(ParseTrackSource(c.text, "src", t, error)) << c.text;
        // The reason need only occur somewhere in the message, so wording around it can change
        // without touching the table.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(error.rfind("src:", 0), 0u) << error;
        EXPECT_EQ(t.name, "kept");
    }
    STrackSource t;
    std::string error;
    // A comment line, an empty line and a comment after the values are all skipped. The cone at -5
    // lies within half the width of 12, unlike the one at 6.8 that the table expects to be
    // refused.
    EXPECT_TRUE(ParseTrackSource(base + "# a comment\n\ncone 10 -5  # beside the road\n", "src", t, error)) << error;
    ASSERT_EQ(t.objects.size(), 1u);
    EXPECT_EQ(t.objects[0].lateral, -5.0);
}
