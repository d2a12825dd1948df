// The game model: its life, the menu modes' race selection, the awards a race grants and
// their table, the movie choosers of the selected race, and attract races.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "GameLib/Sound/CQW_SoundManager.h"
#include "Main/Career/CQW_RPG_SpecialEventItem.h"
#include "Main/Model/CDUXSettings.h"
#include "Main/Model/CDUX_GameModel.h"
#include "tests/Main/Model/ModelRig.h"

using CareerTest::Repeat;
using ModelTest::ModelRig;
// Drives the game model through small careers written as XML and checks what it selects, grants,
// names and puts back. A test that needs a career sets the texts on a ModelRig before Load, calls
// the model, then reads the outcome both from the model and from the career objects it changed.
// SetMenuMode is the usual way in: it selects a race by itself, so a test that wants another race
// selects it afterwards. An attract race alters the shared race object, so SetMenuMode is paired
// with UninitArcadeMode, which puts the race back while the mode is still attract.
typedef CDUX_GameModel M;

TEST(CDUX_GameModel, LifeAndDefaults) {
    // The inner block ends the model's life before the last check: the sound manager's global
    // pointer is null before the model, set while it lives, and null again once its destructor has
    // run.
    ASSERT_EQ(CQW_SoundManager::s_poSoundManager, nullptr);
    {
        CDUX_GameModel model;
        EXPECT_NE(CQW_SoundManager::s_poSoundManager, nullptr);
        ASSERT_NE(model.GetSettings(), nullptr);
        EXPECT_EQ(model.GetMenuMode(), M::eMM_None);
        EXPECT_EQ(model.GetAwardSource(), -1);
        EXPECT_EQ(model.GetAwardKind(), -1);
        EXPECT_EQ(model.GetUnlockViewKind(), -1);
        EXPECT_EQ(model.GetArcadePlayerCount(), 1);
        EXPECT_EQ(model.GetStartupState(), 0);
        EXPECT_FALSE(model.IsTipDialogAlreadyShown(3));
        model.SetTipDialogAlreadyShown(3, true);
        model.SetTipDialogAlreadyShown(10, true);  // no such tip
        EXPECT_TRUE(model.IsTipDialogAlreadyShown(3));
        model.ClearTipDialogs();
        EXPECT_FALSE(model.IsTipDialogAlreadyShown(3));
        // Without a career nothing is selected: the choosers answer none.
        EXPECT_EQ(model.GetGOLayout(0), nullptr);
        EXPECT_EQ(model.GetGORaceResults(0), nullptr);
        EXPECT_EQ(model.GetLoadingFromRace(true), nullptr);
        EXPECT_EQ(model.GetGaugeName(), nullptr);
        // With no career loaded there is no race to select or change, so both mode changes and the
        // clean-up have to pass without one. The clean-up still does its own part: the arcade
        // player count goes from its default of 1 to 0.
        model.SetMenuMode(M::eMM_QuickRace);
        model.SetMenuMode(M::eMM_Attract);
        model.UninitArcadeMode();
        EXPECT_EQ(model.GetArcadePlayerCount(), 0);
    }
    EXPECT_EQ(CQW_SoundManager::s_poSoundManager, nullptr);
}

// ---- menu modes ------------------------------------------------------------------------

namespace {

// Instant Action (id 0), Time Attack 1, a Challenge 2 and a Season race 3 in the career
// list; the multiplayer challenges Top Limit 4 and Speedtrap 5.
const char kModeRaces[] =
    "<IA DynastyMode=\"Instant Action\"><NOfOpponents>3</NOfOpponents><OpponentsLevel>1</OpponentsLevel></IA>"
    "<TA DynastyMode=\"Time Attack\"/>"
    "<Ch DynastyMode=\"Challenge\"><ChallengeType>Nitro</ChallengeType></Ch>"
    "<S DynastyMode=\"Season\"><OpponentsLevel>1</OpponentsLevel></S>"
    "<Top DynastyMode=\"Challenge\"><ChallengeEventType>Top Limit</ChallengeEventType><Multiplayer>yes</Multiplayer>"
    "</Top>"
    "<Trap DynastyMode=\"Challenge\"><ChallengeEventType>Speedtrap</ChallengeEventType><Multiplayer>yes</Multiplayer>"
    "</Trap>";

// One menu mode and the selection expected after it. The mode is kept as a plain number and cast
// to the enumeration when used. The quick level is read from race 0 in each row, so a 1 there
// means the mode left that race as its XML gave it.
struct SModeCase {
    const char* what;
    int mode;
    int level;          // of the player's driver
    int selectedRace;   // -1: none
    int raceMode;
    int eventType;      // challenge event type, -1: as it was (0)
    bool multiplayer;
    int quickLevel;     // opponents level of the Instant Action race
};

// The event id stays 0 in each row and counts within the races that fit the mode, not within the
// whole list. Event 0 of the challenges is therefore race 2 in the career list, race 4 for
// multiplayer Top Limit and race 5 for multiplayer Speedtrap.
const SModeCase kModeCases[] = {
    {"quick race, level 1: opponents of level 2", 0x100, 1, 0, 3, 0, false, 2},
    {"quick race, level 5: opponents of level 5", 0x100, 5, 0, 3, 0, false, 5},
    {"time attack", 0x400, 1, 1, 2, 0, false, 1},
    {"multiplayer Top Limit", 0x804, 1, 4, 1, 1, true, 1},
    {"multiplayer Speedtrap", 0x805, 1, 5, 1, 2, true, 1},
    {"challenges, the career list", 0x1000, 1, 2, 1, 0, false, 1},
    {"career: the selection stays", 0x200, 1, 3, 0, 0, false, 1},
};

}  // namespace

