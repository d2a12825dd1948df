// The sample disc's archive, packed by the build: with the game file layer installed and
// archives only, every file under Data\ reads through the engine's file API with exactly
// the bytes of the plain file beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "Core/FileApi.h"
#include "Engine/Runtime/CEngine.h"
#include "IOLib/CEnFile.h"
#include "IOLib/CMixerRTLib.h"
#include "tests/Support/SettingsScope.h"

namespace fs = std::filesystem;

TEST(MixSampleDisc, EveryDataFileReadsFromTheArchive) {
    const fs::path disc = RR_SAMPLE_DISC;
    ASSERT_TRUE(fs::exists(disc / "Data.mix"));
    TestSupport::SettingsScope settings;
    settings->discDir = disc.string();
    auto engine = std::make_unique<NOX::CEngine>();
    ASSERT_EQ(engine->InitFileSystem(), 1);
    CEnFile::AllocStaticResources();
    CEnFile::SetAccessPriority(CEnFile::eAP_MixOnly);

    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(disc / "Data")) {
        if (!e.is_regular_file()) continue;
        std::string name = e.path().lexically_relative(disc).generic_string();
        for (char& c : name)
            if (c == '/') c = '\\';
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

    CEnFile::SetAccessPriority(CEnFile::eAP_FileThenMix);
    CEnFile::FreeStaticResources();
    engine->Terminate();
}
