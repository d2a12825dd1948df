// The sample disc's career through both load steps, read as the game reads it (caches in
// Data.mix, names from Menu\Text\Common.zti): the five files of the second step hold what
// they hold and every tag resolves; a new career opens the first Rookie championship; each
// season's first race gets its grid of four teams; and a hand-filled season race result
// goes through the updates in the race layer's order.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "GenericLib/QWHash.h"
#include "IOLib/CEnFile.h"
#include "Main/Career/CQW_RPG_System.h"
#include "QuibPlayer/Text/CQW_ZTextMng.h"
#include "tests/Main/Career/CareerTestSupport.h"

namespace {

using Race = CQW_RPG_Race;

class CareerDiscRaces : public ::testing::Test {
protected:
    CareerDiscRaces() : disc(RR_SAMPLE_DISC) {}
    void SetUp() override {
        ASSERT_TRUE(disc.Ok());
        // The menus' shared dictionary is a file of the disc, beside the archive.
        CEnFile::SetAccessPriority(CEnFile::eAP_FileThenMix);
        texts.LoadDictionary("Menu\\Text\\Common.xml");
        CEnFile::SetAccessPriority(CEnFile::eAP_MixOnly);
        ASSERT_NE(texts.GetDictionary(0), nullptr);
        career.InitRPG_Step1();
        career.InitRPG_Step2(&texts);
    }
    // The team choice of a season (the team selection screen's four calls), then the
    // pre-race set-up of the season's first race.
    Race* FirstRaceOfSeason(int season) {
        CQW_RPG_DynastyMode& d = *career.GetDynastyMode();
        d.SetCurSeasonType(season);
        career.UpdateNewTeamFlags(season);
        career.GetOpponents()->UpdateListOfOpponents(season, career.GetPlayerDriver()->GetLevel(),
                                                    career.GetDUXItems());
        career.AssignTeamsToOpponents(season, 0);
        career.UpdateNewCarsTracksFlags(0);
        CQW_RPG_DynastyMode::SSelection& s = d.GetSelection();
        s.iMode = Race::eSeason;
        s.iSeason = season;
        s.iChampionship = 0;
        s.iEventId = 0;
        EXPECT_TRUE(career.PreRaceInit());
        return d.GetSelectedRace();
    }

    CareerTest::SampleDisc disc;
    CQW_ZTextMng texts;
    CQW_RPG_System career;
};

}  // namespace

