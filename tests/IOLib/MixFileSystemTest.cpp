// The archive-aware file system installed over the engine's console file system: engine
// opens for reading see the archives, opens for writing go to the file system below.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "Core/CFileSystem.h"
#include "Core/FileApi.h"
#include "Engine/Runtime/CEngine.h"
#include "HostFolderFileSystem.h"
#include "IOLib/CEnFile.h"
#include "IOLib/CFileWrapper.h"
#include "IOLib/CMixerFileSystem.h"
#include "IOLib/CMixerRTLib.h"
#include "LzwTestStreams.h"
#include "Platform/NAND/NANDFault.h"
#include "MixTestArchives.h"
#include "tests/Support/SettingsScope.h"
#include "tests/Support/TempDir.h"

using MixTest::Bytes;

namespace {

// These tests put the mixer file system over a real engine and console file system, then drive it
// through the engine's file calls. The fixture builds one archive and one plain file on a
// temporary disc; Start installs the layers from the bottom up and Stop takes them down in
// reverse. Reads are answered from the archive, and writes land in the flash or host folder below.
// Asynchronous tests collect callback reports in a shared vector, which each of them clears before
// use. The last group builds its own engine or mixer to check installing and removing, and two
// more fixture tests cover failed closes and freeing too early.
std::string ReadAll(NOX::GFile* file) {
    std::string out;
    // The buffer size does not divide the 150000-byte entry: 193 full reads cover 149961 bytes and
    // the last brings 39, so both full and short reads are exercised.
    char buf[777];
    for (u32 n; (n = NOX::fread(buf, 1, sizeof(buf), file)) > 0;) out.append(buf, n);
    return out;
}

class MixFileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings->discDir = m_disc.Path();
        m_settings->flashDir = m_flash.Path();
        m_settings->hostDir = m_host.Path();
        m_packed = LzwTest::RandomBytes(150000, 5);
        // Every third byte is made the same, 50000 of the 150000, so the data is neither pure
        // noise nor trivially repetitive when it is packed.
        for (size_t i = 0; i < m_packed.size(); i += 3) m_packed[i] = 'r';
        std::vector<uint8_t> archive = MixTest::Build({
            {"Data\\Cars\\Globals.dat", Bytes(m_globals), CMixWriter::kPlain},
            {"Data\\Cars\\Big.dat", m_packed, CMixWriter::kPacked},
            {"Data\\Cars\\Lines.txt", Bytes("first line\nsecond\n\nlast"), CMixWriter::kPacked},
        });
        // The entry names inside the archive carry the whole path from the disc root, not a path
        // relative to Cars.mix.
        m_disc.WriteFile("Data/Cars.mix", std::string(archive.begin(), archive.end()));
        m_disc.WriteFile("Data/Plain.txt", "only on the disc");
    }
    // The archive cache is static and outlives the fixture. Without the reset, the next test could
    // be served from an archive of this test's disc folder.
    void TearDown() override {
        Stop();
        CMixerRTLib::ResetCache();
    }

    // The engine with its console file system, then the game layer over it.
    void Start() {
        m_engine = std::make_unique<NOX::CEngine>();
        ASSERT_EQ(m_engine->InitFileSystem(), 1);
        // The console file system must be noted here, because the next call puts the mixer in
        // g_pFileSystem.
        m_console = NOX::g_pFileSystem;
        CEnFile::AllocStaticResources();
        CEnFile::SetAccessPriority(CEnFile::eAP_MixOnly);
        m_mixer = static_cast<CMixerFileSystem*>(CEnFile::GetMixerFileSystem());
        ASSERT_TRUE(m_mixer);
    }
    // Does nothing when Start was never called. The game layer is freed before the engine
    // terminates, so the engine gets its console file system back first. Tests that already freed
    // the layer come through here too, so a second FreeStaticResources has to be harmless.
    void Stop() {
        if (!m_engine) return;
        CEnFile::SetAccessPriority(CEnFile::eAP_FileThenMix);
        CEnFile::FreeStaticResources();
        m_engine->Terminate();
        m_engine.reset();
    }

    TestSupport::SettingsScope m_settings;
    // Declared before m_engine, so the folders are destroyed after it.
    TestSupport::TempDir m_disc, m_flash, m_host;
    std::string m_globals = "globals of every car\r\n";
    std::vector<uint8_t> m_packed;
    std::unique_ptr<NOX::CEngine> m_engine;
    // Borrowed pointers, filled in by Start. Stop does not clear them, so they must not be used
    // after it.
    NOX::IFileSystem* m_console = nullptr;
    CMixerFileSystem* m_mixer = nullptr;
};

