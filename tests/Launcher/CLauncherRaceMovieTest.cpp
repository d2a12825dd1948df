// The launcher's race waits for its race main movie to start it, as the flow's race state
// will have it; a race whose movie cannot open (no player, or a disc without the movie)
// is started by the launcher itself, and says so.
#include <gtest/gtest.h>

#include <string>

#include "GameLib/Race/CRace.h"
#include "Launcher/CLauncherRaceEvent.h"
#include "Platform/Host/Clock.h"
#include "tests/GameLib/Rigs/DiscScope.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/SettingsScope.h"

namespace {

TEST(LauncherRaceMovie, TheRaceWaitsForItsMovieOrStartsWithoutOne) {
    TestSupport::SettingsScope settings;
    settings->clock = Host::ClockMode::Lockstep;
    GameLibTest::DiscScope disc("disc");
    const uint64_t retraces = Host::RetraceCount();
    Host::SetRetraceCount(0);
    {
        TestSupport::LogCapture capture;
        CLauncherRaceEvent road;
        ASSERT_TRUE(road.Load(nullptr, false, false));
        EXPECT_FALSE(road.GetRace()->IsRaceStarted());
        road.OpenRaceMovie(nullptr);
        EXPECT_TRUE(road.GetRace()->IsRaceStarted());
        EXPECT_NE(capture.Text().find("no race main movie \"Menu\\GO_StopStart.vxf\"; the race starts without it"),
                  std::string::npos);
        // Once started, nothing starts it again.
        road.OpenRaceMovie(nullptr);
        road.Unload();
    }
    Host::SetRetraceCount(retraces);
}

}  // namespace
