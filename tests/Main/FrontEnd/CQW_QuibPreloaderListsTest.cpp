// The menu preloader over list files a test writes on a small disc, with the file
// layer's own RAM drive (no menu player: the texture-library list keeps 255).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Main/FrontEnd/CQW_QuibPreloader.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "tests/Main/FrontEnd/PreloadTestSupport.h"
#include "tests/Main/Model/ModelTestSupport.h"
#include "tests/Support/FuzzSeeds.h"
#include "tests/Support/LogCapture.h"

using PreloadTest::DriveState;
using PreloadTest::List;
using PreloadTest::PageFiles;
using PreloadTest::Snapshot;

namespace {

class PreloaderLists : public ::testing::Test {
protected:
    void SetUp() override { std::memcpy(m_savedTextPath, CQW_ZPlayerCfg::s_szTextPath, sizeof m_savedTextPath); }
    void TearDown() override { std::memcpy(CQW_ZPlayerCfg::s_szTextPath, m_savedTextPath, sizeof m_savedTextPath); }

    ModelTest::Disc disc;

private:
    char m_savedTextPath[CQW_ZPlayerCfg::kPathSize];
};

}  // namespace

TEST_F(PreloaderLists, EmptyFilesListStillPreloadsTheBackgroundMovie) {
    disc.Put("data\\menufiles.xml", List({}));
    disc.Put("Movies\\WII\\Sfmenu.thp", "movie");
    {
        CQW_QuibPreloader preloader;
        preloader.PreloadMenuFiles(CQW_QuibPreloader::kMenuFilesList);
        EXPECT_EQ(preloader.GetFiles().GetCount(), 1);
        EXPECT_EQ(Snapshot(), (DriveState{{"Movies\\WII\\Sfmenu.thp", {2, 1}}}));
    }
    // The destructor unloads the lists.
    EXPECT_TRUE(Snapshot().empty());
}

// A list that cannot be read preloads nothing, not even the background movie, and says
// so; what the list held before is given back.
TEST_F(PreloaderLists, UnreadableListPreloadsNothingAndSaysSo) {
    disc.Put("Movies\\WII\\Sfmenu.thp", "movie");
    disc.Put("a.bin", "a");
    disc.Put("good.xml", List({"a.bin"}));
    disc.Put("noroot.xml", "<?xml version=\"1.0\"?>\n<!-- nothing -->\n");
    disc.Put("cut.xml", List({"a.bin"}).substr(0, 40));
    struct Case {
        const char* list;
    } cases[] = {{"missing.xml"}, {"noroot.xml"}, {"cut.xml"}, {nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list ? c.list : "(null)");
        CQW_QuibPreloader preloader;
        preloader.PreloadMenuFiles("good.xml");
        ASSERT_EQ(Snapshot().size(), 2u);
        TestSupport::LogCapture log;
        preloader.PreloadMenuFiles(c.list);
        preloader.PreloadMenuPages(c.list);
        preloader.PreloadTextureLibs(c.list);
        const std::string text = log.Text();
        EXPECT_NE(text.find("cannot be read, nothing preloaded"), std::string::npos) << text;
        EXPECT_EQ(preloader.GetFiles().GetCount(), 0);
        EXPECT_EQ(preloader.GetPages().GetCount(), 0);
        EXPECT_EQ(preloader.GetTextureLibs().GetCount(), 0);
        EXPECT_TRUE(Snapshot().empty());
    }
}

