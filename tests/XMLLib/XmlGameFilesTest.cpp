// The XML layer over the game file object: XML text and caches are game files, found
// and written through CEnFile (here over a host folder standing in for the disc).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "IOLib/CEnFile.h"
#include "IOLib/CFileWrapper.h"
#include "Platform/Host/ByteOrder.h"
#include "XMLLib/CQW_XmlDoc.h"
#include "XMLLib/CQW_XmlElement.h"
#include "XMLLib/CQW_XmlMng.h"
#include "tests/IOLib/HostFolderFileSystem.h"
#include "tests/Support/TempDir.h"
#include "tests/XMLLib/XmlTestDocs.h"

using namespace XmlTest;
using DocPtr = std::unique_ptr<CQW_AbsXmlDoc, DocCloser>;

namespace {

// Each test gets its own temporary folder, reached through a host file system installed as the
// CFileWrapper default. gtest runs TearDown before the members are destroyed, so the default
// pointer is cleared while fs still exists.
class XmlGameFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Writing a placeholder creates the Data folder, so the tests can write files under it.
        dir.WriteFile("Data/.keep", "");
        CFileWrapper::SetDefaultFileSystem(&fs);
        CEnFile::AllocStaticResources();
        CEnFile::SetAccessPriority(CEnFile::eAP_FileOnly);
    }
    void TearDown() override {
        // CEnFile lets go of its static resources while the file system is still installed. The
        // access priority is static too and would otherwise carry over into later tests.
        CEnFile::FreeStaticResources();
        CEnFile::SetAccessPriority(CEnFile::eAP_FileThenMix);
        CFileWrapper::SetDefaultFileSystem(nullptr);
    }
    // Compares the names exactly as fs recorded them, so callers pass the game form with a
    // backslash, not the host path.
    bool Opened(const std::string& name) const {
        for (const auto& o : fs.opens)
            if (o.name == name) return true;
        return false;
    }
    CQW_AbsXmlMng& m = CQW_XmlMng::s_oMe;
    ModeScope mode;
    TestSupport::TempDir dir;
    // Must stay below dir: members are initialised in declaration order and this one needs
    // dir.Path().
    IOLibTest::HostFolderFileSystem fs{dir.Path()};
};

}  // namespace