TEST_F(MixFileSystemTest, EngineOpensReadArchiveEntriesExactly) {
    Start();
    EXPECT_EQ(NOX::g_pFileSystem, m_mixer);
    EXPECT_EQ(m_mixer->GetPreviousFileSystem(), m_console);

    NOX::GFile* f = NOX::fopen("Data\\Cars\\Globals.dat", "rb");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->m_pFileSystem, m_mixer);
    // The size is known before anything is read, and the position ends at the same number: 22
    // bytes, with the carriage return and line feed untouched.
    EXPECT_EQ(NOX::fsize(f), m_globals.size());
    EXPECT_EQ(ReadAll(f), m_globals);
    EXPECT_EQ(NOX::feof(f), 1);
    EXPECT_EQ(NOX::ftell(f), s64(m_globals.size()));
    EXPECT_EQ(NOX::fclose(f), 0);

    NOX::GFile* big = NOX::fopen("Data\\Cars\\Big.dat", NOX::GFILEOPENMODE_READ);
    ASSERT_TRUE(big);
    std::string bytes = ReadAll(big);
    EXPECT_TRUE(bytes == std::string(m_packed.begin(), m_packed.end())) << "packed entry differs";
    // Back to a point inside, then to a distance from the end.
    ASSERT_EQ(NOX::fseek(big, 1000, NOX::GSEEK_SET), 0);
    char four[4];
    ASSERT_EQ(NOX::fread(four, 4, 1, big), 1u);
    EXPECT_EQ(0, std::memcmp(four, m_packed.data() + 1000, 4));
    // An offset from the end counts backwards as a positive number, unlike in stdio: 10 gives
    // position 149990, not 150010.
    ASSERT_EQ(NOX::fseek(big, 10, NOX::GSEEK_END), 0);
    EXPECT_EQ(NOX::ftell(big), s64(m_packed.size() - 10));
    NOX::fclose(big);

    // Every spelling reaches the same entry.
    for (const char* name : {"DATA/CARS/GLOBALS.DAT", "data\\cars\\globals.dat"}) {
        NOX::GFile* g = NOX::fopen(name, "rb");
        ASSERT_TRUE(g) << name;
        EXPECT_EQ(ReadAll(g), m_globals) << name;
        NOX::fclose(g);
    }
    // Every file opened from the archive is closed by now, yet the archive is still found in the
    // cache.
    CMixerRTLib* lib = CMixerRTLib::FindInCachedLibs("Data\\Cars\\Globals.dat");
    ASSERT_TRUE(lib);
    EXPECT_EQ(lib->GetEntry("DATA/CARS/GLOBALS.DAT"), lib->GetEntry("data\\cars\\globals.dat"));

    // Archives only: a plain disc file is not found for reading.
    EXPECT_EQ(NOX::fopen("Data\\Plain.txt", "rb"), nullptr);
}

TEST_F(MixFileSystemTest, LinesOfAnArchiveEntry) {
    Start();
    NOX::GFile* f = NOX::fopen("Data\\Cars\\Lines.txt", "rb");
    ASSERT_TRUE(f);
    // Eight bytes hold seven characters and the terminator. "first line" with its newline has 11
    // characters, so it comes back as 7 and then 4; "second" with its newline is exactly 7 and
    // fits in one call. The last line has no newline and still counts as a line.
    char line[8];
    const char* expected[] = {"first l", "ine\n", "second\n", "\n", "last"};
    for (const char* e : expected) {
        ASSERT_EQ(NOX::fgets(line, sizeof(line), f), line);
        EXPECT_STREQ(line, e);
    }
    EXPECT_EQ(NOX::fgets(line, sizeof(line), f), nullptr);
    // A buffer size of zero gives null as well, as there is no room even for the terminator.
    EXPECT_EQ(NOX::fgets(line, 0, f), nullptr);
    NOX::fclose(f);
}

