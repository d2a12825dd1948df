// The oval race of the sample disc, headless: four computer cars from the first four
// grid slots each finish three laps within 240 s of race time; throughout, every corner
// of every car stands on a triangle of the map, every car keeps within its road, no
// car's state is not a number, the chase camera stays behind car 0, and no step
// allocates. The same race in a second process gives the same state hash after every
// step. A computer car put nose-on against a wall gets free and rejoins its path.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "CameraLib/CCameraMng.h"
#include "CollisionLib/CQW_AdjColliInfo.h"
#include "CollisionLib/CQW_ColliInfo.h"
#include "CollisionLib/CQW_CollisionManager.h"
#include "CurveLib/CQW_HermiteCurveGraph.h"
#include "CurveLib/CQW_HermiteCurveGraphNode.h"
#include "CurveLib/CQW_SplineInfo.h"
#include "Engine/Camera/CCamera.h"
#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/AI/CQW_AIManager.h"
#include "GameLib/Collision/CQW_ObstacleManager.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "Launcher/CRaceHarness.h"
#include "Platform/Host/Clock.h"
#include "tests/Support/SettingsScope.h"
#include "tests/Core/RecordingAllocator.h"
#include "tests/GameLib/Rigs/DiscScope.h"
#include "tests/Launcher/HeapCount.h"

using NOX::GVector3;