// Each row gets a fresh rig, because a quick race writes the opponents' level into the race object
// and would spoil the rows after it.
TEST(CDUX_GameModel, SetMenuMode) {
    for (const SModeCase& c : kModeCases) {
        SCOPED_TRACE(c.what);
        ModelRig r;
        r.rig.Set("Races", kModeRaces);
        r.Load();
        r.Player().SetLevel(c.level);
        // From the Season race, event 3 of the multiplayer list.
        r.Select(3);
        // Starting in multiplayer mode makes the rows that expect false prove something:
        // SetMenuMode has to switch the flag off itself, even for the career row, whose race
        // selection stays.
        r.Dynasty().SetMultiplayerMode(true);
        r.Dynasty().GetSelection().iEventId = 0;
        r.model.SetMenuMode(static_cast<M::EMenuMode>(c.mode));
        EXPECT_EQ(r.model.GetMenuMode(), c.mode);
        const CQW_RPG_DynastyMode::SSelection& s = r.Dynasty().GetSelection();
        EXPECT_EQ(s.iMode, c.raceMode);
        EXPECT_EQ(s.iEventId, 0);
        EXPECT_EQ(s.iChallengeEventType, c.eventType);
        EXPECT_EQ(r.Dynasty().IsMultiplayerMode(), c.multiplayer);
        ASSERT_NE(r.Dynasty().GetSelectedRace(), nullptr);
        EXPECT_EQ(r.Dynasty().GetSelectedRace()->GetId(), c.selectedRace);
        // The level is written to the quick race alone: with a level 5 driver race 0 goes from 1
        // to 5, while the Season race keeps its 1.
        EXPECT_EQ(r.Race(0)->GetOpponentsLevel(), c.quickLevel);
        EXPECT_EQ(r.Race(3)->GetOpponentsLevel(), 1);
    }
}

// The list holds a Season race and no Instant Action race, so quick race finds nothing to select.
// The driver's level 7 must then not land on race 0, which is the Season race here.
TEST(CDUX_GameModel, QuickRaceWithoutARaceChangesNoRace) {
    ModelRig r;
    r.rig.Set("Races", "<S DynastyMode=\"Season\"><OpponentsLevel>1</OpponentsLevel></S>");
    r.Load();
    r.Player().SetLevel(7);
    r.model.SetMenuMode(M::eMM_QuickRace);
    EXPECT_EQ(r.Dynasty().GetSelectedRace(), nullptr);
    EXPECT_EQ(r.Race(0)->GetOpponentsLevel(), 1);
}

// ---- awards ----------------------------------------------------------------------------

namespace {

// An award of a condition and a reward element.
std::string Award(const std::string& tag, const std::string& condition, const std::string& reward) {
    return "<" + tag + ">" + condition + reward + "</" + tag + ">";
}

}  // namespace

