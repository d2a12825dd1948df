// The sample race tool's race through its race event, headless on the lockstep clock: the arcade
// list's oval raced by four computer cars for two laps, then its replay to the end. The
// event completes at the race's end and offers the same race next; the replay reaches
// the same car states every kHashSteps steps; the log names events 0 and 2, each car's
// position, race time and best lap, and the hashes, and no missing car property file; a
// second run gives the same log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataRaceLib/Cars/CGDCarTemplateMng.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CQW_RunningRace.h"
#include "GameLib/Race/CRace.h"
#include "tools/samplerace/CLauncherRaceEvent.h"
#include "Platform/Host/Clock.h"
#include "tests/GameLib/Rigs/DiscScope.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/SettingsScope.h"

namespace {

struct RoadRun {
    std::vector<uint64_t> race, replay;
    std::string log;
};

class LauncherRaceEvent : public ::testing::Test {
protected:
    LauncherRaceEvent() : disc("disc"), retraces(Host::RetraceCount()) { settings->clock = Host::ClockMode::Lockstep; }
    ~LauncherRaceEvent() override { Host::SetRetraceCount(retraces); }

    // The whole road from retrace 0, where the computer drivers' seed is the same in
    // every run.
    RoadRun RaceAndReplay() {
        RoadRun out;
        Host::SetRetraceCount(0);
        TestSupport::LogCapture capture;
        CLauncherRaceEvent road;
        if (!road.Load(nullptr, false)) {
            ADD_FAILURE() << "no race";
            out.log = capture.Text();
            return out;
        }
        EXPECT_EQ(road.GetNumCars(), 4);
        EXPECT_EQ(road.GetRace()->GetSettings()->m_iNumLaps, 2);
        EXPECT_EQ(CQW_RunningRace::s_poRace, road.GetRace());
        for (int step = 0; step < 60 * 300 && road.GetPhase() == CLauncherRaceEvent::ePhase_Race; ++step) road.Step();
        EXPECT_EQ(road.GetPhase(), CLauncherRaceEvent::ePhase_Replay);
        for (int step = 0; step < 60 * 300 && !road.IsDone(); ++step) road.Step();
        EXPECT_TRUE(road.IsDone());
        EXPECT_TRUE(road.GetRace()->IsInPause());
        out.race = road.GetRaceHashes();
        out.replay = road.GetReplayHashes();
        road.Unload();
        EXPECT_EQ(road.GetRace(), nullptr);
        EXPECT_EQ(CQW_RunningRace::s_poRace, nullptr);
        EXPECT_EQ(CGDCarTemplateMng::s_oMe.GetNumTemplates(), 0);
        out.log = capture.Text();
        return out;
    }

    TestSupport::SettingsScope settings;
    GameLibTest::DiscScope disc;
    uint64_t retraces;
};

int Count(const std::string& log, const std::string& what) {
    int n = 0;
    for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
    return n;
}

// Only the race's own lines: the rest of the log may carry addresses.
std::string RoadLines(const std::string& log) {
    std::string out;
    for (size_t at = log.find("CLauncherRaceEvent: "); at != std::string::npos;
         at = log.find("CLauncherRaceEvent: ", at + 1))
        out += log.substr(at, log.find('\n', at) - at + 1);
    return out;
}

}  // namespace

TEST_F(LauncherRaceEvent, RacesTheOvalThenPlaysTheSameRaceBackTheSameInTwoRuns) {
    const RoadRun first = RaceAndReplay();
    ASSERT_FALSE(first.race.empty());
    EXPECT_EQ(first.race, first.replay);
    EXPECT_EQ(Count(first.log, "CLauncherRaceEvent: race event 0 "), 2);  // the race's end, and the replay's
    EXPECT_EQ(Count(first.log, "CLauncherRaceEvent: race event 2 "), 2);
    // Each car once, the four places taken once each.
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(Count(first.log, "CLauncherRaceEvent: car " + std::to_string(k) + " position "), 1) << k;
        EXPECT_EQ(Count(first.log, " position " + std::to_string(k) + " race time "), 1) << k;
    }
    EXPECT_EQ(Count(first.log, "the race and replay hashes are equal"), 1);
    EXPECT_EQ(Count(first.log, "the race event's resources are freed"), 1);
    // Every car finds its property files in the event's car folder: none drives on the
    // built-in defaults.
    EXPECT_EQ(Count(first.log, "could not be opened"), 0);

    const RoadRun second = RaceAndReplay();
    EXPECT_EQ(second.race, first.race);
    EXPECT_EQ(RoadLines(second.log), RoadLines(first.log));
}