namespace {

constexpr int kLaps = 3;
constexpr int kCars = 4;
constexpr float kTimeLimit = 240.0f;
const char* const kHashOut = "RR_RACE_HASH_OUT";

bool Finite(const GVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// What the race must keep at every step; the first fault found, or empty.
std::string Check(CRaceHarness& race) {
    char what[256];
    CQW_VehicleManager& vm = race.GetVehicleManager();
    for (int k = 0; k < race.GetNumCars(); ++k) {
        CQW_PhysicsComponent& car = *vm.GetVehicle(k)->GetPhysicsComponent();
        bool finite = Finite(car.m_vPosition) && Finite(car.m_vVelocity) && Finite(car.m_vMomentum) &&
                      Finite(car.m_vAngularVelocity) && std::isfinite(car.GetSpeed());
        for (int a = 0; a < 3; ++a) finite = finite && Finite(car.m_aAxis[a]);
        for (int w = 0; w < CVehicle::kNumWheels; ++w) finite = finite && Finite(car.GetWheel(w).m_vWheelForce) && Finite(car.GetWheel(w).m_vPointVelocity);
        if (!finite) {
            std::snprintf(what, sizeof what, "car %d's state is not a number", k);
            return what;
        }
        for (int c = 0; c < 8; ++c) {
            if (car.GetBBoxAdjColliInfo()[c].m_iTriangle < 0) {
                std::snprintf(what, sizeof what, "car %d's corner %d stands on no triangle", k, c);
                return what;
            }
        }
        const CQW_SplineInfo* s = vm.GetVehicle(k)->GetAIComponent()->GetCurrentSplineInfo();
        if (!s) {
            std::snprintf(what, sizeof what, "car %d has no sample", k);
            return what;
        }
        // The driver's place on the samples follows the car: the current sample is the
        // one beside it, not one left behind or jumped ahead to.
        const float along = (car.m_vPosition - s->m_vPosition).Dot(s->m_vTangent);
        if (std::fabs(along) > 4.0f) {
            std::snprintf(what, sizeof what, "car %d's sample is %.2f m from it along the road", k, along);
            return what;
        }
        const float lateral = (car.m_vPosition - s->m_vPosition).Dot(s->m_vSide);
        const float half = lateral >= 0.0f ? s->m_fHalfWidthSide : s->m_fHalfWidthOpposite;
        if (std::fabs(lateral) > half + 1.0f) {
            std::snprintf(what, sizeof what, "car %d is %.2f m from the spline, its road %.2f m", k, lateral, half);
            return what;
        }
    }
    const NOX::CCamera* camera = race.GetCameraMng()->GetEngineCamera();
    const CQW_PhysicsComponent& lead = *vm.GetVehicle(0)->GetPhysicsComponent();
    const GVector3 eye = camera->GetLocalMatrix().GetTranslation();
    if (!Finite(eye) || (lead.m_vPosition - eye).Dot(lead.m_aAxis[2]) <= 0.0f) {
        std::snprintf(what, sizeof what, "the chase camera (%.1f %.1f %.1f) is not behind car 0", eye.x, eye.y, eye.z);
        return what;
    }
    return std::string();
}

bool AllDone(const CRaceHarness& race) {
    for (int k = 0; k < race.GetNumCars(); ++k)
        if (race.GetLapsDone(k) < kLaps) return false;
    return true;
}

// The race until every car has done its laps or the time is up; the state hash after
// every step into hashes (reserved beforehand).
void RunRace(CRaceHarness& race, std::vector<uint64_t>& hashes) {
    uint64_t h = race.HashState(0xCBF29CE484222325ull);
    while (!AllDone(race) && race.GetRaceTime() < kTimeLimit) {
        race.Step();
        h = race.HashState(h);
        if (hashes.size() < hashes.capacity()) hashes.push_back(h);
    }
}

class RaceHarness : public ::testing::Test {
protected:
    // On the lockstep clock from retrace 0, where the race's seed is the same in every
    // run (it comes from the clock).
    RaceHarness() : disc("disc"), retraces(Host::RetraceCount()) {
        settings->clock = Host::ClockMode::Lockstep;
        Host::SetRetraceCount(0);
    }
    ~RaceHarness() override { Host::SetRetraceCount(retraces); }
    void SetUp() override {
        CRaceHarness::SSettings cars;
        cars.iNumCars = kCars;
        ASSERT_TRUE(race.Load(CRaceHarness::kOvalTrack, cars));
        hashes.reserve(static_cast<size_t>(kTimeLimit * 60.0f) + 2);
    }
    TestSupport::SettingsScope settings;
    GameLibTest::DiscScope disc;
    uint64_t retraces;
    CRaceHarness race;
    std::vector<uint64_t> hashes;
};

}  // namespace

TEST_F(RaceHarness, FourComputerCarsStartFromTheFirstFourSlots) {
    CQW_HermiteCurveGraph* grid = race.GetGridSpline();
    ASSERT_NE(grid, nullptr);
    for (int k = 0; k < kCars; ++k) {
        const GVector3 slot = grid->GetNode(k + 2)->m_vPosition;
        const GVector3 at = race.GetVehicleManager().GetVehicle(k)->GetPhysicsComponent()->m_vPosition;
        EXPECT_NEAR(at.x, slot.x, 0.5f) << k;
        EXPECT_NEAR(at.z, slot.z, 0.5f) << k;
        EXPECT_EQ(race.GetLapsDone(k), 0);
    }
    EXPECT_EQ(Check(race), "");
}

// The whole race: the laps in time, the rules at every step, no allocation after the
// set-up, and a second process (this program again, running the test below) giving the
// same hash at every step.
TEST_F(RaceHarness, ThreeLapsKeptOnTheRoadWithoutAllocatingAndTheSameInTwoProcesses) {
    if (std::getenv(kHashOut)) GTEST_SKIP() << "the second process runs only the race";
    std::string fault;
    uint64_t h = race.HashState(0xCBF29CE484222325ull);
    long heapAllocations = 0;
    {
        CoreTest::RecordingAllocator heap;
        const long heapBefore = LauncherTest::HeapAllocations();
        while (!AllDone(race) && race.GetRaceTime() < kTimeLimit) {
            race.Step();
            h = race.HashState(h);
            hashes.push_back(h);
            if (fault.empty()) {
                fault = Check(race);
                if (!fault.empty()) fault += " at step " + std::to_string(race.GetStep());
            }
        }
        heapAllocations = LauncherTest::HeapAllocations() - heapBefore;
        EXPECT_TRUE(heap.Calls(CoreTest::AllocatorCall::kAlloc).empty());
        EXPECT_TRUE(heap.Calls(CoreTest::AllocatorCall::kMemAlign).empty());
        EXPECT_TRUE(heap.Calls(CoreTest::AllocatorCall::kCalloc).empty());
        EXPECT_TRUE(heap.Calls(CoreTest::AllocatorCall::kRealloc).empty());
    }
    EXPECT_EQ(heapAllocations, 0) << "operator new in the steps";
    EXPECT_EQ(fault, "");
    for (int k = 0; k < kCars; ++k) EXPECT_GE(race.GetLapsDone(k), kLaps) << "car " << k;
    std::printf("three laps of %d cars in %.2f s of race time (%d steps)\n", kCars, race.GetRaceTime(), race.GetStep());

    // The second process.
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    const std::string out = ::testing::TempDir() + "race_hashes_" + std::to_string(getpid()) + ".bin";
    std::remove(out.c_str());
    const std::string command = std::string(kHashOut) + "='" + out + "' '" + self +
                                "' --gtest_filter=RaceHarness.SecondProcessWritesItsHashes > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(out, std::ios::binary);
    std::vector<uint64_t> other;
    uint64_t value = 0;
    while (in.read(reinterpret_cast<char*>(&value), sizeof value)) other.push_back(value);
    std::remove(out.c_str());
    ASSERT_FALSE(other.empty());
    size_t first = 0;
    while (first < hashes.size() && first < other.size() && hashes[first] == other[first]) ++first;
    if (first < hashes.size() || first < other.size()) {
        ADD_FAILURE() << "the runs differ from step " << first + 1 << ": "
                      << std::hex << (first < hashes.size() ? hashes[first] : 0) << " here, "
                      << (first < other.size() ? other[first] : 0) << " in the second process; "
                      << std::dec << hashes.size() << " and " << other.size() << " steps";
    }
    EXPECT_EQ(hashes.back(), other.back()) << std::hex << hashes.back() << " " << other.back();
}

// Run by the test above in a second process: the same race, its hashes to the file.
TEST_F(RaceHarness, SecondProcessWritesItsHashes) {
    const char* out = std::getenv(kHashOut);
    if (!out) GTEST_SKIP() << "run by the race test as its second process";
    RunRace(race, hashes);
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(hashes.data()), static_cast<std::streamsize>(hashes.size() * sizeof(uint64_t)));
    ASSERT_TRUE(static_cast<bool>(file));
}

