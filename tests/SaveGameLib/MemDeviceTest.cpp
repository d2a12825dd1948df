// The flash memory as a memory device: room checks and the manager's device list.
#include "Platform/DVD/DVD.h"
#include "SaveGameLib/CAbsSaveGameMng.h"
#include "SaveGameLib/CQW_WIISaveGameMng.h"
#include "tests/SaveGameLib/SaveGameFixture.h"

using SaveGameTest::Pattern;

namespace {

class MemDeviceTest : public SaveGameTest::SaveGameFixture {
protected:
    // Sets two independent limits, the quota and the free room of the whole flash; a save must fit
    // both. The free values default to 1000 so that the quota decides unless a test says
    // otherwise.
    void Quota(unsigned blocks, unsigned inodes, unsigned freeBlocks = 1000, unsigned freeInodes = 1000) {
        m_settings->flashQuotaBlocks = blocks;
        m_settings->flashQuotaInodes = inodes;
        m_settings->flashFreeBlocks = freeBlocks;
        m_settings->flashFreeInodes = freeInodes;
    }
};

}  // namespace

// A 100-byte save with eight icons needs one data block and four banner blocks (61600
// bytes), and two file entries.
TEST_F(MemDeviceTest, RoomForASaveIsItsDataAndBannerBlocksAndTwoEntries) {
    Start();
    // The required size is written only on refusal: the marker 0xAAAA survives where there is
    // room. A shortage of blocks reports all five needed, not the missing ones, and a shortage of
    // entries alone reports 0.
    struct Case {
        unsigned quotaBlocks, quotaInodes, freeBlocks, freeInodes;
        bool saveable;
        u32 required;  // reported when there is no room
    } cases[] = {
        {5, 2, 1000, 1000, true, 0xAAAA},
        {4, 2, 1000, 1000, false, 5},
        {5, 1, 1000, 1000, false, 0},  // only the entries are short
        {5, 2, 4, 1000, false, 5},     // the whole flash is short of blocks
        {5, 2, 1000, 1, false, 0},
    };
    for (const Case& c : cases) {
        Quota(c.quotaBlocks, c.quotaInodes, c.freeBlocks, c.freeInodes);
        // Set again for each case, so that an untouched variable can be told from one that was
        // written.
        u32 required = 0xAAAA;
        EXPECT_EQ(m_device.IsGameSaveable(100, false, &required, 0), c.saveable) << c.quotaBlocks << "/" << c.quotaInodes;
        EXPECT_EQ(required, c.required) << c.quotaBlocks << "/" << c.quotaInodes;
    }
    // The caller's variable is not kept once the call is over.
    EXPECT_EQ(CQW_WIIMemDevice::m_poRequuiredMem, nullptr);
    Quota(0, 0);
    // The answer is the reverse of IsGameSaveable's: nonzero means no room. Asking for nothing
    // fits even a quota of zero.
    EXPECT_EQ(m_device.CheckSaveSpace(1, 1), 1);
    EXPECT_EQ(m_device.CheckSaveSpace(0, 0), 0);
    // No pointer given: the answer alone.
    EXPECT_FALSE(m_device.IsGameSaveable(100, false, nullptr, 0));
}

TEST_F(MemDeviceTest, DataBlocksCountTheHeader) {
    Start();
    WriteIconsInfo(0);  // a banner of 24736 bytes: two blocks
    // The disc was indexed before the description changed, so it is indexed again.
    DVDInit();
    // The 252-byte header shares the data's 16384-byte blocks. 16384 - 252 bytes fill one block
    // exactly, 3 with the banner's two; one byte more starts another. 100000 + 252 bytes take
    // seven, so 9.
    struct Case {
        u32 size;
        unsigned blocks;  // what the save asks for
    } cases[] = {{0, 3}, {16384 - 252, 3}, {16384 - 251, 4}, {100000, 9}};
    for (const Case& c : cases) {
        u32 required = 0;
        // Passing with exactly this many blocks and failing with one fewer pins the count from
        // both sides.
        Quota(c.blocks, 2);
        EXPECT_TRUE(m_device.IsGameSaveable(c.size, false, &required, 0)) << c.size;
        Quota(c.blocks - 1, 2);
        EXPECT_FALSE(m_device.IsGameSaveable(c.size, false, &required, 0)) << c.size;
        EXPECT_EQ(required, c.blocks) << c.size;
    }
}

