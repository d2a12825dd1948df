// The oval heard: the program runs the sample disc's race (a copy without the menu, whose
// clicks and drawing play no part here) as make run does, headless on the lockstep clock
// with the audio written to a WAV file, and the recording is checked against what the
// program logged of car 0 every frame (its engine's speed, its speed, its place, the
// movable objects it moved) and against the tones the disc's sounds are made of
// (data/sfx/make_car_sounds.py, make_track_sounds.py, data/music/make_sounds.py):
// - one car alone, a box put on its line: while it accelerates from the grid the engine's
//   strongest frequency is the engine curve's (a tenth of the engine sound's speed in
//   hertz), and its level rises with that speed from the low tone's fade to the high
//   tone; the impact tone starts within a frame of the box leaving its place;
// - the four-car race (twice at once for the bytes' comparison): car 0's rolling tone is silent on the grid and heard
//   above 20 m/s, the grandstand's crowd is at least 6 dB louder near the start line than
//   in the far bend, the ambient song starts within a second of race frame 31, the sample
//   world's music and lamp hum are not started, and both runs give the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Host/WavFile.h"
#include "tests/SampleWorld/ProgramRun.h"
#include "tests/Support/TempDir.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = 32000.0;
// Each frame of the launcher takes two retraces of 1/60 s (its swap interval), and the race
// steps once a retrace.
constexpr double kSamplesPerFrame = kRate * 2.0 / 60.0;
constexpr size_t kWindow = 3200;  // 100 ms
// Both races start from the starting grid: the frames of race after it as many as before.
constexpr int kRaceFrames = ProgramRun::kGridFrames + 1800;
constexpr int kOneCarFrames = ProgramRun::kGridFrames + 240;

// The tones (Hz).
constexpr double kRollHz = 1300.0;
// The light and hard impacts (the medium one's 640 Hz lies in the engine's sweep).
constexpr double kHitHz[2] = {520.0, 760.0};
constexpr double kCrowdHz = 2900.0;
constexpr double kAmbienceHz[2] = {3900.0, 4700.0};  // the oval plays song 1

// Where the box stands in the one-car run: on car 0's line 70 m past the start line, where
// the car, drawing in from its grid slot 3 m outside the centre line, passes 0.25 m
// outside it at about 31 m/s, in first gear with the engine near the top of its scale (a
// hard impact, and the engine's whole sweep before it).
constexpr const char* kBox = "box 70 0.25\n";

// What the program logged of a frame.
struct Frame {
    int step = 0;
    double rpm = 0.0, engine = 0.0, speed = 0.0, x = 0.0, y = 0.0, z = 0.0;
    int moved = 0;
};

std::vector<Frame> ReadFrames(const std::string& log) {
    std::vector<Frame> frames;
    std::istringstream lines(log);
    std::string line;
    const std::string key = "CLauncherRace: frame ";
    while (std::getline(lines, line)) {
        const size_t at = line.find(key);
        if (at == std::string::npos) continue;
        unsigned frame = 0;
        Frame f;
        if (std::sscanf(line.c_str() + at + key.size(),
                        "%u sound step %d car0 rpm %lf engine %lf speed %lf at %lf %lf %lf moved %d", &frame, &f.step,
                        &f.rpm, &f.engine, &f.speed, &f.x, &f.y, &f.z, &f.moved) != 9)
            continue;
        if (frames.size() <= frame) frames.resize(frame + 1);
        frames[frame] = f;
    }
    return frames;
}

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

// The frequency of [low, high] (1 Hz apart) with the highest level in samples [from, to).
double Strongest(const std::vector<double>& s, size_t from, size_t to, double low, double high) {
    double best = low, level = -1.0;
    for (double hz = low; hz <= high; hz += 1.0) {
        const double l = Level(s, from, to, hz);
        if (l > level) level = l, best = hz;
    }
    return best;
}


// The engine curve's fundamental at an engine sound's speed: a tenth of it in hertz, held
// at the script's scale (1000 to 7000; Data\Cars\TestCar\EngineExt.dat).
double EngineHz(double engineSpeed) { return std::min(std::max(engineSpeed, 1000.0), 7000.0) / 10.0; }

