// A time attack on the sample disc's oval against a ghost of the player's own lap: the
// player takes the car over after the time attack's countdown and a small driver in the
// test steers it along the track's guide samples; its first flying lap is exported into
// the best ghost's 52804-byte buffer. A new race of the oval loads that buffer as its
// ghost, and from the player's first crossing of the line the ghost car drives the lap
// again: its body, step for step, where the player's was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/NoxNew.h"
#include "GameLib/AI/CQW_AIManager.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CRace.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Race/SCompetitorRaceData.h"
#include "GameLib/Race/sRPG_GeneralPars.h"
#include "GameLib/Replay/CQW_VehicleReplay.h"
#include "GameLib/Replay/IQW_GameOptions.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "CurveLib/CQW_SplineInfo.h"
#include "Platform/Host/Clock.h"
#include "tests/GameLib/Race/CameraScope.h"
#include "tests/GameLib/Rigs/CareerValues.h"
#include "tests/GameLib/Rigs/CarTestSupport.h"
#include "tests/GameLib/Rigs/DiscScope.h"
#include "tests/GameLib/Rigs/GhostRecorder.h"
#include "tests/GameLib/World/WorldRig.h"
#include "tests/Support/SettingsScope.h"

namespace RaceTest {
namespace {

using NOX::GQuaternion;
using NOX::GVector3;

// A car body as one step left it.
struct SBody {
    GVector3 position;
    GQuaternion rotation;
};

// The game's race with a call after each of its steps.
class WatchedRace : public CRace {
public:
    int Step() override {
        const int request = CRace::Step();
        if (onStep) onStep();
        return request;
    }
    std::function<void()> onStep;
};

// The player's driver: steers towards the guide sample some way ahead of the nearest one
// (farther the faster the car goes) and holds the speed the sharpest bend within that
// reach allows, up to a top speed of its own.
class RouteDriver {
public:
    RouteDriver(const CQW_SplineInfo* samples, int count, float topSpeed)
        : m_pSamples(samples), m_iCount(count), m_fTopSpeed(topSpeed) {}

