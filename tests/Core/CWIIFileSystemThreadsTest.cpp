// Asynchronous files: the devices complete on their own threads; the caller's callbacks
// run only from Update or fsyncA, on the caller's thread.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Platform/OS/OS.h"
#include "tests/Core/WIIFileSystemFixture.h"

using CoreTest::FilePattern;
using CoreTest::WIIFileSystemTest;

namespace {

// One callback call, copied out in full so that it can be checked after the callback has returned.
// value is held as a copy because the callback gets it by reference, and onCallerThread has to be
// worked out inside the callback, while its thread is still the running one.
struct Report {
    void* file;
    s64 value;
    u32 status;
    int operation;
    void* userData;
    bool onCallerThread;
};

// Keeps the reports in the order they arrive. The address of this object travels as userData, so
// it must stay put and outlive each file opened with it. It has to be built on the thread that
// calls Update, since caller is taken at construction.
struct Recorder {
    std::vector<Report> reports;
    std::thread::id caller = std::this_thread::get_id();
    // Static so that it fits a plain function pointer; userData leads back to the recorder. The
    // push takes no lock, which holds up because callbacks are expected on the caller's thread
    // alone.
    static void Callback(void* file, const s64& value, u32 status, int operation, void* userData) {
        Recorder* r = static_cast<Recorder*>(userData);
        r->reports.push_back({file, value, status, operation, userData, std::this_thread::get_id() == r->caller});
    }
    // Leaves the file pointer unchecked, so with two files open the order of the reports has to
    // tell them apart.
    void Expect(const Report& last, int operation, s64 value, u32 status) const {
        EXPECT_EQ(last.operation, operation);
        EXPECT_EQ(last.value, value);
        EXPECT_EQ(last.status, status);
        EXPECT_EQ(last.userData, this);
        EXPECT_TRUE(last.onCallerThread);
    }
};

// Gives the device time to finish, then shows that nothing was reported without Update.
void LetTheDeviceFinish() { OSSleepMilliseconds(30); }

// Update until the file is no longer pending.
void UpdateUntilSettled(NOX::CWIIFileSystem& fs, NOX::GFileA* f) {
    // Update has to be inside the loop, because the status stays pending until it runs, even when
    // the device is done. The bound of 2500 rounds of 2 ms gives up after about 5 seconds, so a
    // lost request fails the next check instead of hanging the run.
    for (int i = 0; i < 2500 && NOX::fstatusA(f) == NOX::GFILEA_STATUS_PENDING; ++i) {
        fs.Update();
        OSSleepMilliseconds(2);
    }
}

}  // namespace

