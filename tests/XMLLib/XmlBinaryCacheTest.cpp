#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Core/CMemLocker.h"
#include "Core/NoxNew.h"
#include "Platform/Host/ByteOrder.h"
#include "XMLLib/CQW_XmlChunkUtil.h"
#include "XMLLib/CQW_XmlDoc.h"
#include "XMLLib/CQW_XmlElement.h"
#include "XMLLib/CQW_XmlMng.h"
#include "tests/XMLLib/XmlTestDocs.h"

using namespace XmlTest;
using DocPtr = std::unique_ptr<CQW_AbsXmlDoc, DocCloser>;

namespace {

// The worked example: root a with x="1" and the text hi, built for writing.
DocPtr ExampleDocument() {
    CQW_AbsXmlDoc* doc = CQW_XmlMng::s_oMe.OpenWrite("Data\\Example.xml", "a");
    doc->m_poRoot->SetAttribute(u"x", u"1");
    doc->m_poRoot->AppendChild(doc->CreateText(u"hi", false));
    return DocPtr(doc);
}

void Words(std::vector<uint8_t>& out, std::initializer_list<uint32_t> words) {
    for (uint32_t w : words) {
        uint8_t b[4];
        Host::StoreBE32(b, w);
        out.insert(out.end(), b, b + 4);
    }
}
void Units(std::vector<uint8_t>& out, std::initializer_list<uint16_t> units) {
    for (uint16_t u : units) {
        uint8_t b[2];
        Host::StoreBE16(b, u);
        out.insert(out.end(), b, b + 2);
    }
}

std::vector<uint8_t> ExpectedExampleImage() {
    std::vector<uint8_t> e;
    Words(e, {0, 12, 2});
    Words(e, {0, 36, 132, 1, 0, 1, 44, 1, 68});
    Words(e, {4}), Units(e, {'a', 0});                  // name a
    Words(e, {24, 0});                                   // attribute record
    Words(e, {4}), Units(e, {'x', 0});
    Words(e, {4}), Units(e, {'1', 0});
    Words(e, {0, 36, 64, 3, 52, 0, 0, 0, 0});            // the text node
    Words(e, {12}), Units(e, {'t', 'e', 'x', 't', 0, 0});
    Words(e, {8}), Units(e, {'h', 'i', 0, 0});
    return e;
}

// A document with a few levels, attributes, texts and a comment.
const char* kTable =
    "<?xml version=\"1.0\"?>\n"
    "<cars version=\"2\">\n"
    "  <car name=\"Ridge\" colour=\"255, 128, 0\"><speed>181</speed><grip>0.75</grip></car>\n"
    "  <!-- the heavy one -->\n"
    "  <car name=\"Boulder\"><speed>150</speed><nitro>TRUE</nitro><label>\"Big &amp; slow\"</label></car>\n"
    "  <empty/>\n"
    "</cars>\n";

}  // namespace

TEST(XmlBinaryCache, ExampleDocumentGivesTheDocumentedBytes) {
    ModeScope mode;
    DocPtr doc = ExampleDocument();
    ASSERT_TRUE(doc->PrecomputeBinaryData(false, nullptr, 0));
    EXPECT_EQ(doc->GetBinaryDataSize(), 144u);
    std::vector<uint8_t> image;
    ASSERT_TRUE(static_cast<CQW_XmlDoc*>(doc.get())->GetBinaryFileImage(image));
    EXPECT_EQ(image, ExpectedExampleImage());

    bool ok = false;
    DocPtr loaded(LoadImage(image, &ok));
    ASSERT_TRUE(ok);
    CQW_AbsXmlElement* root = loaded->m_poRoot;
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(std::u16string(root->GetTagName(nullptr, 0)), u"a");
    EXPECT_EQ(std::u16string(root->GetAttribute(u"x", nullptr, 0)), u"1");
    ASSERT_EQ(root->m_iChildCount, 1);
    EXPECT_TRUE(root->GetFirstChild()->IsText());
    EXPECT_EQ(std::u16string(root->GetFirstChild()->GetText(nullptr, 0)), u"hi");
    EXPECT_EQ(std::u16string(root->GetFirstChild()->GetTagName(nullptr, 0)), u"text");
}

