// The RAM drive's asynchronous loads over the console file system and its disc folder,
// whose opens complete inside the open call and whose reads complete on the drive thread.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/CExtMemAllocatorBase.h"
#include "Core/CFileSystem.h"
#include "Core/FileApi.h"
#include "IOLib/CEnFile.h"
#include "IOLib/CFileWrapper.h"
#include "IOLib/CMixWriter.h"
#include "IOLib/CMixerArchives.h"
#include "IOLib/CQW_RamDrive.h"
#include "Platform/OS/OS.h"
#include "tests/IOLib/RamDriveFixture.h"
#include "tests/Support/SettingsScope.h"
#include "tests/Support/TempDir.h"

using IOLibTest::Pak;
using IOLibTest::Pattern;

namespace {

// Sets up the real console file system over temporary folders. SetUp points the settings at them,
// the test writes its files, and Start then brings up the file system, the game file layer and the
// drive. Wait runs frames until a load ends, and TearDown undoes it all and compares the heap.
class RamDriveConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings->discDir = disc.Path();
        m_settings->flashDir = flash.Path();
        m_settings->hostDir = host.Path();
        NOX::CExtMemAllocatorBase::Init();
        // Measured before the layer allocates anything, so that TearDown can compare against it.
        m_freeAtStart = MEMGetTotalFreeSizeForExpHeap(NOX::CExtMemAllocatorBase::s_ExtMemHandle);
        m_savedDefault = CFileWrapper::GetDefaultFileSystem();
        CFileWrapper::SetDefaultFileSystem(nullptr);
        CEnFile::SetMixerArchives(&CMixerArchives::Instance());
        CEnFile::SetRamDriveFactory(nullptr);
        CEnFile::SetAccessPriority(CEnFile::eAP_MixOnly);
    }
    // Call once the disc folder holds its files: the disc is indexed at the start.
    void Start() {
        ASSERT_EQ(fs.Initialize(), 1);
        // Set once Initialize has succeeded, so TearDown does not destroy a file system that never
        // started.
        m_started = true;
        CEnFile::AllocStaticResources();
        // The engine updates the current file system every frame: the archive-aware one
        // once the game file layer has installed it.
        frame = CEnFile::GetMixerFileSystem() ? CEnFile::GetMixerFileSystem() : &fs;
        drive = CQW_RamDrive::GetInstance();
        ASSERT_NE(drive, nullptr);
    }
    void TearDown() override {
        // The layer goes first, since it still uses fs. The heap is compared last, when the file
        // data should be back.
        CEnFile::FreeStaticResources();
        if (m_started) fs.Destroy();
        CEnFile::SetAccessPriority(CEnFile::eAP_FileThenMix);
        CFileWrapper::SetDefaultFileSystem(m_savedDefault);
        EXPECT_EQ(MEMGetTotalFreeSizeForExpHeap(NOX::CExtMemAllocatorBase::s_ExtMemHandle), m_freeAtStart);
    }
    // Frames of the engine's file update until the drive is idle (bounded).
    void Wait() {
        // Reads complete on another thread, so the short sleep gives that thread time. 2000 rounds
        // bound the wait to a little over two seconds of sleep, and a load still running then
        // fails the test.
        for (int i = 0; i < 2000 && drive->IsLoading(); ++i) {
            frame->Update();
            OSSleepMilliseconds(1);
        }
        EXPECT_FALSE(drive->IsLoading());
    }
    std::string Held(const char* name) {
        const void* data = nullptr;
        int size = -1;
        if (!drive->FindFileData(name, &data, &size)) return "<none>";
        return std::string(static_cast<const char*>(data), static_cast<size_t>(size));
    }

    // Destruction runs upwards from the last member: fs goes before the folders it reads, and the
    // folders before the settings that name them.
    TestSupport::SettingsScope m_settings;
    TestSupport::TempDir disc, flash, host;
    NOX::CFileSystem fs;
    NOX::IFileSystem* frame = nullptr;
    CQW_RamDrive* drive = nullptr;

private:
    bool m_started = false;
    u32 m_freeAtStart = 0;
    NOX::IFileSystem* m_savedDefault = nullptr;
};

}  // namespace

TEST_F(RamDriveConsoleTest, LoadsPlainFilesContainersAndArchiveEntriesFromTheDisc) {
    const std::vector<std::pair<std::string, std::string>> members = {
        {"Data\\Menus\\Main.vxf", Pattern(1000, 1)}, {"Data\\Menus\\Options.vxf", Pattern(40000, 2)},
        {"Data\\Menus\\Font.bin", Pattern(5000, 3)}};
    const std::string pak = Pak(members);
    disc.WriteFile("Data/Menus/MenuPak.pak", pak);
    disc.WriteFile("Data/Music/theme.str", Pattern(90000, 4));
    std::string packed;
    // The lines repeat every 13 and make 31152 bytes of text, which gives the packer plenty of
    // repetition.
    for (int i = 0; i < 5000; ++i) packed += "car " + std::to_string(i % 13) + "\n";
    CMixWriter writer;
    writer.AddFile("Cars\\big.bin", std::vector<uint8_t>(70000, 'b'), CMixWriter::kPlain);
    writer.AddFile("Cars\\list.txt", std::vector<uint8_t>(packed.begin(), packed.end()), CMixWriter::kPacked);
    const std::vector<uint8_t> mix = writer.Build();
    disc.WriteFile("Cars.mix", std::string(mix.begin(), mix.end()));
    Start();

    // Plain disc files, found after the archives, as the game's lookup order goes.
    for (const char* name : {"dvd:Data\\Menus\\MenuPak.pak", "Data\\Music\\theme.str", "Cars\\big.bin",
                             "Cars\\list.txt"}) {
        // The drive takes one load at a time, so each one is waited for before the next starts.
        // The files stay loaded together and are compared after the last.
        ASSERT_EQ(drive->AsyncLoad(name, CQW_RamDrive::eQW_FC_Menu), 2) << name;
        Wait();
        EXPECT_EQ(drive->IsLoaded(name), 1) << name;
    }
    for (const auto& m : members) EXPECT_TRUE(Held(m.first.c_str()) == m.second) << m.first;
    EXPECT_TRUE(Held("Data\\Music\\theme.str") == Pattern(90000, 4));
    EXPECT_TRUE(Held("Cars\\big.bin") == std::string(70000, 'b'));
    EXPECT_TRUE(Held("Cars\\list.txt") == packed);
}

TEST_F(RamDriveConsoleTest, CancelAndReloadOverTheDisc) {
    // 200000 bytes take seven chunks of 32768, so the single frame below cannot finish the load.
    disc.WriteFile("Data/Music/theme.str", Pattern(200000, 5));
    Start();
    ASSERT_EQ(drive->AsyncLoad("Data\\Music\\theme.str", CQW_RamDrive::eQW_FC_Jukebox), 2);
    frame->Update();
    drive->AsyncClose();
    EXPECT_FALSE(drive->IsLoading());
    EXPECT_EQ(drive->IsLoaded("Data\\Music\\theme.str"), 0);
    // The answer must be 2, a new load: 1 would mean that the cancelled one is still running, 3
    // that it left a file behind.
    ASSERT_EQ(drive->AsyncLoad("Data\\Music\\theme.str", CQW_RamDrive::eQW_FC_Jukebox), 2);
    Wait();
    EXPECT_TRUE(Held("Data\\Music\\theme.str") == Pattern(200000, 5));
}
