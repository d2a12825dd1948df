// Two runs of the career road draw its season race's first seconds alike: the grid under
// the camera's flight, the count, and the race under way with the head-up view over it.
// The first run is the career road's own (CareerRun, shared with its checks); the second
// is a short run to a few seconds into the race, drawing with another count of threads,
// so that neither a thread's timing nor anything else outside the game's frames (the
// clock, the date, a value left unset) can change a pixel.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/Roads/CareerRoads.h"

namespace {

// Where two RGB pictures of 640 x 480 first differ and how many pixels do; empty when
// they are the same.
std::string FirstDifference(const std::vector<u8>& a, const std::vector<u8>& b) {
    if (a.size() != b.size()) return "the pictures' sizes differ";
    size_t first = a.size(), count = 0;
    for (size_t i = 0; i + 2 < a.size(); i += 3) {
        if (a[i] == b[i] && a[i + 1] == b[i + 1] && a[i + 2] == b[i + 2]) continue;
        if (first == a.size()) first = i;
        ++count;
    }
    if (count == 0) return std::string();
    char text[160];
    std::snprintf(text, sizeof text, "pixel (%zu, %zu) %d %d %d against %d %d %d, %zu pixels differ",
                  first / 3 % 640, first / 3 / 640, a[first], a[first + 1], a[first + 2], b[first], b[first + 1],
                  b[first + 2], count);
    return text;
}

TEST(CareerRaceTwice, TwoRunsDrawTheRacesFirstSecondsAlike) {
    const std::vector<int>& retraces = RoadsTest::RaceStartRetraces();
    // The short run first: another test process makes the road's own run meanwhile.
    const ProgramRun::Result& second = RoadsTest::RaceStartRun();
    const ProgramRun::Result& first = RoadsTest::CareerRun();
    ASSERT_EQ(first.exitCode, 0);
    ASSERT_EQ(second.exitCode, 0);
    ASSERT_EQ(first.pictures.size(), retraces.size());
    ASSERT_EQ(second.pictures.size(), retraces.size());
    for (size_t i = 0; i < retraces.size(); ++i)
        EXPECT_EQ(FirstDifference(first.pictures[i], second.pictures[i]), "") << "retrace " << retraces[i];
    // The frames show the race moving (a run stuck on one screen would draw them alike).
    EXPECT_NE(FirstDifference(first.pictures.front(), first.pictures.back()), "");
    EXPECT_NE(FirstDifference(first.pictures[retraces.size() - 2], first.pictures.back()), "");
}

}  // namespace