TEST(XmlBinaryCache, WideAccessorsPointIntoTheLoadedImage) {
    ModeScope mode;
    DocPtr doc = ExampleDocument();
    bool ok = false;
    DocPtr loaded(LoadImage(CacheImage(doc.get()), &ok));
    ASSERT_TRUE(ok);
    const uint8_t* begin = loaded->GetBinaryData();
    const uint8_t* end = begin + loaded->GetBinaryDataSize();
    const QWchar* text = loaded->m_poRoot->GetFirstChild()->GetText(nullptr, 0);
    const uint8_t* at = reinterpret_cast<const uint8_t*>(text);
    EXPECT_TRUE(at >= begin && at < end);
    // With a destination the text is copied, cut at the byte capacity.
    QWchar dst[2] = {0x7777, 0x7777};
    EXPECT_EQ(loaded->m_poRoot->GetFirstChild()->GetText(dst, 4), dst);
    EXPECT_EQ(dst[0], u'h');
    EXPECT_EQ(dst[1], 0);
}

TEST(XmlBinaryCache, CachedTreeAnswersLikeTheParsedOne) {
    ModeScope mode;
    MemoryFiles files;
    CQW_AbsXmlMng::s_bEnableComments = true;
    DocPtr parsed(Parse(files, kTable));
    ASSERT_TRUE(parsed);
    const std::vector<std::u16string> attrs = {u"name", u"colour", u"version", u"missing"};
    const std::string before = Describe(parsed->m_poRoot, attrs);
    bool ok = false;
    DocPtr cached(LoadImage(CacheImage(parsed.get()), &ok));
    ASSERT_TRUE(ok);
    EXPECT_EQ(Describe(cached->m_poRoot, attrs), before);
    EXPECT_NE(before.find("comment=[ the heavy one ]"), std::string::npos);
    EXPECT_NE(before.find("label children=1\n      text text=[\"Big & slow\"]"), std::string::npos) << before;
}

TEST(XmlBinaryCache, ResetAnswersFromNodesAgainOrEmptyWithoutThem) {
    ModeScope mode;
    MemoryFiles files;
    DocPtr parsed(Parse(files, kTable));
    ASSERT_TRUE(parsed);
    const std::string before = Describe(parsed->m_poRoot, {u"name"});
    ASSERT_TRUE(parsed->PrecomputeBinaryData(false, nullptr, 0));
    CQW_XmlElement* root = static_cast<CQW_XmlElement*>(parsed->m_poRoot);
    EXPECT_NE(root->GetRecord(), nullptr);
    parsed->ResetBinaryData();
    EXPECT_EQ(root->GetRecord(), nullptr);
    EXPECT_EQ(Describe(parsed->m_poRoot, {u"name"}), before);

    DocPtr cached(LoadImage(CacheImage(parsed.get())));
    cached->ResetBinaryData();
    CQW_AbsXmlElement* car = cached->m_poRoot->GetFirstChild();
    EXPECT_EQ(std::u16string(car->GetTagName(nullptr, 0)), u"");
    EXPECT_EQ(std::u16string(car->GetAttribute(u"name", nullptr, 0)), u"");
    // The first child is still there but is no longer a text: empty text, not the default.
    EXPECT_EQ(car->GetFirstChild()->GetInt(7, nullptr), 0);
    EXPECT_TRUE(car->GetFirstChild()->GetBool(true, nullptr));
}

TEST(XmlBinaryCache, CachedDocumentCanBeCachedAgain) {
    ModeScope mode;
    MemoryFiles files;
    DocPtr parsed(Parse(files, kTable));
    const std::vector<uint8_t> first = CacheImage(parsed.get());
    DocPtr cached(LoadImage(first));
    EXPECT_EQ(CacheImage(cached.get()), first);
}

TEST(XmlBinaryCache, DocumentWithoutRootHasATwelveByteImage) {
    ModeScope mode;
    DocPtr doc(CQW_XmlMng::s_oMe.OpenRead("Data\\None.xml"));
    ASSERT_TRUE(doc->PrecomputeBinaryData(false, nullptr, 0));
    EXPECT_EQ(doc->GetBinaryDataSize(), 12u);
    EXPECT_FALSE(doc->SaveBinaryData(nullptr));
    bool ok = true;
    std::vector<uint8_t> image;
    static_cast<CQW_XmlDoc*>(doc.get())->GetBinaryFileImage(image);
    DocPtr loaded(LoadImage(image, &ok));
    EXPECT_FALSE(ok);
    EXPECT_EQ(loaded->m_poRoot, nullptr);
}

