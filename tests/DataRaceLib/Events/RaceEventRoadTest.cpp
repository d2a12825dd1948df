// The road of one race through its event, on the sample disc's oval: the event built from
// the career in memory, created, loaded and initialised by Start, moved by MoveRace,
// completed by the race's end, and released with its settings by FreeResources; the
// audio options' sound-effects switch reaching the new race.
#include <gtest/gtest.h>

#include <vector>

#include "Core/NoxNew.h"
#include "DataRaceLib/Events/CGDArcadeRace.h"
#include "DataRaceLib/Events/CGDArcadeTrackList.h"
#include "Engine/Render/CWIIArchive.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CRace.h"
#include "GameLib/Race/RaceClasses.h"
#include "Platform/Host/Clock.h"
#include "tests/DataRaceLib/Events/CareerDouble.h"
#include "tests/GameLib/Rigs/DiscScope.h"
#include "tests/Support/SettingsScope.h"

namespace {

// The game's race noting how its sound effects are switched.
class SwitchNotingRace : public CRace {
public:
    explicit SwitchNotingRace(std::vector<bool>& switches) : m_switches(switches) {}
    void SetSoundFX(bool on) override {
        m_switches.push_back(on);
        CRace::SetSoundFX(on);
    }

private:
    std::vector<bool>& m_switches;
};

// An arcade race that counts the steps of its road.
class CountingRace : public CGDArcadeRace {
public:
    CAbsRace* NewRace() override { return NOX_NEW SwitchNotingRace(soundFXSwitches); }
    void CreateRace() override {
        ++creates;
        CGDArcadeRace::CreateRace();
    }
    void LoadRace() override {
        ++loads;
        CGDArcadeRace::LoadRace();
    }
    void InitRace() override {
        ++inits;
        CGDArcadeRace::InitRace();
    }
    void Completed() override {
        ++completions;
        raceAliveAtCompletion = m_poRace != nullptr;
        CGDArcadeRace::Completed();
    }
    void ReleaseRaceSettings(CAbsRaceSettings* settings) override {
        ++releases;
        CGDArcadeRace::ReleaseRaceSettings(settings);
    }
    int creates = 0, loads = 0, inits = 0, completions = 0, releases = 0;
    std::vector<bool> soundFXSwitches;
    bool raceAliveAtCompletion = false;
};

class RaceEventRoad : public ::testing::Test {
protected:
    RaceEventRoad() : disc("disc"), retraces(Host::RetraceCount()) {
        settings->clock = Host::ClockMode::Lockstep;
        Host::SetRetraceCount(0);
        RegisterRaceClasses();
        CAbsRace::SetFrameRate(60);
        career.race.laps = 1;
        list = NOX_NEW CGDArcadeTrackList();
        race = NOX_NEW CountingRace();
        race->m_bUnlocked = true;
        race->m_iNumLaps = 4;
        list->AddEvent(race);
        list->SetSelection(race);
    }
    ~RaceEventRoad() override {
        list->Release();
        Host::SetRetraceCount(retraces);
    }
    // The flow controller entering the race state.
    void Enter() {
        CGDSingleEvent* next = list->GetNextEvent();
        ASSERT_EQ(next, race);
        next->Reset();
        list->StartNextEvent();
    }