TEST_F(MixFileSystemTest, OpensForWritingGoToThePreviousFileSystem) {
    Start();
    NOX::GFile* w = NOX::fopen("hdd:notes.txt", "wb");
    ASSERT_TRUE(w);
    // The caller holds a mixer handle even though the bytes go below, so its later calls still
    // pass through the mixer.
    EXPECT_EQ(w->m_pFileSystem, m_mixer);
    EXPECT_EQ(NOX::fwrite("saved", 1, 5, w), 5u);
    EXPECT_EQ(NOX::fclose(w), 0);
    EXPECT_EQ(m_flash.ReadFile("notes.txt"), "saved");

    // A name that exists only inside an archive becomes a plain file below (the console
    // file system writes disc names on the host).
    m_host.WriteFile("Data/Cars/.keep", "");
    NOX::GFile* g = NOX::fopen("Data\\Cars\\Globals.dat", "wb");
    ASSERT_TRUE(g);
    EXPECT_EQ(NOX::fwrite("x", 1, 1, g), 1u);
    NOX::fclose(g);
    EXPECT_EQ(m_host.ReadFile("Data/Cars/Globals.dat"), "x");

    // A file opened for reading is not written.
    NOX::GFile* r = NOX::fopen("Data\\Cars\\Globals.dat", "rb");
    ASSERT_TRUE(r);
    EXPECT_EQ(NOX::fwrite("x", 1, 1, r), 0u);
    EXPECT_EQ(NOX::fputs("x", r), -1);
    EXPECT_EQ(ReadAll(r), m_globals);
    NOX::fclose(r);
}

TEST_F(MixFileSystemTest, DestroyPutsThePreviousFileSystemBack) {
    Start();
    ASSERT_EQ(NOX::g_pFileSystem, m_mixer);
    // The mixer stands in two places, the global pointer and the engine's own, and both have to be
    // restored. The default of CFileWrapper must name the console file system as well.
    ASSERT_EQ(m_engine->GetFileSystem(), m_mixer);
    CEnFile::FreeStaticResources();
    EXPECT_EQ(NOX::g_pFileSystem, m_console);
    EXPECT_EQ(m_engine->GetFileSystem(), m_console);
    EXPECT_EQ(CFileWrapper::GetDefaultFileSystem(), m_console);
    // The console file system reads the disc again.
    NOX::GFile* f = NOX::fopen("Data\\Plain.txt", "rb");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->m_pFileSystem, m_console);
    EXPECT_EQ(ReadAll(f), "only on the disc");
    NOX::fclose(f);
}

TEST_F(MixFileSystemTest, SeventeenthOpenIsRefusedUntilOneCloses) {
    Start();
    // Ten archive entries (one per read cache) and six files for writing fill the slots.
    std::vector<NOX::GFile*> open;
    for (int i = 0; i < 10; ++i) open.push_back(NOX::fopen("Data\\Cars\\Globals.dat", "rb"));
    // Ten and six make sixteen open files. Reading and writing share the same slots, so the next
    // open fails whatever its mode.
    for (int i = 0; i < 6; ++i) open.push_back(NOX::fopen(("hdd:w" + std::to_string(i)).c_str(), "wb"));
    for (NOX::GFile* f : open) ASSERT_TRUE(f);
    EXPECT_EQ(NOX::fopen("hdd:one-more", "wb"), nullptr);
    NOX::fclose(open[3]);
    NOX::GFile* again = NOX::fopen("hdd:one-more", "wb");
    // Handles are the addresses of slots, so the freed fourth slot comes back as the very same
    // pointer.
    EXPECT_EQ(again, open[3]) << "the first free slot is taken";
    open[3] = again;
    for (NOX::GFile* f : open) NOX::fclose(f);
}

TEST_F(MixFileSystemTest, HandlesOfOtherFileSystemsAreRefused) {
    Start();
    NOX::GFile foreign;
    // The handle names the mixer as its file system but is not one of its slots. That field alone
    // must therefore not be enough to have a handle accepted.
    foreign.m_pFileSystem = m_mixer;
    EXPECT_EQ(m_mixer->fclose(&foreign), -1);
    char c;
    EXPECT_EQ(m_mixer->fread(&c, 1, 1, &foreign), 0u);
    EXPECT_EQ(m_mixer->fseek(&foreign, 0, 0), -1);
}

// One callback call, copied field by field; the value arrives by reference and is stored by value.
struct AsyncReport {
    void* file;
    s64 value;
    u32 status;
    int operation;
};
// Global because the callback is a plain function and these tests pass it no user pointer.
std::vector<AsyncReport> g_reports;
void RecordReport(void* file, const s64& value, u32 status, int operation, void*) {
    g_reports.push_back({file, value, status, operation});
}

