/*
 * Exercises reading and writing of XML elements through the typed getters, the text getters and
 * the document's create calls. The ElementAccess tests run twice over one small document, once on
 * the parsed tree and once on a tree loaded from its cache image, and expect the same answers from
 * both. The write tests build documents by hand instead, and one sends its result through
 * serializing, parsing and caching. Static switches on CQW_AbsXmlMng choose between 16-bit and
 * 8-bit strings, so the mode has to be set before a string is passed or read.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "XMLLib/CQW_XmlDoc.h"
#include "XMLLib/CQW_XmlElement.h"
#include "XMLLib/CQW_XmlMng.h"
#include "XMLLib/CQW_XmlTextConv.h"
#include "tests/XMLLib/XmlTestDocs.h"

using namespace XmlTest;
using DocPtr = std::unique_ptr<CQW_AbsXmlDoc, DocCloser>;

namespace {

// Several values sit on an edge on purpose: i2 has a comment ahead of its text, u2 is 2^32, s2 is
// a single quote mark, and c5 has a space before a comma.
const char* kValues =
    "<values version=\"23\">"
    "<b1>FALSE</b1><b2>yes</b2><b3>TrUe</b3><none/>"
    "<i1>42</i1><i2><!--note-->5</i2><i3>abc</i3><i4>-17</i4>"
    "<u1>4000000000</u1><u2>4294967296</u2><f1>0.75</f1>"
    "<s1>\"abc\"</s1><s2>\"</s2><s3>plain</s3><s4>\"\"</s4>"
    "<c1>255, 128, 0</c1><c2>10,20</c2><c3>10, 20, 30</c3><c4>255, 128, 0, 64</c4><c5>1 ,2, 3</c5>"
    "</values>";

// The values document, parsed (comments kept) or loaded from its cache.
class ElementAccess : public ::testing::TestWithParam<bool> {
protected:
    // Comments must be switched on before parsing, because the i2 tests need the comment node as a
    // first child. In the cached case the parsed document is closed when SetUp returns, so the
    // tests then work on the loaded image alone.
    void SetUp() override {
        CQW_AbsXmlMng::s_bEnableComments = true;
        DocPtr parsed(Parse(m_files, kValues));
        ASSERT_TRUE(parsed);
        if (GetParam()) {
            bool ok = false;
            m_doc.reset(LoadImage(CacheImage(parsed.get()), &ok));
            ASSERT_TRUE(ok);
        } else {
            m_doc = std::move(parsed);
        }
    }
    // Callers use the result without checking it, so a tag asked for here has to exist in kValues.
    // The tag must also be in the current string mode.
    CQW_AbsXmlElement* Find(const char16_t* tag) {
        CQW_AbsXmlElement* e = CQW_XmlMng::s_oMe.Search1stElemByTagname(tag, m_doc->m_poRoot);
        EXPECT_NE(e, nullptr) << CQW_XmlTextConv::WideToUtf8(tag);
        return e;
    }

    ModeScope m_mode;
    MemoryFiles m_files;
    // Declared last so that it is destroyed first, while the files and the mode scope still exist.
    DocPtr m_doc;
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(ParsedAndCached, ElementAccess, ::testing::Values(false, true));

TEST_P(ElementAccess, GetBool) {
    const struct {
        const char16_t* tag;
        bool def;
        // The words match in any case. Text that is neither true nor false, such as "yes" or "42",
        // gives the default just as an empty element does.
        bool expect;
    } cases[] = {{u"b1", true, false}, {u"b2", true, true},  {u"b2", false, false}, {u"b3", false, true},
                 {u"none", true, true}, {u"none", false, false}, {u"i1", false, false}};
    for (const auto& c : cases) {
        // Starting from the opposite value proves that the getter writes its output, also when it
        // falls back to the default.
        bool out = !c.expect;
        EXPECT_EQ(Find(c.tag)->GetBool(c.def, &out), c.expect) << CQW_XmlTextConv::WideToUtf8(c.tag);
        EXPECT_EQ(out, c.expect);
    }
}

TEST_P(ElementAccess, GetIntAndUIntAndFloat) {
    const struct {
        const char16_t* tag;
        int expect;
    } ints[] = {{u"i1", 42}, {u"i2", 0}, {u"i3", 0}, {u"i4", -17}, {u"none", 5}};
    for (const auto& c : ints) {
        int out = 1234;
        EXPECT_EQ(Find(c.tag)->GetInt(5, &out), c.expect) << CQW_XmlTextConv::WideToUtf8(c.tag);
        EXPECT_EQ(out, c.expect);
    }
    // Unsigned values beyond 2^31 read whole (an int conversion would stop at 2^31 - 1).
    unsigned u = 0;
    EXPECT_EQ(static_cast<CQW_XmlElement*>(Find(u"u1"))->GetUInt(9, &u), 4000000000u);
    EXPECT_EQ(u, 4000000000u);
    const struct {
        const char16_t* tag;
        unsigned expect;
    } uints[] = {{u"i1", 42u}, {u"i4", 0u - 17u}, {u"u2", 0xFFFFFFFFu}, {u"i3", 0u}};
    for (const auto& c : uints)
        EXPECT_EQ(static_cast<CQW_XmlElement*>(Find(c.tag))->GetUInt(9, nullptr), c.expect)
            << CQW_XmlTextConv::WideToUtf8(c.tag);
    EXPECT_EQ(static_cast<CQW_XmlElement*>(Find(u"none"))->GetUInt(9, nullptr), 9u);
    float f = 0;
    EXPECT_EQ(Find(u"f1")->GetFloat(1.5f, &f), 0.75f);
    EXPECT_EQ(f, 0.75f);
    EXPECT_EQ(Find(u"none")->GetFloat(1.5f, nullptr), 1.5f);
}

TEST_P(ElementAccess, GetStringTakesOffOnePairOfQuotes) {
    const struct {
        const char16_t* tag;
        // This size counts characters, not bytes: "abc" without its quotes needs 4 with the
        // terminator. At 3 nothing is copied, yet the returned pointer still gives the whole text.
        int size;
        const char16_t* result;
        bool copied;
    } cases[] = {{u"s1", 4, u"abc", true}, {u"s1", 3, u"abc", false}, {u"s2", 8, u"\"", true},
                 {u"s3", 8, u"plain", true}, {u"s4", 8, u"", true},     {u"none", 8, u"", false}};
    for (const auto& c : cases) {
        // The '#' shows whether the destination was left alone.
        QWchar dst[8] = {u'#', 0};
        const QWchar* r = Find(c.tag)->GetString(nullptr, dst, c.size);
        EXPECT_EQ(std::u16string(r), c.result) << CQW_XmlTextConv::WideToUtf8(c.tag) << " " << c.size;
        EXPECT_EQ(std::u16string(dst), c.copied ? std::u16string(c.result) : u"#");
    }
    // A cached text is never changed by taking its quotes off.
    const QWchar* again = Find(u"s1")->GetFirstChild()->GetText(nullptr, 0);
    EXPECT_EQ(std::u16string(again), u"\"abc\"");
}

TEST_P(ElementAccess, GetColor) {
    const struct {
        const char16_t* tag;
        bool ok;
        // Alpha is the top byte, then red, green and blue: 255, 128, 0 gives FF FF 80 00, with
        // alpha FF when no fourth number is present, and a fourth number of 64 makes it 40. A
        // space is accepted after a comma but not before one. On failure the colour becomes all
        // ones.
        unsigned colour;
    } cases[] = {{u"c1", true, 0xFFFF8000u}, {u"c2", false, 0xFFFFFFFFu}, {u"c3", true, 0xFF0A141Eu},
                 {u"c4", true, 0x40FF8000u}, {u"c5", false, 0xFFFFFFFFu}, {u"none", false, 0xFFFFFFFFu}};
    for (const auto& c : cases) {
        unsigned colour = 0x12345678;
        EXPECT_EQ(Find(c.tag)->GetColor(colour), c.ok) << CQW_XmlTextConv::WideToUtf8(c.tag);
        EXPECT_EQ(colour, c.colour) << CQW_XmlTextConv::WideToUtf8(c.tag);
    }
}

TEST_P(ElementAccess, KindsAndEmptyResults) {
    CQW_AbsXmlElement* i2 = Find(u"i2");
    CQW_AbsXmlElement* comment = i2->GetFirstChild();
    CQW_AbsXmlElement* text = comment->m_poNextSibling;
    EXPECT_TRUE(comment->IsComment());
    EXPECT_FALSE(comment->IsTag());
    EXPECT_TRUE(text->IsText());
    EXPECT_TRUE(i2->IsTag());
    EXPECT_EQ(std::u16string(comment->GetComment(nullptr, 0)), u"note");
    EXPECT_EQ(std::u16string(comment->GetTagName(nullptr, 0)), u"comment");
    EXPECT_EQ(std::u16string(text->GetComment(nullptr, 0)), u"");
    // GetText on a tag does not collect the text of its children.
    EXPECT_EQ(std::u16string(i2->GetText(nullptr, 0)), u"");

    // Attributes of a text element: empty, and the destination is not touched.
    QWchar dst[4] = {u'#', 0};
    EXPECT_EQ(std::u16string(text->GetAttribute(u"x", dst, sizeof(dst))), u"");
    EXPECT_EQ(dst[0], u'#');
    // A missing attribute of a tag is empty too.
    EXPECT_EQ(std::u16string(i2->GetAttribute(u"x", nullptr, 0)), u"");
}

TEST_P(ElementAccess, SmallDestinationDoesNotCutTheAttributeName) {
    // The name is looked up whole; only the value is cut to the destination.
    QWchar dst[2] = {u'#', u'#'};
    CQW_AbsXmlElement* root = m_doc->m_poRoot;
    // Here the size is in bytes: 4 bytes hold one 16-bit character and the terminator, so "23"
    // becomes "2".
    EXPECT_EQ(std::u16string(root->GetAttribute(u"version", dst, sizeof(dst))), u"2");
    EXPECT_EQ(dst[0], u'2');
}

TEST_P(ElementAccess, NarrowModeGivesLatin1InTheSharedBuffer) {
    CQW_AbsXmlElement* b1 = Find(u"b1");
    // The switch comes after the Find above, which passes a 16-bit tag. From here on names go in
    // as 8-bit text behind a cast.
    CQW_AbsXmlMng::s_bUnicode = false;
    const char* tag = reinterpret_cast<const char*>(b1->GetTagName(nullptr, 0));
    EXPECT_STREQ(tag, "b1");
    // Without a destination the result lies in a static buffer shared by all elements, so it
    // should be checked or copied before the next call that may use that buffer.
    EXPECT_EQ(static_cast<const void*>(tag), static_cast<const void*>(CQW_XmlElement::s_szStringBuffer));
    EXPECT_FALSE(b1->GetBool(true, nullptr));
    // The upper-case "I1" finds i1, as the tag search ignores case.
    EXPECT_EQ(Find(reinterpret_cast<const QWchar*>("I1"))->GetInt(0, nullptr), 42);
    EXPECT_EQ(static_cast<CQW_XmlElement*>(Find(reinterpret_cast<const QWchar*>("u1")))->GetUInt(0, nullptr),
              4000000000u);
    unsigned colour = 0;
    EXPECT_TRUE(Find(reinterpret_cast<const QWchar*>("c4"))->GetColor(colour));
    EXPECT_EQ(colour, 0x40FF8000u);
    char small[4] = "##";
    const char* s = reinterpret_cast<const char*>(
        Find(reinterpret_cast<const QWchar*>("s1"))->GetString(nullptr, reinterpret_cast<QWchar*>(small), 4));
    EXPECT_STREQ(s, "abc");
    EXPECT_STREQ(small, "abc");
}

TEST_P(ElementAccess, DestinationsAreFilledUpToTheirCapacity) {
    CQW_AbsXmlElement* s3 = Find(u"s3")->GetFirstChild();  // "plain"
    QWchar wide[8];
    std::fill(wide, wide + 8, QWchar(0x7777));
    s3->GetText(wide, 6);  // three units: two characters and the terminator
    EXPECT_EQ(std::u16string(wide), u"pl");
    EXPECT_EQ(wide[3], QWchar(0x7777));
    CQW_AbsXmlMng::s_bUnicode = false;
    char narrow[8];
    std::memset(narrow, '#', sizeof(narrow));
    // Four bytes in narrow mode are three characters and the terminator.
    s3->GetText(reinterpret_cast<QWchar*>(narrow), 4);
    EXPECT_STREQ(narrow, "pla");
    EXPECT_EQ(narrow[4], '#');
}

// ---- writing -------------------------------------------------------------------------------

TEST(XmlElementWrite, Latin1RoundTripsInNarrowMode) {
    ModeScope mode;
    MemoryFiles files;
    CQW_AbsXmlMng::s_bUnicode = false;
    // Only the pointer type changes; the bytes stay 8-bit text, which the calls accept while
    // s_bUnicode is false.
    auto N = [](const char* s) { return reinterpret_cast<const QWchar*>(s); };
    DocPtr out(CQW_XmlMng::s_oMe.OpenWrite("Data\\Latin.xml", "caf\xE9"));
    ASSERT_TRUE(out);
    CQW_AbsXmlElement* name = out->CreateElement(N("name"));
    ASSERT_TRUE(name->SetAttribute(N("accent"), N("\xE9t\xE9")));
    ASSERT_TRUE(out->m_poRoot->AppendChild(name));
    ASSERT_TRUE(name->AppendChild(out->CreateText(N("\xE9"), false)));
    ASSERT_TRUE(CQW_XmlMng::s_oMe.DoSerialize(out.get(), false));
    // The file itself is UTF-8, so the single Latin-1 byte E9 is written as C3 A9.
    EXPECT_NE(files.files["Data\\Latin.xml"].find("<caf\xC3\xA9>"), std::string::npos);

    DocPtr parsed(Parse(files, files.files["Data\\Latin.xml"], "Data\\Latin.xml"));
    ASSERT_TRUE(parsed);
    // Both the parsed tree and its cached copy must turn the UTF-8 back into single bytes.
    for (bool cached : {false, true}) {
        DocPtr loaded;
        if (cached) loaded.reset(LoadImage(CacheImage(parsed.get())));
        CQW_AbsXmlDoc* doc = cached ? loaded.get() : parsed.get();
        CQW_AbsXmlElement* n = doc->m_poRoot->GetFirstChild();
        EXPECT_STREQ(reinterpret_cast<const char*>(doc->m_poRoot->GetTagName(nullptr, 0)), "caf\xE9");
        EXPECT_STREQ(reinterpret_cast<const char*>(n->GetAttribute(N("accent"), nullptr, 0)), "\xE9t\xE9");
        EXPECT_STREQ(reinterpret_cast<const char*>(n->GetFirstChild()->GetText(nullptr, 0)), "\xE9");
        char buf[4];
        EXPECT_STREQ(reinterpret_cast<const char*>(n->GetString(nullptr, reinterpret_cast<QWchar*>(buf), 4)),
                     "\xE9");
    }
}

TEST(XmlElementWrite, QuotedTextAndAttributes) {
    ModeScope mode;
    DocPtr doc(CQW_XmlMng::s_oMe.OpenWrite("Data\\Q.xml", "q"));
    CQW_AbsXmlElement* t = doc->CreateText(u"say \"hi\"", true);
    ASSERT_TRUE(doc->m_poRoot->AppendChild(t));
    // The true flag wraps the text in quotes and leaves the inner ones as they are. GetString on
    // the parent then removes just the outer pair, giving back the original.
    EXPECT_EQ(std::u16string(t->GetText(nullptr, 0)), u"\"say \"hi\"\"");
    EXPECT_EQ(std::u16string(doc->m_poRoot->GetString(nullptr, nullptr, 0)), u"say \"hi\"");
    // Setting an attribute again replaces it.
    EXPECT_TRUE(doc->m_poRoot->SetAttribute(u"k", u"1"));
    EXPECT_TRUE(doc->m_poRoot->SetAttribute(u"k", u"2"));
    EXPECT_EQ(std::u16string(doc->m_poRoot->GetAttribute(u"k", nullptr, 0)), u"2");
    // Names are checked; text elements take no attributes.
    EXPECT_FALSE(doc->m_poRoot->SetAttribute(u"bad name", u"1"));
    EXPECT_FALSE(t->SetAttribute(u"k", u"1"));
    EXPECT_EQ(doc->CreateElement(u"two words"), nullptr);
    EXPECT_EQ(doc->CreateElement(u"<x>"), nullptr);
    // XML forbids a double hyphen inside a comment and a hyphen at its end, so both are refused on
    // creation.
    EXPECT_EQ(doc->CreateComment(u"a -- b"), nullptr);
    EXPECT_EQ(doc->CreateComment(u"ends-"), nullptr);
    EXPECT_NE(doc->CreateComment(u"fine - text"), nullptr);
    // An element of a cached document has no node to set anything on.
    CQW_XmlElement bare;
    EXPECT_FALSE(bare.SetAttribute(u"k", u"1"));
}