TEST_F(CareerDiscRaces, SecondLoadStepReadsEveryFile) {
    const CQW_RPG_Opponents& o = *career.GetOpponents();
    EXPECT_EQ(o.GetNOfFirstNames(), 8);
    EXPECT_EQ(o.GetNOfSurnames(), 8);
    EXPECT_EQ(o.GetNOfGenerated(), 0);
    ASSERT_EQ(o.GetNOfFileOpponents(), 27);
    const CQW_RPG_Driver& first = *o.GetOpponent(1);
    EXPECT_STREQ(first.GetTag(), "DustyMarlow");
    EXPECT_EQ(std::u16string(first.GetInitials()), u"DMA");
    EXPECT_EQ(first.GetFavTeamClass(), 1);
    EXPECT_EQ(first.GetTalent(), career.GetTalents()->GetTalent(0));
    EXPECT_EQ(first.GetTeam(), career.GetTeams()->GetTeam(0));
    EXPECT_TRUE(first.GetAIParameters().bDefensive);
    EXPECT_FLOAT_EQ(first.GetOppSkillValue(3), 0.95f);
    const CQW_RPG_Driver& last = *o.GetOpponent(27);
    EXPECT_STREQ(last.GetTag(), "RigDumont");
    EXPECT_FALSE(last.IsPermanent());
    EXPECT_EQ(last.GetTeam(), nullptr);
    for (int id = 1; id <= 27; ++id) {
        const CQW_RPG_Driver& d = *o.GetOpponent(id);
        EXPECT_EQ(d.IsPermanent(), id <= 19) << id;
        // The permanent ones start in a team of the season they join.
        const int season = id <= 7 ? 0 : 1 + (id - 8) / 4;
        if (id <= 19) {
            ASSERT_NE(d.GetTeam(), nullptr);
            EXPECT_EQ(d.GetTeam()->iSeason, season) << id;
        }
    }

    // Names from the dictionary: opponent i is row i - 1 of "OPPONENTS".
    EXPECT_EQ(std::u16string(o.GetOpponent(1)->GetName()), u"Dusty Marlow");
    EXPECT_EQ(std::u16string(o.GetOpponent(27)->GetName()), u"Rig Dumont");
    const s32 opponents = static_cast<s32>(QBID("OPPONENTS"));
    for (int id = 1; id <= 27; ++id) {
        EXPECT_EQ(std::u16string(o.GetOpponent(id)->GetName()), texts.GetString(opponents, id - 1)) << id;
    }
    const CQW_RPG_DynastyMode& d = *career.GetDynastyMode();
    const char16_t* const players[4] = {u"Player One", u"Player Two", u"Player Three", u"Player Four"};
    for (int h = 0; h < 4; ++h) EXPECT_EQ(std::u16string(d.GetMultiplayerName(h)), players[h]);

    // The XP table: Rookie's row, the Veteran's three times it.
    const int rookie[19] = {100, 60, 40, 30, 20, 50, 20, 30, 10, 5, 10, 15, 1, 10, 20, 1, 15, 1, 1};
    for (int k = 0; k < 19; ++k) {
        EXPECT_EQ(d.GetXPRow(0)[k], rookie[k]) << k;
        EXPECT_EQ(d.GetXPRow(3)[k], 3 * rookie[k]) << k;
    }

    // The races: four Season races a season, one of each other career mode; a two-player
    // race and tournaments of three, five and seven races; no more than eight cars. Five oval
    // challenges follow, one for each head-up challenge bar, and a two-player survivor race.
    ASSERT_EQ(d.GetNOfCareerRaces(), 26);
    ASSERT_EQ(d.GetNOfMultiplayerRaces(), 17);
    for (int s = 0; s < 4; ++s) {
        for (int c = 0; c < 2; ++c) EXPECT_EQ(d.GetNOfEventsForModality(Race::eSeason, s, c, 0, 0), 2);
        EXPECT_EQ(d.GetNOfEventsForModality(Race::eSeason, s, 2, 0, 0), 0);
    }
    for (int mode = Race::eChallenge; mode <= Race::eTutorial; ++mode) {
        EXPECT_EQ(d.GetNOfEventsForModality(mode, 0, 0, 0, 0), 1) << mode;
    }
    EXPECT_STREQ(d.GetCareerRace(0)->GetTag(), "Rookie_Suv_1");
    EXPECT_EQ(d.GetCareerRace(1)->GetEventId(), 1);
    EXPECT_EQ(d.GetCareerRace(2)->GetEventId(), 0);
    EXPECT_EQ(d.GetCareerRace(2)->GetChampionship(), 1);
    const Race& challenge = *d.GetCareerRace(16);
    EXPECT_EQ(challenge.GetDynastyMode(), Race::eChallenge);
    EXPECT_TRUE(challenge.GetChallengePars()->abOn[CQW_RPG_ChallengePars::eNitroSecs]);
    EXPECT_EQ(challenge.GetChallengePars()->iMinPos, 3);
    EXPECT_EQ(std::string(challenge.GetChallengeMapName()), "nitro_map");
    const struct {
        const char* tag;
        int condition;
    } bars[] = {{"OvalBraking", CQW_RPG_ChallengePars::eBrakingSecs},
                {"OvalDrafting", CQW_RPG_ChallengePars::eDraftingSecs},
                {"OvalSpeedTrap", CQW_RPG_ChallengePars::eCheckPointSpeeds},
                {"OvalGuideLine", CQW_RPG_ChallengePars::eSplineDistance},
                {"OvalTimeLimit", CQW_RPG_ChallengePars::eTimeLimit}};
    for (int i = 0; i < 5; ++i) {
        const Race& r = *d.GetCareerRace(21 + i);
        EXPECT_STREQ(r.GetTag(), bars[i].tag);
        EXPECT_EQ(r.GetDynastyMode(), Race::eChallenge) << bars[i].tag;
        EXPECT_EQ(r.GetEventId(), 0) << bars[i].tag;
        for (int k = 0; k < CQW_RPG_ChallengePars::kNConditions; ++k)
            EXPECT_EQ(r.GetChallengePars()->abOn[k], k == bars[i].condition) << bars[i].tag << " " << k;
    }
    EXPECT_FLOAT_EQ(d.GetCareerRace(23)->GetChallengePars()->fSpeedCap * 3.6f, 200.0f);
    EXPECT_EQ(d.GetCareerRace(23)->GetChallengePars()->iNOfCheckPoints, 2);
    EXPECT_LT(d.GetCareerRace(24)->GetChallengePars()->fSplineThreshOk, d.GetCareerRace(24)->GetChallengePars()->fSplineThreshKO);
    const Race& tutorial = *d.GetCareerRace(20);
    EXPECT_EQ(tutorial.GetDynastyMode(), Race::eTutorial);
    EXPECT_EQ(tutorial.GetAward().iItemIndex, 1);
    const Race& two = *d.GetMultiplayerRace(0);
    EXPECT_EQ(two.GetDynastyMode(), Race::eInstantAction);
    EXPECT_EQ(two.GetNOfHumanDrivers(), 2);
    for (int i = 1; i < 16; ++i) {
        EXPECT_EQ(d.GetMultiplayerRace(i)->GetDynastyMode(), Race::eTournament);
        const int type = i < 4 ? 0 : i < 9 ? 1 : 2;
        EXPECT_EQ(d.GetMultiplayerRace(i)->GetEventId(), i - (type == 0 ? 1 : type == 1 ? 4 : 9)) << i;
    }
    const Race& survivor = *d.GetMultiplayerRace(16);
    EXPECT_STREQ(survivor.GetTag(), "OvalSurvivor");
    EXPECT_EQ(survivor.GetDynastyMode(), Race::eSurvivor);
    EXPECT_EQ(survivor.GetEventId(), 0);
    EXPECT_EQ(survivor.GetNOfHumanDrivers(), 2);
    EXPECT_EQ(survivor.GetRaceNameRow(), 42);

    // Every race refers to records that exist.
    auto checkRace = [](const Race& r) {
        SCOPED_TRACE(r.GetTag());
        EXPECT_LE(r.GetTotalNumberOfRunners(), 8);
        EXPECT_GE(r.GetCarModelId(), 0);
        EXPECT_GE(r.GetRaceCarId(), 0);
        EXPECT_GE(r.GetTrackId(), 0);
        for (int i = 0; i < r.GetNOfFixedOpponents(); ++i) EXPECT_GE(r.GetFixedOpponent(i), 1);
        const CQW_RPG_Award& a = r.GetAward();
        const int referred = a.iType == CQW_RPG_Award::eItem     ? a.iItemIndex
                             : a.iType == CQW_RPG_Award::eTrophy ? a.iTrophyId
                             : a.iType == CQW_RPG_Award::eCar    ? a.iCarId
                             : a.iType == CQW_RPG_Award::eTrack  ? a.iTrackId
                                                                 : 0;
        EXPECT_GE(referred, 0);
        if (r.GetDynastyMode() == Race::eSeason) {
            EXPECT_EQ(r.GetNOfTotalOpponents(), 7);
        }
    };
    for (int i = 0; i < d.GetNOfCareerRaces(); ++i) checkRace(*d.GetCareerRace(i));
    for (int i = 0; i < d.GetNOfMultiplayerRaces(); ++i) checkRace(*d.GetMultiplayerRace(i));

    // The conditional awards: a Level award with an item of each type, then a
    // Championship, a Season, an Events and an All Challenges award.
    const CQW_RPG_SpecialEvents& awards = *career.GetSpecialEvents();
    ASSERT_EQ(awards.GetNOfItems(), 8);
    const int kinds[8] = {2, 2, 2, 2, 7, 9, 0, 12};
    for (int i = 0; i < 8; ++i) {
        const CQW_RPG_SpecialEventItem& a = *awards.GetItem(i);
        EXPECT_EQ(a.iKind, kinds[i]) << i;
        if (i < 4) {
            EXPECT_EQ(a.oReward.iType, CQW_RPG_Award::eItem);
            EXPECT_EQ(a.oReward.iItemType, i);
            EXPECT_GE(a.oReward.iItemIndex, 1);
        }
        for (int e = 0; e < a.iNOfEvents; ++e) EXPECT_GE(a.aiEvents[e], 0);
    }
    EXPECT_EQ(awards.GetItem(4)->oReward.iTrophyId, 0);
    EXPECT_EQ(awards.GetItem(5)->oReward.iCarId, 2);
    EXPECT_EQ(awards.GetItem(6)->iNOfEvents, 2);
    EXPECT_EQ(awards.GetItem(6)->oReward.iTeam, 0);

    // Track records: one a track, car and weather, and eight a track.
    EXPECT_EQ(career.GetTrackRecords()->GetNOfRecords(), 2 * 2 * 3 + 8 * 2);
}

