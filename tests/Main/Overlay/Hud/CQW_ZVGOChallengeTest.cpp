// The challenge head-up view over the test challenge movie on the oval: the factory's
// row, the choice of bar, clock and message kinds from the selected race's challenge
// parameters, the lap counter or race clock hidden every frame (also when a rewind
// ends), a lone runner's position and a race without opponents, and the bars placed
// where the second placeholder sits whichever the movie places first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "Main/Career/CQW_RPG_ChallengePars.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Model/CDUXSettings.h"
#include "Main/Overlay/Hud/CQW_ZVGOChallenge.h"
#include "tests/Main/Overlay/Hud/ChallengeMovie.h"
#include "tests/Main/Overlay/OverlayRig.h"

namespace {

using OverlayTest::OverlayRig;
using C = CQW_RPG_ChallengePars;

// The rewind state the vehicle manager keeps, set as its rewind would.
struct RewindAccess : CQW_BaseVehicleManager {
    using CQW_BaseVehicleManager::m_iTigerState;
};

// The challenge widgets a race may switch on.
enum EWidget { eBraking = 1, eDrafting = 2, eCheckSpeed = 4, eSpline = 8, eKnock = 16, eIntimidation = 32, eClock = 64 };

class ChallengeView : public OverlayRig {
protected:
    void SetUp() override {
        OverlayRig::SetUp();
        Serve(OverlayTest::kChallengeDictionary, MenuTest::Dictionary(OverlayTest::ChallengeDictionary()));
    }
    // The selected challenge race, its challenge parameters cleared.
    CQW_RPG_Race* Select() {
        if (!OverlayTest::OverlayRace::Select(*model, CQW_RPG_Race::eChallenge, false)) return nullptr;
        model->GetSettings()->GetGameOptionsCfg()->iSpeedUnitInKmh = 1;
        CQW_RPG_Race* r = model->GetRPGSystem()->GetDynastyMode()->GetSelectedRace();
        if (r) *r->GetChallengePars() = C();
        return r;
    }
    // The view open over a race of that many cars; a rewind running from the start when
    // asked.
    bool Open(int cars = 4, bool layoutFirst = true, bool rewinding = false) {
        Serve(OverlayTest::kChallengeMovie, MenuTest::Movie(OverlayTest::ChallengeMovie(layoutFirst)));
        Race(CQW_RPG_Race::eChallenge, false, cars, 0x1);
        if (rewinding) Rewind(2);
        if (!OpenMain()) return false;
        Step(1);
        view = SlotView<CQW_ZVGOChallenge>(0);
        return view != nullptr;
    }
    void Rewind(int state) { race.race->GetBaseVehicleMng()->*(&RewindAccess::m_iTigerState) = state; }
    static bool Shown(CQW_ZCallbackInterface& w) { return w.GetCallbackObj() && w.GetCallbackObj()->IsVisible(); }
    static bool Enabled(CQW_ZCallbackInterface& w) { return w.GetCallbackObj() && w.GetCallbackObj()->IsEnabled(); }