// The engine speed from which the script's level rises with the speed. In gear each tone
// plays at full gain over its own range, so the level is flat while the car launches at
// the bottom of the scale (the low tone alone); from 2000 the low tone fades out, the
// middle one comes to full gain only at 3333 and the high one, above 4000, reaches it at
// 5000: the level climbs from that cross-fade to the high tone.
constexpr double kRisingFrom = 2000.0;

// The rolling tone's frequency at a speed: the tyres' script pitches it to 0.9 of its own
// rate, 30 % of that weighed by the speed ratio (speed / 50 m/s, at most 1).
double RollHz(double speed) { return kRollHz * 0.9 * (0.7 + 0.3 * std::min(speed / 50.0, 1.0)); }

// A 100 ms window of a recording and what the program logged of the frames it covers.
struct Window {
    size_t from = 0, to = 0;
    double engine = 0.0, engineLow = 0.0, engineHigh = 0.0, speed = 0.0, z = 0.0, x = 0.0;
    int firstStep = 0;
};

// The launcher's frame whose audio is at a sample (its first frame's at 0).
size_t SampleOfFrame(double frame) { return static_cast<size_t>(std::max(0.0, (frame - 1.0) * kSamplesPerFrame)); }

struct Recording {
    std::string bytes, log;
    std::vector<double> mono;
    std::vector<Frame> frames;
    int raceSteps = 1 << 30;  // the steps of the race, before its replay
    int startFrame = -1;      // the first frame whose steps the race ran, past its grid

    bool Read(const ProgramRun::Result& result) {
        bytes = result.wav;
        log = result.log;
        frames = ReadFrames(log);
        const int gridSteps = ProgramRun::RaceStartStep(log);
        for (size_t f = 1; f < frames.size() && gridSteps >= 0 && startFrame < 0; ++f)
            if (frames[f].step > gridSteps) startFrame = static_cast<int>(f);
        const std::string end = "the race's end after ";
        const size_t at = log.find(end);
        if (at != std::string::npos) raceSteps = std::atoi(log.c_str() + at + end.size());
        Host::WavSound wav;
        if (!Host::ParseWav(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), wav) || wav.channels != 2)
            return false;
        for (u32 i = 0; i < wav.Frames(); ++i) mono.push_back(0.5 * (wav.samples[2 * i] + wav.samples[2 * i + 1]));
        return !mono.empty() && !frames.empty() && startFrame > 0;
    }
    // The launcher's frame whose audio holds a sample (its first frame's start at 0).
    static int FrameAt(size_t sample) { return static_cast<int>(sample / kSamplesPerFrame) + 1; }
    // The 100 ms windows, each with the frames it covers averaged.
    std::vector<Window> Windows() const {
        std::vector<Window> out;
        for (size_t from = 0; from + kWindow <= mono.size(); from += kWindow) {
            Window w;
            w.from = from;
            w.to = from + kWindow;
            const int first = FrameAt(from), last = FrameAt(w.to - 1);
            if (last >= static_cast<int>(frames.size())) break;
            w.engineLow = 1e9;
            for (int f = first; f <= last; ++f) {
                const Frame& fr = frames[f];
                w.engine += fr.engine / (last - first + 1);
                w.speed += fr.speed / (last - first + 1);
                w.z += fr.z / (last - first + 1);
                w.x += fr.x / (last - first + 1);
                w.engineLow = std::min(w.engineLow, fr.engine);
                w.engineHigh = std::max(w.engineHigh, fr.engine);
            }
            w.firstStep = frames[first].step;
            out.push_back(w);
        }
        return out;
    }
    // The first frame at which a movable object has left its place, or -1.
    int CollisionFrame() const {
        for (size_t f = 1; f < frames.size(); ++f) {
            if (frames[f].moved > 0) return static_cast<int>(f);
        }
        return -1;
    }
};