// Follows one disc file of 1000 bytes through open, seek, read, end of file, a refused seek and
// close. Each step starts from the position the previous one left, so the steps can't be reordered
// without changing the expected numbers.
TEST_F(WIIFileSystemTest, DiscRequestsReportOnlyFromUpdateWithTheirValues) {
    const std::string content = FilePattern(1000, 21);
    m_disc.WriteFile("Data/track.bin", content);
    Start();
    Recorder rec;
    NOX::GFileA* f = NOX::fopenA("Data\\track.bin", NOX::GFILEOPENMODE_READ, Recorder::Callback, &rec);
    ASSERT_NE(f, nullptr);
    // The open completes within fopenA, through fsyncA.
    ASSERT_EQ(rec.reports.size(), 1u);
    rec.Expect(rec.reports[0], NOX::GFILEA_OP_OPEN, 0, NOX::GFILEA_STATUS_READY);
    EXPECT_EQ(rec.reports[0].file, f);
    EXPECT_EQ(NOX::fsizeA(f), 1000u);

    // A read at an odd position into a buffer of exactly its size.
    ASSERT_EQ(NOX::fseekA(f, 7, NOX::GSEEK_SET), 0);
    // Seeks are requests too: the new position arrives as the value of a report, and the file
    // takes no read until this one has settled.
    UpdateUntilSettled(m_fs, f);
    ASSERT_EQ(rec.reports.size(), 2u);
    rec.Expect(rec.reports[1], NOX::GFILEA_OP_SEEK, 7, NOX::GFILEA_STATUS_READY);
    // 5 elements of 9 bytes make 45 bytes. The report gives bytes, not elements, so 45 is expected
    // below rather than 9.
    std::unique_ptr<char[]> exact(new char[45]);
    ASSERT_EQ(NOX::freadA(exact.get(), 5, 9, f), 0);
    EXPECT_EQ(NOX::fstatusA(f), NOX::GFILEA_STATUS_PENDING);
    // By now the device has had time to finish, yet the count stays at 2 and the status at
    // pending: completion becomes visible through Update, not through the passing of time.
    LetTheDeviceFinish();
    EXPECT_EQ(rec.reports.size(), 2u);
    EXPECT_EQ(NOX::fstatusA(f), NOX::GFILEA_STATUS_PENDING);
    // Busy: another request is not taken.
    EXPECT_EQ(NOX::fseekA(f, 0, NOX::GSEEK_SET), -1);
    m_fs.Update();
    ASSERT_EQ(rec.reports.size(), 3u);
    rec.Expect(rec.reports[2], NOX::GFILEA_OP_READ, 45, NOX::GFILEA_STATUS_READY);
    // The seek to 7 and a length of 45 cover bytes 7 to 51 of the file.
    EXPECT_EQ(std::string(exact.get(), 45), content.substr(7, 45));
    EXPECT_EQ(NOX::fstatusA(f), NOX::GFILEA_STATUS_READY);

    // Origin 2 counts back from the end; fsyncA with wait finishes it at once.
    ASSERT_EQ(NOX::fseekA(f, 10, NOX::GSEEK_END), 0);
    EXPECT_EQ(NOX::fsyncA(f, true), NOX::GFILEA_STATUS_READY);
    // 1000 - 10 = 990: the offset is subtracted from the size, unlike the standard fseek, where it
    // would be added.
    rec.Expect(rec.reports.back(), NOX::GFILEA_OP_SEEK, 990, NOX::GFILEA_STATUS_READY);
    // The buffer asks for 64 bytes where 10 are left. A short read is a success: it reports 10
    // with the ready status.
    char tail[64];
    ASSERT_EQ(NOX::freadA(tail, 1, sizeof tail, f), 0);
    EXPECT_EQ(NOX::fsyncA(f, true), NOX::GFILEA_STATUS_READY);
    rec.Expect(rec.reports.back(), NOX::GFILEA_OP_READ, 10, NOX::GFILEA_STATUS_READY);
    EXPECT_EQ(std::string(tail, 10), content.substr(990));
    EXPECT_EQ(m_fs._feofA(f), 1);
    // At the end a read completes with 0 bytes.
    ASSERT_EQ(NOX::freadA(tail, 1, sizeof tail, f), 0);
    // Even without waiting, this read is settled when fsyncA returns.
    EXPECT_EQ(NOX::fsyncA(f, false), NOX::GFILEA_STATUS_READY);
    rec.Expect(rec.reports.back(), NOX::GFILEA_OP_READ, 0, NOX::GFILEA_STATUS_READY);
    u32 pos = 0;
    EXPECT_EQ(m_fs.fgetposA(f, &pos), 0);
    // The empty read leaves the position at the end.
    EXPECT_EQ(pos, 1000u);

    // A seek before the start does not start: error at once, nothing reported.
    std::size_t before = rec.reports.size();
    // 1000 - 2000 lies before the start. The call still returns 0, so a caller has to look at the
    // status to learn of the failure.
    ASSERT_EQ(NOX::fseekA(f, 2000, NOX::GSEEK_END), 0);
    EXPECT_EQ(NOX::fstatusA(f), NOX::GFILEA_STATUS_ERROR);
    EXPECT_EQ(rec.reports.size(), before);

    EXPECT_EQ(NOX::fcloseA(f), 0);
    // The close succeeds and returns 0, but its report carries the error status left by the
    // refused seek.
    rec.Expect(rec.reports.back(), NOX::GFILEA_OP_CLOSE, 0, NOX::GFILEA_STATUS_ERROR);
    // The handle can still be asked for its status after the close, and then answers free.
    EXPECT_EQ(NOX::fstatusA(f), NOX::GFILEA_STATUS_FREE);
}

