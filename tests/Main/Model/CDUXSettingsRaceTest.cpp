// The options as the races read them: the race events' questions from the live record
// (no snapshot taken), each input device's steering range from the players' angles, and
// the options set as the application's for the races.
#include <gtest/gtest.h>

#include <functional>

#include "Core/NoxNew.h"
#include "DataRaceLib/Events/CGDArcadeRace.h"
#include "DataRaceLib/Events/CGDArcadeTrackList.h"
#include "Main/Model/CDUXSettings.h"
#include "tests/Main/Career/CareerTestSupport.h"
#include "tests/Main/Model/ModelRig.h"
#include "tests/Main/Model/ModelTestSupport.h"

namespace {

typedef CDUXSettings::SGameOptionsCfg Cfg;

// One row of the table test: set edits the live options in place, then check questions the same
// object through the interface the race events use. The lambdas capture nothing, so a row depends
// only on the fresh CDUXSettings it is given.
struct OptionCase {
    const char* name;
    std::function<void(Cfg&)> set;
    std::function<void(const IGDGameOptions&)> check;
};

TEST(CDUXSettingsRace, TheRaceEventsReadTheLiveOptions) {
    const OptionCase kCases[] = {
        {"new options: difficulty 1, the races' own laps and opponents, ghost, mph, layout 0, automatic, aids on",
         [](Cfg&) {},
         [](const IGDGameOptions& o) {
             EXPECT_EQ(o.GetOptionsDifficulty(), 1);
             EXPECT_EQ(o.GetOptionsNumLaps(), 0);
             EXPECT_EQ(o.GetOptionsNumOpponents(), 0);
             EXPECT_FALSE(o.IsGhostOff());
             EXPECT_EQ(o.GetSpeedUnit(), 0);
             EXPECT_EQ(o.GetControllerCfg(0), 0);
             EXPECT_EQ(o.GetGearOption(), 1);
             EXPECT_TRUE(o.GetAbsOption());
             EXPECT_TRUE(o.GetTractionOption());
         }},
        {"each field its question",
         [](Cfg& g) {
             g.iDifficultyLevel = 2;
             g.iNumLaps = 3;
             g.iNumOpponents = 5;
             g.iNotGhostCar = 1;
             g.iSpeedUnitInKmh = 1;
             g.iControllerCfg[0] = 2;
             g.iControllerCfg[1] = 4;
             // These three start at 1, so they go to 0 here. A getter that answered a constant
             // would pass the first case but fail this one.
             g.bAutoTransmission = 0;
             g.bAbs = 0;
             g.bTractionControl = 0;
         },
         [](const IGDGameOptions& o) {
             EXPECT_EQ(o.GetOptionsDifficulty(), 2);
             EXPECT_EQ(o.GetOptionsNumLaps(), 3);
             EXPECT_EQ(o.GetOptionsNumOpponents(), 5);
             EXPECT_TRUE(o.IsGhostOff());
             EXPECT_EQ(o.GetSpeedUnit(), 1);
             EXPECT_EQ(o.GetControllerCfg(0), 2);
             EXPECT_EQ(o.GetControllerCfg(1), 4);
             EXPECT_EQ(o.GetGearOption(), 0);
             EXPECT_FALSE(o.GetAbsOption());
             EXPECT_FALSE(o.GetTractionOption());
         }},
        {"a player the options do not describe has layout 0",
         [](Cfg& g) { g.iControllerCfg[0] = g.iControllerCfg[1] = 3; },
         [](const IGDGameOptions& o) {
             // -1 and 2 lie just outside the two-player arrays. Both players hold layout 3, so an
             // index clamped to either of them would answer 3 instead of 0.
             EXPECT_EQ(o.GetControllerCfg(-1), 0);
             EXPECT_EQ(o.GetControllerCfg(2), 0);
         }},
    };
    for (const OptionCase& c : kCases) {
        SCOPED_TRACE(c.name);
        CDUXSettings settings;
        // GetGameOptionsCfg copies the live options into the snapshot before set edits them. In
        // the second case the snapshot therefore keeps 0 laps while the live record has 3.
        c.set(*settings.GetGameOptionsCfg());
        // This has to be a copy by value: a reference would follow the snapshot, and the
        // comparison after the check could then never fail.
        const Cfg taken = settings.GetGameOptionsSnapshot();
        c.check(settings);
        // Reading took no snapshot: a screen's cancel still finds what it kept.
        EXPECT_TRUE(settings.GetGameOptionsSnapshot() == taken);
    }
}

TEST(CDUXSettingsRace, EachDeviceSteersWithItsPlayersAngles) {
    CDUXSettings settings;
    Cfg& g = *settings.GetGameOptionsCfg();
    g.iDeadZoneAngle[0] = 5.0f;
    g.iMaxSteeringAngle[0] = 90.0f;
    g.iDeadZoneAngle[1] = 10.0f;
    g.iMaxSteeringAngle[1] = 45.0f;
    // The arrays are asked for after the angles were written, so this covers the values at the
    // time of the call. The next test covers arrays fetched earlier.
    const float* zones = settings.GetSteerDeadZones();
    const float* angles = settings.GetSteerMaxAngles();
    EXPECT_EQ(zones[0], 5.0f);
    EXPECT_EQ(angles[0], 90.0f);
    EXPECT_EQ(zones[1], 10.0f);
    EXPECT_EQ(angles[1], 45.0f);
    // Devices from 2 up have no entry in the two-player options, so they get the fixed free range
    // and not a copy of a player's angles.
    for (int device = 2; device < IQW_GameOptions::kNumDevices; ++device) {
        EXPECT_EQ(zones[device], CDUXSettings::kFreeDeadZone) << device;
        EXPECT_EQ(angles[device], CDUXSettings::kFreeMaxSteer) << device;
    }
}

// A running race keeps the arrays: the controller page's change reaches it once applied.
TEST(CDUXSettingsRace, AppliedAnglesReachTheArraysARaceKeeps) {
    // ApplyCfgChanges also reaches the mixer and the pad maps, so both are set up here. They are
    // declared before settings and so outlive it, which keeps the pointer given to SetPadMaps
    // valid.
    CareerTest::Files files;
    ModelTest::AudioScope audio;
    ModelTest::RecordingPadMaps pads;
    CDUXSettings settings;
    settings.SetPadMaps(&pads);
    // Both pointers are fetched once, before the edit, and not again after the apply. The checks
    // hold only if the apply writes into the same arrays; moving to new storage would leave a
    // running race with old angles.
    const float* zones = settings.GetSteerDeadZones();
    const float* angles = settings.GetSteerMaxAngles();
    Cfg& g = *settings.GetGameOptionsCfg();
    // One player's entry is changed in each array, and not the same player's, so a mixed-up index
    // or array shows.
    g.iDeadZoneAngle[1] = 20.0f;
    g.iMaxSteeringAngle[0] = 60.0f;
    settings.ApplyCfgChanges();
    EXPECT_EQ(zones[1], 20.0f);
    EXPECT_EQ(angles[0], 60.0f);
}

// Set as the application's options, the arcade races take their laps, opponents and
// difficulty from them; taken away, the races' own counts come back. Another object's
// answer is left alone.
TEST(CDUXSettingsRace, AnswerRacesSetsAndTakesAwayTheRacesOptions) {
    // The application's instances are global. An answer left by an earlier test would falsify the
    // checks below, so the test stops here if there is one.
    ASSERT_EQ(IGDGameOptions::GetAppInstance(), nullptr);
    ASSERT_EQ(IQW_GameOptions::GetAppInstance(), nullptr);
    CGDArcadeTrackList list;
    CGDArcadeRace* race = NOX_NEW CGDArcadeRace();
    // The race's own counts, 2 and 3, differ from the 5 and 1 of the options below, so each result
    // shows which source answered.
    race->m_iNumLaps = 2;
    race->m_iNumOpponents = 3;
    ASSERT_TRUE(list.AddEvent(race));
    {
        // The inner scope destroys the options before the last two checks, which then see what
        // their destructors did to the global instances.
        CDUXSettings settings;
        Cfg& g = *settings.GetGameOptionsCfg();
        g.iNumLaps = 5;
        g.iNumOpponents = 1;
        g.iDifficultyLevel = 2;
        settings.AnswerRaces(true);
        EXPECT_EQ(IGDGameOptions::GetAppInstance(), &settings);
        EXPECT_EQ(IQW_GameOptions::GetAppInstance(), &settings);
        EXPECT_EQ(race->GetNumLaps(), 5);
        EXPECT_EQ(race->GetNumOpponents(), 1);
        EXPECT_EQ(race->GetDifficultLevel(), 2);
        settings.AnswerRaces(false);
        EXPECT_EQ(IGDGameOptions::GetAppInstance(), nullptr);
        EXPECT_EQ(race->GetNumLaps(), 2);
        EXPECT_EQ(race->GetNumOpponents(), 3);

        CDUXSettings other;
        // The instance now belongs to other, so AnswerRaces(false) on settings must compare before
        // clearing. At the end of the scope other is destroyed first, and its destructor has to
        // remove the answer.
        other.AnswerRaces(true);
        settings.AnswerRaces(false);
        EXPECT_EQ(IGDGameOptions::GetAppInstance(), &other);
        // Gone, the options leave no answer behind.
    }
    EXPECT_EQ(IGDGameOptions::GetAppInstance(), nullptr);
    EXPECT_EQ(IQW_GameOptions::GetAppInstance(), nullptr);
}

// The race's drawn guide spline takes its width and height from the career's selected
// race; without a career or a selected race there is none, and the answer set for the
// races goes with the options.
TEST(CDUXSettingsRace, TheGuideSplineHasTheSelectedCareerRacesSize) {
    ASSERT_EQ(IQW_SelectedRaceGuide::GetAppInstance(), nullptr);
    ModelTest::ModelRig r;
    r.rig.Set("Races", "<IA DynastyMode=\"Instant Action\"/><TA DynastyMode=\"Time Attack\"/>");
    r.Load();
    // -1 marks the sizes as unwritten, so a refused question can be seen to leave width alone.
    float width = -1.0f, height = -1.0f;
    {
        CDUXSettings settings;
        EXPECT_FALSE(settings.GetRaceGuide().GetGuideSpline(width, height)) << "no career";
        settings.SetRPGSystem(r.model.GetRPGSystem());
        // The rig has two races and neither is event 99, so there is a career but no selected
        // race.
        r.Dynasty().GetSelection().iEventId = 99;
        EXPECT_FALSE(settings.GetRaceGuide().GetGuideSpline(width, height)) << "no race selected";
        EXPECT_EQ(width, -1.0f);
        CQW_RPG_Race* first = r.Race(0);
        CQW_RPG_Race* second = r.Race(1);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        // All four numbers differ, so a swap of races or of width and height shows. The height
        // comes from fSplineTrackOffset: the second race must answer 0.3 and 0.02.
        first->GetChallengePars()->fSplineWidth = 0.5f;
        first->GetChallengePars()->fSplineTrackOffset = 0.1f;
        second->GetChallengePars()->fSplineWidth = 0.3f;
        second->GetChallengePars()->fSplineTrackOffset = 0.02f;
        // The second race is selected before the first, with no new SetRPGSystem between. The
        // guide must look up the selection at each question and not keep an earlier race.
        ASSERT_EQ(r.Select(1), second);
        ASSERT_TRUE(settings.GetRaceGuide().GetGuideSpline(width, height));
        EXPECT_EQ(width, 0.3f);
        EXPECT_EQ(height, 0.02f);
        ASSERT_EQ(r.Select(0), first);
        ASSERT_TRUE(settings.GetRaceGuide().GetGuideSpline(width, height));
        EXPECT_EQ(width, 0.5f);
        EXPECT_EQ(height, 0.1f);

        settings.AnswerRaces(true);
        EXPECT_EQ(IQW_SelectedRaceGuide::GetAppInstance(), &settings.GetRaceGuide());
        CDUXSettings other;
        other.AnswerRaces(false);
        EXPECT_EQ(IQW_SelectedRaceGuide::GetAppInstance(), &settings.GetRaceGuide()) << "another's left alone";
        settings.AnswerRaces(false);
        EXPECT_EQ(IQW_SelectedRaceGuide::GetAppInstance(), nullptr);
        // The answer is set once more so that the destructor of settings has something to take
        // away; after the AnswerRaces(false) above, the final check would hold without it.
        settings.AnswerRaces(true);
        // Gone, the options leave no answer behind.
    }
    EXPECT_EQ(IQW_SelectedRaceGuide::GetAppInstance(), nullptr);
}

}  // namespace
