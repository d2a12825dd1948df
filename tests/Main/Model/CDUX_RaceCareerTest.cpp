// The race events' career over the sample disc's career: the race it answers is the one
// the selection names (followed when the selection moves), with that race's grid, cars and
// track; the results the events hand over land in the race's own records field by field;
// the race's update marks them recorded; the instance is handed over and taken back.
#include <gtest/gtest.h>

#include <cstring>

#include "IOLib/CEnFile.h"
#include "Main/Career/CQW_RPG_DUX_Cars.h"
#include "Main/Career/CQW_RPG_DUX_Tracks.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_Team.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Model/CDUX_RaceCareer.h"
#include "QuibPlayer/Text/CQW_ZTextMng.h"
#include "tests/Main/Career/CareerTestSupport.h"

namespace {

using Race = CQW_RPG_Race;

// Each test gets its own career from the sample disc and an adapter, races, that holds that
// career's address. A test works from both ends: it changes the career's selection or race and
// reads the answer through the adapter, or writes through the adapter and reads the career's own
// record. SetUp has to finish before either end is used, as it is what fills the career.
class RaceCareer : public ::testing::Test {
protected:
    RaceCareer() : disc(RR_SAMPLE_DISC), races(&career) {}
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a career
        // that was not loaded.
        ASSERT_TRUE(disc.Ok());
        // The priority is static state of the file layer and holds for every read that follows, so
        // it is switched around the dictionary load: loose file first for the texts, the archive
        // alone for both career steps.
        CEnFile::SetAccessPriority(CEnFile::eAP_FileThenMix);
        texts.LoadDictionary("Menu\\Text\\Common.xml");
        CEnFile::SetAccessPriority(CEnFile::eAP_MixOnly);
        career.InitRPG_Step1();
        career.InitRPG_Step2(&texts);
    }
    CQW_RPG_DynastyMode& Dynasty() { return *career.GetDynastyMode(); }
    // The quick race's selection: Instant Action, event 0.
    Race* SelectInstantAction() {
        // A reference to the live selection, so the writes below are what GetSelectedRace reads.
        // The season and championship keep whatever values they had.
        CQW_RPG_DynastyMode::SSelection& s = Dynasty().GetSelection();
        s.iMode = Race::eInstantAction;
        s.iEventId = 0;
        return Dynasty().GetSelectedRace();
    }

    // Declaration order matters: members are destroyed in reverse, so races goes before the career
    // it points to, and the career before the texts it was given in step 2.
    CareerTest::SampleDisc disc;
    CQW_ZTextMng texts;
    CQW_RPG_System career;
    CDUX_RaceCareer races;
};

TEST_F(RaceCareer, AnswersTheSelectedRaceAndFollowsTheSelection) {
    CQW_RPG_DynastyMode::SSelection& s = Dynasty().GetSelection();
    s.iMode = Race::eSeason;
    s.iSeason = 0;
    s.iChampionship = 0;
    s.iEventId = 99;  // no such event
    EXPECT_EQ(races.GetSelectedRace(), nullptr);

    // own is the career's race and race the adapter's answer for the same selection; the checks
    // compare the two sides.
    Race* own = SelectInstantAction();
    ASSERT_NE(own, nullptr);
    ASSERT_STREQ(own->GetTag(), "InstantRacing");
    IGDCareerRace* race = races.GetSelectedRace();
    ASSERT_NE(race, nullptr);
    EXPECT_EQ(race->GetMode(), eMode_InstantAction);
    EXPECT_EQ(race->GetNumOpponents(), 7);
    EXPECT_EQ(race->GetNumHumans(), 1);
    EXPECT_EQ(race->GetNumLaps(), 2);
    // Places count from 0: seven opponents and one human fill places 0 to 7, so the player starts
    // last.
    EXPECT_EQ(race->GetPlayerStartingPos(), 7);
    EXPECT_FALSE(race->IsMultiplayer());
    EXPECT_EQ(race->GetTrack(), career.GetTracks()->FindByTag("OvalReverse"));
    EXPECT_EQ(race->GetCar(), career.GetDUXCars()->FindByTag("TestRacingSuv"));
    float skills[IGDCareerRace::kNumSkills];
    EXPECT_FALSE(race->GetPlayerSkills(skills));
    // What the set-up screen writes into the race shows at the next look.
    own->SetNOfLaps(1);
    own->SetNOfTotalOpponents(1);
    EXPECT_EQ(races.GetSelectedRace()->GetNumLaps(), 1);
    EXPECT_EQ(races.GetSelectedRace()->GetNumOpponents(), 1);

    // Another selection, another race.
    s.iMode = Race::eSeason;
    // Season and championship are still 0 from the top of the test, since SelectInstantAction
    // leaves them alone; only the mode and the event need setting to name a real race.
    s.iEventId = 0;
    IGDCareerRace* season = races.GetSelectedRace();
    ASSERT_NE(season, nullptr);
    EXPECT_EQ(season->GetMode(), eMode_Season);
    EXPECT_EQ(season->GetNumOpponents(), Dynasty().GetSelectedRace()->GetNOfTotalOpponents());
}

