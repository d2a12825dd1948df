// The sample disc's "mixfiles.lst" and the archives it names, as the start-up uses them:
// once lookups go to the listed archives only, every file of an archived folder (the
// menus, their graphics, sounds, music, effects and data, which the start-up and the
// flow open from then on) reads with exactly the bytes of the plain file beside it, and
// a file of the disc outside every listed archive is not found.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Core/FileApi.h"
#include "Engine/Runtime/CEngine.h"
#include "IOLib/CEnFile.h"
#include "tests/Engine/Support/EngineTestSupport.h"
#include "tests/Support/SettingsScope.h"

namespace fs = std::filesystem;

namespace {

class SampleDiscArchives : public ::testing::Test {
protected:
    void SetUp() override {
        // No list is loaded outside the start-up's tests: the one loaded here is dropped again.
        ASSERT_EQ(CEnFile::GetNumValidLibs(), 0);
        m_settings->discDir = disc.string();
        m_engine = std::make_unique<NOX::CEngine>();
        ASSERT_EQ(m_engine->InitFileSystem(), 1);
        m_priority = CEnFile::GetAccessPriority();
        CEnFile::AllocStaticResources();
        CEnFile::LoadValidLibs("mixfiles.lst");
        CEnFile::SetAccessPriority(CEnFile::eAP_MixOnly);
    }
    void TearDown() override {
        CEnFile::SetAccessPriority(m_priority);
        CEnFile::LoadValidLibs("no such list");
        CEnFile::FreeStaticResources();
        // The engine's end releases the class registries; the scope's end forgets that.
        if (m_engine) m_engine->Terminate();
    }
    static std::string GameName(const fs::path& file) {
        std::string name = file.lexically_relative(disc).generic_string();
        for (char& c : name)
            if (c == '/') c = '\\';
        return name;
    }
    static bool Found(const std::string& name) {
        NOX::GFile* f = NOX::fopen(name.c_str(), "rb");
        if (f) NOX::fclose(f);
        return f != nullptr;
    }

    static inline const fs::path disc = RR_SAMPLE_DISC;

private:
    EngineTest::Scope m_scope;
    TestSupport::SettingsScope m_settings;
    std::unique_ptr<NOX::CEngine> m_engine;
    CEnFile::EAccessPriority m_priority = CEnFile::eAP_FileThenMix;
};

}  // namespace

TEST_F(SampleDiscArchives, TheListNamesTheArchivesOfEveryFolderReadAfterTheSwitch) {
    const std::vector<std::string> archives = {"Data.mix", "Menu.mix",   "GfxPak.mix", "Sfx.mix",    "Music.mix",
                                               "Gfx.mix",  "Movies.mix", "Cars.mix",   "Tracks.mix", "CarsMenu.mix"};
    ASSERT_EQ(CEnFile::GetNumValidLibs(), static_cast<int>(archives.size()));
    for (size_t i = 0; i < archives.size(); ++i) {
        std::string upper = archives[i];
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(CEnFile::GetValidLib(static_cast<int>(i)), upper);
        EXPECT_TRUE(fs::exists(disc / archives[i])) << archives[i];
    }
}

TEST_F(SampleDiscArchives, EveryFileOfAnArchivedFolderReadsFromItsArchive) {
    for (const char* folder : {"Data", "Menu", "GfxPak", "Sfx", "Music", "Gfx", "Movies", "Tracks", "CarsMenu"}) {
        SCOPED_TRACE(folder);
        int files = 0;
        for (const auto& e : fs::recursive_directory_iterator(disc / folder)) {
            if (!e.is_regular_file()) continue;
            const std::string name = GameName(e.path());
            std::ifstream in(e.path(), std::ios::binary);
            const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            NOX::GFile* f = NOX::fopen(name.c_str(), "rb");
            ASSERT_TRUE(f) << name;
            std::string got(expected.size() + 1, '\0');
            got.resize(NOX::fread(&got[0], 1, u32(got.size()), f));
            EXPECT_TRUE(got == expected) << name;
            NOX::fclose(f);
            ++files;
        }
        EXPECT_GT(files, 0);
    }
}

TEST_F(SampleDiscArchives, TheStartUpsFilesAreFoundAndAFileOutsideEveryArchiveIsNot) {
    // What the start-up opens after the switch, by the names it gives them.
    for (const char* name : {"Data\\ZOptions.xml", "Sfx\\Common.xml", "Sfx\\List.xml", "GfxPak\\Common.lib",
                             "GfxPak\\Common.xml", "Menu\\Text\\Common.zti", "Menu\\Text\\CommonExtra.zti",
                             "Data\\JoyMenuScript.tml", "Data\\GameConfig.xml", "data\\ArcadeRaces.dat",
                             "Menu\\start_page.vxf", "Music\\Menu.alb"})
        EXPECT_TRUE(Found(name)) << name;
    // On the disc, but in no listed archive: the list itself (read as a plain file
    // before the switch) and the HOME menu's data (read by the platform from the disc).
    const std::pair<const char*, const char*> outside[] = {
        {"mixfiles.lst", "mixfiles.lst"},
        {"HomeMenuData\\HomeButton2\\homeBtnIcon.tpl", "HomeMenuData/HomeButton2/homeBtnIcon.tpl"}};
    for (const auto& file : outside) {
        ASSERT_TRUE(fs::exists(disc / file.second)) << file.second;
        EXPECT_FALSE(Found(file.first)) << file.first;
    }
}

// The top of the disc holds only the list and the archives: a file there could lie in no
// archive and would be lost at the switch. The career's textures, which the menu preload
// loads by the names the career's tables give, are found through the archives.
TEST_F(SampleDiscArchives, NothingTheGameReadsLiesAtTheTopOfTheDisc) {
    for (const fs::directory_entry& entry : fs::directory_iterator(disc)) {
        if (!entry.is_regular_file()) continue;
        const fs::path name = entry.path().filename();
        EXPECT_TRUE(name == "mixfiles.lst" || name.extension() == ".mix") << name;
    }
    int names = 0;
    for (const auto& table : {std::make_pair("Data/Items.xml", " TextureName=\""),
                              std::make_pair("Data/Teams.xml", " DriverTexture=\"")}) {
        std::ifstream in(disc / table.first);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string key = table.second;
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1), ++names) {
            const size_t from = at + key.size();
            const std::string name = text.substr(from, text.find('"', from) - from);
            EXPECT_TRUE(Found(name)) << table.first << ": " << name;
        }
    }
    EXPECT_GT(names, 0);
}