TEST_F(MemDeviceTest, AnUnreadableDescriptionCountsNoBannerBlocks) {
    Start();
    for (int icons : {9, -1}) {
        WriteIconsInfo(icons);
        DVDInit();
        u32 required = 0;
        // One block is just enough for 352 bytes of header and data, so a single counted banner
        // block would turn the answer to false.
        Quota(1, 2);
        EXPECT_TRUE(m_device.IsGameSaveable(100, false, &required, 0)) << icons;
    }
    // A missing description is treated like one with a bad icon count.
    std::filesystem::remove(m_disc.Join("Saves/WII/seticon.dat"));
    DVDInit();
    Quota(1, 2);
    EXPECT_TRUE(m_device.IsGameSaveable(100, false, nullptr, 0));
}

TEST_F(MemDeviceTest, CreateAndOpenHandOutObjectsOnlyOnSuccess) {
    Start();
    CAbsSaveGame* game = reinterpret_cast<CAbsSaveGame*>(1);
    // The same call with 2 in place of 3 succeeds below. The refusal nulls the pointer and leaves
    // the count alone.
    EXPECT_EQ(m_device.CreateSaveGame(&game, u"Saved Data", nullptr, 3, "1", true), SAVEGAME_ERROR_GENERIC);
    EXPECT_EQ(game, nullptr);
    EXPECT_EQ(m_device.GetSaveGameCount(), 0);
    EXPECT_EQ(m_device.CreateSaveGame(nullptr, u"Saved Data", nullptr, 2, "1", true), SAVEGAME_ERROR_GENERIC);

    ASSERT_EQ(m_device.CreateSaveGame(&game, u"Saved Data", nullptr, 2, "1", true), SAVEGAME_OK);
    EXPECT_EQ(m_device.GetSaveGameCount(), 1);
    CQW_WIISaveGame* wii = static_cast<CQW_WIISaveGame*>(game);
    EXPECT_EQ(wii->GetDevice(), &m_device);
    // NANDGetCurrentDir needs a buffer of NAND_MAX_PATH characters.
    char dir[NAND_MAX_PATH];
    ASSERT_EQ(NANDGetCurrentDir(dir), NAND_RESULT_OK);
    EXPECT_EQ(std::string(wii->GetPath()), std::string("hdd:") + dir + "/");
    EXPECT_EQ(std::u16string(game->GetName()), u"Saved Data");
    // Without this commit there would be no file on the flash for GetSaveGame to find.
    ASSERT_EQ(game->CloseSubFile(), SAVEGAME_OK);
    game->Release();

    ASSERT_EQ(m_device.GetSaveGame(&game, u"Saved Data", nullptr), SAVEGAME_OK);
    // The count goes up for each object handed out and does not fall on release: the first object
    // is already gone here.
    EXPECT_EQ(m_device.GetSaveGameCount(), 2);
    game->Release();
}

