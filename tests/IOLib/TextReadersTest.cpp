// The game file object's text readers, narrow and wide, over files of the RAM drive.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "IOLib/CEnFile.h"
#include "tests/IOLib/EnFileFakes.h"

using IOLibTest::g_ramDrive;

namespace {

// The text as UTF-16, least significant byte first.
std::string Utf16Le(const std::string& text) {
    std::string bytes;
    // Each character becomes one 16-bit unit below 256: 'A' gives the bytes 41 00. A byte of 0x80
    // or more is widened to the code of the same number, not decoded as UTF-8.
    for (unsigned char c : text) {
        bytes += static_cast<char>(c);
        bytes += '\0';
    }
    return bytes;
}

// Fixture that keeps one file at a time on the RAM drive. Open hands back the member itself, so a
// reference from an earlier call and the name file mean the same object, now reading the newest
// bytes.
class TextReaderTest : public IOLibTest::EnFileTest {
protected:
    void TearDown() override {
        // Closed first, so that the base fixture's teardown runs with no file open here.
        file.Close();
        EnFileTest::TearDown();
    }
    // Opens the bytes as a file; each call replaces the last one.
    CEnFile& Open(const std::string& bytes, const char* mode = "rb") {
        // The old file is closed before its entry is removed from the drive.
        file.Close();
        g_ramDrive->files.clear();
        g_ramDrive->files.push_back({"t.txt", bytes});
        EXPECT_EQ(file.Open("t.txt", mode), 1);
        return file;
    }

    CEnFile file;
};

enum ENumber { eInt, eHex, eFloat, eDouble };

// Put in each target before the read, so that a reader which stores nothing can be told from one
// which stores 0. It is exact in int, float and double; a row whose text reads as 777 would prove
// nothing.
const int kUnchanged = 777;

// One call of a reader and what it must leave behind. In these tables the result is 0 only when
// the file ends before anything but white space is found; it is 1 even when the text holds no
// number.
struct SNumberCase {
    const char* text;
    ENumber reader;
    int result;
    double value;  // kUnchanged: the target keeps its value
    int next;      // the character read afterwards (-1: end of file)
};

// Runs one narrow reader on a target of its own type and widens the outcome to double, which holds
// every int and float exactly, so one column serves all four readers.
int ReadNarrow(CEnFile& f, ENumber reader, double* value) {
    int result = 0;
    switch (reader) {
    case eInt:
    case eHex: {
        int v = kUnchanged;
        result = reader == eInt ? f.ReadInt(&v) : f.ReadHex(&v);
        *value = v;
        break;
    }
    case eFloat: {
        float v = kUnchanged;
        result = f.ReadFloat(&v);
        *value = v;
        break;
    }
    case eDouble: {
        double v = kUnchanged;
        result = f.ReadDouble(&v);
        *value = v;
        break;
    }
    }
    return result;
}

// The same for the wide readers, whose names end in T; the file must hold two bytes for each
// character.
int ReadWide(CEnFile& f, ENumber reader, double* value) {
    int result = 0;
    switch (reader) {
    case eInt:
    case eHex: {
        int v = kUnchanged;
        result = reader == eInt ? f.ReadIntT(&v) : f.ReadHexT(&v);
        *value = v;
        break;
    }
    case eFloat: {
        float v = kUnchanged;
        result = f.ReadFloatT(&v);
        *value = v;
        break;
    }
    case eDouble: {
        double v = kUnchanged;
        result = f.ReadDoubleT(&v);
        *value = v;
        break;
    }
    }
    return result;
}

}  // namespace

