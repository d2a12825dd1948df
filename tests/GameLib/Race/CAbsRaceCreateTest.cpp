// A race's creation and what it gives: the race world in the engine's list before the
// menus' world and out of it again, the human cars (split screen, input devices from
// their players' maps), the getters, the camera managers' room and reset, and the
// settings and failures that leave no race to step.
#include <gtest/gtest.h>

#include <memory>

#include "Core/NoxNew.h"
#include "Engine/Input/CInputManager.h"
#include "Engine/Runtime/CEngine.h"
#include "Engine/World/CGenericWorld.h"
#include "GameLib/Base/CArchiveMemory.h"
#include "tests/Engine/Support/EngineTestSupport.h"
#include "tests/Engine/Support/HeapWatch.h"
#include "tests/GameLib/Race/RaceRig.h"
#include "tests/Support/MemoryFileSystem.h"

namespace RaceTest {
namespace {

// A world of the menu player's 2D class.
class MenuWorld : public NOX::CGenericWorld {
public:
    // This id is all that tells the menu world from the plain generic one in the list, so any
    // special placing of it rests on the class id alone.
    unsigned int GetClassId() const override { return CAbsRace::kMenuWorldClassId; }
};

// A race world whose initialisation fails.
class FailingRaceWorld : public NOX::CGameWorld {
public:
    // Static and without arguments, so that its address can be registered as the maker of the race
    // world class in the failed creation test below.
    static NOX::CWorld* Create() { return NOX_NEW FailingRaceWorld; }
    // A negative result is the failure. The object itself is made without trouble, so this reaches
    // a later stage of the race's creation than a class that is not registered.
    int Initialize() override { return -1; }
};

class RaceCreate : public RaceRig {
protected:
    // Compares addresses and never looks into the world it is given, so it may be asked about a
    // world that is already gone, as the check after the race's end does. An absent world gives
    // -1, which is also less than any valid index, so a presence check has to come before an order
    // check.
    static int IndexOf(const NOX::CWorldManager& list, const NOX::CWorld* world) {
        for (unsigned int i = 0; i < list.GetSize(); ++i)
            if (list.GetAt(i) == world) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(RaceCreate, TheRaceWorldIsListedBeforeTheMenusWorldUntilTheRaceGoes) {
    EngineTest::Scope scope;
    std::unique_ptr<NOX::CEngine> engine(new NOX::CEngine);
    NOX::CWorldManager& list = *engine->GetWorldManager();
    NOX::CWorld* menu = NOX_NEW MenuWorld;
    NOX::CWorld* plain = NOX::CGenericWorld::Create();
    list.Add(menu);
    list.Add(plain);
    // The list holds them from here.
    for (NOX::CWorld* held : {menu, plain}) NOX::Release(held);
    // What a first race makes once for every race after it.
    race.reset(new TestRace(log));
    // This throwaway race is created and dropped outside the heap watch. Without it the one-time
    // allocations would count as a leak of the watched race below.
    ASSERT_TRUE(race->Create(&settings, nullptr, nullptr));
    race.reset();

    // A race is made after the menus handed their archives back.
    NOX::CArchiveMemory::HandBack(NOX::CArchiveMemory::Create());
    // One archive has to be waiting here, otherwise the count of 0 after the creation would prove
    // nothing.
    ASSERT_EQ(engine->GetArchiveManager()->GetPendingCount(), 1u);
    {
        // The watch spans one whole life of a race, from creation to destruction. The engine and
        // the two other worlds exist before it and outlive it, so they do not disturb the balance.
        EngineTest::HeapWatch heaps;
        Create();
        EXPECT_EQ(engine->GetArchiveManager()->GetPendingCount(), 0u);
        NOX::CGameWorld* world = race->GetWorld();
        ASSERT_NE(world, nullptr);
        // The menus' world, the plain one and the race's own. This also shows the race world is
        // really listed before its index is compared.
        ASSERT_EQ(list.GetSize(), 3u);
        // The menus' world was added first of all and still has to come last of the three. The
        // order of the race world and the plain world between themselves is left open.
        EXPECT_LT(IndexOf(list, world), IndexOf(list, menu));
        EXPECT_LT(IndexOf(list, plain), IndexOf(list, menu));
        race.reset();
        EXPECT_EQ(list.GetSize(), 2u);
        EXPECT_EQ(IndexOf(list, world), -1);
        // Read after the race is destroyed but before the engine is, so what it reports belongs to
        // the race alone.
        EXPECT_TRUE(heaps.Balanced());
    }
    engine.reset();
}

TEST_F(RaceCreate, HumanCarsTheSplitAndTheirPlayersInputDevices) {
    TestSupport::MemoryFileSystem fs;
    fs.Put("drive.tml",
           "<?xml version=\"1.0\"?>\n<actions name=\"JoyGameScript\">\n"
           "  <ACTION name=\"ACCELERATE\"><BUTTON><VALUE>JOY_BUTT_A</VALUE></BUTTON></ACTION>\n</actions>\n");
    NOX::CInputManager input;
    // Device 2 goes to player 0 here and device 3 to player 1 in the next call. The differing
    // numbers make a mix-up of player and device visible in the table below.
    ASSERT_TRUE(input.LoadActionMap("drive.tml", CAbsRace::kGameActionMap, 2, 0));
    ASSERT_TRUE(input.LoadActionMap("drive.tml", CAbsRace::kGameActionMap, 3, 1));

    // 0x1A is 11010 in binary, and bit i makes car i human. Players are numbered in the order of
    // their cars, so car 3 is player 1 although it is the fourth car.
    Cars(5, 0x1A);  // cars 1, 3 and 4 human: players 0, 1 and 2 (who has no map)
    Create(&input);
    EXPECT_EQ(race->GetNumHumans(), 3);
    EXPECT_TRUE(race->IsSplit());
    // Indexed by car. Car 1 gets player 0's device 2 and car 3 gets player 1's device 3. Car 4 is
    // human but has no map, so it shows -1 just like the computer cars 0 and 2.
    const int devices[] = {-1, 2, -1, 3, -1};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Data(i)->m_iPhysicalDevice, devices[i]);
        EXPECT_EQ(Data(i)->m_iIndex, i);
        // The race works on the very records the settings point to, not on copies. The other tests
        // depend on this when they write and read the records directly.
        EXPECT_EQ(Data(i)->m_poRaceData, &records[i]);
        EXPECT_EQ(Data(i)->m_poVehicle, race->GetBaseVehicleMng()->GetVehicle(i));
        // The lookup from a vehicle has to lead back to the same data as the lookup by index.
        EXPECT_EQ(race->GetVData(Data(i)->m_poVehicle), Data(i));
        const bool human = i == 1 || i == 3 || i == 4;
        EXPECT_EQ(Phys(i).CheckFlags(CVehicle::eFlag_Human), human);
        EXPECT_EQ(Phys(i).CheckFlags(CVehicle::eFlag_AI), !human);
        EXPECT_EQ(Phys(i).GetRace(), race.get());
    }
    // Car indices, in player order; the computer cars 0 and 2 are not among them.
    EXPECT_EQ(race->bound, std::vector<int>({1, 3, 4}));
    EXPECT_EQ(race->GetHumanVData(0), Data(1));
    EXPECT_EQ(race->GetHumanVData(1), Data(3));
    EXPECT_EQ(race->GetHumanVData(2), Data(4));
    EXPECT_EQ(race->GetHumanVData(3), nullptr);
    EXPECT_EQ(race->GetHumanVehicle(1), Data(3)->m_poVehicle);
    race.reset();

