// The wrong-way sign and the challenge-end message in the career head-up view on the oval:
// the sign from the car's wrong-way counter, the message from its condition and the
// results' end code with the row the challenge's rules choose, both hidden while the
// widget is disabled, and nothing at all without a message object.
#include <gtest/gtest.h>

#include <string>

#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/SQW_ChallengeSettings.h"
#include "GameLib/Race/sRPGSystem_RaceResults.h"
#include "GenericLib/QWHash.h"
#include "Main/Overlay/Widgets/CQW_ZOGO_WrongWay.h"
#include "tests/Main/Overlay/OverlayRig.h"
#include "Main/Overlay/Hud/CQW_ZVGOCareer.h"
#include "tests/Main/Support/WidgetsOverprint.h"

namespace {

using OverlayTest::OverlayRig;

// Puts the wrong-way widget through a live race whose first car has its challenge rules and
// results records swapped for the fixture's own, so a test scripts the widget's input by writing
// plain fields. Open has to succeed before a test touches the car or the view. From there a case
// sets the rules, registers the message again, steps one frame and reads the placed objects'
// visibility and text. TearDown undoes the swap.
constexpr int kSeason = 0;

class WrongWay : public OverlayRig {
protected:
    void SetUp() override {
        OverlayRig::SetUp();
        Replace(OverlayTest::kWidgetsMovie, MenuTest::Movie(OverlayTest::WidgetsMovie()));
    }
    // The car is null unless Open got as far as fetching it, and by then both old pointers are
    // saved before anything can fail, so this also suits an Open that returned false. Without the
    // restore the car would go on pointing into the fixture's members.
    void TearDown() override {
        // The car's borrowed records go back before the race does.
        if (car) {
            car->GetAIComponent()->m_pChallenge = m_savedRules;
            car->GetPlayComponent()->SetRPGRecords(car->GetPlayComponent()->GetRPGParameters(), m_savedResults);
        }
        car = nullptr;
        OverlayRig::TearDown();
    }
    // The scripted records are installed before OpenMain, so the view opens on them. The condition
    // starts at 50 because a zeroed record would count as a used-up car and bring up the message.
    // True means the widget and its message are both bound, so tests can dereference them.
    bool Open() {
        Race(kSeason, false, 2, 0x1);
        car = race.race->GetBaseVehicleMng()->GetVehicle(0);
        m_savedRules = car->GetAIComponent()->m_pChallenge;
        m_savedResults = car->GetPlayComponent()->GetRPGResults();
        rules = SQW_ChallengeSettings{};
        results = sRPGSystem_RaceResults{};
        results.fCarCondition = 50.0f;
        car->GetAIComponent()->m_pChallenge = &rules;
        car->GetPlayComponent()->SetRPGRecords(car->GetPlayComponent()->GetRPGParameters(), &results);
        if (!OpenMain()) return false;
        Step(1);
        view = SlotView<CQW_ZVGOCareer>(0);
        return view && view->GetWrongWay().GetCallbackObj() && view->GetWrongWay().GetMessage().GetCallbackObj();
    }
    // The rules given to the widget again and the message object offered again, as a
    // new race's view would.
    void Rules(bool noOvertake, bool noKO, unsigned int damage) {
        rules.m_bNoOvertake = noOvertake;
        rules.m_bNoKO = noKO;
        rules.m_uiNoDamageMask = static_cast<uint8_t>(damage);
        // The rules are written first and handed over here before the message object is
        // registered, so that registration meets the new rules.
        view->GetWrongWay().SetInfo(car, view);
        CQW_ZPlacedObj* msg = Find(SlotMovie(0), "TXT_msg");
        view->GetWrongWay().RegisterObj(msg, "TXT_msg");
    }
    CQW_ZPlacedObj* Sign() { return Find(SlotMovie(0), "IMG_wrongway"); }
    CQW_ZPlacedObj* Message() { return Find(SlotMovie(0), "TXT_msg"); }
    std::string Row(int row) { return MenuTest::Narrow(player->GetTextMng().GetString(static_cast<s32>(QBID("OVERPRINT_MESSAGES")), row)); }
    std::string Shown() { return MenuTest::Shown(Message()->GetTextEntry(), player->GetTextMng()); }