// Asynchronous reads go through the asynchronous game file; every report names the slot
// the caller was given.
TEST_F(MixFileSystemTest, AsynchronousReadsReportTheSlotToTheCaller) {
    Start();
    g_reports.clear();
    // The same plain file that a synchronous open refuses under archives only is found here.
    NOX::GFileA* f = NOX::fopenA("Data\\Plain.txt", NOX::GFILEOPENMODE_READ, &RecordReport, nullptr);
    ASSERT_TRUE(f);
    EXPECT_TRUE(m_mixer->GetSlot(0).throughGameFile);
    float t = 0, dt = 0;
    // The open completes during engine updates. The limit of 500 turns a report that never comes
    // into a failed test instead of a hang.
    for (int i = 0; i < 500 && g_reports.empty(); ++i) m_engine->Update(nullptr, t, dt);
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0].operation, NOX::GFILEA_OP_OPEN);
    EXPECT_EQ(g_reports[0].status, u32(NOX::GFILEA_STATUS_READY));
    EXPECT_EQ(g_reports[0].value, 0);

    // Static, so the memory stays valid even if a failed assertion leaves the test with the read
    // under way. The zero fill ends the string after the 16 bytes read.
    static char buf[64] = {};
    NOX::freadA(buf, 1, 16, f);
    // With true the call waits for the read, so the second report is there as soon as it returns.
    EXPECT_EQ(NOX::fsyncA(f, true), NOX::GFILEA_STATUS_READY);
    ASSERT_EQ(g_reports.size(), 2u);
    EXPECT_EQ(g_reports[1].operation, NOX::GFILEA_OP_READ);
    EXPECT_EQ(g_reports[1].value, 16);
    EXPECT_STREQ(buf, "only on the disc");
    for (const AsyncReport& r : g_reports) EXPECT_EQ(r.file, f);
    EXPECT_EQ(NOX::fcloseA(f), 0);
}

// Asynchronous writes go to the previous file system; its reports name the slot too.
TEST_F(MixFileSystemTest, AsynchronousWritesGoBelowAndReportTheSlot) {
    Start();
    g_reports.clear();
    NOX::GFileA* f = NOX::fopenA("hdd:async.txt", NOX::GFILEOPENMODE_WRITE, &RecordReport, nullptr);
    ASSERT_TRUE(f);
    EXPECT_FALSE(m_mixer->GetSlot(0).throughGameFile);
    // The open has to finish before the write is started.
    EXPECT_EQ(NOX::fsyncA(f, true), NOX::GFILEA_STATUS_READY);
    // Zero means the write was started; the byte count of 7 comes later, in the report.
    ASSERT_EQ(NOX::fwriteA("written", 1, 7, f), 0);
    EXPECT_EQ(NOX::fsyncA(f, true), NOX::GFILEA_STATUS_READY);
    ASSERT_FALSE(g_reports.empty());
    for (const AsyncReport& r : g_reports) EXPECT_EQ(r.file, f);
    // Only the last report is checked, so the test does not depend on how many came before it.
    EXPECT_EQ(g_reports.back().operation, NOX::GFILEA_OP_WRITE);
    EXPECT_EQ(g_reports.back().value, 7);
    NOX::fcloseA(f);
    EXPECT_EQ(m_flash.ReadFile("async.txt"), "written");
}