    // One human is not split, two are; without an input manager no car has a device.
    for (unsigned int humans : {0x2u, 0x3u}) {
        // Mask 0x2 makes only car 1 human and 0x3 makes both. Car 1 is thus a player's car in
        // either pass, and its device of -1 comes from the absent input manager.
        Cars(2, humans);
        Create();
        EXPECT_EQ(race->IsSplit(), humans == 0x3u);
        EXPECT_EQ(Data(1)->m_iPhysicalDevice, -1);
        race.reset();
    }
}

TEST_F(RaceCreate, TheGettersOfARaceWithoutHumans) {
    Cars(1, 0);
    Create();
    EXPECT_EQ(race->GetHumanVData(0), nullptr);
    EXPECT_EQ(race->GetHumanVehicle(0), nullptr);
    // With a single car, index 1 is the first one past the end.
    EXPECT_EQ(race->GetVData(1), nullptr);
    // The number of camera managers is itself one past the last valid index, whatever that number
    // is.
    EXPECT_EQ(race->GetCameraMng(race->GetNumCameraMngs()), nullptr);
    EXPECT_EQ(race->GetVehicleProperties(), 0u);
    EXPECT_FALSE(race->DoResetBestLapTime());
    EXPECT_EQ(race->GetReplay(), &race->vm->GetReplay());
    EXPECT_EQ(race->GetTrackSpline(), nullptr);  // no track loaded
    EXPECT_EQ(race->GetSettings(), &settings);
}

TEST_F(RaceCreate, ATimeAttackRunsAGhostCarShownWhenAsked) {
    settings.m_uiRaceKind = CAbsRaceSettings::kKindTimeAttack;
    Cars(1, 1);
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        // Read when the race is created, which is why each pass makes a new race after changing
        // it.
        settings.m_bGhostEnabled = shown;
        Create();
        // Showing the ghost adds bit 1 to bit 0, so the value goes from 1 to 3.
        EXPECT_EQ(race->GetVehicleProperties(), shown ? 3u : 1u);
        EXPECT_TRUE(race->DoResetBestLapTime());
        // The ghost takes a place in the vehicle manager even when it is not shown, so the total
        // is 2 although the settings list one car.
        EXPECT_EQ(race->vm->GetNumTotalVehicles(), 2);  // the player and the ghost
        EXPECT_EQ(race->vm->GetGhostMode(), 1);
        // Laps do not count until the first crossing of the line has armed them.
        EXPECT_FALSE(Data(0)->m_bLapArmed);
        race.reset();
    }
}

TEST_F(RaceCreate, CameraManagersFourAtMostAndResetOnceTheRaceIsInitialised) {
    Create();
    RecordingCamera* cameras[5];
    // The test keeps its own reference to each camera, so it can still read the counters of one
    // the race has refused.
    for (int i = 0; i < 5; ++i) cameras[i] = NOX_NEW RecordingCamera(log, std::to_string(i));
    EXPECT_TRUE(race->AddCameraMng(cameras[0]));
    // A camera added before the race is initialised waits for the reset that comes with Init.
    EXPECT_EQ(cameras[0]->resets, 0);
    race->Init();
    EXPECT_EQ(cameras[0]->resets, 1);
    EXPECT_TRUE(race->AddCameraMng(cameras[1]));
    EXPECT_EQ(cameras[1]->resets, 1);  // at once
    EXPECT_TRUE(race->AddCameraMng(cameras[2]));
    EXPECT_TRUE(race->AddCameraMng(cameras[3]));
    EXPECT_FALSE(race->AddCameraMng(cameras[4]));
    EXPECT_EQ(race->GetNumCameraMngs(), 4);
    EXPECT_EQ(race->GetCameraMng(3), cameras[3]);
    EXPECT_EQ(race->GetCameraMng(4), nullptr);
    // Each camera leaves the race before the test lets go of its reference. The fifth passes
    // through the same loop although it was refused, so removing a camera the race does not hold
    // must do nothing.
    for (RecordingCamera* camera : cameras) {
        race->RemoveCameraMng(camera);
        camera->Release();
    }
}

TEST_F(RaceCreate, SettingsARaceCannotHoldAreRefused) {
    struct Case {
        const char* name;
        int cars;
        // Both of these are car indices, and -1 leaves the settings complete.
        int withoutConfiguration;  // -1 none
        int withoutRecord;
    };
    const Case cases[] = {
        {"nine cars", 9, -1, -1},
        {"no car", 0, -1, -1},
        {"a car without configuration", 3, 1, -1},
        {"a car without race record", 3, -1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cars sets up eight at most, and the next line then writes the count by hand. The first
        // case therefore has eight cars prepared and nine claimed, so the count itself has to be
        // refused.
        Cars(c.cars > 8 ? 8 : c.cars, 0);
        settings.m_iNumVehicles = c.cars;
        if (c.withoutConfiguration >= 0) settings.m_apVehicleCfg[c.withoutConfiguration] = nullptr;
        if (c.withoutRecord >= 0) cfgs[c.withoutRecord].m_poRaceData = nullptr;
        race.reset(new TestRace(log));
        EXPECT_FALSE(race->Create(&settings, nullptr, nullptr));
        EXPECT_FALSE(race->IsCreated());
        // Nothing half made may stay behind: neither a vehicle manager nor a world.
        EXPECT_EQ(race->vm, nullptr);
        EXPECT_EQ(race->GetWorld(), nullptr);
    }
    race.reset(new TestRace(log));
    EXPECT_FALSE(race->Create(nullptr, nullptr, nullptr));
}

// The race world or the vehicle manager that cannot be made is reported, and the race
// is then neither initialised nor stepped.
TEST_F(RaceCreate, AFailedCreationLeavesNoRaceToStep) {
    struct Case {
        const char* name;
        bool unregistered;
        bool failingWorld;
        bool noVehicleManager;
    };
    const Case cases[] = {
        {"no race world class", true, false, false},
        {"a race world that cannot initialise", false, true, false},
        {"no vehicle manager", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop, so that a changed registration ends with its pass and does not
        // reach the next case.
        std::unique_ptr<GameWorldTest::WorldClassScope> worlds;
        // A null maker stands for a class that is not registered.
        if (c.unregistered) worlds.reset(new GameWorldTest::WorldClassScope(NOX::CGameWorld::kClassId, nullptr));
        if (c.failingWorld)
            worlds.reset(new GameWorldTest::WorldClassScope(NOX::CGameWorld::kClassId, &FailingRaceWorld::Create));
        race.reset(new TestRace(log));
        // This switch and the listener have to be set before Create, since that is the call they
        // act on or watch.
        race->noVehicleManager = c.noVehicleManager;
        race->AddListener(&events);
        EXPECT_FALSE(race->Create(&settings, nullptr, nullptr));
        EXPECT_FALSE(race->IsCreated());
        EXPECT_EQ(race->GetWorld(), nullptr);
        EXPECT_EQ(race->GetBaseVehicleMng(), nullptr);
        EXPECT_EQ(race->GetVData(0), nullptr);
        // From here the calls follow the order of a normal race, and each of them must find that
        // there is nothing to work on.
        race->Init();
        race->PrepareToStart();
        // Ten steps' worth of time, so that a race willing to run would surely do so.
        race->Frame(10.0f * kStep);
        // An ordinary step without a rewind request answers -1 as well, so it is the empty logs
        // below that show nothing has run.
        EXPECT_EQ(race->Step(), -1);
        race->StartRace();
        race->ForceEndRace();
        EXPECT_EQ(race->hooks, 0);
        EXPECT_TRUE(race->signals.empty());
        EXPECT_TRUE(events.events.empty());
        // Destroyed while the changed registration still holds, because the scope object lives on
        // to the end of the pass.
        race.reset();
    }
}

TEST_F(RaceCreate, ARaceIsCreatedOnce) {
    Create();
    // The refused second call must not tear down the first race, which the next check confirms.
    EXPECT_FALSE(race->Create(&settings, nullptr, nullptr));
    EXPECT_TRUE(race->IsCreated());
}

}  // namespace
}  // namespace RaceTest
