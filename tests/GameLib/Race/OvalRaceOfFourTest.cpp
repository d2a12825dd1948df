// The game's race on the sample disc's oval, headless, made and started without the menus
// (tests/GameLib/Rigs/OvalRace.h): four computer cars from the first four grid slots each
// complete three laps within 240 s of race time, every car's record showing two laps and its finish; the race
// ends when the last car finishes, the race's end and results follow on the next step,
// and the positions are 0 to 3. Throughout, every corner of every car stands on a
// triangle of the map, every car keeps within its road, no car's state is not a number,
// the chase camera stays behind car 0, and no frame allocates. The same race in a second
// process gives the same state hash after every frame. A player's car answers its
// "JoyGameScript" actions; a computer car put nose-on against a wall gets free and
// rejoins its path.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "Engine/Input/CInputManager.h"
#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/AI/CQW_AIManager.h"
#include "GameLib/Collision/CQW_MobObj.h"
#include "GameLib/Collision/CQW_MobObjMngr.h"
#include "GameLib/Collision/CQW_ObstacleManager.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_RunningRace.h"
#include "GameLib/Race/CRace.h"
#include "GameLib/Race/SCompetitorRaceData.h"
#include "GameLib/Replay/CQW_StatusData.h"
#include "GameLib/Replay/IQW_GameOptions.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "tests/GameLib/Rigs/OvalRace.h"
#include "Platform/Host/Clock.h"
#include "tests/Support/SettingsScope.h"
#include "tests/Core/RecordingAllocator.h"
#include "tests/GameLib/Rigs/DiscScope.h"
#include "tests/Support/AllocationCount.h"

using NOX::GVector3;

