// The challenge results from the sample disc over the sample challenge with goals set by
// hand: which goals are listed and how (achieved or failed, hidden rows), the result line
// by the race's outcome and the award update, each goal's line with its value in place of
// the section sign, and lines that do not fit the shared buffer.
#include <gtest/gtest.h>

#include <string>

#include "Main/Career/CQW_RPG_ChallengePars.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_SpecialEventItem.h"
#include "Main/Career/CQW_RPG_SpecialEvents.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Model/CDUXSettings.h"
#include "Main/Screens/Results/CDUX_ZVChallengeResults.h"
#include "tests/Main/Screens/Results/ResultsRig.h"

namespace {

using ResultsTest::ResultsRig;
typedef CQW_RPG_ChallengePars P;
typedef CDUX_ZOAbsMultiStatBtn B;

// The tests share the selected race, the awards and the options of one model, so goals, results
// and the driver's level are put in place before a test opens the screen.
class ChallengeResults : public ResultsRig {
protected:
    // The sample challenge with no goal but those a test sets.
    CQW_RPG_Race* Challenge() {
        CQW_RPG_Race* race = Select(CQW_RPG_Race::eChallenge);
        // Clearing the sample's own goals makes the row counts depend only on the flags a test
        // sets. A null race is handed on, for the caller to assert.
        if (race) race->ClearChallengePars();
        return race;
    }
    // A time limit of 150 s and a place to reach of 3, both achieved, the race won or not.
    CQW_RPG_Race* TimeAndPlace(bool won) {
        CQW_RPG_Race* race = Challenge();
        if (!race) return nullptr;
        P& pars = *race->GetChallengePars();
        pars.abOn[P::eTimeLimit] = pars.abOn[P::eMinPos] = true;
        pars.fTimeLimit = 150.0f;
        pars.iMinPos = 3;
        // Each goal keeps its own result apart from the race's outcome. Both goals stay achieved
        // when won is false, which lets a test tell which of the two a row follows.
        race->SetChallengeResult(P::eTimeLimit, true);
        race->SetChallengeResult(P::eMinPos, true);
        race->SetChallengeGlobalResult(won);
        return race;
    }
    // Level 5 earns the sample disc's two level awards.
    void EarnAnAward() { model->GetRPGSystem()->GetPlayerDriver()->SetLevel(5); }
    // A name the movie does not have counts as not shown, just like a disabled object.
    bool Shows(const char* name) {
        CQW_ZPlacedObj* obj = Object(name);
        return obj && obj->IsEnabled();
    }
};

TEST_F(ChallengeResults, TwoAchievedGoalsOfARaceWonWithAnAward) {
    CQW_RPG_Race* race = TimeAndPlace(true);
    ASSERT_NE(race, nullptr);
    // The level has to be set before the screen opens, because building the screen updates the
    // awards.
    EarnAnAward();
    CDUX_ZVChallengeResults* view = OpenResults<CDUX_ZVChallengeResults>("Menu\\challenge_result.vxf");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(CDUX_ZVChallengeResults::m_bAwardAvailable);
    ASSERT_EQ(view->GetGoalCount(), 2);
    // 150 s is 2 minutes and 30 seconds, hence "02:30".
    EXPECT_EQ(RowText(view->GetRowButton(0), 0), "Finish within 02:30");
    // A place to reach of 3 takes row 1 of CHALL_ARRIVAL; row 0 is the line for a place of 1.
    EXPECT_EQ(RowText(view->GetRowButton(1), 0), Key("CHALL_ARRIVAL", 1));
    for (int r = 0; r < 2; ++r) EXPECT_EQ(view->GetRowButton(r)->GetStatus(), B::eSTATE_0) << r;
    // A row has two looks in the movie: the plain name for an achieved goal and the "_dis" one for
    // a failed goal. At most one of them is enabled, and rows past the goal count show neither.
    EXPECT_TRUE(Shows("MOV_result1"));
    EXPECT_FALSE(Shows("MOV_result1_dis"));
    EXPECT_TRUE(Shows("MOV_result2"));
    for (const char* hidden : {"MOV_result3", "MOV_result4", "MOV_result5", "MOV_result3_dis", "MOV_result5_dis"})
        EXPECT_FALSE(Shows(hidden)) << hidden;
    EXPECT_EQ(Shown("TXT_result"), Key("CHALL_RESULT", static_cast<unsigned>(race->GetChallengeType())));
    EXPECT_EQ(Shown("TXT_event_name"), Key("RACES", static_cast<unsigned>(race->GetRaceNameRow())));
    // The row's text is read again from the movie object, so the line is also checked where it is
    // displayed.
    EXPECT_EQ(Shown(Find(Object("MOV_result1"), "TXT_goal")), "Finish within 02:30");
}

TEST_F(ChallengeResults, TheResultLineNeedsTheRaceWonAndAnAward) {
    struct Case {
        bool won;
        bool award;
        bool typeRow;  // else row 9
        B::EState timeLimitState;
    };
    // The row of the challenge's type appears only with both a win and an award; losing with an
    // award or winning without one gives row 9. In the lost case the time limit turns to state 1
    // although its own result is achieved.
    const Case cases[] = {
        {true, true, true, B::eSTATE_0}, {false, true, false, B::eSTATE_1}, {true, false, false, B::eSTATE_0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.won ? "won" : "lost") + (c.award ? " with" : " without") + " award");
        CQW_RPG_Race* race = TimeAndPlace(c.won);
        ASSERT_NE(race, nullptr);
        // Each case's awards waiting anew.
        CQW_RPG_SpecialEvents& awards = *model->GetRPGSystem()->GetSpecialEvents();
        for (int i = 0; i < awards.GetNOfItems(); ++i) awards.GetItem(i)->bPending = true;
        // Building the screen leaves this flag set, so it is cleared for each pass to start from
        // the same state as the first.
        model->SetAwardsUpdated(false);
        // Level 1 earns no award, and setting it also undoes the level 5 of an earlier pass.
        model->GetRPGSystem()->GetPlayerDriver()->SetLevel(c.award ? 5 : 1);
        CDUX_ZVChallengeResults* view = OpenResults<CDUX_ZVChallengeResults>("Menu\\challenge_result.vxf");
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(CDUX_ZVChallengeResults::m_bAwardAvailable, c.award);
        EXPECT_EQ(Shown("TXT_result"),
                  Key("CHALL_RESULT", c.typeRow ? static_cast<unsigned>(race->GetChallengeType()) : 9u));
        // The time limit follows the race's outcome; the place its own result.
        EXPECT_EQ(view->GetRowButton(0)->GetStatus(), c.timeLimitState);
        EXPECT_EQ(Shows("MOV_result1_dis"), c.timeLimitState == B::eSTATE_1);
        EXPECT_EQ(view->GetRowButton(1)->GetStatus(), B::eSTATE_0);
        // The next pass opens the same movie again, so this pass's screen is closed and its
        // loading thread ended first.
        CloseResults();
        CDUX_ZVLoadingScreenBase::EndLoadingThread(true);
    }
}