TEST(XmlBinaryCache, DefaultCacheName) {
    const struct {
        const char* file;
        const char* cache;
    } cases[] = {{"Data\\GameConfig.xml", "Data\\GameConfig.bml"}, {"a.xml", "a.bml"}, {"abcd", "abml"},
                 {"xml", nullptr}, {"", nullptr}};
    for (const auto& c : cases) {
        DocPtr doc(CQW_XmlMng::s_oMe.OpenRead(c.file));
        char name[CQW_AbsXmlDoc::kFileNameSize];
        const bool has = static_cast<CQW_XmlDoc*>(doc.get())->GetDefaultBinaryName(name, sizeof(name));
        EXPECT_EQ(has, c.cache != nullptr) << c.file;
        if (has && c.cache) {
            EXPECT_STREQ(name, c.cache);
        }
    }
}

TEST(XmlBinaryCache, LongTextsAndAttributesAreNotCut) {
    ModeScope mode;
    std::u16string longName(1500, u'n');
    std::u16string longValue(5000, u'v');
    std::u16string longText(20000, u't');
    longText[19999] = u'!';
    DocPtr doc(CQW_XmlMng::s_oMe.OpenWrite("Data\\Long.xml", "root"));
    ASSERT_TRUE(doc->m_poRoot->SetAttribute(longName.c_str(), longValue.c_str()));
    CQW_AbsXmlElement* value = doc->CreateElement(u"value");
    ASSERT_TRUE(doc->m_poRoot->AppendChild(value));
    ASSERT_TRUE(value->AppendChild(doc->CreateText(longText.c_str(), false)));
    bool ok = false;
    DocPtr loaded(LoadImage(CacheImage(doc.get()), &ok));
    ASSERT_TRUE(ok);
    EXPECT_EQ(std::u16string(loaded->m_poRoot->GetAttribute(longName.c_str(), nullptr, 0)), longValue);
    EXPECT_EQ(std::u16string(loaded->m_poRoot->GetFirstChild()->GetFirstChild()->GetText(nullptr, 0)), longText);
    // In 8-bit mode a cached text fills the shared buffer (1299 characters), not 255.
    CQW_AbsXmlMng::s_bUnicode = false;
    const char* narrow =
        reinterpret_cast<const char*>(loaded->m_poRoot->GetFirstChild()->GetFirstChild()->GetText(nullptr, 0));
    EXPECT_EQ(std::string(narrow), std::string(CQW_XmlElement::kStringBufferUnits * 2 - 1, 't'));
}

TEST(XmlBinaryCache, ADocumentIsLoadedOnce) {
    ModeScope mode;
    DocPtr doc = ExampleDocument();
    const std::vector<uint8_t> image = CacheImage(doc.get());
    bool ok = false;
    DocPtr loaded(LoadImage(image, &ok));
    ASSERT_TRUE(ok);
    CQW_AbsXmlElement* root = loaded->m_poRoot;
    EXPECT_FALSE(static_cast<CQW_XmlDoc*>(loaded.get())->LoadBinaryDataFromMemory(image.data(), 144));
    EXPECT_EQ(loaded->m_poRoot, root);
    EXPECT_EQ(std::u16string(root->GetFirstChild()->GetText(nullptr, 0)), u"hi");
}

TEST(XmlBinaryCache, PoolBlockInLockedMemoryIsLeftInPlace) {
    ModeScope mode;
    DocPtr doc = ExampleDocument();
    CQW_AbsXmlDoc* loaded = LoadImage(CacheImage(doc.get()));
    CQW_XmlElement* block = loaded->GetXmlElemPrealloc()->GetFirst();
    ASSERT_NE(block[0].GetRecord(), nullptr);
    NOX::MemoryLockArchive(nullptr, block, 2 * sizeof(CQW_XmlElement));
    CQW_XmlMng::s_oMe.Close(loaded);
    // Not freed (ASan would report the reads below), and no element keeps a record of
    // the freed cache buffer.
    EXPECT_EQ(block[0].GetRecord(), nullptr);
    EXPECT_EQ(block[1].GetRecord(), nullptr);
    NOX::MemoryUnlock(block);
    NOX::NoxDeleteA(block, NOX::gmem, "", 0, "");
}

