// The career's first season race reached by the pad alone, in the game as the program runs
// it (GameTest::CareerRoad: headless, lockstep clock, sample disc): the headless road up
// to the main page, A on the career, each tip and the driver overview answered by A, then
// on the season overview right (the first championship's events), down and up (the list
// has moved, so the first event is the selection the confirm prompt stands for) and A.
// The events' panel of the sample disc closes in one frame, before the prompt the row
// pressed is released: the race must start all the same. One run of the game; it takes
// minutes under the sanitizers.
#include <gtest/gtest.h>

#include "tests/Main/Support/CareerRoad.h"

namespace {

class SeasonRaceByPad : public GameTest::CareerRoad {};

TEST_F(SeasonRaceByPad, FromTheMainPageIntoTheFirstSeasonRace) {
    StartAtCareer();
    const int overviews = WalkToSeasonRace();
    ASSERT_GE(overviews, 0) << Timeline();
    EXPECT_EQ(State(), "Game") << Timeline();
    // One pass over the season overview was enough.
    EXPECT_EQ(overviews, 1) << Timeline();
}

}  // namespace
