// The player's car hitting the first bend's outer wall, in the game as the program runs it
// (tests/Main/Support/OneCarRun.h: the car alone, accelerating down the main straight into
// the wall), heard through the mixer. The disc's collision script (Sfx\TestCar\Collisions.dat)
// gives the wall (terrain 0) its impacts, struck at 520, 640 and 760 Hz; the hit at about
// 30 m/s is far past the script's hard threshold (its impulse in the thousands, the
// script's range 1 to 40), so the hard impact's 760 Hz is what starts. The drive is the
// one the engine's sound is heard in (RaceSoundsGameTest.cpp): one game for both.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "tests/Main/Support/OneCarRun.h"

namespace {

using OneCarRun::Drive;
using OneCarRun::Level;
using OneCarRun::Recording;

constexpr double kHardHitHz = 760.0;

using OneCarRun::OneCarGame;

// The hard impact's tone starts within a game frame (two retraces) of the car's first
// contact with the wall, at least twice as loud at its frequency as anything on the way
// there once the car has left its first second behind (the engine sweeps past it).
TEST_F(OneCarGame, TheWallsImpactStartsWithTheContact) {
    const int start = DriveIntoTheWall();
    ASSERT_GE(start, 0);
    const int contact = Drive::The().contact;
    ASSERT_GT(contact, start + 120) << "the car never reached the bend's wall";
    const std::vector<double>& mono = Recording::s_mono;
    // The level at the hard impact's tone in the game frame mixed at retraces [r, r + 1].
    auto hit = [&mono](int r) {
        const auto [from, to] = Recording::Samples(r, r + 1);
        return to > from ? Level(mono, from, to, kHardHitHz) : 0.0;
    };
    double quiet = 0.0;
    for (int r = start + 60; r < contact - 4; ++r) quiet = std::max(quiet, hit(r));
    int onset = -1;
    for (int r = contact - 4; r < contact + 20 && onset < 0; ++r) {
        if (hit(r) > std::max(2.0 * quiet, 300.0)) onset = r;
    }
    ASSERT_GE(onset, 0) << "no impact heard at the contact (retrace " << contact << "); before it at most " << quiet;
    EXPECT_LE(std::abs(onset - contact), 2) << "impact heard at retrace " << onset << ", contact at " << contact;
}

}  // namespace
