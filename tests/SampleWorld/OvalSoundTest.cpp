// The oval heard, on the lockstep clock with the audio written to a WAV file, the recording
// checked against the tones the disc's sounds are made of (data/sfx/make_car_sounds.py,
// make_track_sounds.py) and against what the program logged of the car the listener
// follows, frame by frame.
//
// The game (OvalHeard): the quick race on its headless road, the one run of the game's race
// the suites over it share (tests/SampleWorld/GameRaceRun.h), eight cars with player 0's the
// grid's last, every human car under the autopilot; the game logs player 0's car each frame
// ("RaceFrame: frame N ... sound player0 car k speed V listener x y z",
// Main/App/CRaceFrameLog.h):
// - player 0's rolling tone, at the tyres' pitch for its speed, stands out above 20 m/s and
//   is gone while the car stands on the grid;
// - the grandstand's crowd is at least 6 dB louder while the listener is near it than
//   while the listener is beyond the crowd's reach;
// - neither song of the ambient album is heard: the race reads the oval's ambient song and
//   hands it to nothing, and nothing gives the race sound manager an ambient song.
// Two runs of the game giving the same WAV bytes is launcher_headless_run's check (two
// whole runs of the road, tests/Launcher/RepeatRun.cmake): no second race is run here.
// (One car heard alone, its engine and its impact on a wall, in the game's own race:
// tests/Main/Race.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Host/WavFile.h"
#include "tests/SampleWorld/GameRaceRun.h"
#include "tests/SampleWorld/ProgramRun.h"
#include "tests/SampleWorld/RaceLog.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = 32000.0;
// The lockstep clock mixes 1/60 s of sound at every retrace from the audio's start.
constexpr double kSamplesPerRetrace = kRate / 60.0;
constexpr size_t kWindow = 3200;  // 100 ms

// The tones (Hz).
constexpr double kRollHz = 1300.0;
constexpr double kCrowdHz = 2900.0;
constexpr double kAmbienceHz[2] = {3900.0, 4700.0};

// The level of one frequency in samples [from, to) (Goertzel), in sample units.
double Level(const std::vector<double>& s, size_t from, size_t to, double hz) {
    const double k = 2.0 * std::cos(2.0 * kPi * hz / kRate);
    double s1 = 0.0, s2 = 0.0;
    for (size_t i = from; i < to && i < s.size(); ++i) {
        const double v = s[i] + k * s1 - s2;
        s2 = s1;
        s1 = v;
    }
    return 2.0 * std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - k * s1 * s2)) / double(to - from);
}

// How far a frequency stands out of its neighbourhood in samples [from, to): its level
// over the louder of the levels 30 Hz either side (a tone stands out; a noise burst or
// silence does not).
double Prominence(const std::vector<double>& s, size_t from, size_t to, double hz) {
    const double around = std::max(Level(s, from, to, hz - 30.0), Level(s, from, to, hz + 30.0));
    return Level(s, from, to, hz) / std::max(around, 30.0);
}

// The rolling tone's frequency at a speed: the tyres' script (data/sfx/TestCar/Wheels.whl.rec)
// pitches it to 0.9 of its own rate, 30 % of that weighed by the speed ratio (speed / 50 m/s,
// at most 1).
double RollHz(double speed) { return kRollHz * 0.9 * (0.7 + 0.3 * std::min(speed / 50.0, 1.0)); }

// A WAV recording as one channel, the mean of its two.
bool ReadMono(const std::string& bytes, std::vector<double>& mono) {
    Host::WavSound wav;
    if (!Host::ParseWav(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), wav) || wav.channels != 2)
        return false;
    for (u32 i = 0; i < wav.Frames(); ++i) mono.push_back(0.5 * (wav.samples[2 * i] + wav.samples[2 * i + 1]));
    return !mono.empty();
}

// ---------------------------------------------------------------------------------------
// The game's quick race.

// The grandstand's crowd (data/sfx/Oval/Environment.dat.rec): where it stands, the distance
// up to which it is heard at full gain and the one beyond which it stops.
const RaceLog::Vec kCrowdAt{76.0, 3.0, 150.0};
constexpr double kCrowdMinDist = 20.0, kCrowdMaxDist = 150.0;

// The game's audio starts three retraces after the clock (the launcher sets the display up
// first, waiting three retraces, Engine/Render/CRenderDevice.cpp): the sound of retrace R
// begins at sample (R - 3) x 32000 / 60.
constexpr long long kAudioStartRetrace = 3;
double SampleOfRetrace(double retrace) { return (retrace - kAudioStartRetrace) * kSamplesPerRetrace; }
double RetraceOfSample(double sample) { return sample / kSamplesPerRetrace + kAudioStartRetrace; }

