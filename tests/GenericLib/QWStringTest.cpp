/*
 * Pins down the 16-bit string routines: copying, searching, comparing, converting to and from
 * bytes, and reading numbers. The expectations cover exact return values and also what must stay
 * untouched, so buffers are first filled with '#' and number results preset to 777. Several
 * routines deliberately leave a full buffer without a terminator, and callers have to allow for
 * that.
 */
#include <gtest/gtest.h>

#include <string>

#include "GenericLib/QWString.h"

TEST(QWString, CopyAppendLength) {
    QWchar buf[16];
    EXPECT_EQ(QWwcscpy(buf, u"abc"), buf);
    EXPECT_EQ(std::u16string(buf), u"abc");
    EXPECT_EQ(QWwcscat(buf, u"de"), buf);
    EXPECT_EQ(std::u16string(buf), u"abcde");
    EXPECT_EQ(QWwcslen(buf), 5u);
    EXPECT_EQ(QWwcslen(u""), 0u);
    QWwcscpy(buf, u"");
    EXPECT_EQ(buf[0], 0);
}

TEST(QWString, BoundedCopyPadsOrLeavesUnterminated) {
    QWchar buf[6];
    std::fill(buf, buf + 6, u'#');
    QWwcsncpy(buf, u"abc", 5);
    // The explicit length 6 keeps the embedded nulls in the comparison: three characters, two
    // nulls of padding up to the limit of 5, then the untouched '#'.
    EXPECT_EQ(std::u16string(buf, 6), std::u16string(u"abc\0\0#", 6));

    std::fill(buf, buf + 6, u'#');
    QWwcsncpy(buf, u"abc", 2);
    EXPECT_EQ(std::u16string(buf, 6), u"ab####");

    std::fill(buf, buf + 6, u'#');
    // The result counts the characters copied, not the padding: 3 here. Below it is 4, equal to
    // the limit, which is the case where no terminator was written.
    EXPECT_EQ(CopyString(buf, u"abc", 5), 3u);
    EXPECT_EQ(std::u16string(buf, 6), std::u16string(u"abc\0\0#", 6));
    std::fill(buf, buf + 6, u'#');
    EXPECT_EQ(CopyString(buf, u"abcdef", 4), 4u);
    EXPECT_EQ(std::u16string(buf, 6), u"abcd##");
    EXPECT_EQ(CopyString(buf, u"xy"), 2u);
    EXPECT_EQ(std::u16string(buf), u"xy");
}

TEST(QWString, FindCharacter) {
    const QWchar* s = u"hello";
    EXPECT_EQ(QWwcschr(s, u'l'), s + 2);
    EXPECT_EQ(QWwcschr(s, u'z'), nullptr);
    // The terminator counts as part of the string, so searching for 0 gives the end and not null.
    EXPECT_EQ(QWwcschr(s, 0), s + 5);
}