// Thresholds 100 i: award 0 wants 300 XP and gives a skill point, award 1 wants level 2
// and gives 150 XP; a level-2 driver with 150 XP gets award 1, which brings award 0.
TEST(CDUX_GameModel, AwardsUpdateGrantsUntilNoneIsLeft) {
    ModelRig r;
    r.rig.Set("Awards", Award("A0", "<C Type=\"XP\">300</C>", "<R Type=\"SkillPoint\">1</R>") +
                            Award("A1", "<C Type=\"Level\">2</C>", "<R Type=\"XP\">150</R>"));
    r.Load();
    // 150 XP lies between the thresholds 100 and 200, which makes level 2. The skill points are
    // read after this, so those gained on the way to level 2 do not count in the sum below.
    r.Player().IncXP(150);
    ASSERT_EQ(r.Player().GetLevel(), 2);
    const int points = r.Player().GetSkillPoints();
    CQW_RPG_SpecialEvents& awards = *r.model.GetRPGSystem()->GetSpecialEvents();

    // A value other than -1 is put in first, so that the check after the update shows it was reset
    // and not merely never set.
    r.model.SetUnlockViewKind(1);
    // Award 0 stands before award 1 but is earned only through it: 150 + 150 = 300 XP. A single
    // pass in list order would miss it, so the update has to look again after each grant until
    // nothing more is earned.
    EXPECT_TRUE(r.model.AwardsUpdate());
    EXPECT_EQ(r.model.GetUnlockViewKind(), -1);
    EXPECT_TRUE(r.model.AreAwardsUpdated());
    EXPECT_EQ(r.Player().GetXP(), 300);
    EXPECT_EQ(r.Player().GetLevel(), 4);
    EXPECT_EQ(r.Player().GetSkillPoints(), points + 2 * 2 + 1) << "two levels of 2 points, and the award";
    // Two different states are checked here. The pending flag of an award falls when it is given,
    // while the model's table, one row for each award type, keeps the award until a screen has
    // shown it.
    EXPECT_FALSE(awards.GetItem(0)->bPending);
    EXPECT_FALSE(awards.GetItem(1)->bPending);
    EXPECT_EQ(r.model.GetNOfPendingAwards(CQW_RPG_Award::eXP, 0), 1);
    EXPECT_EQ(r.model.GetPendingAward(CQW_RPG_Award::eXP, 0), awards.GetItem(1));
    EXPECT_EQ(r.model.GetNOfPendingAwards(CQW_RPG_Award::eSkillPoint, 0), 1);
    EXPECT_EQ(r.model.GetPendingAward(CQW_RPG_Award::eSkillPoint, 0), awards.GetItem(0));
    EXPECT_EQ(r.model.GetPendingAward(CQW_RPG_Award::eSkillPoint, 1), nullptr);

    // The second call grants nothing and answers from the table: XP is the first type
    // with an award waiting.
    awards.GetItem(1)->bPending = true;
    // The award's flag was raised again just above and its condition still holds, so a second
    // grant would bring 450 XP. The total stays at 300 because the updated mark stops the
    // granting.
    EXPECT_TRUE(r.model.AwardsUpdate());
    EXPECT_EQ(r.Player().GetXP(), 300);
    EXPECT_EQ(r.model.GetAwardSource(), 0);
    EXPECT_EQ(r.model.GetAwardKind(), CQW_RPG_Award::eXP);

    // Once every type is shown, the second call answers false with source 1 and kind 7.
    for (int type = 0; type < M::kNAwardTypes; ++type) {
        // With the third argument true, each call that answers true also takes one entry out of
        // the row, so the empty loop body is enough: it ends when the row is empty. The null
        // pointer shows that the out flag is optional.
        while (r.model.IsGlobalAwardAvail(type, nullptr, true, -1)) {
        }
    }
    EXPECT_FALSE(r.model.AwardsUpdate());
    EXPECT_EQ(r.model.GetAwardSource(), 1);
    EXPECT_EQ(r.model.GetAwardKind(), 7);

    // A new race: nothing more to grant.
    r.model.SetAwardsUpdated(false);
    // Clearing the updated mark allows granting again, so the flag raised earlier in this test has
    // to go first. Otherwise award 1 would still be there to give and the update would not answer
    // false.
    awards.GetItem(1)->bPending = false;
    EXPECT_FALSE(r.model.AwardsUpdate());
    EXPECT_EQ(r.model.GetNOfPendingAwards(CQW_RPG_Award::eXP, 0), 0);
}