    CQW_ZVGOChallenge* view = nullptr;
};

struct Choice {
    const char* name;
    std::vector<int> on;
    int widgets;
    uint32_t kinds;
    int rpgMode;
};

class ChallengeChoice : public ChallengeView, public testing::WithParamInterface<Choice> {};

TEST_P(ChallengeChoice, OnlyWhatTheChallengeNeeds) {
    const Choice& c = GetParam();
    CQW_RPG_Race* r = Select();
    ASSERT_NE(r, nullptr);
    C& pars = *r->GetChallengePars();
    for (int condition : c.on) pars.abOn[condition] = true;
    pars.fBrakingSecs = 5.0f;
    pars.fDraftingSecs = 12.0f;
    pars.fSpeedCap = 30.0f;
    ASSERT_TRUE(Open());

    struct {
        int bit;
        CQW_ZOGO_GenericChallengeObject* widget;
    } const widgets[] = {{eBraking, &view->m_oBraking},       {eDrafting, &view->m_oDrafting},
                         {eCheckSpeed, &view->m_oCheckSpeed}, {eSpline, &view->m_oSplineDist},
                         {eKnock, &view->m_oKnock},           {eIntimidation, &view->m_oIntimidation},
                         {eClock, &view->m_oTimeLimit}};
    for (const auto& w : widgets) {
        SCOPED_TRACE(w.widget->GetName());
        const bool used = (c.widgets & w.bit) != 0;
        EXPECT_EQ(w.widget->IsInUse(), used);
        ASSERT_NE(w.widget->GetCallbackObj(), nullptr);
        EXPECT_EQ(Enabled(*w.widget), used);
        // The guide-line marker stays in sight in every race; the others go when unused.
        EXPECT_EQ(Shown(*w.widget), used || w.bit == eSpline);
    }
    EXPECT_FLOAT_EQ(view->m_oBraking.GetTarget(), (c.widgets & eBraking) ? 5.0f : 1.0f);
    EXPECT_FLOAT_EQ(view->m_oDrafting.GetTarget(), (c.widgets & eDrafting) ? 12.0f : 1.0f);
    EXPECT_FLOAT_EQ(view->m_oCheckSpeed.GetSpeedCap(), 30.0f * 3.6f);
    EXPECT_EQ(view->m_oQueue.GetMsgBitMask(), c.kinds);
    for (int text : {CQW_OverprintMessageQueue::eText_XP, CQW_OverprintMessageQueue::eText_Team,
                     CQW_OverprintMessageQueue::eText_Bonus})
        EXPECT_FALSE(view->m_oQueue.IsMessageVisible(text)) << text;
    EXPECT_EQ(view->m_oRPG.GetMode(), c.rpgMode);
    // The race has opponents: the flag is on, and so is the position of several runners.
    EXPECT_TRUE(view->m_oFlag.IsActive());
    EXPECT_TRUE(view->m_oPosition.IsInUse());
    // The lap counter or the clock, whichever the challenge does not use, goes.
    const bool clock = (c.widgets & eClock) != 0;
    EXPECT_EQ(Shown(view->m_oTimeLimit), clock);
    EXPECT_EQ(Shown(view->m_oLapCount), !clock);
}

INSTANTIATE_TEST_SUITE_P(
    Parameters, ChallengeChoice,
    testing::Values(Choice{"BrakingAlone", {C::eBrakingSecs}, eBraking, 0u, 0},
                    Choice{"DraftingBeforeBraking", {C::eDraftingSecs, C::eBrakingSecs}, eDrafting, 0x80u, 0},
                    Choice{"SpeedTrapBeforeBraking", {C::eCheckPointSpeeds, C::eBrakingSecs}, eCheckSpeed, 0u, 0},
                    Choice{"GuideLineOverOvertakes", {C::eSplineDistance, C::eNOfCunningOvertakes}, eSpline, 0u, 0},
                    Choice{"OvertakesAlone", {C::eNOfCunningOvertakes}, 0, 0x30u, 0},
                    Choice{"KnockOutAll", {C::eKOAll}, eKnock, 0x40u, 0},
                    Choice{"IntimidateAll", {C::eIntimidateAll}, eIntimidation, 0x08u, 0},
                    Choice{"TimeLimit", {C::eTimeLimit}, eClock, 0u, 0},
                    Choice{"NoTiger", {C::eNoTiger}, 0, 0u, CQW_ZVGOChallenge::kModeNoTiger},
                    Choice{"Nothing", {}, 0, 0u, 0}),
    [](const testing::TestParamInfo<Choice>& info) { return std::string(info.param.name); });

class ChallengeRewind : public ChallengeView, public testing::WithParamInterface<bool> {};

TEST_P(ChallengeRewind, HidesTheGroupAndItsEndKeepsTheUnusedCounterHidden) {
    const bool timeLimit = GetParam();
    CQW_RPG_Race* r = Select();
    ASSERT_NE(r, nullptr);
    r->GetChallengePars()->abOn[C::eTimeLimit] = timeLimit;
    ASSERT_TRUE(Open());
    CQW_ZCallbackInterface& hidden = timeLimit ? static_cast<CQW_ZCallbackInterface&>(view->m_oLapCount)
                                               : static_cast<CQW_ZCallbackInterface&>(view->m_oTimeLimit);
    CQW_ZCallbackInterface& kept = timeLimit ? static_cast<CQW_ZCallbackInterface&>(view->m_oTimeLimit)
                                             : static_cast<CQW_ZCallbackInterface&>(view->m_oLapCount);
    EXPECT_TRUE(view->IsGroupVisible());
    EXPECT_TRUE(Shown(view->m_oLapTime));
    EXPECT_FALSE(Shown(hidden));
    EXPECT_TRUE(Shown(kept));
    Rewind(2);
    Step(1);
    EXPECT_FALSE(view->IsGroupVisible());
    EXPECT_FALSE(Shown(view->m_oLapTime));
    EXPECT_FALSE(Shown(view->m_oPosition));
    EXPECT_FALSE(view->m_oWrongWay.IsEnabledFlag());
    EXPECT_FALSE(view->m_oQueue.IsDisplayed());
    Rewind(0);
    Step(1);
    // The group back; the counter the challenge does not use hidden again on the same
    // frame.
    EXPECT_TRUE(Shown(view->m_oLapTime));
    EXPECT_TRUE(Shown(view->m_oPosition));
    EXPECT_TRUE(view->m_oWrongWay.IsEnabledFlag());
    EXPECT_TRUE(view->m_oQueue.IsDisplayed());
    EXPECT_FALSE(Shown(hidden));
    EXPECT_FALSE(Enabled(hidden));
    EXPECT_TRUE(Shown(kept));
}

INSTANTIATE_TEST_SUITE_P(Clock, ChallengeRewind, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "TimeLimit" : "Laps";
                         });

