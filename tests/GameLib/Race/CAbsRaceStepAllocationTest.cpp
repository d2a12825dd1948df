// Ten seconds of a four-car race, frame by frame: the race's frame and its steps (with
// the vehicle manager's real step of the cars on the rig's straight) allocate nothing,
// neither from the engine allocator nor from the heap underneath.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Race/SCompetitorRaceData.h"
#include "tests/Core/RecordingAllocator.h"
#include "tests/GameLib/Race/VehicleManagerRig.h"
#include "tests/GameLib/World/WorldRig.h"
#include "tests/Support/AllocationCount.h"

namespace VehicleManagerTest {
namespace {

// A race that runs every step, over a rig manager the rig keeps (and takes down before
// the race lets its world go).
class RigRace : public CAbsRace {
public:
    explicit RigRace(std::unique_ptr<TestManager>& owner) : m_owner(owner) {}
    ~RigRace() override {
        m_owner.reset();
        m_poVehicleManager = nullptr;
    }
    CQW_BaseVehicleManager* NewVehicleManager() override {
        m_owner.reset(new TestManager());
        return m_owner.get();
    }
    int InputHook() override { return 0; }

private:
    std::unique_ptr<TestManager>& m_owner;
};

class RaceStepAllocation : public Rig {};

TEST_F(RaceStepAllocation, TenSecondsOfAFourCarRaceAllocateNothing) {
    constexpr int kCars = 4;
    GameWorldTest::RegisterWorldClasses();
    CAbsRaceSettings settings{};
    CVehicleCfg raceCfgs[kCars]{};
    SCompetitorRaceData records[kCars]{};
    settings.m_iNumVehicles = kCars;
    settings.m_iNumLaps = 3;
    settings.m_fTimeLimit = -1.0f;
    settings.m_fRecordLapTime = SCompetitorRaceData::kNoTime;
    settings.m_uiRaceKind = CAbsRaceSettings::kKindRace;
    for (int i = 0; i < kCars; ++i) {
        raceCfgs[i].m_poRaceData = &records[i];
        settings.m_apVehicleCfg[i] = &raceCfgs[i];
    }
    RigRace race(manager);
    ASSERT_TRUE(race.Create(&settings, nullptr, nullptr));
    FillRace(10.0f);
    manager->log.on = false;
    race.PrepareToStart();
    race.StartRace();
    const GVector3 start = Phys(0).m_vPosition;
    race.Frame(1.0f / 60.0f);  // whatever a first step makes once

    if (TestSupport::AllocationCount::Available()) {
        // The count sees the heap.
        const long probe = TestSupport::AllocationCount::Now();
        void* volatile block = std::malloc(16);
        std::free(block);
        EXPECT_EQ(TestSupport::AllocationCount::Now(), probe + 1);
    }
    CoreTest::RecordingAllocator heap;
    const long before = TestSupport::AllocationCount::Now();
    for (int i = 0; i < 600; ++i) race.Frame(1.0f / 60.0f);
    const long allocations = TestSupport::AllocationCount::Now() - before;
    EXPECT_TRUE(heap.Calls(CoreTest::AllocatorCall::kAlloc).empty());
    EXPECT_TRUE(heap.Calls(CoreTest::AllocatorCall::kMemAlign).empty());
    EXPECT_TRUE(heap.Calls(CoreTest::AllocatorCall::kCalloc).empty());
    EXPECT_TRUE(heap.Calls(CoreTest::AllocatorCall::kRealloc).empty());
    EXPECT_EQ(allocations, 0);

    EXPECT_EQ(race.GetStepCount(), 2 * 601);  // one step a frame
    EXPECT_NEAR(race.GetRaceTime(), 601.0f / 60.0f, 1e-3f);
    EXPECT_NEAR(records[3].m_fLapTime, 601.0f / 60.0f, 1e-3f);
    EXPECT_GT(Phys(0).m_vPosition.z, start.z + 50.0f);  // the cars drove
}

}  // namespace
}  // namespace VehicleManagerTest
