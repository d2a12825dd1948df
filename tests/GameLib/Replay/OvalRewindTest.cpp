// The rewind on the sample disc's oval: car 0 on a script of its player's actions with
// rewind points, three computer cars, the track's cones and boxes, the race recorded
// from its start. After 20 s the nitro is held for 1.5 s and released: the race steps
// through the rewind's states with their recorder statuses, every car shown between two
// of its samples while it runs back; then the race is restored from the snapshot before
// the chosen moment and simulated forward again, and from the first step of driving on,
// every car's state record, the status record and every movable object are what the
// first pass had at the same recorder frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "GameLib/Collision/CQW_MobObj.h"
#include "GameLib/Collision/CQW_MobObjMngr.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CRace.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Race/SCompetitorRaceData.h"
#include "GameLib/Race/SQW_BonusData.h"
#include "GameLib/Race/sRPG_GeneralPars.h"
#include "GameLib/Replay/CQW_StatusData.h"
#include "GameLib/Replay/CQW_Tiger.h"
#include "GameLib/Replay/CQW_VehicleReplay.h"
#include "GameLib/Replay/IQW_GameOptions.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "Platform/Host/Clock.h"
#include "tests/GameLib/Race/CameraScope.h"
#include "tests/GameLib/Rigs/CareerValues.h"
#include "tests/GameLib/Rigs/CarTestSupport.h"
#include "tests/GameLib/Rigs/DiscScope.h"
#include "tests/GameLib/World/WorldRig.h"
#include "tests/Support/SettingsScope.h"

