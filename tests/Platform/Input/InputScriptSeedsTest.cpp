// The input-script fuzz target's seeds: scripts that use every command. Kept in the
// source tree; this test fails when they and these texts part, and rewrites them when
// RR_WRITE_SEEDS=1 is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "Platform/Host/InputScript.h"

namespace {

// Holds the seed scripts as text and compares each with its file in the fuzz corpus, or writes the
// files when asked to. Each text is parsed first, so a change in the script's grammar that breaks
// a seed shows up here too.
struct Seed {
    const char* name;
    const char* text;
};

// Frames must not go backwards within a text: after 10, the two +5 lines reach 15 and 20, so 30
// may follow.
const Seed kSeeds[] = {
    {"remote.txt",
     "# a remote with a Nunchuk: accelerate, steer, swing, rumble-free\n"
     "0 remote0 probe ok nunchuk\n"
     "10 remote0 press A\n"
     "+5 remote0 stick -0.75 0\n"
     "+5 remote0 stick 0 0\n"
     "30 remote0 accel 0 0 2.5\n"
     "31 remote0 accel 0 0 0\n"
     "40 remote0 nunchuk-accel 1.5 0 0\n"
     "45 remote0 pointer 0.1 -0.2\n"
     "46 remote0 pointer off\n"
     "50 remote0 release A\n"
     "50 remote0 hold B C Z 1 2 PLUS MINUS HOME UP DOWN LEFT RIGHT\n"
     "60 remote0 hold none\n"
     "70 remote1 probe busy core\n"
     "71 remote1 probe error classic\n"
     "72 remote1 probe none\n"},
    {"pads.txt",
     "0 pad0 probe ok\n"
     "0 pad0 hold A START\n"
     "1 pad0 stick 80 -80\n"
     "1 pad0 cstick -128 127\n"
     "2 pad0 triggers 255 31\n"
     "2 pad0 analog 10 20\n"
     "3 pad0 press X Y Z L R\n"
     "3 pad0 release A\n"
     "4 pad3 probe notready\n"
     "5 pad3 probe error\n"
     "6 pad0 probe none\n"},
};

TEST(InputScriptSeeds, MatchTheirTexts) {
    // The null check must come first, since a std::string cannot be built from a null pointer.
    // Values other than 1 leave the files alone.
    const bool rewrite = std::getenv("RR_WRITE_SEEDS") && std::string(std::getenv("RR_WRITE_SEEDS")) == "1";
    for (const Seed& seed : kSeeds) {
        Host::InputScript script;
        std::string error;
        const std::string text = seed.text;
        EXPECT_TRUE(script.Parse(text.data(), text.size(), error)) << seed.name << ": " << error;
        const std::string path = std::string(RR_SOURCE_DIR) + "/fuzz/corpus/input_script/" + seed.name;
        if (rewrite) {
            // The temporary stream is closed at the end of the statement, which flushes the file.
            std::ofstream(path, std::ios::binary) << text;
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        // A file that cannot be opened reads as empty and so fails the comparison. The extra
        // parentheses keep this from being parsed as a function declaration.
        const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(kept, text) << path << " differs; run this test with RR_WRITE_SEEDS=1";
    }
}

}  // namespace