TEST_F(TextReaderTest, NumberReadersNarrow) {
    // A sign is used up even with no digit after it: "-x" leaves the target alone and 'x' next,
    // whereas "abc" stores 0 and leaves 'a'. The hex reader wants the 0x prefix, so "12" gives 0
    // with '1' unread. A fraction needs a digit before the point: ".5" gives 0 and stops at the
    // point. Exponents are not read: "1e5" is 1 with 'e' next.
    const SNumberCase cases[] = {
        {"  -12abc", eInt, 1, -12, 'a'},
        {"abc", eInt, 1, 0, 'a'},
        {"", eInt, 0, kUnchanged, -1},
        {" \r\n\t", eInt, 0, kUnchanged, -1},
        {"+", eInt, 1, kUnchanged, -1},
        {"-x", eInt, 1, kUnchanged, 'x'},
        {"010", eInt, 1, 10, -1},
        {"+42;", eInt, 1, 42, ';'},
        {"99999999999", eInt, 1, 1215752191, -1},  // modulo 2^32
        {"0x1F", eHex, 1, 31, -1},
        {"0Xff ", eHex, 1, 255, ' '},
        {"12", eHex, 1, 0, '1'},
        {"0 ", eHex, 1, 0, ' '},
        {"0", eHex, 1, 0, -1},
        {"0xZ", eHex, 1, 0, 'Z'},
        {"0xFFFFFFFF", eHex, 1, -1, -1},
        {"", eHex, 0, kUnchanged, -1},
        {"3.25", eFloat, 1, 3.25, -1},
        {".5", eFloat, 1, 0, '.'},
        {"7.", eFloat, 1, 7, -1},
        {"1e5", eFloat, 1, 1, 'e'},
        {"-0.5x", eFloat, 1, -0.5, 'x'},
        {"1500.5\r\n", eFloat, 1, 1500.5, '\r'},
        {"", eFloat, 0, kUnchanged, -1},
        {"2.0000000001", eDouble, 1, 2.0000000001, -1},
        {"-3 .5", eDouble, 1, -3, ' '},
    };
    for (const SNumberCase& c : cases) {
        CEnFile& f = Open(c.text);
        double value = 0;
        EXPECT_EQ(ReadNarrow(f, c.reader, &value), c.result) << c.text;
        if (c.reader == eFloat) {
            // The reader's float was widened to double, so the expected value is rounded to float
            // as well. A row with 0.1 would fail without this, because 0.1 as a float differs from
            // 0.1 as a double.
            EXPECT_EQ(value, static_cast<float>(c.value)) << c.text;
        } else {
            EXPECT_EQ(value, c.value) << c.text;
        }
        // The next character shows how far the reader went: after "+42;" it is ';', so the
        // character that ends a number is not lost.
        EXPECT_EQ(f.GetChar(), c.next) << c.text;
    }
}

TEST_F(TextReaderTest, NumberReadersWide) {
    // These rows expect what the narrow readers give for the same text, except "010", which is 10
    // there.
    const SNumberCase cases[] = {
        {"  -12abc", eInt, 1, -12, 'a'},
        {"010", eInt, 1, 8, -1},  // a leading 0 starts an octal number in the wide form
        {"+", eInt, 1, kUnchanged, -1},
        {"", eInt, 0, kUnchanged, -1},
        {"0x1F", eHex, 1, 31, -1},
        {"12", eHex, 1, 0, '1'},
        {"3.25", eFloat, 1, 3.25, -1},
        {"1e5", eFloat, 1, 1, 'e'},
        {".5", eDouble, 1, 0, '.'},
    };
    for (const SNumberCase& c : cases) {
        CEnFile& f = Open(Utf16Le(c.text));
        double value = 0;
        EXPECT_EQ(ReadWide(f, c.reader, &value), c.result) << c.text;
        if (c.reader == eFloat) {
            EXPECT_EQ(value, static_cast<float>(c.value)) << c.text;
        } else {
            EXPECT_EQ(value, c.value) << c.text;
        }
        EXPECT_EQ(f.GetCharT(), c.next) << c.text;
    }
}

TEST_F(TextReaderTest, DigitsBeyondTheNumberBufferStayUnread) {
    // 126 digits after the first character fill the 128-character buffer.
    CEnFile& f = Open(std::string(130, '1'));
    int value = 0;
    EXPECT_EQ(f.ReadInt(&value), 1);
    // The first character and 126 digits make 127, and the terminator takes the last place, so
    // three of the 130 digits stay. The value is not checked, since the number is far beyond the
    // range of int.
    EXPECT_EQ(f.GetPos(), 127);
    float big = 0;
    Open(std::string(40, '9'));
    EXPECT_EQ(file.ReadFloat(&big), 1);
    // Forty nines are about 1e40, above the largest float of about 3.4e38: the reader still
    // answers 1 and stores infinity.
    EXPECT_TRUE(std::isinf(big));
}

TEST_F(TextReaderTest, ByteFFIsACharacterNotTheEnd) {
    CEnFile& f = Open(std::string("A\xFF\x80", 3));
    EXPECT_EQ(f.GetChar(), 'A');
    // Taken as a signed char this byte would be -1, the same as the end of the file.
    EXPECT_EQ(f.GetChar(), 0xFF);
    EXPECT_EQ(f.GetChar(), 0x80);
    EXPECT_EQ(f.GetChar(), -1);
}