TEST(CDUX_GameModel, IsGlobalAwardAvailBringsTheChosenAwardToTheTop) {
    ModelRig r;
    // Both awards are earned at level 1 and give 0 XP, so they share the XP row and granting them
    // changes no level that could disturb the counts.
    r.rig.Set("Awards", Repeat(2, Award("B#", "<C Type=\"Level\">1</C>", "<R Type=\"XP\">0</R>")));
    r.Load();
    ASSERT_TRUE(r.model.AwardsUpdate());
    CQW_RPG_SpecialEvents& awards = *r.model.GetRPGSystem()->GetSpecialEvents();
    const int xp = CQW_RPG_Award::eXP;
    ASSERT_EQ(r.model.GetNOfPendingAwards(xp, 0), 2);

    // An index past the count moves nothing.
    EXPECT_TRUE(r.model.IsGlobalAwardAvail(xp, nullptr, false, 2));
    EXPECT_EQ(r.model.GetPendingAward(xp, 0), awards.GetItem(0));

    // The flag starts with the opposite of the expected value, so the check fails if the call
    // leaves it unwritten. It comes back as the reverse of the answer: false when an award was
    // there, true when the row was empty.
    bool none = true;
    EXPECT_TRUE(r.model.IsGlobalAwardAvail(xp, &none, true, 0));
    EXPECT_FALSE(none);
    EXPECT_EQ(r.model.GetAwardSource(), 0);
    EXPECT_EQ(r.model.GetAwardKind(), xp);
    EXPECT_EQ(r.model.GetNOfPendingAwards(xp, 0), 1);
    EXPECT_EQ(r.model.GetPendingAward(xp, 0), awards.GetItem(1));
    // Index -1 chooses no particular award and takes the one on top, which empties the row. The
    // call after it finds nothing, although index 0 was valid a moment before.
    EXPECT_TRUE(r.model.IsGlobalAwardAvail(xp, &none, true, -1));
    EXPECT_FALSE(r.model.IsGlobalAwardAvail(xp, &none, true, 0));
    EXPECT_TRUE(none);
    EXPECT_EQ(r.model.GetNOfPendingAwards(xp, 0), 0);
    // Kinds outside the eight are empty.
    EXPECT_FALSE(r.model.IsGlobalAwardAvail(-1, &none, true, 0));
    EXPECT_FALSE(r.model.IsGlobalAwardAvail(8, &none, true, 0));
    EXPECT_TRUE(none);
}

// Forty-one awards of one type are all given; the list keeps forty. An award of no type
// is given and listed nowhere.
TEST(CDUX_GameModel, AwardsBeyondTheTableAreGivenNotListed) {
    ModelRig r;
    // Forty-one awards are one more than a row holds, so the last has no place to go. The points
    // must still rise by 41, since giving an award does not depend on finding room for it.
    r.rig.Set("Awards", Repeat(41, Award("X#", "<C Type=\"Level\">1</C>", "<R Type=\"SkillPoint\">1</R>")) +
                            Award("U", "<C Type=\"Level\">1</C>", "<R Type=\"Bogus\">1</R>"));
    r.Load();
    const int points = r.Player().GetSkillPoints();
    EXPECT_TRUE(r.model.AwardsUpdate());
    EXPECT_EQ(r.Player().GetSkillPoints(), points + 41);
    CQW_RPG_SpecialEvents& awards = *r.model.GetRPGSystem()->GetSpecialEvents();
    for (int i = 0; i < awards.GetNOfItems(); ++i) EXPECT_FALSE(awards.GetItem(i)->bPending) << i;
    EXPECT_EQ(r.model.GetNOfPendingAwards(CQW_RPG_Award::eSkillPoint, 0), M::kMaxPendingAwards);
    // The sum over all the rows must equal one full row. A larger sum would mean that the
    // forty-first award, or the one of unknown type, had slipped into another row.
    int listed = 0;
    for (int type = 0; type < M::kNAwardTypes; ++type) listed += r.model.GetNOfPendingAwards(type, 0);
    EXPECT_EQ(listed, M::kMaxPendingAwards);
}

// ---- movie choosers --------------------------------------------------------------------