    struct SInputs {
        int throttle, brake, left, right;
    };
    SInputs Drive(const CQW_PhysicsComponent& car) const {
        SInputs in{0, 0, 0, 0};
        if (!m_pSamples || m_iCount < 2) return in;
        const GVector3& p = car.m_vPosition;
        int nearest = 0;
        float best = 1e30f;
        for (int i = 0; i < m_iCount; ++i) {
            const float d = (m_pSamples[i].m_vPosition - p).Length2();
            if (d < best) {
                best = d;
                nearest = i;
            }
        }
        const float speed = car.GetSpeed();
        const float reach = 10.0f + 0.6f * speed;
        const CQW_SplineInfo* target = &m_pSamples[nearest];
        float sharpest = std::fabs(target->m_fInvRadius);
        for (int n = 0; n < m_iCount; ++n) {
            const CQW_SplineInfo* next = target->GetNext(0, const_cast<CQW_SplineInfo*>(m_pSamples));
            if (!next) break;
            target = next;
            sharpest = std::max(sharpest, std::fabs(target->m_fInvRadius));
            if ((target->m_vPosition - p).Length() >= reach) break;
        }
        const GVector3 to = target->m_vPosition - p;
        const float ahead = to.Dot(car.m_aAxis[2]);
        const float side = to.Dot(car.m_aAxis[0]);
        const float angle = std::atan2(side, std::max(ahead, 0.1f));
        const int steer = static_cast<int>(std::min(1.0f, std::fabs(angle) * 3.0f) * 127.0f);
        (angle > 0.0f ? in.right : in.left) = steer;
        const float limit = sharpest > 1e-4f ? std::min(m_fTopSpeed, std::sqrt(kSideGrip / sharpest)) : m_fTopSpeed;
        if (speed < limit) in.throttle = 127;
        else if (speed > limit + 3.0f) in.brake = 80;
        return in;
    }

private:
    static constexpr float kSideGrip = 8.0f;
    const CQW_SplineInfo* m_pSamples;
    int m_iCount;
    float m_fTopSpeed;
};

// One time attack of the oval: the player's car and the ghost car behind it, on the
// settings the race set-up makes for a time attack with its ghost shown; the player's
// driver takes over at the hand-over.
class OvalTimeAttack {
public:
    explicit OvalTimeAttack(NOX::CInputManager& input) : m_input(input) {
        ResetGeneralPars(career);
        settings.m_iNumVehicles = 1;
        settings.m_poRPGParameters = &career;
        settings.m_iNumLaps = 3;
        settings.m_fTimeLimit = -1.0f;
        settings.m_fFinishTimeout = -1.0f;
        settings.m_fRecordLapTime = SCompetitorRaceData::kNoTime;
        settings.m_iStartMode = CAbsRaceSettings::kStartStanding;
        settings.m_uiRaceKind = CAbsRaceSettings::kKindTimeAttack;
        settings.m_bTimeAttack = true;
        settings.m_bGhostEnabled = true;
        settings.m_iDifficulty = 1;
        std::strcpy(settings.m_szTrackFile, "Data\\Tracks\\Oval\\Oval.dat");
        for (int i = 0; i < 2; ++i) {
            CVehicleCfg& cfg = cfgs[i];
            std::strcpy(cfg.m_szModelFile, "Data\\Cars\\TestCar\\TestCar.bin");
            std::strcpy(cfg.m_szCarName, "TestCar");
            std::strcpy(cfg.m_szCarFolder, "TestCar");
            records[i].m_fBestLapTime = records[i].m_fKeptBestLapTime = SCompetitorRaceData::kNoTime;
            cfg.m_poRaceData = &records[i];
            cfg.m_uiFlags = i == 0 ? CVehicleCfg::kFlagHuman : 0;
            cfg.m_iPaintwork = i;
            cfg.m_bRacing = i == 0;
            cfg.m_bAbs = cfg.m_bTractionControl = true;
            cfg.m_iGraphicsIndex = -1;
            GameLibTest::SetCareerValues(cfg);
            cfg.m_oGameParams.fCarConditionStart = cfg.m_oGameParams.fDriverConditionMax = 100.0f;
            cfg.m_oGameParams.fDriverConditionStart = 100.0f;
            settings.m_apVehicleCfg[i] = &cfg;
        }
    }
    ~OvalTimeAttack() {
        if (race) race->Release();
        CQW_SoundManager::ReleaseManager();
    }
    OvalTimeAttack(const OvalTimeAttack&) = delete;
    OvalTimeAttack& operator=(const OvalTimeAttack&) = delete;

    bool Make(float topSpeed) {
        race = NOX_NEW WatchedRace();
        if (!race->Create(&settings, nullptr, &m_input) || !race->Load()) return false;
        race->Init();
        CQW_BaseVehicleManager& vm = *race->GetBaseVehicleMng();
        CQW_AIManager* ai = vm.GetAIManager();
        if (!ai || !ai->GetSplineInfo()) return false;
        driver = std::make_unique<RouteDriver>(ai->GetSplineInfo(), ai->GetNumSplineInfo(), topSpeed);
        vm.GetReplay().StartReplayRecord(false, 0);
        race->BeforeStartRace(true);
        race->StartRace();
        return true;
    }
    // One frame: the driver's inputs once the player has the car, none before.
    void Frame() {
        CQW_BaseVehicleManager& vm = *race->GetBaseVehicleMng();
        const CQW_PhysicsComponent& car = *vm.GetVehicle(0)->GetPhysicsComponent();
        RouteDriver::SInputs in{0, 0, 0, 0};
        if (race->GetTimeAttackState() >= 4) in = driver->Drive(car);
        Press(CAbsRace::eAction_Accelerate, in.throttle);
        Press(CAbsRace::eAction_Brake, in.brake);
        Press(CAbsRace::eAction_Left, in.left);
        Press(CAbsRace::eAction_Right, in.right);
        race->Frame(CAbsRace::s_fFrameTime);
    }
    void Press(int action, int value) {
        const NOX::CInputManager::Action* a = race->GetInputAction(0, action);
        if (a) const_cast<NOX::CInputManager::Action*>(a)->m_iValue = value;
    }
    SBody Body(int car) const {
        const CQW_PhysicsComponent& c = *race->GetBaseVehicleMng()->GetVehicle(car)->GetPhysicsComponent();
        return {c.m_vPosition, c.m_qOrientation};
    }

