/*
 * Drives the save game object against the test's flash and checks both its return codes and the
 * bytes it leaves there. Every test calls Start() first, then gets an object by creating or
 * opening a save, mostly through m_device, and releases what the device handed out. The object
 * works on an image in memory, a 252-byte header followed by the data; Read, Write and SeekSubFile
 * move one shared position in it. CloseSubFile commits a modified image as GameSaveData together
 * with banner.bin. The banner is static state shared by all saves, so tests that change its
 * description on the disc also have to reindex the disc.
 */
#include <climits>

#include "Platform/DVD/DVD.h"
#include "Platform/Host/ByteOrder.h"
#include "tests/Support/NoAlignedBlocks.h"
#include "tests/SaveGameLib/ObservingFileSystem.h"
#include "tests/SaveGameLib/SaveGameFixture.h"

using SaveGameTest::Pattern;

namespace {

// The helpers spell out the file's offsets as plain numbers, so a field that moves in the class
// shows up as a difference here.
class WIISaveGameTest : public SaveGameTest::SaveGameFixture {
protected:
    // The disc's files changed: index it again.
    void Reindex() { DVDInit(); }

    // The header a save "Saved Data" made with that version text has.
    static std::string ExpectedHeader(const char* version) {
        // Starting from zeros supplies the padding after each text. The version must fit its 96
        // bytes (28 to 123): a longer one would be overwritten by the name or lengthen the string.
        std::string h(CQW_WIISaveGame::kHeaderSize, '\0');
        h.replace(0, 13, "WII_SIGNATURE");
        h[20] = 1;
        h[27] = 1;  // class group 1, big-endian
        h.replace(28, std::strlen(version), version);
        const char name[] = "Saved Data";
        // The name is 16-bit big-endian, so each ASCII letter goes into the second byte of its
        // pair: 'S' to 125, 'a' to 127. The loop's bound leaves out the terminator, which is zero
        // already.
        for (std::size_t i = 0; i + 1 < sizeof name; ++i) h[124 + 2 * i + 1] = name[i];
        return h;
    }
    static std::string Bytes(const std::vector<u8>& v) { return std::string(v.begin(), v.end()); }

    // A save of data opened from flash; fails the test when it cannot be opened.
    CAbsSaveGame* OpenSaved() {
        // A failed expectation does not stop the test, and the pointer may then still be null, so
        // callers assert on it before use. They also have to release the object.
        CAbsSaveGame* game = nullptr;
        EXPECT_EQ(m_device.OpenSaveGame(&game, u"Saved Data", nullptr), SAVEGAME_OK);
        return game;
    }
};

using TestSupport::NoAlignedBlocks;

// Every 16-bit word of [begin, begin + bytes) is `texel` in host order.
bool AllTexels(const std::string& file, std::size_t begin, std::size_t bytes, u16 texel) {
    // Checked first so that the loop cannot read past the string. The byte count must be even,
    // since the last step reads a whole word; a count of zero is true.
    if (file.size() < begin + bytes) return false;
    for (std::size_t i = begin; i < begin + bytes; i += 2) {
        u16 word;
        // Copied rather than read through a u16 pointer, because the characters of a string need
        // not be aligned for one.
        std::memcpy(&word, file.data() + i, 2);
        if (word != texel) return false;
    }
    return true;
}

}  // namespace

