// The track generator's output: two runs of the program give the same bytes (the scene
// in glTF too), and they are the bytes the build put on the sample disc.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <vector>

#include "CurveLib/CQW_SpeedInfo.h"
#include "CurveLib/CQW_SplineInfo.h"
#include "IOLib/CEnFile.h"
#include "tests/CurveLib/CurveTestSupport.h"
#include "tests/CurveLib/SampleNet.h"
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

// The drivers' speed profiles ("AIData\<name>.vel"), read back by the game's reader onto a
// lap of as many samples: each named car gets its own (its name in any letter case),
// sqrt(9.81 x grip x radius / 0.9) in the bends, and before each bend no faster than the
// car brakes from with 0.66 of its grip (on the oval's straights the braking reaches back
// over the whole straight, below the 150 of a straight). A source without the key gives no
// file.
TEST(TrackFiles, TheSpeedProfilesReadBackAsEachCarsBrakingLimitedCurveSpeeds) {
    TrackGen::STrackSource source = TrackGenTest::OvalSource();
    source.aiSpeeds.clear();
    TrackGen::STrackFiles files;
    std::string error;
    ASSERT_TRUE(TrackGen::BuildTrackFiles(source, files, error)) << error;
    EXPECT_TRUE(files.speeds.empty());

    source.aiSpeeds = {{"TestCar", 2.1}, {"Slow", 0.8}};
    ASSERT_TRUE(TrackGen::BuildTrackFiles(source, files, error)) << error;
    ASSERT_FALSE(files.speeds.empty());

    CEnFile::SetRamDriveFactory(&CurveTest::TestRamDrive::Make);
    CEnFile::AllocStaticResources();
    CurveTest::TestRamDrive::s_files.emplace_back("host:AIData\\Oval.vel",
                                                  std::string(files.speeds.begin(), files.speeds.end()));
    const int n = static_cast<int>(std::lround(TrackGenTest::kLap / 2.0));
    CurveTest::SampleNet net(n);
    net.Line(0, n - 1, NOX::GVector3(0.0f, 0.0f, 0.0f), NOX::GVector3(0.0f, 0.0f, 2.0f));
    net.Link(n - 1, 0);
    net.Apply();
    for (int i = 0; i < n; ++i) net.samples[i].AllocateSpeeds(3);
    const char* names[] = {"testcar", "Other", "SLOW"};
    CQW_SpeedInfo::LoadAIInfoFromFile(net.samples, n, "host:AIData\\Oval.vel", names, 3);
    CEnFile::FreeStaticResources();
    CEnFile::SetRamDriveFactory(nullptr);
    CurveTest::TestRamDrive::s_files.clear();

    const double step = TrackGenTest::kLap / n;
    // The samples run from the start line, 150 m along the main straight.
    const int bendIn = static_cast<int>(std::lround(150.0 / step));  // the first bend's first sample
    const int bendMiddle = static_cast<int>(std::lround((150.0 + 30.0 * TrackGenTest::kPi) / step));
    for (int car : {0, 2}) {
        SCOPED_TRACE(names[car]);
        const double grip = car == 0 ? 2.1 : 0.8;
        auto v = [&](int i) { return static_cast<double>(net.samples[(i + n) % n].m_pfSpeeds[car]); };
        const double bend = std::sqrt(9.81 * grip * 60.0 / 0.9);
        EXPECT_NEAR(v(bendMiddle), bend, 1e-3);
        EXPECT_NEAR(v(bendIn), bend, 1e-3);
        // The start line, a whole braking distance of 150 m before the bend.
        EXPECT_NEAR(v(0), std::sqrt(bend * bend + 2.0 * 0.66 * grip * 9.81 * bendIn * step), 1e-2);
        for (int i = 0; i < n; ++i) {
            ASSERT_GT(v(i), 0.0) << i;
            ASSERT_LE(v(i) * v(i), v(i + 1) * v(i + 1) + 2.0 * 0.66 * grip * 9.81 * step + 1e-2) << i;
        }
    }
    // A car the file does not name keeps what it had.
    EXPECT_EQ(net.samples[0].m_pfSpeeds[1], 0.0f);
}
