// The game's race on the sample disc's oval recorded and played back: car 0 driven by a
// script of its player's actions (throttle, brake, steering and nitro changing over the
// lap), three computer cars, the recording started as the race overlay and the starting
// grid's view start it (StartReplayRecord(false, 0) when the overlay opens, the countdown,
// BeforeStartRace(true), StartRace() at the signal) and kept for one lap. Played back
// from the viewer as the replay screen starts it, every car's state record and the race's
// status record are the race's of the same step; at the replay's end the recorder tells
// its listeners once, the race pauses itself once, its viewer restarts and no step runs
// after it; played again from there at fast speed it is the race again. Neither
// recording nor playback allocates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CRace.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Race/SCompetitorRaceData.h"
#include "GameLib/Race/sRPG_GeneralPars.h"
#include "GameLib/Replay/CQW_StatusData.h"
#include "GameLib/Race/CQW_VCR.h"
#include "GameLib/Replay/IQW_GameOptions.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "Platform/Host/Clock.h"
#include "tests/Core/RecordingAllocator.h"
#include "tests/GameLib/Race/CameraScope.h"
#include "tests/GameLib/Rigs/CareerValues.h"
#include "tests/GameLib/Rigs/CarTestSupport.h"
#include "tests/GameLib/Rigs/DiscScope.h"
#include "tests/GameLib/World/WorldRig.h"
#include "tests/Support/AllocationCount.h"
#include "tests/Support/SettingsScope.h"

namespace ReplayTest {
namespace {

constexpr int kCars = 4;
constexpr int kRecordSize = static_cast<int>(CQW_PhysicsComponent::kReplaySize);
constexpr int kStatusSize = static_cast<int>(CQW_StatusData::kSize);
// What one step's hash covers: every car's state record, then the status record.
constexpr int kStepBytes = kCars * kRecordSize + kStatusSize;
// A car record's flags are its first field, big-endian; the replay's mark is 0x20.
constexpr int kFlagsLowByte = 3;
constexpr uint8_t kReplayDriven = 0x20;
// Frames of the overlay before the countdown, and of the countdown.
constexpr int kOverlayFrames = 20;
constexpr int kCountdownFrames = 45;
// The lap ends well within this (the leader laps the oval in about 25 s).
constexpr int kMaxFrames = 60 * 60;

// Player 0's driving: from step `from` on, until the next row, these action values.
struct SScriptRow {
    int from;
    int throttle, brake, left, right, nitro;
};
const SScriptRow kScript[] = {
    {0, 127, 0, 0, 0, 0},       // away from the grid
    {150, 127, 0, 0, 40, 0},    // a touch right
    {260, 90, 0, 0, 0, 127},    // nitro, easing off
    {330, 0, 100, 0, 0, 0},     // braking
    {380, 127, 0, 70, 0, 0},    // hard left
    {470, 127, 0, 0, 20, 127},  // nitro again, a little right
    {560, 60, 30, 0, 0, 0},     // throttle and brake together
    {620, 127, 0, 0, 90, 0},    // hard right
    {720, 127, 0, 0, 0, 0},
};

// 64-bit FNV-1a.
uint64_t Hash(const uint8_t* p, int size) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (int i = 0; i < size; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
    return h;
}

// Counts what the recorder tells its listeners.
class ReplayEvents : public IObject {
public:
    void Execute(IObject*, int kind, intptr_t) override { kind == 1 ? ++ends : ++others; }
    int ends = 0;
    int others = 0;
};

// Counts the race's pause and resume events.
class RaceEvents : public IObject {
public:
    void Execute(IObject*, int kind, intptr_t) override {
        if (kind == CAbsRace::eEvent_Pause) ++pauses;
        if (kind == CAbsRace::eEvent_Resume) ++resumes;
    }
    int pauses = 0;
    int resumes = 0;
};

class OvalReplay : public ::testing::Test {
protected:
    // On the lockstep clock from retrace 0, where the drivers' seed is the same in every run.
    OvalReplay() : disc(RR_SAMPLE_DISC), cameras(false), retraces(Host::RetraceCount()) {
        settings->clock = Host::ClockMode::Lockstep;
        Host::SetRetraceCount(0);
    }
    ~OvalReplay() override {
        if (race) {
            race->GetReplay()->RemoveListener(&replayEvents);
            race->RemoveListener(&raceEvents);
            race->Release();
        }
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
        race = static_cast<CRace*>(::CreateRace());
        ASSERT_TRUE(race->Create(&raceSettings, nullptr, &input));
        ASSERT_TRUE(race->Load());
        race->Init();
        race->AddListener(&raceEvents);
        race->GetReplay()->AddListener(&replayEvents);
        steps.assign(static_cast<size_t>(kMaxFrames + 1) * kStepBytes, 0);
    }

    // A standing start of three laps; car 0 is player 0's, every driver with the
    // career's values (so that a car's condition lets it drive).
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
            // Car and driver start in full condition.
            cfg.m_oGameParams.fCarConditionStart = cfg.m_oGameParams.fDriverConditionMax = 100.0f;
            cfg.m_oGameParams.fDriverConditionStart = 100.0f;
            raceSettings.m_apVehicleCfg[i] = &cfg;
        }
    }