// Writes 9 bytes to flash, then reopens the file to read back its last 5. The same recorder serves
// both opens, so the checks look at the newest report.
TEST_F(WIIFileSystemTest, FlashRequestsWriteSeekAndReadAsynchronously) {
    Start();
    Recorder rec;
    NOX::GFileA* f = NOX::fopenA("hdd:ghost.bin", NOX::GFILEOPENMODE_WRITE, Recorder::Callback, &rec);
    ASSERT_NE(f, nullptr);  // created, as a synchronous write open would
    rec.Expect(rec.reports.back(), NOX::GFILEA_OP_OPEN, 0, NOX::GFILEA_STATUS_READY);
    ASSERT_EQ(NOX::fwriteA("lap times", 1, 9, f), 0);
    // A write refused while pending returns 0, where a refused seek returns -1. The return value
    // can't show that the data was dropped; the file's content after the close does.
    EXPECT_EQ(NOX::fwriteA("ignored", 1, 7, f), 0);  // still pending: not taken
    UpdateUntilSettled(m_fs, f);
    rec.Expect(rec.reports.back(), NOX::GFILEA_OP_WRITE, 9, NOX::GFILEA_STATUS_READY);
    EXPECT_EQ(NOX::fcloseA(f), 0);
    EXPECT_EQ(m_flash.ReadFile("ghost.bin"), "lap times");

    f = NOX::fopenA("hdd:ghost.bin", NOX::GFILEOPENMODE_READ, Recorder::Callback, &rec);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(NOX::fseekA(f, 5, NOX::GSEEK_END), 0);
    EXPECT_EQ(NOX::fsyncA(f, true), NOX::GFILEA_STATUS_READY);
    // 9 - 5 = 4, the start of "times" in "lap times".
    rec.Expect(rec.reports.back(), NOX::GFILEA_OP_SEEK, 4, NOX::GFILEA_STATUS_READY);
    std::unique_ptr<char[]> exact(new char[5]);
    ASSERT_EQ(NOX::freadA(exact.get(), 1, 5, f), 0);
    UpdateUntilSettled(m_fs, f);
    rec.Expect(rec.reports.back(), NOX::GFILEA_OP_READ, 5, NOX::GFILEA_STATUS_READY);
    EXPECT_EQ(std::string(exact.get(), 5), "times");
    // Reading bytes 4 to 8 took the position to the size, 9.
    EXPECT_EQ(m_fs._feofA(f), 1);
    // Writing a file opened to read fails with status 4 and value 1.
    ASSERT_EQ(NOX::fwriteA("x", 1, 1, f), 0);
    EXPECT_EQ(NOX::fsyncA(f, true), NOX::GFILEA_STATUS_ERROR);
    rec.Expect(rec.reports.back(), NOX::GFILEA_OP_WRITE, 1, NOX::GFILEA_STATUS_ERROR);
    EXPECT_EQ(NOX::fcloseA(f), 0);
}

// Each refusal has one cause. The disc and the host both hold a.bin, so the first open fails for
// its mode and the third for its device; the other two name files that don't exist.
TEST_F(WIIFileSystemTest, AsyncOpensThatCannotWorkReturnNull) {
    m_disc.WriteFile("a.bin", "a");
    m_host.WriteFile("a.bin", "a");
    Start();
    Recorder rec;
    EXPECT_EQ(NOX::fopenA("dvd:a.bin", NOX::GFILEOPENMODE_WRITE, Recorder::Callback, &rec), nullptr);
    EXPECT_EQ(NOX::fopenA("dvd:missing.bin", NOX::GFILEOPENMODE_READ, Recorder::Callback, &rec), nullptr);
    EXPECT_EQ(NOX::fopenA("host:a.bin", NOX::GFILEOPENMODE_READ, Recorder::Callback, &rec), nullptr);
    EXPECT_EQ(NOX::fopenA("hdd:missing.bin", NOX::GFILEOPENMODE_READ, Recorder::Callback, &rec), nullptr);
    EXPECT_TRUE(rec.reports.empty());
    // None of them kept a slot.
    std::vector<NOX::GFile*> files;
    // 16 opens fill the table, so a slot kept by any of the four failed opens would make at least
    // one of these null.
    for (int i = 0; i < 16; ++i) files.push_back(NOX::fopen("a.bin", "rb"));
    for (NOX::GFile* f : files) {
        EXPECT_NE(f, nullptr);
        NOX::fclose(f);
    }
}