    CQW_BaseVehicle* car = nullptr;
    SQW_ChallengeSettings rules{};
    sRPGSystem_RaceResults results{};
    // Untyped because it is assigned back to the car's rules pointer without a cast.
    void* m_savedRules = nullptr;
    sRPGSystem_RaceResults* m_savedResults = nullptr;
    CQW_ZVGOCareer* view = nullptr;
};

TEST_F(WrongWay, SignAndMessageFollowTheCar) {
    ASSERT_TRUE(Open());
    // The dictionary's rows differ, so the texts tell the rows apart.
    for (int row : {10, 11, 12, 13, 14}) ASSERT_NE(Row(8), Row(row)) << row;
    // The damage mask adds up bits: 4 is opponents, 5 is 1 + 4 with off-track as 1, and 7 is all
    // three. The last case would show both the sign and row 8 if the widget were enabled.
    const struct {
        const char* what;
        bool noOvertake, noKO;
        unsigned int damage;
        float condition;
        int end, wrongWay;
        bool enabled, sign;
        int row;  // -1: the message is hidden
    } cases[] = {
        {"counter 3 hides the sign", false, false, 0, 50.0f, 0, 3, true, false, -1},
        {"counter 4 shows it", false, false, 0, 50.0f, 0, 4, true, true, -1},
        {"a used-up car whatever the state", false, false, 0, 0.0f, 7, 0, true, false, 8},
        {"just above the limit, state 0", false, false, 0, 0.000001f, 0, 0, true, false, -1},
        {"overtaking rule broken", true, false, 0, 50.0f, 1, 0, true, false, 10},
        {"knock-out rule broken", false, true, 0, 50.0f, 2, 0, true, false, 11},
        {"every damage forbidden", false, false, 7, 50.0f, 7, 0, true, false, 12},
        {"damage to opponents alone", false, false, 4, 50.0f, 7, 0, true, false, 13},
        {"off-track and opponents", false, false, 5, 50.0f, 7, 0, true, false, 14},
        {"disabled while driving the wrong way broken down", false, false, 0, 0.0f, 0, 4, false, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rules(c.noOvertake, c.noKO, c.damage);
        results.fCarCondition = c.condition;
        results.ucEndReason = static_cast<uint8_t>(c.end);
        car->GetAIComponent()->m_ucWrongWay = static_cast<uint8_t>(c.wrongWay);
        // Set in each case, as the same widget serves the whole table.
        view->GetWrongWay().SetEnabled(c.enabled);
        Step(1);
        EXPECT_EQ(Sign()->IsVisible(), c.sign);
        EXPECT_EQ(Message()->IsVisible(), c.row >= 0);
        // A hidden message's text is not compared.
        if (c.row >= 0) {
            EXPECT_EQ(Shown(), Row(c.row));
        }
    }
}

// The condition text is prepared although no rule asks for it; the others need their own flag or a
// nonzero damage mask.
TEST_F(WrongWay, RulesPrepareOnlyTheirTexts) {
    ASSERT_TRUE(Open());
    Rules(false, true, 0);
    EXPECT_TRUE(view->GetWrongWay().IsPrepared(CQW_ZOGO_WrongWay::eText_Condition));
    EXPECT_TRUE(view->GetWrongWay().IsPrepared(CQW_ZOGO_WrongWay::eText_KO));
    EXPECT_FALSE(view->GetWrongWay().IsPrepared(CQW_ZOGO_WrongWay::eText_Overtake));
    EXPECT_FALSE(view->GetWrongWay().IsPrepared(CQW_ZOGO_WrongWay::eText_Damage));
    EXPECT_EQ(Message()->GetTextMode(), eTEXTMODE_STATIC_SHARED);
}

TEST_F(WrongWay, WithoutAMessageObjectNothingChanges) {
    ASSERT_TRUE(Open());
    CQW_ZOGO_WrongWay bare;
    bare.SetInfo(car, view);
    // The different capitals show that the name is matched without regard to case.
    ASSERT_TRUE(bare.RegisterObj(Sign(), "img_WrongWay"));
    Sign()->SetVisible(false);
    car->GetAIComponent()->m_ucWrongWay = 4;
    // The frame is run on this widget directly, since stepping the rig would let the view's own
    // widget show the sign at counter 4.
    bare.Frame(0.0f);
    EXPECT_FALSE(Sign()->IsVisible());
    EXPECT_FALSE(bare.RegisterObj(Sign(), "TXT_other"));
    // The view's own widget takes the sign back.
    ASSERT_TRUE(view->GetWrongWay().RegisterObj(Sign(), "IMG_wrongway"));
}

}  // namespace