namespace {

constexpr int kLaps = 3;
constexpr int kCars = 4;
constexpr float kTimeLimit = 240.0f;
const char* const kHashOut = "RR_RACE_HASH_OUT";

bool Finite(const GVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

CQW_BaseVehicleManager& Cars(OvalRace& race) { return *race.GetRace()->GetBaseVehicleMng(); }
CQW_PhysicsComponent& Car(OvalRace& race, int k) { return *Cars(race).GetVehicle(k)->GetPhysicsComponent(); }

// What the race must keep at every frame; the first fault found, or empty.
std::string Check(OvalRace& race) {
    char what[256];
    CQW_BaseVehicleManager& vm = Cars(race);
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

// 64-bit FNV-1a, byte by byte.
uint64_t Fold(uint64_t h, const void* data, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 0x100000001B3ull;
    }
    return h;
}

// The race's state folded into h: every car's state record (written into a zeroed
// buffer, since the record's pad bytes are neither written nor read), the status
// snapshot, the movable objects' positions, each competitor record field by field and
// the race clock. scratch is made before the race runs, so that hashing allocates nothing.
uint64_t HashState(OvalRace& race, uint64_t h, std::vector<uint8_t>& scratch) {
    CQW_BaseVehicleManager& vm = Cars(race);
    for (int k = 0; k < vm.GetNumTotalVehicles(); ++k) {
        std::fill(scratch.begin(), scratch.end(), 0);
        vm.GetCarState(k, scratch.data(), CQW_PhysicsComponent::kReplaySize);
        h = Fold(h, scratch.data(), CQW_PhysicsComponent::kReplaySize);
    }
    CQW_StatusData status{};
    vm.GetStatusData(&status);
    std::fill(scratch.begin(), scratch.end(), 0);
    status.Write(scratch.data());
    h = Fold(h, scratch.data(), CQW_StatusData::kSize);
    const CQW_MobObjMngr* objects = vm.GetMobObjMngr();
    CQW_MobObj** list = objects->GetMobObjArray();
    for (int i = 0; list && i < objects->GetNumObjects(); ++i) {
        const GVector3& p = list[i]->GetRef().m_vPosition;
        const float xyz[3] = {p.x, p.y, p.z};
        h = Fold(h, xyz, sizeof xyz);
    }
    for (int k = 0; k < race.GetNumCars(); ++k) {
        const SCompetitorRaceData& r = *race.GetRace()->GetVData(k)->m_poRaceData;
        const float times[] = {r.m_fRaceTime, r.m_fLastLapRaceTime, r.m_fLapTime, r.m_fLastLapTime, r.m_fBestLapTime,
                               r.m_afSplitRaceTime[0], r.m_afSplitRaceTime[1], r.m_afSplitLapTime[0],
                               r.m_afSplitLapTime[1], r.m_afBestLapSplit[0], r.m_afBestLapSplit[1]};
        const int32_t counts[] = {r.m_iLapsDone, r.m_iPosition, r.m_bFinished ? 1 : 0, r.m_bStopped ? 1 : 0};
        h = Fold(h, times, sizeof times);
        h = Fold(h, counts, sizeof counts);
    }
    const float clock = race.GetRace()->GetRaceTime();
    return Fold(h, &clock, sizeof clock);
}

// The race's events with the step they came in (a step is two sub-steps) and the car's
// index (-1 for none).
class Events : public IObject {
public:
    struct Event {
        int kind;
        int car;
        int step;
    };
    explicit Events(CAbsRace& race) : m_race(race) { events.reserve(256); }
    void Execute(IObject*, int kind, intptr_t argument) override {
        int car = -1;
        for (int k = 0; k < m_race.GetNumVehicles(); ++k) {
            if (reinterpret_cast<intptr_t>(m_race.GetVData(k)) == argument) car = k;
        }
        const int step = (m_race.GetStepCount() + 1) / 2;
        if (events.size() < events.capacity()) events.push_back({kind, car, step});
    }
    std::vector<int> KindsOf(int car) const {
        std::vector<int> kinds;
        for (const Event& e : events) {
            if (e.car == car && e.kind != CAbsRace::eEvent_Split) kinds.push_back(e.kind);
        }
        return kinds;
    }
    int StepOf(int kind, int car) const {
        for (const Event& e : events) {
            if (e.kind == kind && e.car == car) return e.step;
        }
        return -1;
    }
    std::vector<Event> events;
    int frame = 0;

private:
    CAbsRace& m_race;
};

class OvalRaceOfFour : public ::testing::Test {
protected:
    // On the lockstep clock from retrace 0, where the race's seed is the same in every
    // run (it comes from the clock).
    OvalRaceOfFour() : disc("disc"), retraces(Host::RetraceCount()) {
        settings->clock = Host::ClockMode::Lockstep;
        Host::SetRetraceCount(0);
    }
    ~OvalRaceOfFour() override { Host::SetRetraceCount(retraces); }
    void SetUp() override {
        OvalRace::SSettings cars;
        cars.iNumCars = kCars;
        ASSERT_TRUE(race.Start(OvalRace::kOvalTrack, cars, nullptr));
        hashes.reserve(static_cast<size_t>(kTimeLimit * 60.0f) + 2);
        scratch.assign(CQW_PhysicsComponent::kReplaySize > CQW_StatusData::kSize ? CQW_PhysicsComponent::kReplaySize
                                                                                : CQW_StatusData::kSize,
                       0);
    }
    // The race until its results are out or the time is up, the hash after every frame
    // into hashes (reserved beforehand).
    void RunRace() {
        uint64_t h = HashState(race, 0xCBF29CE484222325ull, scratch);
        while (race.GetRace()->IsResultsPending() && race.GetRace()->GetRaceTime() < kTimeLimit) {
            race.Frame();
            h = HashState(race, h, scratch);
            if (hashes.size() < hashes.capacity()) hashes.push_back(h);
        }
    }
    TestSupport::SettingsScope settings;
    GameLibTest::DiscScope disc;
    uint64_t retraces;
    OvalRace race;
    std::vector<uint64_t> hashes;
    std::vector<uint8_t> scratch;
};

}  // namespace

TEST_F(OvalRaceOfFour, FourComputerCarsStartFromTheFirstFourSlots) {
    CQW_HermiteCurveGraph* grid = race.GetRace()->GetGridSpline();
    ASSERT_NE(grid, nullptr);
    for (int k = 0; k < kCars; ++k) {
        const GVector3 slot = grid->GetNode(k + 2)->m_vPosition;
        const GVector3 at = Car(race, k).m_vPosition;
        EXPECT_NEAR(at.x, slot.x, 0.5f) << k;
        EXPECT_NEAR(at.z, slot.z, 0.5f) << k;
        EXPECT_EQ(race.GetRace()->GetVData(k)->m_poRaceData->m_iLapsDone, 0);
        EXPECT_TRUE(Car(race, k).CheckFlags(CVehicle::eFlag_AI));
    }
    EXPECT_EQ(Check(race), "");
}

// The whole race: the laps in time with their events, the end and the results on the
// next step, the rules at every frame, no allocation after the set-up, and a second
// process (this program again, running the test below) giving the same hash at every
// frame.
TEST_F(OvalRaceOfFour, ThreeLapsKeptOnTheRoadWithoutAllocatingAndTheSameInTwoProcesses) {
    if (std::getenv(kHashOut)) GTEST_SKIP() << "the second process runs only the race";
    CAbsRace& game = *race.GetRace();
    Events events(game);
    game.AddListener(&events);
    std::string fault;
    uint64_t h = HashState(race, 0xCBF29CE484222325ull, scratch);
    long heapAllocations = 0;
    {
        CoreTest::RecordingAllocator heap;
        const long heapBefore = TestSupport::AllocationCount::Now();
        while (game.IsResultsPending() && game.GetRaceTime() < kTimeLimit) {
            ++events.frame;
            race.Frame();
            h = HashState(race, h, scratch);
            hashes.push_back(h);
            if (fault.empty() && !game.IsRaceOver()) {
                fault = Check(race);
                if (!fault.empty()) fault += " at frame " + std::to_string(events.frame);
            }
        }
        heapAllocations = TestSupport::AllocationCount::Now() - heapBefore;
        EXPECT_TRUE(heap.Calls(CoreTest::AllocatorCall::kAlloc).empty());
        EXPECT_TRUE(heap.Calls(CoreTest::AllocatorCall::kMemAlign).empty());
        EXPECT_TRUE(heap.Calls(CoreTest::AllocatorCall::kCalloc).empty());
        EXPECT_TRUE(heap.Calls(CoreTest::AllocatorCall::kRealloc).empty());
    }
    game.RemoveListener(&events);
    EXPECT_EQ(heapAllocations, 0) << "allocations in the frames";
    EXPECT_EQ(fault, "");
    EXPECT_LT(game.GetRaceTime(), kTimeLimit);
    int lastFinish = 0;
    std::vector<int> positions;
    for (int k = 0; k < kCars; ++k) {
        SCOPED_TRACE(k);
        const SCompetitorRaceData& record = *game.GetVData(k)->m_poRaceData;
        EXPECT_GE(record.m_iLapsDone, kLaps);
        EXPECT_TRUE(record.m_bFinished);
        EXPECT_EQ(events.KindsOf(k), (std::vector<int>{CAbsRace::eEvent_Lap, CAbsRace::eEvent_Lap, CAbsRace::eEvent_Finished}));
        lastFinish = std::max(lastFinish, events.StepOf(CAbsRace::eEvent_Finished, k));
        positions.push_back(record.m_iPosition);
    }
    // The race is over with the last car's finish; its end and results come on the next step.
    EXPECT_EQ(events.StepOf(CAbsRace::eEvent_RaceEnd, -1), lastFinish + 1);
    EXPECT_EQ(events.StepOf(CAbsRace::eEvent_Results, -1), lastFinish + 1);
    std::sort(positions.begin(), positions.end());
    EXPECT_EQ(positions, (std::vector<int>{0, 1, 2, 3}));
    std::printf("three laps of %d cars in %.2f s of race time (%d frames)\n", kCars, game.GetRaceTime(), events.frame);

    // The second process.
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    const std::string out = ::testing::TempDir() + "race_hashes_" + std::to_string(getpid()) + ".bin";
    std::remove(out.c_str());
    // The second process runs its one test whole: a sharded run of this program hands its
    // shard on through the environment, which would filter that test out.
    const std::string command = "env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX " + std::string(kHashOut) + "='" +
                                out + "' '" + self +
                                "' --gtest_filter=OvalRaceOfFour.SecondProcessWritesItsHashes > /dev/null 2>&1";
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
        ADD_FAILURE() << "the runs differ from frame " << first + 1 << ": "
                      << std::hex << (first < hashes.size() ? hashes[first] : 0) << " here, "
                      << (first < other.size() ? other[first] : 0) << " in the second process; "
                      << std::dec << hashes.size() << " and " << other.size() << " frames";
    }
    EXPECT_EQ(hashes.back(), other.back()) << std::hex << hashes.back() << " " << other.back();
}

