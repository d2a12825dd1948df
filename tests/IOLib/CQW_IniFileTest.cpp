/*
 * Checks how CQW_IniFile finds sections and keys, how it turns a value into each type, and what
 * the caller's variable holds when nothing usable is found. A test puts text on the RAM drive
 * under a name, reads it with the fixture's one reader, and then asks the getters by section and
 * key. Return value and stored value are checked separately: a failing getter without a default
 * leaves the variable as it was, while one with a default stores the default and still returns
 * false.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "IOLib/CQW_IniFile.h"
#include "tests/IOLib/EnFileFakes.h"

using IOLibTest::g_ramDrive;

namespace {

// The order of lines matters. "SpeedMax" stands before "Speed" to catch matching by prefix,
// "Speed" appears twice to show which one counts, and "[]" lies inside [RACE] to show that it does
// not end the section.
const char* const kRace =
    "// race settings\r\n"
    "[RACE]\r\n"
    "Path = a//b\r\n"
    "  SpeedMax = 3   \r\n"
    "Speed = 1\r\n"
    "Speed = 2\r\n"
    "Empty =\r\n"
    "KeyOnly\r\n"
    "Vec = 1 2\r\n"
    "Commas = 1,2,3\r\n"
    "Colour = 0.5 0.25\r\n"
    "Bytes = 256 -1 128\r\n"
    "Big = 99999999999\r\n"
    "Minus = -1\r\n"
    "Huge = 4294967296\r\n"
    "Text = 12abc\r\n"
    "[]\r\n"
    "AfterBrackets = 9\r\n"
    "[Flags]\r\n"
    "f1 = FALSE\r\n"
    "f2 = 0\r\n"
    "f3 = no\r\n"
    "f4 = False // comment\r\n"
    "f5 =\r\n"
    "[Other]\r\n"
    "OnlyHere = 5\r\n";

class IniFileTest : public IOLibTest::EnFileTest {
protected:
    // Adds to the files already on the drive instead of replacing them, so a test that loads more
    // than once gives each text its own name.
    bool Load(const std::string& text, const char* name = "race.ini") {
        g_ramDrive->files.push_back({name, text});
        return ini.Read(name);
    }
    CQW_IniFile ini;
};

}  // namespace

TEST_F(IniFileTest, SectionsMatchInAnyCaseAndValuesLoseComments) {
    ASSERT_TRUE(Load(kRace));
    const char* header = ini.FindSection("race");
    ASSERT_NE(header, nullptr);
    EXPECT_STREQ(header, "[RACE]");
    // Compares pointers, not text: both spellings must lead to the same stored header line.
    EXPECT_EQ(ini.FindSection("RaCe"), header);
    EXPECT_EQ(ini.FindSection("missing"), nullptr);

    char value[64];
    EXPECT_TRUE(ini.GetString("race", "path", value, sizeof value));
    // The file holds "a//b". A comment starts at "//" even in the middle of a value with no space
    // before it.
    EXPECT_STREQ(value, "a");
}

TEST_F(IniFileTest, KeysMatchWholeAndTheFirstLineWins) {
    ASSERT_TRUE(Load(kRace));
    int speed = 0;
    EXPECT_TRUE(ini.GetInt("RACE", "Speed", speed));
    EXPECT_EQ(speed, 1);
    EXPECT_TRUE(ini.GetInt("RACE", "speedmax", speed));
    EXPECT_EQ(speed, 3);
    // The search stops at the next header, but not at "[]".
    EXPECT_TRUE(ini.GetInt("RACE", "AfterBrackets", speed));
    EXPECT_EQ(speed, 9);
    int only = -1;
    // OnlyHere stands under [Other], two headers further on, so the search from [RACE] must end
    // without reaching it.
    EXPECT_FALSE(ini.GetInt("RACE", "OnlyHere", only));
    EXPECT_EQ(only, -1);
    EXPECT_TRUE(ini.GetInt("Other", "OnlyHere", only));
    EXPECT_EQ(only, 5);
}

TEST_F(IniFileTest, EmptyValuesAreFoundAsStringsOnly) {
    ASSERT_TRUE(Load(kRace));
    for (const char* key : {"Empty", "KeyOnly"}) {
        char value[8] = "x";
        EXPECT_TRUE(ini.GetString("RACE", key, value, sizeof value)) << key;
        EXPECT_STREQ(value, "") << key;
        // 42 marks the outputs, so any store by a getter that fails shows up in the checks below.
        int i = 42;
        unsigned int u = 42;
        float f = 42;
        bool b = true;
        int v[2] = {42, 42};
        float rgba[4] = {42, 42, 42, 42};
        EXPECT_FALSE(ini.GetInt("RACE", key, i)) << key;
        EXPECT_FALSE(ini.GetUInt("RACE", key, u)) << key;
        EXPECT_FALSE(ini.GetFloat("RACE", key, f)) << key;
        EXPECT_FALSE(ini.GetBool("RACE", key, b)) << key;
        EXPECT_FALSE(ini.GetIntVector("RACE", key, v, 2)) << key;
        EXPECT_FALSE(ini.GetFloatColor("RACE", key, rgba)) << key;
        EXPECT_EQ(i, 42);
        EXPECT_EQ(u, 42u);
        EXPECT_EQ(f, 42.0f);
        EXPECT_TRUE(b);
        EXPECT_EQ(v[0], 42);
        EXPECT_EQ(rgba[0], 42.0f);
    }
}

TEST_F(IniFileTest, VectorsReadWhatTheValueHolds) {
    ASSERT_TRUE(Load(kRace));
    int v[3] = {-1, -1, -1};
    EXPECT_TRUE(ini.GetIntVector("RACE", "Vec", v, 3));
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], 2);
    // "1 2" fills two of the three places; the third keeps its -1 and the call still succeeds.
    EXPECT_EQ(v[2], -1);

    int c[3] = {-1, -1, -1};
    EXPECT_TRUE(ini.GetIntVector("RACE", "Commas", c, 3));
    EXPECT_EQ(c[0], 1);
    // Commas do not separate components: "1,2,3" gives 1, reading stops at the comma, and the
    // second place keeps -1.
    EXPECT_EQ(c[1], -1);

    float rgba[4] = {9, 9, 9, 9};
    EXPECT_TRUE(ini.GetFloatColor("RACE", "Colour", rgba));
    EXPECT_EQ(rgba[0], 0.5f);
    EXPECT_EQ(rgba[1], 0.25f);
    EXPECT_EQ(rgba[2], 9.0f);
    EXPECT_EQ(rgba[3], 9.0f);

    // Components the value does not give come from the default.
    NOX::GVector3 vec(0, 0, 0);
    EXPECT_TRUE(ini.GetVector("RACE", "Vec", vec, NOX::GVector3(7, 8, 9)));
    EXPECT_EQ(vec.x, 1.0f);
    EXPECT_EQ(vec.y, 2.0f);
    EXPECT_EQ(vec.z, 9.0f);
    EXPECT_FALSE(ini.GetVector("RACE", "Nope", vec, NOX::GVector3(7, 8, 9)));
    // When the key does not exist the whole default is stored, so x goes from 1 to 7.
    EXPECT_EQ(vec.x, 7.0f);

    NOX::GColor colour(0, 0, 0, 0);
    EXPECT_TRUE(ini.GetColor("RACE", "Bytes", colour, NOX::GColor(1, 2, 3, 4)));
    // Components keep their low eight bits: 256 becomes 0, -1 becomes 255 and 128 stays. The
    // fourth is not in the value and comes from the default, 4.
    EXPECT_EQ(colour, NOX::GColor(0, 255, 128, 4));

    NOX::GVector2 two(5, 6);
    EXPECT_TRUE(ini.GetVector("RACE", "Colour", two));
    EXPECT_EQ(two.x, 0.5f);
    EXPECT_EQ(two.y, 0.25f);
    // This overload takes no default, so a failure leaves the earlier 0.5 in place.
    EXPECT_FALSE(ini.GetVector("RACE", "Empty", two));
    EXPECT_EQ(two.x, 0.5f);
}

// A hair above the middle of 1 and the next float: read through a double it lands on the
// middle and rounds to even (1); read straight as a float it is above the middle.
TEST_F(IniFileTest, VectorComponentsAreReadStraightAsFloats) {
    // The middle is 1 + 2^-24, and this text lies 1e-29 above it. Doubles near 1 are about 2.2e-16
    // apart, so the excess is lost as soon as the text goes through a double.
    const char* const kNearMiddle = "1.00000005960464477539062500001";
    const std::string n(kNearMiddle);
    ASSERT_TRUE(Load("[Tie]\nOne = " + n + "\nFour = " + n + " " + n + " " + n + " " + n + "\n"));
    const float above = std::nextafter(1.0f, 2.0f);

    float one[1] = {0};
    EXPECT_TRUE(ini.GetFloatVector("Tie", "One", one, 1));
    EXPECT_EQ(one[0], above);
    float def[3] = {0, 0, 0};
    // The default is all zeros, so a component that fell back to it would read 0 instead of the
    // expected value.
    float withDefault[3] = {0, 0, 0};
    EXPECT_TRUE(ini.GetFloatVector("Tie", "Four", withDefault, 3, def));
    for (float v : withDefault) EXPECT_EQ(v, above);

    float rgba[4] = {0, 0, 0, 0};
    EXPECT_TRUE(ini.GetFloatColor("Tie", "Four", rgba));
    for (float v : rgba) EXPECT_EQ(v, above);

    NOX::GVector3 three(0, 0, 0);
    // "Four" holds four numbers; the vector getters take the first three or two and ignore the
    // rest.
    EXPECT_TRUE(ini.GetVector("Tie", "Four", three, NOX::GVector3(0, 0, 0)));
    EXPECT_EQ(three.x, above);
    EXPECT_EQ(three.y, above);
    EXPECT_EQ(three.z, above);
    NOX::GVector2 two(0, 0);
    EXPECT_TRUE(ini.GetVector("Tie", "Four", two));
    EXPECT_EQ(two.x, above);
    EXPECT_EQ(two.y, above);

    // GetFloat reads as atof does: through a double.
    float single = 0;
    EXPECT_TRUE(ini.GetFloat("Tie", "One", single));
    EXPECT_EQ(single, 1.0f);
}

TEST_F(IniFileTest, BooleansAndNumbers) {
    ASSERT_TRUE(Load(kRace));
    const struct {
        const char* key;
        bool value;
    } flags[] = {{"f1", false}, {"f2", false}, {"f3", true}, {"f4", false}};
    for (const auto& f : flags) {
        // Starts as the opposite of the expected value, so a getter that returns true without
        // storing anything is caught. Note that "no" counts as true, and that "False // comment"
        // is compared after its comment is removed.
        bool b = !f.value;
        EXPECT_TRUE(ini.GetBool("Flags", f.key, b)) << f.key;
        EXPECT_EQ(b, f.value) << f.key;
    }
    bool b = true;
    EXPECT_FALSE(ini.GetBool("Flags", "f5", b));

    int i = 0;
    EXPECT_TRUE(ini.GetInt("RACE", "Text", i));
    EXPECT_EQ(i, 12);
    EXPECT_TRUE(ini.GetInt("RACE", "Big", i));
    // 99999999999 does not fit in an int and is held at the largest value instead of wrapping.
    EXPECT_EQ(i, INT_MAX);

    unsigned int u = 0;
    EXPECT_TRUE(ini.GetUInt("RACE", "Minus", u));
    // A minus sign is accepted and wraps: -1 becomes 2^32 - 1.
    EXPECT_EQ(u, 4294967295u);
    EXPECT_TRUE(ini.GetUInt("RACE", "Huge", u));
    // 4294967296 is 2^32, one more than fits. Cutting it to 32 bits would give 0; the getter stops
    // at the maximum.
    EXPECT_EQ(u, UINT_MAX);
    EXPECT_TRUE(ini.GetUInt("RACE", "Text", u));
    EXPECT_EQ(u, 12u);
}

TEST_F(IniFileTest, DefaultsAreStoredWhenTheGetterFails) {
    ASSERT_TRUE(Load(kRace));
    int i = 0;
    EXPECT_FALSE(ini.GetInt("RACE", "Empty", i, 17));
    EXPECT_EQ(i, 17);
    EXPECT_TRUE(ini.GetInt("RACE", "Speed", i, 17));
    EXPECT_EQ(i, 1);
    unsigned int u = 0;
    EXPECT_FALSE(ini.GetUInt("Nope", "x", u, 5u));
    EXPECT_EQ(u, 5u);
    float f = 0;
    EXPECT_FALSE(ini.GetFloat("RACE", "x", f, 2.5f));
    EXPECT_EQ(f, 2.5f);
    bool b = false;
    EXPECT_FALSE(ini.GetBool("RACE", "x", b, true));
    EXPECT_TRUE(b);
    float v[2] = {0, 0};
    const float d[2] = {3, 4};
    EXPECT_FALSE(ini.GetFloatVector("RACE", "x", v, 2, d));
    EXPECT_EQ(v[1], 4.0f);

    char s[4] = "abc";
    EXPECT_FALSE(ini.GetString("RACE", "x", s, sizeof s, "defaulted"));
    EXPECT_STREQ(s, "def");  // cut to the buffer
    EXPECT_TRUE(ini.GetString("RACE", "Path", s, sizeof s, "defaulted"));
    EXPECT_STREQ(s, "a");
}

TEST_F(IniFileTest, StringsAreCutToTheBuffer) {
    ASSERT_TRUE(Load("[s]\nk = abcdef\n"));
    char s[4];
    EXPECT_TRUE(ini.GetString("s", "k", s, sizeof s));
    EXPECT_STREQ(s, "abc");
    // With a size of 0 there is no room even for the terminator, so the call fails although the
    // key exists.
    EXPECT_FALSE(ini.GetString("s", "k", s, 0));
}

TEST_F(IniFileTest, LongLinesAreSplitWithoutOverflow) {
    // A line of 5000 characters becomes lines of at most 1022.
    const std::string text = "[S]\r\nLong = " + std::string(5000, 'x') + "\r\nAfter = 1\r\n";
    ASSERT_TRUE(Load(text));
    char value[CQW_IniFile::kValueSize];
    EXPECT_TRUE(ini.GetString("S", "Long", value, sizeof value));
    // "Long = " takes 7 of the 1022 characters in the first piece, which leaves 1015 for the
    // value. The later pieces are lines of their own and are not joined to it.
    EXPECT_EQ(std::string(value), std::string(1022 - 7, 'x'));
    int after = 0;
    EXPECT_TRUE(ini.GetInt("S", "After", after));
    EXPECT_EQ(after, 1);
}

TEST_F(IniFileTest, ManyShortSplitLinesStillFit) {
    // Every "a\rb" is kept as a line of three characters plus its terminator: more than
    // the file's own size. The text must still fit.
    std::string text = "[S]\nk=v\n";
    for (int i = 0; i < 500; ++i) text += "a\rb";
    text += "\nlast=1";
    ASSERT_TRUE(Load(text));
    int last = 0;
    // The last key sits behind all the split lines, so finding it shows that the tail of the text
    // was kept. The loop adds 500 x 3 = 1500 bytes to the file, which take 500 x 4 = 2000 once
    // stored.
    EXPECT_TRUE(ini.GetInt("S", "last", last));
    EXPECT_EQ(last, 1);
}

TEST_F(IniFileTest, ReadFailsForMissingOrEmptyFilesAndEmptiesTheReader) {
    ASSERT_TRUE(Load(kRace));
    EXPECT_NE(ini.FindSection("RACE"), nullptr);
    // A failed Read also drops what was loaded before, so old values cannot be taken for those of
    // the file that failed.
    EXPECT_FALSE(ini.Read("absent.ini"));
    EXPECT_EQ(ini.FindSection("RACE"), nullptr);
    EXPECT_FALSE(Load("", "empty.ini"));
    char s[4];
    EXPECT_FALSE(ini.GetString("RACE", "Path", s, sizeof s));

    // A second Read replaces the first file.
    ASSERT_TRUE(Load("[A]\nk=1\n", "a.ini"));
    ASSERT_TRUE(Load("[B]\nk=2\n", "b.ini"));
    int k = 0;
    EXPECT_FALSE(ini.GetInt("A", "k", k));
    EXPECT_TRUE(ini.GetInt("B", "k", k));
    EXPECT_EQ(k, 2);
}
