// The player's car heard alone, in the game as the program runs it
// (tests/Main/Support/OneCarRun.h: the car accelerating down the main straight towards
// the first bend's outer wall, the others held far behind), through the mixer's output.
//
// While the car accelerates, up to its first contact with the bend's outer wall, the
// engine's strongest frequency is the engine curve's (a tenth of the engine sound's speed in
// hertz) and its level rises with that speed from the low tone's fade to the high tone. The
// drive is the one the wall's impact is heard in (ImpactSoundGameTest.cpp): one game for both.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "tests/Main/Support/OneCarRun.h"

namespace {

using OneCarRun::CarFrame;
using OneCarRun::Drive;
using OneCarRun::Level;
using OneCarRun::Recording;

// The engine curve's fundamental at an engine sound's speed: a tenth of it in hertz, held
// at the script's scale (1000 to 7000; Data\Cars\TestCar\EngineExt.dat).
double EngineHz(double engineSpeed) { return std::min(std::max(engineSpeed, 1000.0), 7000.0) / 10.0; }

// The engine speed from which the script's level rises with the speed. In gear each tone
// plays at full gain over its own range, so the level is flat while the car launches at
// the bottom of the scale (the low tone alone); from 2000 the low tone fades out, the
// middle one comes to full gain only at 3333 and the high one, above 4000, reaches it at
// 5000: the level climbs from that cross-fade to the high tone.
constexpr double kRisingFrom = 2000.0;

// The frequency of [low, high] (1 Hz apart) with the highest level in samples [from, to).
double Strongest(const std::vector<double>& s, size_t from, size_t to, double low, double high) {
    double best = low, level = -1.0;
    for (double hz = low; hz <= high; hz += 1.0) {
        const double l = Level(s, from, to, hz);
        if (l > level) level = l, best = hz;
    }
    return best;
}

using OneCarRun::OneCarGame;

TEST_F(OneCarGame, TheEngineFollowsItsCurveAsTheCarAccelerates) {
    const int start = DriveIntoTheWall();
    ASSERT_GE(start, 0);
    const Drive& drive = Drive::The();
    const std::vector<CarFrame>& frames = drive.frames;
    const int contact = drive.contact;
    ASSERT_GT(contact, start + 60) << "the car never reached the bend's wall";
    const std::vector<double>& mono = Recording::s_mono;

    // The engine, from the race's third frame up to the contact, in windows of six
    // retraces (100 ms): in every window where the engine's speed holds within 4 %, the
    // strongest frequency within 12 % of the curve's fundamental lies within 3 % of it;
    // of the windows from the script's rising speeds on, those of the top third of the
    // engine speeds are at least 3 dB louder at that fundamental than those of the bottom.
    {
        std::vector<std::pair<double, double>> levels;  // engine speed, level
        int steady = 0;
        for (int f = start + 6; f + 5 < contact; f += 6) {
            double sum = 0.0, low = 1e9, high = 0.0;
            for (int k = f; k < f + 6; ++k) {
                sum += frames[k].engine;
                low = std::min(low, frames[k].engine);
                high = std::max(high, frames[k].engine);
            }
            const double engine = sum / 6.0;
            const auto [from, to] = Recording::Samples(f, f + 5);
            if (low <= 0.0 || to - from < 3000) continue;
            const double hz = EngineHz(engine);
            if (engine >= kRisingFrom) levels.emplace_back(engine, Level(mono, from, to, hz));
            if (high - low > 0.04 * engine) continue;
            ++steady;
            EXPECT_NEAR(Strongest(mono, from, to, hz / 1.12, hz * 1.12), hz, 0.03 * hz)
                << "retraces " << f << " to " << f + 5 << ", engine " << engine;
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

}

}  // namespace