TEST(QWString, Compare) {
    struct Row {
        const QWchar* a;
        const QWchar* b;
        int cmp;
        int icmp;
    };
    // The exact difference of the first unequal units is expected, not just its sign. A string
    // that ends early compares its terminator, so "ab" against "abc" gives 0 - 'c'.
    const Row rows[] = {
        {u"abc", u"abc", 0, 0},
        {u"abc", u"ABC", 'a' - 'A', 0},
        {u"a", u"B", 'a' - 'B', 'a' - 'B'},  // folded a > B, but the difference is unfolded: 31
        {u"ab", u"abc", -'c', -'c'},
        {u"\u00e9", u"\u00c9", 0xE9 - 0xC9, 0xE9 - 0xC9},  // only a..z fold
        {u"\xffff", u"a", 0xFFFF - 'a', 0xFFFF - 'a'},  // unsigned 16-bit values
        {u"", u"", 0, 0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(QWwcscmp(r.a, r.b), r.cmp);
        EXPECT_EQ(QWwcsicmp(r.a, r.b), r.icmp);
    }
    EXPECT_EQ(QWwcsicmp(u"a", u"B"), 31);
}

TEST(QWString, WidenAndNarrowEveryByte) {
    const char src[] = "A\xe9\xff";
    QWchar wide[8];
    std::fill(wide, wide + 8, u'#');
    // Bytes widen without sign extension: 0xE9 becomes 0x00E9 even where char is signed. The
    // returned 3 leaves out the terminator.
    EXPECT_EQ(QWmbstowcs(wide, src, 8), 3u);
    EXPECT_EQ(std::u16string(wide), u"A\u00e9\u00ff");
    std::fill(wide, wide + 8, u'#');
    EXPECT_EQ(QWmbstowcs(wide, src, 2), 2u);
    EXPECT_EQ(wide[2], u'#');  // no terminator when n runs out
    // A null destination only measures, and the limit of 0 is then ignored.
    EXPECT_EQ(QWmbstowcs(nullptr, src, 0), 3u);

    char narrow[8];
    EXPECT_EQ(QWwcstombs(narrow, u"A\u0142z", 8), 3u);
    EXPECT_STREQ(narrow, "A\x42z");  // low 8 bits
}

TEST(QWString, ScanNumbers) {
    struct Row {
        const QWchar* text;
        int (*scan)(const QWchar*, int*);
        int count;
        int value;
    };
    // QWscanInt takes the base from the prefix, so 010 is octal 8, while QWscanHex accepts digits
    // with or without 0x. Eight F digits fill all 32 bits and read as -1. When nothing is scanned
    // the count is 0 and the target keeps its 777.
    const Row rows[] = {
        {u"010", QWscanInt, 1, 8},
        {u"0x1F", QWscanInt, 1, 31},
        {u"  -42 rest", QWscanInt, 1, -42},
        {u"0xFFFFFFFF", QWscanInt, 1, -1},
        {u"1F", QWscanHex, 1, 31},
        {u"0x1f", QWscanHex, 1, 31},
        {u"FFFFFFFF", QWscanHex, 1, -1},
        {u"", QWscanInt, 0, 777},
        {u"   ", QWscanInt, 0, 777},
        {u"zz", QWscanHex, 0, 777},
        // U+0131 has the low byte of '1': it must not read as a digit.
        {u"\u0131", QWscanInt, 0, 777},
        {u"5\u0131", QWscanInt, 1, 5},
    };
    for (const Row& r : rows) {
        int value = 777;
        EXPECT_EQ(r.scan(r.text, &value), r.count) << std::string(r.text, r.text + QWwcslen(r.text));
        EXPECT_EQ(value, r.value);
    }
}

TEST(QWString, StrtodEndsAtFirstUnusedCharacter) {
    const QWchar* s = u"1.5kg";
    QWchar* end = nullptr;
    EXPECT_DOUBLE_EQ(QWwcstod(s, &end), 1.5);
    // The end pointer refers to the caller's 16-bit text, three units in, just behind "1.5".
    EXPECT_EQ(end, s + 3);

    const QWchar* none = u"kg";
    EXPECT_EQ(QWwcstod(none, &end), 0.0);
    // With no number at the start, the end pointer equals the start; that tells a failure from a
    // real 0.0.
    EXPECT_EQ(end, none);
    EXPECT_DOUBLE_EQ(QWwcstod(u"-2e3", nullptr), -2000.0);
}

TEST(QWString, AtoiAtof) {
    EXPECT_EQ(QWatoi(u"123abc"), 123);
    EXPECT_EQ(QWatoi(u"  -7"), -7);
    EXPECT_EQ(QWatoi(u"x"), 0);
    // Too large a number stops at the largest int instead of wrapping.
    EXPECT_EQ(QWatoi(u"99999999999"), 2147483647);
    EXPECT_DOUBLE_EQ(QWatof(u"0.25"), 0.25);
    EXPECT_EQ(QWatof(u"abc"), 0.0);

    // Only the first 256 characters are looked at.
    std::u16string longText(300, u'1');
    EXPECT_EQ(QWatoi(longText.c_str()), 2147483647);
    // The 256 blanks use up the whole window, so the 5 in position 257 is not seen and the result
    // is 0.
    std::u16string padded(256, u' ');
    padded += u"5";
    EXPECT_EQ(QWatoi(padded.c_str()), 0);
}