TEST_F(WIISaveGameTest, ACommitWritesTheHeaderFieldByFieldTheDataAndTheBanner) {
    Start();
    const std::vector<u8> data = Pattern(1000, 1);
    CAbsSaveGame* game = nullptr;
    ASSERT_EQ(m_device.CreateSaveGame(&game, u"Saved Data", nullptr, 2, "1000", true), SAVEGAME_OK);
    ASSERT_NE(game, nullptr);
    // A new save counts as modified before any data is written, so its header alone is worth a
    // commit; the commit clears the mark.
    EXPECT_TRUE(game->IsModified());
    EXPECT_EQ(game->Write(data.data(), 1000), SAVEGAME_OK);
    EXPECT_EQ(game->CloseSubFile(), SAVEGAME_OK);
    EXPECT_FALSE(game->IsModified());
    game->Release();

    const std::string file = FlashFile("GameSaveData");
    ASSERT_EQ(file.size(), 1252u);
    const std::string header = ExpectedHeader("1000");
    struct Field {
        // The six fields cover the header without a gap: 20 + 1 + 3 + 4 + 96 + 128 = 252.
        // Comparing them one at a time lets a failure name the field.
        const char* name;
        std::size_t offset, size;
    } fields[] = {{"signature", 0, 20}, {"created flag", 20, 1}, {"zero", 21, 3},
                  {"class group", 24, 4}, {"version", 28, 96}, {"name", 124, 128}};
    for (const Field& f : fields) EXPECT_EQ(file.substr(f.offset, f.size), header.substr(f.offset, f.size)) << f.name;
    EXPECT_EQ(file.substr(252), Bytes(data));

    const std::string banner = FlashFile("banner.bin");
    // The fixed part is 160 bytes of header and 24576 of banner texture, 24736 together; eight
    // icons of 4608 bytes bring the file to 61600.
    ASSERT_EQ(banner.size(), 24736u + 4608u * 8);
    EXPECT_EQ(banner.substr(0, 4), "WIBN");
    EXPECT_EQ(Host::LoadBE16(banner.data() + 8), 0xFFFF);  // eight icons at speed 3
    // The length is given because the text contains zero bytes, at which a plain C string would
    // end.
    EXPECT_EQ(banner.substr(32, 8), std::string("\0R\0i\0d\0g", 8));
    EXPECT_EQ(banner.substr(96, 14), std::string("\0C\0a\0r\0e\0e\0r\0\0", 14));
    EXPECT_TRUE(AllTexels(banner, 160, 24576, SaveGameTest::kBannerTexel));
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(AllTexels(banner, 24736 + 4608 * i, 4608, SaveGameTest::IconTexel(i))) << i;

    // A start value that differs from the expected result, so the check below shows that LoadData
    // stored one.
    int opened = -100;
    EXPECT_EQ(LoadData(&opened), data);
    EXPECT_EQ(opened, SAVEGAME_OK);
}

TEST_F(WIISaveGameTest, TheBannerHoldsAsManyIconsAsTheDescriptionNames) {
    Start();
    for (int icons : {0, 1, 3, 7, 8}) {
        SCOPED_TRACE(icons);
        // The static banner outlives the save that built it. Clearing it makes each round start
        // from an unbuilt banner and take the new icon count from the disc.
        CQW_WIISaveGame::s_oBanner.Reset();
        WriteIconsInfo(icons);
        Reindex();
        ASSERT_EQ(SaveNew(Pattern(10, icons)), SAVEGAME_OK);
        const std::string banner = FlashFile("banner.bin");
        ASSERT_EQ(banner.size(), 24736u + 4608u * icons);
        // Icon i owns bits 2i and 2i + 1. With three icons the word is 0x003F: speed 3 for icons 0
        // to 2 and zero for the other five.
        u16 speeds = Host::LoadBE16(banner.data() + 8);
        for (int i = 0; i < 8; ++i) EXPECT_EQ((speeds >> (2 * i)) & 3, i < icons ? 3 : 0) << i;
        for (int i = 0; i < icons; ++i) {
            EXPECT_TRUE(AllTexels(banner, 24736 + 4608 * i, 4608, SaveGameTest::IconTexel(i))) << i;
        }
    }
}

TEST_F(WIISaveGameTest, IconCountsOutsideZeroToEightAreRefusedBeforeAnythingIsWritten) {
    Start();
    // The values just outside the range on both sides, and two far outside it.
    for (int icons : {-1, 9, 1000, INT_MIN}) {
        SCOPED_TRACE(icons);
        WriteIconsInfo(icons);
        Reindex();
        EXPECT_EQ(SaveNew(Pattern(10, 1)), SAVEGAME_FAILED);
        // The refusal must leave no trace: the shared banner stays unbuilt, and no data file lies
        // on the flash without its banner.
        EXPECT_FALSE(CQW_WIISaveGame::s_oBanner.IsInit());
        EXPECT_FALSE(FlashHas("GameSaveData"));
        EXPECT_FALSE(FlashHas("banner.bin"));
    }
}