TEST_F(CareerDiscRaces, ANewCareerOpensTheFirstRookieChampionship) {
    CQW_RPG_DynastyMode& d = *career.GetDynastyMode();
    EXPECT_EQ(d.GetLatestUnlockedSeason(), -1);
    career.Reset();
    for (int s = 0; s < 4; ++s) {
        for (int c = 0; c < 6; ++c) EXPECT_EQ(d.GetUnlockedEvents(s, c), s == 0 && c == 0 ? 1 : 0) << s << " " << c;
    }
    EXPECT_TRUE(career.IsCarUnlocked(0));
    EXPECT_FALSE(career.IsCarUnlocked(1));
    EXPECT_TRUE(career.IsTrackUnlocked(0));
    EXPECT_TRUE(career.IsTrackUnlocked(1));
}

TEST_F(CareerDiscRaces, EachSeasonsFirstRaceHasFourTeamsOnItsGrid) {
    career.Reset();
    for (int season = 0; season < 4; ++season) {
        SCOPED_TRACE(season);
        Race* race = FirstRaceOfSeason(season);
        ASSERT_NE(race, nullptr);
        EXPECT_EQ(race->GetSeason(), season);
        ASSERT_EQ(race->GetNOfTotalOpponents(), 7);
        std::map<const CQW_RPG_Team*, int> drivers;
        ++drivers[career.GetPlayerDriver()->GetTeam()];
        for (int i = 0; i < 7; ++i) {
            const CQW_RPG_Driver* d = race->GetOpponent(i);
            ASSERT_NE(d, nullptr) << i;
            EXPECT_TRUE(d->IsPermanent());
            EXPECT_NE(d->GetEquipedCar(), nullptr) << i;
            ASSERT_NE(d->GetTeam(), nullptr);
            ++drivers[d->GetTeam()];
        }
        ASSERT_EQ(drivers.size(), 4u);
        std::set<int> colours;
        for (const auto& team : drivers) {
            EXPECT_EQ(team.first->iSeason, season);
            EXPECT_EQ(team.second, 2);
            colours.insert(team.first->iColor);
        }
        EXPECT_EQ(colours, (std::set<int>{0, 1, 2, 3}));
    }
}