TEST_F(MemDeviceTest, TheDeviceAnswersWhatTheFlashReports) {
    Quota(100, 10, 500, 50);
    // 20000 bytes do not fit one 16384-byte block, so the file takes two from both the quota and
    // the free room.
    m_flash.WriteFile("other.bin", std::string(20000, 'o'));  // two blocks, one entry
    CQW_WIIMemDeviceMU device;
    EXPECT_FALSE(device.IsConnected());
    EXPECT_FALSE(device.IsHWok());
    EXPECT_TRUE(device.IsMemoryCard());
    // A new device reports itself as not connected until it has been refreshed.
    ASSERT_TRUE(device.Refresh(false));
    EXPECT_TRUE(device.IsConnected());
    EXPECT_TRUE(device.IsHWok());
    EXPECT_TRUE(device.IsFormatted());
    // The quota is the tighter limit here: 100 - 2 = 98. The free bytes below follow the whole
    // flash instead: 500 - 2 = 498 blocks.
    EXPECT_EQ(device.GetAvailableArea(), 98);
    EXPECT_EQ(device.GetFreeBytes(), 498u * 16384u);
    EXPECT_FALSE(device.WasRemoved());
    EXPECT_TRUE(device.WasRemovedAsync());

    // Only channel 0 with slot 0 is accepted; a change in either number is refused.
    EXPECT_FALSE(device.SetChannel(1, 0));
    EXPECT_FALSE(device.SetChannel(0, 1));
    EXPECT_TRUE(device.SetChannel(0, 0));

    EXPECT_TRUE(device.Disconnect());
    EXPECT_FALSE(device.IsConnected());
    EXPECT_FALSE(device.IsHWok());
    EXPECT_FALSE(device.IsFormatted());
    // Disconnecting also drops the figures from the last refresh, so no old room is reported.
    EXPECT_EQ(device.GetAvailableArea(), 0);
    EXPECT_EQ(device.GetFreeBytes(), 0u);
    EXPECT_TRUE(device.Connect());
    EXPECT_TRUE(device.IsConnected());
}

TEST_F(MemDeviceTest, TheManagerIsSharedByReferenceAndListsTheFlash) {
    Quota(100, 10);
    // The manager and its count are static, so one left over from elsewhere would upset the counts
    // below.
    ASSERT_EQ(CAbsSaveGameMng::ms_poMng, nullptr);
    CAbsSaveGameMng* manager = CAbsSaveGameMng::GetManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(CAbsSaveGameMng::GetManager(), manager);
    // Each GetManager call takes a reference, so the two calls need two releases.
    EXPECT_EQ(CAbsSaveGameMng::m_iRef, 2);

    // The device sits in a static array, so this pointer can still be used after the manager is
    // gone.
    CQW_WIIMemDeviceMU* flash = &CQW_WIISaveGameMng::ms_aoMUDevices[0];
    EXPECT_TRUE(flash->IsConnected());  // refreshed by Init
    EXPECT_EQ(flash->GetAvailableArea(), 100);
    // The id is the caller's cursor: 0 yields the flash and moves it to 1, where the list ends
    // with null. Without a cursor the answer is null too.
    u32 id = 0;
    EXPECT_EQ(manager->GetNextMemDevice(&id), flash);
    EXPECT_EQ(id, 1u);
    EXPECT_EQ(manager->GetNextMemDevice(&id), nullptr);
    EXPECT_EQ(manager->GetFirstMemDevice(), flash);
    EXPECT_EQ(manager->GetNextMemDevice(nullptr), nullptr);
    EXPECT_EQ(manager->GetMemDevice(0, 0), flash);
    EXPECT_EQ(manager->GetMemDevice(0, 1), nullptr);
    EXPECT_EQ(manager->GetMemDevice(1, 0), nullptr);
    EXPECT_TRUE(manager->Init());
    EXPECT_FALSE(manager->Poll());
    EXPECT_TRUE(flash->IsConnected());

    // The first release only lowers the count from 2 to 1; the second ends the manager.
    CAbsSaveGameMng::Release();
    EXPECT_EQ(CAbsSaveGameMng::ms_poMng, manager);
    CAbsSaveGameMng::Release();
    EXPECT_EQ(CAbsSaveGameMng::ms_poMng, nullptr);
    EXPECT_EQ(CAbsSaveGameMng::m_iRef, 0);
    EXPECT_FALSE(flash->IsConnected());  // the manager disconnects its devices
}