TEST_F(WIISaveGameTest, OpenKeepsTheFilesTrueLength) {
    Start();
    ASSERT_EQ(SaveNew(Pattern(1000, 2)), SAVEGAME_OK);  // 1252 bytes: not a multiple of 32
    CAbsSaveGame* game = OpenSaved();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(static_cast<CQW_WIISaveGame*>(game)->GetSize(), 1252u);
    // Ten bytes more than the save holds, filled with a marker, so that a copy past the end would
    // be visible.
    std::vector<u8> all(1010, 0xEE);
    // A short read returns the corrupted code but still delivers the bytes there are, here 1000 of
    // 1010.
    EXPECT_EQ(game->Read(all.data(), 1010), SAVEGAME_CORRUPTED_FILE);
    EXPECT_EQ(std::vector<u8>(all.begin(), all.begin() + 1000), Pattern(1000, 2));
    EXPECT_EQ(all[1000], 0xEE);  // nothing beyond the data is copied
    // The image written back is the file's own length too.
    const std::vector<u8> one = {7};
    // The read left the position at the end. Back at the first data byte, the write replaces one
    // byte and the size stays 1252; without the seek it would append and give 1253.
    EXPECT_EQ(game->SeekSubFile(0), SAVEGAME_OK);
    EXPECT_EQ(game->Write(one.data(), 1), SAVEGAME_OK);
    EXPECT_EQ(game->CloseSubFile(), SAVEGAME_OK);
    game->Release();
    EXPECT_EQ(FlashFile("GameSaveData").size(), 1252u);
}

TEST_F(WIISaveGameTest, CreateWithOverwriteStartsFromTheHeaderAlone) {
    Start();
    ASSERT_EQ(SaveNew(Pattern(1000, 3), "old version"), SAVEGAME_OK);

    // A pointer value that is never followed; it shows that a refused call sets the caller's
    // pointer to null instead of leaving it alone.
    CAbsSaveGame* refused = reinterpret_cast<CAbsSaveGame*>(1);
    // With the overwrite argument false, an existing save is refused, so the old file is still
    // there for the next call to replace.
    EXPECT_EQ(m_device.CreateSaveGame(&refused, u"Saved Data", nullptr, 2, "2", false), SAVEGAME_ERROR_GENERIC);
    EXPECT_EQ(refused, nullptr);

    CAbsSaveGame* game = nullptr;
    ASSERT_EQ(m_device.CreateSaveGame(&game, u"Saved Data", nullptr, 2, "10", true), SAVEGAME_OK);
    // Only the header is in the image, although the file on the flash still has 1252 bytes.
    EXPECT_EQ(static_cast<CQW_WIISaveGame*>(game)->GetSize(), 252u);
    EXPECT_STREQ(game->GetVersion(), "10");
    u8 probe = 0;
    EXPECT_EQ(game->Read(&probe, 1), SAVEGAME_CORRUPTED_FILE);  // no old byte behind the header
    const std::vector<u8> data = Pattern(10, 4);
    EXPECT_EQ(game->Write(data.data(), 10), SAVEGAME_OK);
    EXPECT_EQ(game->CloseSubFile(), SAVEGAME_OK);
    game->Release();
    // Comparing the whole file also shows that the shorter version "10" left nothing of "old
    // version" behind it.
    EXPECT_EQ(FlashFile("GameSaveData"), ExpectedHeader("10") + Bytes(data));
}

TEST_F(WIISaveGameTest, SeekSubFileMovesOnlyWithinTheDataAndKeepsThePositionOnFailure) {
    Start();
    ASSERT_EQ(SaveNew(Pattern(1000, 5)), SAVEGAME_OK);
    CAbsSaveGame* game = OpenSaved();
    ASSERT_NE(game, nullptr);
    CQW_WIISaveGame* wii = static_cast<CQW_WIISaveGame*>(game);
    // Offsets count from the first data byte, so 500 gives position 252 + 500 = 752. The end
    // itself, 1000, is allowed and 1001 is not; -252 would be the start of the header and is
    // refused. A refused seek stays at 262, the start of each case.
    struct Case {
        int offset;
        int result;
        u32 position;  // after the call, from a start at data offset 10
    } cases[] = {
        {-1, SAVEGAME_FAILED, 262},   {INT_MIN, SAVEGAME_FAILED, 262}, {1001, SAVEGAME_FAILED, 262},
        {INT_MAX, SAVEGAME_FAILED, 262}, {0, SAVEGAME_OK, 252},        {1000, SAVEGAME_OK, 1252},
        {-252, SAVEGAME_FAILED, 262},  {500, SAVEGAME_OK, 752},
    };
    for (const Case& c : cases) {
        // Puts every case back at 262, so that no result depends on the case before it.
        ASSERT_EQ(game->SeekSubFile(10), SAVEGAME_OK);
        EXPECT_EQ(game->SeekSubFile(c.offset), c.result) << c.offset;
        EXPECT_EQ(wii->GetPosition(), c.position) << c.offset;
    }
    // At the end a read of one byte is short.
    ASSERT_EQ(game->SeekSubFile(1000), SAVEGAME_OK);
    u8 b;
    EXPECT_EQ(game->Read(&b, 1), SAVEGAME_CORRUPTED_FILE);
    // Four bytes left, ten asked: four copied.
    ASSERT_EQ(game->SeekSubFile(996), SAVEGAME_OK);
    std::vector<u8> ten(10, 0);
    EXPECT_EQ(game->Read(ten.data(), 10), SAVEGAME_CORRUPTED_FILE);
    const std::vector<u8> saved = Pattern(1000, 5);
    EXPECT_EQ(std::vector<u8>(ten.begin(), ten.begin() + 4), std::vector<u8>(saved.end() - 4, saved.end()));
    // The short read moved the position by the four bytes it copied: 252 + 996 + 4 = 1252.
    EXPECT_EQ(wii->GetPosition(), 1252u);
    game->Release();

    // Without data: -2, and reads and writes are refused.
    CQW_WIISaveGame empty(&m_device);
    EXPECT_EQ(empty.SeekSubFile(0), SAVEGAME_NO_DATA);
    EXPECT_EQ(empty.Read(&b, 1), SAVEGAME_ERROR_GENERIC);
    EXPECT_EQ(empty.Write(&b, 1), SAVEGAME_ERROR_GENERIC);
    EXPECT_EQ(empty.CloseSubFile(), SAVEGAME_FAILED);
}

