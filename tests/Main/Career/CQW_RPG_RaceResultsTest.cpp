// A career race's results, filled by hand as the race layer fills them, applied in the
// race layer's order (CQW_RPG_System::AfterCareerRace): position XP paid once for an
// improvement, event XP with the team's multipliers, the race's best times, the
// challenge conditions, the track records of a time attack and the opponents' upgrades.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/Main/Career/CareerRig.h"

using CareerTest::CareerRig;
using CareerTest::Repeat;
using R = RPG::sRPGSystem_RaceResults;

namespace {

// Race ids are places in the "Races" text that SetUp hands over, counted from 0: S, Ch, TA, N.
// Moving an element there means renumbering here.
enum { eSeasonRace = 0, eChallengeRace = 1, eTimeAttack = 2, eNobodyRace = 3 };

// Each test takes a race by id, fills its results and has the career apply them, then reads the
// driver, team, race or record table that should have changed. Positions count from 0 throughout,
// so iPosition 1 is 2nd place. The members are public because the case tables reach them through a
// RaceResults&, and C++ refuses a test class protected access through a reference to its base.
class RaceResults : public ::testing::Test {
public:
    void SetUp() override {
        // Team 1 doubles the XP of kinds 1 (finishing 2nd) and 13 (overtakes).
        rig.Set("Teams", "<Plain/><Doubler><X>1</X><X>2</X><X>1</X><X>1</X><X>1</X><X>1</X><X>1</X><X>1</X>"
                         "<X>1</X><X>1</X><X>1</X><X>1</X><X>1</X><X>2</X></Doubler>");
        // XP of 1st ... 5th, a clean race 10, an overtake 10.
        rig.Set("XPTable", Repeat(4, "<S><V>100</V><V>60</V><V>40</V><V>30</V><V>20</V><V>0</V><V>10</V><V>0</V>"
                                     "<V>0</V><V>0</V><V>0</V><V>0</V><V>0</V><V>10</V></S>"));
        // Repeat puts the index in place of #, so the eight position multipliers run from 2.0 for
        // 1st to 2.7 for 8th. All differ, so an XP gain shows which one was used.
        rig.Set("GeneralRPGPars", "<RPG_START_LEVEL>1</RPG_START_LEVEL><RPG_XPMULT_POS>" +
                                      Repeat(8, "<P>2.#</P>") + "</RPG_XPMULT_POS>");
        // Three opponents: O0 and O1 drive the season race and the time attack, O2 only the race
        // whose other opponent has an unknown name.
        rig.Set("Opponents", CareerTest::OpponentElements(3, true));
        // The challenge sets just two conditions, MinPos and DriverCondFinish, so a failure of
        // another kind comes from the results alone. It is also the only challenge here, which the
        // check on all challenges being completed relies on.
        rig.Set("Races",
                "<S DynastyMode=\"Season\"><NOfOpponents>2</NOfOpponents><FixedOpponents><O>O0</O><O>O1</O>"
                "</FixedOpponents><CarModel>C0</CarModel></S>"
                "<Ch DynastyMode=\"Challenge\"><NOfOpponents>1</NOfOpponents><MinPos>3</MinPos>"
                "<DriverCondFinish>0.5</DriverCondFinish><CarModel>C0</CarModel></Ch>"
                "<TA DynastyMode=\"Time Attack\"><NOfOpponents>2</NOfOpponents><FixedOpponents><O>O0</O><O>O1</O>"
                "</FixedOpponents><CarModel>C2</CarModel><Track>T1</Track></TA>"
                "<N DynastyMode=\"Season\"><NOfOpponents>2</NOfOpponents><FixedOpponents><O>Nobody</O><O>O2</O>"
                "</FixedOpponents></N>");
        // The one award, an item at level 3. It serves the test of the opponents' upgrades.
        rig.Set("Awards", "<A><C Type=\"Level\">3</C><R Type=\"Item\">Engine5</R></A>");
        // Load comes after the texts have been set and before NewCareer, which looks up car 0
        // among the loaded cars.
        rig.Load();
        NewCareer();
    }
    // A new career with the player in car C0 (condition 100).
    void NewCareer() {
        rig.career.Reset();
        rig.Player().SetEquipedCar(rig.career.GetDUXCars()->GetCarOfType(0));
    }
    // Selects the race in the career as well as returning it, so a wrong id is reported here and
    // not as a puzzling XP value later.
    CQW_RPG_Race& Race(int id) {
        CQW_RPG_Race* race = rig.Select(id);
        EXPECT_NE(race, nullptr);
        return *race;
    }
    // The race's results cleared, then the player's position and time; the player's XP
    // gained by the update.
    int Run(CQW_RPG_Race& race, const std::function<void(R&)>& fill = nullptr, int position = 1) {
        // Clearing comes first so that a second Run on the same race starts without the events and
        // flags of the first.
        race.ClearResults();
        R& mine = *race.GetRaceResults(0);
        mine.iPosition = position;
        mine.fTotalTime = 200.0f;
        // Above 0, so that the car counts as having survived; a case that wants a wreck sets 0 in
        // its fill.
        mine.fCarCondition = 50.0f;
        // The fill runs after the defaults and can override each of them, the position included.
        if (fill) fill(mine);
        // Read just before the update, so the value returned is what the update paid and nothing
        // the career held earlier.
        const int before = rig.Player().GetXP();
        EXPECT_TRUE(rig.career.AfterCareerRace(&race));
        return rig.Player().GetXP() - before;
    }
    // A best position the player's record holds when loaded.
    void LoadBest(int raceId, int position) {
        CQW_RPG_Driver& p = rig.Player();
        // The best position goes through the driver's own save buffer and back, so the race is
        // judged against a best that came from a record. The buffer takes its length from the
        // driver after the position is set.
        p.SetBestPos(raceId, position);
        std::vector<unsigned char> record(static_cast<size_t>(p.GetBufferLen000()));
        p.SaveOnBuffer000(record.data());
        p.LoadFromBuffer000(record.data(), rig.career.GetTalents(), rig.career.GetTeams());
    }
    // Index 1 is the second element of the "Teams" text; index 0 is the plain team.
    CQW_RPG_Team* Doubler() { return rig.career.GetTeams()->GetTeam(1); }

