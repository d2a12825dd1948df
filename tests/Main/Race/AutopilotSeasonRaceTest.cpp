// The career's first season race on the oval driven by the autopilot (GameTest::CareerRoad:
// the headless road to the main page, the career by pad into the race), as an unattended
// run hands the player's car to it: it must get round without wrecking the car. A car that
// scraped the outer wall in every bend at full throttle lost its whole condition within a
// lap and ended the race. One lap is run (the fault showed within it); the car's condition
// must stay above half of its career maximum and the car must be racing on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/CQW_RunningRace.h"
#include "GameLib/Race/sRPGSystem_RaceResults.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/Vehicle/sQW_RPGGameParameters.h"
#include "Platform/Host/Settings.h"
#include "tests/Main/Support/CareerRoad.h"

namespace {

class AutopilotSeasonRace : public GameTest::CareerRoad {};

TEST_F(AutopilotSeasonRace, TheAutopilotGetsRoundALapAboveHalfItsCondition) {
    Host::MutableSettings().autopilot = true;
    StartAtCareer();
    ASSERT_TRUE(ReachTheSeasonRace());
    CAbsRace* race = CQW_RunningRace::s_poRace;
    ASSERT_NE(race, nullptr);
    TheGame().CutTheGridFlight();
    for (int run = 0; run < 60 * 60 && !race->IsRaceStarted(); run += 60) RunFrames(60);
    ASSERT_TRUE(race->IsRaceStarted());
    CQW_BaseVehicle* car = race->GetBaseVehicleMng()->GetVehicle(0);
    ASSERT_NE(car, nullptr);
    CQW_PlayComponent* play = car->GetPlayComponent();
    CQW_PhysicsComponent* physics = car->GetPhysicsComponent();
    ASSERT_TRUE(play && physics && play->GetRPGResults() && play->GetRPGParameters());
    ASSERT_TRUE(physics->CheckFlags(CVehicle::eFlag_AI));  // handed to the driver
    const float max = play->GetRPGParameters()->fCarConditionMax;
    ASSERT_GT(max, 0.0f);
    // A lap of the oval takes about half a minute: two minutes at most.
    const int lap = play->m_sLap;
    float least = play->GetRPGResults()->fCarCondition;
    for (int run = 0; run < 120 * 60 && play->m_sLap <= lap && !race->IsRaceOver(); run += 30) {
        RunFrames(30);
        least = std::min(least, play->GetRPGResults()->fCarCondition);
    }
    EXPECT_GT(play->m_sLap, lap) << "the car did not get round";
    EXPECT_FALSE(race->IsRaceOver());
    EXPECT_GT(least, 0.5f * max) << "least condition " << least << " of " << max;
    std::printf("a lap under the autopilot: condition %.1f at least, of %.1f\n", least, max);
}

}  // namespace
