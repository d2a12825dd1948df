// The commit: the system listener's mask while the files are written, failures that leave
// the previous save in place, and power cuts at any byte of the commit.
#include <csignal>

#include "Platform/DVD/DVD.h"
#include "tests/SaveGameLib/ObservingFileSystem.h"
#include "tests/SaveGameLib/SaveGameFixture.h"

using SaveGameTest::Pattern;

namespace {

class SaveCommitTest : public SaveGameTest::SaveGameFixture {
protected:
    NOX::CWIISystemListener* Listener() { return NOX::TSingleton<NOX::CWIISystemListener>::GetInstance(); }
    std::vector<u8> Flash(const char* name) {
        std::string s = FlashFile(name);
        return std::vector<u8>(s.begin(), s.end());
    }
};

}  // namespace

TEST_F(SaveCommitTest, TheListenerIsHeldAtZeroWhileTheFilesAreWrittenAndRestoredAfter) {
    Start();
    const u32 mask = NOX::CWIISystemListener::ENABLE_ALL & ~NOX::CWIISystemListener::ENABLE_HOME_BUTTON;
    Listener()->SetEnabled(mask);
    SaveGameTest::ObservingFileSystem observer(&m_fs);
    ASSERT_EQ(SaveNew(Pattern(100, 1)), SAVEGAME_OK);
    const auto writes = observer.SaveWrites();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_NE(writes[0].name.find("GameSaveData"), std::string::npos);
    EXPECT_NE(writes[1].name.find("banner.bin"), std::string::npos);
    for (const auto& w : writes) EXPECT_EQ(w.listenerMask, 0u) << w.name;
    // The banner's files were read inside the commit as well.
    for (const auto& o : observer.opens) {
        if (o.name.find("Saves") != std::string::npos) {
            EXPECT_EQ(o.listenerMask, 0u) << o.name;
        }
    }
    EXPECT_EQ(Listener()->GetEnabled(), mask);
}