TEST_F(XmlGameFiles, WriteCacheAndReloadAnswerTheSame) {
    // Write: elements, attributes, a quoted text, indented XML.
    DocPtr out(m.OpenWrite("Data\\Car.xml", "car"));
    ASSERT_TRUE(out);
    CQW_AbsXmlDoc* d = out.get();
    ASSERT_TRUE(d->m_poRoot->SetAttribute(u"name", u"Ridge \u00C9lan"));
    // One field per typed getter checked below. 4000000000 is above the signed 32-bit maximum of
    // 2147483647, so only an unsigned read can return it.
    const struct {
        const char16_t* tag;
        const char16_t* text;
        bool quoted;
    } fields[] = {{u"speed", u"181", false}, {u"grip", u"0.75", false}, {u"nitro", u"FALSE", false},
                  {u"colour", u"255, 128, 0", false}, {u"label", u"Mud \u0026 Rock", true}, {u"mass", u"4000000000", false}};
    for (const auto& f : fields) {
        CQW_AbsXmlElement* e = d->CreateElement(f.tag);
        ASSERT_TRUE(d->m_poRoot->AppendChild(e));
        ASSERT_TRUE(e->AppendChild(d->CreateText(f.text, f.quoted)));
    }
    ASSERT_TRUE(m.DoSerialize(d, false));
    const std::string xml = dir.ReadFile("Data/Car.xml");
    // Children of the root are indented by two spaces, and an element's text stays on the line of
    // its tags.
    EXPECT_NE(xml.find("\n  <speed>181</speed>\n"), std::string::npos) << xml;

    // Parse it back through the game files and write its cache.
    DocPtr parsed(m.OpenRead("Data\\Car.xml"));
    // Read goes straight to the XML text, whereas DoSerialize on a document opened for reading
    // would look for the cache, which does not exist yet.
    ASSERT_TRUE(m.Read(parsed.get(), true));
    ASSERT_TRUE(parsed->PrecomputeBinaryData(false, nullptr, 0));
    // PrecomputeBinaryData has to come first, as it builds the data that is saved here. With a
    // null name the cache goes beside the XML, so Data\Car.xml gives Data\Car.bml.
    ASSERT_TRUE(parsed->SaveBinaryData(nullptr));
    EXPECT_EQ(dir.ReadFile("Data/Car.bml").size(), parsed->GetBinaryDataSize());

    // A fresh document reads the cache (the XML is not opened) and answers the same.
    fs.opens.clear();
    DocPtr cached(m.OpenRead("Data\\Car.xml"));
    ASSERT_TRUE(m.DoSerialize(cached.get(), false));
    EXPECT_TRUE(Opened("Data\\Car.bml"));
    EXPECT_FALSE(Opened("Data\\Car.xml"));

    // The same checks run on the tree built in memory, the parsed one and the cached one, so a
    // value lost on either path shows up under its trace name.
    for (CQW_AbsXmlDoc* doc : {static_cast<CQW_AbsXmlDoc*>(out.get()), parsed.get(), cached.get()}) {
        SCOPED_TRACE(doc == out.get() ? "written" : doc == parsed.get() ? "parsed" : "cached");
        CQW_AbsXmlElement* root = doc->m_poRoot;
        EXPECT_EQ(std::u16string(root->GetTagName(nullptr, 0)), u"car");
        EXPECT_EQ(std::u16string(root->GetAttribute(u"name", nullptr, 0)), u"Ridge \u00C9lan");
        ASSERT_EQ(root->m_iChildCount, 6);
        auto field = [&](const char16_t* tag) { return m.Search1stElemByTagname(tag, root); };
        EXPECT_EQ(field(u"speed")->GetInt(0, nullptr), 181);
        EXPECT_EQ(field(u"grip")->GetFloat(0, nullptr), 0.75f);
        EXPECT_FALSE(field(u"nitro")->GetBool(true, nullptr));
        unsigned colour = 0;
        EXPECT_TRUE(field(u"colour")->GetColor(colour));
        // The text gives red 255, green 128 and blue 0, which become FF, 80 and 00; the top byte
        // is a full alpha of FF that the text does not mention.
        EXPECT_EQ(colour, 0xFFFF8000u);
        // GetString takes off the quotes that CreateText was asked for, and the ampersand survives
        // being escaped in the XML.
        EXPECT_EQ(std::u16string(field(u"label")->GetString(nullptr, nullptr, 0)), u"Mud & Rock");
        EXPECT_EQ(static_cast<CQW_XmlElement*>(field(u"mass"))->GetUInt(0, nullptr), 4000000000u);
        EXPECT_EQ(std::u16string(field(u"speed")->GetFirstChild()->GetTagName(nullptr, 0)), u"text");
    }
}

// Pins the cache layout for the document <a x="1">hi</a>, so a change in the writer that the
// loader happens to match still fails here.
TEST_F(XmlGameFiles, ExampleCacheFileIsTheDocumentedBytes) {
    DocPtr doc(m.OpenWrite("Data\\Example.xml", "a"));
    doc->m_poRoot->SetAttribute(u"x", u"1");
    doc->m_poRoot->AppendChild(doc->CreateText(u"hi", false));
    ASSERT_TRUE(doc->PrecomputeBinaryData(false, nullptr, 0));
    ASSERT_TRUE(doc->SaveBinaryData(nullptr));
    const std::string bytes = dir.ReadFile("Data/Example.bml");
    ASSERT_EQ(bytes.size(), 144u);
    const uint32_t words[] = {0, 12, 2, 0, 36, 132, 1, 0, 1, 44, 1, 68};
    // LoadBE32 reads big-endian words on every host. This loop covers bytes 0 to 47 and the next
    // one bytes 80 to 115; the bytes between and after them are not compared.
    for (size_t i = 0; i < 12; ++i) EXPECT_EQ(Host::LoadBE32(bytes.data() + 4 * i), words[i]) << i;
    const uint32_t textWords[] = {0, 36, 64, 3, 52, 0, 0, 0, 0};
    for (size_t i = 0; i < 9; ++i) EXPECT_EQ(Host::LoadBE32(bytes.data() + 80 + 4 * i), textWords[i]) << i;

    DocPtr loaded(m.OpenRead("Data\\Example.xml"));
    ASSERT_TRUE(m.DoSerialize(loaded.get(), false));
    EXPECT_EQ(std::u16string(loaded->m_poRoot->GetFirstChild()->GetText(nullptr, 0)), u"hi");
    // An explicit name works for any document name.
    DocPtr named(m.OpenRead("x"));
    EXPECT_FALSE(named->LoadBinaryData(nullptr));  // no default name for "x"
    // The failed attempt above leaves the document empty and still able to load.
    EXPECT_TRUE(named->LoadBinaryData("Data\\Example.bml"));
}