TEST(XmlBinaryCache, CallerOwnedBuffers) {
    ModeScope mode;
    DocPtr doc = ExampleDocument();
    CQW_XmlMng::s_oMe.SetOptions(CQW_AbsXmlMng::OPTION_CALLER_OWNS_CACHE);
    alignas(4) uint8_t small[100];
    EXPECT_FALSE(doc->PrecomputeBinaryData(false, small, sizeof(small)));  // 144 bytes do not fit
    alignas(4) uint8_t buffer[160];
    ASSERT_TRUE(doc->PrecomputeBinaryData(false, buffer, sizeof(buffer)));
    EXPECT_EQ(doc->GetBinaryData(), buffer);
    EXPECT_EQ(doc->GetBinaryDataSize(), 144u);
    std::vector<uint8_t> image;
    static_cast<CQW_XmlDoc*>(doc.get())->GetBinaryFileImage(image);
    EXPECT_EQ(image, ExpectedExampleImage());

    // Loading into a caller's buffer that is too small fails cleanly.
    DocPtr tooSmall(CQW_XmlMng::s_oMe.OpenRead("Data\\Example.xml"));
    ASSERT_TRUE(static_cast<CQW_XmlDoc*>(tooSmall.get())->SetBinaryDataBuffer(small, sizeof(small)));
    EXPECT_FALSE(static_cast<CQW_XmlDoc*>(tooSmall.get())->LoadBinaryDataFromMemory(image.data(), 144));
    EXPECT_EQ(tooSmall->m_poRoot, nullptr);

    alignas(4) uint8_t target[144];
    DocPtr loaded(CQW_XmlMng::s_oMe.OpenRead("Data\\Example.xml"));
    ASSERT_TRUE(static_cast<CQW_XmlDoc*>(loaded.get())->SetBinaryDataBuffer(target, sizeof(target)));
    ASSERT_TRUE(static_cast<CQW_XmlDoc*>(loaded.get())->LoadBinaryDataFromMemory(image.data(), 144));
    EXPECT_EQ(std::u16string(loaded->m_poRoot->GetFirstChild()->GetText(nullptr, 0)), u"hi");
    // The documents close without freeing the caller's buffers (ASan would object).
}

TEST(XmlBinaryCache, Wide32ImageIsWrittenButNotAnsweredFrom) {
    ModeScope mode;
    DocPtr doc = ExampleDocument();
    ASSERT_TRUE(doc->PrecomputeBinaryData(true, nullptr, 0));
    // a: 36 + 12 (name) + 8 + 12 + 12 (attribute) = 80; text: 36 + 24 + 16 = 76.
    EXPECT_EQ(doc->GetBinaryDataSize(), 12u + 80 + 76);
    EXPECT_EQ(static_cast<CQW_XmlElement*>(doc->m_poRoot)->GetRecord(), nullptr);
    EXPECT_EQ(std::u16string(doc->m_poRoot->GetAttribute(u"x", nullptr, 0)), u"1");
    std::vector<uint8_t> image;
    ASSERT_TRUE(static_cast<CQW_XmlDoc*>(doc.get())->GetBinaryFileImage(image));
    EXPECT_EQ(Host::LoadBE32(image.data() + 12 + 36), 8u);            // length of "a" in 32 bits
    EXPECT_EQ(Host::LoadBE32(image.data() + 12 + 36 + 4), uint32_t('a'));
}

