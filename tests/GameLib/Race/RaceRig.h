// The race's rig: a race created from settings of a few cars, over a vehicle manager
// whose step only writes down what it is asked (its cars are the real entities, not
// simulated); camera managers that write down their moves and resets; a listener that
// keeps every race event; a results writer that counts its calls. Each car fires its
// messages through its physics component, as the cars do.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "CameraLib/CCameraMng.h"
#include "Core/NoxNew.h"
#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/AI/CQW_AIManager.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_VehicleManager.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Race/IQW_RaceResults.h"
#include "GameLib/Race/SCompetitorRaceData.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "tests/GameLib/Rigs/CarTestSupport.h"
#include "tests/GameLib/World/WorldRig.h"

namespace RaceTest {

// The calls the rig's managers were asked, in order, with their time argument.
struct CallLog {
    struct Call {
        std::string what;
        float value;
    };
    void Add(const std::string& what, float value) { calls.push_back({what, value}); }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const Call& c : calls) names.push_back(c.what);
        return names;
    }
    std::vector<Call> calls;
};

// The game's vehicle manager (its managers and cars) with the steps written down: Update
// and PostPhysicsUpdate simulate nothing; the post-physics update scales the step by
// `scale` and answers `request`. Putting the cars on the track is counted only.
class RecordingVehicleManager : public CQW_VehicleManager {
public:
    explicit RecordingVehicleManager(CallLog& log) : m_log(log) {}
    // The managers made, then (presetDifficulty >= 0) the drivers' difficulty preset, so
    // that a test sees whether the race sets it.
    void Init() override {
        CQW_VehicleManager::Init();
        if (presetDifficulty >= 0 && GetAIManager()) GetAIManager()->SetDifficulty(presetDifficulty);
    }
    void Update(float dt) override { m_log.Add("update", dt); }
    int PostPhysicsUpdate(float& dt) override {
        m_log.Add("post", dt);
        dt *= scale;
        return request;
    }
    bool InitVehicles(bool) override {
        ++inits;
        return true;
    }
    void MakeStartingGrid(CQW_HermiteCurveGraph* grid, sRPG_TutorialSettings* tutorial, float offset,
                          bool placeFirstHuman) override {
        ++grids;
        gridCurve = grid;
        gridTutorial = tutorial;
        gridOffset = offset;
        gridPlaceFirstHuman = placeFirstHuman;
    }

    float scale = 1.0f;
    int request = -1;
    int inits = 0;
    int presetDifficulty = -1;
    // The last starting grid asked for.
    int grids = 0;
    CQW_HermiteCurveGraph* gridCurve = nullptr;
    sRPG_TutorialSettings* gridTutorial = nullptr;
    float gridOffset = 0.0f;
    bool gridPlaceFirstHuman = false;

private:
    CallLog& m_log;
};

// A view's camera manager that writes down its moves (as "move <name>") and counts resets.
class RecordingCamera : public CCameraMng {
public:
    RecordingCamera(CallLog& log, const std::string& name) : m_log(log), m_name(name) {}
    bool Move(float frameTime, bool first, bool second) override {
        m_log.Add("move " + m_name, frameTime);
        moveFlags.push_back(first);
        moveFlags.push_back(second);
        return false;
    }
    void Reset() override { ++resets; }

    int resets = 0;
    std::vector<bool> moveFlags;

private:
    CallLog& m_log;
    std::string m_name;
};

// A race over the recording vehicle manager. By default InputHook lets every step run
// and Step is the race's own; scripted, Step only counts and answers the next request of
// the script (then -1).
class TestRace : public CAbsRace {
public:
    explicit TestRace(CallLog& log) : m_log(log) {}

    CQW_BaseVehicleManager* NewVehicleManager() override {
        if (noVehicleManager) return nullptr;
        vm = NOX_NEW RecordingVehicleManager(m_log);
        return vm;
    }
    int InputHook() override {
        ++hooks;
        return hook;
    }
    int Step() override {
        if (!scripted) return CAbsRace::Step();
        ++steps;
        if (requests.empty()) return -1;
        const int request = requests.front();
        requests.pop_front();
        return request;
    }
    void SignalTime(float dt) override { signals.push_back(dt); }
    void InitInputBufferOnVehicleManager(int vehicle) override { bound.push_back(vehicle); }

    using CAbsRace::SetFrameCount;
    using CAbsRace::SetTimeAccumulator;
    using CAbsRace::SetTimeSpeed;