TEST_F(RaceCareer, TheGridCarsAndTrackAreTheCareers) {
    Race* own = SelectInstantAction();
    ASSERT_NE(own, nullptr);
    ASSERT_TRUE(career.PreRaceInit());
    IGDCareerRace* race = races.GetSelectedRace();
    ASSERT_NE(race, nullptr);
    const int n = race->GetNumOpponents() + race->GetNumHumans();
    // Every place's driver at once, each answering its own career driver.
    IGDCareerDriver* drivers[CDUX_RaceCareerRace::kMaxGrid] = {};
    // All the pointers are collected before any is read. If the adapter reused one driver object
    // for every call, the loop below would find the last driver in each place.
    for (int slot = 0; slot < n; ++slot) {
        drivers[slot] = race->GetGridDriver(slot);
        ASSERT_NE(drivers[slot], nullptr) << slot;
    }
    for (int slot = 0; slot < n; ++slot) {
        SCOPED_TRACE(slot);
        const CQW_RPG_Driver* d = own->GetGridDriver(slot);
        // Place 7 is the human's, matching the starting position of this race.
        EXPECT_EQ(race->IsGridDriverHuman(slot), slot == 7);
        EXPECT_EQ(drivers[slot]->GetCondition(), d->GetCondition());
        EXPECT_EQ(drivers[slot]->GetCarGrip(), d->GetCarGrip());
        EXPECT_EQ(drivers[slot]->GetAIParams().fMaxVelMult, d->GetAIParameters().fMaxVelMult);
        EXPECT_EQ(drivers[slot]->GetAIParams().bDefensive, d->GetAIParameters().bDefensive);
        // A driver without a team answers -1.
        EXPECT_EQ(drivers[slot]->GetTeamId(), d->GetTeam() ? d->GetTeam()->iId : -1);
        EXPECT_EQ(race->GetGridCarId(slot), own->GetGridCarId(slot));
        EXPECT_EQ(race->GetGridDriverPaintwork(slot), own->GetGridDriverPaintwork(slot));
    }
    // With 7 opponents and 1 human, n is 8, the first place past the grid.
    EXPECT_EQ(race->GetGridDriver(n), nullptr);
    EXPECT_EQ(race->GetGridDriver(-1), nullptr);
    EXPECT_NE(race->GetOpponent(0), nullptr);
    // Opponents are numbered apart from the human: 0 to 6 exist here, and 7 is null although grid
    // place 7 is taken.
    EXPECT_EQ(race->GetOpponent(race->GetNumOpponents()), nullptr);

    const SGDCareerCar* car = races.GetCar(race->GetCar());
    ASSERT_NE(car, nullptr);
    const CQW_RPG_Car* ownCar = career.GetDUXCars()->GetCarOfType(race->GetCar());
    EXPECT_STREQ(car->pszModel3d, ownCar->sz3dModel);
    EXPECT_STREQ(car->pszSoundCfg, ownCar->szSoundCfg);
    const SGDCareerTrack* track = races.GetTrack(race->GetTrack());
    ASSERT_NE(track, nullptr);
    EXPECT_STREQ(track->pszModel, career.GetTracks()->GetTrack(race->GetTrack())->szModel);
    // Below the first id, at the adapter's own table limit, and at the first id past the career's
    // last car.
    for (int id : {-1, CDUX_RaceCareer::kMaxTableRows, career.GetDUXCars()->GetNOfCars()})
        EXPECT_EQ(races.GetCar(id), nullptr) << id;
    EXPECT_EQ(races.GetTrack(-1), nullptr);
    // Compares addresses: the parameters must be the career's own object, not a copy.
    EXPECT_EQ(races.GetGeneralPars(), &career.GetGeneralPars());
}

