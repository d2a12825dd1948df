// Seeds of the fuzz targets are written by the project's writers in the tests and kept in
// the source tree (fuzz/corpus/<target>/). A seed test builds each seed and compares it
// with the kept file; with RR_WRITE_SEEDS=1 it writes the file instead.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace TestSupport {

inline bool RewritingSeeds() {
    const char* value = std::getenv("RR_WRITE_SEEDS");
    return value && std::string(value) == "1";
}

// Checks (or, rewriting, writes) fuzz/corpus/<target>/<name>.
inline void MatchSeed(const std::string& target, const std::string& name, const std::string& bytes) {
    const std::string path = std::string(RR_SOURCE_DIR) + "/fuzz/corpus/" + target + "/" + name;
    if (RewritingSeeds()) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string seed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(seed == bytes) << path << " differs from the writer's output (" << seed.size() << " bytes kept, "
                               << bytes.size() << " written); run this test with RR_WRITE_SEEDS=1";
}

}  // namespace TestSupport