namespace {

// Career list: Season 0 (car C1), Challenge 1, Time Attack 2, Instant Action 3, Practice
// 4, Tutorial 5, Survivor 6; multiplayer list: Instant Action 7 (car C0), tournaments of
// 3 races (8 to 10) and of 4 (11 to 14), Survivor 15.
const std::string kChooserRaces =
    "<S DynastyMode=\"Season\"><CarModel>C1</CarModel></S><Ch DynastyMode=\"Challenge\"/>"
    "<TA DynastyMode=\"Time Attack\"/><IA DynastyMode=\"Instant Action\"/><P DynastyMode=\"Practice\"/>"
    "<Tu DynastyMode=\"Tutorial\"/><Sv DynastyMode=\"Survivor\"/>"
    "<M DynastyMode=\"Instant Action\"><Multiplayer>yes</Multiplayer><CarModel>C0</CarModel></M>" +
    Repeat(3, "<Three# DynastyMode=\"Tournament\"><TournamentType>Short</TournamentType>"
              "<Multiplayer>yes</Multiplayer></Three#>") +
    Repeat(4, "<Four# DynastyMode=\"Tournament\"><TournamentType>Medium</TournamentType>"
              "<Multiplayer>yes</Multiplayer></Four#>") +
    "<MSv DynastyMode=\"Survivor\"><Multiplayer>yes</Multiplayer></MSv>";

// Marks the rows that accept any of the loading screens. It is recognised by its address and not
// by its text, so a row has to use this very array; an equal string literal would be compared as a
// movie name.
const char kRandom[] = "random loading screen";

enum EChooser { eLayout, eResults, eLoading, eGauge };

// One call of one chooser. A null movie means that the chooser must answer null, and the setup,
// where there is one, changes the selected race just before the call.
struct SChooserCase {
    const char* what;
    int race;  // -1: none selected
    int menuMode;
    EChooser chooser;
    int argument;  // the viewport, or whether the race was finished
    const char* movie;
    std::function<void(CQW_RPG_Race&)> setup = nullptr;
};

// "Menu\loading_screen1.vxf" to "...3.vxf".
bool IsLoadingScreen(const std::string& name) {
    // The length is compared first, which keeps the index of the digit inside the string. The name
    // is 19 characters of head, one digit and 4 of tail, 24 in all; a digit of 0 or 4 is refused.
    const std::string head = "Menu\\loading_screen", tail = ".vxf";
    return name.size() == head.size() + 1 + tail.size() && name.compare(0, head.size(), head) == 0 &&
           name[head.size()] >= '1' && name[head.size()] <= '3' && name.compare(head.size() + 1, tail.size(), tail) == 0;
}

// The rows pair menu modes with races that do not always belong together, to show which of the two
// decides. Race 2 under career mode gets the Time Attack result, so the race counts there, while
// Season race 0 under 0x400 gets the versus-the-clock result from the menu mode. The attract
// overlay needs the mode to be exactly 0x2000: 0x2100 gives the ordinary one.
const SChooserCase kChooserCases[] = {
    {"multiplayer overlay, viewport 1", 7, 0x800, eLayout, 1, "Menu\\X2_multiplayer.vxf"},
    {"multiplayer overlay, viewport 2", 7, 0x800, eLayout, 2, nullptr},
    {"single player, viewport 1", 0, 0x200, eLayout, 1, nullptr},
    {"Season", 0, 0x200, eLayout, 0, "Menu\\X2_Career.vxf"},
    {"Challenge", 1, 0x1000, eLayout, 0, "Menu\\X2_OverPrint_ch.vxf"},
    {"Time Attack", 2, 0x400, eLayout, 0, "Menu\\X2_vsClock.vxf"},
    {"attract", 3, 0x2000, eLayout, 0, "Menu\\GO_Attract.vxf"},
    {"Instant Action, the attract bit among others", 3, 0x2100, eLayout, 0, "Menu\\X2_OverPrint.vxf"},
    {"Practice", 4, 0x8000, eLayout, 0, "Menu\\X2_vsOpp.vxf"},
    {"Tutorial", 5, 0x4000, eLayout, 0, "Menu\\X2_overprint_tutorial.vxf"},
    {"Survivor has no overlay", 6, 0, eLayout, 0, nullptr},
    {"no race selected", -1, 0x200, eLayout, 0, nullptr},

    {"multiplayer end, viewport 0", 7, 0x800, eResults, 0, "Menu\\GO_SRaceResult.vxf"},
    {"multiplayer end, viewport 2", 15, 0x800, eResults, 2, nullptr},
    {"Season end", 0, 0x200, eResults, 0, "Menu\\endrace_season.vxf"},
    {"Instant Action end", 3, 0x100, eResults, 0, "Menu\\endrace_season.vxf"},
    {"Practice end", 4, 0x8000, eResults, 0, "Menu\\endrace_season.vxf"},
    {"Challenge end", 1, 0x1000, eResults, 0, "Menu\\endrace_ch.vxf"},
    {"Time Attack end", 2, 0x400, eResults, 0, "Menu\\endrace_ch.vxf"},
    {"Tutorial end", 5, 0x4000, eResults, 0, "Menu\\endrace_ch.vxf"},
    {"Survivor end", 6, 0, eResults, 0, "Menu\\endrace_multiplayer.vxf"},
    {"no race, no end", -1, 0x200, eResults, 0, nullptr},

    {"an unfinished race", 0, 0x200, eLoading, 0, kRandom},
    {"an unfinished race, none selected", -1, 0x200, eLoading, 0, kRandom},
    {"a finished race, none selected", -1, 0x200, eLoading, 1, nullptr},
    {"Time Attack", 2, 0x200, eLoading, 1, "Menu\\race_result_vsclock.vxf"},
    {"challenges", 1, 0x1000, eLoading, 1, "Menu\\challenge_result.vxf"},
    {"versus the clock with a record", 0, 0x400, eLoading, 1, "Menu\\vsclock_results.vxf",
     [](CQW_RPG_Race& race) { race.GetRaceResults(0)->bRaceRecord = true; }},
    {"versus the clock without one", 0, 0x400, eLoading, 1, kRandom},
    {"career", 0, 0x200, eLoading, 1, "Menu\\race_results.vxf"},
    {"a tournament of 3 races", 8, 0x800, eLoading, 1, "Menu\\multiplayerrace_results1.vxf"},
    {"a tournament of 4 races", 11, 0x800, eLoading, 1, kRandom},
    {"survivor", 15, 0x800, eLoading, 1, "Menu\\multiplayerrace_result.vxf"},
    {"a multiplayer Instant Action race", 7, 0x800, eLoading, 1, "Menu\\multiplayerrace_result.vxf"},
    {"quick race", 3, 0x100, eLoading, 1, "Menu\\quickrace_results.vxf"},
    {"versus opponents", 4, 0x8000, eLoading, 1, "Menu\\quickrace_results.vxf"},
    {"any other", 4, 0x4000, eLoading, 1, kRandom},

    {"a multiplayer race's gauge", 7, 0x800, eGauge, 0, "rpm_gauge_mp_01"},
    {"two characters of the car's gauge", 0, 0x200, eGauge, 0, "rpm_gauge_ga"},
    {"a car outside the table", 3, 0x100, eGauge, 0, "rpm_gauge_",
     [](CQW_RPG_Race& race) { race.SetCarModelId(99); }},
    {"no race, no gauge", -1, 0x200, eGauge, 0, nullptr},
};

}  // namespace