TEST_F(TextReaderTest, WideCharactersAreLeastSignificantByteFirst) {
    // The length is given because the second byte is zero, where a plain C string would end. Seven
    // bytes make three characters with one byte over.
    CEnFile& f = Open(std::string("\x41\x00\xFF\xFF\x34\x12\x7A", 7));
    EXPECT_EQ(f.GetCharT(), 65);
    EXPECT_EQ(f.GetCharT(), 0xFFFF);
    EXPECT_EQ(f.GetCharT(), 0x1234);
    EXPECT_EQ(f.GetCharT(), -1);  // a lone last byte is no character
}

TEST_F(TextReaderTest, CarriageReturnPairsInTextModeOnly) {
    CEnFile& t = Open("a\rb", "rt");
    EXPECT_EQ(t.GetChar(), 'a');
    // No line feed follows, so the carriage return is passed on and 'b' is still there to be read.
    EXPECT_EQ(t.GetChar(), '\r');
    EXPECT_EQ(t.GetChar(), 'b');

    char line[16];
    Open("ab\r\ncd", "rb");
    ASSERT_NE(file.GetString(line, sizeof line), nullptr);
    // Binary mode keeps both characters of the line end; the same bytes opened with "rt" give the
    // line feed alone.
    EXPECT_STREQ(line, "ab\r\n");
    Open("ab\r\ncd", "rt");
    ASSERT_NE(file.GetString(line, sizeof line), nullptr);
    EXPECT_STREQ(line, "ab\n");
    ASSERT_NE(file.GetString(line, sizeof line), nullptr);
    EXPECT_STREQ(line, "cd");
    EXPECT_EQ(file.GetString(line, sizeof line), nullptr);

    // A lone carriage return takes the next character with it.
    Open("ab\rcd", "rb");
    ASSERT_NE(file.GetString(line, sizeof line), nullptr);
    EXPECT_STREQ(line, "ab\rc");

    // Wide text pairs the decoded characters; a carriage return at the very end stays.
    QWchar wide[8];
    // In these bytes a zero lies between the carriage return and the line feed, so looking for 0D
    // next to 0A would find no pair.
    Open(Utf16Le("x\r\ny\r"), "rt");
    ASSERT_NE(file.GetStringT(wide, 8), nullptr);
    EXPECT_EQ(std::u16string(wide), u"x\n");
    EXPECT_EQ(file.GetCharT(), 'y');
    EXPECT_EQ(file.GetCharT(), '\r');
    EXPECT_EQ(file.GetCharT(), -1);
}

TEST_F(TextReaderTest, GetStringStopsAtCountAndNeverWritesForCountZero) {
    char line[8];
    CEnFile& f = Open("abcdef\n");
    // The count includes the terminator, so 3 leaves room for two characters.
    ASSERT_NE(f.GetString(line, 3), nullptr);
    EXPECT_STREQ(line, "ab");

    std::memset(line, '#', sizeof line);
    EXPECT_EQ(f.GetString(line, 0), nullptr);
    EXPECT_EQ(f.GetString(line, -5), nullptr);
    EXPECT_EQ(line[0], '#');
    // Count 1 has room for the terminator alone: it is written, yet the answer is null and no
    // character is used up, so 'c' is still next.
    EXPECT_EQ(f.GetString(line, 1), nullptr);
    EXPECT_EQ(line[0], '\0');
    EXPECT_EQ(f.GetChar(), 'c');
}