// A result as the race layer hands it, each field distinct, lands in the career's record.
TEST_F(RaceCareer, ResultsLandInTheRacesRecordsAndAreMarkedRecorded) {
    Race* own = SelectInstantAction();
    ASSERT_NE(own, nullptr);
    ASSERT_TRUE(career.PreRaceInit());
    IGDCareerRace* race = races.GetSelectedRace();
    SGDCareerResult r = {};
    r.bValid = true;
    r.iPosition = 2;
    r.fRaceTime = 95.5f;
    r.fBestLap = 45.25f;
    r.afBestLapSplit[0] = 15.0f;
    r.afBestLapSplit[1] = 30.0f;
    r.bCleanRace = true;
    // The value tells the index: 17 in a record can only be counter 7, and 31 only stat 1, so two
    // swapped fields show up below.
    for (int i = 0; i < SGDCareerResult::kNumCounters; ++i) r.aiCounters[i] = 10 + i;
    for (int i = 0; i < SGDCareerResult::kNumIntStats; ++i) r.aiStats[i] = 30 + i;
    r.afStats[0] = 2500.0f;
    r.afStats[1] = 61.0f;
    r.afStats[2] = 0.75f;
    r.iLaps = 2;
    r.iEventCode = 4;
    r.bAnyEvent = true;
    race->SetPlayerResult(0, r);
    // Starts as a copy of the player's result, so the condition flag, not the position, is what
    // makes this runner unfinished.
    SGDCareerResult o = r;
    o.iPosition = 0;
    o.bConditionOut = true;
    race->SetOpponentResult(6, o);
    // A runner the race stopped short of the line (the finish timeout) did not finish.
    SGDCareerResult stopped = r;
    stopped.iPosition = 1;
    stopped.fDistanceLeft = 120.0f;
    race->SetOpponentResult(5, stopped);
    // Outside the records: nothing happens.
    race->SetPlayerResult(Race::kMaxHumans, r);
    race->SetOpponentResult(-1, r);

    // Read only after the out-of-range calls, so a stray write into the first human's record would
    // show in the checked fields.
    const RPG::sRPGSystem_RaceResults& p = *own->GetRaceResults(0);
    EXPECT_EQ(p.iPosition, 2);
    EXPECT_EQ(p.fTotalTime, 95.5f);
    EXPECT_EQ(p.fLapBestTime, 45.25f);
    EXPECT_EQ(p.fBestLapFirstSector, 15.0f);
    EXPECT_EQ(p.fBestLapSecondSector, 30.0f);
    EXPECT_TRUE(p.bCleanRace);
    const struct {
        const char* field;
        int32_t value;
        int32_t expected;
    } kInts[] = {
        {"clean laps", p.iNOfCleanLaps, 10},         {"laps leading", p.iLapsLeading, 11},
        {"lap records", p.iNOfLapRecordSettings, 12}, {"overtakes", p.iNOfOvertakes, 13},
        {"cunning", p.iNOfCunningOvertakes, 14},     {"opponents knocked out", p.iOpponentsKOd, 17},
        {"knocked out", p.iNOfLowDriverCondition, 18}, {"psyche-outs", p.iNOfPsycheOut, 19},
        {"check points", p.iCheckPointsPassed, 20},  {"draft", p.iSecondsDraft, 31},
        {"leading", p.iSecondsLeading, 32},          {"intimidation", p.iSecondsInIntimidation, 33},
        {"laps", p.iLapsCompleted, 2},               {"failed condition", p.iFailedCondition, 4},
    };
    for (const auto& row : kInts) EXPECT_EQ(row.value, row.expected) << row.field;
    EXPECT_EQ(p.fDistance, 2500.0f);
    EXPECT_EQ(p.fMaxSpeed, 61.0f);
    EXPECT_EQ(p.fCarCondition, 0.75f);
    EXPECT_TRUE(p.bFinished);
    EXPECT_TRUE(p.bChallengeFailed);
    // A runner out of condition did not finish.
    EXPECT_EQ(own->GetOpponentResult(6)->iPosition, 0);
    EXPECT_FALSE(own->GetOpponentResult(6)->bFinished);
    EXPECT_EQ(p.fDistanceLeft, 0.0f);
    EXPECT_FALSE(own->GetOpponentResult(5)->bFinished);
    EXPECT_EQ(own->GetOpponentResult(5)->fDistanceLeft, 120.0f);

    // Storing the results does not mark them recorded; AfterRaceUpdate does.
    EXPECT_FALSE(own->IsResultsRecorded());
    race->AfterRaceUpdate();
    EXPECT_TRUE(own->IsResultsRecorded());
    // The track records take the race handed out; another race changes nothing.
    races.UpdateTrackRecords(race);
    // Nothing is compared here; the call with null only has to return.
    races.UpdateTrackRecords(nullptr);
}