TEST(XmlBinaryCache, TooDeepTreeIsRefused) {
    ModeScope mode;
    DocPtr doc(CQW_XmlMng::s_oMe.OpenWrite("Data\\Deep.xml", "d"));
    CQW_AbsXmlElement* e = doc->m_poRoot;
    for (uint32_t i = 1; i < CQW_XmlChunkUtil::kMaxDepth; ++i) {
        CQW_AbsXmlElement* c = doc->CreateElement(u"d");
        ASSERT_TRUE(e->AppendChild(c));
        e = c;
    }
    // Exactly the deepest nesting allowed still caches and loads whole.
    bool ok = false;
    DocPtr loaded(LoadImage(CacheImage(doc.get()), &ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(CountTree(loaded->m_poRoot), int(CQW_XmlChunkUtil::kMaxDepth));
    ASSERT_TRUE(e->AppendChild(doc->CreateElement(u"d")));
    EXPECT_FALSE(doc->PrecomputeBinaryData(false, nullptr, 0));
}

// ---- damaged images ----------------------------------------------------------------------

namespace {

// Loads an image from a buffer of exactly its size, so that any read outside it is
// caught by the address sanitizer.
int LoadExact(const std::vector<uint8_t>& image, bool* ok) {
    ModeScope mode;
    CQW_XmlMng::s_oMe.SetOptions(CQW_AbsXmlMng::OPTION_CALLER_OWNS_CACHE);
    std::unique_ptr<uint8_t[]> exact(new uint8_t[image.size() ? image.size() : 1]);
    if (!image.empty()) std::memcpy(exact.get(), image.data(), image.size());
    DocPtr doc(CQW_XmlMng::s_oMe.OpenRead("Data\\Damaged.xml"));
    CQW_XmlDoc* d = static_cast<CQW_XmlDoc*>(doc.get());
    d->SetBinaryDataBuffer(exact.get(), uint32_t(image.size()));
    *ok = d->LoadBinaryDataFromMemory(exact.get(), uint32_t(image.size()));
    // Walk everything that was built, through every accessor.
    std::string all = Describe(doc->m_poRoot, {u"name", u"colour", u"x"});
    for (CQW_AbsXmlElement* c = doc->m_poRoot ? doc->m_poRoot->GetFirstChild() : nullptr; c; c = c->m_poNextSibling) {
        c->GetInt(0, nullptr);
        unsigned colour;
        c->GetColor(colour);
        c->GetString(nullptr, nullptr, 0);
    }
    return CountTree(doc->m_poRoot);
}

std::vector<uint8_t> TableImage() {
    MemoryFiles files;
    ModeScope mode;
    CQW_AbsXmlMng::s_bEnableComments = true;
    DocPtr parsed(Parse(files, kTable));
    return CacheImage(parsed.get());
}

}  // namespace

TEST(XmlBinaryCacheDamage, EveryTruncationLoadsNothing) {
    const std::vector<uint8_t> image = TableImage();
    ASSERT_GT(image.size(), 200u);
    for (size_t n = 0; n < image.size(); ++n) {
        bool ok = true;
        const std::vector<uint8_t> cut(image.begin(), image.begin() + long(n));
        EXPECT_EQ(LoadExact(cut, &ok), 0) << n;
        EXPECT_FALSE(ok) << n;
    }
    bool ok = false;
    EXPECT_EQ(LoadExact(image, &ok), 15);
    EXPECT_TRUE(ok);
}

TEST(XmlBinaryCacheDamage, EveryCorruptWordLoadsAtMostTheTree) {
    const std::vector<uint8_t> image = TableImage();
    const int whole = 15;
    const uint32_t values[] = {0, 1, 2, 3, 4, 35, 36, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFC, 0xFFFFFFFF};
    for (size_t at = 0; at + 4 <= image.size(); at += 4) {
        for (uint32_t v : values) {
            std::vector<uint8_t> bad = image;
            Host::StoreBE32(bad.data() + at, v);
            bool ok = false;
            const int n = LoadExact(bad, &ok);
            EXPECT_LE(n, whole) << at << " " << v;
            if (ok) {
                EXPECT_EQ(n, whole) << at << " " << v;
            }
        }
        // Nudge the word by one unit either way as well.
        for (int delta : {-4, -2, 2, 4}) {
            std::vector<uint8_t> bad = image;
            Host::StoreBE32(bad.data() + at, Host::LoadBE32(bad.data() + at) + uint32_t(delta));
            bool ok = false;
            const int n = LoadExact(bad, &ok);
            EXPECT_LE(n, whole) << at << " " << delta;
            if (ok) {
                EXPECT_EQ(n, whole) << at << " " << delta;
            }
        }
    }
}

TEST(XmlBinaryCacheDamage, BadChildKeepsTheChildrenBeforeIt) {
    const std::vector<uint8_t> image = TableImage();
    // The root's children: car, comment, car, empty. Break the second car's size word.
    std::vector<uint8_t> bad = image;
    const uint32_t root = 12;
    const CQW_XmlChunkHeader rh = CQW_XmlChunkHeader::Load(bad.data() + root);
    uint32_t pos = root + rh.m_uChildOffset;
    pos += Host::LoadBE32(bad.data() + pos + 8);  // past the first car
    pos += Host::LoadBE32(bad.data() + pos + 8);  // past the comment
    Host::StoreBE32(bad.data() + pos + 8, 0x10000);
    ModeScope mode;
    CQW_AbsXmlMng::s_bEnableComments = true;
    bool loadedOk = true;
    DocPtr doc(LoadImage(bad, &loadedOk));
    EXPECT_FALSE(loadedOk);
    ASSERT_NE(doc->m_poRoot, nullptr);
    EXPECT_EQ(doc->m_poRoot->m_iChildCount, 2);  // the first car and the comment
    EXPECT_EQ(CountTree(doc->m_poRoot), 1 + 5 + 1);
}

// An element holding one text whose record fails keeps the element without it.
TEST(XmlBinaryCacheDamage, BadTextOfAnElementKeepsTheElement) {
    const std::vector<uint8_t> image = TableImage();
    std::vector<uint8_t> bad = image;
    const uint32_t root = 12;
    const uint32_t car = root + CQW_XmlChunkHeader::Load(bad.data() + root).m_uChildOffset;
    const uint32_t speed = car + CQW_XmlChunkHeader::Load(bad.data() + car).m_uChildOffset;
    const uint32_t text = speed + CQW_XmlChunkHeader::Load(bad.data() + speed).m_uChildOffset;
    ASSERT_EQ(CQW_XmlChunkHeader::Load(bad.data() + text).m_uType, 3u);
    Host::StoreBE32(bad.data() + text + 8, 0x10000);
    bool ok = true;
    EXPECT_EQ(LoadExact(bad, &ok), 3);  // the root, the first car and its speed
    EXPECT_FALSE(ok);
    ModeScope mode;
    CQW_AbsXmlMng::s_bEnableComments = true;
    DocPtr doc(LoadImage(bad));
    CQW_AbsXmlElement* s = doc->m_poRoot->GetFirstChild()->GetFirstChild();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(std::u16string(s->GetTagName(nullptr, 0)), u"speed");
    EXPECT_EQ(s->m_iChildCount, 0);
    EXPECT_EQ(s->GetFirstChild(), nullptr);
    EXPECT_EQ(s->GetInt(7, nullptr), 7);
}

TEST(XmlBinaryCacheDamage, RecordCountThatDisagreesIsReported) {
    std::vector<uint8_t> image = TableImage();
    for (uint32_t count : {14u, 16u, 1000000u}) {
        std::vector<uint8_t> bad = image;
        Host::StoreBE32(bad.data() + 8, count);
        bool ok = true;
        const int n = LoadExact(bad, &ok);
        EXPECT_FALSE(ok) << count;
        EXPECT_LE(n, 15);
    }
}

TEST(XmlBinaryCacheDamage, StringsMustEndInsideTheirRecord) {
    // The example with the text "hi" made to run to the end of the image without a zero.
    std::vector<uint8_t> image = ExpectedExampleImage();
    image[140] = 'x';  // the terminator of "hi"
    image[141] = 'x';
    image[142] = 'y';
    image[143] = 'y';
    bool ok = true;
    EXPECT_EQ(LoadExact(image, &ok), 1);  // the root loads, its text child does not
    EXPECT_FALSE(ok);
}

// A name or text offset of 0 means the record has no such string: it reads as empty, and
// the record and everything after it load, even with the string's bytes still in place.
TEST(XmlBinaryCacheDamage, AZeroNameOrTextOffsetReadsAsEmptyAndTheRestLoads) {
    ModeScope mode;
    const uint32_t root = 12, text = root + 68;  // the example's two records
    const struct {
        const char* what;
        uint32_t word;
        std::u16string rootName, rootAttribute, textName, textText;
    } rows[] = {
        {"the root's name offset", root + 4, u"", u"1", u"text", u"hi"},
        {"the text record's name offset", text + 4, u"a", u"1", u"", u"hi"},
        {"the text record's text offset", text + 16, u"a", u"1", u"text", u""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<uint8_t> image = ExpectedExampleImage();
        Host::StoreBE32(image.data() + row.word, 0);
        bool ok = false;
        DocPtr doc(LoadImage(image, &ok));
        EXPECT_TRUE(ok);
        CQW_AbsXmlElement* a = doc->m_poRoot;
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(std::u16string(a->GetTagName(nullptr, 0)), row.rootName);
        EXPECT_EQ(std::u16string(a->GetAttribute(u"x", nullptr, 0)), row.rootAttribute);
        ASSERT_EQ(a->m_iChildCount, 1);
        CQW_AbsXmlElement* t = a->GetFirstChild();
        EXPECT_TRUE(t->IsText());
        EXPECT_EQ(std::u16string(t->GetTagName(nullptr, 0)), row.textName);
        EXPECT_EQ(std::u16string(t->GetText(nullptr, 0)), row.textText);
        // In 8-bit mode too.
        CQW_AbsXmlMng::s_bUnicode = false;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(t->GetText(nullptr, 0))),
                  std::string(row.textText.begin(), row.textText.end()));
        CQW_AbsXmlMng::s_bUnicode = true;
    }

    // The first of the table's cars loses its name: it and its later siblings still load.
    const std::vector<uint8_t> table = TableImage();
    std::vector<uint8_t> image = table;
    const uint32_t firstCar = root + CQW_XmlChunkHeader::Load(image.data() + root).m_uChildOffset;
    Host::StoreBE32(image.data() + firstCar + 4, 0);
    bool ok = false;
    EXPECT_EQ(LoadExact(image, &ok), 15);
    EXPECT_TRUE(ok);
    {
        DocPtr doc(LoadImage(image));
        CQW_AbsXmlElement* car = doc->m_poRoot->GetFirstChild();
        EXPECT_EQ(std::u16string(car->GetTagName(nullptr, 0)), u"");
        EXPECT_EQ(std::u16string(car->GetAttribute(u"name", nullptr, 0)), u"Ridge");
        EXPECT_EQ(std::u16string(car->m_poNextSibling->m_poNextSibling->GetTagName(nullptr, 0)), u"car");
    }

    // Offsets that point outside their record are still refused.
    const struct {
        const char* what;
        uint32_t word, value;
        int loaded;
    } outside[] = {
        {"the root's name offset past the image", root + 4, 0xFFFFFFFCu, 0},
        {"the root's name offset at its record's end", root + 4, 132, 0},
        {"the text record's text offset at its end", text + 16, 64, 1},
        {"the text record's text offset inside the header", text + 16, 16, 1},
    };
    for (const auto& row : outside) {
        SCOPED_TRACE(row.what);
        std::vector<uint8_t> bad = ExpectedExampleImage();
        Host::StoreBE32(bad.data() + row.word, row.value);
        bool loadedOk = true;
        EXPECT_EQ(LoadExact(bad, &loadedOk), row.loaded);
        EXPECT_FALSE(loadedOk);
    }
}

// ---- the image in memory -------------------------------------------------------------------

// The load reads the image and leaves it as it was; reading strings turns their records to
// host order, and the image written out is the file again.
TEST(XmlBinaryCache, ReadsTurnRecordsInPlaceAndTheImageWrittenOutIsTheFile) {
    const std::vector<uint8_t> image = TableImage();
    ModeScope mode;
    CQW_AbsXmlMng::s_bEnableComments = true;
    bool ok = false;
    DocPtr doc(LoadImage(image, &ok));
    ASSERT_TRUE(ok);
    CQW_XmlDoc* d = static_cast<CQW_XmlDoc*>(doc.get());
    EXPECT_EQ(std::vector<uint8_t>(d->GetBinaryData(), d->GetBinaryData() + d->GetBinaryDataSize()), image);

    const std::vector<std::u16string> attrs = {u"name", u"colour", u"version"};
    const std::string first = Describe(doc->m_poRoot, attrs);
    EXPECT_NE(first.find("car name=Ridge colour=255, 128, 0 children=2"), std::string::npos) << first;
    CQW_AbsXmlMng::s_bUnicode = false;
    EXPECT_STREQ(reinterpret_cast<const char*>(doc->m_poRoot->GetFirstChild()->GetAttribute(
                     reinterpret_cast<const QWchar*>("name"), nullptr, 0)),
                 "Ridge");
    CQW_AbsXmlMng::s_bUnicode = true;
    // Read again: each record was turned once.
    EXPECT_EQ(Describe(doc->m_poRoot, attrs), first);
    std::vector<uint8_t> written;
    ASSERT_TRUE(d->GetBinaryFileImage(written));
    EXPECT_EQ(written, image);
    EXPECT_EQ(Describe(doc->m_poRoot, attrs), first);
}

TEST(XmlBinaryCache, ADamagedImageIsNotWrittenBack) {
    std::vector<uint8_t> image = ExpectedExampleImage();
    Host::StoreBE32(image.data() + 8, 3);  // three records declared, two present
    ModeScope mode;
    bool ok = true;
    DocPtr doc(LoadImage(image, &ok));
    EXPECT_FALSE(ok);
    ASSERT_NE(doc->m_poRoot, nullptr);
    std::vector<uint8_t> written;
    EXPECT_FALSE(static_cast<CQW_XmlDoc*>(doc.get())->GetBinaryFileImage(written));
    EXPECT_FALSE(doc->SaveBinaryData("Data\\Damaged.bml"));
}

// Fields need not follow one another: a record with unused bytes between them loads as the
// writer's layout does, through the general checks.
TEST(XmlBinaryCache, FieldsWithGapsBetweenThemLoadLikeTheWritersLayout) {
    std::vector<uint8_t> e;
    Words(e, {0, 12, 2});
    // a: header, 4 bytes, name at 40, 4 bytes, attribute at 52, 4 bytes, text record at 80.
    Words(e, {0, 40, 80 + 72, 1, 0, 1, 52, 1, 80});
    Words(e, {0xEEEEEEEE});
    Words(e, {4}), Units(e, {'a', 0});
    Words(e, {0xEEEEEEEE});
    Words(e, {24, 0});
    Words(e, {4}), Units(e, {'x', 0});
    Words(e, {4}), Units(e, {'1', 0});
    Words(e, {0xEEEEEEEE});
    // The text record: its name at 40 and its text at 60.
    Words(e, {0, 40, 72, 3, 60, 0, 0, 0, 0});
    Words(e, {0xEEEEEEEE});
    Words(e, {12}), Units(e, {'t', 'e', 'x', 't', 0, 0});
    Words(e, {0xEEEEEEEE});
    Words(e, {8}), Units(e, {'h', 'i', 0, 0});
    ASSERT_EQ(e.size(), 12u + 80 + 72);

    ModeScope mode;
    bool ok = false;
    DocPtr doc(LoadImage(e, &ok));
    ASSERT_TRUE(ok);
    CQW_AbsXmlElement* a = doc->m_poRoot;
    EXPECT_EQ(std::u16string(a->GetTagName(nullptr, 0)), u"a");
    EXPECT_EQ(std::u16string(a->GetAttribute(u"x", nullptr, 0)), u"1");
    ASSERT_EQ(a->m_iChildCount, 1);
    EXPECT_EQ(std::u16string(a->GetFirstChild()->GetText(nullptr, 0)), u"hi");
    std::vector<uint8_t> written;
    ASSERT_TRUE(static_cast<CQW_XmlDoc*>(doc.get())->GetBinaryFileImage(written));
    EXPECT_EQ(written, e);
}

// The writer ends a string with a zero unit in its last two bytes, but a zero anywhere
// inside ends it: before the last word, or in the first half of the last word.
TEST(XmlBinaryCache, AZeroBeforeTheLastUnitEndsAString) {
    // The four units of the text "hi" (its characters, terminator and padding).
    const struct {
        char16_t units[4];
        const char16_t* text;
    } cases[] = {
        {{'h', 0, 'x', 'y'}, u"h"},
        {{'h', 'i', 0, 'z'}, u"hi"},
        {{'h', 'i', 0, 0}, u"hi"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> image = ExpectedExampleImage();
        for (int i = 0; i < 4; ++i) Host::StoreBE16(image.data() + 136 + 2 * i, uint16_t(c.units[i]));
        ModeScope mode;
        bool ok = false;
        DocPtr doc(LoadImage(image, &ok));
        ASSERT_TRUE(ok) << int(c.units[2]);
        EXPECT_EQ(std::u16string(doc->m_poRoot->GetFirstChild()->GetText(nullptr, 0)), c.text);
    }
}