// The human car is the input's: each step its input record holds what it was given,
// and the computer cars race on, round it while it stands on the grid.
TEST_F(RaceHarness, TheHumanCarTakesItsInput) {
    CRaceHarness::SSettings cars;
    cars.iNumCars = kCars;
    cars.iHumanCar = 0;
    ASSERT_TRUE(race.Load(CRaceHarness::kOvalTrack, cars));
    CQW_PhysicsComponent& car = *race.GetVehicleManager().GetVehicle(0)->GetPhysicsComponent();
    EXPECT_TRUE(car.CheckFlags(CVehicle::eFlag_Human));
    EXPECT_FALSE(car.CheckFlags(CVehicle::eFlag_AI));
    GVector3 start[kCars];
    for (int k = 1; k < kCars; ++k) start[k] = race.GetVehicleManager().GetVehicle(k)->GetPhysicsComponent()->m_vPosition;
    CRaceHarness::SDriverInput input;
    input.iThrottle = 127;
    input.iBrake = 20;
    input.iSteer = -300;  // beyond full left
    race.SetDriverInput(input);
    // The car behind the standing human car takes a while to find its way round it.
    for (int s = 0; s < 2400; ++s) race.Step();
    EXPECT_EQ(car.GetPedal(CVehicle::eControl_Accelerator), 127);
    EXPECT_EQ(car.GetPedal(CVehicle::eControl_Brake), 20);
    EXPECT_EQ(car.GetPedal(CVehicle::eControl_HandBrake), 0);
    EXPECT_EQ(car.GetSteering(), -127);
    for (int k = 1; k < kCars; ++k) {
        CQW_PhysicsComponent& other = *race.GetVehicleManager().GetVehicle(k)->GetPhysicsComponent();
        EXPECT_TRUE(other.CheckFlags(CVehicle::eFlag_AI));
        EXPECT_GT((other.m_vPosition - start[k]).Length(), 50.0f) << k;
    }
}