// An asynchronous game file's reports in the engine's form: status 4 and value 1 for an
// error, the value for reads, writes and seeks, 0 for the other operations.
TEST_F(MixFileSystemTest, GameFileReportsAreTranslated) {
    Start();
    g_reports.clear();
    NOX::GFileA* f = NOX::fopenA("Data\\Plain.txt", NOX::GFILEOPENMODE_READ, &RecordReport, nullptr);
    ASSERT_TRUE(f);
    struct Row {
        // The top bit of the operation marks an error and the rest is the operation itself:
        // 0x80000003 with value 16 is reported as operation 3, status error, value 1. Without the
        // bit, operation 3 passes the 16 on, while operation 2 turns its 77 into 0.
        unsigned operation;
        unsigned long long value;
        AsyncReport expected;
    } rows[] = {
        {2, 77, {f, 0, NOX::GFILEA_STATUS_READY, 2}},
        {3, 16, {f, 16, NOX::GFILEA_STATUS_READY, 3}},
        {5, 40, {f, 40, NOX::GFILEA_STATUS_READY, 5}},
        {6, 22, {f, 0, NOX::GFILEA_STATUS_READY, 6}},
        {0x80000003u, 16, {f, 1, NOX::GFILEA_STATUS_ERROR, 3}},
        {0x80000002u, 0, {f, 1, NOX::GFILEA_STATUS_ERROR, 2}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.operation);
        g_reports.clear();
        CMixerFS_EnAsyncFileCB(nullptr, r.value, 1, int(r.operation), f);
        ASSERT_EQ(g_reports.size(), 1u);
        EXPECT_EQ(g_reports[0].file, r.expected.file);
        EXPECT_EQ(g_reports[0].value, r.expected.value);
        EXPECT_EQ(g_reports[0].status, r.expected.status);
        EXPECT_EQ(g_reports[0].operation, r.expected.operation);
    }
    g_reports.clear();
    // Without a slot as user data there is nobody to report to, and the call must simply return.
    CMixerFS_EnAsyncFileCB(nullptr, 1, 1, 3, nullptr);
    EXPECT_TRUE(g_reports.empty());
    NOX::fcloseA(f);
}

TEST(MixFileSystemModesTest, DefaultFileSystemOpensMapStdioModes) {
    TestSupport::TempDir dir;
    IOLibTest::HostFolderFileSystem below(dir.Path());
    NOX::CEngine engine;
    engine.SetFileSystem(&below);
    CMixerFileSystem mixer;
    mixer.Initialize();
    EXPECT_EQ(NOX::g_pFileSystem, &mixer);
    struct Row {
        const char* mode;
        int expected;
    } rows[] = {{"r", 1}, {"rb", 1}, {"w", 2}, {"wb", 2}, {"r+b", 4}, {"w+b", 4}, {"a", 4}, {"rw", 4}};
    for (const Row& r : rows) {
        below.opens.clear();
        NOX::GFile* f = mixer.OpenOnDefaultFileSystem("m.dat", r.mode);
        ASSERT_EQ(below.opens.size(), 1u) << r.mode;
        EXPECT_EQ(below.opens[0].mode, r.expected) << r.mode;
        // The file was opened directly on the lower file system and takes no mixer slot, so it is
        // closed there.
        if (f) below.fclose(f);
    }
    mixer.Destroy();
    EXPECT_EQ(NOX::g_pFileSystem, &below);
    // The lower file system is a local of this test, so the engine must let go of it before both
    // are destroyed.
    engine.SetFileSystem(nullptr);
}

TEST(MixFileSystemModesTest, WithoutAnEngineItMakesItsOwnConsoleFileSystem) {
    ASSERT_EQ(g_pEngine, nullptr);
    TestSupport::SettingsScope settings;
    TestSupport::TempDir disc;
    settings->discDir = disc.Path();
    NOX::IFileSystem* saved = NOX::g_pFileSystem;
    {
        // The inner block destroys the mixer before the saved global pointer is put back.
        CMixerFileSystem mixer;
        ASSERT_EQ(mixer.Initialize(), 1);
        ASSERT_TRUE(mixer.GetPreviousFileSystem());
        EXPECT_TRUE(dynamic_cast<NOX::CFileSystem*>(mixer.GetPreviousFileSystem()));
        EXPECT_EQ(CFileWrapper::GetDefaultFileSystem(), mixer.GetPreviousFileSystem());
        EXPECT_EQ(mixer.Destroy(), 1);
        EXPECT_EQ(mixer.GetPreviousFileSystem(), nullptr);
        EXPECT_EQ(CFileWrapper::GetDefaultFileSystem(), nullptr);
    }
    NOX::g_pFileSystem = saved;
}