// The position panel shows a gap clip only while its timer runs: on the race's first frame
// (the group switched on) and when the group comes back after a rewind, no gap's
// separators stand over the names.
TEST_F(ChallengeView, TheGroupShownKeepsTheGapClipsWhoseTimersRanOutHidden) {
    ASSERT_NE(Select(), nullptr);
    ASSERT_TRUE(Open());
    const char* clips[] = {"MOV_Time_0", "MOV_Time_1", "MOV_Time_2"};
    auto clip = [this](const char* name) { return Find(view->GetFile(), name); };
    ASSERT_TRUE(Shown(view->m_oPosition));
    ASSERT_LE(view->m_oPosition.GetAhead().fTimer, 0.0f);
    ASSERT_LE(view->m_oPosition.GetBehind().fTimer, 0.0f);
    for (const char* name : clips) {
        ASSERT_NE(clip(name), nullptr) << name;
        EXPECT_FALSE(clip(name)->IsVisible()) << name << " on the first frame";
    }
    Rewind(2);
    Step(1);
    for (const char* name : clips) clip(name)->SetVisible(true);
    Rewind(0);
    Step(1);
    EXPECT_TRUE(Shown(view->m_oPosition));
    for (const char* name : clips) EXPECT_FALSE(clip(name)->IsVisible()) << name << " after the rewind";
}

TEST_F(ChallengeView, ALoneRunnerWithoutOpponents) {
    CQW_RPG_Race* r = Select();
    ASSERT_NE(r, nullptr);
    r->SetNOfTotalOpponents(0);
    ASSERT_TRUE(Open(1, true, true));
    // Not in use: hidden as it bound; the rewind leaves the group as the movie placed it.
    EXPECT_FALSE(view->m_oPosition.IsInUse());
    EXPECT_FALSE(Shown(view->m_oPosition));
    EXPECT_FALSE(view->m_oFlag.IsActive());
    // The group's first showing shows it like the others.
    Rewind(0);
    Step(1);
    EXPECT_TRUE(Shown(view->m_oPosition));
    EXPECT_TRUE(Enabled(view->m_oPosition));
}

class ChallengeLayout : public ChallengeView, public testing::WithParamInterface<bool> {};

TEST_P(ChallengeLayout, TheBarsSitWhereTheSecondPlaceholderSits) {
    ASSERT_NE(Select(), nullptr);
    ASSERT_TRUE(Open(4, GetParam()));
    for (CQW_ZOGOLayoutBox& box : view->m_aoBoxes) {
        ASSERT_NE(box.GetCallbackObj(), nullptr);
        EXPECT_FALSE(box.GetCallbackObj()->IsVisible());
    }
    const NOX::GMatrix2D& layout = view->m_aoBoxes[1].GetCallbackObj()->GetTransform();
    EXPECT_EQ(view->GetLayoutTransform(), layout);
    EXPECT_NE(layout, view->m_aoBoxes[0].GetCallbackObj()->GetTransform());
    for (CQW_ZCallbackInterface* bar :
         {static_cast<CQW_ZCallbackInterface*>(&view->m_oBraking), static_cast<CQW_ZCallbackInterface*>(&view->m_oDrafting),
          static_cast<CQW_ZCallbackInterface*>(&view->m_oCheckSpeed), static_cast<CQW_ZCallbackInterface*>(&view->m_oSplineDist),
          static_cast<CQW_ZCallbackInterface*>(&view->m_oIntimidation), static_cast<CQW_ZCallbackInterface*>(&view->m_oKnock)}) {
        ASSERT_NE(bar->GetCallbackObj(), nullptr) << bar->GetName();
        EXPECT_EQ(bar->GetCallbackObj()->GetTransform(), layout) << bar->GetName();
    }
    // The split difference, placed before the placeholder, keeps its own place.
    ASSERT_NE(view->m_oSplit.GetCallbackObj(), nullptr);
    EXPECT_NE(view->m_oSplit.GetCallbackObj()->GetTransform(), layout);
}

INSTANTIATE_TEST_SUITE_P(Order, ChallengeLayout, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "PlaceholderFirst" : "PlaceholderLast";
                         });

}  // namespace