// A player's car starts with its career values (its condition above 0), so the pedals
// it is given drive it: with the throttle down it is well on its way after 3 s.
TEST_F(RaceHarness, AHumanCarWithTheThrottleDownDrivesAway) {
    CRaceHarness::SSettings cars;
    cars.iNumCars = kCars;
    cars.iHumanCar = 0;
    ASSERT_TRUE(race.Load(CRaceHarness::kOvalTrack, cars));
    CQW_PhysicsComponent& car = *race.GetVehicleManager().GetVehicle(0)->GetPhysicsComponent();
    const GVector3 start = car.m_vPosition;
    CRaceHarness::SDriverInput input;
    input.iThrottle = 127;
    race.SetDriverInput(input);
    for (int s = 0; s < 180; ++s) race.Step();
    EXPECT_GT((car.m_vPosition - start).Length(), 10.0f);
}

TEST_F(RaceHarness, AMissingOrUnusableTrackLoadsNothing) {
    CRaceHarness other;
    CRaceHarness::SSettings cars;
    EXPECT_FALSE(other.Load("Data\\Tracks\\None\\None.dat", cars));
    EXPECT_FALSE(other.IsLoaded());
    other.Step();
    EXPECT_EQ(other.GetStep(), 0);
    cars.iNumCars = 9;
    EXPECT_FALSE(other.Load(CRaceHarness::kOvalTrack, cars));
    cars.iNumCars = 2;
    cars.iHumanCar = 2;
    EXPECT_FALSE(other.Load(CRaceHarness::kOvalTrack, cars));
    // The race of the fixture is untouched, and a second load replaces the first.
    EXPECT_TRUE(race.IsLoaded());
    cars.iHumanCar = -1;
    ASSERT_TRUE(race.Load(CRaceHarness::kOvalTrack, cars));
    EXPECT_EQ(race.GetNumCars(), 2);
    race.Step();
    EXPECT_EQ(race.GetStep(), 1);
}

namespace {

// Puts car k at rest facing the inner wall of the first bend, around radians into it,
// with 0.1 m between its nose and the wall, on the ground and on its driver's samples.
void PutNoseOnInnerWall(CRaceHarness& race, int k, float around) {
    CQW_VehicleManager& vm = race.GetVehicleManager();
    CQW_PhysicsComponent& car = *vm.GetVehicle(k)->GetPhysicsComponent();
    const CQW_AIManager& ai = *vm.GetAIManager();
    const int n = ai.GetNumSplineInfo();
    const CQW_SplineInfo* samples = ai.GetSplineInfo();
    // The bend's first sample: the first of the most curved stretch, samples 2 m apart.
    int most = 0;
    for (int i = 0; i < n; ++i) {
        if (std::fabs(samples[i].m_fInvRadius) > std::fabs(samples[most].m_fInvRadius)) most = i;
    }
    int first = most;
    while (std::fabs(samples[(first + n - 1) % n].m_fInvRadius) > 0.5f * std::fabs(samples[most].m_fInvRadius)) {
        first = (first + n - 1) % n;
    }
    const float radius = 1.0f / std::fabs(samples[most].m_fInvRadius);
    const int at = (first + static_cast<int>(around * radius / 2.0f)) % n;
    const CQW_SplineInfo& s = samples[at];
    GVector3 inwards = samples[(at + 1) % n].m_vTangent - s.m_vTangent;
    inwards.y = 0.0f;
    inwards = inwards * (1.0f / inwards.Length());
    const GVector3 wall = s.m_vPosition + inwards * (inwards.Dot(s.m_vSide) > 0.0f ? s.m_fHalfWidthSide : s.m_fHalfWidthOpposite);
    float nose = 0.0f;
    for (int c = 0; c < CQW_PhysicsComponent::kNumCorners; ++c) nose = std::fmax(nose, car.GetBBoxPoint()[c].z);
    // The ground under the car now (for its height above it) and where it goes.
    auto ground = [&vm](const GVector3& p, CQW_AdjColliInfo& record) {
        CQW_ColliInfo probe;
        probe.m_pAdjInfo = &record;
        probe.m_vStart = p + GVector3(0.0f, 50.0f, 0.0f);
        probe.m_vEnd = p - GVector3(0.0f, 50.0f, 0.0f);
        vm.GetCollisionManager()->SegmentDetectAllCollisions(vm.GetObstacleManager()->GetTrackHandle(), &probe, 0.01f,
                                                             0.01f, GVector3::ZERO, nullptr, false);
        EXPECT_TRUE(probe.IsHit());
        return probe.m_vHitPoint;
    };
    CQW_AdjColliInfo record;
    const float height = car.m_vPosition.y - ground(car.m_vPosition, record).y;
    const GVector3 under = ground(wall - inwards * (nose + 0.1f), record);
    car.InitPosition(under, inwards, GVector3::UNIT_Y, height);
    car.ResetCarTrackAdjColliInfo(&record, under + GVector3(0.0f, 0.02f, 0.0f));
    car.PrecalculateBBoxPointWorld();
    car.Precalculate2DBBoxWorldYProj();
    vm.GetObstacleManager()->CalcWheelsCollision(&car);
    vm.GetVehicle(k)->GetAIComponent()->InitInfoAtCurrentGraphIndex(car.m_vPosition);
}

}  // namespace