// The update grants what the race earned once, at each construction.
TEST_F(ChallengeResults, BuildingTheScreenGrantsTheEarnedAwardsOnce) {
    ASSERT_NE(TimeAndPlace(true), nullptr);
    EarnAnAward();
    model->SetAwardsUpdated(false);
    CQW_RPG_SpecialEvents& awards = *model->GetRPGSystem()->GetSpecialEvents();
    int pending = 0;
    // bPending adds 0 or 1, so the sum is the number of awards still waiting before the update.
    for (int i = 0; i < awards.GetNOfItems(); ++i) pending += awards.GetItem(i)->bPending;
    OpenResults<CDUX_ZVChallengeResults>("Menu\\challenge_result.vxf");
    EXPECT_TRUE(model->AreAwardsUpdated());
    int left = 0;
    for (int i = 0; i < awards.GetNOfItems(); ++i) left += awards.GetItem(i)->bPending;
    EXPECT_EQ(left, pending - 2) << "the two level-5 awards";
    int listed = 0;
    // The two granted awards may be of different types, so the lists of all types are added up.
    for (int type = 0; type < CDUX_GameModel::kNAwardTypes; ++type) listed += model->GetNOfPendingAwards(type, 0);
    EXPECT_EQ(listed, 2);
}

TEST_F(ChallengeResults, EachGoalLineCarriesItsValue) {
    struct Case {
        const char* what;
        int slot;
        void (*set)(P&);
        bool kmh;
        // An empty string is not the same as null here: it expects a goal without any text, while
        // null sends the comparison to key and row.
        const char* line;  // null: the dictionary row as it stands
        const char* key;
        unsigned row;
    };
    // Some values pin the rounding. 0.53f is stored slightly below 0.53, so cutting the percentage
    // would give 52 instead of 53; 4.25 s shows as 4.2; 10 m is 10.94 yd and shows as 10.9. The
    // damage masks 4, 3 and 7 choose rows 0, 1 and 2, and mask 1 has no line. Slot 19 checks that
    // an index past the goals gives an empty line.
    const Case cases[] = {
        {"time limit", P::eTimeLimit, [](P& p) { p.fTimeLimit = 150.0f; }, false, "Finish within 02:30", nullptr, 0},
        {"place to win", P::eMinPos, [](P& p) { p.iMinPos = 1; }, false, nullptr, "CHALL_ARRIVAL", 0},
        {"place to reach", P::eMinPos, [](P& p) { p.iMinPos = 3; }, false, nullptr, "CHALL_ARRIVAL", 1},
        {"no overtake", P::eNoOvertake, [](P&) {}, false, nullptr, "CHALL_ACCOMPL", 6},
        {"check points", P::eCheckPointSpeeds, [](P&) {}, false, nullptr, "CHALL_ACCOMPL", 13},
        {"damage 4", P::eNoDamage, [](P& p) { p.ucNoDamageMask = 4; }, false, nullptr, "CHALL_DAMAGE", 0},
        {"damage 3", P::eNoDamage, [](P& p) { p.ucNoDamageMask = 3; }, false, nullptr, "CHALL_DAMAGE", 1},
        {"damage 7", P::eNoDamage, [](P& p) { p.ucNoDamageMask = 7; }, false, nullptr, "CHALL_DAMAGE", 2},
        {"damage 1", P::eNoDamage, [](P& p) { p.ucNoDamageMask = 1; }, false, "", nullptr, 0},
        {"condition 0.53", P::eDriverCondFinish, [](P& p) { p.fDriverCondFinish = 0.53f; }, false,
         "Keep your condition above 53%", nullptr, 0},
        {"car 0.29", P::eCarCondition, [](P& p) { p.fCarCondition = 0.29f; }, false, "Keep the car above 29%", nullptr,
         0},
        {"drafting", P::eDraftingSecs, [](P& p) { p.fDraftingSecs = 4.25f; }, false, "Draft for 4.2 seconds", nullptr,
         0},
        {"braking", P::eBrakingSecs, [](P& p) { p.fBrakingSecs = 3.0f; }, false, "Brake for 3.0 seconds at most",
         nullptr, 0},
        {"10 m in yards", P::eSplineDistance, [](P& p) { p.fSplineDistance = 10.0f; }, false,
         "Drive 10.9 yd from the line at most", nullptr, 0},
        {"10 m in metres", P::eSplineDistance, [](P& p) { p.fSplineDistance = 10.0f; }, true,
         "Drive 10.0 m from the line at most", nullptr, 0},
        {"cunning", P::eNOfCunningOvertakes, [](P& p) { p.iNOfCunningOvertakes = 4; }, false,
         "Make 4 cunning overtakes", nullptr, 0},
        {"nitro", P::eNitroSecs, [](P& p) { p.fNitroSecs = 3.0f; }, false, "Use 3.0 seconds of nitro", nullptr, 0},
        {"no tiger", P::eNoTiger, [](P&) {}, false, "", nullptr, 0},
        {"laps to reach", P::eNOfLapsToReach, [](P&) {}, false, "", nullptr, 0},
        {"start condition", P::eStartDriverCond, [](P&) {}, false, "", nullptr, 0},
        {"past the slots", 19, [](P&) {}, false, "", nullptr, 0},
    };
    CQW_RPG_Race* race = Challenge();
    ASSERT_NE(race, nullptr);
    // One screen serves all the cases: the text is made from the race's current parameters at each
    // call, so they can change while it is open. No case sets abOn, so a line does not depend on
    // its goal being switched on.
    CDUX_ZVChallengeResults* view = OpenResults<CDUX_ZVChallengeResults>("Menu\\challenge_result.vxf");
    ASSERT_NE(view, nullptr);
    CDUXSettings& settings = *model->GetSettings();
    const int8_t unit = settings.GetGameOptionsCfg()->iSpeedUnitInKmh;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, values set by earlier cases would still be there for the next one.
        race->ClearChallengePars();
        c.set(*race->GetChallengePars());
        settings.GetGameOptionsCfg()->iSpeedUnitInKmh = c.kmh ? 1 : 0;
        const std::string expected = c.line ? c.line : Key(c.key, c.row);
        EXPECT_EQ(MenuTest::Narrow(view->GetAccomplishmentText(c.slot)), expected);
    }
    // The speed unit is put back because the loop overwrites the model's own setting.
    settings.GetGameOptionsCfg()->iSpeedUnitInKmh = unit;
}