namespace ReplayTest {
namespace {

using NOX::GVector3;

constexpr int kCars = 4;
constexpr int kRecordSize = static_cast<int>(CQW_PhysicsComponent::kReplaySize);
constexpr int kStatusSize = static_cast<int>(CQW_StatusData::kSize);
// A car record's flags are its first field, big-endian; the replay's mark is 0x20.
constexpr int kFlagsLowByte = 3;
constexpr uint8_t kReplayDriven = 0x20;
// Frames of driving before the nitro, and how long it is held.
constexpr int kRewindAt = 20 * 60;
constexpr int kHeld = 90;

// Player 0's driving: from frame `from` on, these action values (the nitro, which asks
// for the rewind, only in the window the test opens).
struct SScriptRow {
    int from;
    int throttle, brake, left, right;
};
const SScriptRow kScript[] = {
    {0, 127, 0, 0, 0},    {150, 127, 0, 0, 40}, {260, 90, 0, 0, 0},   {330, 0, 100, 0, 0},
    {380, 127, 0, 70, 0}, {470, 127, 0, 0, 20}, {560, 60, 30, 0, 0},  {620, 127, 0, 0, 90},
    {720, 127, 0, 0, 0},  {900, 127, 0, 30, 0}, {1100, 127, 0, 0, 30}, {1300, 127, 0, 0, 0},
};

// What one step leaves, as bytes: the cars' records (the replay's mark left out), the
// status record (without the start countdown's counts), then each movable object's
// rotation, position, momenta and activity counter.
struct SStep {
    std::vector<uint8_t> bytes;
};

// The game's race with each step watched: the rewind state the step ran in and what it
// left.
class WatchedRace : public CRace {
public:
    struct SObserved {
        int state;
        EQW_ReplayStatus status;
        int frames;  // the recorder's frames after the step
    };
    int Step() override {
        const int request = CRace::Step();
        CQW_BaseVehicleManager& vm = *GetBaseVehicleMng();
        observed.push_back({vm.GetRewindState(), vm.GetReplay().GetStatus(), vm.GetReplay().GetNbFrames()});
        if (onStep) onStep();
        return request;
    }
    std::vector<SObserved> observed;
    std::function<void()> onStep;
};

class OvalRewind : public ::testing::Test {
protected:
    OvalRewind() : disc(RR_SAMPLE_DISC), cameras(false), retraces(Host::RetraceCount()) {
        settings->clock = Host::ClockMode::Lockstep;
        Host::SetRetraceCount(0);
    }
    ~OvalRewind() override {
        if (race) race->Release();
        CQW_SoundManager::ReleaseManager();
        IQW_GameOptions::SetAppInstance(savedOptions);
        Host::SetRetraceCount(retraces);
    }
    void SetUp() override {
        GameWorldTest::RegisterWorldClasses();
        savedOptions = IQW_GameOptions::GetAppInstance();
        IQW_GameOptions::SetAppInstance(&steering);
        ASSERT_TRUE(input.LoadActionMap("Data\\JoyGameScript1.tml", CAbsRace::kGameActionMap, 0, 0));
        FillSettings();
        race = NOX_NEW WatchedRace();
        ASSERT_TRUE(race->Create(&raceSettings, nullptr, &input));
        ASSERT_TRUE(race->Load());
        race->Init();
    }
    void FillSettings() {
        ResetGeneralPars(career);
        raceSettings.m_iNumVehicles = kCars;
        raceSettings.m_poRPGParameters = &career;
        raceSettings.m_iNumLaps = 3;
        raceSettings.m_fTimeLimit = -1.0f;
        raceSettings.m_fFinishTimeout = -1.0f;
        raceSettings.m_fRecordLapTime = SCompetitorRaceData::kNoTime;
        raceSettings.m_iStartMode = CAbsRaceSettings::kStartStanding;
        raceSettings.m_uiRaceKind = CAbsRaceSettings::kKindRace;
        raceSettings.m_iDifficulty = 1;
        std::strcpy(raceSettings.m_szTrackFile, "Data\\Tracks\\Oval\\Oval.dat");
        for (int i = 0; i < kCars; ++i) {
            CVehicleCfg& cfg = cfgs[i];
            std::strcpy(cfg.m_szModelFile, "Data\\Cars\\TestCar\\TestCar.bin");
            std::strcpy(cfg.m_szCarName, "TestCar");
            std::strcpy(cfg.m_szCarFolder, "TestCar");
            records[i].m_fBestLapTime = records[i].m_fKeptBestLapTime = SCompetitorRaceData::kNoTime;
            cfg.m_poRaceData = &records[i];
            cfg.m_uiFlags = i == 0 ? CVehicleCfg::kFlagHuman : 0;
            cfg.m_iPaintwork = i;
            cfg.m_bRacing = true;
            cfg.m_bAbs = cfg.m_bTractionControl = true;
            cfg.m_iGraphicsIndex = -1;
            GameLibTest::SetCareerValues(cfg);
            cfg.m_oGameParams.fCarConditionStart = cfg.m_oGameParams.fDriverConditionMax = 100.0f;
            cfg.m_oGameParams.fDriverConditionStart = 100.0f;
            raceSettings.m_apVehicleCfg[i] = &cfg;
        }
        // The player has a full rewind gauge.
        cfgs[0].m_oGameParams.fTigerPointsMax = 5.0f;
    }
    void Drive(int frame, bool nitro) {
        const SScriptRow* row = &kScript[0];
        for (const SScriptRow& r : kScript) {
            if (r.from <= frame) row = &r;
        }
        Press(CAbsRace::eAction_Accelerate, row->throttle);
        Press(CAbsRace::eAction_Brake, row->brake);
        Press(CAbsRace::eAction_Left, row->left);
        Press(CAbsRace::eAction_Right, row->right);
        Press(CAbsRace::eAction_Nitro, nitro ? 127 : 0);
    }
    void Press(int action, int value) {
        const NOX::CInputManager::Action* a = race->GetInputAction(0, action);
        ASSERT_NE(a, nullptr);
        const_cast<NOX::CInputManager::Action*>(a)->m_iValue = value;
    }
    void Take(SStep& out) {
        CQW_BaseVehicleManager& vm = *race->GetBaseVehicleMng();
        CQW_MobObjMngr* mob = vm.GetMobObjMngr();
        const int objects = mob && mob->GetMobObjArray() ? mob->GetNumObjects() : 0;
        out.bytes.assign(kCars * kRecordSize + kStatusSize + objects * 14 * 4, 0);
        uint8_t* at = out.bytes.data();
        for (int k = 0; k < kCars; ++k) {
            uint8_t* record = at + k * kRecordSize;
            vm.GetCarState(k, record, CQW_PhysicsComponent::kReplaySize);
            record[kFlagsLowByte] &= static_cast<uint8_t>(~kReplayDriven);
        }
        CQW_StatusData status{};
        vm.GetStatusData(&status);
        status.iHeldSteps = status.iHeldStepsBeforeCountdown = 0;
        status.Write(at + kCars * kRecordSize);
        uint8_t* o = at + kCars * kRecordSize + kStatusSize;
        for (int i = 0; i < objects; ++i) {
            const CQW_MobObj* obj = mob->GetMobObjArray()[i];
            if (!obj) continue;
            const CIReference& b = obj->GetRef();
            const float values[13] = {b.m_qOrientation.x, b.m_qOrientation.y, b.m_qOrientation.z, b.m_qOrientation.w,
                                      b.m_vPosition.x,    b.m_vPosition.y,    b.m_vPosition.z,    b.m_vMomentum.x,
                                      b.m_vMomentum.y,    b.m_vMomentum.z,    b.m_vAngularMomentum.x,
                                      b.m_vAngularMomentum.y, b.m_vAngularMomentum.z};
            std::memcpy(o + i * 56, values, sizeof values);
            const int32_t counter = obj->GetPhysicCounter();
            std::memcpy(o + i * 56 + 52, &counter, 4);
        }
    }
    // The first difference of two steps' bytes, named, or empty.
    static std::string Difference(const SStep& first, const SStep& again) {
        if (first.bytes.size() != again.bytes.size()) return "sizes differ";
        for (size_t i = 0; i < first.bytes.size(); ++i) {
            if (first.bytes[i] == again.bytes[i]) continue;
            char line[128];
            const int at = static_cast<int>(i);
            if (at < kCars * kRecordSize)
                std::snprintf(line, sizeof line, "car %d byte %d: %02x/%02x", at / kRecordSize, at % kRecordSize,
                              first.bytes[i], again.bytes[i]);
            else if (at < kCars * kRecordSize + kStatusSize)
                std::snprintf(line, sizeof line, "status byte %d: %02x/%02x", at - kCars * kRecordSize, first.bytes[i],
                              again.bytes[i]);
            else
                std::snprintf(line, sizeof line, "movable object %d value %d", (at - kCars * kRecordSize - kStatusSize) / 56,
                              (at - kCars * kRecordSize - kStatusSize) % 56 / 4);
            return line;
        }
        return "";
    }