// The XML text exists but its cache does not. DoSerialize must fail without falling back to the
// text, and leave the root null.
TEST_F(XmlGameFiles, LoadingSucceedsExactlyWhenTheCacheIsThere) {
    dir.WriteFile("Data/Only.xml", "<only/>");
    DocPtr noCache(m.OpenRead("Data\\Only.xml"));
    EXPECT_FALSE(m.DoSerialize(noCache.get(), false));
    EXPECT_EQ(noCache->m_poRoot, nullptr);
    EXPECT_FALSE(Opened("Data\\Only.xml"));
}

TEST_F(XmlGameFiles, ShortOrDamagedCacheFilesLoadNothing) {
    DocPtr doc(m.OpenWrite("Data\\Cut.xml", "a"));
    for (int i = 0; i < 10; ++i) doc->m_poRoot->AppendChild(doc->CreateElement(u"b"));
    ASSERT_TRUE(doc->PrecomputeBinaryData(false, nullptr, 0));
    ASSERT_TRUE(doc->SaveBinaryData(nullptr));
    const std::string whole = dir.ReadFile("Data/Cut.bml");
    // Cuts the file to nothing, to either side of 12 bytes, to one byte under 48, to half, and to
    // four bytes short of the end. Each cut is taken from the copy in whole, because the file
    // itself is overwritten on every pass.
    for (size_t n : {size_t(0), size_t(11), size_t(12), size_t(47), whole.size() / 2, whole.size() - 4}) {
        dir.WriteFile("Data/Cut.bml", whole.substr(0, n));
        DocPtr loaded(m.OpenRead("Data\\Cut.xml"));
        EXPECT_FALSE(m.DoSerialize(loaded.get(), false)) << n;
        EXPECT_EQ(loaded->m_poRoot, nullptr) << n;
    }
}

TEST_F(XmlGameFiles, WritingWhereNoFileCanBeMadeFails) {
    dir.WriteFile("Data/Busy.xml/inside", "a folder stands where the file should go");
    DocPtr doc(m.OpenWrite("Data\\Busy.xml", "a"));
    EXPECT_FALSE(m.DoSerialize(doc.get(), false));
    // Building the cache data works in memory, so it succeeds even after the failed write; only
    // saving it needs a file.
    ASSERT_TRUE(doc->PrecomputeBinaryData(false, nullptr, 0));
    EXPECT_FALSE(doc->SaveBinaryData("Data\\Busy.xml"));
}

TEST_F(XmlGameFiles, ParsedNamesStayGameFiles) {
    // "-" and URL forms are game file names like any other: nothing reads standard input
    // or a host path.
    for (const char* name : {"-", "file:///etc/hostname", "file://localhost/etc/hostname"}) {
        DocPtr doc(m.OpenRead(name));
        EXPECT_FALSE(m.Read(doc.get(), false)) << name;
    }
    dir.WriteFile("-", "<dash/>");
    DocPtr dash(m.OpenRead("-"));
    ASSERT_TRUE(m.Read(dash.get(), false));
    EXPECT_EQ(std::u16string(dash->m_poRoot->GetTagName(nullptr, 0)), u"dash");
}