    RecordingVehicleManager* vm = nullptr;
    bool noVehicleManager = false;
    int hook = 0;
    int hooks = 0;
    bool scripted = false;
    std::deque<int> requests;
    int steps = 0;
    std::vector<float> signals;
    std::vector<int> bound;

private:
    CallLog& m_log;
};

// Every race event in order; a split's pair is read during the call.
class EventLog : public IObject {
public:
    struct Event {
        int kind;
        intptr_t argument;
        CAbsVehicleData* splitData;
        int split;
    };
    void Execute(IObject*, int kind, intptr_t argument) override {
        Event e = {kind, argument, nullptr, -1};
        if (kind == CAbsRace::eEvent_Split) {
            const CAbsRace::SSplitReport* report = reinterpret_cast<const CAbsRace::SSplitReport*>(argument);
            e.splitData = report->poData;
            e.split = report->iSplit;
        }
        events.push_back(e);
    }
    std::vector<int> Kinds() const {
        std::vector<int> kinds;
        for (const Event& e : events) kinds.push_back(e.kind);
        return kinds;
    }
    std::vector<Event> events;
};

struct ResultsLog : IQW_RaceResults {
    void SetRPGRaceResults(CAbsRaceSettings* settings) override {
        ++calls;
        last = settings;
    }
    int calls = 0;
    CAbsRaceSettings* last = nullptr;
};

class RaceRig : public CarTest::CarFixture {
protected:
    static constexpr float kStep = 1.0f / 60.0f;

    void SetUp() override {
        CarTest::CarFixture::SetUp();
        GameWorldTest::RegisterWorldClasses();
        settings.m_iNumLaps = 3;
        settings.m_fTimeLimit = -1.0f;
        settings.m_fFinishTimeout = -1.0f;
        settings.m_fRecordLapTime = 0.0f;  // no lap beats the record unless a test sets one
        settings.m_iStartMode = CAbsRaceSettings::kStartStanding;
        settings.m_uiRaceKind = CAbsRaceSettings::kKindRace;
        settings.m_iDifficulty = 1;
        Cars(2, 0);
    }
    void TearDown() override {
        if (race) race->RemoveAllListener();
        race.reset();
        // The vehicle manager's rewind talent makes the race sound singleton.
        CQW_SoundManager::ReleaseManager();
        CarTest::CarFixture::TearDown();
    }

    // count cars; bit i of humans makes car i human-driven. Car i's configuration asks
    // for a manual box without aids.
    void Cars(int count, unsigned int humans) {
        settings.m_iNumVehicles = count;
        for (int i = 0; i < CAbsRaceSettings::kMaxVehicles; ++i) {
            cfgs[i] = CVehicleCfg();
            records[i] = SCompetitorRaceData();
            cfgs[i].m_poRaceData = &records[i];
            cfgs[i].m_uiFlags = (humans >> i) & 1u ? CVehicleCfg::kFlagHuman : 0;
            cfgs[i].m_iGearMode = 1;
            settings.m_apVehicleCfg[i] = i < count ? &cfgs[i] : nullptr;
        }
    }

    // The race created from the settings, with the rig's listener and results writer.
    void Create(NOX::CInputManager* input = nullptr) {
        race.reset(new TestRace(log));
        ASSERT_TRUE(race->Create(&settings, nullptr, input));
        ASSERT_NE(race->vm, nullptr);
        race->AddListener(&events);
        race->SetRaceResults(&results);
    }
    // Created, initialised and started; the events so far forgotten.
    void Start() {
        Create();
        race->Init();
        race->StartRace();
        events.events.clear();
        log.calls.clear();
    }

    CQW_PhysicsComponent& Phys(int i) { return *race->GetVData(i)->m_poVehicle->GetPhysicsComponent(); }
    CQW_AIComponent& Driver(int i) { return *race->GetVData(i)->m_poVehicle->GetAIComponent(); }
    CAbsVehicleData* Data(int i) { return race->GetVData(i); }
    intptr_t Arg(int i) { return reinterpret_cast<intptr_t>(race->GetVData(i)); }
    // Car i tells the race it crossed the line with laps counted.
    void Line(int i, int laps) { Phys(i).Fire(CAbsRace::eMsg_LineCrossed, laps); }
    void Steps(int n) {
        for (int k = 0; k < n; ++k) race->Step();
    }

    CAbsRaceSettings settings{};
    CVehicleCfg cfgs[CAbsRaceSettings::kMaxVehicles]{};
    SCompetitorRaceData records[CAbsRaceSettings::kMaxVehicles]{};
    CallLog log;
    EventLog events;
    ResultsLog results;
    std::unique_ptr<TestRace> race;
};

}  // namespace RaceTest