// One rig serves all the rows, so each row first undoes what an earlier one may have left in the
// mode, the selection and the race results.
TEST(CDUX_GameModel, MovieChoosers) {
    ModelRig r;
    // The gauge texts differ in length on purpose: "01" is used whole, giving rpm_gauge_mp_01 in
    // multiplayer, while "gauge7" is cut to its first two characters, giving rpm_gauge_ga.
    r.rig.Set("Cars", "<C0><RPM><RPM_Gauge>01</RPM_Gauge></RPM></C0><C1><RPM><RPM_Gauge>gauge7</RPM_Gauge></RPM></C1>");
    r.rig.Set("Races", kChooserRaces);
    r.Load();
    for (const SChooserCase& c : kChooserCases) {
        SCOPED_TRACE(c.what);
        // The mode as the flow sets it, then the race the menus chose.
        r.model.SetMenuMode(static_cast<M::EMenuMode>(c.menuMode));
        // For the attract row this puts the altered race back at once, before the next row changes
        // the mode and the chance is lost. The menu mode itself stays, which is why that row still
        // gets the attract overlay.
        r.model.UninitArcadeMode();
        if (c.race >= 0) {
            CQW_RPG_Race* race = r.Select(c.race);
            ASSERT_NE(race, nullptr);
            // The record row sets a flag in the results of race 0, and the next row uses the same
            // race and expects no record, so the results are cleared before the setup runs.
            race->ClearResults();
            if (c.setup) c.setup(*race);
        } else {
            // An event id beyond the end of the list leaves no race selected. It has to be set
            // after SetMenuMode, which makes a selection of its own.
            r.Dynasty().GetSelection().iEventId = 99;
        }
        const char* movie = nullptr;
        switch (c.chooser) {
        case eLayout:
            movie = r.model.GetGOLayout(c.argument);
            break;
        case eResults:
            movie = r.model.GetGORaceResults(c.argument);
            break;
        case eLoading:
            movie = r.model.GetLoadingFromRace(c.argument != 0);
            break;
        case eGauge:
            movie = r.model.GetGaugeName();
            break;
        }
        if (!c.movie) {
            EXPECT_EQ(movie, nullptr) << movie;
        } else if (c.movie == kRandom) {
            ASSERT_NE(movie, nullptr);
            EXPECT_TRUE(IsLoadingScreen(movie)) << movie;
        } else {
            ASSERT_NE(movie, nullptr);
            EXPECT_STREQ(movie, c.movie);
        }
    }
}

TEST(CDUX_GameModel, LoadingScreenDigitFromTheTicks) {
    // Ticks and the digit one step of the generator gives: the count wraps at 2^32, and
    // a seed that the generator's mask turns into 0 stays at 0 (digit 1).
    const struct {
        uint32_t ticks;
        char digit;
    } cases[] = {{0, '1'}, {1000, '2'}, {0xFFFFFFFFu, '1'}, {123459621u, '1'}, {2328, '3'}};
    for (const auto& c : cases) EXPECT_EQ(M::LoadingScreenDigit(c.ticks), c.digit) << c.ticks;
    // The sweep gathers the digits of some 14,000 tick values and two large ones. Comparing the
    // whole set shows both that each of the three digits turns up and that no other character
    // does.
    std::set<char> digits;
    for (uint32_t t = 0; t < 100000; t += 7) digits.insert(M::LoadingScreenDigit(t));
    digits.insert(M::LoadingScreenDigit(0xFFFFFFFFu));
    digits.insert(M::LoadingScreenDigit(0x7FFFFF00u));
    EXPECT_EQ(digits, (std::set<char>{'1', '2', '3'}));
    // One buffer, its digit rewritten in place.
    EXPECT_EQ(M::GetRandomLoadingScreen(), M::GetRandomLoadingScreen());
}