// The career's side of a season race of the sample career ended by the race layer: the
// result records filled by hand as the race layer's copy fills them, then the updates in
// the race layer's order.
TEST_F(CareerDiscRaces, ASeasonRaceResultRaisesThePlayersXP) {
    career.Reset();
    Race* race = FirstRaceOfSeason(0);
    ASSERT_NE(race, nullptr);
    race->ClearResults();
    RPG::sRPGSystem_RaceResults& mine = *race->GetRaceResults(0);
    mine.iPosition = 0;
    mine.fTotalTime = 131.5f;
    mine.fLapBestTime = 65.2f;
    mine.fCarCondition = 80.0f;
    mine.bFinished = true;
    mine.iNOfOvertakes = 3;
    mine.iNOfCleanLaps = 2;
    mine.fDistance = 2400.0f;
    mine.iLapsCompleted = 2;
    for (int i = 0; i < 7; ++i) {
        RPG::sRPGSystem_RaceResults& r = *race->GetOpponentResult(i);
        r.iPosition = i + 1;
        r.fTotalTime = 132.0f + i;
        r.fLapBestTime = 65.5f + i;
        r.fCarCondition = 70.0f;
        r.bFinished = true;
        r.iLapsCompleted = 2;
    }
    CQW_RPG_Driver& player = *career.GetPlayerDriver();
    const int xp = player.GetXP();
    ASSERT_TRUE(career.AfterCareerRace(race));
    EXPECT_EQ(player.GetNOfRacesDone(), 1);
    const int gained = race->GetTotalXPGained(&player, &mine);
    EXPECT_GT(gained, 0);
    EXPECT_EQ(player.GetXP(), xp + gained);
    EXPECT_TRUE(mine.bRaceRecord);
    EXPECT_TRUE(player.HasWonRace(race->GetId()));
    EXPECT_EQ(player.GetTotalKM(), 2);
    EXPECT_EQ(career.GetDynastyMode()->GetUnlockedEvents(0, 0), 2);
    EXPECT_EQ(race->GetOpponent(0)->GetNOfRacesDone(), 1);
}
