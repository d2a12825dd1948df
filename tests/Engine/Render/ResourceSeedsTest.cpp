// The ".res" fuzz target's seeds are resource files of its archive written by the
// project's writers. They are kept in the source tree; this test fails when the
// writers' output and the seeds part, and rewrites them when RR_WRITE_SEEDS=1 is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "Engine/Render/CResourceFileWriter.h"
#include "Engine/Render/ResourceFileFormat.h"
#include "tests/Engine/Support/ResourceArchiveTypes.h"

TEST(ResourceSeeds, MatchTheWriters) {
    TestSupport::MemoryFileSystem fs;
    ResourceTest::WriteCanonical(fs, "host:fuzz.bin");
    // A second seed: empty records and a repeated id among the data.
    NOX::CResourceFileWriter writer(NOX::CWIIArchive::kClassId);
    writer.AddData(NOX::RESOURCE_KIND_VERTICES, "vertices of nothing", 19);
    writer.AddEmpty(0);
    writer.AddEmpty(9);
    writer.AddData(2, "again", 5);
    writer.AddOutsideFile(13, "o.tpl");
    NOX::CGrowableArray<unsigned char> mixed;
    writer.GetFile(mixed);
    const std::pair<const char*, std::string> seeds[] = {
        {"canonical.res", fs.Get("host:fuzz.res")},
        {"mixed.res", std::string(reinterpret_cast<const char*>(mixed.begin()), mixed.size())},
    };
    const bool rewrite = std::getenv("RR_WRITE_SEEDS") && std::string(std::getenv("RR_WRITE_SEEDS")) == "1";
    for (const auto& seed : seeds) {
        const std::string path = std::string(RR_SOURCE_DIR) + "/fuzz/corpus/res_load/" + seed.first;
        if (rewrite) {
            std::ofstream(path, std::ios::binary) << seed.second;
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(stored, seed.second) << path << " differs from the writers' output; run this test with RR_WRITE_SEEDS=1";
    }
}