// Run by the test above in a second process: the same race, its hashes to the file.
TEST_F(OvalRaceOfFour, SecondProcessWritesItsHashes) {
    const char* out = std::getenv(kHashOut);
    if (!out) GTEST_SKIP() << "run by the race test as its second process";
    RunRace();
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(hashes.data()), static_cast<std::streamsize>(hashes.size() * sizeof(uint64_t)));
    ASSERT_TRUE(static_cast<bool>(file));
}

namespace {

// Player 0's "JoyGameScript" map of the sample disc, and game options of no dead zone
// and the full range, put back afterwards.
class PlayerScope {
public:
    PlayerScope() : m_pSaved(IQW_GameOptions::GetAppInstance()) {
        IQW_GameOptions::SetAppInstance(&m_options);
        loaded = input.LoadActionMap("Data\\JoyGameScript1.tml", CAbsRace::kGameActionMap, 0, 0);
    }
    ~PlayerScope() { IQW_GameOptions::SetAppInstance(m_pSaved); }
    // The value of car 0's action as the map gives it this frame.
    static void Press(CAbsRace& race, int action, int value) {
        const NOX::CInputManager::Action* a = race.GetInputAction(0, action);
        ASSERT_NE(a, nullptr) << CAbsRace::kInputActionNames[action];
        const_cast<NOX::CInputManager::Action*>(a)->m_iValue = value;
    }
    NOX::CInputManager input;
    bool loaded = false;

private:
    CQW_SteeringOptions m_options{0.0f, 127.0f};
    IQW_GameOptions* m_pSaved;
};

}  // namespace