// Writes the one-car disc: the arcade race without opponents (the list's description with
// its opponents taken out, written by the record writer) and the oval with a box on car
// 0's line (the track's source with the box added, generated again).
bool MakeOneCarDisc(const TestSupport::TempDir& dir, const std::string& disc, std::string& error) {
    if (!ProgramRun::CopyDiscWithoutMenu(RR_DISC_DIR, disc)) return error = "the disc cannot be copied", false;
    std::ifstream races(std::string(RR_SOURCE_DIR) + "/data/records/ArcadeRaces.rec");
    std::ifstream track(std::string(RR_SOURCE_DIR) + "/data/tracks/oval/Oval.track");
    std::stringstream r, t;
    r << races.rdbuf();
    t << track.rdbuf();
    std::string list = r.str();
    const size_t opponents = list.find("int iNumOpponents 3");
    if (opponents == std::string::npos) return error = "the arcade list has no three opponents", false;
    list.replace(opponents, 19, "int iNumOpponents 0");
    dir.WriteFile("ArcadeRaces.rec", list);
    dir.WriteFile("Oval.track", t.str() + kBox);
    const std::string write = std::string(RR_RECWRITE) + " --text " + dir.Join("ArcadeRaces.rec") + " " + disc +
                              "/Data/ArcadeRaces.dat";
    const std::string generate =
        std::string(RR_TRACKGEN) + " " + dir.Join("Oval.track") + " " + disc + " " + dir.Join("scenes");
    if (std::system(write.c_str()) != 0) return error = write, false;
    if (std::system(generate.c_str()) != 0) return error = generate, false;
    return true;
}

}  // namespace

// The recordings are made when a test first asks for them (each test may run in a process
// of its own): the one-car run alone, the race once, or the race twice at once.
class OvalHeard : public ::testing::Test {
protected:
    static void TearDownTestSuite() {
        delete[] s_race;
        delete s_one;
        delete s_dir;
        s_race = nullptr;
        s_one = nullptr;
        s_dir = nullptr;
        s_raced = 0;
    }

    // The one-car run; null (with a failure) when it cannot be made.
    static const Recording* One() {
        if (!s_one) {
            std::string error;
            s_one = new Recording;
            const std::string disc = Dir().Join("one");
            if (!MakeOneCarDisc(Dir(), disc, error) ||
                !Record(disc, "one car, a box", kOneCarFrames, s_one, 1, error)) {
                ADD_FAILURE() << error;
                delete s_one;
                s_one = nullptr;
            }
        }
        return s_one;
    }
    // The race's first n runs (1 or 2, made at once); null (with a failure) when they
    // cannot be made.
    static const Recording* Race(int n) {
        if (s_raced < n) {
            std::string error;
            const std::string disc = Dir().Join("race");
            delete[] s_race;
            s_race = new Recording[2];
            s_raced = 0;
            const bool copied = static_cast<bool>(std::ifstream(disc + "/Data.mix")) ||
                                ProgramRun::CopyDiscWithoutMenu(RR_DISC_DIR, disc);
            if (!copied || !Record(disc, "without menu", kRaceFrames, s_race, n, error)) {
                ADD_FAILURE() << (copied ? error : "the disc cannot be copied");
                return nullptr;
            }
            s_raced = n;
        }
        return s_race;
    }

private:
    static TestSupport::TempDir& Dir() {
        if (!s_dir) s_dir = new TestSupport::TempDir;
        return *s_dir;
    }
    // n runs of the program at once on a disc, frames long, into out[0 .. n-1]. Each is
    // shared with the suite's other test processes (run i by its number i + 1), so that
    // the race heard twice is two real runs while the tests that hear it once take run 1.
    static bool Record(const std::string& disc, const char* kind, int frames, Recording* out, int n,
                       std::string& error) {
        std::vector<ProgramRun::Result> results(n);
        std::vector<std::string> why(n);
        std::vector<char> ran(n, 0);
        std::vector<std::thread> threads;
        for (int i = 0; i < n; ++i) {
            threads.emplace_back([&, i] {
                ProgramRun::RunSettings settings;
                settings.disc = disc;
                settings.discKind = kind;
                settings.frames = frames;
                settings.audio = true;
                settings.share = i + 1;
                ran[i] = ProgramRun::Run(settings, results[i], why[i]);
            });
        }
        for (std::thread& t : threads) t.join();
        bool ok = true;
        for (int i = 0; i < n; ++i) {
            if (!ran[i] || results[i].exitCode != 0) {
                error = "run " + std::to_string(i) + ": " + why[i] + "\n" + results[i].log;
                ok = false;
            } else if (!out[i].Read(results[i])) {
                error = "run " + std::to_string(i) + " recorded nothing";
                ok = false;
            }
        }
        return ok;
    }

    static TestSupport::TempDir* s_dir;
    static Recording* s_race;  // the four-car race, s_raced runs of it
    static int s_raced;
    static Recording* s_one;   // one car and a box
};

TestSupport::TempDir* OvalHeard::s_dir = nullptr;
Recording* OvalHeard::s_race = nullptr;
int OvalHeard::s_raced = 0;
Recording* OvalHeard::s_one = nullptr;