// What the game logged of player 0's car in a frame.
struct GameFrame {
    long long retrace = -1;  // the retrace the frame was prepared at; -1: not logged
    double speed = 0.0;
    RaceLog::Vec listener{0, 0, 0};
};

std::vector<GameFrame> ReadGameFrames(const std::string& log) {
    std::vector<GameFrame> frames;
    const std::vector<RaceLog::Pose> poses = RaceLog::AllPoses(log);
    const std::string key = "RaceFrame: frame ";
    for (size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
        unsigned frame = 0;
        int car = -1;
        GameFrame f;
        if (std::sscanf(log.c_str() + at + key.size(), "%u sound player0 car %d speed %lf listener %lf %lf %lf",
                        &frame, &car, &f.speed, &f.listener.x, &f.listener.y, &f.listener.z) != 6 ||
            frame >= poses.size() || poses[frame].step < 0)
            continue;
        f.retrace = poses[frame].retrace;
        if (frames.size() <= frame) frames.resize(frame + 1);
        frames[frame] = f;
    }
    return frames;
}

double Distance(const RaceLog::Vec& a, const RaceLog::Vec& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// A 100 ms window of the game's recording and the race frames heard in it: a frame
// prepared at retrace R is heard from R until the next one, two retraces later.
struct GameWindow {
    size_t from = 0, to = 0;
    int frames = 0;
    double speed = 0.0, speedLow = 1e9, speedHigh = 0.0;
    double nearest = 1e9, farthest = 0.0;  // the listener's distances from the crowd
};

struct GameRecording {
    std::string log;
    std::vector<double> mono;
    std::vector<GameFrame> frames;
    long long startRetrace = -1;  // the first frame player 0's car moves in
    long long lastRetrace = -1;   // the last frame logged

    // Empty when the recording is complete, else what is missing.
    std::string Read(const ProgramRun::Result& result) {
        log = result.log;
        frames = ReadGameFrames(log);
        for (const GameFrame& f : frames) {
            if (f.retrace < 0) continue;
            if (startRetrace < 0 && f.speed > 1.0) startRetrace = f.retrace;
            lastRetrace = std::max(lastRetrace, f.retrace);
        }
        if (lastRetrace < 0) return "the game logged no race frame with its sound";
        if (startRetrace < 0) return "player 0's car never moved";
        if (!ReadMono(result.wav, mono)) return "the WAV file cannot be read";
        return "";
    }
    // The whole windows the logged race frames cover.
    std::vector<GameWindow> Windows() const {
        std::vector<GameWindow> out;
        for (size_t from = 0; from + kWindow <= mono.size(); from += kWindow) {
            GameWindow w;
            w.from = from;
            w.to = from + kWindow;
            const double first = RetraceOfSample(from), last = RetraceOfSample(w.to);
            for (const GameFrame& f : frames) {
                if (f.retrace < 0 || f.retrace + 2 <= first || f.retrace >= last) continue;
                ++w.frames;
                w.speed += f.speed;
                w.speedLow = std::min(w.speedLow, f.speed);
                w.speedHigh = std::max(w.speedHigh, f.speed);
                const double d = Distance(f.listener, kCrowdAt);
                w.nearest = std::min(w.nearest, d);
                w.farthest = std::max(w.farthest, d);
            }
            if (w.frames == 0) continue;
            w.speed /= w.frames;
            out.push_back(w);
        }
        return out;
    }
};

// The suite's recording: the shared run of the game's race, read once per process.
class OvalHeard : public ::testing::Test {
protected:
    static void TearDownTestSuite() {
        delete s_race;
        s_race = nullptr;
        s_error.clear();
    }
    // Null (with the reason in Error()) when the run cannot be made or read.
    static const GameRecording* Race() {
        if (!s_race && s_error.empty()) {
            ProgramRun::Result result;
            std::string error;
            if (!ProgramRun::Run(GameRaceRun::Settings(), result, error)) {
                s_error = error;
            } else if (result.exitCode != 0) {
                s_error = "exit code " + std::to_string(result.exitCode) + "\n" + result.log;
            } else {
                GameRecording* race = new GameRecording;
                s_error = race->Read(result);
                if (s_error.empty())
                    s_race = race;
                else
                    delete race;
            }
        }
        return s_race;
    }
    static const std::string& Error() { return s_error; }

private:
    static GameRecording* s_race;
    static std::string s_error;
};

GameRecording* OvalHeard::s_race = nullptr;
std::string OvalHeard::s_error;

// The recording ends with the run, two retraces after its last frame was prepared (give or
// take the 3 ms the audio is mixed in), so that the windows and the frames logged line up;
// every file the race's sounds need is on the disc (the file system logs each open that
// fails).
TEST_F(OvalHeard, TheRecordingCoversTheRaceWithEverySoundFileFound) {
    const GameRecording* race = Race();
    ASSERT_NE(race, nullptr) << Error();
    EXPECT_NEAR(static_cast<double>(race->mono.size()), SampleOfRetrace(race->lastRetrace + 2), 96.0);
    EXPECT_EQ(race->log.find("Can't open file"), std::string::npos) << race->log;
}

// Player 0's rolling tone, at the tyres' pitch for its speed. Above 20 m/s it stands out
// clearly in nine in ten windows (the rest: the car among the others, whose engines'
// harmonics may cross the tone). The tyres' script weighs the tone's gain fully by the
// speed ratio, so while the car stands on the grid (below 0.1 m/s: the engines' launch
// revs start before it rolls) nothing of it is left; what the grid's windows hold at the
// tone's resting pitch (819 Hz) is the eighth harmonic of the idling engines (the
// script's idle of 1000 makes a fundamental of 100 Hz, and seven other cars idle around
// it), which may stand out of its neighbourhood as a tone would. There the level stays
// below a quarter of the median level heard above 20 m/s: the level follows the speed
// ratio, so a tone left playing at rest as loud as at a quarter of those windows' median
// speed (5 m/s at the least) is caught.
TEST_F(OvalHeard, TheRollingToneFollowsPlayerZerosSpeed) {
    const GameRecording* race = Race();
    ASSERT_NE(race, nullptr) << Error();
    std::vector<double> fastLevels;
    double grid = 0.0;
    int grids = 0, heard = 0;
    for (const GameWindow& w : race->Windows()) {
        const double hz = RollHz(w.speed);
        if (w.speedHigh < 0.1) {
            grid = std::max(grid, Level(race->mono, w.from, w.to, hz));
            ++grids;
        } else if (w.speedLow > 20.0) {
            fastLevels.push_back(Level(race->mono, w.from, w.to, hz));
            if (Prominence(race->mono, w.from, w.to, hz) >= 3.0) ++heard;
        }
    }
    ASSERT_GT(grids, 2);
    ASSERT_GT(fastLevels.size(), 50u);
    const int fasts = static_cast<int>(fastLevels.size());
    EXPECT_GE(heard, fasts * 9 / 10) << heard << " of " << fasts << " windows";
    std::nth_element(fastLevels.begin(), fastLevels.begin() + fasts / 2, fastLevels.end());
    const double fast = fastLevels[fasts / 2];
    EXPECT_LT(grid, fast / 4.0) << "on the grid up to " << grid << ", above 20 m/s " << fast << " (median)";
}

// The grandstand's crowd: at least 6 dB louder in the windows whose listener stays within
// twice the crowd's full-gain distance of it than in those whose listener stays beyond the
// crowd's reach (the crowd has stopped there).
TEST_F(OvalHeard, TheCrowdIsLouderAtTheGrandstand) {
    const GameRecording* race = Race();
    ASSERT_NE(race, nullptr) << Error();
    double stand = 0.0, away = 0.0;
    int stands = 0, aways = 0;
    for (const GameWindow& w : race->Windows()) {
        const double level = Level(race->mono, w.from, w.to, kCrowdHz);
        if (w.farthest < 2.0 * kCrowdMinDist) {
            stand += level;
            ++stands;
        } else if (w.nearest > kCrowdMaxDist) {
            away += level;
            ++aways;
        }
    }
    ASSERT_GT(stands, 5);
    ASSERT_GT(aways, 5);
    stand /= stands;
    away /= aways;
    EXPECT_GE(20.0 * std::log10(stand / std::max(away, 1.0)), 6.0) << "stand " << stand << ", away " << away;
}

// Neither song of the ambient album is heard, from the boot to the run's end: each, never
// silent, would hold its tone above 300 in every window from wherever the stream entered
// it; the cars' noise (tyres, nitro, scrapes) passing the listener may reach that level at
// its frequency for a window or two, never for a second.
TEST_F(OvalHeard, NoAmbientSongIsHeard) {
    const GameRecording* race = Race();
    ASSERT_NE(race, nullptr) << Error();
    for (double hz : kAmbienceHz) {
        int run = 0, longest = 0;
        for (size_t from = 0; from + kWindow <= race->mono.size(); from += kWindow) {
            run = Level(race->mono, from, from + kWindow, hz) > 300.0 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        EXPECT_LT(longest, 10) << "windows of 100 ms in a row at " << hz << " Hz";
    }
}

}  // namespace