TEST_F(WIISaveGameTest, WritesGrowTheImageAndOverwriteInPlace) {
    Start();
    CAbsSaveGame* game = nullptr;
    ASSERT_EQ(m_device.CreateSaveGame(&game, u"Saved Data", nullptr, 2, "v", true), SAVEGAME_OK);
    std::vector<u8> expected;
    // Seven bytes at a time, 300 times, make 2100 bytes. Each write continues where the last one
    // ended, without a seek.
    for (int i = 0; i < 300; ++i) {  // many small writes
        const std::vector<u8> piece = Pattern(7, i);
        ASSERT_EQ(game->Write(piece.data(), 7), SAVEGAME_OK);
        expected.insert(expected.end(), piece.begin(), piece.end());
    }
    const u8 patch[3] = {1, 2, 3};
    ASSERT_EQ(game->SeekSubFile(100), SAVEGAME_OK);
    ASSERT_EQ(game->Write(patch, 3), SAVEGAME_OK);
    std::copy(patch, patch + 3, expected.begin() + 100);
    // The patch lies inside the existing data, so the size is still the header plus 2100.
    EXPECT_EQ(static_cast<CQW_WIISaveGame*>(game)->GetSize(), 252u + 2100u);
    EXPECT_EQ(game->CloseSubFile(), SAVEGAME_OK);
    game->Release();
    EXPECT_EQ(LoadData(), expected);
}

TEST_F(WIISaveGameTest, ACommitOfAnUnmodifiedSaveWritesNothing) {
    Start();
    ASSERT_EQ(SaveNew(Pattern(50, 6)), SAVEGAME_OK);
    CAbsSaveGame* game = OpenSaved();
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->IsModified());
    u8 b;
    // Reading moves the position but must not mark the save as modified.
    EXPECT_EQ(game->Read(&b, 1), SAVEGAME_OK);
    // With the files removed behind the object's back, a commit that wrote anything would bring
    // them back.
    std::filesystem::remove(m_flash.Join("GameSaveData"));
    std::filesystem::remove(m_flash.Join("banner.bin"));
    EXPECT_EQ(game->CloseSubFile(), SAVEGAME_OK);
    EXPECT_FALSE(FlashHas("GameSaveData"));
    EXPECT_FALSE(FlashHas("banner.bin"));
    game->Release();
}

