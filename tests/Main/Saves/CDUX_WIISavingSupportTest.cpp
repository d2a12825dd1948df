// The save on the flash through the save-game library, end to end: the device walk, the
// file "Saved Data" and its version text, a restart that loads it, the load's outcomes,
// writes refused (a removed device, no memory), and power cuts during a commit.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "Main/Model/CDUXSettings.h"
#include "Main/Saves/CDUX_WIISavingSupport.h"
#include "Platform/NAND/NAND.h"
#include "Platform/NAND/NANDFault.h"
#include "SaveGameLib/CAbsSaveGame.h"
#include "SaveGameLib/CAbsSaveGameMng.h"
#include "SaveGameLib/CQW_WIIMemDeviceMU.h"
#include "SaveGameLib/CQW_WIISaveGame.h"
#include "tests/Main/Saves/SlotRig.h"
#include "tests/Support/NoAlignedBlocks.h"
#include "tests/Support/RamDriveFiles.h"
#include "tests/Support/TempDir.h"

using SavesTest::Bytes;
using SavesTest::SaveTime;
using Slots = CDUX_WIISaveSlotManager;
using Support = CDUX_WIISavingSupport;

namespace {

// The flash folder, set before the sample disc's file system starts, and the banner's
// description served from memory: a commit reads it from the disc each time, and a
// forked process (the power-cut test's) has no disc drive thread to read it with.
struct FlashFolder {
    FlashFolder() {
        scope->flashDir = dir.Path();
        std::ifstream in(std::string(RR_SAMPLE_DISC) + "/Saves/WII/seticon.dat", std::ios::binary);
        TestSupport::RamDriveFiles::Files().emplace_back(
            kIconsInfo, std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
        CEnFile::SetRamDriveFactory(&TestSupport::RamDriveFiles::Make);
    }
    ~FlashFolder() {
        CEnFile::SetRamDriveFactory(nullptr);
        TestSupport::RamDriveFiles::Files().clear();
    }
    FlashFolder(const FlashFolder&) = delete;
    FlashFolder& operator=(const FlashFolder&) = delete;
    static constexpr const char* kIconsInfo = "Saves\\WII\\seticon.dat";
    TestSupport::TempDir dir;
    TestSupport::SettingsScope scope;
};

// A flash device that reports its removal.
class RemovedDevice : public CQW_WIIMemDeviceMU {
public:
    bool WasRemoved() override { return true; }
};

// A manager of that one device.
class RemovedDeviceMng : public CAbsSaveGameMng {
public:
    bool Init() override { return true; }
    bool Poll() override { return false; }
    CAbsMemDevice* GetFirstMemDevice() override { return &device; }
    CAbsMemDevice* GetNextMemDevice(u32*) override { return nullptr; }
    CAbsMemDevice* GetMemDevice(u32, u32) override { return &device; }
    RemovedDevice device;
};

class SavingSupport : public FlashFolder, public SavesTest::SampleModel {
protected:
    void SetUp() override {
        SampleModel::SetUp();
        const void* data = nullptr;
        int bytes = 0;
        ASSERT_TRUE(CEnFile::GetRamDrive()->FindFileData(kIconsInfo, &data, &bytes));
        ASSERT_GT(bytes, 0);
        CQW_WIISaveGame::s_oBanner.Reset();
        Host::NANDClearFaults();
        Support::m_bSettingsLoaded = false;
        manager = CAbsSaveGameMng::GetManager();
        ASSERT_NE(manager, nullptr);
        support = std::make_unique<Support>(manager, model, &ghosts);
    }
    void TearDown() override {
        support.reset();
        if (manager) CAbsSaveGameMng::Release();
        Host::NANDClearFaults();
        CQW_WIISaveGame::s_oBanner.Reset();
        Support::m_bSettingsLoaded = false;
    }
    Slots& S() { return support->GetSlotManager(); }
    CDUXSettings::SGameOptionsCfg& Game() { return *model.GetSettings()->GetGameOptionsCfg(); }
    Bytes CareerBlock() { return SavesTest::Write(*std::make_unique<CDUX_SaveGame002>(model), 0); }
    Bytes Image(Slots& slots) {
        Bytes image(slots.GetFileVersion());
        EXPECT_EQ(slots.CopyToBuffer(image.data()), 1);
        return image;
    }
    // bytes with n more after them.
    static Bytes Longer(Bytes bytes, size_t n) {
        bytes.insert(bytes.end(), n, static_cast<unsigned char>(0x5A));
        return bytes;
    }
    // A career saved into driver slot 1, its name and XP of its own.
    void SaveCareer(const char16_t* name, int xp) {
        Career().GetPlayerDriver()->SetName(name);
        Career().GetPlayerDriver()->IncXP(xp);
        S().SetListKind(Slots::eLK_Drivers);
        S().SetCurrentIndex(1);
        ASSERT_EQ(S().SaveCurrentGame(SaveTime()), 1);
    }
    // "Saved Data" on the flash written directly: its version text and content.
    void WriteSave(const std::string& version, const Bytes& content) {
        CAbsSaveGame* game = nullptr;
        CAbsMemDevice* device = manager->GetFirstMemDevice();
        ASSERT_EQ(device->CreateSaveGame(&game, Support::kSaveName, nullptr, 2, version.c_str(), true), SAVEGAME_OK);
        ASSERT_EQ(game->Write(content.data(), static_cast<u32>(content.size())), SAVEGAME_OK);
        ASSERT_EQ(game->CloseSubFile(), SAVEGAME_OK);
        game->Release();
    }
    // The next start: a new save-game manager and saving support over a career.
    std::unique_ptr<Support> Restart(CDUX_GameModel& career) {
        support.reset();
        CAbsSaveGameMng::Release();
        manager = CAbsSaveGameMng::GetManager();
        return std::make_unique<Support>(manager, career, &ghosts);
    }
    bool FlashHasFiles() const {
        for (auto& e : std::filesystem::recursive_directory_iterator(dir.Path()))
            if (e.is_regular_file()) return true;
        return false;
    }

