// The menu preloader over the sample disc's three lists, with the file layer's own RAM
// drive, the menu player set up as the application sets it up and the sample career.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "Main/Career/CQW_RPG_DUX_Teams.h"
#include "Main/FrontEnd/CQW_QuibPreloader.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Textures/CQW_ZTextureLib.h"
#include "tests/Main/FrontEnd/PreloadTestSupport.h"
#include "tests/Main/Support/MenuApp.h"

using PreloadTest::DriveState;
using PreloadTest::PageFiles;
using PreloadTest::Snapshot;

namespace {

class PreloaderDisc : public MenuTest::MenuAppTest {
protected:
    void SetUp() override {
        ownRamDrive = true;
        MenuAppTest::SetUp();
        ASSERT_NE(CQW_RamDrive::GetInstance(), nullptr);
    }

    static bool OnDisc(std::string name) {
        for (char& c : name)
            if (c == '\\') c = '/';
        return std::filesystem::is_regular_file(std::string(RR_SAMPLE_DISC) + "/" + name);
    }

    // The three lists preloaded as the flow's menu-preload state does.
    static void PreloadLists(CQW_QuibPreloader& preloader) {
        preloader.PreloadMenuFiles(CQW_QuibPreloader::kMenuFilesList);
        preloader.PreloadMenuPages(CQW_QuibPreloader::kMenuPagesList);
        preloader.PreloadTextureLibs(CQW_QuibPreloader::kMenuTexturesList);
    }
    static void UnloadLists(CQW_QuibPreloader& preloader) {
        preloader.UnloadMenuFiles();
        preloader.UnloadMenuPages();
        preloader.UnloadTextureLibs();
    }

    // What the disc's lists put in the drive: each file the disc has, with its category.
    static DriveState Expected(const DriveState& before, int references) {
        std::vector<std::pair<std::string, int>> files = {{"GfxPak\\Common.lib", 2},
                                                          {"GfxPak\\Common.bin", 2},
                                                          {"GfxPak\\Common.ptr", 2},
                                                          {"Menu\\Font\\Menu_Font.bin", 2},
                                                          // The shared texts go with the language.
                                                          {"Menu\\Text\\Common.zti", 3},
                                                          {"Movies\\WII\\Sfmenu.thp", 2}};
        for (const char* page : {"sample_menu", "sample_options", "pad_message", "credits"})
            for (const auto& f : PageFiles(page, CQW_ZPlayerCfg::s_szTextPath)) files.push_back(f);
        DriveState expected = before;
        for (const auto& f : files)
            if (OnDisc(f.first)) expected[f.first] = {f.second, references};
        return expected;
    }
};

}  // namespace

TEST_F(PreloaderDisc, ListsPreloadAndUnloadLeavingTheDriveAsItWas) {
    // The disc has what its lists name: every page's movie and the background movie.
    for (const char* page : {"sample_menu", "sample_options", "pad_message", "credits"})
        EXPECT_TRUE(OnDisc(std::string("Menu\\") + page + ".vxf")) << page;
    EXPECT_TRUE(OnDisc(CQW_QuibPreloader::kMenuBackgroundMovie));

    const DriveState before = Snapshot();
    CQW_QuibPreloader preloader;
    PreloadLists(preloader);
    EXPECT_EQ(Snapshot(), Expected(before, 1));
    // Six shared files; the five of sample_menu, the movie and dictionary of
    // sample_options, pad_message and credits.
    EXPECT_EQ(Snapshot().size(), before.size() + 17);
    EXPECT_EQ(preloader.GetFiles().GetCount(), 6);
    EXPECT_EQ(preloader.GetPages().GetCount(), 4);
    ASSERT_EQ(preloader.GetTextureLibs().GetCount(), 1);
    const u8 slot = preloader.GetTextureLibs().GetRecord(0)->uiLibrary;
    ASSERT_NE(slot, CQW_QuibPreloader::kNoLibrary);
    ASSERT_NE(player->GetTxtMng().GetLibrary(slot), nullptr);
    EXPECT_STREQ(player->GetTxtMng().GetLibrary(slot)->GetName(), "sample_menu.lib");

    UnloadLists(preloader);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(player->GetTxtMng().GetLibrary(slot), nullptr);
}