// A computer car stopped nose-on against the inner wall of a bend gets free: it backs
// away (Recover) and drives on until it rejoins its path, on the road at more than 5 m/s
// along its sample's direction. It takes several reversings. Steering away from its path
// puts the front wheels at about 55 degrees, and at walking pace the car does not turn: below
// 0.5 m/s the vehicle manager's standstill hold takes every sideways motion of the body
// away (the automatic box is in gear), so the car cannot swing round its rear axle, its
// front tyres slide sideways, and their side force holds it below the hold's 0.5 m/s
// (backing at about 0.37 m/s, turning about 5 degrees a reversing). Measured: 9
// reversings and 48 s; with the hold taken out for a trial, 2 reversings and 14 s, the
// first backing at 0.8 m/s. The hold, the tyres' side force at walking pace and the
// reversing steering are all as the game's rules give them. The figures are printed.
TEST_F(RaceHarness, AComputerCarNoseOnAgainstAWallBacksAwayAndRejoinsItsPath) {
    CRaceHarness::SSettings cars;
    cars.iNumCars = 1;
    ASSERT_TRUE(race.Load(CRaceHarness::kOvalTrack, cars));
    // Well after the start.
    for (int s = 0; s < 300; ++s) race.Step();
    PutNoseOnInnerWall(race, 0, 0.8f);
    CQW_PhysicsComponent& car = *race.GetVehicleManager().GetVehicle(0)->GetPhysicsComponent();
    const CQW_AIComponent& ai = *race.GetVehicleManager().GetVehicle(0)->GetAIComponent();
    const float start = race.GetRaceTime();
    int reversings = 0;
    int state = ai.GetCurrentState();
    float fastestBack = 0.0f;  // the highest speed of the first reversing
    bool rejoined = false;
    while (!rejoined && race.GetRaceTime() - start < 90.0f) {
        race.Step();
        if (ai.GetCurrentState() != state && ai.GetCurrentState() == CQW_AIComponent::eState_Recover) ++reversings;
        state = ai.GetCurrentState();
        if (state == CQW_AIComponent::eState_Recover && reversings == 1) fastestBack = std::fmax(fastestBack, car.GetSpeed());
        for (int c = 0; c < CQW_PhysicsComponent::kNumCorners; ++c) {
            ASSERT_GE(car.GetBBoxAdjColliInfo()[c].m_iTriangle, 0) << "corner " << c;
        }
        const CQW_SplineInfo* s = ai.GetCurrentSplineInfo();
        ASSERT_NE(s, nullptr);
        rejoined = car.GetSpeed() > 5.0f && car.m_aAxis[2].Dot(s->m_vTangent) > 0.9f;
    }
    const float took = race.GetRaceTime() - start;
    std::printf("nose-on against the wall: rejoined its path after %.1f s and %d reversings, the first backing at "
                "%.2f m/s at most\n",
                took, reversings, fastestBack);
    EXPECT_TRUE(rejoined) << took << " s";
    EXPECT_GE(reversings, 1);
    // Reversing at full lock from the wall the car stays below the standstill hold's 0.5 m/s.
    EXPECT_LT(fastestBack, 0.5f);
}
