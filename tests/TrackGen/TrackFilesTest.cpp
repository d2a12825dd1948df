// The track generator's output: two runs of the program give the same bytes (the scene
// in glTF too), and they are the bytes the build put on the sample disc.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <vector>

#include "tests/Support/TempDir.h"
#include "tests/TrackGen/OvalSource.h"
#include "tools/trackgen/TrackFiles.h"

extern char** environ;

namespace {

// Runs the track generator on the oval's source; its exit status.
int RunTrackGen(const std::string& disc, const std::string& scenes) {
    std::vector<std::string> args = {RR_TRACKGEN, TrackGenTest::kSourcePath, disc, scenes};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, RR_TRACKGEN, nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace

TEST(TrackFiles, TwoBuildsGiveTheDiscsBytes) {
    TestSupport::TempDir first, second;
    ASSERT_EQ(RunTrackGen(first.Path(), first.Join("scenes")), 0);
    ASSERT_EQ(RunTrackGen(second.Path(), second.Join("scenes")), 0);
    for (const char* name : {"Oval.gltf", "Oval_scene.bin"}) {
        const std::string path = std::string("scenes/") + name;
        EXPECT_FALSE(first.ReadFile(path).empty()) << name;
        EXPECT_TRUE(first.ReadFile(path) == second.ReadFile(path)) << name << " differs between two builds";
    }
    for (const char* name : {"Oval.adj", "Oval.spl", "Oval.buf", "OvalGrid.spl", "Oval.dat", "Oval.scn", "Oval.xge", "Oval.bin",
                             "Oval.ptr", "Oval.res", "Oval_Rain.dat", "Oval#1Rain.scn", "Oval#1Rain.cam", "Oval_Rain.xge",
                             "Oval_Rain.bin", "Oval_Rain.ptr", "Oval_Rain.res"}) {
        const std::string path = std::string("Data/Tracks/Oval/") + name;
        const std::string a = first.ReadFile(path);
        EXPECT_FALSE(a.empty()) << name;
        EXPECT_TRUE(a == second.ReadFile(path)) << name << " differs between two builds";
        EXPECT_TRUE(a == TrackGenTest::ReadFile(std::string(RR_DISC_DIR) + "/" + path)) << name << " differs from the disc's";
    }
}

TEST(TrackFiles, TheBuildKeepsTheDescriptionsPaths) {
    TrackGen::STrackFiles files;
    std::string error;
    ASSERT_TRUE(TrackGen::BuildTrackFiles(TrackGenTest::OvalSource(), files, error)) << error;
    EXPECT_EQ(files.folder, "Data/Tracks/Oval");
    EXPECT_EQ(files.triangles, 2u * static_cast<size_t>(std::lround(TrackGenTest::kLap / 2.0)));
    EXPECT_EQ(files.record, TrackGenTest::ReadFile(std::string(RR_DISC_DIR) + "/Data/Tracks/Oval/Oval.dat"));
}