TEST_F(OvalHeard, TwoRunsGiveTheSameBytes) {
    const Recording* race = Race(2);
    ASSERT_NE(race, nullptr);
    EXPECT_TRUE(race[0].bytes == race[1].bytes) << "two runs differ";
    EXPECT_NEAR(static_cast<double>(race[0].mono.size()), kRaceFrames * kSamplesPerFrame, 2 * kSamplesPerFrame);
    // Every file the race's sounds need is on the disc: its file system logs each open that fails.
    EXPECT_EQ(race[0].log.find("Can't open file"), std::string::npos) << race[0].log;
}

// While car 0 accelerates from the grid towards the box, the engine is the curve's: in
// every window where the engine's speed holds within 4 %, the strongest frequency within
// 12 % of the curve's fundamental lies within 3 % of it, and of the windows from the
// script's rising speeds on, those of the top third of the engine speeds are at least 3 dB
// louder at that fundamental than those of the bottom third.
TEST_F(OvalHeard, OneCarsEngineFollowsItsCurve) {
    ASSERT_NE(One(), nullptr);
    const Recording& one = *One();
    const int collision = one.CollisionFrame();
    ASSERT_GT(collision, one.startFrame + 30) << "the box was not hit";
    std::vector<std::pair<double, double>> levels;  // engine speed, level
    int steady = 0;
    for (const Window& w : one.Windows()) {
        if (Recording::FrameAt(w.to) >= collision) break;
        if (w.engine <= 0.0 || Recording::FrameAt(w.from) < one.startFrame + 3) continue;
        const double hz = EngineHz(w.engine);
        if (w.engine >= kRisingFrom) levels.emplace_back(w.engine, Level(one.mono, w.from, w.to, hz));
        if (w.engineHigh - w.engineLow > 0.04 * w.engine) continue;
        ++steady;
        const double strongest = Strongest(one.mono, w.from, w.to, hz / 1.12, hz * 1.12);
        EXPECT_NEAR(strongest, hz, 0.03 * hz) << "window at " << w.from / kRate << " s, engine " << w.engine;
    }
    EXPECT_GE(steady, 5);
    ASSERT_GE(levels.size(), 9u);
    std::sort(levels.begin(), levels.end());
    const size_t third = levels.size() / 3;
    double low = 0.0, high = 0.0;
    for (size_t i = 0; i < third; ++i) {
        low += levels[i].second / third;
        high += levels[levels.size() - 1 - i].second / third;
    }
    EXPECT_GE(20.0 * std::log10(high / low), 3.0) << "bottom third " << low << ", top third " << high;
}

// The impact tone (its light and hard strikes both carry the impact's noise burst, which
// the engine's tone alone never gives both) starts within a frame of the box leaving its
// place.
TEST_F(OvalHeard, TheImpactStartsWithTheCollision) {
    ASSERT_NE(One(), nullptr);
    const Recording& one = *One();
    const int collision = one.CollisionFrame();
    ASSERT_GT(collision, one.startFrame + 30) << "the box was not hit";
    auto impact = [&one](int frame) {
        const size_t from = SampleOfFrame(frame), to = from + static_cast<size_t>(kSamplesPerFrame);
        return std::min(Level(one.mono, from, to, kHitHz[0]), Level(one.mono, from, to, kHitHz[1]));
    };
    // Quiet: from the race's tenth frame (past its grid) up to the collision.
    double quiet = 0.0;
    for (int f = one.startFrame + 10; f < collision - 5; ++f) quiet = std::max(quiet, impact(f));
    int onset = -1;
    for (int f = collision - 5; f < collision + 10 && onset < 0; ++f) {
        if (impact(f) > std::max(3.0 * quiet, 300.0)) onset = f;
    }
    ASSERT_GE(onset, 0) << "no impact heard; before it at most " << quiet;
    EXPECT_LE(std::abs(onset - collision), 1) << "impact heard at frame " << onset << ", collision at " << collision;
}