TEST_F(TextReaderTest, ReadTextStoresAtMostCountMinusOne) {
    char buffer[8];
    // In the ReadText calls the fourth argument tells whether the set lists the characters to take
    // or those to stop at; the fifth lets the read go on past a full buffer.
    const char* const kLetters = "abcdefghijklmnopqrstuvwxyz";

    // Count 1 stores nothing and reads nothing.
    CEnFile& f = Open("hello world");
    EXPECT_EQ(f.ReadText(buffer, 1, kLetters, true, false), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(f.GetPos(), 0);

    // A limited run stops at the buffer's end and leaves the rest.
    EXPECT_EQ(f.ReadText(buffer, 4, kLetters, true, false), 3);
    EXPECT_STREQ(buffer, "hel");
    EXPECT_EQ(f.GetChar(), 'l');

    // Unlimited: the whole run is read, but only what the buffer holds is stored.
    Open("hello world");
    // The 'l' and 'o' that do not fit are read and dropped; the answer counts the three stored,
    // not the five read.
    EXPECT_EQ(file.ReadText(buffer, 4, kLetters, true, true), 3);
    EXPECT_STREQ(buffer, "hel");
    EXPECT_EQ(file.GetChar(), ' ');

    // Count 0 or less: the run is passed over and nothing is written at all.
    for (int count : {0, -1}) {
        Open("hello world");
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(file.ReadText(buffer, count, kLetters, true, false), 0) << count;
        EXPECT_EQ(buffer[0], '#') << count;
        EXPECT_EQ(file.GetChar(), ' ') << count;
    }

    // Without a buffer the answer is the characters passed over.
    Open("hello world");
    // The blank is the character to stop at here, so the five letters of the first word are passed
    // over.
    EXPECT_EQ(file.ReadText(nullptr, -1, " ", false, false), 5);
}

TEST_F(TextReaderTest, ReadStringReadsOneWordWithinTheBuffer) {
    // Room for four letters and the terminator, which is why "longword" comes back in two halves.
    char word[5];
    CEnFile& f = Open(" \t\r\nabc def\nlongword next");
    EXPECT_TRUE(f.ReadString(word, sizeof word));
    EXPECT_STREQ(word, "abc");
    EXPECT_EQ(f.GetChar(), ' ');
    EXPECT_TRUE(f.ReadString(word, sizeof word));
    EXPECT_STREQ(word, "def");
    // A word longer than the buffer: the rest stays for the next read.
    EXPECT_TRUE(f.ReadString(word, sizeof word));
    EXPECT_STREQ(word, "long");
    EXPECT_TRUE(f.ReadString(word, sizeof word));
    EXPECT_STREQ(word, "word");
    // Count 0 passes over the word without storing it.
    std::memset(word, '#', sizeof word);
    // This passes over "next", the last word, so the end of the file follows. The answer is false
    // although a word was there, because none was stored.
    EXPECT_FALSE(f.ReadString(word, 0));
    EXPECT_EQ(word[0], '#');
    EXPECT_EQ(f.GetChar(), -1);
    EXPECT_FALSE(f.ReadString(word, sizeof word));

    QWchar wide[8];
    Open(Utf16Le("  wide\tword"));
    EXPECT_TRUE(file.ReadStringT(wide, 8));
    EXPECT_EQ(std::u16string(wide), u"wide");
}

TEST_F(TextReaderTest, SkipTextAcceptsOrStopsAtTheSet) {
    CEnFile& f = Open("   abc;def");
    // With true the characters of the set are passed over; with false everything up to one of them
    // is, and that one stays unread.
    EXPECT_EQ(f.SkipText(" ", true), 3);
    EXPECT_EQ(f.SkipText(";", false), 3);
    EXPECT_EQ(f.GetChar(), ';');

    Open(Utf16Le("xx;y"));
    // The answer counts characters, not bytes: 2 for the four bytes before the semicolon.
    EXPECT_EQ(file.SkipTextT(u";", false), 2);
    EXPECT_EQ(file.GetCharT(), ';');
}

TEST_F(TextReaderTest, ReadCharSkipsLineBreaksAndTabsButNotSpaces) {
    char c = '#';
    CEnFile& f = Open("\r\n\t\n x");
    EXPECT_TRUE(f.ReadChar(&c));
    EXPECT_EQ(c, ' ');
    EXPECT_TRUE(f.ReadChar(&c));
    EXPECT_EQ(c, 'x');
    // Reset so that the failed read at the end of the file can be seen to leave the target alone.
    c = '#';
    EXPECT_FALSE(f.ReadChar(&c));
    EXPECT_EQ(c, '#');

    QWchar w = 0;
    Open(Utf16Le("\t\r\nQ"), "rt");
    EXPECT_TRUE(file.ReadCharT(&w));
    EXPECT_EQ(w, u'Q');
}

TEST_F(TextReaderTest, ReadersOnAClosedFileFindTheEnd) {
    // Never opened: the readers answer as they do at the end of a file, and the number target
    // keeps its 5.
    CEnFile closed;
    char buffer[4] = "ab";
    int value = 5;
    EXPECT_EQ(closed.GetChar(), -1);
    EXPECT_EQ(closed.GetString(buffer, 4), nullptr);
    EXPECT_EQ(closed.ReadInt(&value), 0);
    EXPECT_EQ(value, 5);
    EXPECT_FALSE(closed.ReadString(buffer, 4));
}