// A page loads its five files, the dictionary under the text path of the moment, and
// unloading removes those five, the dictionary under the name it was loaded with even
// after the language changed the text path.
TEST_F(PreloaderLists, PageLoadsAndRemovesItsFiveFiles) {
    std::strcpy(CQW_ZPlayerCfg::s_szTextPath, "Text\\Italian\\");
    disc.Put("pages.xml", List({"main"}));
    for (const auto& f : PageFiles("main", "Text\\Italian\\")) disc.Put(f.first, f.first);
    disc.Put("Menu\\Text\\main.zti", "english");
    CQW_QuibPreloader preloader;
    preloader.PreloadMenuPages("pages.xml");
    DriveState expected;
    for (const auto& f : PageFiles("main", "Text\\Italian\\")) expected[f.first] = {f.second, 1};
    EXPECT_EQ(Snapshot(), expected);

    std::strcpy(CQW_ZPlayerCfg::s_szTextPath, "Text\\");
    ASSERT_TRUE(disc.Preload("Menu\\Text\\main.zti", CQW_RamDrive::eQW_FC_MenuLanguage));
    preloader.UnloadMenuPages();
    EXPECT_EQ(Snapshot(), (DriveState{{"Menu\\Text\\main.zti", {3, 1}}}));
    CQW_RamDrive::GetInstance()->RemoveFile("Menu\\Text\\main.zti");
}

// Entries of any tag in document order; text and comments between them are no entries;
// an entry without a value loads nothing; a value past 255 characters is cut.
TEST_F(PreloaderLists, EntriesOfAnyTagInOrder) {
    const std::string longName(300, 'x');
    disc.Put("a.bin", "a");
    disc.Put("b.bin", "b");
    disc.Put(longName.substr(0, 255), "long");
    disc.Put("list.xml", "<?xml version=\"1.0\"?>\n<R>text<One Value=\"b.bin\"/><!-- c --><Two/>\n<Three Value=\"a.bin\">"
                         "x</Three><Four Value=\"" + longName + "\"/></R>\n");
    CQW_QuibPreloader preloader;
    preloader.PreloadMenuFiles("list.xml");
    ASSERT_EQ(preloader.GetFiles().GetCount(), 5);
    EXPECT_STREQ(preloader.GetFiles().GetRecord(0)->pszName, "b.bin");
    EXPECT_EQ(preloader.GetFiles().GetRecord(1)->pszName, nullptr);
    EXPECT_STREQ(preloader.GetFiles().GetRecord(2)->pszName, "a.bin");
    EXPECT_EQ(std::string(preloader.GetFiles().GetRecord(3)->pszName), longName.substr(0, 255));
    EXPECT_STREQ(preloader.GetFiles().GetRecord(4)->pszName, CQW_QuibPreloader::kMenuBackgroundMovie);
    EXPECT_EQ(Snapshot(), (DriveState{{"b.bin", {2, 1}}, {"a.bin", {2, 1}}, {longName.substr(0, 255), {2, 1}}}));
}

// Reading a list again replaces what it held: no reference is taken twice.
TEST_F(PreloaderLists, ReadingAListAgainReplacesIt) {
    disc.Put("a.bin", "a");
    disc.Put("list.xml", List({"a.bin"}));
    CQW_QuibPreloader preloader;
    preloader.PreloadMenuPages("list.xml");
    preloader.PreloadMenuFiles("list.xml");
    preloader.PreloadMenuFiles("list.xml");
    EXPECT_EQ(Snapshot(), (DriveState{{"a.bin", {2, 1}}}));
    preloader.UnloadMenuFiles();
    preloader.UnloadMenuFiles();
    EXPECT_TRUE(Snapshot().empty());
}

// The fuzz target's seeds: three lists cut from one input (two 16-bit little-endian
// lengths, then the files, pages and texture-library lists).
TEST(PreloaderSeeds, MenuPreloadLists) {
    struct Seed {
        const char* name;
        std::string files, pages, textures;
    } seeds[] = {
        {"lists", List({"a", "Menu\\p.vxf", "missing"}), List({"p", "q"}), List({"Common"})},
        {"empty", List({}), List({}), List({})},
        {"twice", List({"a", "a", "GfxPak\\p.lib"}), List({"p", "p"}), ""},
    };
    for (const Seed& s : seeds) {
        std::string bytes;
        for (size_t length : {s.files.size(), s.pages.size()}) {
            bytes += static_cast<char>(length & 0xFF);
            bytes += static_cast<char>(length >> 8);
        }
        TestSupport::MatchSeed("menu_preload", s.name, bytes + s.files + s.pages + s.textures);
    }
}