    CDUX_GhostManager ghosts{&Career()};
    CAbsSaveGameMng* manager = nullptr;
    std::unique_ptr<Support> support;
};

}  // namespace

TEST_F(SavingSupport, WithoutASaveTheWalkAnswersWhetherOneFits) {
    struct Case {
        unsigned blocks;  // the title's flash quota (RR_FLASH_BLOCKS)
        bool fits;
    } cases[] = {{1024, true}, {40, true}, {20, false}, {1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocks);
        scope->flashQuotaBlocks = c.blocks;
        EXPECT_EQ(support->TryToLoadSettings(), c.fits);
        EXPECT_EQ(support->GetOpenSave(), nullptr);
        EXPECT_EQ(support->GetDeviceIndex(), 1);
        EXPECT_EQ(support->CandidateForSaveSettings(), c.fits);
        if (!c.fits) {
            EXPECT_GT(support->GetSpaceReport(), 0u);
        }
    }
}

TEST_F(SavingSupport, TheSaveIsTheImageWithItsSizeAsVersionTextAndARestartLoadsIt) {
    Game().iSpeedUnitInKmh = 1;
    Game().bTractionControl = 1;
    SaveCareer(u"Marta Quiroga", 3000);
    ASSERT_EQ(S().SaveSettings(), 1);
    const Bytes career = CareerBlock();
    const Bytes image = Image(S());
    ASSERT_TRUE(support->TryToLoadSettings());
    support->SetSettingsChanged(true);
    ASSERT_TRUE(support->SaveSettingsFile());
    EXPECT_FALSE(support->IsSettingsChanged());

    // On the flash: the version text is the size in decimal, the content the image.
    CAbsSaveGame* game = nullptr;
    ASSERT_EQ(manager->GetFirstMemDevice()->OpenSaveGame(&game, Support::kSaveName, nullptr), SAVEGAME_OK);
    EXPECT_EQ(std::string(game->GetVersion()), std::to_string(image.size()));
    Bytes content(image.size());
    EXPECT_EQ(game->Read(content.data(), static_cast<u32>(content.size())), SAVEGAME_OK);
    EXPECT_EQ(content, image);
    unsigned char more = 0;
    EXPECT_NE(game->Read(&more, 1), SAVEGAME_OK);
    game->Release();

    // The next start: a new career from the sample disc, other options.
    Game().iSpeedUnitInKmh = 0;
    Game().bTractionControl = 0;
    CDUX_GameModel next;
    next.GetRPGSystem()->InitRPG_Step1();
    next.GetRPGSystem()->InitRPG_Step2(&texts);
    next.GetRPGSystem()->Reset();
    std::unique_ptr<Support> again = Restart(next);
    EXPECT_TRUE(Support::IsntSettingsLoaded(nullptr));
    ASSERT_TRUE(again->TryToLoadSettings());
    ASSERT_NE(again->GetOpenSave(), nullptr);
    EXPECT_STREQ(again->LoadSettingsFile(), "MCPROCEED");
    EXPECT_TRUE(Support::m_bSettingsLoaded);
    EXPECT_FALSE(Support::IsntSettingsLoaded(nullptr));
    Slots& slots = again->GetSlotManager();
    ASSERT_EQ(CDUX_SaveSetting002(next).ReadFromBytes(slots.GetSettingsBuffer(), slots.GetSettingsSize()), 1);
    slots.SetListKind(Slots::eLK_Drivers);
    slots.SetCurrentIndex(1);
    ASSERT_EQ(slots.LoadGame(), 1);
    EXPECT_EQ(SavesTest::Write(*std::make_unique<CDUX_SaveGame002>(next), 0), career);
    EXPECT_EQ(next.GetSettings()->GetGameOptions().iSpeedUnitInKmh, 1);
    EXPECT_EQ(next.GetSettings()->GetGameOptions().bTractionControl, 1);
    // With the save there, it may be written whatever the room.
    scope->flashQuotaBlocks = 1;
    EXPECT_TRUE(again->CandidateForSaveSettings());
    again.reset();
}

TEST_F(SavingSupport, TheLoadEndsInTheEventOfWhatWasRead) {
    ASSERT_EQ(S().FillWithEmptyData(), 1);
    const Bytes image = Image(S());
    const std::string size = std::to_string(image.size());
    Bytes damaged = image;
    damaged[100] ^= 0x10;
    struct Case {
        const char* what;
        std::string version;
        Bytes content;
        const char* event;
    } cases[] = {
        {"the image", size, image, "MCPROCEED"},
        {"a version text that is no number", "abc", image, "MCDATACORRUPT"},
        {"a version text with a sign", "-" + size, image, "MCDATACORRUPT"},
        {"an empty version text", "", image, "MCDATACORRUPT"},
        {"a version text past any save", "99999999999", image, "MCDATACORRUPT"},
        {"content shorter than the version text", std::to_string(image.size() + 1), image, "MCDATACORRUPT"},
        {"a version text one short (the checksum cut)", std::to_string(image.size() - 1), image,
         "MCDATACORRUPT"},
        {"content longer than the version text (the rest left unread)", size, Longer(image, 32), "MCPROCEED"},
        {"a version text counting 32 bytes after the checksum", std::to_string(image.size() + 32),
         Longer(image, 32), "MCPROCEED"},
        {"a damaged image", size, damaged, "MCDATACORRUPT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Support::m_bSettingsLoaded = false;
        S().Uninit();
        WriteSave(c.version, c.content);
        ASSERT_TRUE(support->TryToLoadSettings());
        EXPECT_STREQ(support->LoadSettingsFile(), c.event);
        EXPECT_EQ(Support::m_bSettingsLoaded, std::string(c.event) == "MCPROCEED");
        EXPECT_EQ(S().IsLoaded(), std::string(c.event) == "MCPROCEED");
        // What is held is the image itself: bytes past it are not written back.
        if (S().IsLoaded()) {
            EXPECT_EQ(Image(S()), image);
        }
    }
    // Without an open save there is nothing to read.
    Support none(manager, model, &ghosts);
    EXPECT_STREQ(none.LoadSettingsFile(), "MCERROR");
}

TEST_F(SavingSupport, WritesThatCannotBeMadeWriteNothing) {
    ASSERT_EQ(S().FillWithEmptyData(), 1);
    // No device found yet.
    EXPECT_FALSE(support->SaveSettingsFile());
    ASSERT_TRUE(support->TryToLoadSettings());
    {
        // No memory for the image.
        TestSupport::NoAlignedBlocks failing;
        EXPECT_FALSE(support->SaveSettingsFile());
    }
    EXPECT_FALSE(FlashHasFiles());
    // No image.
    S().Uninit();
    EXPECT_FALSE(support->SaveSettingsFile());
    EXPECT_FALSE(FlashHasFiles());

    // A device that reports its removal.
    RemovedDeviceMng removed;
    ASSERT_TRUE(removed.device.Refresh(true));
    Support other(&removed, model, &ghosts);
    ASSERT_EQ(other.GetSlotManager().FillWithEmptyData(), 1);
    ASSERT_TRUE(other.TryToLoadSettings());
    EXPECT_FALSE(other.SaveSettingsFile());
    EXPECT_FALSE(FlashHasFiles());
}

// A commit cut off after any number of bytes: the next start reads the first save or the
// second, whole, never a damaged one. Each cut forks (as the save library's commit test
// does); the banner is built by the first save, in this process, so the child reads
// nothing from the disc.
TEST_F(SavingSupport, APowerCutDuringACommitLeavesTheFirstSaveOrTheSecond) {
    SaveCareer(u"Primera", 100);
    const Bytes first = Image(S());
    ASSERT_TRUE(support->TryToLoadSettings());
    ASSERT_TRUE(support->SaveSettingsFile());
    const std::string firstFile = dir.ReadFile("GameSaveData");
    SaveCareer(u"Segunda", 2500);
    const Bytes second = Image(S());
    ASSERT_NE(first, second);
    ASSERT_EQ(first.size(), second.size());

    const int64_t header = CQW_WIISaveGame::kHeaderSize;
    const int64_t dataBytes = header + static_cast<int64_t>(second.size());
    std::vector<int64_t> cuts = {0, 1, header - 2, header, header + 2, dataBytes - 2, dataBytes, dataBytes + 2,
                                 dataBytes + 20000};
    for (int64_t b = header + 4099; b < dataBytes; b += 61441) cuts.push_back(b);
    for (int64_t cut : cuts) {
        SCOPED_TRACE(cut);
        dir.WriteFile("GameSaveData", firstFile);
        ASSERT_TRUE(support->TryToLoadSettings());
        EXPECT_EXIT(
            {
                Host::NANDSetPowerCut(cut);
                support->SaveSettingsFile();
                std::_Exit(0);  // not reached: every cut within the commit ends it
            },
            ::testing::KilledBySignal(SIGKILL), "");
        // The next start clears what the cut left half-written.
        ASSERT_EQ(NANDInit(), NAND_RESULT_OK);
        std::unique_ptr<Support> next = Restart(model);
        ASSERT_TRUE(next->TryToLoadSettings());
        EXPECT_STREQ(next->LoadSettingsFile(), "MCPROCEED");
        EXPECT_EQ(Image(next->GetSlotManager()), cut <= dataBytes ? first : second);
        next.reset();
        support = std::make_unique<Support>(manager, model, &ghosts);
        ASSERT_EQ(support->GetSlotManager().ReadFromBuffer(second.data(), static_cast<uint32_t>(second.size())), 1);
        if (HasFailure()) break;
    }
}