// Synchronous and asynchronous files share the 16 slots: 8 of each fill them, and the next open
// fails whichever kind it is.
TEST_F(WIIFileSystemTest, SeventeenthAsyncOpenIsRefusedUntilOneCloses) {
    m_disc.WriteFile("a.bin", "a");
    Start();
    TestSupport::SettingsScope logging;
    // The refusal is looked for in the log text, so logging has to be on before the open.
    logging->log = true;
    std::vector<NOX::GFileA*> files;
    for (int i = 0; i < 8; ++i) files.push_back(NOX::fopenA("a.bin", NOX::GFILEOPENMODE_READ, nullptr, nullptr));
    std::vector<NOX::GFile*> sync;
    for (int i = 0; i < 8; ++i) sync.push_back(NOX::fopen("a.bin", "rb"));
    for (auto* f : files) ASSERT_NE(f, nullptr);
    for (auto* f : sync) ASSERT_NE(f, nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(NOX::fopenA("a.bin", NOX::GFILEOPENMODE_READ, nullptr, nullptr), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Max number (MAXFILESYSTEMFILES) of async files open reached!!!"),
              std::string::npos);
    // Closing a synchronous file makes room for an asynchronous one.
    NOX::fclose(sync[3]);
    NOX::GFileA* again = NOX::fopenA("a.bin", NOX::GFILEOPENMODE_READ, nullptr, nullptr);
    EXPECT_NE(again, nullptr);
    NOX::fcloseA(again);
    for (auto* f : files) NOX::fcloseA(f);
    for (std::size_t i = 0; i < sync.size(); ++i)
        if (i != 3) NOX::fclose(sync[i]);
}

// The buffers belong to the caller and are written by device threads, so neither close nor Destroy
// may return while a request can still write to them.
TEST_F(WIIFileSystemTest, CloseAndDestroyWaitForRequestsInFlight) {
    const std::string content = FilePattern(50000, 22);
    m_disc.WriteFile("long.bin", content);
    m_flash.WriteFile("long.bin", content);
    Start();
    Recorder rec;
    std::vector<char> a(50000), b(50000);
    NOX::GFileA* disc = NOX::fopenA("long.bin", NOX::GFILEOPENMODE_READ, Recorder::Callback, &rec);
    NOX::GFileA* flash = NOX::fopenA("hdd:long.bin", NOX::GFILEOPENMODE_READ, Recorder::Callback, &rec);
    ASSERT_NE(disc, nullptr);
    ASSERT_NE(flash, nullptr);
    NOX::freadA(a.data(), 1, 50000, disc);
    NOX::freadA(b.data(), 1, 50000, flash);
    // Closing a pending file finishes the request (its report first), then closes.
    EXPECT_EQ(NOX::fcloseA(disc), 0);
    // Two opens, the disc read and the disc close make 4. The bound is a minimum, which leaves
    // room for a report of the flash read.
    ASSERT_GE(rec.reports.size(), 4u);
    rec.Expect(rec.reports[rec.reports.size() - 2], NOX::GFILEA_OP_READ, 50000, NOX::GFILEA_STATUS_READY);
    rec.Expect(rec.reports.back(), NOX::GFILEA_OP_CLOSE, 0, NOX::GFILEA_STATUS_READY);
    EXPECT_EQ(std::string(a.data(), a.size()), content);
    // Destroy shuts the flash file down after its request has landed.
    m_fs.Destroy();
    // Destroy has already been run here, so the fixture's flag is cleared.
    m_started = false;
    // The flash file was never closed or updated by the test; its data is complete because Destroy
    // waited for it.
    EXPECT_EQ(std::string(b.data(), b.size()), content);
}
