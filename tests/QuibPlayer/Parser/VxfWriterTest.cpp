// The movie writer: the header's fields, the tag lines and their errors.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Host/ByteOrder.h"
#include "tools/vxfwrite/VxfWriter.h"

namespace {

std::string Write(const std::string& source) {
    std::string bytes, error;
    EXPECT_TRUE(Vxf::Writer::Write(source, &bytes, &error)) << error;
    return bytes;
}

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

TEST(VxfWriter, HeaderFieldsAndDefaults) {
    const std::string file =
        Write("header version=3 rate=12.5 frames=7 characters=0x20 stage=-1,2,320,240 magic=XY\n");
    ASSERT_EQ(file.size(), 41u + 6u);  // the header and the End tag
    EXPECT_EQ(file.substr(0, 2), "XY");
    EXPECT_EQ(Host::LoadLE16(&file[2]), 3);
    EXPECT_EQ(Hex(file.substr(4, 5)), "0000000000");
    EXPECT_EQ(static_cast<int32_t>(Host::LoadLE32(&file[9])), -1);
    EXPECT_EQ(Host::LoadLE32(&file[13]), 2u);
    EXPECT_EQ(Host::LoadLE32(&file[17]), 320u);
    EXPECT_EQ(Host::LoadLE32(&file[21]), 240u);
    EXPECT_EQ(Host::LoadLEFloat(&file[25]), 12.5f);
    EXPECT_EQ(Host::LoadLE16(&file[29]), 7);
    EXPECT_EQ(Host::LoadLE16(&file[31]), 0x20);
    EXPECT_EQ(Hex(file.substr(33, 8)), "0000000000000000");

    // Without a header line: "QB", version 2, a 640 x 480 stage, 25 frames a second and
    // as many frames as the main timeline shows.
    const std::string plain = Write("ShowFrame\nShowFrame\n");
    EXPECT_EQ(Hex(plain.substr(0, 4)), "51420200");
    EXPECT_EQ(Host::LoadLE32(&plain[17]), 640u);
    EXPECT_EQ(Host::LoadLE32(&plain[21]), 480u);
    EXPECT_EQ(Host::LoadLEFloat(&plain[25]), 25.0f);
    EXPECT_EQ(Host::LoadLE16(&plain[29]), 2);
}

TEST(VxfWriter, TagLines) {
    const std::string file = Write(
        "header\n"
        "FrameLabel \"a b#\\\"c\"   # a comment\n"
        "ShowFrame\n"
        "tag 200 0A0b 0C\n"
        "ShowFrame 9\n"
        "tag 1 length=0x100 05000000\n");
    const std::string tags = file.substr(41);
    size_t at = 0;
    // FrameLabel: a count of 7 (the text and its zero), the text, the zero.
    EXPECT_EQ(Hex(tags.substr(at, 8)), "2B0009000000" "0700");
    EXPECT_EQ(tags.substr(at + 8, 7), std::string("a b#\"c", 6) + '\0');
    at += 15;
    EXPECT_EQ(Hex(tags.substr(at, 10)), "01000400000001000000");  // ShowFrame 1
    at += 10;
    EXPECT_EQ(Hex(tags.substr(at, 9)), "C80003000000" "0A0B0C");
    at += 9;
    EXPECT_EQ(Hex(tags.substr(at, 10)), "01000400000009000000");  // ShowFrame 9
    at += 10;
    EXPECT_EQ(Hex(tags.substr(at, 10)), "01000001000005000000");  // a declared length of 256
    at += 10;
    EXPECT_EQ(Hex(tags.substr(at)), "000000000000");  // End, added
    // Two ShowFrame lines: two frames, whatever numbers they carry.
    EXPECT_EQ(Host::LoadLE16(&file[29]), 2);
}

TEST(VxfWriter, AnEndWrittenIsNotRepeated) {
    const std::string file = Write("ShowFrame\nEnd\n");
    EXPECT_EQ(Hex(file.substr(41)), "010004000000010000000000" "00000000");
}

TEST(VxfWriter, ActionListsAndSprites) {
    const std::string file = Write(
        "DoAction NextFrame PrevFrame Play Stop StopSounds GoToFrame 0x102 GoToLabel \"f 1\" GetURL a.vxf \"\"\n"
        "DefineSprite id=7\nFrameLabel s\nShowFrame\nShowFrame\nEndSprite\n"
        "DefineSprite id=8 frames=5\nEnd\nEndSprite\n"
        "ShowFrame\n");
    const std::string tags = file.substr(41);
    // One list: the codes below 0x80 alone, the others with the length of their operands
    // (a frame; a text; two texts), then 0.
    const std::string actions = "0405060709" "81" "0200" "0201" "8C" "0600" "0400" "662031" "00"
                                "83" "0B00" "0600" "612E76786600" "0100" "00" "00";
    EXPECT_EQ(Hex(tags.substr(0, 6)), "0C00" + Hex(std::string(1, static_cast<char>(actions.size() / 2))) + "000000");
    EXPECT_EQ(Hex(tags.substr(6, actions.size() / 2)), actions);
    size_t at = 6 + actions.size() / 2;
    // A sprite: its id, its frame count (its own ShowFrame lines) and its tags with their End.
    const std::string sprite = "0700" "0200" "2B0004000000" "0200" "7300" "010004000000" "01000000"
                               "010004000000" "02000000" "000000000000";
    EXPECT_EQ(Hex(tags.substr(at, 6)), "2700" + Hex(std::string(1, static_cast<char>(sprite.size() / 2))) + "000000");
    EXPECT_EQ(Hex(tags.substr(at + 6, sprite.size() / 2)), sprite);
    at += 6 + sprite.size() / 2;
    EXPECT_EQ(Hex(tags.substr(at, 6 + 10)), "27000A000000" "0800" "0500" "000000000000");
    at += 16;
    // The main timeline counts on from its own frames: the sprites' are not its.
    EXPECT_EQ(Hex(tags.substr(at)), "010004000000" "01000000" "000000000000");
    EXPECT_EQ(Host::LoadLE16(&file[29]), 1);
}

TEST(VxfWriter, SoundLines) {
    const std::string file = Write(
        "StartSound id=3\n"
        "StartSound id=0x102 in=1 out=2 loops=3 envelope=4,5,6 syncstop nomultiple\n"
        "SoundStreamHead2\n"
        "SoundStreamHead2 rate=1 bits=8 channels=1 compression=2 streamrate=2 samples=-1 latency=-2\n");
    const std::string tags = file.substr(41);
    // The id and a sound info record: its flags, then what they announce.
    EXPECT_EQ(Hex(tags.substr(0, 9)), "0F0003000000" "0300" "00");
    EXPECT_EQ(Hex(tags.substr(9, 6 + 22)), "0F0016000000" "0201" "3F" "01000000" "02000000" "0300" "01" "04000000"
                                           "0500" "0600");
    size_t at = 9 + 6 + 22;
    // One byte not read, then the formats; the latency only with compression 2.
    EXPECT_EQ(Hex(tags.substr(at, 6 + 9)), "2D0009000000" "00" "03" "01" "01" "00" "03" "01" "01" "00");
    at += 15;
    EXPECT_EQ(Hex(tags.substr(at, 6 + 10)), "2D000A000000" "00" "01" "00" "00" "02" "02" "01" "01" "FF" "FE");
}

// A button's sound set names the button it belongs to: the same id, and no second
// definition (as the sample menu gives each of its buttons its sounds); a definition
// marked repeat=yes takes an id again (a damaged movie, written on purpose).
TEST(VxfWriter, IdsNamedAgainWithoutASecondDefinition) {
    const std::string file = Write("DefineButton2 id=20\nEndButton\nDefineButtonSound id=20 s1=30\n");
    ASSERT_GT(file.size(), 41u + 6u);
    EXPECT_EQ(Host::LoadLE16(&file[41]), 34);
    const size_t sounds = 41 + 6 + Host::LoadLE32(&file[43]);  // after the header and the button's tag
    ASSERT_GT(file.size(), sounds + 8);
    EXPECT_EQ(Host::LoadLE16(&file[sounds]), 17);
    EXPECT_EQ(Host::LoadLE16(&file[sounds + 6]), 20);
    // A damaged movie written on purpose: the second definition is written as given.
    const std::string twice = Write("DefineSound id=7 name=Click\nDefineSound id=7 name=Beep repeat=yes\n");
    EXPECT_NE(twice.find("Beep"), std::string::npos);
}

TEST(VxfWriter, ErrorsNameTheirLine) {
    const struct {
        const char* source;
        const char* error;
    } rows[] = {
        {"ShowFrame\nheader rate=3\n", "line 2: the header comes before every tag"},
        {"header speed=3\n", "line 1: the header has no field \"speed\""},
        {"header frames=70000\n", "line 1: frames 70000 is outside 0 to 65535"},
        {"header rate=fast\n", "line 1: rate is not a number: \"fast\""},
        {"header stage=1,2,3\n", "line 1: stage needs 4 numbers"},
        {"\n\nPlaceNothing 3\n", "line 3: no tag is called \"PlaceNothing\""},
        {"tag 70000\n", "line 1: tag value 70000 is outside 0 to 65535"},
        {"tag 3 0A0\n", "line 1: the body is not pairs of hexadecimal digits: \"0A0\""},
        {"FrameLabel \"open\n", "line 1: a quote is not closed"},
        {"FrameLabel a b\n", "line 1: FrameLabel takes one text"},
        {"ShowFrame 1 2\n", "line 1: ShowFrame takes one value"},
        {"DoAction Jump\n", "line 1: no action is called \"Jump\""},
        {"DoAction Play GoToFrame\n", "line 1: GoToFrame needs a frame"},
        {"DoAction GoToFrame 70000\n", "line 1: DoAction value 70000 is outside 0 to 65535"},
        {"DoAction GetURL a.vxf\n", "line 1: GetURL needs two texts"},
        {"DoAction GoToLabel\n", "line 1: GoToLabel needs a text"},
        {"DoAction label=a\n", "line 1: DoAction takes action names and their operands"},
        {"DefineSprite\nEndSprite\n", "line 1: DefineSprite needs an id"},
        {"DefineSprite 3\nEndSprite\n", "line 1: DefineSprite fields are written key=value"},
        {"DefineSprite id=3 name=x\nEndSprite\n", "line 1: DefineSprite has no field \"name\""},
        {"DefineSprite id=3\nShowFrame\n", "the source ends before \"EndSprite\""},
        {"DefineSprite id=3\nheader\nEndSprite\n", "line 2: the header comes before every tag"},
        {"DefineText id=1 bounds=0,0,9,9\n", "line 1: DefineText is not closed by EndText"},
        {"DefineText id=1 bounds=0,0,9,9\nShowFrame\nEndText\n", "line 2: a static text holds TextRecord lines"},
        {"DefineText id=1 bounds=0,0,9,9\nTextRecord key=A size=3\nEndText\n",
         "line 2: TextRecord has no field \"size\""},
        {"DefineEditText id=2\n", "line 1: DefineEditText needs bounds"},
        {"DefineEditText bounds=0,0,9,9\n", "line 1: DefineEditText needs an id"},
        {"DefineEditText id=2 bounds=0,0,9,9 color=1,2,3\n", "line 1: color needs 4 numbers"},
        {"StartSound loops=2\n", "line 1: StartSound needs an id"},
        {"StartSound id=1 loud\n", "line 1: StartSound takes the words syncstop and nomultiple, not \"loud\""},
        {"StartSound id=1 envelope=1,2\n", "line 1: the envelope is up to 255 points of position,left,right"},
        {"StartSound id=1 envelope=1,2,70000\n", "line 1: an envelope level is above 65535"},
        {"SoundStreamHead2 bits=12\n", "line 1: bits is 8 or 16"},
        {"SoundStreamHead2 samples=200\n", "line 1: samples 200 is outside -128 to 127"},
        // A character id is defined once in the whole movie, a sprite's timeline included.
        {"DefineSound id=7 name=Click\n\nDefineEditText id=7 bounds=0,0,9,9\n",
         "line 3: character 7 is already defined on line 1"},
        {"DefineButton2 id=20\nEndButton\nDefineSprite id=1\nDefineBits id=20 texture=1 width=2 height=2\n"
         "EndSprite\n",
         "line 4: character 20 is already defined on line 1"},
        {"DefineSprite id=5\nEndSprite\nDefineSprite id=5\nEndSprite\n",
         "line 3: character 5 is already defined on line 1"},
        {"DefineSound id=7 name=Click\nDefineSound id=7 name=Beep repeat=no\n", "line 2: repeat is written repeat=yes"},
    };
    for (const auto& r : rows) {
        std::string bytes, error;
        EXPECT_FALSE(Vxf::Writer::Write(r.source, &bytes, &error)) << r.source;
        EXPECT_EQ(error, r.error) << r.source;
    }
}

}  // namespace