// The human car is player 0's: each frame its input record holds what its actions say,
// and the computer cars race on, round it while it stands on the grid.
TEST_F(OvalRaceOfFour, ThePlayersCarAnswersItsActions) {
    PlayerScope player;
    ASSERT_TRUE(player.loaded);
    OvalRace::SSettings cars;
    cars.iNumCars = kCars;
    cars.iHumanCar = 0;
    ASSERT_TRUE(race.Start(OvalRace::kOvalTrack, cars, &player.input));
    CQW_PhysicsComponent& car = Car(race, 0);
    EXPECT_TRUE(car.CheckFlags(CVehicle::eFlag_Human));
    EXPECT_FALSE(car.CheckFlags(CVehicle::eFlag_AI));
    GVector3 start[kCars];
    for (int k = 1; k < kCars; ++k) start[k] = Car(race, k).m_vPosition;
    PlayerScope::Press(*race.GetRace(), CAbsRace::eAction_Accelerate, 127);
    PlayerScope::Press(*race.GetRace(), CAbsRace::eAction_Brake, 20);
    PlayerScope::Press(*race.GetRace(), CAbsRace::eAction_Left, 127);
    // The car behind the standing human car takes a while to find its way round it.
    for (int s = 0; s < 2400; ++s) race.Frame();
    EXPECT_EQ(car.GetPedal(CVehicle::eControl_Accelerator), 127);
    EXPECT_EQ(car.GetPedal(CVehicle::eControl_Brake), 20);
    EXPECT_EQ(car.GetPedal(CVehicle::eControl_HandBrake), 0);
    EXPECT_EQ(car.GetSteering(), -127);
    for (int k = 1; k < kCars; ++k) {
        CQW_PhysicsComponent& other = Car(race, k);
        EXPECT_TRUE(other.CheckFlags(CVehicle::eFlag_AI));
        EXPECT_GT((other.m_vPosition - start[k]).Length(), 50.0f) << k;
    }
    race.Stop();
}

// A player's car starts with its career values (its condition above 0), so the throttle
// drives it: with it down the car is well on its way after 3 s.
TEST_F(OvalRaceOfFour, APlayersCarWithTheThrottleDownDrivesAway) {
    PlayerScope player;
    OvalRace::SSettings cars;
    cars.iNumCars = kCars;
    cars.iHumanCar = 0;
    ASSERT_TRUE(race.Start(OvalRace::kOvalTrack, cars, &player.input));
    CQW_PhysicsComponent& car = Car(race, 0);
    const GVector3 start = car.m_vPosition;
    PlayerScope::Press(*race.GetRace(), CAbsRace::eAction_Accelerate, 127);
    for (int s = 0; s < 180; ++s) race.Frame();
    EXPECT_GT((car.m_vPosition - start).Length(), 10.0f);
    race.Stop();
}

