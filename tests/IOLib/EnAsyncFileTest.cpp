/*
 * Drives CEnAsyncFile over a counting asynchronous file system and checks the reports its callback
 * delivers. The fixture installs that file system as the default and registers itself as the
 * callback's user pointer, so reports pile up in one list. A typical test issues a request, lets
 * the file system run with Update or RunUntilIdle, then drains the list with Take and compares it.
 * Since Take empties the list, a comparison covers just what arrived since the previous one, and a
 * leftover report would break the next check.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IOLib/CEnAsyncFile.h"
#include "IOLib/CFileWrapper.h"
#include "tests/IOLib/CountingAsyncFileSystem.h"
#include "tests/IOLib/RamDriveFixture.h"

using IOLibTest::CountingAsyncFileSystem;
using IOLibTest::Pattern;

namespace {

// One callback call. The tests see operation 2 for an open, 3 for a read, 5 for a seek and 6 for a
// close, with the error bit added on failure. For a completed read, value is bytes and amount is
// elements; for a completed seek, value is the new position.
struct Reported {
    int operation;
    unsigned long long value;
    unsigned int amount;
    bool operator==(const Reported& o) const {
        return operation == o.operation && value == o.value && amount == o.amount;
    }
};

// gtest finds this overload when an EXPECT_EQ fails. The operation is printed in hex so that the
// error bit stands apart from the operation number, and the stream goes back to decimal for the
// other two fields.
std::ostream& operator<<(std::ostream& os, const Reported& r) {
    return os << "{op 0x" << std::hex << r.operation << std::dec << ", value " << r.value << ", amount " << r.amount
              << "}";
}

// An int, so that 3 | kError stays an int and can initialise Reported::operation in braces without
// narrowing.
const int kError = static_cast<int>(CEnAsyncFile::kErrorBit);

class EnAsyncFileTest : public ::testing::Test {
protected:
    // With the archive layer set to null, names can resolve to plain files alone, although the
    // default order also allows archives. The previous layer is kept because these settings are
    // static and outlive the test.
    void SetUp() override {
        CFileWrapper::SetDefaultFileSystem(&fs);
        m_archives = CEnFile::GetMixerArchives();
        CEnFile::SetMixerArchives(nullptr);
        CEnFile::SetAccessPriority(CEnFile::eAP_FileThenMix);
        file.SetCallback(&Record, this);
    }
    // The file is closed first, while its file system is still installed and the fixture can still
    // take the close report. The language goes back to empty because one test sets it.
    void TearDown() override {
        file.Close();
        CEnFile::SetLanguageDirectory("");
        CEnFile::SetMixerArchives(m_archives);
        CFileWrapper::SetDefaultFileSystem(nullptr);
    }
    static void Record(CEnAsyncFile* f, unsigned long long value, unsigned int amount, int operation, void* user) {
        EnAsyncFileTest* self = static_cast<EnAsyncFileTest*>(user);
        self->reporters.push_back(f);
        self->reports.push_back({operation, value, amount});
    }
    std::vector<Reported> Take() {
        std::vector<Reported> r;
        r.swap(reports);
        return r;
    }

    // Declared before file, so it is destroyed after it: the file's destructor may still need the
    // file system it was opened on.
    CountingAsyncFileSystem fs;
    CEnAsyncFile file;
    std::vector<Reported> reports;
    // Take does not clear this list, so it grows over the whole test.
    std::vector<CEnAsyncFile*> reporters;

private:
    IMixerArchives* m_archives = nullptr;
};

}  // namespace

TEST_F(EnAsyncFileTest, PlainFileReportsEachStepWhenTheEngineCompletesIt) {
    const std::string bytes = Pattern(100, 9);
    fs.AddFile("Data\\x.dat", bytes);
    ASSERT_EQ(file.Open("Data\\x.dat", "rb", CEnFile::eAP_FileOnly), 1);
    EXPECT_TRUE(file.IsOpen());
    EXPECT_STREQ(file.FullName(), "Data\\x.dat");
    EXPECT_TRUE(Take().empty()) << "the open completes in the next frame";
    fs.Update();
    EXPECT_EQ(Take(), std::vector<Reported>({{2, 0, 0}}));
    EXPECT_EQ(reporters, std::vector<CEnAsyncFile*>({&file}));
    EXPECT_EQ(file.GetSize(), 100);

    char buffer[100] = {};
    // The return value is 0 although the read will succeed; the result comes with the report.
    // Three elements of 4 bytes give value 12 and amount 3, and the buffer has to live until then.
    EXPECT_EQ(file.Read(buffer, 4, 3), 0);
    EXPECT_TRUE(Take().empty());
    fs.Update();
    EXPECT_EQ(Take(), std::vector<Reported>({{3, 12, 3}})) << "value: bytes read, amount: elements asked";
    EXPECT_EQ(std::string(buffer, 12), bytes.substr(0, 12));
    EXPECT_EQ(file.GetPos(), 12);
    EXPECT_FALSE(file.Eof());

    // Each row starts where the previous one ended: 10 from the current position gives 15 because
    // the first row left it at 5. From the end, offsets count backwards, so 30 gives 100 - 30 =
    // 70. A target before the start is clamped to 0, and the last row leaves the file at its end
    // for the Eof check.
    const struct {
        int offset, origin;
        unsigned long long position;
    } seeks[] = {{5, 0, 5}, {10, 1, 15}, {30, 2, 70}, {-20, 0, 0}, {0, 2, 100}};
    for (const auto& s : seeks) {
        EXPECT_EQ(file.Seek(s.offset, s.origin), 1);
        fs.Update();
        EXPECT_EQ(Take(), std::vector<Reported>({{5, s.position, 0}})) << s.offset << "," << s.origin;
        EXPECT_EQ(file.GetPos(), static_cast<int>(s.position));
    }
    EXPECT_TRUE(file.Eof());

    EXPECT_EQ(file.Close(), 1);
    EXPECT_EQ(Take(), std::vector<Reported>({{6, 100, 0}})) << "reported before Close returns";
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(fs.OpenFiles(), 0);
    // One more frame shows that the close is not reported a second time.
    fs.Update();
    EXPECT_TRUE(Take().empty());
}

// A file system whose opens complete later would drop a request made on the busy file:
// until the opened report, reads and seeks are refused with an error report.
TEST_F(EnAsyncFileTest, RequestsBeforeTheOpenedReportAreRefused) {
    const std::string bytes = Pattern(40, 2);
    fs.AddFile("Data\\x.dat", bytes);
    ASSERT_EQ(file.Open("Data\\x.dat", "rb"), 1);
    char buffer[8];
    file.Read(buffer, 1, 8);
    file.Seek(4, 0);
    EXPECT_EQ(Take(), std::vector<Reported>({{3 | kError, 0, 0}, {5 | kError, 0, 0}}));
    EXPECT_EQ(fs.RunUntilIdle(), 1);
    // The refused read and seek are dropped, not queued: once the open completes, nothing else is
    // reported, and the caller has to ask again.
    EXPECT_EQ(Take(), std::vector<Reported>({{2, 0, 0}}));
    file.Read(buffer, 1, 8);
    fs.RunUntilIdle();
    EXPECT_EQ(Take(), std::vector<Reported>({{3, 8, 8}}));
    EXPECT_EQ(std::string(buffer, 8), bytes.substr(0, 8));
}

// The platform and language variants are looked up in order, most specific first, and only
// the name that is there is opened: the device's asynchronous open reports every name it
// cannot open as a missing file, which a variant the disc lacks is not.
TEST_F(EnAsyncFileTest, NameVariantsAreLookedUpInOrderAndOnlyTheOneThereIsOpened) {
    // The lookups are synchronous opens and stop at the first hit. In the first row all three
    // variants are missing, and the plain name is then opened without being looked up itself.
    const struct {
        const char* stored;
        std::vector<std::string> lookedUp;
        const char* opened;
    } cases[] = {
        {"Data\\x.dat",
         {"dvd:\\Data\\WII\\ENG\\x.dat", "dvd:\\Data\\WII\\x.dat", "dvd:\\Data\\ENG\\x.dat"},
         "dvd:\\Data\\x.dat"},
        {"Data\\ENG\\x.dat",
         {"dvd:\\Data\\WII\\ENG\\x.dat", "dvd:\\Data\\WII\\x.dat", "dvd:\\Data\\ENG\\x.dat"},
         "dvd:\\Data\\ENG\\x.dat"},
        {"Data\\WII\\ENG\\x.dat", {"dvd:\\Data\\WII\\ENG\\x.dat"}, "dvd:\\Data\\WII\\ENG\\x.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // A fresh file system per row starts with empty logs and holds just the one stored file.
        // It is declared before the variant object, so it outlives it.
        CountingAsyncFileSystem disc;
        disc.AddFile(c.stored, "x");
        CFileWrapper::SetDefaultFileSystem(&disc);
        CEnFile::SetLanguageDirectory("ENG");
        CEnAsyncFile variant;
        ASSERT_EQ(variant.Open("dvd:\\Data\\x.dat", "rb", CEnFile::eAP_FileOnly), 1);
        EXPECT_EQ(disc.syncOpenNames, c.lookedUp);
        std::vector<std::string> opens;
        for (const auto& r : disc.Requests('o')) opens.push_back(r.name);
        EXPECT_EQ(opens, std::vector<std::string>({c.opened}));
        variant.Close();
        CFileWrapper::SetDefaultFileSystem(&fs);
    }
}

TEST_F(EnAsyncFileTest, FailedOpensLeaveTheObjectClosedAndNameless) {
    fs.AddFile("Data\\x.dat", "x");
    // The second and third rows name a file that exists, so they fail on the priority value alone.
    // The others fail on a missing, empty or null name.
    const struct {
        const char* name;
        int priority;
    } rows[] = {{"Data\\none.dat", 2}, {"Data\\x.dat", 7}, {"Data\\x.dat", -1}, {"", 2}, {nullptr, 2}};
    for (const auto& r : rows) {
        EXPECT_EQ(file.Open(r.name, "rb", static_cast<CEnFile::EAccessPriority>(r.priority)), 0);
        EXPECT_FALSE(file.IsOpen());
        EXPECT_STREQ(file.FullName(), "");
    }
    // A failed open is told by the return value alone; no report follows in a later frame.
    fs.Update();
    EXPECT_TRUE(Take().empty());
}

TEST_F(EnAsyncFileTest, ErrorsComeBackAsErrorReports) {
    fs.AddFile("Data\\x.dat", Pattern(64, 1));
    fs.failReadAt = 0;
    ASSERT_EQ(file.Open("Data\\x.dat", "rb"), 1);
    fs.Update();
    Take();
    char buffer[64];
    file.Read(buffer, 1, 16);
    // A second request while one is pending is refused at once.
    file.Read(buffer, 1, 16);
    EXPECT_EQ(Take(), std::vector<Reported>({{3 | kError, 0, 0}}));
    fs.Update();
    // The read that reached the file system and failed carries the 16 elements asked for, while
    // the refused one above carried zeros. That tells the two kinds of error apart.
    EXPECT_EQ(Take(), std::vector<Reported>({{3 | kError, 1, 16}}));
    // The file can still be used.
    file.Read(buffer, 1, 16);
    fs.Update();
    EXPECT_EQ(Take(), std::vector<Reported>({{3, 16, 16}}));
}

TEST_F(EnAsyncFileTest, EmptyRequestsAreReportedAtOnce) {
    fs.AddFile("Data\\x.dat", "abc");
    ASSERT_EQ(file.Open("Data\\x.dat", "rb"), 1);
    fs.Update();
    Take();
    char c;
    // Nothing has to be transferred, so the report arrives without an Update.
    file.Read(&c, 1, 0);
    EXPECT_EQ(Take(), std::vector<Reported>({{3, 0, 0}}));
}

TEST_F(EnAsyncFileTest, AnOpenThatCompletesInsideTheEngineCallIsReportedBeforeOpenReturns) {
    // The report now arrives inside Open, which works because SetUp registered the callback
    // beforehand.
    fs.openAtOnce = true;
    fs.AddFile("Data\\x.dat", "abc");
    ASSERT_EQ(file.Open("Data\\x.dat", "rb"), 1);
    EXPECT_EQ(Take(), std::vector<Reported>({{2, 0, 0}}));
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.GetSize(), 3);
}

TEST_F(EnAsyncFileTest, DestructionClosesWithoutReporting) {
    fs.AddFile("Data\\x.dat", "abc");
    {
        CEnAsyncFile other;
        other.SetCallback(&Record, this);
        ASSERT_EQ(other.Open("Data\\x.dat", "rb"), 1);
        fs.Update();
        reports.clear();
        char buffer[3];
        // The read is still pending when the scope ends, and both its buffer and the file object
        // go away. A completion delivered later would write to a dead buffer, so the Update below
        // checks that none is reported.
        other.Read(buffer, 1, 3);
    }
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(fs.OpenFiles(), 0);
    fs.Update();
    EXPECT_TRUE(Take().empty()) << "the pending read went with the file";
}

TEST_F(EnAsyncFileTest, TextAndWritingAnswerNothing) {
    fs.AddFile("Data\\x.dat", "abc");
    // No Update runs in this test, so these answers hold while the open is still pending. Asking
    // for text mode does not make it a text file.
    ASSERT_EQ(file.Open("Data\\x.dat", "rt"), 1);
    EXPECT_FALSE(file.IsTextFile());
    EXPECT_TRUE(file.IsReadOnly());
    EXPECT_EQ(file.Write("z", 1, 1), 0);
    EXPECT_EQ(file.PutString("z"), 0);
    EXPECT_EQ(file.PutChar('z'), 0);
    EXPECT_EQ(file.Printf("%d", 1), 0);
    EXPECT_EQ(file.Truncate(), 0);
    EXPECT_EQ(file.OpenFromBuffer("abc", 3), 0);
    EXPECT_EQ(file.GetStream(), file.GetRWHandle());
    EXPECT_NE(file.GetStream(), nullptr);

    // Text readers read nothing: the bytes stay for the asynchronous reads.
    char text[8] = "unset";
    QWchar wide[8] = {};
    int i = 7;
    float f = 1.5f;
    double d = 2.5;
    EXPECT_EQ(file.GetChar(), 0);
    EXPECT_EQ(file.GetCharT(), 0);
    EXPECT_EQ(file.GetString(text, 8), nullptr);
    EXPECT_EQ(file.GetStringT(wide, 8), nullptr);
    EXPECT_EQ(file.ReadText(text, 8, " ", false, false), 0);
    EXPECT_EQ(file.ReadTextT(wide, 8, wide, false, false), 0);
    EXPECT_FALSE(file.ReadString(text, 8));
    EXPECT_FALSE(file.ReadStringT(wide, 8));
    // Each of these readers is expected to return 0 and leave its argument alone; i is checked for
    // its old value below.
    EXPECT_EQ(file.ReadInt(&i) + file.ReadIntT(&i) + file.ReadHex(&i) + file.ReadHexT(&i), 0);
    EXPECT_EQ(file.ReadFloat(&f) + file.ReadFloatT(&f) + file.ReadDouble(&d) + file.ReadDoubleT(&d), 0);
    EXPECT_FALSE(file.ReadChar(text));
    EXPECT_FALSE(file.ReadCharT(wide));
    EXPECT_EQ(file.SkipText(" ", true) + file.SkipTextT(wide, true), 0);
    EXPECT_STREQ(text, "unset");
    EXPECT_EQ(i, 7);
    EXPECT_EQ(file.GetPos(), 0);
}