    // Player 0's actions as the script gives them at step `step`.
    void Drive(int step) {
        const SScriptRow* row = &kScript[0];
        for (const SScriptRow& r : kScript) {
            if (r.from <= step) row = &r;
        }
        Press(CAbsRace::eAction_Accelerate, row->throttle);
        Press(CAbsRace::eAction_Brake, row->brake);
        Press(CAbsRace::eAction_Left, row->left);
        Press(CAbsRace::eAction_Right, row->right);
        Press(CAbsRace::eAction_Nitro, row->nitro);
    }
    void Press(int action, int value) {
        const NOX::CInputManager::Action* a = race->GetInputAction(0, action);
        ASSERT_NE(a, nullptr) << CAbsRace::kInputActionNames[action];
        const_cast<NOX::CInputManager::Action*>(a)->m_iValue = value;
    }

    // The cars' state records and the status record now, into the frame's bytes (each
    // record written over zeros: pad bytes are neither written nor read). Two things the
    // replay changes by design are left out: the mark of a car driven by the replay
    // (flag 0x20, the low byte of the big-endian flags that open a car's record), and the
    // start countdown's counts that close the status record, which count the held steps
    // up while recording and down while playing back.
    void Take(uint8_t* at) {
        std::memset(at, 0, kStepBytes);
        CQW_BaseVehicleManager& vm = *race->GetBaseVehicleMng();
        for (int k = 0; k < kCars; ++k) {
            uint8_t* record = at + k * kRecordSize;
            vm.GetCarState(k, record, CQW_PhysicsComponent::kReplaySize);
            record[kFlagsLowByte] &= static_cast<uint8_t>(~kReplayDriven);
        }
        CQW_StatusData status{};
        vm.GetStatusData(&status);
        status.iHeldSteps = status.iHeldStepsBeforeCountdown = 0;
        status.Write(at + kCars * kRecordSize);
    }
    uint8_t* Step(int frame) { return steps.data() + static_cast<size_t>(frame) * kStepBytes; }

    // The replay played from where it stands until frame `frames`, `perFrame` steps a
    // frame, each frame compared with the recorded frame it reaches: empty, or the first
    // that differs and how.
    std::string PlayBack(int frames, int perFrame = 1) {
        std::vector<uint8_t> played(kStepBytes);
        Take(played.data());
        std::string difference = Difference(Step(0), played.data());
        if (!difference.empty()) return "at the start (recorded/played):\n" + difference;
        for (int f = perFrame; f <= frames; f += perFrame) {
            Drive(f * 37);
            race->Frame(CAbsRace::s_fFrameTime);
            Take(played.data());
            difference = Difference(Step(f), played.data());
            if (!difference.empty()) {
                // The rest of the replay still plays, so that its end comes as it would.
                for (int rest = f + perFrame; rest <= frames; rest += perFrame) race->Frame(CAbsRace::s_fFrameTime);
                return "from step " + std::to_string(f) + " (recorded/played):\n" + difference;
            }
        }
        return "";
    }