TEST_F(OvalRaceOfFour, AMissingTrackOrUnusableSettingsStartNothing) {
    race.Stop();
    OvalRace::SSettings cars;
    EXPECT_FALSE(race.Start("Data\\Tracks\\None\\None.dat", cars, nullptr));
    EXPECT_FALSE(race.IsStarted());
    race.Frame();
    cars.iNumCars = 9;
    EXPECT_FALSE(race.Start(OvalRace::kOvalTrack, cars, nullptr));
    cars.iNumCars = 2;
    cars.iHumanCar = 2;
    EXPECT_FALSE(race.Start(OvalRace::kOvalTrack, cars, nullptr));
    cars.iHumanCar = -1;
    ASSERT_TRUE(race.Start(OvalRace::kOvalTrack, cars, nullptr));
    EXPECT_EQ(race.GetNumCars(), 2);
    race.Frame();
    EXPECT_GT(race.GetRace()->GetRaceTime(), 0.0f);
}

// While started, the race is the running race the in-race views (and the glows' clock)
// find; stopped, there is none.
TEST_F(OvalRaceOfFour, ItIsTheRunningRaceWhileStarted) {
    EXPECT_EQ(CQW_RunningRace::GetRace(), race.GetRace());
    EXPECT_EQ(CRace::s_poMe, race.GetRace());
    race.Stop();
    EXPECT_EQ(CQW_RunningRace::GetRace(), nullptr);
    EXPECT_EQ(CRace::s_poMe, nullptr);
}

namespace {

// The first sample of the first bend's most curved stretch, and the bend's radius.
int BendStart(const CQW_AIManager& ai, float& radius) {
    const int n = ai.GetNumSplineInfo();
    const CQW_SplineInfo* samples = ai.GetSplineInfo();
    int most = 0;
    for (int i = 0; i < n; ++i) {
        if (std::fabs(samples[i].m_fInvRadius) > std::fabs(samples[most].m_fInvRadius)) most = i;
    }
    int first = most;
    while (std::fabs(samples[(first + n - 1) % n].m_fInvRadius) > 0.5f * std::fabs(samples[most].m_fInvRadius)) {
        first = (first + n - 1) % n;
    }
    radius = 1.0f / std::fabs(samples[most].m_fInvRadius);
    return first;
}

// Puts car k at rest at a point (its height above the ground kept), facing a direction,
// on the ground and on its driver's samples.
void PutAt(OvalRace& race, int k, const GVector3& where, const GVector3& facing) {
    CQW_BaseVehicleManager& vm = Cars(race);
    CQW_PhysicsComponent& car = *vm.GetVehicle(k)->GetPhysicsComponent();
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
    const GVector3 under = ground(where, record);
    car.InitPosition(under, facing, GVector3::UNIT_Y, height);
    car.ResetCarTrackAdjColliInfo(&record, under + GVector3(0.0f, 0.02f, 0.0f));
    car.PrecalculateBBoxPointWorld();
    car.Precalculate2DBBoxWorldYProj();
    vm.GetObstacleManager()->CalcWheelsCollision(&car);
    vm.GetVehicle(k)->GetAIComponent()->InitInfoAtCurrentGraphIndex(car.m_vPosition);
}

// The path's sample in the first bend, around radians into it, and the level direction
// toward the bend's centre there.
const CQW_SplineInfo& BendSample(OvalRace& race, float around, GVector3& inwards) {
    const CQW_AIManager& ai = *Cars(race).GetAIManager();
    const int n = ai.GetNumSplineInfo();
    const CQW_SplineInfo* samples = ai.GetSplineInfo();
    float radius = 0.0f;
    const int at = (BendStart(ai, radius) + static_cast<int>(around * radius / 2.0f)) % n;
    const CQW_SplineInfo& s = samples[at];
    inwards = samples[(at + 1) % n].m_vTangent - s.m_vTangent;
    inwards.y = 0.0f;
    inwards = inwards * (1.0f / inwards.Length());
    return s;
}

// Puts car k at rest facing the inner wall of the first bend, around radians into it,
// with 0.1 m between its nose and the wall.
void PutNoseOnInnerWall(OvalRace& race, int k, float around) {
    GVector3 inwards;
    const CQW_SplineInfo& s = BendSample(race, around, inwards);
    const GVector3 wall = s.m_vPosition + inwards * (inwards.Dot(s.m_vSide) > 0.0f ? s.m_fHalfWidthSide : s.m_fHalfWidthOpposite);
    const CQW_PhysicsComponent& car = Car(race, k);
    float nose = 0.0f;
    for (int c = 0; c < CQW_PhysicsComponent::kNumCorners; ++c) nose = std::fmax(nose, car.GetBBoxPoint()[c].z);
    PutAt(race, k, wall - inwards * (nose + 0.1f), inwards);
}

// Puts car k at rest in the first bend, around radians into it, 2 m inside its line,
// facing back against the road: as a car spun round stands.
void PutFacingBackInBend(OvalRace& race, int k, float around) {
    GVector3 inwards;
    const CQW_SplineInfo& s = BendSample(race, around, inwards);
    GVector3 back = s.m_vTangent * -1.0f;
    back.y = 0.0f;
    PutAt(race, k, s.m_vPosition + inwards * 2.0f, back * (1.0f / back.Length()));
}

}  // namespace

