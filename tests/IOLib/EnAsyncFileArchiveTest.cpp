/*
 * Checks how entries of ".mix" archives are read through the asynchronous game file and loaded by
 * the RAM drive. A test builds an archive in memory with Mix, adds it to the counting file system,
 * opens an entry and then steps frames with Update or RunUntilIdle. Record gathers what the file
 * reports, and the file system's log shows which reads were asked of the archive. Take and Reads
 * both hand over what is new since their last call, so a report or read that is not taken turns up
 * in the next comparison.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "IOLib/CEnAsyncFile.h"
#include "IOLib/CMixWriter.h"
#include "IOLib/CMixerArchives.h"
#include "IOLib/CMixerRTLib.h"
#include "tests/IOLib/RamDriveFixture.h"

using IOLibTest::Pak;
using IOLibTest::Pattern;
using Request = IOLibTest::CountingAsyncFileSystem::Request;

namespace {

// One callback of the game file. In these tests operation 2 is an open, 3 a read, 5 a seek and 6 a
// close, with kError added on failure. The value is the size of the entry; the amount is the bytes
// read or the position reached, and 0 for opens and closes.
struct Reported {
    int operation;
    unsigned long long value;
    unsigned int amount;
    bool operator==(const Reported& o) const {
        return operation == o.operation && value == o.value && amount == o.amount;
    }
};

// Lets googletest print a failed comparison readably; the operation is in hex so that the error
// bit stands out from the code.
std::ostream& operator<<(std::ostream& os, const Reported& r) {
    return os << "{op 0x" << std::hex << r.operation << std::dec << ", value " << r.value << ", amount " << r.amount
              << "}";
}

const int kError = static_cast<int>(CEnAsyncFile::kErrorBit);

struct Entry {
    std::string name;
    std::string bytes;
    CMixWriter::EPacking packing;
};

// Entries go in as listed, and some tests depend on where their bytes land. A refused entry fails
// the test but does not stop it, as EXPECT_TRUE is not fatal.
std::string Mix(const std::vector<Entry>& entries) {
    CMixWriter writer;
    for (const Entry& e : entries) {
        EXPECT_TRUE(writer.AddFile(e.name, std::vector<uint8_t>(e.bytes.begin(), e.bytes.end()), e.packing));
    }
    const std::vector<uint8_t> bytes = writer.Build();
    return std::string(bytes.begin(), bytes.end());
}

// The game file layer with the ".mix" archive layer and the RAM drive over the counting
// file system; the default lookup order is archives only, as in the game.
class ArchiveAsyncTest : public IOLibTest::RamDriveTest {
protected:
    void SetUp() override {
        RamDriveTest::SetUp();
        CEnFile::SetMixerArchives(&CMixerArchives::Instance());
        CEnFile::SetAccessPriority(CEnFile::eAP_MixOnly);
        file.SetCallback(&Record, this);
    }
    void TearDown() override {
        // Closed while the fixture is still whole, because the close is reported to Record, which
        // writes to reports. The language directory and lookup order are static settings of
        // CEnFile and would otherwise carry over into the next test.
        file.Close();
        CEnFile::SetLanguageDirectory("");
        CEnFile::SetAccessPriority(CEnFile::eAP_FileThenMix);
        RamDriveTest::TearDown();
    }
    static void Record(CEnAsyncFile*, unsigned long long value, unsigned int amount, int operation, void* user) {
        static_cast<ArchiveAsyncTest*>(user)->reports.push_back({operation, value, amount});
    }
    std::vector<Reported> Take() {
        std::vector<Reported> r;
        r.swap(reports);
        return r;
    }
    // Archive positions and lengths of the reads asked since the last call.
    std::vector<std::pair<unsigned long long, unsigned long long>> Reads() {
        std::vector<std::pair<unsigned long long, unsigned long long>> out;
        // The log just grows, so an index is enough to remember what was seen. A bare call to
        // Reads skips the reads made so far.
        for (size_t i = m_seen; i < fs.log.size(); ++i) {
            if (fs.log[i].kind == 'r') out.push_back({fs.log[i].at, fs.log[i].bytes});
        }
        m_seen = fs.log.size();
        return out;
    }
    // An archive Data.mix whose second entry, Data\b.bin, starts at offset 100000.
    std::string OffsetArchive(const std::string& b) {
        // The archive begins with 16 bytes of header, so a.bin takes 99984 bytes to push b.bin to
        // 100000. That is 1696 bytes into the block at 98304 (3 * 32768), so the entry does not
        // start on a block boundary.
        return Mix({{"Data\\a.bin", Pattern(100000 - 16, 1), CMixWriter::kPlain}, {"Data\\b.bin", b, CMixWriter::kPlain}});
    }

    CEnAsyncFile file;
    std::vector<Reported> reports;

private:
    size_t m_seen = 0;
};

using ReadList = std::vector<std::pair<unsigned long long, unsigned long long>>;

}  // namespace

TEST_F(ArchiveAsyncTest, UnpackedEntryReadsInWholeAlignedBlocks) {
    const std::string b = Pattern(80000, 2);
    fs.AddFile("Data.mix", OffsetArchive(b));
    // The size is known as soon as Open returns, before any frame has run.
    ASSERT_EQ(file.Open("Data\\b.bin", "rb"), 1);
    EXPECT_EQ(file.GetSize(), 80000);

    // The open: a seek to the block holding the entry's start, then that block.
    fs.Update();
    // The first frame completes the open of the archive file, the second the seek; the third
    // brings the block and with it the report.
    fs.Update();
    EXPECT_TRUE(Take().empty()) << "not opened before the first block is here";
    EXPECT_EQ(fs.Requests('s').back().at, 98304u);
    fs.Update();
    EXPECT_EQ(Take(), std::vector<Reported>({{2, 80000, 0}}));
    EXPECT_EQ(Reads(), ReadList({{98304, 32768}}));
    EXPECT_EQ(file.GetPos(), 0);

    // 70000 bytes: 31072 from the buffered block, one block straight into the
    // destination, then one block through the buffer for the last 6160 bytes.
    std::string buffer(70000, '\0');
    // The answer is 0 because the read is still running; its amount comes with the report. The
    // buffered block ends at 131072, which leaves 131072 - 100000 = 31072 bytes of the entry in
    // it.
    EXPECT_EQ(file.Read(&buffer[0], 1, 70000), 0);
    EXPECT_EQ(Reads(), ReadList({{131072, 32768}}));
    fs.Update();
    EXPECT_TRUE(Take().empty());
    // The second block is asked for when the first has arrived, so the log gains one read per
    // frame. It is a whole block although the entry ends at 180000, 16160 bytes into it.
    EXPECT_EQ(Reads(), ReadList({{163840, 32768}}));
    fs.Update();
    EXPECT_EQ(Take(), std::vector<Reported>({{3, 80000, 70000}}));
    EXPECT_TRUE(buffer == b.substr(0, 70000));
    EXPECT_EQ(file.GetPos(), 70000);
    EXPECT_FALSE(file.Eof());

    // The rest of the entry is in the buffered block: served before Read returns.
    std::string rest(10000, '\0');
    file.Read(&rest[0], 1, 10000);
    EXPECT_EQ(Take(), std::vector<Reported>({{3, 80000, 10000}}));
    EXPECT_EQ(rest, b.substr(70000));
    EXPECT_TRUE(Reads().empty());
    EXPECT_TRUE(file.Eof());

    file.Close();
    // The close is reported inside Close, without a frame.
    EXPECT_EQ(Take(), std::vector<Reported>({{6, 80000, 0}}));
}

TEST_F(ArchiveAsyncTest, SmallReadAtTheStartNeedsNoNewBlock) {
    const std::string b = Pattern(500, 3);
    fs.AddFile("Data.mix", Mix({{"Data\\small.bin", b, CMixWriter::kPlain}}));
    // The name may carry a device. The entry lies in the archive's first block, which the open has
    // already fetched, so the read below is answered without running a frame.
    ASSERT_EQ(file.Open("dvd:\\Data\\small.bin", "rb"), 1);
    fs.RunUntilIdle();
    EXPECT_EQ(Take(), std::vector<Reported>({{2, 500, 0}}));
    Reads();
    char ten[10];
    file.Read(ten, 1, 10);
    EXPECT_EQ(Take(), std::vector<Reported>({{3, 500, 10}}));
    EXPECT_EQ(std::string(ten, 10), b.substr(0, 10));
    EXPECT_TRUE(Reads().empty());
}

TEST_F(ArchiveAsyncTest, ReadsBeforeTheOpenedReportAreRefused) {
    const std::string b = Pattern(500, 3);
    fs.AddFile("Data.mix", Mix({{"Data\\small.bin", b, CMixWriter::kPlain}}));
    ASSERT_EQ(file.Open("Data\\small.bin", "rb"), 1);
    char ten[10];
    file.Read(ten, 1, 10);
    // The refusal is reported at once with an amount of 0, and does not disturb the open, which
    // still reports normally afterwards.
    EXPECT_EQ(Take(), std::vector<Reported>({{3 | kError, 500, 0}}));
    fs.RunUntilIdle();
    EXPECT_EQ(Take(), std::vector<Reported>({{2, 500, 0}}));
    file.Read(ten, 1, 10);
    EXPECT_EQ(Take(), std::vector<Reported>({{3, 500, 10}}));
    EXPECT_EQ(std::string(ten, 10), b.substr(0, 10));
}

TEST_F(ArchiveAsyncTest, SeeksInsideTheBlockAreAtOnceOthersFetchABlock) {
    const std::string b = Pattern(80000, 4);
    fs.AddFile("Data.mix", OffsetArchive(b));
    ASSERT_EQ(file.Open("Data\\b.bin", "rb"), 1);
    fs.RunUntilIdle();
    Take();
    Reads();

    // The rows build on each other, so their order matters: origin 1 counts from where the row
    // before ended (100 - 50 = 50), origin 2 back from the end (80000 - 5 = 79995). Whether a seek
    // is immediate depends on the block the row before left buffered: 40000 is archive offset
    // 140000, in the block at 131072, so 40010 needs no read after it.
    const struct {
        int offset, origin;
        unsigned int position;
        bool atOnce;
    } rows[] = {
        {100, 0, 100, true},        // inside the block at 98304
        {-50, 1, 50, true},
        {-5, 0, 0, true},           // before the start: the start
        {40000, 0, 40000, false},   // the block at 131072
        {10, 1, 40010, true},
        {5, 2, 79995, false},       // the block at 163840
        {90000, 2, 0, false},       // before the start: the start
        {99999, 1, 80000, false},   // past the end: the end
    };
    for (const auto& r : rows) {
        file.Seek(r.offset, r.origin);
        if (!r.atOnce) {
            EXPECT_TRUE(Take().empty()) << r.offset;
            fs.RunUntilIdle();
            // One block is fetched per seek that leaves the buffer, however far it goes.
            EXPECT_EQ(Reads().size(), 1u) << r.offset;
        }
        EXPECT_EQ(Take(), std::vector<Reported>({{5, 80000, r.position}})) << r.offset << "," << r.origin;
        EXPECT_EQ(file.GetPos(), static_cast<int>(r.position));
    }
    // Reads go on from a seek.
    file.Seek(79990, 0);
    fs.RunUntilIdle();
    Take();
    char tail[10];
    file.Read(tail, 1, 10);
    EXPECT_EQ(Take(), std::vector<Reported>({{3, 80000, 10}}));
    EXPECT_EQ(std::string(tail, 10), b.substr(79990));
}

TEST_F(ArchiveAsyncTest, PackedEntryIsUnpackedBeforeItReportsOpen) {
    std::string b;
    // Repeats after 17 items, which gives the packer something to shorten.
    for (int i = 0; i < 3000; ++i) b += "track " + std::to_string(i % 17) + ";";
    fs.AddFile("Data.mix", Mix({{"Data\\a.bin", Pattern(40000, 1), CMixWriter::kPlain},
                                {"Data\\packed.txt", b, CMixWriter::kPacked}}));
    ASSERT_EQ(file.Open("Data\\packed.txt", "rb"), 1);
    fs.Update();  // opened: a seek to the block of the packed bytes
    fs.Update();  // the packed bytes are read in one request
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(Reads().size(), 1u);
    fs.Update();
    EXPECT_EQ(Take(), std::vector<Reported>({{2, b.size(), 0}}));
    EXPECT_EQ(file.GetStream(), nullptr) << "the archive file is closed and forgotten";
    EXPECT_FALSE(fs.HasPending());

    // From now on every request is answered before it returns.
    std::string all(b.size() + 10, '\0');
    // Ten bytes more than the entry holds are asked for; the read is cut to its size and, unlike a
    // read that has to wait, answers the count itself.
    EXPECT_EQ(file.Read(&all[0], 1, static_cast<int>(all.size())), static_cast<int>(b.size()));
    EXPECT_EQ(Take(), std::vector<Reported>({{3, b.size(), static_cast<unsigned int>(b.size())}}));
    EXPECT_TRUE(all.substr(0, b.size()) == b);
    EXPECT_TRUE(file.Eof());

    // These also run on from one another: 5 from 0 gives 5, then -9 from 5 stops at 0. The offsets
    // of 1 << 30 go far past either end and stop at the start and at the size.
    const struct {
        int offset, origin;
        unsigned int position;
    } seeks[] = {{10, 0, 10}, {-4, 0, 0}, {5, 1, 5}, {-9, 1, 0}, {3, 2, static_cast<unsigned int>(b.size() - 3)},
                 {1 << 30, 2, 0}, {1 << 30, 0, static_cast<unsigned int>(b.size())}};
    for (const auto& s : seeks) {
        file.Seek(s.offset, s.origin);
        EXPECT_EQ(Take(), std::vector<Reported>({{5, b.size(), s.position}})) << s.offset << "," << s.origin;
        EXPECT_EQ(file.GetPos(), static_cast<int>(s.position));
    }
    file.Seek(7, 0);
    Take();
    char four[4];
    // Two items of two bytes: the answer counts items, not the 4 bytes read.
    EXPECT_EQ(file.Read(four, 2, 2), 2);
    EXPECT_EQ(std::string(four, 4), b.substr(7, 4));
    EXPECT_FALSE(fs.HasPending());
    file.Close();
    // The read above left its report as well, so the close is the last of those taken.
    EXPECT_EQ(Take().back(), (Reported{6, b.size(), 0}));
}

TEST_F(ArchiveAsyncTest, DamagedPackedEntryFailsItsOpen) {
    const std::string b(5000, 'q');
    std::string mix = Mix({{"Data\\packed.txt", b, CMixWriter::kPacked}});
    // The packed bytes start right after the 16-byte header: make the first code one
    // the unpacker cannot know.
    mix[16] = '\xFF';
    mix[17] = '\xFF';
    fs.AddFile("Data.mix", mix);
    // Open still answers 1, because the entry is found; the damage shows when its bytes have
    // arrived and are unpacked.
    ASSERT_EQ(file.Open("Data\\packed.txt", "rb"), 1);
    fs.RunUntilIdle();
    const std::vector<Reported> got = Take();
    // The failure takes the place of the opened report, so there is one report and not two. It
    // still gives the unpacked size, 5000.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].operation, 2 | kError);
    EXPECT_EQ(got[0].value, 5000u);
    char c;
    file.Read(&c, 1, 1);
    EXPECT_EQ(Take().at(0).operation, 3 | kError) << "nothing to read from a failed entry";
}

TEST_F(ArchiveAsyncTest, AnOpenEntryHoldsItsArchive) {
    const std::string b = Pattern(3000, 6);
    fs.AddFile("Data.mix", Mix({{"Data\\b.bin", b, CMixWriter::kPlain}}));
    ASSERT_EQ(file.Open("Data\\b.bin", "rb"), 1);
    ASSERT_EQ(CMixerRTLib::s_iNumChachedLib, 1);
    EXPECT_EQ(CMixerRTLib::s_apoCache[0]->GetOpenEntries(), 1);
    // The count of open entries keeps the archive in the cache while the file is open.
    EXPECT_EQ(CMixerRTLib::FreeHoldestUnusedLib(), 0) << "an archive in use is not released";
    fs.RunUntilIdle();
    Take();

    // Closing the whole archive layer under the open file: it keeps reading from its
    // own handle on the archive file and its own copy of the entry's record.
    CMixerRTLib::ResetCache();
    std::string all(3000, '\0');
    file.Read(&all[0], 1, 3000);
    fs.RunUntilIdle();
    EXPECT_EQ(Take(), std::vector<Reported>({{3, 3000, 3000}}));
    EXPECT_TRUE(all == b);
    file.Close();

    // The reset emptied the cache, so this open brings the archive in again. Closing before any
    // frame has run must still give up the hold, or the count below would stay at 1 and the
    // archive could not be released.
    ASSERT_EQ(file.Open("Data\\b.bin", "rb"), 1);
    file.Close();
    EXPECT_EQ(CMixerRTLib::s_apoCache[0]->GetOpenEntries(), 0);
    EXPECT_EQ(CMixerRTLib::FreeHoldestUnusedLib(), 1);
}

TEST_F(ArchiveAsyncTest, LanguageFormFirstThenPlainFiles) {
    fs.AddFile("Data.mix", Mix({{"Data\\ENG\\t.txt", "english", CMixWriter::kPlain},
                                {"Data\\t.txt", "neutral", CMixWriter::kPlain}}));
    fs.AddFile("Data\\loose.txt", "loose");
    // ENG has its own form of t.txt in the archive; FRA has none and falls back to the neutral
    // one. The loose file is in no archive and is still found, although the lookup order is
    // archives only. "english" and "neutral" are equally long, so the text itself has to be
    // compared.
    const struct {
        const char* language;
        const char* name;
        const char* text;
    } rows[] = {{"ENG", "Data\\t.txt", "english"}, {"", "Data\\t.txt", "neutral"}, {"FRA", "Data\\t.txt", "neutral"},
                {"", "Data\\loose.txt", "loose"}};
    for (const auto& r : rows) {
        CEnFile::SetLanguageDirectory(r.language);
        ASSERT_EQ(file.Open(r.name, "rb"), 1) << r.name;
        fs.RunUntilIdle();
        Take();
        // Zero-filled and longer than any of the texts, so what is read ends in a zero for
        // EXPECT_STREQ.
        char text[16] = {};
        file.Read(text, 1, static_cast<int>(std::strlen(r.text)));
        fs.RunUntilIdle();
        EXPECT_STREQ(text, r.text) << r.language << " " << r.name;
        file.Close();
    }
}

TEST_F(ArchiveAsyncTest, RamDriveLoadsFilesFromArchives) {
    const auto members = std::vector<std::pair<std::string, std::string>>{
        {"Data\\Menus\\Main.vxf", Pattern(1000, 1)}, {"Data\\Menus\\Options.vxf", Pattern(40000, 2)}};
    const std::string pak = Pak(members);
    // Starts at offset 16 and ends past 65536, so loading it takes more than one block; the packed
    // entry and the pak file exercise the other two kinds of load.
    const std::string plain = Pattern(70000, 8);
    std::string packed;
    for (int i = 0; i < 4000; ++i) packed += "lap " + std::to_string(i % 9) + "\n";
    fs.AddFile("Data.mix", Mix({{"Data\\plain.bin", plain, CMixWriter::kPlain},
                                {"Data\\packed.txt", packed, CMixWriter::kPacked},
                                {"Data\\Menus\\MenuPak.pak", pak, CMixWriter::kPlain}}));
    for (const char* name : {"Data\\plain.bin", "Data\\packed.txt", "Data\\Menus\\MenuPak.pak"}) {
        ASSERT_EQ(drive->AsyncLoad(name, CQW_RamDrive::eQW_FC_Menu), 2) << name;
        // The limit of 50 frames turns a load that never finishes into a failure of the next check
        // instead of a hang.
        for (int i = 0; i < 50 && drive->IsLoading(); ++i) fs.Update();
        EXPECT_FALSE(drive->IsLoading());
        EXPECT_EQ(drive->IsLoaded(name), 1) << name;
    }
    EXPECT_TRUE(Held("Data\\plain.bin") == plain);
    EXPECT_TRUE(Held("Data\\packed.txt") == packed);
    // The pak file is taken apart on loading: its members are held under their own names.
    for (const auto& m : members) EXPECT_TRUE(Held(m.first.c_str()) == m.second);
    // Counts synchronous and asynchronous handles alike, so a handle left open by one of the three
    // loads would show here.
    EXPECT_EQ(fs.OpenFiles(), 1) << "only the archive layer's own handle stays open";
}