    sRPG_GeneralPars career{};
    CAbsRaceSettings settings{};
    CVehicleCfg cfgs[2]{};
    SCompetitorRaceData records[2]{};
    WatchedRace* race = nullptr;
    std::unique_ptr<RouteDriver> driver;

private:
    NOX::CInputManager& m_input;
};

class TimeAttackGhost : public ::testing::Test {
protected:
    TimeAttackGhost() : disc(RR_SAMPLE_DISC), cameras(false), retraces(Host::RetraceCount()) {
        settings->clock = Host::ClockMode::Lockstep;
        Host::SetRetraceCount(0);
    }
    ~TimeAttackGhost() override {
        IQW_GameOptions::SetAppInstance(savedOptions);
        Host::SetRetraceCount(retraces);
    }
    void SetUp() override {
        GameWorldTest::RegisterWorldClasses();
        savedOptions = IQW_GameOptions::GetAppInstance();
        IQW_GameOptions::SetAppInstance(&steering);
        ASSERT_TRUE(input.LoadActionMap("Data\\JoyGameScript1.tml", CAbsRace::kGameActionMap, 0, 0));
    }

    TestSupport::SettingsScope settings;
    GameLibTest::DiscScope disc;
    CarTest::GlobalsScope globals;
    RaceTest::CameraScope cameras;
    uint64_t retraces;
    NOX::CInputManager input;
    CQW_SteeringOptions steering{0.0f, 127.0f};
    IQW_GameOptions* savedOptions = nullptr;
};

// The first difference between the lap and the ghost's run, step by step, or empty.
std::string FirstDifference(const std::vector<SBody>& lap, const std::vector<SBody>& ghost) {
    for (size_t i = 0; i < lap.size() && i < ghost.size(); ++i) {
        const SBody& a = lap[i];
        const SBody& b = ghost[i];
        if (a.position == b.position && a.rotation.x == b.rotation.x && a.rotation.y == b.rotation.y &&
            a.rotation.z == b.rotation.z && a.rotation.w == b.rotation.w)
            continue;
        char line[256];
        std::snprintf(line, sizeof line,
                      "step %zu: player (%.7g %.7g %.7g | %.7g %.7g %.7g %.7g), "
                      "ghost (%.7g %.7g %.7g | %.7g %.7g %.7g %.7g)",
                      i, a.position.x, a.position.y, a.position.z, a.rotation.x, a.rotation.y, a.rotation.z,
                      a.rotation.w, b.position.x, b.position.y, b.position.z, b.rotation.x, b.rotation.y,
                      b.rotation.z, b.rotation.w);
        return line;
    }
    return "";
}

// Frames enough for the autopilot's run to the line, the countdown and two laps.
constexpr int kMaxFrames = 60 * 240;

TEST_F(TimeAttackGhost, TheGhostOfTheFirstFlyingLapDrivesItAgainInANewRace) {
    // The first race: after the hand-over the player crosses the line, which starts the
    // recording, and the next crossing exports the lap into the best ghost.
    std::vector<SBody> lap;
    std::vector<unsigned char> blob;
    float lapTime = 0.0f;
    {
        GameLibTest::MemoryGhostStore store;
        GameLibTest::StoreScope scope(&store);
        OvalTimeAttack first(input);
        ASSERT_TRUE(first.Make(35.0f));
        CQW_BaseVehicleManager& vm = *first.race->GetBaseVehicleMng();
        const CQW_PhysicsComponent& car = *vm.GetVehicle(0)->GetPhysicsComponent();
        bool driven = true;  // every step of the lap was the player's
        first.race->onStep = [&]() {
            if (vm.GetGhostMode() != 2 || store.hasBest) return;
            lap.push_back(first.Body(0));
            driven = driven && car.CheckFlags(CVehicle::eFlag_Human) && !car.CheckFlags(CVehicle::eFlag_AutoPilot);
        };
        for (int frame = 0; frame < kMaxFrames && !store.hasBest; ++frame) first.Frame();
        ASSERT_EQ(first.race->GetTimeAttackState(), 4);
        ASSERT_TRUE(store.hasBest) << "no flying lap within " << kMaxFrames << " frames";
        EXPECT_EQ(store.best.data.size(), 52804u);
        EXPECT_EQ(store.bestCar, &first.cfgs[0]);
        EXPECT_TRUE(driven);
        blob = store.best.data;
        lapTime = first.records[0].m_fLastLapTime;
        // The best ghost carries the lap's time (it was stored with none).
        EXPECT_GT(lapTime, 1.0f);
        EXPECT_EQ(store.best.bestTime, lapTime);
        // The lap the recorder held is the lap the race timed.
        EXPECT_NEAR(lapTime, lap.size() * CAbsRace::s_fFrameTime, 1.5f * CAbsRace::s_fFrameTime);
    }
    ASSERT_GT(lap.size(), 600u);

    // A new race of the oval with that ghost loaded; its player drives slower, so the
    // ghost's start and its lap owe nothing to this race's own car.
    GameLibTest::MemoryGhost saved;
    saved.data = blob;
    saved.bestTime = lapTime;
    saved.splits[0] = 11.0f;
    saved.splits[1] = 23.0f;
    GameLibTest::MemoryGhostStore store;
    store.loaded = &saved;
    GameLibTest::StoreScope scope(&store);
    OvalTimeAttack second(input);
    ASSERT_TRUE(second.Make(30.0f));
    CQW_BaseVehicleManager& vm = *second.race->GetBaseVehicleMng();
    const CQW_PhysicsComponent& ghostCar = *vm.GetVehicle(1)->GetPhysicsComponent();
    std::vector<SBody> ghost, player;
    int shown = 0;        // steps the ghost car was shown, from its start
    bool hidden = false;  // it has been switched off since
    bool shownAgain = false;
    second.race->onStep = [&]() {
        if (vm.GetGhostMode() != 4) return;
        const bool on = ghostCar.m_aucControls[CVehicle::eControl_Enabled] != 0 && ghostCar.IsActive();
        if (on && hidden) shownAgain = true;
        if (!on) hidden = true;
        if (on && !hidden) ++shown;
        ghost.push_back(second.Body(1));
        player.push_back(second.Body(0));
    };
    for (int frame = 0; frame < kMaxFrames && ghost.size() < lap.size() + 60; ++frame) second.Frame();
    ASSERT_GE(ghost.size(), lap.size() + 60) << "the ghost did not start";
    EXPECT_TRUE(ghostCar.CheckFlags(CVehicle::eFlag_Ghost));
    float splits[2] = {0.0f, 0.0f};
    EXPECT_EQ(vm.GetGhostLapTimes(splits), lapTime);
    EXPECT_EQ(splits[0], 11.0f);
    EXPECT_EQ(splits[1], 23.0f);

    // Step for step the ghost is where the player was, exactly: it drives the recorded
    // inputs from the recorded state, nothing quantised.
    EXPECT_EQ(FirstDifference(lap, ghost), "");
    // Every step of the lap is played, and the ghost goes when its lap has run out.
    EXPECT_EQ(shown, static_cast<int>(lap.size()));
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(shownAgain);
    // This race's own car was elsewhere.
    float apart = 0.0f;
    for (size_t i = 0; i < lap.size(); ++i) apart = std::max(apart, (player[i].position - lap[i].position).Length());
    EXPECT_GT(apart, 10.0f);
    std::printf("a lap of %zu steps (%.3f s), driven again by the ghost\n", lap.size(), lapTime);
}

}  // namespace
}  // namespace RaceTest