// A computer car stopped nose-on against the inner wall of a bend, or spun round in it and
// standing against the road, gets free and drives on until it rejoins its path, on the
// road at more than 5 m/s along its sample's direction, within 20 s, every corner on the
// track's map all the while, never standing below 1 m/s for more than 4 s. How it gets
// free (how often it backs away, how fast) is the driver's own and is only printed. While
// the drivers turned their front wheels beyond the car's lock (towards a target behind),
// the car crawled at walking pace at full throttle, counted as blocked, reversed and
// crawled again: 23 s and 4 reversings nose-on, 33 s and 6 reversings spun round.
TEST_F(OvalRaceOfFour, AComputerCarNoseOnAgainstAWallOrSpunRoundGetsFreeAndRejoinsItsPath) {
    struct Case {
        const char* name;
        void (*put)(OvalRace&, int, float);
        float around;
    };
    for (const Case& c : {Case{"nose-on against the inner wall", PutNoseOnInnerWall, 0.8f},
                          Case{"spun round in the bend", PutFacingBackInBend, 1.6f}}) {
        SCOPED_TRACE(c.name);
        OvalRace::SSettings cars;
        cars.iNumCars = 1;
        ASSERT_TRUE(race.Start(OvalRace::kOvalTrack, cars, nullptr));
        // Well after the start.
        for (int s = 0; s < 300; ++s) race.Frame();
        c.put(race, 0, c.around);
        CQW_PhysicsComponent& car = Car(race, 0);
        const CQW_AIComponent& ai = *Cars(race).GetVehicle(0)->GetAIComponent();
        const float start = race.GetRace()->GetRaceTime();
        int reversings = 0;
        int state = ai.GetCurrentState();
        float fastestBack = 0.0f;  // the highest speed of the first reversing
        float standing = 0.0f;
        float longest = 0.0f;  // the longest stand-still below 1 m/s
        bool rejoined = false;
        while (!rejoined && race.GetRace()->GetRaceTime() - start < 90.0f) {
            const float before = race.GetRace()->GetRaceTime();
            race.Frame();
            const float step = race.GetRace()->GetRaceTime() - before;
            if (ai.GetCurrentState() != state && ai.GetCurrentState() == CQW_AIComponent::eState_Recover) ++reversings;
            state = ai.GetCurrentState();
            if (state == CQW_AIComponent::eState_Recover && reversings == 1) fastestBack = std::fmax(fastestBack, car.GetSpeed());
            standing = car.GetSpeed() < 1.0f ? standing + step : 0.0f;
            longest = std::fmax(longest, standing);
            for (int corner = 0; corner < CQW_PhysicsComponent::kNumCorners; ++corner) {
                ASSERT_GE(car.GetBBoxAdjColliInfo()[corner].m_iTriangle, 0) << "corner " << corner;
            }
            const CQW_SplineInfo* s = ai.GetCurrentSplineInfo();
            ASSERT_NE(s, nullptr);
            rejoined = car.GetSpeed() > 5.0f && car.m_aAxis[2].Dot(s->m_vTangent) > 0.9f;
        }
        const float took = race.GetRace()->GetRaceTime() - start;
        std::printf("%s: rejoined its path after %.1f s and %d reversings, the first backing at %.2f m/s at most, "
                    "the longest stand-still %.1f s\n",
                    c.name, took, reversings, fastestBack, longest);
        EXPECT_TRUE(rejoined) << took << " s";
        EXPECT_LT(took, 20.0f);
        EXPECT_LE(longest, 4.0f);
        race.Stop();
    }
}