TEST_F(RaceCareer, SkillsAndChallengesAsTheRaceGivesThem) {
    Race* own = SelectInstantAction();
    ASSERT_NE(own, nullptr);
    CQW_RPG_Driver& player = *career.GetPlayerDriver();
    player.SetSkill(0, 3);
    // Saves the 3 set above, so the restore below must undo the 7 written in between.
    races.SaveTmpSkills();
    const float skills[IGDCareerRace::kNumSkills] = {7, 6, 5, 4, 3, 2, 1, 8, 9};
    races.SetPlayerSkills(skills);
    EXPECT_EQ(player.GetSkill(0), 7);
    EXPECT_EQ(player.GetSkill(8), 9);
    races.RestoreTmpSkills();
    EXPECT_EQ(player.GetSkill(0), 3);

    CQW_RPG_ChallengePars& c = *own->GetChallengePars();
    c.abOn[CQW_RPG_ChallengePars::eTimeLimit] = true;
    c.fTimeLimit = 80.0f;
    c.abOn[CQW_RPG_ChallengePars::eCheckPointSpeeds] = true;
    // Row 1 rather than 0, with three distinct values, shows both that rows keep their index and
    // that the columns map to start, end and speed in that order.
    c.aafCheckPoints[1][0] = 10.0f;
    c.aafCheckPoints[1][1] = 20.0f;
    c.aafCheckPoints[1][2] = 30.0f;
    // A count beyond the table is held to it.
    c.iNOfCheckPoints = CQW_RPG_ChallengePars::kMaxCheckPoints + 10;
    const SGDChallenge& g = races.GetSelectedRace()->GetChallenge();
    EXPECT_TRUE(g.bTimeLimit);
    EXPECT_EQ(g.fTimeLimit, 80.0f);
    EXPECT_FALSE(g.bNoKO);
    EXPECT_TRUE(g.bCheckPointSpeeds);
    EXPECT_EQ(g.iNumCheckPoints, CQW_RPG_ChallengePars::kMaxCheckPoints);
    EXPECT_EQ(g.pCheckPoints[1].fStart, 10.0f);
    EXPECT_EQ(g.pCheckPoints[1].fEnd, 20.0f);
    EXPECT_EQ(g.pCheckPoints[1].fSpeed, 30.0f);
    // The count is held at the lower end too: -3 becomes 0. The race is asked for again because
    // the challenge is refreshed on that call.
    c.iNOfCheckPoints = -3;
    EXPECT_EQ(races.GetSelectedRace()->GetChallenge().iNumCheckPoints, 0);
}

TEST(RaceCareerInstance, HandedOverAndTakenBack) {
    // The instance is global to the process, so it is kept here and put back at the end for the
    // tests that follow.
    IGDCareer* before = IGDCareer::GetAppInstance();
    {
        CDUX_RaceCareer races(nullptr);
        races.AnswerRaces(true);
        EXPECT_EQ(IGDCareer::GetAppInstance(), &races);
        // Without a career nothing is selected.
        EXPECT_EQ(races.GetSelectedRace(), nullptr);
        EXPECT_EQ(races.GetGeneralPars(), nullptr);
        {
            // Another career answering: this one's end leaves it alone.
            CDUX_RaceCareer other(nullptr);
            other.AnswerRaces(true);
            // Withdrawing clears the instance only when it is this career's own; here it is
            // already the other's.
            races.AnswerRaces(false);
            EXPECT_EQ(IGDCareer::GetAppInstance(), &other);
        }
        // The other career never withdrew by call, so its destructor did. The instance becomes
        // null and does not fall back to races, which is still alive.
        EXPECT_EQ(IGDCareer::GetAppInstance(), nullptr);
    }
    IGDCareer::SetAppInstance(before);
}

}  // namespace