// ---- attract ---------------------------------------------------------------------------

namespace {

// Three opponents, level 6 and 4 laps are this race's own values. The attract set-up replaces
// them, so each change and each return can be told apart.
const char kAttractRace[] =
    "<IA DynastyMode=\"Instant Action\"><NOfOpponents>3</NOfOpponents><OpponentsLevel>6</OpponentsLevel>"
    "<NOfLaps>4</NOfLaps><Track>T0</Track><CarModel>C0</CarModel></IA>";

int UsedCount(const uint8_t* flags, int n) {
    int used = 0;
    for (int i = 0; i < n; ++i) used += flags[i] != 0;
    return used;
}

}  // namespace

// With three tracks the choice is between 0 and 1. Run 0 marks one of them and run 1 the other;
// run 2 finds both used, clears the flags and marks one again, so the count goes 1, 2, 1, 2 over
// the six runs.
TEST(CDUX_GameModel, AttractTakesEveryTrackButTheLastInTurn) {
    ModelRig r;
    r.rig.Set("Tracks", Repeat(3, "<T#/>"));
    r.rig.Set("Races", kAttractRace);
    r.Load();
    CQW_RPG_Race& race = *r.Race(0);
    const uint8_t* tracks = r.model.GetAttractTrackFlags();
    std::set<int> seen;
    for (int run = 0; run < 6; ++run) {
        SCOPED_TRACE(run);
        r.model.SetMenuMode(M::eMM_Attract);
        ASSERT_EQ(r.Dynasty().GetSelectedRace(), &race);
        EXPECT_TRUE(race.GetTrackId() == 0 || race.GetTrackId() == 1) << race.GetTrackId();
        seen.insert(race.GetTrackId());
        EXPECT_EQ(tracks[2], 0);
        EXPECT_EQ(UsedCount(tracks, 2), run % 2 + 1) << "both used: the flags start again";
        EXPECT_EQ(race.GetNOfLaps(), M::kAttractLaps);
        EXPECT_EQ(r.model.GetSavedLapCount(), 4);
        // Attract has no human driver: the human's place goes to one more opponent, 3 + 1 = 4, and
        // the human count falls from 1 to 0. Ending the race reverses both.
        EXPECT_EQ(race.GetNOfTotalOpponents(), 4);
        EXPECT_EQ(race.GetNOfHumanDrivers(), 0);
        EXPECT_EQ(race.GetOpponentsLevel(), 1);
        EXPECT_EQ(r.Dynasty().GetSelection().iMode, CQW_RPG_Race::eInstantAction);

        // A second set-up before the race ends changes nothing.
        const int track = race.GetTrackId();
        // Repeated without a guard, the set-up would add a fifth opponent and save the attract
        // laps over the race's own 4, which could then no longer be put back.
        r.model.InitAttractMode();
        EXPECT_EQ(race.GetTrackId(), track);
        EXPECT_EQ(race.GetNOfTotalOpponents(), 4);
        EXPECT_EQ(r.model.GetSavedLapCount(), 4);

        r.model.UninitArcadeMode();
        EXPECT_EQ(race.GetNOfLaps(), 4);
        EXPECT_EQ(race.GetNOfTotalOpponents(), 3);
        EXPECT_EQ(race.GetNOfHumanDrivers(), 1);
        EXPECT_EQ(r.model.GetArcadePlayerCount(), 0);
        // Ended twice, it is put back once.
        r.model.UninitArcadeMode();
        // A second subtraction would leave 2 opponents, so the undoing has to remember that it was
        // already done.
        EXPECT_EQ(race.GetNOfTotalOpponents(), 3);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1}));
}

// The rule of leaving out the last track cannot hold when there is just one: track 0 is then taken
// on every run. With no track at all the race is left unchanged, with its laps, its 3 opponents
// and its human driver.
TEST(CDUX_GameModel, AttractWithOneTrackOrNone) {
    {
        ModelRig r;
        r.rig.Set("Tracks", "<T0/>");
        r.rig.Set("Races", kAttractRace);
        r.Load();
        for (int run = 0; run < 3; ++run) {
            r.model.SetMenuMode(M::eMM_Attract);
            EXPECT_EQ(r.Race(0)->GetTrackId(), 0);
            EXPECT_EQ(r.Race(0)->GetNOfLaps(), M::kAttractLaps);
            r.model.UninitArcadeMode();
        }
    }
    {
        ModelRig r;
        r.rig.Set("Tracks", "");
        r.rig.Set("Races", "<IA DynastyMode=\"Instant Action\"><NOfOpponents>3</NOfOpponents><NOfLaps>4</NOfLaps></IA>");
        r.Load();
        r.model.SetMenuMode(M::eMM_Attract);
        EXPECT_EQ(r.Race(0)->GetNOfLaps(), 4);
        EXPECT_EQ(r.Race(0)->GetNOfTotalOpponents(), 3);
        EXPECT_EQ(r.Race(0)->GetNOfHumanDrivers(), 1);
        // Nothing was set up, so ending must put nothing back: a saved lap count written here
        // regardless could replace the race's own 4.
        r.model.UninitArcadeMode();
        EXPECT_EQ(r.Race(0)->GetNOfLaps(), 4);
    }
}