    TestSupport::SettingsScope settings;
    GameLibTest::DiscScope disc;
    CarTest::GlobalsScope globals;
    RaceTest::CameraScope cameras;
    uint64_t retraces;
    NOX::CInputManager input;
    CQW_SteeringOptions steering{0.0f, 127.0f};
    IQW_GameOptions* savedOptions = nullptr;
    sRPG_GeneralPars career{};
    CAbsRaceSettings raceSettings{};
    CVehicleCfg cfgs[kCars]{};
    SCompetitorRaceData records[kCars]{};
    WatchedRace* race = nullptr;
};

TEST_F(OvalRewind, TheRaceAfterARewindIsTheFirstPassAgain) {
    CQW_BaseVehicleManager& vm = *race->GetBaseVehicleMng();
    CQW_Tiger& tiger = vm.GetTiger();
    ASSERT_GT(tiger.GetRingSize(), 0);
    CQW_VehicleReplay& replay = vm.GetReplay();
    const float dt = CAbsRace::s_fFrameTime;
    replay.StartReplayRecord(false, 0);
    race->BeforeStartRace(true);
    race->StartRace();

    std::map<int, SStep> first;      // by recorder frame, the first pass
    bool rewound = false;            // the rewind has ended
    int compared = 0;
    int firstCompared = -1;
    int previousState = CQW_Tiger::eDriving;
    std::string difference;
    int betweenFailures = 0;
    SStep now;
    race->onStep = [&]() {
        const WatchedRace::SObserved& o = race->observed.back();
        if (o.state == CQW_Tiger::eRewinding || o.state == CQW_Tiger::eRewindingBetween) {
            // Each car lies on the segment between the samples it is shown between.
            for (int k = 0; k < kCars; ++k) {
                const _CQW_TigerCarData_* a = tiger.GetCarSample(k, tiger.GetFrame());
                const _CQW_TigerCarData_* b = tiger.GetCarSample(k, tiger.GetFrame() - 1);
                const GVector3 pa(a->afPosition[0], a->afPosition[1], a->afPosition[2]);
                const GVector3 pb(b->afPosition[0], b->afPosition[1], b->afPosition[2]);
                const GVector3 p = vm.GetVehicle(k)->GetPhysicsComponent()->m_vPosition;
                const GVector3 ab = pb - pa;
                const float len2 = ab.Dot(ab);
                const float t = len2 > 1e-12f ? (p - pa).Dot(ab) / len2 : 0.0f;
                const GVector3 off = p - (pa + ab * t);
                if (t < -1e-3f || t > 1.001f || off.Length() > 1e-3f) ++betweenFailures;
            }
        }
        const bool back = o.state == CQW_Tiger::eDriving && previousState != CQW_Tiger::eDriving;
        previousState = o.state;
        if (back) rewound = true;
        if (o.state != CQW_Tiger::eDriving) return;
        Take(now);
        if (!rewound) {
            first[o.frames] = now;
        } else if (difference.empty()) {
            // Up to where the first pass was when the rewind was asked for.
            const auto it = first.find(o.frames);
            if (it == first.end()) return;
            if (firstCompared < 0) firstCompared = o.frames;
            ++compared;
            difference = Difference(it->second, now);
            if (!difference.empty()) difference = "at recorder frame " + std::to_string(o.frames) + ": " + difference;
        }
    };
    int frame = 0;
    for (; frame < kRewindAt + kHeld + 600; ++frame) {
        // The player drives as at the same recorder frame of the first pass, but for the
        // nitro held to ask for the rewind.
        Drive(replay.GetNbFrames(), frame >= kRewindAt && frame < kRewindAt + kHeld);
        race->Frame(dt);
    }
    EXPECT_EQ(betweenFailures, 0);
    // The states in order, each change once: 1 and 2 while running back, then 3, 4, 5, 0.
    std::vector<int> changes;
    std::vector<EQW_ReplayStatus> statuses;
    for (size_t i = 1; i < race->observed.size(); ++i) {
        if (race->observed[i].state == race->observed[i - 1].state) continue;
        changes.push_back(race->observed[i].state);
        statuses.push_back(race->observed[i].status);
    }
    ASSERT_GE(changes.size(), 5u);
    EXPECT_EQ(changes.front(), CQW_Tiger::eRewinding);
    const std::vector<int> tail(changes.end() - 4, changes.end());
    const int stop = tiger.GetStuntsData() ? tiger.GetStuntsData()->iTigerStopFrames : 0;
    if (stop > 0) {
        EXPECT_EQ(tail, std::vector<int>({CQW_Tiger::eStepBack, CQW_Tiger::eReplay, CQW_Tiger::ePause, CQW_Tiger::eDriving}));
    } else {
        EXPECT_EQ(std::vector<int>(tail.begin() + 1, tail.end()),
                  std::vector<int>({CQW_Tiger::eStepBack, CQW_Tiger::eReplay, CQW_Tiger::eDriving}));
    }
    for (size_t i = 0; i + 4 < changes.size(); ++i)
        EXPECT_TRUE(changes[i] == CQW_Tiger::eRewinding || changes[i] == CQW_Tiger::eRewindingBetween) << i;
    // The recorder's statuses entering each state.
    const EQW_ReplayStatus kStatus[6] = {RS_RECORD, RS_UNRECORD, RS_IDLE, RS_STEP_BACK, RS_PLAY_REWOUND, RS_IDLE};
    for (size_t i = 0; i < changes.size(); ++i) {
        if (changes[i] == CQW_Tiger::eDriving) continue;  // back to recording
        EXPECT_EQ(statuses[i], kStatus[changes[i]]) << "state " << changes[i];
    }
    ASSERT_TRUE(rewound);
    // Every step from the first one driven again to the moment of the rewind's request.
    ASSERT_FALSE(first.empty());
    EXPECT_GT(compared, 10);
    EXPECT_EQ(compared, first.rbegin()->first - firstCompared + 1);
    EXPECT_EQ(difference, "");
    std::printf("asked at recorder frame %d, driven again from %d; %d steps compared\n", first.rbegin()->first,
                firstCompared, compared);
}

}  // namespace
}  // namespace ReplayTest
