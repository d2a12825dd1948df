// The game file object over the console file system: disc, flash memory and host folders.
#include <gtest/gtest.h>

#include <string>

#include "Core/CFileSystem.h"
#include "Core/FileApi.h"
#include "IOLib/CEnFile.h"
#include "IOLib/CFileWrapper.h"
#include "tests/IOLib/EnFileFakes.h"
#include "tests/Support/SettingsScope.h"
#include "tests/Support/TempDir.h"

using IOLibTest::ReadAll;

namespace {

class EnFileConsoleTest : public IOLibTest::EnFileTest {
protected:
    void SetUp() override {
        m_settings->discDir = disc.Path();
        m_settings->flashDir = flash.Path();
        m_settings->hostDir = host.Path();
        EnFileTest::SetUp();
        m_savedDefault = CFileWrapper::GetDefaultFileSystem();
        CFileWrapper::SetDefaultFileSystem(nullptr);  // plain files on the current one
    }
    void Start() {
        ASSERT_EQ(fs.Initialize(), 1);
        m_started = true;
    }
    void TearDown() override {
        EnFileTest::TearDown();
        if (m_started) fs.Destroy();
        CFileWrapper::SetDefaultFileSystem(m_savedDefault);
    }

    TestSupport::SettingsScope m_settings;
    TestSupport::TempDir disc, flash, host;
    NOX::CFileSystem fs;

private:
    bool m_started = false;
    NOX::IFileSystem* m_savedDefault = nullptr;
};

const char* const kVariants[] = {"Data/WII/ENG/Cars.dat", "Data/WII/Cars.dat", "Data/ENG/Cars.dat", "Data/Cars.dat"};

}  // namespace


TEST_F(EnFileConsoleTest, DiscNameVariantsPickTheFirstThatExists) {
    // Bit i of present: variant i is on the disc, holding its own name as a marker.
    const struct {
        int present;
        const char* language;
        const char* opened;
    } rows[] = {
        {0xF, "ENG", "Data/WII/ENG/Cars.dat"}, {0xE, "ENG", "Data/WII/Cars.dat"}, {0xC, "ENG", "Data/ENG/Cars.dat"},
        {0x8, "ENG", "Data/Cars.dat"},         {0xD, "", "Data/Cars.dat"},        {0xB, "", "Data/WII/Cars.dat"},
        {0x5, "", nullptr},
    };
    for (const auto& r : rows) {
        // The disc is indexed when its file system starts: one disc per row.
        TestSupport::TempDir rowDisc;
        m_settings->discDir = rowDisc.Path();
        for (int i = 0; i < 4; ++i) {
            if (r.present & (1 << i)) rowDisc.WriteFile(kVariants[i], kVariants[i]);
        }
        NOX::CFileSystem rowFs;
        ASSERT_EQ(rowFs.Initialize(), 1);
        CEnFile::SetLanguageDirectory(r.language);
        {
            CEnFile file;
            // Disc names ignore letter case.
            const int opened = file.Open("DATA\\cars.dat", "rb", CEnFile::eAP_FileOnly);
            if (r.opened) {
                EXPECT_EQ(opened, 1) << r.present;
                EXPECT_EQ(ReadAll(file), r.opened);
            } else {
                EXPECT_EQ(opened, 0) << r.present;
            }
        }
        rowFs.Destroy();
    }
}

TEST_F(EnFileConsoleTest, RewritingShorterOnFlashAndHost) {
    flash.WriteFile("GameSaveData", "a long old save");
    host.WriteFile("opts.txt", "a long old text");
    Start();
    const struct {
        const char* name;
        TestSupport::TempDir* folder;
        const char* file;
    } rows[] = {{"hdd:GameSaveData", &flash, "GameSaveData"}, {"host:opts.txt", &host, "opts.txt"}};
    for (const auto& r : rows) {
        {
            CEnFile file;
            // Archives only: a writable open finds nothing and leaves the old file whole.
            EXPECT_EQ(file.Open(r.name, "wb", CEnFile::eAP_MixOnly), 0) << r.name;
            EXPECT_EQ(r.folder->ReadFile(r.file), std::string("a long old ") + (r.folder == &flash ? "save" : "text"));
            ASSERT_EQ(file.Open(r.name, "wb", CEnFile::eAP_FileOnly), 1) << r.name;
            EXPECT_EQ(file.Write("short", 1, 5), 5);
        }
        EXPECT_EQ(r.folder->ReadFile(r.file), "short") << r.name;
        CEnFile file;
        ASSERT_EQ(file.Open(r.name, "rb", CEnFile::eAP_FileOnly), 1);
        EXPECT_EQ(ReadAll(file), "short");
    }
    // The archive search ran (a name without a folder has no covering archive) but never
    // opened an entry.
    for (const std::string& line : archives.log) EXPECT_NE(line.rfind("entry ", 0), 0u) << line;
}

TEST_F(EnFileConsoleTest, OpenedThroughTheCurrentFileSystem) {
    disc.WriteFile("Data/Version.txt", "1.0");
    Start();
    ASSERT_EQ(NOX::g_pFileSystem, &fs);
    CEnFile file;
    ASSERT_EQ(file.Open("Data\\Version.txt", "r"), 1);
    EXPECT_TRUE(file.IsTextFile());
    EXPECT_TRUE(file.IsReadOnly());
    EXPECT_EQ(ReadAll(file), "1.0");
    EXPECT_TRUE(file.Eof());
}