    CareerRig rig;
};

}  // namespace

TEST_F(RaceResults, SeasonRaceXP) {
    // The run function prepares the career and returns the XP gained; check then looks at what
    // else the same update changed. Both get the fixture as a parameter.
    const struct {
        const char* what;
        std::function<int(RaceResults&)> run;  // the XP the player gained
        int xp;
        std::function<void(RaceResults&)> check;
    } cases[] = {
        {"2nd after a best of 4th as loaded, XP multiplier 1.5: 45",
         [](RaceResults& t) {
             // 2nd pays 60 and the earlier 4th paid 30, so only the difference counts: (60 - 30) x
             // 1.5 = 45.
             t.rig.Player().SetXPMult(1.5f);
             t.LoadBest(eSeasonRace, 3);
             R result;
             result.iPosition = 1;
             // Asked before the update, while the best is still 4th. The query must leave the
             // record alone, or the Run that follows would find no improvement to pay.
             EXPECT_EQ(t.Race(eSeasonRace).GetPositionXPGained(&t.rig.Player(), &result), 45);
             return t.Run(t.Race(eSeasonRace));
         },
         45,
         [](RaceResults& t) {
             EXPECT_EQ(t.rig.Player().GetBestPos(eSeasonRace), 1);
             EXPECT_EQ(t.rig.Player().GetPrevBestPos(eSeasonRace), 3);
             // Only 1st place wins a race, while 2nd is enough for a medal.
             EXPECT_FALSE(t.rig.Player().HasWonRace(eSeasonRace));
             EXPECT_TRUE(t.rig.Player().HasMedaledRace(eSeasonRace));
             EXPECT_EQ(t.rig.Player().GetNOfTimesInPosition(1), 1);
         }},
        {"1st after a best of 3rd, XP multiplier 1.15: 60 x 1.15 is 69 in float (68.999... wider)",
         [](RaceResults& t) {
             // 1st pays 100 and the earlier 3rd paid 40, which leaves 60. The float 1.15 is
             // slightly below 1.15, so a product kept in double is just under 69 and would be cut
             // to 68; rounded to float it is exactly 69.
             t.rig.Player().SetXPMult(1.15f);
             t.LoadBest(eSeasonRace, 2);
             return t.Run(t.Race(eSeasonRace), nullptr, 0);
         },
         69, [](RaceResults&) {}},
        {"the same with a team that doubles 2nd place: 135",
         [](RaceResults& t) {
             t.rig.Player().SetXPMult(1.5f);
             // The team's factor applies to the place's XP before the earlier best is taken off:
             // 60 x 2 = 120, less 30 for 4th, whose factor is 1, gives 90, and 90 x 1.5 = 135.
             // Doubling the difference instead would give 90.
             t.rig.Player().SetTeam(t.Doubler());
             t.LoadBest(eSeasonRace, 3);
             return t.Run(t.Race(eSeasonRace));
         },
         135,
         [](RaceResults& t) {
             // The team keeps its own tally of places and races, updated along with its driver's.
             EXPECT_EQ(t.Doubler()->aiTimesInPos[1], 1);
             EXPECT_EQ(t.Doubler()->iRaces, 1);
         }},
        {"2nd again: nothing more for the position",
         [](RaceResults& t) {
             t.rig.Player().SetXPMult(1.5f);
             t.LoadBest(eSeasonRace, 3);
             // The first run pays the improvement and makes 2nd the new best, so the second run
             // has nothing left to pay.
             EXPECT_EQ(t.Run(t.Race(eSeasonRace)), 45);
             return t.Run(t.Race(eSeasonRace));
         },
         0,
         [](RaceResults& t) {
             R again;
             again.iPosition = 1;
             EXPECT_EQ(t.Race(eSeasonRace).GetPositionXPGained(&t.rig.Player(), &again), 0);
             // The repeat pays nothing but still counts as a race done.
             EXPECT_EQ(t.rig.Player().GetNOfRacesDone(), 2);
         }},
        {"a first finish in 6th: no position XP, best 5",
         [](RaceResults& t) { return t.Run(t.Race(eSeasonRace), nullptr, 5); }, 0,
         [](RaceResults& t) { EXPECT_EQ(t.rig.Player().GetBestPos(eSeasonRace), 5); }},
        {"five overtakes at 10 with a team doubling them, XP multiplier 1: 100",
         [](RaceResults& t) {
             // 6th place pays 0, so the whole gain is event XP: 5 overtakes x 10 x 2 for the team
             // = 100. The position multiplier, 2.5 for 6th, has no part in it.
             t.rig.Player().SetTeam(t.Doubler());
             return t.Run(t.Race(eSeasonRace), [](R& r) { r.iNOfOvertakes = 5; }, 5);
         },
         100,
         [](RaceResults& t) {
             EXPECT_EQ(t.rig.Player().GetMaxInGameXPWon(), 100);
             EXPECT_EQ(t.rig.Player().GetNOfOvertakes(), 5);
         }},
        {"a clean race in 13th: the 8th position's multiplier, and no position counted",
         [](RaceResults& t) { return t.Run(t.Race(eSeasonRace), [](R& r) { r.bCleanRace = true; }, 12); }, 27,
         [](RaceResults& t) {
             // The clean race pays 10 x 2.7 = 27, the multiplier index being held at the last
             // entry. The tally of places has no such limit to fall back on: index 12 must not be
             // added to the 8th place or any other.
             for (int p = 0; p < 8; ++p) EXPECT_EQ(t.rig.Player().GetNOfTimesInPosition(p), 0);
             EXPECT_EQ(t.rig.Player().GetNOfRacesDone(), 1);
         }},
        {"a win: won, medalled, a victory; a destroyed car is a wreck",
         [](RaceResults& t) { return t.Run(t.Race(eSeasonRace), [](R& r) { r.fCarCondition = 0.0f; }, 0); }, 100,
         [](RaceResults& t) {
             EXPECT_TRUE(t.rig.Player().HasWonRace(eSeasonRace));
             EXPECT_EQ(t.rig.Player().GetNOfVictories(), 1);
             EXPECT_EQ(t.rig.Player().GetNOfWrecks(), 1);
             // No race time of a destroyed car counts.
             EXPECT_FALSE(t.Race(eSeasonRace).GetBestRaceTime().bSet);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh career for each case, since best positions, tallies and XP would otherwise carry
        // over. The last case also needs the race's own best time cleared, because earlier cases
        // finished the same race with a surviving car.
        NewCareer();
        EXPECT_EQ(c.run(*this), c.xp);
        c.check(*this);
    }
}

TEST_F(RaceResults, TheFastestOfThoseBeatingTheBestRaceTimeHoldsIt) {
    CQW_RPG_Race& race = Race(eSeasonRace);
    race.ClearResults();
    // The player's 100 is the slowest of the three, yet it too beats a race with no time set. The
    // record flag must end on one runner only, whichever order the results are tried in.
    race.GetRaceResults(0)->fTotalTime = 100.0f;
    // A condition above 0 is needed for each runner, as the time of a destroyed car is not taken.
    race.GetRaceResults(0)->fCarCondition = 10.0f;
    const float times[2] = {90.0f, 95.0f};
    for (int i = 0; i < 2; ++i) {
        race.GetOpponentResult(i)->fTotalTime = times[i];
        race.GetOpponentResult(i)->fCarCondition = 10.0f;
        // The laps are 40 and 41 against the player's 45, so the best lap is also an opponent's.
        race.GetOpponentResult(i)->fLapBestTime = 40.0f + i;
        race.GetOpponentResult(i)->iPosition = i + 1;
    }
    race.GetRaceResults(0)->fLapBestTime = 45.0f;
    ASSERT_TRUE(rig.career.AfterCareerRace(&race));
    EXPECT_FALSE(race.GetRaceResults(0)->bRaceRecord);
    EXPECT_TRUE(race.GetOpponentResult(0)->bRaceRecord);
    EXPECT_FALSE(race.GetOpponentResult(1)->bRaceRecord);
    EXPECT_FLOAT_EQ(race.GetBestRaceTime().fTime, 90.0f);
    EXPECT_EQ(std::u16string(race.GetBestRaceTime().wszDriver), u"O0");
    EXPECT_FLOAT_EQ(race.GetBestLap().fTime, 40.0f);
    // The opponents are updated too.
    EXPECT_EQ(race.GetOpponent(0)->GetNOfRacesDone(), 1);
    EXPECT_EQ(race.GetOpponent(1)->GetBestPos(eSeasonRace), 2);
}

TEST_F(RaceResults, AnOpponentOfNobodyIsSkipped) {
    CQW_RPG_Race& race = Race(eNobodyRace);
    // The name "Nobody" matches no opponent, so its place in the race stays and holds null; O2
    // keeps index 1.
    EXPECT_EQ(race.GetOpponent(0), nullptr);
    ASSERT_NE(race.GetOpponent(1), nullptr);
    race.ClearResults();
    race.GetOpponentResult(0)->fTotalTime = 50.0f;
    race.GetOpponentResult(0)->fCarCondition = 10.0f;
    Run(race);
    EXPECT_EQ(race.GetOpponent(1)->GetNOfRacesDone(), 1);
    EXPECT_EQ(rig.Player().GetNOfRacesDone(), 1);
    EXPECT_EQ(race.GetDriverNameInPos(1), rig.Player().GetName());
    // Run puts the player at index 1 and no opponent is given a place, so both opponent results
    // stand at 0. The name must come from O2, passing over the place without a driver.
    EXPECT_EQ(race.GetDriverNameInPos(0), race.GetOpponent(1)->GetName());
    EXPECT_EQ(race.GetDriverNameInPos(6), nullptr);
}

TEST_F(RaceResults, ChallengeConditions) {
    const struct {
        const char* what;
        std::function<void(R&)> fill;
        int failed;  // -1: the challenge is met
    } cases[] = {
        {"met in 1st", [](R& r) { r.iPosition = 0; }, -1},
        {"MinPos 3 met in 3rd", [](R& r) { r.iPosition = 2; }, -1},
        {"MinPos 3 failed in 4th", [](R& r) { r.iPosition = 3; }, CQW_RPG_ChallengePars::eMinPos},
        {"a destroyed car fails the car condition, which the race does not set",
         [](R& r) { r.fCarCondition = 0.0f; }, CQW_RPG_ChallengePars::eCarCondition},
        {"0.005 under the condition at the finish passes", [](R& r) { r.fConditionAtFinish = 0.495f; }, -1},
        {"0.015 under fails", [](R& r) { r.fConditionAtFinish = 0.485f; }, CQW_RPG_ChallengePars::eDriverCondFinish},
        {"a condition the race reports failed",
         [](R& r) {
             r.bChallengeFailed = true;
             r.iFailedCondition = CQW_RPG_ChallengePars::eNoKO;
         },
         CQW_RPG_ChallengePars::eNoKO},
        {"a report of a condition the race does not judge changes nothing",
         [](R& r) {
             r.bChallengeFailed = true;
             r.iFailedCondition = CQW_RPG_ChallengePars::eMinPos;
         },
         -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NewCareer();
        CQW_RPG_Race& race = Race(eChallengeRace);
        Run(race, [&](R& r) {
            r.iPosition = 1;
            // A passing baseline, 2nd place and 0.6 against the 0.5 asked for, so that each case
            // fails only through what its own fill changes.
            r.fConditionAtFinish = 0.6f;
            c.fill(r);
        });
        // Each condition is judged separately and just the expected one may fail. With failed at
        // -1 no k matches, so all of them must pass.
        for (int k = 0; k < CQW_RPG_ChallengePars::kNConditions; ++k) EXPECT_EQ(race.GetChallengeResult(k), k != c.failed) << k;
        EXPECT_EQ(race.GetChallengeGlobalResult(), c.failed < 0);
        EXPECT_EQ(rig.Player().HasWonRace(eChallengeRace), c.failed < 0);
        // Its only challenge done: every challenge is, just now.
        EXPECT_EQ(rig.Dynasty().AreAllChallengesJustCompleted(), c.failed < 0);
        // Cleared by hand so that a met challenge cannot leave the flag set for the next case.
        rig.Dynasty().SetAllChallengesJustCompleted(false);
    }
}

TEST_F(RaceResults, ACompletedChallengeIsWonOnce) {
    CQW_RPG_Race& race = Race(eChallengeRace);
    // 2nd place and a condition of 1.0 meet both limits, so the two runs each complete the
    // challenge and only the count of won races tells them apart.
    Run(race, [](R& r) { r.fConditionAtFinish = 1.0f; });
    Run(race, [](R& r) { r.fConditionAtFinish = 1.0f; });
    EXPECT_EQ(rig.Player().GetNOfWonRaces(), 1);
    // A challenge pays no XP and counts no race.
    EXPECT_EQ(rig.Player().GetNOfRacesDone(), 0);
}

TEST_F(RaceResults, ATimeAttackGivesEachLapToTheRecords) {
    CQW_RPG_DUX_TrackRecords& records = *rig.career.GetTrackRecords();
    // Emptied first, so that the five laps added below, 70 to 74, are the only ones the new laps
    // compete with.
    records.Clear();
    for (int k = 0; k < 5; ++k) {
        CQW_RPG_TrackRecord r;
        r.iTrackId = 1;
        r.iCarId = 2;
        r.fLapTime = 70.0f + k;
        records.Add(r);
    }
    CQW_RPG_Race& race = Race(eTimeAttack);
    race.ClearResults();
    // Only lap times are filled in, no total time or position, since the records are made from
    // laps.
    race.GetRaceResults(0)->fLapBestTime = 50.0f;
    race.GetRaceResults(0)->fBestLapFirstSector = 17.0f;
    race.GetOpponentResult(0)->fLapBestTime = 60.0f;
    race.GetOpponentResult(1)->fLapBestTime = 80.0f;
    rig.Player().SetName(u"Me");
    ASSERT_TRUE(rig.career.AfterCareerRace(&race));
    // 50 and 60 enter at the top and push 73 and 74 out of the first five; the second opponent's
    // 80 is too slow to appear. The older records carry no name.
    const float laps[5] = {50.0f, 60.0f, 70.0f, 71.0f, 72.0f};
    const char16_t* names[5] = {u"Me", u"O0", u"", u"", u""};
    for (int k = 0; k < 5; ++k) {
        const CQW_RPG_TrackRecord* r = records.GetTrackRecord(1, false, 2, k);
        ASSERT_NE(r, nullptr);
        EXPECT_FLOAT_EQ(r->fLapTime, laps[k]);
        EXPECT_EQ(std::u16string(r->wszDriverName), names[k]);
    }
    // The player's 50 is the fastest, so record 0 is his and carries the mode and first sector of
    // this race.
    EXPECT_EQ(records.GetRecord(0)->iRaceMode, CQW_RPG_Race::eTimeAttack);
    EXPECT_FLOAT_EQ(records.GetRecord(0)->fFirstSplit, 17.0f);
    // A time attack's result changes no driver.
    EXPECT_EQ(rig.Player().GetNOfRacesDone(), 0);
}

TEST_F(RaceResults, AnOpponentReachingALevelAwardGetsItsItem) {
    CQW_RPG_Driver& reached = *rig.career.GetOpponentInCareer(0);
    CQW_RPG_Driver& below = *rig.career.GetOpponentInCareer(1);
    // Both start with the same item fitted, index 0 of type 2, so a difference afterwards comes
    // from their levels.
    for (CQW_RPG_Driver* d : {&reached, &below}) {
        d->SetItemOwned(2, 0, true);
        d->FitItem(2, 0);
    }
    // Level 3 is exactly what the award asks for and level 2 is one short, which tests both sides
    // of the limit.
    reached.ResetToLevel(3);
    below.ResetToLevel(2);
    Run(Race(eSeasonRace));
    // The award's item is index 1 of type 2. It must be fitted in place of the old one, not merely
    // owned.
    EXPECT_EQ(reached.GetFittedItem(2), 1);
    EXPECT_TRUE(reached.IsItemOwned(2, 1));
    EXPECT_FLOAT_EQ(reached.GetXPMult(), 1.1f);
    EXPECT_EQ(below.GetFittedItem(2), 0);
    EXPECT_FALSE(below.IsItemOwned(2, 1));
}