    // Where two frames' bytes differ: the record (car k or the status) and its first
    // differing bytes; empty when the hashes of every record agree.
    static std::string Difference(const uint8_t* recorded, const uint8_t* played) {
        std::string out;
        for (int r = 0; r <= kCars; ++r) {
            const int offset = r * kRecordSize;
            const int size = r < kCars ? kRecordSize : kStatusSize;
            if (Hash(recorded + offset, size) == Hash(played + offset, size)) continue;
            char line[96];
            std::snprintf(line, sizeof line, "%s:", r < kCars ? ("car " + std::to_string(r)).c_str() : "status");
            out += line;
            int shown = 0;
            for (int i = 0; i < size && shown < 12; ++i) {
                if (recorded[offset + i] == played[offset + i]) continue;
                std::snprintf(line, sizeof line, " [%d] %02x/%02x", i, recorded[offset + i], played[offset + i]);
                out += line;
                ++shown;
            }
            out += "\n";
        }
        return out;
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
    CRace* race = nullptr;
    ReplayEvents replayEvents;
    RaceEvents raceEvents;
    // Every frame's bytes from the start of the recording (frame 0: the start).
    std::vector<uint8_t> steps;
};

TEST_F(OvalReplay, ALapPlayedBackIsTheRaceStepForStep) {
    CQW_VehicleReplay& replay = *race->GetReplay();
    const float dt = CAbsRace::s_fFrameTime;
    // The overlay opens: the recording starts; the grid's countdown runs a while.
    replay.StartReplayRecord(false, 0);
    for (int f = 0; f < kOverlayFrames; ++f) race->Frame(dt);
    race->BeforeStartRace(true);
    Take(Step(0));
    int frames = 0;
    for (; frames < kCountdownFrames; ++frames) {
        race->Frame(dt);
        Take(Step(frames + 1));
    }
    race->StartRace();
    // One lap of the leader, car 0 on its script; its input record shows each action.
    const uint8_t* input = race->GetBaseVehicleMng()->GetVehicle(0)->GetPhysicsComponent()->GetInput();
    bool braked = false, nitro = false, left = false, right = false;
    bool lapped = false;
    while (!lapped && frames < kMaxFrames) {
        Drive(frames - kCountdownFrames);
        const int before = race->GetStepCount();
        race->Frame(dt);
        ASSERT_EQ(race->GetStepCount(), before + 2) << "one step a frame";
        braked = braked || input[1] > 1;
        nitro = nitro || (input[2] & 1);
        left = left || static_cast<int8_t>(input[3]) < 0;
        right = right || static_cast<int8_t>(input[3]) > 0;
        ++frames;
        Take(Step(frames));
        for (int k = 0; k < kCars; ++k) lapped = lapped || records[k].m_iLapsDone > 0;
    }
    ASSERT_TRUE(lapped);
    EXPECT_TRUE(braked && nitro && left && right) << braked << nitro << left << right;
    ASSERT_EQ(replay.GetNbFrames(), frames);
    const CQW_PhysicsComponent& car0 = *race->GetBaseVehicleMng()->GetVehicle(0)->GetPhysicsComponent();
    std::printf("recorded %d steps; car 0 at %.1f m/s\n", frames, car0.GetSpeed());

    // Played back as the replay screen starts it: the viewer's Init puts the race back
    // at its start (the race's Init) and plays the recording from its first frame
    // (StartReplayPlayback(false, 0)). Whatever the player does now changes nothing.
    CQW_VCR* vcr = race->GetVCR();
    ASSERT_NE(vcr, nullptr);
    vcr->Init();
    EXPECT_EQ(PlayBack(frames), "");
    EXPECT_EQ(replayEvents.ends, 0);
    EXPECT_EQ(raceEvents.pauses, 0);

    // The end: the recorder tells once, the race pauses itself once, its viewer restarts
    // the replay from its first frame, and nothing more is stepped.
    race->Frame(dt);
    EXPECT_EQ(replayEvents.ends, 1);
    EXPECT_EQ(raceEvents.pauses, 1);
    EXPECT_TRUE(race->IsInPause());
    EXPECT_EQ(replay.GetStatus(), RS_PLAY);
    EXPECT_EQ(replay.GetCurFrame(), 0);
    EXPECT_EQ(race->GetStepCount(), 0);  // the viewer's restart put the race back at its start
    for (int f = 0; f < 30; ++f) race->Frame(dt);
    EXPECT_EQ(race->GetStepCount(), 0);
    EXPECT_EQ(replayEvents.ends, 1);
    EXPECT_EQ(raceEvents.pauses, 1);
    EXPECT_EQ(replayEvents.others, 0);

    // Played again from the restart, fast (two steps a frame), the replay is the race again.
    vcr->PlayFast();
    EXPECT_EQ(PlayBack(frames, 2), "") << "played again, fast";
}

// What 600 frames allocate: the engine allocator's calls and (where the build counts them)
// the heap's allocations underneath.
struct SAllocations {
    size_t engine = 0;
    long heap = 0;
};

// The recording started as in the race, with car 0 on its script; the playback from the
// viewer. The first step is counted too: a player's first rumble step no longer sizes the
// motors' pattern.
TEST_F(OvalReplay, RecordingAndPlayingBack600StepsAllocateNothing) {
    constexpr int kSteps = 600;
    const float dt = CAbsRace::s_fFrameTime;
    auto count = [&](int from, SAllocations& out) {
        CoreTest::RecordingAllocator engine;
        const long before = TestSupport::AllocationCount::Now();
        for (int f = from; f < from + kSteps; ++f) {
            Drive(f);
            race->Frame(dt);
        }
        out.heap = TestSupport::AllocationCount::Now() - before;
        for (const auto op : {CoreTest::AllocatorCall::kAlloc, CoreTest::AllocatorCall::kCalloc,
                              CoreTest::AllocatorCall::kRealloc, CoreTest::AllocatorCall::kMemAlign,
                              CoreTest::AllocatorCall::kMemAlignRealloc})
            out.engine += engine.Calls(op).size();
    };
    CQW_VehicleReplay& replay = *race->GetReplay();
    replay.StartReplayRecord(false, 0);
    race->BeforeStartRace(true);
    race->StartRace();
    SAllocations recording, playing;
    count(0, recording);
    ASSERT_EQ(replay.GetNbFrames(), kSteps);
    race->GetVCR()->Init();
    count(kSteps, playing);
    EXPECT_EQ(replay.GetCurFrame(), kSteps);
    EXPECT_EQ(recording.engine, 0u);
    EXPECT_EQ(playing.engine, 0u);
    EXPECT_EQ(recording.heap, 0);
    EXPECT_EQ(playing.heap, 0);
    if (!TestSupport::AllocationCount::Available()) std::printf("the heap is not counted in this build\n");
}

}  // namespace
}  // namespace ReplayTest