    TestSupport::SettingsScope settings;
    GameLibTest::DiscScope disc;
    NOX::CWIIArchive::Registerer archiveClass;
    uint64_t retraces;
    CareerDouble career;
    CGDArcadeTrackList* list;
    CountingRace* race;
};

TEST_F(RaceEventRoad, StartMakesTheRaceOnceRestartOnlyInitialises) {
    Enter();
    ASSERT_NE(race->GetRace(), nullptr);
    EXPECT_TRUE(race->GetRace()->IsCreated());
    EXPECT_EQ(race->GetRace()->GetSettings()->m_iNumVehicles, 4);
    EXPECT_EQ(race->creates, 1);
    EXPECT_EQ(race->loads, 1);
    EXPECT_EQ(race->inits, 1);
    EXPECT_TRUE(race->IsStarted());
    EXPECT_EQ(list->GetCurrentEvent(), race);

    CAbsRace* first = race->GetRace();
    race->Restart();
    race->Start();
    EXPECT_EQ(race->GetRace(), first);
    EXPECT_EQ(race->creates, 1);
    EXPECT_EQ(race->loads, 1);
    EXPECT_EQ(race->inits, 3);
}

TEST_F(RaceEventRoad, OnlyItsOwnRacesEndCompletesAStartedEvent) {
    Enter();
    CAbsRace* own = race->GetRace();
    CountingRace other;
    race->Execute(&other, CAbsRace::eEvent_RaceEnd, 0);
    race->Execute(own, CAbsRace::eEvent_Lap, 0);
    EXPECT_EQ(race->completions, 0);
    race->Execute(own, CAbsRace::eEvent_RaceEnd, 0);
    EXPECT_EQ(race->completions, 1);
    EXPECT_TRUE(race->IsCompleted());
    race->Execute(own, CAbsRace::eEvent_RaceEnd, 0);
    EXPECT_EQ(race->completions, 1);
    EXPECT_EQ(list->GetNextEvent(), race);
}

TEST_F(RaceEventRoad, FreeResourcesEndsARunningRaceCompletesThenReleases) {
    Enter();
    for (int i = 0; i < 30; ++i) race->MoveRace(1.0f / 60.0f);
    EXPECT_FALSE(race->IsCompleted());
    race->FreeResources();
    EXPECT_EQ(race->completions, 1);
    EXPECT_TRUE(race->raceAliveAtCompletion);
    EXPECT_EQ(race->GetRace(), nullptr);
    EXPECT_EQ(race->releases, 1);
    EXPECT_TRUE(race->IsCompleted());
    // On a completed event it only releases (nothing left to release).
    race->FreeResources();
    EXPECT_EQ(race->completions, 1);
    EXPECT_EQ(race->releases, 1);
    race->MoveRace(1.0f / 60.0f);  // nothing without a race
}

TEST_F(RaceEventRoad, TheRaceEndsItselfAndCompletesTheEvent) {
    // Four computer cars: the race ends when the last one finishes its lap.
    career.race.opponents = 4;
    career.race.humans = 0;
    Enter();
    race->GetRace()->StartRace();
    for (int i = 0; i < 60 * 120 && !race->IsCompleted(); ++i) race->MoveRace(1.0f / 60.0f);
    EXPECT_TRUE(race->IsCompleted());
    EXPECT_EQ(race->completions, 1);
    EXPECT_EQ(list->GetLastEvent(), race);
    ASSERT_FALSE(career.log.empty());
    EXPECT_EQ(career.log.front(), "UpdateTrackRecords");  // the results went to the career
    race->FreeResources();
    EXPECT_EQ(race->releases, 1);
}

// The audio options' sound-effects entry switches the sound effects of each race the
// event makes on; with the entry 0 the race is left as made.
TEST_F(RaceEventRoad, TheSoundEffectsOptionSwitchesTheNewRaceOn) {
    struct Row {
        int option;
        std::vector<bool> switches;
    };
    for (const Row& row : {Row{1, {true}}, Row{2, {true}}, Row{0, {}}}) {
        SCOPED_TRACE(row.option);
        career.options.soundFX = row.option;
        race->soundFXSwitches.clear();
        race->CreateRace();
        ASSERT_NE(race->GetRace(), nullptr);
        EXPECT_EQ(race->soundFXSwitches, row.switches);
        EXPECT_TRUE(static_cast<CRace*>(race->GetRace())->GetSoundFX());
        race->ReleaseRace();
        EXPECT_EQ(race->GetRace(), nullptr);
    }
}

TEST_F(RaceEventRoad, AutocompleteWithoutARaceOnlyCompletes) {
    race->Autocomplete();
    EXPECT_EQ(race->completions, 1);
    EXPECT_EQ(race->GetRace(), nullptr);
}

TEST_F(RaceEventRoad, LapsFromTheOptionsOrTheRecord) {
    EXPECT_EQ(race->GetNumLaps(), 4);
    career.options.laps = 3;
    EXPECT_EQ(race->GetNumLaps(), 3);
    list->m_iSpecialMode = 1;
    EXPECT_EQ(race->GetNumLaps(), 0);
    EXPECT_EQ(race->GetStartMode(), 2);
    EXPECT_EQ(race->GetRaceType(), 1);
    EXPECT_EQ(race->GetGainablePoints(4), 0);
}

}  // namespace