// Car 0's rolling tone, at the tyres' pitch for its speed: from the race's fifth step on
// (past its grid), it never stands out while the car still stands at its start, and stands
// out clearly in nine in ten windows of the race (before its replay) above 20 m/s (the
// rest: the car among others, or off its line).
TEST_F(OvalHeard, TheRollingToneFollowsCarZerosSpeed) {
    ASSERT_NE(Race(1), nullptr);
    const Recording& race = *Race(1);
    double grid = 0.0;
    int grids = 0, fasts = 0, heard = 0;
    const int start = ProgramRun::RaceStartStep(race.log);
    ASSERT_GT(start, 0);
    for (const Window& w : race.Windows()) {
        if (w.firstStep < start + 5 || w.firstStep >= race.raceSteps) continue;
        const double tone = Prominence(race.mono, w.from, w.to, RollHz(w.speed));
        if (w.speed < 1.0) {
            grid = std::max(grid, tone);
            ++grids;
        } else if (w.speed > 20.0) {
            ++fasts;
            if (tone >= 3.0) ++heard;
        }
    }
    ASSERT_GT(grids, 2);
    ASSERT_GT(fasts, 50);
    EXPECT_LT(grid, 2.0);
    EXPECT_GE(heard, fasts * 9 / 10) << heard << " of " << fasts << " windows";
}

// The grandstand's crowd: at least 6 dB louder while car 0 passes within 30 m of the
// start line than while it goes round either bend (beyond the straights' ends), from a
// second into the race (the listener stands at the camera, which flies along the grid
// before).
TEST_F(OvalHeard, TheCrowdIsLouderAtTheGrandstand) {
    ASSERT_NE(Race(1), nullptr);
    const Recording& race = *Race(1);
    EXPECT_EQ(ProgramRun::RaceStartStep(race.log), ProgramRun::kGridSteps);
    double stand = 0.0, bends = 0.0;
    int stands = 0, bendCount = 0;
    for (const Window& w : race.Windows()) {
        if (Recording::FrameAt(w.from) < race.startFrame + 30) continue;
        const double level = Level(race.mono, w.from, w.to, kCrowdHz);
        if (w.x > 0.0 && std::fabs(w.z - 150.0) < 30.0) {
            stand += level;
            ++stands;
        } else if (w.z > 320.0 || w.z < -20.0) {
            bends += level;
            ++bendCount;
        }
    }
    ASSERT_GT(stands, 5);
    ASSERT_GT(bendCount, 5);
    stand /= stands;
    bends /= bendCount;
    EXPECT_GE(20.0 * std::log10(stand / std::max(bends, 1.0)), 6.0) << "stand " << stand << ", bends " << bends;
}

// The ambient song (the oval's, song 1 of the album) starts within a second of the race's
// 31st frame (its 30th step) and not before; the album's other song is never heard, and
// neither the sample world's music nor its lamp's hum is started (the hum, 60 m and more
// from the track, would be too far to hear: the program's log says whether it plays).
// The other song, never silent, would hold its tone above 300 in every window from
// wherever the stream entered it; the cars' noise (tyres, nitro, scrapes) passing the
// listener may reach that level at its frequency for a window or two, never for a second.
TEST_F(OvalHeard, TheAmbientSongStartsAfterThirtyFramesAndTheWorldsSoundsNever) {
    ASSERT_NE(Race(1), nullptr);
    const Recording& race = *Race(1);
    double start = -1.0, before = 0.0;
    double due = -1.0;
    int otherRun = 0, longestOtherRun = 0;
    for (const Window& w : race.Windows()) {
        const double t = w.from / kRate;
        if (due < 0.0 && w.firstStep >= 30) due = t;
        const double song = Level(race.mono, w.from, w.to, kAmbienceHz[1]);
        if (start < 0.0 && song > 1000.0) start = t;
        if (start < 0.0) before = std::max(before, song);
        otherRun = Level(race.mono, w.from, w.to, kAmbienceHz[0]) > 300.0 ? otherRun + 1 : 0;
        longestOtherRun = std::max(longestOtherRun, otherRun);
    }
    ASSERT_GE(due, 0.0);
    ASSERT_GE(start, 0.0) << "the ambient song is never heard";
    EXPECT_GE(start, due - 0.1);
    EXPECT_LE(start, due + 1.0);
    EXPECT_LT(before, 200.0);
    EXPECT_LT(longestOtherRun, 10) << "windows of 100 ms in a row at the other song's tone";
    EXPECT_NE(race.log.find("CRaceAmbience: the ambient song 1 of"), std::string::npos);
    EXPECT_EQ(race.log.find("the lamp's hum plays"), std::string::npos);
}
