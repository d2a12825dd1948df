// The program on the sample disc (a copy without the menu) has sound: 600 frames on the
// lockstep clock with the audio written to a WAV file. The menu song starts within the first second (its first
// notes are found at their pitch), and the lamp's 1 kHz hum is louder on one side while
// the lamp stands on one side of the view as the camera circles, on the other while it
// stands on the other: that side is computed here from the camera's path (the circle
// that frames the sample world's bounding sphere) and the lamp (CSampleSound). Two runs
// give the same bytes.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "tools/samplerace/CSampleSound.h"
#include "tools/samplerace/CSampleWorldView.h"
#include "Platform/Host/WavFile.h"
#include "tests/SampleWorld/ProgramRun.h"
#include "tests/SampleWorld/SampleSceneBounds.h"
#include "tests/Support/TempDir.h"

namespace {

constexpr int kFrames = 600;
constexpr double kRate = 32000.0;
// Each frame of the launcher takes two retraces of 1/60 s (its swap interval).
constexpr double kSamplesPerFrame = kRate * 2.0 / 60.0;
constexpr double kLampHz = 1000.0;
// The song's first two notes (data/music/make_sounds.py), half a second each.
constexpr double kFirstNotes[2] = {392.0, 494.0};

// The level of one frequency in samples [from, to) (Goertzel), in sample units.
double Level(const std::vector<s16>& s, size_t from, size_t to, double hz) {
    const double k = 2.0 * std::cos(2.0 * 3.14159265358979323846 * hz / kRate);
    double s1 = 0.0, s2 = 0.0;
    for (size_t i = from; i < to && i < s.size(); ++i) {
        const double v = s[i] + k * s1 - s2;
        s2 = s1;
        s1 = v;
    }
    return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - k * s1 * s2)) / double(to - from);
}

// Where the lamp stands seen from the camera of a frame: the sine of its angle to the
// right of the view (the screen's right is forward x up; the camera's own x axis, up x
// forward, shows at the left).
double LampSide(u32 frame) {
    static const CWorldFraming framing(SampleScene::Bounds(), CSampleWorldView::kFieldOfView, CSampleWorldView::kAspect);
    const NOX::GVector3 eye = framing.EyeAt(frame);
    const NOX::GVector3& target = framing.GetTarget();
    const NOX::GVector3& lamp = CSampleSound::kDefaultLamp;
    const double fx = target.x - eye.x, fz = target.z - eye.z;
    const double rx = -fz, rz = fx;  // forward x up, horizontal
    const double lx = lamp.x - eye.x, lz = lamp.z - eye.z;
    return (rx * lx + rz * lz) / (std::sqrt(rx * rx + rz * rz) * std::sqrt(lx * lx + lz * lz));
}

// One run of the program for the world's sound alone: a copy of the disc without the menu,
// which the launcher would otherwise frame and draw for nothing here, and without the race,
// which it would show in the sample world's place. The WAV file's bytes, and the log. The
// runs are shared with the suite's other test processes by their number (1 or 2).
ProgramRun::Result RunProgram(TestSupport::TempDir& dir, int run) {
    const bool copied = static_cast<bool>(std::ifstream(dir.Join("disc/Worlds/sample.bin")));
    if (!copied && (!ProgramRun::CopyDiscWithoutMenu(RR_DISC_DIR, dir.Join("disc")) ||
                    !ProgramRun::RemoveRace(dir.Join("disc")))) {
        ADD_FAILURE() << "the disc cannot be copied";
    }
    ProgramRun::RunSettings settings;
    settings.disc = dir.Join("disc");
    settings.frames = kFrames;
    settings.audio = true;
    settings.share = run;
    settings.discKind = "without menu and race";
    ProgramRun::Result result;
    std::string error;
    EXPECT_TRUE(ProgramRun::Run(settings, result, error)) << error;
    EXPECT_EQ(result.exitCode, 0) << result.log;
    return result;
}

}  // namespace

