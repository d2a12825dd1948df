// The action-map fuzz target's seeds are the sample disc's maps and a few maps that
// reach the loader's corners. They are kept in the source tree; this test fails when
// they and their sources part, and rewrites them when RR_WRITE_SEEDS=1 is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Binary mode keeps line endings untouched, so the comparison is byte for byte. A file that cannot
// be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The name serves as the file name in the corpus directory and as the label of a failure.
struct Seed {
    std::string name;
    std::string bytes;
};

// The disc maps are read anew on each call, so an edit on the disc shows as a difference; the last
// two seeds have their only source here.
std::vector<Seed> Seeds() {
    const std::string disc = std::string(RR_SOURCE_DIR) + "/data/disc/Data/";
    return {
        {"JoyMenuScript.tml", ReadFile(disc + "JoyMenuScript.tml")},
        {"JoyGameScript1.tml", ReadFile(disc + "JoyGameScript1.tml")},
        {"CameraTransformActions.tml", ReadFile(disc + "CameraTransformActions.tml")},
        {"FPSCameraActions.tml", ReadFile(disc + "FPSCameraActions.tml")},
        {"corners.tml",
         "<m name=\"corners\">\n"
         "<action name=\"lower\"><button><VALUE>joy_butt_a</VALUE><Value>JOY_BUTT_B</Value></button></action>\n"
         "<ACTION><BUTTON><VALUE>JOY_BUTT_A</VALUE></BUTTON></ACTION>\n"
         "<ACTION name=\"unknown\"><BUTTON><VALUE>JOY_WARP</VALUE><VALUE/></BUTTON></ACTION>\n"
         "<ACTION name=\"axis\"><BUTTON><VALUE vAxis=\"0 0 0\" fTh=\"x\" iNoSense=\"-5\" "
         "fMultiplier=\"1e30\">JOY_BUTT_NUNCHIT</VALUE></BUTTON></ACTION>\n"
         "<ACTION name=\"null\"><BUTTON><VALUE>NULL</VALUE></BUTTON></ACTION>\n"
         "</m>\n"},
        {"entities.tml",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<!DOCTYPE m>\n"
         "<m name=\"&#x41;&amp;&lt;\"><ACTION name=\"&#233;t&#xE9;\"><BUTTON><VALUE>&#74;OY_BUTT_A</VALUE>"
         "</BUTTON></ACTION><![CDATA[<ACTION/>]]></m>\n"},
    };
}

TEST(InputSeeds, MatchTheirSources) {
    // Only the exact value 1 rewrites; 0 or true still compares. The null test comes first because
    // a std::string cannot be built from null.
    const bool rewrite = std::getenv("RR_WRITE_SEEDS") && std::string(std::getenv("RR_WRITE_SEEDS")) == "1";
    for (const Seed& seed : Seeds()) {
        // Checked before the rewrite, so an unreadable disc map ends the test rather than emptying
        // its seed.
        ASSERT_FALSE(seed.bytes.empty()) << seed.name;
        const std::string path = std::string(RR_SOURCE_DIR) + "/fuzz/corpus/action_map/" + seed.name;
        if (rewrite) {
            std::ofstream(path, std::ios::binary) << seed.bytes;
            continue;
        }
        // A missing seed reads as empty and so differs; the loop goes on to report the others.
        EXPECT_EQ(ReadFile(path), seed.bytes) << path << " differs; run this test with RR_WRITE_SEEDS=1";
    }
}

}  // namespace
