/*
 * Exercises QWswprintf and QWsnwprintf, which print into 16-bit character buffers, by checking the
 * text written and usually the count returned. Each test formats into an array and reads it back
 * up to the terminator, so a missing terminator would spoil the comparison. The count leaves the
 * terminator out, and in the bounded form it is the length of the whole text, even when that did
 * not fit.
 */
#include <gtest/gtest.h>

#include <string>

#include "GenericLib/QWFormat.h"

namespace {

// Cuts each 16-bit unit down to a char, so it suits ASCII results only.
std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

}  // namespace

// The formats the game itself prints with.
TEST(QWFormat, GameFormats) {
    QWchar out[128];

    EXPECT_EQ(QWswprintf(out, u"%s %d%s", u"abc", 3, u"x"), 6);
    EXPECT_EQ(std::u16string(out), u"abc 3x");

    EXPECT_EQ(QWswprintf(out, u"%02d:%02d:%02d", 1, 2, 3), 8);
    EXPECT_EQ(std::u16string(out), u"01:02:03");

    EXPECT_EQ(QWswprintf(out, u"%.1f%%", 12.5), 5);
    EXPECT_EQ(std::u16string(out), u"12.5%");

    // 1.25 is exact in binary, so this is a true tie: it goes to the even digit, 1.2, where
    // rounding half up would give 1.3.
    EXPECT_EQ(QWswprintf(out, u"x%.1f", 1.25), 4);
    EXPECT_EQ(std::u16string(out), u"x1.2");

    EXPECT_EQ(QWswprintf(out, u"%+01.3f", 0.5), 6);
    EXPECT_EQ(std::u16string(out), u"+0.500");
    EXPECT_EQ(QWswprintf(out, u"%+01.3f", -2.0), 6);
    EXPECT_EQ(std::u16string(out), u"-2.000");

    EXPECT_EQ(QWswprintf(out, u"%d%s%02i%s%02i", 1, u"'", 5, u"\"", 9), 7);
    EXPECT_EQ(std::u16string(out), u"1'05\"09");
}

// Mixed argument kinds in one format: every conversion must take its own arguments, in
// order, however wide they are.
TEST(QWFormat, EachConversionTakesItsOwnArguments) {
    QWchar out[256];
    const int n = QWswprintf(out, u"%d|%f|%s|%lld|%c|%x|%.2f|%s|%u", 7, 1.5, u"wide", 1234567890123LL, u'Z', 255u,
                             2.25, u"\u00e9\u4e2d", 42u);
    const std::u16string want = u"7|1.500000|wide|1234567890123|Z|ff|2.25|\u00e9\u4e2d|42";
    EXPECT_EQ(std::u16string(out), want);
    // The count is in 16-bit units: the two non-ASCII characters add one each, however many bytes
    // they would need in UTF-8.
    EXPECT_EQ(n, static_cast<int>(want.size()));
}

TEST(QWFormat, WidthsPrecisionsAndFlags) {
    struct Row {
        const QWchar* format;
        int value;
        const char* want;
    };
    // The h sizes cut the int before printing: 300 - 256 = 44 and 70000 - 65536 = 4464. A sign
    // uses up width, so -42 in five columns gets only two zeros.
    const Row rows[] = {
        {u"[%5d]", 42, "[   42]"},  {u"[%-5d]", 42, "[42   ]"}, {u"[%05d]", -42, "[-0042]"},
        {u"[%+d]", 42, "[+42]"},    {u"[% d]", 42, "[ 42]"},    {u"[%#x]", 255, "[0xff]"},
        {u"[%hhd]", 300, "[44]"},   {u"[%hd]", 70000, "[4464]"}, {u"[%X]", 0xBEEF, "[BEEF]"},
    };
    QWchar out[64];
    for (const Row& r : rows) {
        QWswprintf(out, r.format, r.value);
        EXPECT_EQ(Narrow(out), r.want);
    }
    // Each star takes an int ahead of its value: width 4 for 7, left-aligned width 3 for 8,
    // precision 2 for 3.14159.
    QWswprintf(out, u"[%*d|%-*d|%.*f]", 4, 7, 3, 8, 2, 3.14159);
    EXPECT_EQ(Narrow(out), "[   7|8  |3.14]");
    QWswprintf(out, u"[%6s|%-6s|%.2s]", u"ab", u"cd", u"efgh");
    EXPECT_EQ(Narrow(out), "[    ab|cd    |ef]");
    QWswprintf(out, u"[%s]", static_cast<const QWchar*>(nullptr));
    EXPECT_EQ(Narrow(out), "[(null)]");
}

TEST(QWFormat, PercentSignsAndStrayText) {
    QWchar out[64];
    EXPECT_EQ(QWswprintf(out, u"100%%"), 4);
    EXPECT_EQ(std::u16string(out), u"100%");
    EXPECT_EQ(QWswprintf(out, u"%d%%%d", 1, 2), 3);
    EXPECT_EQ(std::u16string(out), u"1%2");
    // Not conversions: the text stands as written.
    EXPECT_EQ(QWswprintf(out, u"a%yb"), 4);
    EXPECT_EQ(std::u16string(out), u"a%yb");
    EXPECT_EQ(QWswprintf(out, u"end%"), 4);
    EXPECT_EQ(std::u16string(out), u"end%");
    EXPECT_EQ(QWswprintf(out, u"end%-0"), 6);
    EXPECT_EQ(std::u16string(out), u"end%-0");
}

TEST(QWFormat, PercentNWritesNothing) {
    QWchar out[32];
    int sink = 12345;
    // The pointer must still be consumed, or %d would print part of the address instead of 5.
    EXPECT_EQ(QWswprintf(out, u"ab%ncd%d", &sink, 5), 5);
    EXPECT_EQ(std::u16string(out), u"abcd5");
    EXPECT_EQ(sink, 12345);
}

TEST(QWFormat, BoundedFormStopsAtTheBuffer) {
    QWchar out[8];
    std::fill(out, out + 8, u'#');
    // The limit of 5 includes the terminator, so four characters fit, while 9 is the length of
    // "abcdef-12".
    EXPECT_EQ(QWsnwprintf(out, 5, u"%s-%d", u"abcdef", 12), 9);
    EXPECT_EQ(std::u16string(out), u"abcd");
    EXPECT_EQ(out[5], u'#');

    std::fill(out, out + 8, u'#');
    // With size 0 not even a terminator is written, which lets a null buffer be used to measure a
    // text.
    EXPECT_EQ(QWsnwprintf(out, 0, u"abc"), 3);
    EXPECT_EQ(out[0], u'#');
    EXPECT_EQ(QWsnwprintf(nullptr, 0, u"%d", 12345), 5);

    EXPECT_EQ(QWsnwprintf(out, 8, u"%d", 7), 1);
    EXPECT_EQ(std::u16string(out), u"7");
}

TEST(QWFormat, HugeWidthsAreCapped) {
    static QWchar out[4096];
    const int n = QWswprintf(out, u"%999999999d", 1);
    EXPECT_GT(n, 0);
    // The exact cap is left open; the padding only has to stay far below the 4096 units of the
    // buffer.
    EXPECT_LE(n, 1100);
    EXPECT_EQ(out[n - 1], u'1');
}