// The unlisted goals take no row; a race with more than five listed goals shows its first
// five.
TEST_F(ChallengeResults, FiveRowsAtMostAndTheUnlistedGoalsLeftOut) {
    CQW_RPG_Race* race = Challenge();
    ASSERT_NE(race, nullptr);
    P& pars = *race->GetChallengePars();
    // Ten goals are switched on. The first three are never listed, which leaves seven for five
    // rows, so braking and nitro drop out.
    for (int slot : {P::eStartDriverCond, P::eNoTiger, P::eNOfLapsToReach, P::eNoOvertake, P::eNoKO,
                     P::eDriverCondFinish, P::eCarCondition, P::eDraftingSecs, P::eBrakingSecs, P::eNitroSecs})
        pars.abOn[slot] = true;
    CDUX_ZVChallengeResults* view = OpenResults<CDUX_ZVChallengeResults>("Menu\\challenge_result.vxf");
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetGoalCount(), 5);
    const int expected[5] = {P::eNoOvertake, P::eNoKO, P::eDriverCondFinish, P::eCarCondition, P::eDraftingSecs};
    // The row number is not the slot number: GetGoalSlot maps a row back to its goal, and the
    // skipped goals leave no gaps.
    for (int r = 0; r < 5; ++r) EXPECT_EQ(view->GetGoalSlot(r), expected[r]) << r;
    for (int r = 1; r <= 5; ++r) EXPECT_TRUE(Shows(("MOV_result" + std::to_string(r)).c_str())) << r;
}

