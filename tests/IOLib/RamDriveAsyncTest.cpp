/*
 * Steps the RAM drive's asynchronous loads frame by frame over the counting in-memory file system.
 * AsyncLoad answers 2 when it starts a load, 1 when the request joins the load under way, 3 when
 * the file is already held and 0 when it refuses. Each fs.Update then moves the load on: normally
 * one frame for the open and one for each chunk of 32768 bytes. The tests look at the drive's
 * state, names and references and at the requests the file system counted, for loads that finish,
 * fail, are cancelled or lose their references.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IOLib/CEnAsyncFile.h"
#include "tests/IOLib/RamDriveFixture.h"

using IOLibTest::Pak;
using IOLibTest::Pattern;
using IOLibTest::RamDriveTest;
using Strings = std::vector<std::string>;

namespace {

const CQW_RamDrive::EQW_FileCategories kMenu = CQW_RamDrive::eQW_FC_Menu;
const char* const kPakName = "Data\\Menus\\MenuPak.pak";

// The entries take 40, 44 and 40 bytes, so with the 8-byte header and 46000 bytes of data the
// container has 46132 bytes and needs two chunks.
std::vector<std::pair<std::string, std::string>> ThreeMembers() {
    return {{"Data\\Menus\\Main.vxf", Pattern(1000, 1)},
            {"Data\\Menus\\Options.vxf", Pattern(40000, 2)},
            {"Data\\Menus\\Font.bin", Pattern(5000, 3)}};
}

// Adds frame stepping to the RAM drive fixture, and a check that a name really is absent from
// memory.
class RamDriveAsyncTest : public RamDriveTest {
protected:
    // Runs frames until the drive is idle; answers how many.
    int Frames(int limit = 100) {
        // The limit keeps a load that never ends from hanging the test. IsLoading is then still
        // true, so callers check it or the result afterwards.
        int n = 0;
        while (drive->IsLoading() && n < limit) {
            fs.Update();
            ++n;
        }
        return n;
    }
    // Nothing of name is served from memory: a game file open goes to the disc.
    void ExpectNotServed(const char* name) {
        EXPECT_EQ(drive->IsLoaded(name), 0) << name;
        EXPECT_EQ(Held(name), "") << name;
        // Attempts are counted, not successful opens, so the check also works for a container
        // member that does not exist as a file of its own.
        const int attempts = fs.syncOpenAttempts;
        ReadThroughGameFile(name);
        EXPECT_GT(fs.syncOpenAttempts, attempts) << name << " was served from memory";
    }
};

}  // namespace

TEST_F(RamDriveAsyncTest, ContainerLoadsOverSeveralFrames) {
    const auto members = ThreeMembers();
    const std::string bytes = Pak(members);
    fs.AddFile(kPakName, bytes);
    fs.AddFile("Data\\other.dat", "other");

    EXPECT_EQ(drive->AsyncLoad(kPakName, kMenu), 2);
    EXPECT_TRUE(drive->IsLoading());
    // Another spelling of the name under way joins that load and adds a reference. The next line
    // asks for a different file and is refused, as the drive runs one load at a time.
    EXPECT_EQ(drive->AsyncLoad("dvd:\\DATA\\MENUS\\MENUPAK.PAK", kMenu), 1);
    EXPECT_EQ(drive->AsyncLoad("Data\\other.dat", kMenu), 0);
    EXPECT_EQ(drive->IsLoaded(kPakName), 0);
    // Nothing of the container is served before it is whole.
    fs.Update();
    fs.Update();
    EXPECT_EQ(drive->GetBytesLoaded(), CQW_RamDrive::kChunkSize);
    // Main.vxf already lies whole inside the first chunk, at bytes 132 to 1131, and still must not
    // be visible.
    EXPECT_EQ(drive->IsLoaded(members[0].first.c_str()), 0);

    // One frame for the open, one a chunk: 46 KB and the directory take two.
    EXPECT_EQ(Frames(), 1);
    EXPECT_EQ(fs.frames, 3);
    std::vector<unsigned long long> reads;
    for (const auto& r : fs.Requests('r')) reads.push_back(r.bytes);
    // The second read asks for what remains, 46132 - 32768 = 13364 bytes, not for a full chunk.
    EXPECT_EQ(reads, std::vector<unsigned long long>({32768, bytes.size() - 32768}));
    EXPECT_EQ(fs.OpenFiles(), 0);

    EXPECT_EQ(drive->AsyncLoad(kPakName, kMenu), 3);
    // One reference each from the call that started the load, the one that joined it and the one
    // that found it loaded.
    EXPECT_EQ(References(kPakName), 3);
    const int opens = fs.syncOpens;
    for (const auto& m : members) {
        EXPECT_TRUE(Held(m.first.c_str()) == m.second) << m.first;
        EXPECT_TRUE(ReadThroughGameFile(("dvd:\\" + m.first).c_str()) == m.second) << m.first;
    }
    EXPECT_EQ(fs.syncOpens, opens) << "members are served without a disc read";
    EXPECT_EQ(fs.asyncOpens, 1);
}

TEST_F(RamDriveAsyncTest, LargeFileArrivesChunkByChunk) {
    const std::string bytes = Pattern(100000, 5);
    fs.AddFile("Sound\\music.str", bytes);
    ASSERT_EQ(drive->AsyncLoad("Sound\\music.str", CQW_RamDrive::eQW_FC_Jukebox), 2);
    EXPECT_EQ(drive->GetLoadState(), CQW_RamDrive::eLS_Opening);
    fs.Update();
    EXPECT_EQ(drive->GetLoadState(), CQW_RamDrive::eLS_Reading);
    // 100000 bytes are three full chunks and 1696 bytes more, so four reads follow the open.
    EXPECT_EQ(Frames(), 4);
    std::vector<unsigned long long> at;
    for (const auto& r : fs.Requests('r')) at.push_back(r.at);
    EXPECT_EQ(at, std::vector<unsigned long long>({0, 32768, 65536, 98304}));
    EXPECT_TRUE(Held("Sound\\music.str") == bytes);
    EXPECT_EQ(drive->GetLoadState(), CQW_RamDrive::eLS_Idle);
    EXPECT_EQ(drive->GetLoadingFile(), nullptr);
}

TEST_F(RamDriveAsyncTest, AReadErrorDropsTheFileAndFreesTheDrive) {
    for (int failing : {0, 1}) {
        const auto members = ThreeMembers();
        fs.AddFile(kPakName, Pak(members));
        // The index counts reads since the file system was made, hence the offset from asyncReads.
        // 0 fails the first chunk and 1 the second, when the first is already in memory.
        fs.failReadAt = fs.asyncReads + failing;
        ASSERT_EQ(drive->AsyncLoad(kPakName, kMenu), 2);
        EXPECT_EQ(drive->AsyncLoad(kPakName, kMenu), 1);
        Frames();
        EXPECT_FALSE(drive->IsLoading()) << failing;
        EXPECT_EQ(drive->GetLoadState(), CQW_RamDrive::eLS_Idle);
        EXPECT_EQ(fs.OpenFiles(), 0);
        EXPECT_TRUE(Names().empty()) << failing;
        for (const auto& m : members) ExpectNotServed(m.first.c_str());

        // The drive takes the next load.
        fs.failReadAt = -1;
        ASSERT_EQ(drive->AsyncLoad(kPakName, kMenu), 2) << failing;
        Frames();
        EXPECT_TRUE(Held(members[1].first.c_str()) == members[1].second);
        // Empties the drive, so that the next round's AsyncLoad starts a load instead of answering
        // 3.
        drive->Reset();
    }
}

TEST_F(RamDriveAsyncTest, CancellingKeepsNothingOfTheFile) {
    const std::string big = Pattern(80000, 7);
    fs.AddFile("Data\\big.dat", big);
    fs.AddFile(kPakName, Pak(ThreeMembers()));
    // Cancelled while opening, after one chunk, and with a container half read.
    const struct {
        const char* name;
        int frames;
    } rows[] = {{"Data\\big.dat", 0}, {"Data\\big.dat", 2}, {kPakName, 2}};
    for (const auto& r : rows) {
        ASSERT_EQ(drive->AsyncLoad(r.name, kMenu), 2);
        // No frame leaves the open pending. Two frames finish the open and one chunk: 32768 of
        // 80000 bytes, or of the container's 46132.
        for (int i = 0; i < r.frames; ++i) fs.Update();
        drive->AsyncClose();
        EXPECT_FALSE(drive->IsLoading()) << r.name << " " << r.frames;
        EXPECT_EQ(fs.OpenFiles(), 0);
        EXPECT_TRUE(Names().empty()) << r.name << " " << r.frames;
        ExpectNotServed(r.name);
        // One more frame must not let a late completion bring the cancelled file back.
        fs.Update();
        EXPECT_TRUE(Names().empty());
    }
    // This member was complete in the chunk read before the cancel, yet it must have gone with its
    // container.
    ExpectNotServed("Data\\Menus\\Main.vxf");
    ASSERT_EQ(drive->AsyncLoad("Data\\big.dat", kMenu), 2);
    Frames();
    EXPECT_TRUE(Held("Data\\big.dat") == big);
}

TEST_F(RamDriveAsyncTest, AFileShorterThanItsSizeIsDropped) {
    // The file claims 50000 bytes but holds 1000. The claimed size allows for an open and two
    // chunks, so more than three frames would mean that the drive keeps retrying.
    fs.AddFile("Data\\cut.dat", Pattern(1000, 1), 50000);
    ASSERT_EQ(drive->AsyncLoad("Data\\cut.dat", kMenu), 2);
    EXPECT_LE(Frames(), 3);
    EXPECT_FALSE(drive->IsLoading());
    EXPECT_TRUE(Names().empty());
}

TEST_F(RamDriveAsyncTest, ADamagedContainerIsDropped) {
    std::string bytes = Pak(ThreeMembers());
    // The count is big-endian, so changing its first byte turns 3 into 0x7F000003.
    bytes[4] = '\x7F';  // a member count the directory cannot hold
    fs.AddFile(kPakName, bytes);
    ASSERT_EQ(drive->AsyncLoad(kPakName, kMenu), 2);
    Frames();
    EXPECT_FALSE(drive->IsLoading());
    EXPECT_TRUE(Names().empty());
}

// A missing file is refused by the call itself, without a frame, and leaves no load behind that
// would block the next one.
TEST_F(RamDriveAsyncTest, MissingFileIsRefusedAtOnce) {
    EXPECT_EQ(drive->AsyncLoad("Data\\none.dat", kMenu), 0);
    EXPECT_FALSE(drive->IsLoading());
    EXPECT_EQ(drive->GetLoadingFile(), nullptr);
    fs.AddFile("Data\\x.dat", "x");
    EXPECT_EQ(drive->AsyncLoad("Data\\x.dat", kMenu), 2);
    Frames();
    EXPECT_EQ(Held("Data\\x.dat"), "x");
}

TEST_F(RamDriveAsyncTest, LoadingAtOnceTakesOverTheReferencesOfTheLoad) {
    fs.AddFile("Data\\x.dat", "abc");
    ASSERT_EQ(drive->AsyncLoad("Data\\x.dat", kMenu), 2);
    ASSERT_EQ(drive->AsyncLoad("Data\\x.dat", kMenu), 1);
    ASSERT_EQ(drive->Load("dvd:\\Data\\x.dat", kMenu), 1);
    EXPECT_EQ(References("Data\\x.dat"), 3);
    // The loaded file now carries the two references of the load as well as its own. With none
    // left, the load under way has nobody to deliver to and is thrown away when it ends.
    EXPECT_EQ(drive->GetLoadingFile()->GetReferences(), 0);
    Frames();
    EXPECT_EQ(Names(), Strings({"dvd:\\Data\\x.dat"})) << "the asynchronous copy is discarded";
    EXPECT_EQ(References("Data\\x.dat"), 3);
}

TEST_F(RamDriveAsyncTest, ReferencesDroppedDuringTheLoadDiscardItAtTheEnd) {
    fs.AddFile("Data\\x.dat", "abc");
    fs.AddFile("Data\\y.dat", "def");
    ASSERT_EQ(drive->AsyncLoad("Data\\x.dat", kMenu), 2);
    // Takes away the only reference. The load is not cancelled by this; it runs on and its result
    // is dropped at the end.
    drive->RemoveFile("Data\\x.dat");
    EXPECT_TRUE(drive->IsLoading());
    Frames();
    EXPECT_TRUE(Names().empty());

    ASSERT_EQ(drive->AsyncLoad("Data\\y.dat", kMenu), 2);
    ASSERT_EQ(drive->AsyncLoad("Data\\y.dat", kMenu), 1);
    // Two references were waiting here; after Reset one is left, so the file is kept when the load
    // ends.
    drive->Reset();
    Frames();
    EXPECT_EQ(Names(), Strings({"Data\\y.dat"}));
    EXPECT_EQ(References("Data\\y.dat"), 1);
}

TEST_F(RamDriveAsyncTest, EmptyFilesComplete) {
    for (bool atOnce : {false, true}) {
        fs.openAtOnce = atOnce;
        fs.AddFile("Data\\empty.dat", "");
        const int result = drive->AsyncLoad("Data\\empty.dat", kMenu);
        EXPECT_TRUE(result == 2) << atOnce;
        Frames();
        EXPECT_FALSE(drive->IsLoading());
        const void* data = nullptr;
        // Starts at -1 so that a reported 0 is known to have been written. FindFileData is asked
        // directly because Held gives "" both for an empty file and for none.
        int size = -1;
        EXPECT_TRUE(drive->FindFileData("Data\\empty.dat", &data, &size)) << atOnce;
        EXPECT_EQ(size, 0);
        drive->Reset();
    }
}

TEST_F(RamDriveAsyncTest, AConsoleStyleOpenRunsTheSameLoad) {
    fs.openAtOnce = true;
    const auto members = ThreeMembers();
    fs.AddFile(kPakName, Pak(members));
    ASSERT_EQ(drive->AsyncLoad(kPakName, kMenu), 2);
    EXPECT_EQ(drive->GetLoadState(), CQW_RamDrive::eLS_Reading) << "opened before AsyncLoad returned";
    // The open cost no frame, so the two chunks are the whole wait, against three frames with a
    // delayed open.
    EXPECT_EQ(Frames(), 2);
    for (const auto& m : members) EXPECT_TRUE(Held(m.first.c_str()) == m.second);
}

TEST_F(RamDriveAsyncTest, FreeingTheLayerDuringALoadLeavesNothingBehind) {
    fs.AddFile("Data\\big.dat", Pattern(80000, 2));
    ASSERT_EQ(drive->AsyncLoad("Data\\big.dat", kMenu), 2);
    fs.Update();
    CEnFile::FreeStaticResources();
    // The drive went with the layer, so the fixture's pointer must not be used again. The frames
    // below must not reach the freed drive, and TearDown's heap check would show a chunk buffer
    // left behind.
    drive = nullptr;
    EXPECT_EQ(fs.OpenFiles(), 0);
    fs.Update();
    fs.Update();
}