TEST_F(WIISaveGameTest, DeleteRemovesTheBannerThenTheData) {
    Start();
    ASSERT_EQ(SaveNew(Pattern(50, 7)), SAVEGAME_OK);
    CAbsSaveGame* game = OpenSaved();
    ASSERT_NE(game, nullptr);

    // While the banner cannot go, the data stays too.
    NANDFileInfo held{};
    // The open handle keeps the banner from being deleted. Because the banner goes first, the
    // failure leaves the data in place and the save whole.
    ASSERT_EQ(NANDOpen("banner.bin", &held, NAND_ACCESS_READ), NAND_RESULT_OK);
    EXPECT_EQ(game->Delete(), SAVEGAME_FAILED);
    EXPECT_TRUE(FlashHas("GameSaveData"));
    // The handle has to be closed before the second attempt, or that would fail in the same way.
    ASSERT_EQ(NANDClose(&held), NAND_RESULT_OK);

    EXPECT_EQ(game->Delete(), SAVEGAME_OK);
    EXPECT_FALSE(FlashHas("GameSaveData"));
    EXPECT_FALSE(FlashHas("banner.bin"));
    // Files already gone count as deleted; the image is untouched.
    EXPECT_EQ(game->Delete(), SAVEGAME_OK);
    // 252 bytes of header and 50 of data: deleting acts on the files, not on the image in memory.
    EXPECT_EQ(static_cast<CQW_WIISaveGame*>(game)->GetSize(), 302u);
    game->Release();
    int opened = 0;
    LoadData(&opened);
    EXPECT_EQ(opened, SAVEGAME_FILE_NOT_FOUND);
}

TEST_F(WIISaveGameTest, OpenReportsMissingDamagedAndBusyObjects) {
    Start();
    CAbsSaveGame* game = reinterpret_cast<CAbsSaveGame*>(1);
    EXPECT_EQ(m_device.OpenSaveGame(&game, u"Saved Data", nullptr), SAVEGAME_FILE_NOT_FOUND);
    EXPECT_EQ(game, nullptr);
    // An open that finds no file hands out no object and is not counted, whereas the damaged one
    // below is.
    EXPECT_EQ(m_device.GetSaveGameCount(), 0);

    // Shorter than its header: damaged, and handed out so that the caller sees it.
    m_flash.WriteFile("GameSaveData", std::string(251, 'x'));
    EXPECT_EQ(m_device.OpenSaveGame(&game, u"Saved Data", nullptr), SAVEGAME_CORRUPTED_FILE);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(m_device.GetSaveGameCount(), 1);
    u8 b;
    // The damaged file gave the object no image: a read is refused outright and a seek reports no
    // data.
    EXPECT_EQ(game->Read(&b, 1), SAVEGAME_ERROR_GENERIC);
    EXPECT_EQ(game->SeekSubFile(0), SAVEGAME_NO_DATA);
    // An object that holds a file opens no other.
    EXPECT_EQ(game->Open(u"Saved Data", nullptr), SAVEGAME_ERROR_GENERIC);
    game->Release();

    // Exactly a header: no data, a short read.
    m_flash.WriteFile("GameSaveData", ExpectedHeader("7"));
    // 252 bytes are the smallest valid file. The position then starts at the end, so even one byte
    // is a short read.
    game = OpenSaved();
    ASSERT_NE(game, nullptr);
    EXPECT_STREQ(game->GetVersion(), "7");
    EXPECT_EQ(game->Read(&b, 1), SAVEGAME_CORRUPTED_FILE);
    game->Release();
}

TEST_F(WIISaveGameTest, TextsOfTheHeaderAreBoundedBothWays) {
    Start();
    // A version text without its terminator reads back as its 96 characters.
    std::string header = ExpectedHeader("");
    header.replace(28, 96, std::string(96, 'v'));
    m_flash.WriteFile("GameSaveData", header + "data");
    CAbsSaveGame* game = OpenSaved();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(std::string(game->GetVersion()), std::string(96, 'v'));
    game->Release();

    // Long texts are cut to the header's fields, each with its terminator.
    const std::string longVersion(200, 'w');
    std::u16string longName(300, u'n');
    // Overwriting is allowed here because the save written above still exists.
    ASSERT_EQ(m_device.CreateSaveGame(&game, longName.c_str(), nullptr, 2, longVersion.c_str(), true), SAVEGAME_OK);
    const u8* h = static_cast<CQW_WIISaveGame*>(game)->GetHeader();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(h + 28)), std::string(95, 'w'));
    // The name field's 128 bytes hold 64 units: 63 letters, the last at index 62, and a terminator
    // at index 63.
    EXPECT_EQ(Host::LoadBE16(h + 124 + 2 * 62), u'n');
    EXPECT_EQ(Host::LoadBE16(h + 124 + 2 * 63), 0);
    // The object keeps its own copy of the name, cut at 260 of the 300 letters, much longer than
    // the header's 63.
    EXPECT_EQ(std::u16string(game->GetName()), std::u16string(260, u'n'));
    game->Release();
}

