/*
 * Checks the RAM drive's immediate loads and the way it keeps its files, over the counting
 * in-memory file system. Load reads a file at once and adds a reference, or only adds the
 * reference when the name is already held; RemoveFile takes one away and drops the file with the
 * last. Containers are split into members that become files of their own, tied to the container's
 * record. Other tests cover bytes that outlive their file while a game file is open, damaged
 * directories, and the container reader fed by hand in small runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IOLib/CQW_RamDriveDataPak.h"
#include "Platform/Host/ByteOrder.h"
#include "tests/IOLib/RamDriveFixture.h"

using IOLibTest::Pak;
using IOLibTest::Pattern;
using IOLibTest::RamDriveTest;
using Strings = std::vector<std::string>;

namespace {

const CQW_RamDrive::EQW_FileCategories kMenu = CQW_RamDrive::eQW_FC_Menu;
const CQW_RamDrive::EQW_FileCategories kJukebox = CQW_RamDrive::eQW_FC_Jukebox;

const char* const kPakName = "Data\\Menus\\MenuPak.pak";

// Three members, the second straddling the first 32 KB chunk boundary.
std::vector<std::pair<std::string, std::string>> ThreeMembers() {
    // After a directory of 132 bytes the members start at 132, 1132 and 41132, and the container
    // ends at 46132.
    return {{"Data\\Menus\\Main.vxf", Pattern(1000, 1)},
            {"Data\\Menus\\Options.vxf", Pattern(40000, 2)},
            {"Data\\Menus\\Font.bin", Pattern(5000, 3)}};
}

// Writes v big-endian at the given offset. A string that is too short grows with zeros first, so
// the helper both appends fields and overwrites existing ones.
void PutBE32(std::string& s, size_t at, uint32_t v) {
    if (s.size() < at + 4) s.resize(at + 4, '\0');
    Host::StoreBE32(&s[at], v);
}

// A container written without the writer's checks on names.
std::string RawPak(const std::vector<std::pair<std::string, std::string>>& members) {
    std::string s;
    // Writing at 4 into an empty string also creates the four zero bytes before it, which
    // completes the 8-byte header.
    PutBE32(s, 4, static_cast<uint32_t>(members.size()));
    for (const auto& m : members) {
        const size_t at = s.size();
        // The length is not rounded up to 4 as the writer does it: a name of two characters gives
        // an entry of 23 bytes, not 24.
        PutBE32(s, at, static_cast<uint32_t>(20 + m.first.size() + 1));
        PutBE32(s, at + 8, static_cast<uint32_t>(m.second.size()));
        // Fills the rest of the 20 fixed bytes with zeros, so that the name starts at its proper
        // place.
        s.resize(at + 20);
        s += m.first;
        s += '\0';
    }
    // The members' bytes follow the directory in entry order, with nothing between them.
    for (const auto& m : members) s += m.second;
    return s;
}

}  // namespace

TEST_F(RamDriveTest, LoadingTwiceGivesOneFileWithTwoReferences) {
    fs.AddFile("Data\\x.dat", "bytes");
    EXPECT_EQ(drive->Load("Data\\x.dat", kMenu), 1);
    EXPECT_EQ(drive->Load("Data\\x.dat", kMenu), 1);
    // The second Load found the name in memory and did not go to the disc.
    EXPECT_EQ(fs.syncOpens, 1);
    EXPECT_EQ(Names(), Strings({"Data\\x.dat"}));
    EXPECT_EQ(References("Data\\x.dat"), 2);
    EXPECT_EQ(Held("Data\\x.dat"), "bytes");

    // Two loads need two removals: the first leaves the file served, the second drops it.
    drive->RemoveFile("Data\\x.dat");
    EXPECT_EQ(drive->IsLoaded("Data\\x.dat"), 1);
    EXPECT_EQ(References("Data\\x.dat"), 1);
    drive->RemoveFile("Data\\x.dat");
    EXPECT_EQ(drive->IsLoaded("Data\\x.dat"), 0);
    EXPECT_TRUE(Names().empty());
}

TEST_F(RamDriveTest, DeviceCaseAndSeparatorDoNotMakeAnotherFile) {
    fs.AddFile("Data\\x.dat", "bytes");
    ASSERT_EQ(drive->Load("dvd:\\Data\\x.dat", kMenu), 1);
    // Taken after the first load, so anything the loop adds to the count would be a disc open.
    const int opens = fs.syncOpens;
    for (const char* name : {"dvd:\\Data\\x.dat", "DATA\\X.DAT", "Data/x.dat", "Data\\x.dat"}) {
        EXPECT_EQ(drive->IsLoaded(name), 1) << name;
        EXPECT_EQ(ReadThroughGameFile(name), "bytes") << name;
        EXPECT_EQ(drive->Load(name, kMenu), 1) << name;
    }
    EXPECT_EQ(fs.syncOpens, opens) << "every form was served from memory";
    EXPECT_EQ(Names().size(), 1u);
    // One from the first load and one from each of the four spellings in the loop.
    EXPECT_EQ(References("Data\\x.dat"), 5);
    EXPECT_EQ(drive->IsLoaded("Data\\y.dat"), 0);
}

TEST_F(RamDriveTest, MissingOrShortFilesAddNothing) {
    fs.AddFile("Data\\short.dat", "abc", 10);  // claims ten bytes, holds three
    EXPECT_EQ(drive->Load("Data\\none.dat", kMenu), 0);
    // A read that comes up short must not leave a partly filled file under the name.
    EXPECT_EQ(drive->Load("Data\\short.dat", kMenu), 0);
    EXPECT_EQ(drive->Load("", kMenu), 0);
    EXPECT_TRUE(Names().empty());
}

TEST_F(RamDriveTest, EmptyFileIsServedAsEmpty) {
    fs.AddFile("Data\\empty.dat", "");
    ASSERT_EQ(drive->Load("Data\\empty.dat", kMenu), 1);
    const void* data = nullptr;
    int size = -1;
    // The result matters more than the size: an empty file counts as found, so readers need not go
    // to the disc for it.
    EXPECT_TRUE(drive->FindFileData("Data\\empty.dat", &data, &size));
    EXPECT_EQ(size, 0);
    const int opens = fs.syncOpens;
    EXPECT_EQ(ReadThroughGameFile("Data\\empty.dat"), "");
    EXPECT_EQ(fs.syncOpens, opens);
}

TEST_F(RamDriveTest, AddFileOnALoadedNameReplacesAndFreesItsBytes) {
    const MEMHeapHandle heap = NOX::CExtMemAllocatorBase::s_ExtMemHandle;
    const u32 freeBefore = MEMGetTotalFreeSizeForExpHeap(heap);
    // AddFile hands the block over to the drive, so the test does not free it. The drive's own
    // allocator must be used, as the drive gives the block back to that heap.
    void* first = NOX::CExtMemAllocatorBase::Malloc(4096, 32, "", 0, "");
    std::memcpy(first, "old", 3);
    CQW_RamDriveFile* record = nullptr;
    ASSERT_EQ(drive->AddFile("Data\\pic.tpl", first, 3, kMenu, &record), 1);
    ASSERT_NE(record, nullptr);

    void* second = NOX::CExtMemAllocatorBase::Malloc(4096, 32, "", 0, "");
    std::memcpy(second, "new!", 4);
    CQW_RamDriveFile* again = nullptr;
    ASSERT_EQ(drive->AddFile("dvd:\\DATA\\PIC.TPL", second, 4, kJukebox, &again), 1);
    // The same record is kept and only its bytes change. The reference count stays at 1, and the
    // category stays that of the first call, not kJukebox.
    EXPECT_EQ(again, record);
    EXPECT_EQ(record->GetReferences(), 1);
    EXPECT_EQ(record->GetCategory(), kMenu);
    EXPECT_EQ(Held("Data\\pic.tpl"), "new!");

    // One removal is enough because replacing the bytes added no reference.
    drive->RemoveFile("Data\\pic.tpl");
    EXPECT_EQ(MEMGetTotalFreeSizeForExpHeap(heap), freeBefore) << "both blocks went back to the heap";
}

// A game file opened over a RAM-drive file holds its bytes: a container that brings the
// same name again replaces the drive's bytes, and the next load may reuse the freed room,
// yet the open file keeps reading its own bytes. They go back to the heap when it closes.
TEST_F(RamDriveTest, OpenFileKeepsReadingItsBytesAfterTheNameIsReplaced) {
    const MEMHeapHandle heap = NOX::CExtMemAllocatorBase::s_ExtMemHandle;
    const std::string first = Pattern(200000, 21);
    const std::string fromPak = Pattern(200000, 22);
    const std::string other = Pattern(200000, 23);
    fs.AddFile("Data\\big.dat", first);
    fs.AddFile("Data\\BigPak.pak", Pak({{"Data\\big.dat", fromPak}}));
    fs.AddFile("Data\\other.dat", other);

    ASSERT_EQ(drive->Load("Data\\big.dat", kMenu), 1);
    CEnFile file;
    ASSERT_EQ(file.Open("Data\\big.dat", "rb"), 1);
    char head[16];
    // Reads a few bytes before the replacement, so the file is already in use when its name gets
    // new bytes.
    ASSERT_EQ(file.Read(head, 1, 16), 16);
    EXPECT_EQ(std::string(head, 16), first.substr(0, 16));

    // The member has the same name as the loaded file, so the drive switches to the container's
    // bytes while the game file still holds the old ones.
    ASSERT_EQ(drive->Load("Data\\BigPak.pak", kMenu), 1);
    EXPECT_TRUE(Held("Data\\big.dat") == fromPak);
    // A load of the same size would very likely land in the old block if that had been freed too
    // early, and the comparison below would show it.
    ASSERT_EQ(drive->Load("Data\\other.dat", kMenu), 1);

    std::string got(1000, '\0');
    // Far beyond the 16 bytes read so far, so the data has to be fetched from the held block now.
    file.Seek(150000, 0);
    ASSERT_EQ(file.Read(&got[0], 1, 1000), 1000);
    EXPECT_TRUE(got == first.substr(150000, 1000)) << "the open file was served other bytes";
    std::string all(first.size(), '\0');
    file.Seek(0, 0);
    ASSERT_EQ(file.Read(&all[0], 1, static_cast<int>(all.size())), static_cast<int>(all.size()));
    EXPECT_TRUE(all == first);
    // A new open sees the container's bytes.
    EXPECT_TRUE(ReadThroughGameFile("Data\\big.dat") == fromPak);
    EXPECT_TRUE(ReadThroughGameFile("Data\\other.dat") == other);

    // The old bytes are now held by the open file alone, so closing it must return at least their
    // 200000 bytes. More may come back, hence the comparison with "at least".
    const u32 freeWhileOpen = MEMGetTotalFreeSizeForExpHeap(heap);
    file.Close();
    EXPECT_GE(MEMGetTotalFreeSizeForExpHeap(heap), freeWhileOpen + 200000) << "the last holder gave the bytes back";
}

// The same hold keeps the bytes through every way the drive drops a file.
TEST_F(RamDriveTest, OpenFileOutlivesTheRemovalOfItsFile) {
    const std::string bytes = Pattern(100000, 31);
    fs.AddFile("Data\\x.dat", bytes);
    fs.AddFile("Data\\y.dat", Pattern(100000, 32));
    const struct {
        const char* how;
        // Lambdas without captures convert to plain function pointers, so each way of dropping the
        // file is one row.
        void (*drop)(CQW_RamDrive*);
    } ways[] = {
        {"RemoveFile", [](CQW_RamDrive* d) { d->RemoveFile("Data\\x.dat"); }},
        {"RemoveFiles", [](CQW_RamDrive* d) { d->RemoveFiles(kMenu); }},
        {"Reset", [](CQW_RamDrive* d) { d->Reset(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        ASSERT_EQ(drive->Load("Data\\x.dat", kMenu), 1);
        CEnFile file;
        ASSERT_EQ(file.Open("Data\\x.dat", "rb"), 1);
        way.drop(drive);
        // The drive forgets the name at once, although the bytes live on for the open file.
        EXPECT_EQ(drive->IsLoaded("Data\\x.dat"), 0);
        ASSERT_EQ(drive->Load("Data\\y.dat", kJukebox), 1);  // may take the room given back
        std::string got(bytes.size(), '\0');
        file.Seek(0, 0);
        ASSERT_EQ(file.Read(&got[0], 1, static_cast<int>(got.size())), static_cast<int>(got.size()));
        EXPECT_TRUE(got == bytes);
        file.Close();
        // Drops y.dat as well, so each way starts with an empty drive.
        drive->Reset();
    }
}

TEST_F(RamDriveTest, ContainerMembersBecomeFilesOfTheDrive) {
    const auto members = ThreeMembers();
    fs.AddFile(kPakName, Pak(members));
    ASSERT_EQ(drive->Load(kPakName, kMenu), 1);
    EXPECT_EQ(fs.syncOpens, 1);

    CQW_RamDriveFile* container = drive->FindFile(kPakName);
    ASSERT_NE(container, nullptr);
    // The container's record stays as the owner of its members but has no bytes of its own; the
    // data is kept by the members.
    EXPECT_EQ(container->GetData(), nullptr);
    EXPECT_EQ(Held(kPakName), "") << "a container is not served from memory";
    for (const auto& m : members) {
        EXPECT_TRUE(Held(m.first.c_str()) == m.second) << m.first;
        CQW_RamDriveFile* member = drive->FindFile(m.first.c_str());
        ASSERT_NE(member, nullptr);
        // The parent link ties a member to its container, so that removing the container can find
        // what it brought in.
        EXPECT_EQ(member->GetParent(), container);
        EXPECT_EQ(member->GetCategory(), kMenu);
        EXPECT_EQ(member->GetReferences(), 1);
    }
    EXPECT_TRUE(ReadThroughGameFile("dvd:\\Data\\Menus\\Options.vxf") == members[1].second);
    EXPECT_EQ(fs.syncOpens, 1) << "members are read from memory";
}

TEST_F(RamDriveTest, RemovingAContainerDropsItsMembersWithItsLastReference) {
    const auto members = ThreeMembers();
    fs.AddFile(kPakName, Pak(members));
    ASSERT_EQ(drive->Load(kPakName, kMenu), 1);
    ASSERT_EQ(drive->Load(kPakName, kMenu), 1);
    EXPECT_EQ(References(kPakName), 2);

    // Another user still holds the container: its members stay.
    drive->RemoveFile(kPakName);
    // The container itself and its three members. The first removal took one of two references and
    // nothing else.
    EXPECT_EQ(Names().size(), 4u);
    drive->RemoveFile(kPakName);
    EXPECT_TRUE(Names().empty());
}

TEST_F(RamDriveTest, MemberLoadedOnItsOwnOutlivesTheContainer) {
    const auto members = ThreeMembers();
    fs.AddFile(kPakName, Pak(members));
    fs.AddFile(members[0].first, "own copy");
    ASSERT_EQ(drive->Load(members[0].first.c_str(), kJukebox), 1);
    ASSERT_EQ(drive->Load(kPakName, kMenu), 1);
    // The container adds its reference to the existing file and replaces "own copy" with its own
    // bytes; no second file of that name appears.
    EXPECT_EQ(References(members[0].first.c_str()), 2) << "its own user's and the container's";
    EXPECT_TRUE(Held(members[0].first.c_str()) == members[0].second);

    // Takes back just the container's reference. The one from the member's own Load keeps the file
    // until the next removal.
    drive->RemoveFile(kPakName);
    EXPECT_EQ(Names(), Strings({members[0].first}));
    drive->RemoveFile(members[0].first.c_str());
    EXPECT_TRUE(Names().empty());
}

TEST_F(RamDriveTest, MemberRemovedOnItsOwnLeavesTheContainerSound) {
    const auto members = ThreeMembers();
    fs.AddFile(kPakName, Pak(members));
    ASSERT_EQ(drive->Load(kPakName, kMenu), 1);
    drive->RemoveFile(members[1].first.c_str());
    EXPECT_EQ(drive->IsLoaded(members[1].first.c_str()), 0);
    // Removing the member clears the container's pointer to it. Otherwise removing the container
    // afterwards would follow a pointer to a freed record.
    EXPECT_EQ(drive->FindFile(kPakName)->GetDataPak()->GetMember(1)->record, nullptr);
    drive->RemoveFile(kPakName);
    EXPECT_TRUE(Names().empty());
}

TEST_F(RamDriveTest, RemoveFilesDropsACategoryWhateverItsReferences) {
    fs.AddFile(kPakName, Pak(ThreeMembers()));
    fs.AddFile("Music\\a.str", "a");
    fs.AddFile("Music\\b.str", "b");
    // The sound files are loaded before and after the container, so the removal has to take a
    // stretch out of the middle of the drive's list and join both ends.
    ASSERT_EQ(drive->Load("Music\\a.str", kJukebox), 1);
    ASSERT_EQ(drive->Load(kPakName, kMenu), 1);
    ASSERT_EQ(drive->Load(kPakName, kMenu), 1);
    ASSERT_EQ(drive->Load("Music\\b.str", kJukebox), 1);

    // Unlike RemoveFile this ignores the count: the container has two references and still goes,
    // with its members.
    drive->RemoveFiles(kMenu);
    EXPECT_EQ(Names(), Strings({"Music\\a.str", "Music\\b.str"}));
    drive->Reset();
    EXPECT_TRUE(Names().empty());
}

TEST_F(RamDriveTest, EmptyContainersAndEmptyMembers) {
    // Without members the container is just its 8-byte header; it loads and is kept as a file like
    // any other.
    fs.AddFile("Data\\NonePak.pak", Pak({}));
    fs.AddFile("Data\\SomePak.pak", Pak({{"e1", ""}, {"full", "xyz"}, {"e2", ""}}));
    ASSERT_EQ(drive->Load("Data\\NonePak.pak", kMenu), 1);
    ASSERT_EQ(drive->Load("Data\\SomePak.pak", kMenu), 1);
    // A container comes before its members, which follow in directory order. Empty members are
    // listed too, even as the last one, where no data is left to complete them.
    EXPECT_EQ(Names(), Strings({"Data\\NonePak.pak", "Data\\SomePak.pak", "e1", "full", "e2"}));
    EXPECT_EQ(Held("full"), "xyz");
    const void* data = nullptr;
    int size = -1;
    EXPECT_TRUE(drive->FindFileData("e2", &data, &size));
    EXPECT_EQ(size, 0);
}

TEST_F(RamDriveTest, OnlyNamesWithBothMarksAreContainers) {
    const struct {
        const char* name;
        bool container;
    } rows[] = {
        {"Data\\MenuPak.pak", true}, {"Data\\Menu.pak", false}, {"Data\\MenuPak.PAK", false},
        {"Pak\\x.pak", true},        {"Data\\menupak.pak", false},
    };
    // The test is case-sensitive and needs both "Pak" and ".pak". "Pak" may stand anywhere in the
    // path, so the folder in "Pak\\x.pak" counts.
    for (const auto& r : rows) EXPECT_EQ(CQW_RamDrive::IsContainerName(r.name), r.container) << r.name;

    // A ".pak" without the second mark is kept as one plain file.
    const std::string bytes = Pak(ThreeMembers());
    fs.AddFile("Data\\Menu.pak", bytes);
    ASSERT_EQ(drive->Load("Data\\Menu.pak", kMenu), 1);
    EXPECT_TRUE(Held("Data\\Menu.pak") == bytes);
    EXPECT_EQ(Names().size(), 1u);
}

TEST_F(RamDriveTest, DamagedDirectoriesAreRefused) {
    // Each row below spoils one thing in a copy of these 64 bytes, so a refusal can be traced to
    // that one fault.
    const std::string good = Pak({{"ab", "12345"}, {"cd", "678"}});
    // In good: header 8, first entry at 8 (24 bytes), second at 32 (24 bytes), data at 56.
    struct Row {
        const char* what;
        std::string bytes;
    };
    std::vector<Row> rows;
    rows.push_back({"shorter than the header", good.substr(0, 6)});
    {
        std::string s = good;
        // The third entry would start at 56, in the members' data, where the text "1234" read as a
        // length gives 0x31323334.
        PutBE32(s, 4, 3);
        rows.push_back({"one entry more than written", s});
    }
    {
        std::string s = good;
        // A reader that multiplied or reserved by this count before checking it could overflow or
        // run out of memory.
        PutBE32(s, 4, 0x7FFFFFFF);
        rows.push_back({"huge count", s});
    }
    {
        std::string s = good;
        // 21 bytes leave room for the terminating zero alone, so the entry cannot hold a name.
        PutBE32(s, 8, 21);
        rows.push_back({"entry too short for a name", s});
    }
    {
        std::string s = good;
        // A walk that adds the length to its position would never move on from this entry.
        PutBE32(s, 8, 0);
        rows.push_back({"entry of length 0", s});
    }
    {
        std::string s = good;
        // Spoils the second entry, so the first has already been accepted when the fault is met.
        PutBE32(s, 32, 0x10000);
        rows.push_back({"entry past the chunk", s});
    }
    {
        std::string s = good;
        s[8 + 20] = '\0';
        rows.push_back({"empty name", s});
    }
    {
        std::string s = good;
        // Fills bytes 28 to 31 up to the end of the entry; a search for the zero must stop there
        // and not run into the next entry.
        for (size_t i = 8 + 20; i < 32; ++i) s[i] = 'n';
        rows.push_back({"name without its zero", s});
    }
    {
        std::string s = good;
        // 6 + 3 = 9 bytes are claimed, but just 8 follow the directory.
        PutBE32(s, 8 + 8, 6);
        rows.push_back({"members larger than the container", s});
    }
    {
        std::string s = good;
        // This value turns negative as a signed 32-bit number, so a careless comparison would take
        // it for a small size.
        PutBE32(s, 8 + 8, 0x80000000u);
        rows.push_back({"member size beyond any file", s});
    }
    rows.push_back({"container cut short", good.substr(0, good.size() - 1)});
    // The writer refuses such names, so RawPak has to build these two containers.
    rows.push_back({"two names for one file", RawPak({{"Data\\a", "1"}, {"dvd:\\DATA/A", "2"}})});
    // The loop below loads each row under this very name, so the member would collide with its own
    // container.
    rows.push_back({"member named as the container", RawPak({{"x", "1"}, {"Data\\BadPak.pak", "2"}})});
    {
        // A directory that runs past the first chunk: 300 entries of 120 bytes.
        std::string s;
        // 8 + 300 * 120 = 36008 bytes, more than the 32768 of a chunk. The entries are sound and
        // their members empty, so the length of the directory is the one thing wrong.
        PutBE32(s, 4, 300);
        for (int i = 0; i < 300; ++i) {
            const size_t at = s.size();
            PutBE32(s, at, 120);
            s.resize(at + 120, '\0');
            const std::string name = "m" + std::to_string(i);
            s.replace(at + 20, name.size(), name);
        }
        rows.push_back({"directory beyond 32 KB", s});
    }

    for (const Row& r : rows) {
        // Each row replaces the file of the same name on the simulated disc. Nothing may stay in
        // the drive after a refusal, or the next Load would be answered from memory.
        fs.AddFile("Data\\BadPak.pak", r.bytes);
        EXPECT_EQ(drive->Load("Data\\BadPak.pak", kMenu), 0) << r.what;
        EXPECT_TRUE(Names().empty()) << r.what;
    }
    // Entries need no padding: the directory is walked by the lengths it gives.
    fs.AddFile("Data\\BadPak.pak", RawPak({{"ab", "12345"}, {"cd", "678"}}));
    // Entries of 23 bytes put the second one at 31 and the data at 54, so a reader that rounded to
    // 4 would miss both. It also shows that the name can still be loaded after the refusals.
    EXPECT_EQ(drive->Load("Data\\BadPak.pak", kMenu), 1);
    EXPECT_EQ(Held("ab"), "12345");
    EXPECT_EQ(Held("cd"), "678");
}

TEST(RamDriveDataPak, MemberStraddlingChunksIsFilledFromEach) {
    NOX::CExtMemAllocatorBase::Init();
    const std::string bytes = Pak({{"a", "0123456789"}, {"b", "abcdefghijklmnopqrst"}, {"c", "XY"}});
    // The members hold 10 + 20 + 2 = 32 bytes at the end of the container, so the directory ends
    // 32 bytes before it.
    const unsigned int dataStart = static_cast<unsigned int>(bytes.size() - 32);
    // Feed the members' bytes in runs of 7, cutting every member.
    CQW_RamDriveDataPak pak;
    unsigned int end = 0;
    // Gets the directory bytes and the size of the whole container, and reports in end where the
    // members' data begins.
    ASSERT_TRUE(pak.ReadDirectory(reinterpret_cast<const unsigned char*>(bytes.data()), dataStart,
                                  static_cast<unsigned int>(bytes.size()), &end));
    ASSERT_EQ(end, dataStart);
    std::vector<std::string> completed;
    for (unsigned int at = dataStart; at < bytes.size(); at += 7) {
        // 32 bytes make four runs of 7 and a last one of 4, so the last run must be shortened to
        // stay inside the string.
        const unsigned int n = std::min<unsigned int>(7, static_cast<unsigned int>(bytes.size()) - at);
        pak.FillChildData(reinterpret_cast<const unsigned char*>(bytes.data()) + at, n);
        // One run can finish more than one member, so the finished ones are drained in a loop. The
        // second run ends "a" and starts "b"; the fifth, bytes 28 to 31, completes both "b" and
        // "c".
        while (CQW_RamDriveDataPak::SMember* m = pak.NextCompleteMember()) {
            completed.push_back(std::string(m->name) + "=" +
                                std::string(reinterpret_cast<const char*>(m->data), m->size));
        }
    }
    EXPECT_TRUE(pak.IsComplete());
    EXPECT_EQ(completed, Strings({"a=0123456789", "b=abcdefghijklmnopqrst", "c=XY"}));
}