// The drive's menu-page category holds the pages' movies and nothing else: removing it
// takes exactly those; the menu files and the pages' libraries are the menu category's.
TEST_F(PreloaderDisc, TheMenuPagesCategoryHoldsThePagesMovies) {
    const DriveState before = Snapshot();
    CQW_QuibPreloader preloader;
    PreloadLists(preloader);
    DriveState expected = Snapshot();
    int movies = 0, menuFiles = 0;
    for (auto it = expected.begin(); it != expected.end();) {
        if (before.count(it->first)) {
            ++it;
            continue;
        }
        if (it->second.first == CQW_RamDrive::eQW_FC_Menu) ++menuFiles;
        const bool movie = it->first.size() > 4 && it->first.compare(it->first.size() - 4, 4, ".vxf") == 0;
        movies += movie;
        it = movie ? expected.erase(it) : std::next(it);
    }
    EXPECT_EQ(movies, 4);
    EXPECT_GT(menuFiles, 0);
    CQW_RamDrive::GetInstance()->RemoveFiles(CQW_RamDrive::eQW_FC_MenuPages);
    EXPECT_EQ(Snapshot(), expected);
    UnloadLists(preloader);
    EXPECT_EQ(Snapshot(), before);
}

// Two preloads of the same lists count references; one unload leaves each file loaded
// once, the second leaves the drive as it was. Unloading what was never loaded changes
// nothing.
TEST_F(PreloaderDisc, FilesAreCountedNotCopied) {
    const DriveState before = Snapshot();
    CQW_QuibPreloader never;
    UnloadLists(never);
    never.UnloadEGTData();
    EXPECT_EQ(Snapshot(), before);

    CQW_QuibPreloader first, second;
    PreloadLists(first);
    PreloadLists(second);
    EXPECT_EQ(Snapshot(), Expected(before, 2));
    const u8 slot = second.GetTextureLibs().GetRecord(0)->uiLibrary;
    EXPECT_EQ(first.GetTextureLibs().GetRecord(0)->uiLibrary, slot);
    UnloadLists(first);
    EXPECT_EQ(Snapshot(), Expected(before, 1));
    EXPECT_NE(player->GetTxtMng().GetLibrary(slot), nullptr);
    UnloadLists(second);
    EXPECT_EQ(Snapshot(), before);
}

// The sample career's new player has each type's base item fitted; with a team, names
// 0 to 3 are its textures, which the disc holds, loaded with category 2.
TEST_F(PreloaderDisc, CareerTexturesLoadAndUnload) {
    model->SetMenuMode(CDUX_GameModel::eMM_Career);
    model->GetRPGSystem()->GetDynastyMode()->GetSelection().iMode = CQW_RPG_Race::eSeason;
    CQW_RPG_Team* team = model->GetRPGSystem()->GetTeams()->GetTeam(0);
    ASSERT_NE(team, nullptr);
    model->GetRPGSystem()->GetPlayerDriver()->SetTeam(team);
    const DriveState before = Snapshot();

    CQW_QuibPreloader preloader;
    preloader.PreloadEGTData();
    DriveState expected = before;
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(preloader.GetEGTName(i), nullptr) << i;
        EXPECT_TRUE(OnDisc(preloader.GetEGTName(i))) << preloader.GetEGTName(i);
        expected[preloader.GetEGTName(i)] = {2, 1};
    }
    EXPECT_STREQ(preloader.GetEGTName(3), team->szDriverTexture);
    EXPECT_EQ(Snapshot(), expected);
    // The flow's menu mode may change while the menus run: what was loaded is unloaded.
    model->SetMenuMode(CDUX_GameModel::eMM_None);
    preloader.UnloadEGTData();
    EXPECT_EQ(Snapshot(), before);
}

// Preloaded without a menu mode, then the player enters the career: the unload removes
// nothing it did not load.
TEST_F(PreloaderDisc, UnloadAfterTheMenuModeChangedRemovesNothingElse) {
    model->GetRPGSystem()->GetDynastyMode()->GetSelection().iMode = CQW_RPG_Race::eSeason;
    CQW_QuibPreloader earlier;
    model->SetMenuMode(CDUX_GameModel::eMM_Career);
    earlier.PreloadEGTData();  // someone else holds the career textures
    const DriveState held = Snapshot();

    model->SetMenuMode(CDUX_GameModel::eMM_None);
    CQW_QuibPreloader preloader;
    preloader.PreloadEGTData();
    EXPECT_EQ(Snapshot(), held);
    model->SetMenuMode(CDUX_GameModel::eMM_Career);
    preloader.UnloadEGTData();
    EXPECT_EQ(Snapshot(), held);
    earlier.UnloadEGTData();
}
