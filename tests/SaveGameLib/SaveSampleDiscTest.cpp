// The sample disc carries the banner's description and pictures, drawn by the build's
// texture writer: a save commits with them.
#include <gtest/gtest.h>

#include <string>

#include "Core/CFileSystem.h"
#include "IOLib/CEnFile.h"
#include "Platform/Host/ByteOrder.h"
#include "SaveGameLib/CQW_WIIMemDeviceMU.h"
#include "SaveGameLib/CQW_WIISaveGame.h"
#include "tests/Support/SettingsScope.h"
#include "tests/Support/TempDir.h"

// Runs one four-byte save through the memory device into a temporary flash folder, then checks the
// resulting banner.bin by size, icon speeds and title.
TEST(SaveSampleDisc, ASaveCommitsWithTheDiscsBanner) {
    TestSupport::SettingsScope settings;
    TestSupport::TempDir flash;
    settings->discDir = RR_SAMPLE_DISC;
    settings->flashDir = flash.Path();
    NOX::CFileSystem fileSystem;
    // The disc is indexed here, so the folders must be set first.
    ASSERT_EQ(fileSystem.Initialize(), 1);
    CEnFile::AllocStaticResources();
    // The banner is static and a built one is reused, so one left by an earlier test would hide
    // this disc's pictures.
    CQW_WIISaveGame::s_oBanner.Reset();

    CQW_WIIMemDeviceMU device;
    ASSERT_TRUE(device.Refresh(false));
    EXPECT_TRUE(device.IsGameSaveable(5000, false, nullptr, 0));
    CAbsSaveGame* game = nullptr;
    ASSERT_EQ(device.CreateSaveGame(&game, u"Saved Data", nullptr, 2, "4", true), SAVEGAME_OK);
    ASSERT_EQ(game->Write("save", 4), SAVEGAME_OK);
    EXPECT_EQ(game->CloseSubFile(), SAVEGAME_OK);
    game->Release();

    const std::string banner = flash.ReadFile("banner.bin");
    // Each 48 x 48 icon takes 4608 bytes at two bytes a texel, so four icons give 43168 in all.
    ASSERT_EQ(banner.size(), 24736u + 4u * 4608u);
    // Two bits per icon: four times binary 11 fills the low byte.
    EXPECT_EQ(Host::LoadBE16(banner.data() + 8), 0x00FF);  // four icons at speed 3
    // The explicit length keeps the zero high bytes of the five big-endian 16-bit characters.
    EXPECT_EQ(banner.substr(32, 10), std::string("\0R\0i\0d\0g\0e", 10));

    CQW_WIISaveGame::s_oBanner.Reset();
    CEnFile::FreeStaticResources();
    fileSystem.Destroy();
}