TEST_F(SaveCommitTest, FailedCommitsRestoreTheListenerAndKeepTheModifiedFlag) {
    Start();
    ASSERT_EQ(SaveNew(Pattern(300, 2)), SAVEGAME_OK);
    const std::string previousFile = FlashFile("GameSaveData");
    const std::string previousBanner = FlashFile("banner.bin");
    const std::vector<u8> next = Pattern(100, 3);
    const s64 dataBytes = 252 + 100;

    struct Case {
        const char* what;
        s64 shortWriteAt;  // -1: none
        int failingCloses;
        bool dataReplaced;
    } cases[] = {
        {"short write of the data", 100, 0, false},
        {"short write at the data's first byte", 0, 0, false},
        {"short write of the banner", dataBytes + 5000, 0, true},
        {"failed close of the data", -1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_flash.WriteFile("GameSaveData", previousFile);
        m_flash.WriteFile("banner.bin", previousBanner);
        Listener()->SetEnabled(0x1F);
        CAbsSaveGame* game = nullptr;
        ASSERT_EQ(m_device.CreateSaveGame(&game, u"Saved Data", nullptr, 2, "100", true), SAVEGAME_OK);
        ASSERT_EQ(game->Write(next.data(), 100), SAVEGAME_OK);
        Host::NANDSetShortWrite(c.shortWriteAt);
        Host::NANDSetFailingCloses(c.failingCloses);
        EXPECT_EQ(game->CloseSubFile(), SAVEGAME_FAILED);
        EXPECT_TRUE(game->IsModified());
        EXPECT_EQ(Listener()->GetEnabled(), 0x1Fu);
        Host::NANDClearFaults();
        // A file that was not written whole, or whose close failed, has not replaced
        // what was there.
        EXPECT_EQ(LoadData(), c.dataReplaced ? next : std::vector<u8>(previousFile.begin() + 252, previousFile.end()));
        EXPECT_EQ(FlashFile("banner.bin"), previousBanner);
        // Once the flash works again the same object commits.
        EXPECT_EQ(game->CloseSubFile(), SAVEGAME_OK);
        EXPECT_FALSE(game->IsModified());
        EXPECT_EQ(LoadData(), next);
        game->Release();
    }
}

TEST_F(SaveCommitTest, AMissingDescriptionFailsTheCommitBeforeTheDataIsWritten) {
    Start();
    Listener()->SetEnabled(0x13);
    std::filesystem::remove(m_disc.Join("Saves/WII/seticon.dat"));
    DVDInit();
    EXPECT_EQ(SaveNew(Pattern(100, 4)), SAVEGAME_FAILED);
    EXPECT_FALSE(FlashHas("GameSaveData"));
    EXPECT_FALSE(FlashHas("banner.bin"));
    EXPECT_EQ(Listener()->GetEnabled(), 0x13u);
}

TEST_F(SaveCommitTest, ASecondSaveOfTheRunReusesTheBanner) {
    Start();
    ASSERT_EQ(SaveNew(Pattern(100, 5)), SAVEGAME_OK);
    const std::vector<u8> banner = Flash("banner.bin");
    // The texture files are not read again.
    std::filesystem::remove(m_disc.Join("Saves/WII/banner.tpl"));
    std::filesystem::remove(m_disc.Join("Saves/WII/icons.tpl"));
    DVDInit();
    ASSERT_EQ(SaveNew(Pattern(200, 6)), SAVEGAME_OK);
    EXPECT_EQ(Flash("banner.bin"), banner);
    EXPECT_EQ(LoadData(), Pattern(200, 6));
    // Without its description even a built banner cannot size the file: nothing is written.
    std::filesystem::remove(m_disc.Join("Saves/WII/seticon.dat"));
    DVDInit();
    EXPECT_EQ(SaveNew(Pattern(300, 7)), SAVEGAME_FAILED);
    EXPECT_EQ(LoadData(), Pattern(200, 6));
}

TEST_F(SaveCommitTest, ABannerThatCannotBeBuiltIsClearedAndNothingIsWritten) {
    Start();
    enum Fault { kNoBannerTexture, kNoIconTexture, kFewerIcons, kSmallBanner, kTruncatedIcons, kNotATexture, kLeavesDisc };
    struct Case {
        const char* what;
        Fault fault;
    } cases[] = {
        {"no banner texture", kNoBannerTexture},      {"no icon texture", kNoIconTexture},
        {"fewer icons than described", kFewerIcons},  {"banner picture too small", kSmallBanner},
        {"truncated icon file", kTruncatedIcons},     {"not a texture file", kNotATexture},
        {"a name that leaves the disc", kLeavesDisc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteIconsInfo(8);
        WriteTextures(8);
        switch (c.fault) {
            case kNoBannerTexture: std::filesystem::remove(m_disc.Join("Saves/WII/banner.tpl")); break;
            case kNoIconTexture: std::filesystem::remove(m_disc.Join("Saves/WII/icons.tpl")); break;
            case kFewerIcons: WriteTextures(7); break;
            case kSmallBanner: {
                std::vector<u8> file;
                ASSERT_TRUE(TPLWriter::Write({SaveGameTest::SolidImage(64, 64, 0x8000)}, &file));
                m_disc.WriteFile("Saves/WII/banner.tpl", std::string(file.begin(), file.end()));
                break;
            }
            case kTruncatedIcons: {
                std::string icons = m_disc.ReadFile("Saves/WII/icons.tpl");
                m_disc.WriteFile("Saves/WII/icons.tpl", icons.substr(0, icons.size() - 1000));
                break;
            }
            case kNotATexture: m_disc.WriteFile("Saves/WII/banner.tpl", "not a texture file"); break;
            case kLeavesDisc: WriteIconsInfo(8, "icons.tpl", "../../banner.tpl"); break;
        }
        DVDInit();
        CQW_WIISaveGame::s_oBanner.Reset();
        EXPECT_EQ(SaveNew(Pattern(10, 8)), SAVEGAME_FAILED);
        EXPECT_FALSE(CQW_WIISaveGame::s_oBanner.IsInit());
        for (std::size_t i = 0; i < CSysIcon::kSize; ++i) ASSERT_EQ(CQW_WIISaveGame::s_oBanner.Bytes()[i], 0) << i;
        EXPECT_FALSE(FlashHas("GameSaveData"));
    }
}

// A commit cut off after any number of bytes: what was there before stays whole and
// readable; the data file is the new one only once its close has replaced it.
//
// The process is forked at each cut, and a forked child has none of the parent's
// threads, the disc's drive thread among them: whatever the commit reads from the disc
// (the banner's description and pictures) is read in the parent first.
TEST_F(SaveCommitTest, APowerCutAtAnyByteLeavesThePreviousSaveWhole) {
    Start();
    const std::vector<u8> previous = Pattern(300, 9);
    ASSERT_EQ(SaveNew(previous), SAVEGAME_OK);
    const std::string previousFile = FlashFile("GameSaveData");
    const std::string previousBanner = FlashFile("banner.bin");
    const std::vector<u8> next = Pattern(100, 10);

    // The new commit has a banner of its own, with one icon of other colours.
    WriteIconsInfo(1);
    std::vector<u8> picture;
    ASSERT_TRUE(TPLWriter::Write({SaveGameTest::SolidImage(192, 64, 0x1234)}, &picture));
    m_disc.WriteFile("Saves/WII/banner.tpl", std::string(picture.begin(), picture.end()));
    DVDInit();

    const s64 dataBytes = 252 + 100;
    const s64 bannerBytes = 24736 + 4608;
    // Every byte around the ends of the header, the data and the banner, and a byte in
    // every stretch of 11 of the data file and of 1499 of the banner (each cut forks).
    std::vector<s64> cuts;
    for (s64 b = 0; b <= dataBytes + bannerBytes; ++b) {
        bool edge = b < 3 || (b >= 250 && b <= 254) || (b >= dataBytes - 2 && b <= dataBytes + 2) ||
                    b >= dataBytes + bannerBytes - 2;
        bool sample = b < dataBytes ? b % 11 == 5 : (b - dataBytes) % 1499 == 700;
        if (edge || sample) cuts.push_back(b);
    }

    for (s64 cut : cuts) {
        SCOPED_TRACE(cut);
        m_flash.WriteFile("GameSaveData", previousFile);
        CQW_WIISaveGame::s_oBanner.Reset();
        CAbsSaveGame* game = nullptr;
        ASSERT_EQ(m_device.CreateSaveGame(&game, u"Saved Data", nullptr, 2, "100", true), SAVEGAME_OK);
        ASSERT_EQ(game->Write(next.data(), 100), SAVEGAME_OK);
        ASSERT_EQ(static_cast<CQW_WIISaveGame*>(game)->CreateIconSysFile(1, CQW_WIISaveGame::s_oBanner), SAVEGAME_OK);
        EXPECT_EXIT(
            {
                Host::NANDSetPowerCut(cut);
                game->CloseSubFile();
                std::_Exit(0);  // not reached: every cut up to the commit's last byte ends it
            },
            ::testing::KilledBySignal(SIGKILL), "");
        game->Release();
        // The next start clears what the cut left half-written.
        ASSERT_EQ(NANDInit(), NAND_RESULT_OK);
        int opened = -100;
        const std::vector<u8> data = LoadData(&opened);
        EXPECT_EQ(opened, SAVEGAME_OK);
        EXPECT_EQ(data, cut <= dataBytes ? previous : next);
        EXPECT_EQ(FlashFile("banner.bin"), previousBanner);
        int files = 0;
        for (auto& e : std::filesystem::directory_iterator(m_flash.Path())) files += e.is_regular_file();
        EXPECT_EQ(files, 2);
        if (::testing::Test::HasFailure()) break;
    }
    // And without a cut the new save and its banner are complete.
    ASSERT_EQ(SaveNew(next), SAVEGAME_OK);
    EXPECT_EQ(LoadData(), next);
    EXPECT_EQ(FlashFile("banner.bin").size(), static_cast<std::size_t>(bannerBytes));
}