TEST_F(WIISaveGameTest, NoMemoryForTheImageIsAGenericError) {
    Start();
    ASSERT_EQ(SaveNew(Pattern(100, 8)), SAVEGAME_OK);
    CAbsSaveGame* game = reinterpret_cast<CAbsSaveGame*>(1);
    {
        // The shortage lasts as long as this object lives, so the braces limit it to the calls
        // under test.
        NoAlignedBlocks failing;
        EXPECT_EQ(m_device.OpenSaveGame(&game, u"Saved Data", nullptr), SAVEGAME_ERROR_GENERIC);
        EXPECT_EQ(game, nullptr);
        EXPECT_EQ(m_device.CreateSaveGame(&game, u"New", nullptr, 2, "1", true), SAVEGAME_ERROR_GENERIC);
        EXPECT_EQ(game, nullptr);
    }
    CQW_WIISaveGame direct(&m_device);
    // This object is not created through the device, so the test builds its path itself before
    // Open.
    direct.BuildPath();
    {
        NoAlignedBlocks failing;
        EXPECT_EQ(direct.Open(u"Saved Data", nullptr), SAVEGAME_ERROR_GENERIC);
        EXPECT_EQ(direct.GetSize(), 0u);
    }
    // Nothing was kept of the failed open: the object opens the save afterwards.
    EXPECT_EQ(direct.Open(u"Saved Data", nullptr), SAVEGAME_OK);
    const std::vector<u8> more = Pattern(64, 9);
    {
        NoAlignedBlocks failing;
        // Seeking to the end at 252 + 100 = 352 makes the write need a larger image, up to 416
        // bytes. When that cannot be had, size and position both stay at 352, with nothing half
        // written.
        ASSERT_EQ(direct.SeekSubFile(100), SAVEGAME_OK);
        EXPECT_EQ(direct.Write(more.data(), 64), SAVEGAME_ERROR_GENERIC);
    }
    EXPECT_EQ(direct.GetSize(), 352u);
    EXPECT_EQ(direct.GetPosition(), 352u);
}

TEST_F(WIISaveGameTest, TheLookupOrderIsPutBackOnEveryPath) {
    Start();
    // An order other than the one the save code uses for its own files, so that a path that forgot
    // to restore it would be noticed.
    CEnFile::SetAccessPriority(CEnFile::eAP_MixThenFile);
    SaveGameTest::ObservingFileSystem observer(&m_fs);

    int opened = 0;
    LoadData(&opened);  // missing
    EXPECT_EQ(opened, SAVEGAME_FILE_NOT_FOUND);
    EXPECT_EQ(CEnFile::GetAccessPriority(), CEnFile::eAP_MixThenFile);

    EXPECT_EQ(SaveNew(Pattern(20, 1)), SAVEGAME_OK);
    EXPECT_EQ(CEnFile::GetAccessPriority(), CEnFile::eAP_MixThenFile);
    LoadData(&opened);
    EXPECT_EQ(opened, SAVEGAME_OK);
    EXPECT_EQ(CEnFile::GetAccessPriority(), CEnFile::eAP_MixThenFile);

    // Failing commits: no description, no texture, a failed write.
    CQW_WIISaveGame::s_oBanner.Reset();
    // The earlier save built the banner, hence the reset above; the empty file now leaves the
    // commit without a usable description.
    m_disc.WriteFile("Saves/WII/seticon.dat", "");
    Reindex();
    EXPECT_EQ(SaveNew(Pattern(20, 2)), SAVEGAME_FAILED);
    EXPECT_EQ(CEnFile::GetAccessPriority(), CEnFile::eAP_MixThenFile);
    WriteIconsInfo(2, "icons.tpl", "missing.tpl");
    Reindex();
    EXPECT_EQ(SaveNew(Pattern(20, 2)), SAVEGAME_FAILED);
    EXPECT_EQ(CEnFile::GetAccessPriority(), CEnFile::eAP_MixThenFile);
    WriteIconsInfo(2);
    Reindex();
    // Set only after the description is valid again, so that this failure comes from writing and
    // not from building the banner.
    Host::NANDSetShortWrite(10);
    EXPECT_EQ(SaveNew(Pattern(20, 2)), SAVEGAME_FAILED);
    EXPECT_EQ(CEnFile::GetAccessPriority(), CEnFile::eAP_MixThenFile);

    // Every file of the save was looked for among plain files only.
    ASSERT_FALSE(observer.opens.empty());
    // The check above that something was recorded matters: over an empty list this loop would pass
    // without testing anything.
    for (const auto& o : observer.opens) EXPECT_EQ(o.priority, CEnFile::eAP_FileOnly) << o.name;
}
