/*
 * Checks the text conversions between UTF-8, UTF-16 and Latin-1 by comparing results with literals
 * written out by hand. The string-returning forms are tested on whole texts, including malformed
 * ones. The forms that fill a caller's buffer are tested for where they cut, what they return and
 * that they stay within the capacity, which counts the terminator.
 */
#include <gtest/gtest.h>

#include <string>

#include "XMLLib/CQW_XmlTextConv.h"

using W = CQW_XmlTextConv::WideString;

TEST(XmlTextConv, Utf8ToWideWholeStrings) {
    // Each rejected byte gives its own U+FFFD, so the two bytes of the cut sequence give two. The
    // literal is split before "b" because b is a hex digit and would join the \xFF escape.
    struct Case {
        const char* utf8;
        W wide;
    } cases[] = {
        {"", u""},
        {"abc", u"abc"},
        {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xF0\x9F\x9A\x97", u"\U0001F697"},                 // a pair of surrogates
        {"a\xFF" "b", u"a\uFFFD" "b"},                       // byte that starts nothing
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                       // overlong form
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},             // encoded surrogate
        {"\xE2\x82", u"\uFFFD\uFFFD"},                       // cut sequence
    };
    for (const Case& c : cases) EXPECT_EQ(CQW_XmlTextConv::Utf8ToWide(c.utf8), c.wide) << c.utf8;
}

TEST(XmlTextConv, WideToUtf8AndBack) {
    // Between them the texts need UTF-8 sequences of one, two, three and four bytes.
    const W texts[] = {u"", u"plain", u"\u00E9\u00FF\u0100", u"\U0001F697 car", u"\u4E2D\u6587"};
    for (const W& t : texts) {
        const std::string utf8 = CQW_XmlTextConv::WideToUtf8(t.c_str());
        EXPECT_EQ(CQW_XmlTextConv::Utf8ToWide(utf8.c_str()), t);
    }
    // A lone surrogate cannot be written as UTF-8.
    EXPECT_EQ(CQW_XmlTextConv::WideToUtf8(u"a\xD800" "b"), "a\xEF\xBF\xBD" "b");
}

TEST(XmlTextConv, BoundedWideConversionCutsAtWholeCharacters) {
    const char* utf8 = "ab\xF0\x9F\x9A\x97" "c";  // a, b, one pair, c
    struct Case {
        size_t cap;
        W expect;
    } cases[] = {{1, u""}, {2, u"a"}, {3, u"ab"}, {4, u"ab"}, {5, u"ab\U0001F697"}, {6, u"ab\U0001F697c"}, {9, u"ab\U0001F697c"}};
    // At capacity 4, "ab" and the terminator leave one unit free, but the pair needs two, so it is
    // dropped whole; capacity 5 takes it.
    for (const Case& c : cases) {
        QWchar buf[10];
        // The buffer is one unit longer than the largest capacity, so buf[c.cap] is a valid guard
        // in every case.
        std::fill(buf, buf + 10, QWchar(0x7777));
        const size_t n = CQW_XmlTextConv::Utf8ToWide(buf, c.cap, utf8, 7);
        EXPECT_EQ(W(buf), c.expect) << c.cap;
        // The count is in UTF-16 units without the terminator: 4 for "ab" and the pair.
        EXPECT_EQ(n, c.expect.size());
        EXPECT_EQ(buf[c.cap], QWchar(0x7777)) << "wrote past capacity " << c.cap;
    }
    // With no capacity there is no room even for a terminator.
    QWchar untouched = 0x7777;
    EXPECT_EQ(CQW_XmlTextConv::Utf8ToWide(&untouched, 0, utf8, 7), 0u);
    EXPECT_EQ(untouched, QWchar(0x7777));
}

TEST(XmlTextConv, Latin1Conversions) {
    EXPECT_EQ(CQW_XmlTextConv::Latin1ToUtf8("caf\xE9"), "caf\xC3\xA9");
    char out[8];
    CQW_XmlTextConv::Utf8ToLatin1(out, sizeof(out), "caf\xC3\xA9", 5);
    EXPECT_STREQ(out, "caf\xE9");
    // Characters Latin-1 cannot hold become '?'.
    CQW_XmlTextConv::Utf8ToLatin1(out, sizeof(out), "\xE2\x82\xAC!", 4);
    EXPECT_STREQ(out, "?!");
    // The surrogate pair is one character, so it gives one '?'.
    CQW_XmlTextConv::WideToLatin1(out, sizeof(out), u"\u00E9\U0001F697x");
    EXPECT_STREQ(out, "\xE9?x");
    // Bounded: capacity 4 holds three characters and the terminator.
    CQW_XmlTextConv::WideToLatin1(out, 4, u"abcdef");
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(CQW_XmlTextConv::Latin1ToWide("\xE9z"), W(u"\u00E9z"));
}

TEST(XmlTextConv, CopyWideNeverSplitsAPair) {
    QWchar out[4];
    // The text takes three units and its terminator a fourth, so capacity 3 keeps only "a".
    EXPECT_EQ(CQW_XmlTextConv::CopyWide(out, 3, u"a\U0001F697"), 1u);
    EXPECT_EQ(W(out), W(u"a"));
    EXPECT_EQ(CQW_XmlTextConv::CopyWide(out, 4, u"a\U0001F697"), 3u);
    EXPECT_EQ(W(out), W(u"a\U0001F697"));
}