// A goal line is cut to the shared buffer and always terminated; a pattern without the
// section sign is shown whole, without the value.
TEST(ChallengeResultsCompose, TheLineIsBoundedCutAndTerminated) {
    struct Case {
        std::u16string pattern;
        std::u16string value;
        int size;
        std::u16string line;
    };
    const std::u16string longValue(300, u'9');
    // The size counts the terminator. With 16, "Keep " takes 5 characters and 10 nines fill the
    // rest up to 15; with 8, "Keep 7 up" is cut after 7; with 1 only the terminator fits. Only the
    // first section sign is replaced.
    const Case cases[] = {
        {u"Keep \u00a7 up", u"53%", 64, u"Keep 53% up"},
        {u"No sign here", u"53%", 64, u"No sign here"},
        {u"\u00a7 and \u00a7", u"1", 64, u"1 and \u00a7"},
        {u"Keep \u00a7 up", longValue, 16, u"Keep 9999999999"},
        {u"Keep \u00a7 up", u"7", 8, u"Keep 7 "},
        {u"Keep \u00a7 up", u"7", 1, u""},
    };
    for (const Case& c : cases) {
        // Four extra characters stand behind the stated size, so a write past it lands in the
        // string's own memory and changes a '#'.
        std::u16string out(static_cast<size_t>(c.size) + 4, u'#');
        CDUX_ZVChallengeResults::Compose(&out[0], c.size, c.pattern.c_str(), c.value.c_str());
        // Reading through c_str() stops at the first terminator; if Compose wrote none, the '#'
        // filling would show up in the result.
        EXPECT_EQ(std::u16string(out.c_str()), c.line);
        EXPECT_EQ(out[static_cast<size_t>(c.size)], u'#') << "nothing written past the buffer";
    }
    // A value longer than the shared buffer: the line fills it, terminated.
    QWchar* buffer = CDUX_ZView::s_wszTxtTmpBuffer;
    // The 300 nines must be at least kTmpBufferSize - 1 long for the line to fill the buffer, so a
    // larger buffer needs a longer value here.
    CDUX_ZVChallengeResults::Compose(buffer, CDUX_ZView::kTmpBufferSize, u"\u00a7", longValue.c_str());
    EXPECT_EQ(std::u16string(buffer).size(), static_cast<size_t>(CDUX_ZView::kTmpBufferSize - 1));
}

}  // namespace