// An engine that has no file system yet: plain files must not be sent back to the mixer
// file system that now stands in the engine's place, or every open recurses without end.
TEST(MixFileSystemModesTest, AnEngineWithoutAFileSystemGetsOneBelowTheMixer) {
    TestSupport::SettingsScope settings;
    TestSupport::TempDir disc;
    settings->discDir = disc.Path();
    NOX::IFileSystem* saved = NOX::g_pFileSystem;
    {
        NOX::CEngine engine;
        engine.SetFileSystem(nullptr);
        CMixerFileSystem mixer;
        ASSERT_EQ(mixer.Initialize(), 1);
        EXPECT_EQ(engine.GetFileSystem(), &mixer);
        ASSERT_TRUE(mixer.GetPreviousFileSystem());
        EXPECT_NE(mixer.GetPreviousFileSystem(), &mixer);
        EXPECT_EQ(CFileWrapper::GetDefaultFileSystem(), mixer.GetPreviousFileSystem());
        // A missing name is enough for this check: the open has to come back with null, which it
        // could not do if the wrapper led to the mixer again.
        EXPECT_EQ(CFileWrapper::Open("missing.dat", true, false), nullptr);
        EXPECT_EQ(mixer.Destroy(), 1);
        // The engine gets back the null it started with, not the file system made for the mixer's
        // use.
        EXPECT_EQ(engine.GetFileSystem(), nullptr);
        EXPECT_EQ(CFileWrapper::GetDefaultFileSystem(), nullptr);
    }
    NOX::g_pFileSystem = saved;
}

TEST(MixFileSystemModesTest, PlainFilesSentElsewhereStayThere) {
    TestSupport::TempDir dir;
    IOLibTest::HostFolderFileSystem below(dir.Path()), elsewhere(dir.Path());
    NOX::CEngine engine;
    engine.SetFileSystem(&below);
    // A default chosen before Initialize is kept by both Initialize and Destroy. Both file systems
    // serve the same folder, so only their addresses tell them apart.
    CFileWrapper::SetDefaultFileSystem(&elsewhere);
    CMixerFileSystem mixer;
    mixer.Initialize();
    EXPECT_EQ(CFileWrapper::GetDefaultFileSystem(), &elsewhere);
    mixer.Destroy();
    EXPECT_EQ(CFileWrapper::GetDefaultFileSystem(), &elsewhere);
    CFileWrapper::SetDefaultFileSystem(nullptr);
    engine.SetFileSystem(nullptr);
}

}  // namespace

// A close that cannot complete the write below (the flash took only part of it) is the
// caller's to know, asynchronous or not: the file is not saved.
TEST_F(MixFileSystemTest, AFailedCloseBelowIsReportedToTheCaller) {
    Start();
    // Only 3 of the 7 bytes will be taken. The asynchronous write's own result is not checked
    // here, so the close is what must show the loss.
    Host::NANDSetShortWrite(3);
    NOX::GFileA* a = NOX::fopenA("hdd:async.txt", NOX::GFILEOPENMODE_WRITE_SAVE, nullptr, nullptr);
    ASSERT_TRUE(a);
    NOX::fsyncA(a, true);
    NOX::fwriteA("written", 1, 7, a);
    NOX::fsyncA(a, true);
    EXPECT_NE(NOX::fcloseA(a), 0);

    Host::NANDSetShortWrite(3);
    NOX::GFile* f = NOX::fopen("hdd:plain.txt", NOX::GFILEOPENMODE_WRITE_SAVE);
    ASSERT_TRUE(f);
    // The synchronous write already tells of the short count, and the close must fail all the
    // same.
    EXPECT_EQ(NOX::fwrite("written", 1, 7, f), 3u);
    EXPECT_NE(NOX::fclose(f), 0);
    Host::NANDClearFaults();
    // The three bytes that got through must not be left standing as the file's content.
    EXPECT_NE(m_flash.ReadFile("plain.txt"), "wri");
}

// Freeing the game layer's resources while a file it opened is still open is refused:
// the file reads on from its archive and closes through the file system that opened it.
TEST_F(MixFileSystemTest, FreeingWhileAFileIsOpenLeavesTheFileWorking) {
    Start();
    NOX::GFile* f = NOX::fopen("Data\\Cars\\Globals.dat", "rb");
    ASSERT_TRUE(f);
    // The open file holds the layer in place, so this call changes nothing. The same call after
    // the fclose below does free it.
    CEnFile::FreeStaticResources();
    EXPECT_TRUE(CEnFile::IsStaticResourcesAllocated());
    EXPECT_EQ(NOX::g_pFileSystem, m_mixer);
    EXPECT_EQ(ReadAll(f), m_globals);
    EXPECT_EQ(NOX::fclose(f), 0);
    CEnFile::FreeStaticResources();
    EXPECT_FALSE(CEnFile::IsStaticResourcesAllocated());
    EXPECT_EQ(NOX::g_pFileSystem, m_console);
}
