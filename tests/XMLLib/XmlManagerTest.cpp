/*
 * Exercises the XML manager, its documents and its element pool, with MemoryFiles standing in for
 * the file hooks where a test reads or writes XML text. Trees come from Parse or OpenWrite and are
 * checked through the element calls or the Describe text. Each test starts with a ModeScope
 * because the character mode, comment switch and options are process-wide. Documents are declared
 * after MemoryFiles, so they are closed before the hooks are put back. The XmlManagerFiles tests
 * check which names reach the hooks and how entities are handled.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "XMLLib/CQW_XmlDoc.h"
#include "XMLLib/CQW_XmlElement.h"
#include "XMLLib/CQW_XmlMng.h"
#include "XMLLib/CQW_XmlUtility.h"
#include "XMLLib/xmliowrap.h"
#include "tests/XMLLib/XmlTestDocs.h"

using namespace XmlTest;
using DocPtr = std::unique_ptr<CQW_AbsXmlDoc, DocCloser>;

namespace {

// Resumes one character after each match, so overlapping matches count: "aa" occurs twice in
// "aaa".
size_t Occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The open hook records a name before it looks for the file, so false here means the file was not
// even asked for.
bool Opened(const MemoryFiles& files, const std::string& name) {
    return std::find(files.opened.begin(), files.opened.end(), name) != files.opened.end();
}

}  // namespace

// The manager itself remembers the running search, which is why SearchNextElem takes no arguments.
// Tags match without regard to case, so Car, CAR and car are found in document order, while the
// nested "deep" element is passed over as a grandchild. Once the search has run out, further calls
// keep returning null.
TEST(XmlManager, SearchLooksAtTheStartAndItsDirectChildrenOnly) {
    ModeScope mode;
    MemoryFiles files;
    DocPtr doc(Parse(files, "<garage><Car id='1'/><bike/><CAR id='2'><car id='deep'/></CAR><car id='3'/></garage>"));
    ASSERT_TRUE(doc);
    CQW_AbsXmlMng& m = CQW_XmlMng::s_oMe;
    const char16_t* expected[] = {u"1", u"2", u"3"};
    CQW_AbsXmlElement* e = m.Search1stElemByTagname(u"car", doc->m_poRoot);
    for (const char16_t* id : expected) {
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(std::u16string(e->GetAttribute(u"id", nullptr, 0)), id);
        e = m.SearchNextElem();
    }
    EXPECT_EQ(e, nullptr);
    EXPECT_EQ(m.SearchNextElem(), nullptr);
    // A start element whose own tag matches is the first answer.
    CQW_AbsXmlElement* car2 = doc->m_poRoot->GetChild(2);
    EXPECT_EQ(m.Search1stElemByTagname(u"Car", car2), car2);
    EXPECT_EQ(std::u16string(m.SearchNextElem()->GetAttribute(u"id", nullptr, 0)), u"deep");
    // A name too long for the search buffer matches nothing.
    std::u16string tooLong(CQW_AbsXmlMng::kSearchNameUnits, u'c');
    EXPECT_EQ(m.Search1stElemByTagname(tooLong.c_str(), doc->m_poRoot), nullptr);
    EXPECT_EQ(m.SearchNextElem(), nullptr);
}

// The second b is still to be found when the document closes. The manager must forget the search
// then, or SearchNextElem would walk into freed elements. The raw pointer is deliberate, as the
// test closes the document itself.
TEST(XmlManager, ClosingADocumentEndsItsSearch) {
    ModeScope mode;
    MemoryFiles files;
    CQW_AbsXmlDoc* doc = Parse(files, "<a><b/><b/></a>");
    ASSERT_NE(CQW_XmlMng::s_oMe.Search1stElemByTagname(u"b", doc->m_poRoot), nullptr);
    CQW_XmlMng::s_oMe.Close(doc);
    EXPECT_EQ(CQW_XmlMng::s_oMe.SearchNextElem(), nullptr);
}

TEST(XmlManager, GetChildBounds) {
    ModeScope mode;
    MemoryFiles files;
    DocPtr doc(Parse(files, "<a><b/><c/></a>"));
    CQW_AbsXmlElement* root = doc->m_poRoot;
    // With two children only indexes 0 and 1 are valid; a negative index gives null just like one
    // past the end.
    const struct {
        int index;
        const char16_t* tag;
    } cases[] = {{-1, nullptr}, {0, u"b"}, {1, u"c"}, {2, nullptr}, {1000, nullptr}};
    for (const auto& c : cases) {
        CQW_AbsXmlElement* e = root->GetChild(c.index);
        if (!c.tag)
            EXPECT_EQ(e, nullptr) << c.index;
        else
            EXPECT_EQ(std::u16string(e->GetTagName(nullptr, 0)), c.tag);
    }
}

TEST(XmlManager, CommentsAreSkippedUnlessEnabled) {
    ModeScope mode;
    MemoryFiles files;
    const char* xml = "<a><!--one--><b>1</b><!--two--></a>";
    DocPtr without(Parse(files, xml));
    EXPECT_EQ(without->m_poRoot->m_iChildCount, 1);
    // The three elements are a, b and the text "1": text is an element of its own, and a skipped
    // comment leaves nothing behind.
    EXPECT_EQ(CountTree(without->m_poRoot), 3);
    // The switch is static and applies to documents parsed from here on; ModeScope puts it back.
    CQW_AbsXmlMng::s_bEnableComments = true;
    DocPtr with(Parse(files, xml));
    // Now the children are the first comment, b and the second comment.
    EXPECT_EQ(with->m_poRoot->m_iChildCount, 3);
    EXPECT_TRUE(with->m_poRoot->GetFirstChild()->IsComment());
}

// Covers mismatched tags, an empty file, a file without a root element and a file that does not
// exist. OpenRead succeeds for all four, since the failure only comes with Read, and none of them
// may leave a partial tree.
TEST(XmlManager, ReadFailures) {
    ModeScope mode;
    MemoryFiles files;
    files.files["Data\\Bad.xml"] = "<a><b></a>";
    files.files["Data\\Empty.xml"] = "";
    files.files["Data\\NoRoot.xml"] = "<?xml version=\"1.0\"?><!-- nothing -->";
    for (const char* name : {"Data\\Bad.xml", "Data\\Empty.xml", "Data\\NoRoot.xml", "Data\\Missing.xml"}) {
        DocPtr doc(CQW_XmlMng::s_oMe.OpenRead(name));
        EXPECT_FALSE(CQW_XmlMng::s_oMe.Read(doc.get(), false)) << name;
        EXPECT_EQ(doc->m_poRoot, nullptr);
    }
    // A document that already has its tree is not read again.
    DocPtr doc(Parse(files, "<a/>"));
    EXPECT_FALSE(CQW_XmlMng::s_oMe.Read(doc.get(), false));
}

TEST(XmlManager, DoSerializeReadsOnlyTheCacheUnlessAskedToParse) {
    ModeScope mode;
    MemoryFiles files;
    files.files["Data\\Opts.xml"] = "<opts><v>1</v></opts>";
    CQW_XmlMng::s_oMe.SetOptions(0);
    DocPtr viaCache(CQW_XmlMng::s_oMe.OpenRead("Data\\Opts.xml"));
    // The answer is not checked, because this test is about which file is asked for, not whether
    // the load works.
    CQW_XmlMng::s_oMe.DoSerialize(viaCache.get(), false);
    EXPECT_FALSE(Opened(files, "Data\\Opts.xml"));

    // With this option the same call parses the text. The default passed to GetInt below is 0, so
    // the 1 can only come from the file.
    CQW_XmlMng::s_oMe.SetOptions(CQW_AbsXmlMng::OPTION_PARSE_XML_FIRST);
    DocPtr viaText(CQW_XmlMng::s_oMe.OpenRead("Data\\Opts.xml"));
    EXPECT_TRUE(CQW_XmlMng::s_oMe.DoSerialize(viaText.get(), false));
    EXPECT_TRUE(Opened(files, "Data\\Opts.xml"));
    EXPECT_EQ(viaText->m_poRoot->GetFirstChild()->GetInt(0, nullptr), 1);
}

TEST(XmlManager, WrittenFileParsesBackToTheSameTree) {
    ModeScope mode;
    MemoryFiles files;
    DocPtr out(CQW_XmlMng::s_oMe.OpenWrite("Data\\Out.xml", "race"));
    CQW_AbsXmlDoc* d = out.get();
    ASSERT_TRUE(d->m_poRoot->SetAttribute(u"laps", u"3"));
    CQW_AbsXmlElement* track = d->CreateElement(u"track");
    ASSERT_TRUE(d->m_poRoot->AppendChild(track));
    // The ampersand, quotes and angle brackets have to be escaped in the file, or the text would
    // not parse back to the same value.
    ASSERT_TRUE(track->SetAttribute(u"name", u"Canyon & \"Pass\" <1>"));
    ASSERT_TRUE(track->AppendChild(d->CreateText(u"dry", true)));
    CQW_AbsXmlElement* weather = d->CreateElement(u"weather");
    ASSERT_TRUE(d->m_poRoot->AppendChild(weather));
    ASSERT_TRUE(weather->AppendChild(d->CreateText(u"rain", false)));
    ASSERT_TRUE(CQW_XmlMng::s_oMe.DoSerialize(d, true));

    const std::string text = files.files["Data\\Out.xml"];
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\"?>\n", 0), 0u) << text;
    EXPECT_NE(text.find("\n  <track name="), std::string::npos) << text;  // indented
    const std::vector<std::u16string> attrs = {u"laps", u"name"};
    DocPtr back(Parse(files, text, "Data\\Out.xml"));
    ASSERT_TRUE(back);
    // Describe prints only the attributes it is given, so both names must be listed for their
    // values to be compared.
    EXPECT_EQ(Describe(back->m_poRoot, attrs), Describe(out->m_poRoot, attrs));
    EXPECT_EQ(std::u16string(back->m_poRoot->GetFirstChild()->GetString(nullptr, nullptr, 0)), u"dry");
}

// An element may have one parent at most, and a refused append must change nothing. The finished
// tree is root, child, other and then two texts, so the root still has one child after all the
// refusals.
TEST(XmlManager, AppendingAddsTheNodeOnce) {
    ModeScope mode;
    MemoryFiles files;
    DocPtr out(CQW_XmlMng::s_oMe.OpenWrite("Data\\Once.xml", "root"));
    CQW_AbsXmlElement* child = out->CreateElement(u"child");
    CQW_AbsXmlElement* other = out->CreateElement(u"other");
    ASSERT_TRUE(out->m_poRoot->AppendChild(child));
    EXPECT_FALSE(out->m_poRoot->AppendChild(child));  // already has a parent
    EXPECT_FALSE(other->AppendChild(child));
    EXPECT_FALSE(child->AppendChild(child));
    EXPECT_FALSE(child->AppendChild(out->m_poRoot));  // would make a cycle
    EXPECT_FALSE(child->AppendChild(nullptr));
    ASSERT_TRUE(child->AppendChild(other));
    // Two texts in a row stay two elements (libxml2 would merge the second into the first).
    ASSERT_TRUE(other->AppendChild(out->CreateText(u"a", false)));
    ASSERT_TRUE(other->AppendChild(out->CreateText(u"b", false)));
    EXPECT_EQ(out->m_poRoot->m_iChildCount, 1);
    EXPECT_EQ(other->m_iChildCount, 2);
    EXPECT_EQ(std::u16string(other->GetChild(1)->GetText(nullptr, 0)), u"b");
    ASSERT_TRUE(CQW_XmlMng::s_oMe.DoSerialize(out.get(), false));
    const std::string text = files.files["Data\\Once.xml"];
    EXPECT_EQ(Occurrences(text, "<child>"), 1u) << text;
    // The two texts are written with nothing between them, neither a separator nor indentation.
    EXPECT_EQ(Occurrences(text, "<other>ab</other>"), 1u) << text;
    // Elements created and never appended are freed with the document (LeakSanitizer).
    out->CreateElement(u"stray");
    out->CreateText(u"stray", false);
    // A detached pair as well: strayChild has a parent but no link to the root, and must still be
    // freed exactly once.
    CQW_AbsXmlElement* strayParent = out->CreateElement(u"strayParent");
    strayParent->AppendChild(out->CreateElement(u"strayChild"));
}

// The root plus 45 children make 46 elements. Two blocks hold 40, so a third is needed. Only the
// first element of a block carries POOL_BLOCK_FIRST, so counting those marks counts the blocks.
TEST(XmlManager, ElementPoolGrowsInBlocksOfTwenty) {
    ModeScope mode;
    DocPtr out(CQW_XmlMng::s_oMe.OpenWrite("Data\\Pool.xml", "root"));
    CQW_XmlElemPrealloc* pool = out->GetXmlElemPrealloc();
    int blocks = 0;
    for (int i = 0; i < 45; ++i) out->m_poRoot->AppendChild(out->CreateElement(u"e"));
    // Follows the pool's own links, which do not depend on where an element sits in the tree.
    for (CQW_XmlElement* e = pool->GetFirst(); e; e = e->m_poPoolNext)
        blocks += e->m_iPoolState == CQW_XmlElement::POOL_BLOCK_FIRST;
    EXPECT_EQ(blocks, 3);  // 46 elements
    EXPECT_EQ(out->m_poRoot->m_iChildCount, 45);
}

// The nodes are a, b, the text "1", the comment, d and e, six in all. Comments are switched on so
// that the comment takes a slot too. The block is sized to fit, so no free element is left over.
TEST(XmlManager, ParsedDocumentTakesOneBlockOfExactlyItsNodes) {
    ModeScope mode;
    MemoryFiles files;
    CQW_AbsXmlMng::s_bEnableComments = true;
    DocPtr doc(Parse(files, "<a><b>1</b><!--c--><d><e/></d></a>"));
    int elements = 0, blocks = 0;
    for (CQW_XmlElement* e = doc->GetXmlElemPrealloc()->GetFirst(); e; e = e->m_poPoolNext, ++elements)
        blocks += e->m_iPoolState == CQW_XmlElement::POOL_BLOCK_FIRST;
    EXPECT_EQ(elements, 6);
    EXPECT_EQ(blocks, 1);
    EXPECT_EQ(doc->GetXmlElemPrealloc()->GetNextFree(), nullptr);
}

TEST(XmlManager, WriteFailuresAreReported) {
    ModeScope mode;
    MemoryFiles files;
    DocPtr out(CQW_XmlMng::s_oMe.OpenWrite("Data\\Short.xml", "root"));
    for (int i = 0; i < 50; ++i) out->m_poRoot->AppendChild(out->CreateElement(u"entry"));
    // Fifty entries of at least eight characters need 400 bytes, so the write hook comes up short
    // well before the end and DoSerialize has to pass that on.
    files.writeLimit = 100;
    EXPECT_FALSE(CQW_XmlMng::s_oMe.DoSerialize(out.get(), false));
    // A document opened for reading has nothing to write.
    DocPtr in(CQW_XmlMng::s_oMe.OpenRead("Data\\In.xml"));
    // OpenRead gives a document without a tree, so Write fails before the file name matters.
    EXPECT_FALSE(CQW_XmlMng::s_oMe.Write(in.get(), false));
}

// 259 characters and the terminator make 260, the longest name that fits. One more is refused with
// null rather than cut off, which would name a different file. A null name is refused as well, and
// closing a null document is allowed.
TEST(XmlManager, FileNamesAreBounded) {
    ModeScope mode;
    const std::string longest(259, 'n');
    const std::string tooLong(260, 'n');
    DocPtr ok(CQW_XmlMng::s_oMe.OpenRead(longest.c_str()));
    ASSERT_TRUE(ok);
    EXPECT_EQ(std::string(ok->GetFileName()), longest);
    EXPECT_EQ(CQW_XmlMng::s_oMe.OpenRead(tooLong.c_str()), nullptr);
    EXPECT_EQ(CQW_XmlMng::s_oMe.OpenWrite(tooLong.c_str(), "r"), nullptr);
    EXPECT_EQ(CQW_XmlMng::s_oMe.OpenRead(nullptr), nullptr);
    CQW_XmlMng::s_oMe.Close(nullptr);
}

TEST(XmlManager, RootNameDefaultsToTheFileBaseName) {
    ModeScope mode;
    // The base name starts after the last separator of either kind and ends before the extension,
    // here giving GameConfig.
    DocPtr doc(CQW_XmlMng::s_oMe.OpenWrite("dvd:Data\\Sub/GameConfig.xml", nullptr));
    ASSERT_TRUE(doc);
    EXPECT_EQ(std::u16string(doc->m_poRoot->GetTagName(nullptr, 0)), u"GameConfig");
    // A space cannot appear in an XML element name, so no document is made.
    EXPECT_EQ(CQW_XmlMng::s_oMe.OpenWrite("Data\\x.xml", "not valid"), nullptr);
}

// GetCameraName takes a position among the camera elements and hands back the number stored there:
// position 1 of 7, -2, 40 gives -2. Position 3 is past the end, so it returns null and leaves the
// number alone. The tree goes through both the XML text and a cache image before it is read.
TEST(XmlManager, CameraElements) {
    ModeScope mode;
    MemoryFiles files;
    DocPtr out(CQW_XmlMng::s_oMe.OpenWrite("Data\\Cams.xml", "CAMERAS"));
    for (int i : {7, -2, 40})
        ASSERT_NE(CQW_XmlUtility::AddCameraName(i, out.get(), out->m_poRoot), nullptr);
    ASSERT_TRUE(CQW_XmlMng::s_oMe.DoSerialize(out.get(), false));
    EXPECT_NE(files.files["Data\\Cams.xml"].find("<CAMERA index=\"-2\"/>"), std::string::npos);
    DocPtr parsed(Parse(files, files.files["Data\\Cams.xml"], "Data\\Cams.xml"));
    DocPtr back(LoadImage(CacheImage(parsed.get())));
    // Both character modes read the same loaded document, so the lookup must not depend on the
    // mode in force when it was loaded.
    for (bool narrow : {false, true}) {
        CQW_AbsXmlMng::s_bUnicode = !narrow;
        // 99 is not one of the camera numbers, so a value that was never written can be told
        // apart.
        int number = 99;
        EXPECT_NE(CQW_XmlUtility::GetCameraName(1, number, back->m_poRoot), nullptr);
        EXPECT_EQ(number, -2);
        number = 99;
        EXPECT_EQ(CQW_XmlUtility::GetCameraName(3, number, back->m_poRoot), nullptr);
        EXPECT_EQ(number, 99);
    }
}

// ---- files and entities --------------------------------------------------------------------

TEST(XmlManagerFiles, NamesReachTheHooksAsTheyStand) {
    ModeScope mode;
    MemoryFiles files;
    for (const char* name : {"-", "file:///etc/hostname", "file://localhost/etc/hostname", "/etc/hostname",
                             "http://example.invalid/x.xml"}) {
        DocPtr doc(CQW_XmlMng::s_oMe.OpenRead(name));
        // Starts the record afresh, so the names below come from this Read alone.
        files.opened.clear();
        EXPECT_FALSE(CQW_XmlMng::s_oMe.Read(doc.get(), false)) << name;
        // Only the hooks were asked, with the name untouched (some names twice).
        ASSERT_FALSE(files.opened.empty()) << name;
        // Without the assertion above, this loop would pass on an empty list.
        for (const std::string& n : files.opened) EXPECT_EQ(n, name);
    }
    // Writing "-" goes to a game file of that name, never to the standard output.
    DocPtr out(CQW_XmlMng::s_oMe.OpenWrite("-", "r"));
    EXPECT_TRUE(CQW_XmlMng::s_oMe.DoSerialize(out.get(), false));
    EXPECT_NE(files.files["-"].find("<r/>"), std::string::npos);
}

// With no open hook, Read must fail rather than fall back to the host's own files. The checks do
// not abort the test, so the saved hook is always put back for the tests that follow.
TEST(XmlManagerFiles, WithoutHooksNothingIsOpened) {
    ModeScope mode;
    xmliowrap::OpenFileFn saved = xmliowrap::s_pfOpenFile;
    xmliowrap::s_pfOpenFile = nullptr;
    DocPtr doc(CQW_XmlMng::s_oMe.OpenRead("/etc/hostname"));
    EXPECT_FALSE(CQW_XmlMng::s_oMe.Read(doc.get(), false));
    xmliowrap::s_pfOpenFile = saved;
}

TEST(XmlManagerFiles, ExternalEntitiesAndDtdsAreNotLoaded) {
    ModeScope mode;
    MemoryFiles files;
    // Both targets exist in the map, so an attempt to load them would succeed and be recorded.
    files.files["secret.txt"] = "SECRET";
    files.files["ext.dtd"] = "<!ENTITY e 'FROM-DTD'>";
    DocPtr ext(Parse(files, "<!DOCTYPE a [<!ENTITY e SYSTEM \"secret.txt\">]><a>&e;</a>"));
    DocPtr dtd(Parse(files, "<!DOCTYPE a SYSTEM \"ext.dtd\"><a>x</a>"));
    EXPECT_FALSE(Opened(files, "secret.txt"));
    EXPECT_FALSE(Opened(files, "ext.dtd"));
    // The parser may refuse the document or return it with the entity unresolved. Either is
    // accepted, as long as the file's content is not in the tree.
    if (ext) {
        ASSERT_TRUE(ext->PrecomputeBinaryData(false, nullptr, 0));
        EXPECT_EQ(Describe(ext->m_poRoot).find("SECRET"), std::string::npos);
    }
}

// Each entity refers ten times to the one before it, so e9 stands for 1,000,000,000 copies of
// "lol", about 3 GB of text. It is used in an attribute and in content. Refusing the document is
// fine, and so is keeping it, but nothing may expand it in full.
TEST(XmlManagerFiles, NestedEntitiesStayCheap) {
    ModeScope mode;
    MemoryFiles files;
    std::string xml = "<!DOCTYPE a [<!ENTITY e0 \"lol\">";
    for (int i = 1; i < 10; ++i) {
        xml += "<!ENTITY e" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k) xml += "&e" + std::to_string(i - 1) + ";";
        xml += "\">";
    }
    xml += "]><a x=\"&e9;\">&e9;</a>";
    const auto start = std::chrono::steady_clock::now();
    DocPtr doc(Parse(files, xml));
    if (doc) {
        // Walking the tree and building the cache are timed too, since the expansion could also
        // happen there.
        CountTree(doc->m_poRoot);
        doc->PrecomputeBinaryData(false, nullptr, 0);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}