// Seventeen cars: the Veteran car (16) is not eligible while a Veteran race is not won.
// Once the others are used, the search clears the flags and takes another, and it always
// ends.
TEST(CDUX_GameModel, AttractCarsSkipTheIneligibleVeteranCar) {
    // The cars are numbered from 0, so the seventeenth is number 16, the Veteran car. The Veteran
    // Season race added to the list is what keeps it out until that race is won.
    ModelRig r;
    r.rig.Set("Cars", Repeat(17, "<C#/>"));
    r.rig.Set("Races", std::string(kAttractRace) + "<V DynastyMode=\"Season\"><Season>Veteran</Season></V>");
    r.Load();
    ASSERT_FALSE(r.model.GetRPGSystem()->VeteranSeasonWon());
    const uint8_t* cars = r.model.GetAttractCarFlags();
    std::set<int> chosen;
    for (int run = 0; run < 40; ++run) {
        r.model.SetMenuMode(M::eMM_Attract);
        const int car = r.Race(0)->GetCarModelId();
        EXPECT_NE(car, CQW_RPG_System::kVeteranCar);
        EXPECT_EQ(cars[car], 1);
        // Sixteen cars are eligible, so run 15 marks the last of them and run 16 starts again with
        // one flag. Forty runs pass that restart twice, which would show a search that stuck or
        // fell back on car 16.
        EXPECT_EQ(UsedCount(cars, 17), run % 16 + 1) << run;
        chosen.insert(car);
        r.model.UninitArcadeMode();
    }
    EXPECT_EQ(chosen.size(), 16u);
    // Won, it is eligible.
    r.Player().AddWonRace(1);
    ASSERT_TRUE(r.model.GetRPGSystem()->VeteranSeasonWon());
    // The forty runs above leave 40 - 32 = 8 flags set. With the Veteran car eligible 9 of the 17
    // are unused, so taking an unused car each time reaches it within nine runs; the limit of 40
    // only keeps a failure from looping for ever.
    for (int run = 0; run < 40 && !chosen.count(CQW_RPG_System::kVeteranCar); ++run) {
        r.model.SetMenuMode(M::eMM_Attract);
        chosen.insert(r.Race(0)->GetCarModelId());
        r.model.UninitArcadeMode();
    }
    EXPECT_TRUE(chosen.count(CQW_RPG_System::kVeteranCar));
}

// A full grid takes no twenty-first opponent, and keeps its twenty afterwards.
TEST(CDUX_GameModel, AttractOnAFullGrid) {
    ModelRig r;
    r.rig.Set("Races", "<IA DynastyMode=\"Instant Action\"><NOfOpponents>20</NOfOpponents></IA>");
    r.Load();
    r.model.SetMenuMode(M::eMM_Attract);
    EXPECT_EQ(r.Race(0)->GetNOfTotalOpponents(), CQW_RPG_Race::kMaxOpponents);
    // Ending an attract race takes back an opponent only if one was added. Taking one away
    // regardless would leave this race with 19.
    r.model.UninitArcadeMode();
    EXPECT_EQ(r.Race(0)->GetNOfTotalOpponents(), CQW_RPG_Race::kMaxOpponents);
}

// The attract changes are undone only while the menu mode is attract.
TEST(CDUX_GameModel, UninitOutsideAttractUndoesNothing) {
    ModelRig r;
    r.rig.Set("Races", kAttractRace);
    r.Load();
    r.model.SetMenuMode(M::eMM_Attract);
    // Leaving attract by a mode change alone loses the way back. The race keeps the attract
    // values, and the next set-up treats them as the race's own: it saves the attract laps in
    // place of the 4 and adds another opponent, 3 + 1 + 1 = 5. To restore the race,
    // UninitArcadeMode has to run before the mode changes.
    r.model.SetMenuMode(M::eMM_None);
    r.model.UninitArcadeMode();
    EXPECT_EQ(r.Race(0)->GetNOfLaps(), M::kAttractLaps);
    // The next attract race is set up afresh.
    r.model.SetMenuMode(M::eMM_Attract);
    EXPECT_EQ(r.model.GetSavedLapCount(), M::kAttractLaps);
    EXPECT_EQ(r.Race(0)->GetNOfTotalOpponents(), 5);
}