// The program runs twice for the suite; both tests read the first run's output.
class SampleSound : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new TestSupport::TempDir;
        const ProgramRun::Result first = RunProgram(*s_dir, 1);
        s_first = first.wav;
        s_firstLog = first.log;
        s_second = RunProgram(*s_dir, 2).wav;
        Host::WavSound wav;
        if (!Host::ParseWav(reinterpret_cast<const uint8_t*>(s_first.data()), s_first.size(), wav) ||
            wav.channels != 2) {
            return;
        }
        for (u32 i = 0; i < wav.Frames(); ++i) {
            s_left.push_back(wav.samples[2 * i]);
            s_right.push_back(wav.samples[2 * i + 1]);
        }
    }
    static void TearDownTestSuite() {
        delete s_dir;
        s_dir = nullptr;
    }
    // Of the windows of four frames in which the lamp stands well to one side (the camera
    // frames the whole world, so the lamp is never far from the middle of the view: at
    // least half as far to one side as it ever stands on the circle) and the hum
    // is heard, how many have that side the louder one at 1 kHz.
    static void Sides(int& agree, int& windows) {
        agree = windows = 0;
        const size_t window = static_cast<size_t>(4 * kSamplesPerFrame);
        double widest = 0.0;
        for (u32 frame = 0; frame < CWorldFraming::kFramesPerTurn; ++frame) {
            widest = std::max(widest, std::fabs(LampSide(frame)));
        }
        for (size_t at = 0; at + window <= s_left.size(); at += window) {
            const u32 frame = static_cast<u32>((at + window / 2) / kSamplesPerFrame) + 1;
            const double side = LampSide(frame);
            if (std::fabs(side) < widest / 2.0) continue;
            const double l = Level(s_left, at, at + window, kLampHz);
            const double r = Level(s_right, at, at + window, kLampHz);
            if (l + r < 5.0) continue;  // too far to hear
            ++windows;
            if ((side > 0) == (r > l)) ++agree;
        }
    }

    static TestSupport::TempDir* s_dir;
    static std::string s_first, s_second, s_firstLog;
    static std::vector<s16> s_left, s_right;
};

TestSupport::TempDir* SampleSound::s_dir = nullptr;
std::string SampleSound::s_first, SampleSound::s_second, SampleSound::s_firstLog;
std::vector<s16> SampleSound::s_left, SampleSound::s_right;

TEST_F(SampleSound, TheSongFromTheFirstSecondAndAPositionalHumTheSameEveryRun) {
    ASSERT_FALSE(s_first.empty());
    EXPECT_TRUE(s_first == s_second) << "two runs differ";
    // Every file the song and the hum need is where the game looks first: the disc's file
    // system logs each open that fails.
    EXPECT_EQ(s_firstLog.find("Can't open file"), std::string::npos) << s_firstLog;
    ASSERT_FALSE(s_left.empty());
    EXPECT_NEAR(static_cast<double>(s_left.size()), kFrames * kSamplesPerFrame, 2 * kSamplesPerFrame);

    // The song: its first note, then its second, within the first second, on both sides.
    const size_t half = static_cast<size_t>(kRate / 2);
    for (size_t note = 0; note < 2; ++note) {
        double best = 0.0;
        for (size_t at = note * half; at + half / 4 <= (note + 1) * half + half / 2; at += half / 8) {
            best = std::max(best, Level(s_left, at, at + half / 4, kFirstNotes[note]));
        }
        EXPECT_GT(best, 1000.0) << "note " << note;
    }
    EXPECT_NEAR(Level(s_left, 0, half / 2, kFirstNotes[0]), Level(s_right, 0, half / 2, kFirstNotes[0]), 50.0);

    // The hum follows the lamp: one side is the louder one whenever the lamp is on one side
    // of the view, the other side when it is on the other.
    int agree = 0, windows = 0;
    Sides(agree, windows);
    EXPECT_GT(windows, 10);
    EXPECT_TRUE(agree >= windows * 9 / 10 || agree <= windows / 10) << agree << " of " << windows << " windows";
}

// The hum is louder on the side of the picture where the lamp stands.
TEST_F(SampleSound, TheHumIsLouderOnTheLampsSide) {
    int agree = 0, windows = 0;
    Sides(agree, windows);
    EXPECT_GT(windows, 10);
    EXPECT_GE(agree, windows * 9 / 10) << agree << " of " << windows << " windows";
}
