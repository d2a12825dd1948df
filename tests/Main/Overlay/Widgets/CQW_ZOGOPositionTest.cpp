// The position widget over the career's head-up view on the oval, with the ranking and the cars'
// split times scripted: the three rows of a car third of six, the gaps ahead and behind
// after timing points, the leader, a car a lap down, the names laid out at binding, and
// a neighbour the ranking does not know or a position of two digits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/CQW_PlayManager.h"
#include "GameLib/Race/SCompetitorRaceData.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "QuibPlayer/Text/CQW_ZEditText.h"
#include "QuibPlayer/Text/CQW_ZGfxStaticText.h"
#include "Main/Overlay/Hud/CQW_ZVGOCareer.h"
#include "tests/Main/Overlay/OverlayRig.h"
#include "tests/Support/AllocationCount.h"
#include "tests/Main/Support/WidgetsOverprint.h"

namespace {

using OverlayTest::OverlayRig;

constexpr int kSeason = 0;
constexpr float kDt = 1.0f / 60.0f;

class PositionWidget : public OverlayRig {
protected:
    void SetUp() override {
        OverlayRig::SetUp();
        Replace(OverlayTest::kWidgetsMovie, MenuTest::Movie(OverlayTest::WidgetsMovie()));
    }
    // opponents, when not negative, sets the career race's number of opponents first.
    bool Open(int opponents = -1) {
        // Names of their own for the grid's opponents (the widget copies them when it is
        // made).
        if (!OverlayTest::OverlayRace::Select(*model, kSeason, false)) return false;
        CQW_RPG_Race* grid = model->GetRPGSystem()->GetDynastyMode()->GetSelectedRace();
        if (opponents >= 0) grid->SetNOfTotalOpponents(opponents);
        // The grid's opponents drawn, as the race's loading draws them.
        grid->FillEmptyPlacesWithOpponents();
        for (int i = 0; i < grid->GetTotalNumberOfRunners(); ++i)
            if (CQW_RPG_Driver* d = grid->GetOpponent(i)) {
                const std::u16string name = u"Driver " + std::u16string(1, static_cast<char16_t>(u'A' + i));
                d->SetName(name.c_str());
            }
        Race(kSeason, false, 6, 0x1);
        // The cars' physics read their records through their configurations, as once
        // the race has loaded its cars.
        CQW_BaseVehicleManager* manager = race.race->GetBaseVehicleMng();
        for (int i = 0; i < 6; ++i) {
            CQW_PhysicsComponent* physics = manager->GetVehicle(i)->GetPhysicsComponent();
            if (!physics->GetVehicleCfg()) physics->SetVehicleCfg(race.race->GetSettings()->m_apVehicleCfg[i]);
        }
        if (!OpenMain()) return false;
        // The head-up movie places its objects in its first frame, where the view shows
        // its group; the position's clip, enabled there, places its texts on the next.
        Step(2);
        view = SlotView<CQW_ZVGOCareer>(0);
        if (!view) return false;
        vehicles = race.race->GetBaseVehicleMng();
        for (int i = 0; i < 6; ++i) {
            SCompetitorRaceData& r = *race.race->GetVData(i)->m_poRaceData;
            r.m_iLapsDone = 1;
            r.m_afSplitLapTime[0] = r.m_afSplitLapTime[1] = r.m_fLapTime = 0.0f;
            Passed(i, 0);
        }
        return true;
    }
    // The cars by rank, first the leader.
    void Rank(const std::vector<int>& order) {
        SQW_RankEntry* ranks = vehicles->GetPlayManager()->GetVehicleRanks();
        for (size_t r = 0; r < order.size(); ++r) {
            ranks[r].iVehicle = order[r];
            ranks[r].iPosition = static_cast<int>(r);
            vehicles->GetVehicle(order[r])->GetPlayComponent()->m_cRacePosition = static_cast<int8_t>(r);
        }
    }
    // Car i has passed that many check points of its lap (the gaps compare the split
    // times of the last one passed).
    void Passed(int car, int count) {
        CQW_AIComponent* ai = vehicles->GetVehicle(car)->GetAIComponent();
        ai->m_ucNumCheckPoints = 3;
        ai->m_ucNextCheckPoint = static_cast<uint8_t>(count);
        ai->m_ucCheckPointsPassed = static_cast<uint8_t>(count);
    }
    SCompetitorRaceData& Record(int car) { return *race.race->GetVData(car)->m_poRaceData; }
    void SplitEvent(int car, int split) {
        CAbsRace::SSplitReport report = {race.race->GetVData(car), split};
        race.Fire(CAbsRace::eEvent_Split, reinterpret_cast<intptr_t>(&report));
    }
    void Frames(float seconds) {
        for (int f = 0, n = seconds > 0 ? static_cast<int>(seconds / kDt + 0.5f) : 1; f < n; ++f)
            view->GetPosition().Frame(kDt);
    }
    CQW_ZPlacedObj* Obj(const char* name) {
        CQW_ZPlacedObj* clip = Find(SlotMovie(0), "MOV_POSITION");
        return clip ? Find(clip->GetFirstChild(), name) : nullptr;
    }
    bool Visible(const char* name) {
        CQW_ZPlacedObj* o = Obj(name);
        return o && o->IsVisible();
    }
    std::string Text(const char* name) {
        CQW_ZPlacedObj* o = Obj(name);
        return o ? MenuTest::Shown(o->GetTextEntry(), player->GetTextMng()) : "(none)";
    }
    // A car's name on the grid of the selected career race.
    std::string Name(int car) {
        const CQW_RPG_Race* r = model->GetRPGSystem()->GetDynastyMode()->GetSelectedRace();
        return r ? MenuTest::Narrow(r->GetGridDriverName(car)) : "";
    }
    // What the row's gap clip shows in its four texts (its own children).
    std::string GapShown(int row) {
        CQW_ZPlacedObj* clip = Obj(("MOV_Time_" + std::to_string(row)).c_str());
        std::string out;
        for (const char* field : {"TXT_MINUTES", "TXT_SECOND", "TXT_MILLISECOND", "TXT_piu_meno"}) {
            CQW_ZPlacedObj* text = clip ? Find(clip->GetFirstChild(), field) : nullptr;
            out += (out.empty() ? "" : "|") + (text ? MenuTest::Shown(text->GetTextEntry(), player->GetTextMng()) : "(none)");
        }
        return out;
    }
    std::string Gap(int row) {
        const CQW_ZOGOTime& t = view->GetPosition().GetTime(row);
        return MenuTest::Narrow(t.GetBuffer(0)) + "|" + MenuTest::Narrow(t.GetBuffer(1)) + "|" +
               MenuTest::Narrow(t.GetBuffer(2)) + "|" + MenuTest::Narrow(t.GetBuffer(3));
    }
    static int StaticTexts(CQW_ZPlacedObj* obj) {
        auto* edit = static_cast<CQW_ZEditText*>(obj->GetCharacter());
        int n = 0;
        for (CQW_ZGfxStaticText* t = edit->GetStaticTexts(); t; t = t->GetNext()) ++n;
        return n;
    }

    CQW_ZVGOCareer* view = nullptr;
    CQW_BaseVehicleManager* vehicles = nullptr;
};

TEST_F(PositionWidget, ThirdOfSixShowsTheNeighboursPositionsAndNames) {
    ASSERT_TRUE(Open());
    ASSERT_GE(model->GetRPGSystem()->GetDynastyMode()->GetSelectedRace()->GetTotalNumberOfRunners(), 6);
    Rank({1, 2, 0, 3, 4, 5});
    Frames(0);
    EXPECT_EQ(Text("TXT_POS_0"), "2");
    EXPECT_EQ(Text("TXT_POS_1"), "3");
    EXPECT_EQ(Text("TXT_POS_2"), "4");
    EXPECT_EQ(Text("TXT_NAME_0"), Name(2));
    EXPECT_EQ(Text("TXT_NAME_1"), Name(0));
    EXPECT_EQ(Text("TXT_NAME_2"), Name(3));
    EXPECT_FALSE(Name(2).empty());
    for (const char* shown : {"TXT_POS_0", "TXT_NAME_0", "TXT_POS_2", "TXT_NAME_2"}) EXPECT_TRUE(Visible(shown)) << shown;
    for (const char* hidden : {"MOV_Time_0", "MOV_Time_1", "MOV_Time_2"}) EXPECT_FALSE(Visible(hidden)) << hidden;
}

TEST_F(PositionWidget, AGapAheadAndAGapBehindShowForFourSeconds) {
    ASSERT_TRUE(Open());
    Rank({1, 2, 0, 3, 4, 5});
    Frames(0);
    // The human car passes the first split 1.5 s after the second car.
    Passed(0, 1);
    Passed(2, 1);
    // On the first lap the times into the lap are the race's; the gap is the race's.
    Record(2).m_afSplitLapTime[0] = Record(2).m_afSplitRaceTime[0] = 30.0f;
    Record(0).m_afSplitLapTime[0] = Record(0).m_afSplitRaceTime[0] = 31.5f;
    SplitEvent(0, 0);
    EXPECT_FALSE(Visible("MOV_Time_0"));  // from the next frame on
    Frames(0);
    EXPECT_TRUE(Visible("MOV_Time_0"));
    EXPECT_FALSE(Visible("TXT_NAME_0"));
    EXPECT_EQ(Gap(0), "00|01|50|-");
    EXPECT_EQ(GapShown(0), "00|01|50|-") << "the gap clip's own texts show it";
    Frames(3.8f);
    EXPECT_TRUE(Visible("MOV_Time_0"));
    Frames(0.4f);
    EXPECT_FALSE(Visible("MOV_Time_0"));
    EXPECT_TRUE(Visible("TXT_NAME_0"));
    EXPECT_EQ(Text("TXT_NAME_0"), Name(2));
    EXPECT_EQ(view->GetPosition().GetAhead().iState, CQW_ZOGOPosition::eGap_Idle);

    // The fourth car reaches the second split 0.8 s after the human car.
    Passed(3, 2);
    Passed(0, 2);
    Record(0).m_afSplitLapTime[1] = Record(0).m_afSplitRaceTime[1] = 10.0f;
    Record(3).m_afSplitLapTime[1] = Record(3).m_afSplitRaceTime[1] = 10.8f;
    race.Fire(CAbsRace::eEvent_Lap, race.Car(3));
    Frames(0);
    EXPECT_TRUE(Visible("MOV_Time_2"));
    EXPECT_FALSE(Visible("TXT_NAME_2"));
    EXPECT_EQ(Gap(2), "00|00|80|+");
    // Row 0 is left alone.
    EXPECT_FALSE(Visible("MOV_Time_0"));
    Frames(4.2f);
    EXPECT_FALSE(Visible("MOV_Time_2"));
    EXPECT_TRUE(Visible("TXT_NAME_2"));
    // Events of a car neither the human car nor right behind it start nothing.
    SplitEvent(4, 0);
    SplitEvent(1, 0);
    EXPECT_EQ(view->GetPosition().GetAhead().iState, CQW_ZOGOPosition::eGap_Idle);
    EXPECT_EQ(view->GetPosition().GetBehind().iState, CQW_ZOGOPosition::eGap_Idle);
}

TEST_F(PositionWidget, TheLeaderHidesRowZeroAndStartsNoGapAhead) {
    ASSERT_TRUE(Open());
    Rank({0, 1, 2, 3, 4, 5});
    Frames(0);
    EXPECT_FALSE(Visible("TXT_POS_0"));
    EXPECT_FALSE(Visible("TXT_NAME_0"));
    EXPECT_EQ(Text("TXT_POS_1"), "1");
    EXPECT_EQ(Text("TXT_NAME_2"), Name(1));
    SplitEvent(0, 0);
    EXPECT_EQ(view->GetPosition().GetAhead().iState, CQW_ZOGOPosition::eGap_Idle);
    Frames(0);
    EXPECT_FALSE(Visible("MOV_Time_0"));
    // The last car hides row 2.
    Rank({1, 2, 3, 4, 5, 0});
    Frames(0);
    EXPECT_FALSE(Visible("TXT_POS_2"));
    EXPECT_FALSE(Visible("TXT_NAME_2"));
    EXPECT_EQ(Text("TXT_POS_0"), "5");
}

TEST_F(PositionWidget, ACarBehindALapDownKeepsItsName) {
    ASSERT_TRUE(Open());
    Rank({1, 2, 0, 3, 4, 5});
    Frames(0);
    Record(3).m_iLapsDone = 0;
    Passed(3, 1);
    Passed(0, 1);
    SplitEvent(3, 0);
    EXPECT_EQ(view->GetPosition().GetBehind().iLaps, 1);
    Frames(1.0f);
    EXPECT_TRUE(Visible("TXT_NAME_2"));
    EXPECT_FALSE(Visible("MOV_Time_2"));
    EXPECT_EQ(Text("TXT_NAME_2"), Name(3));
}

TEST_F(PositionWidget, NamesAreLaidOutAtBindingAndANewNeighbourLaysOutNothing) {
    ASSERT_TRUE(Open());
    CQW_ZPlacedObj* name0 = Obj("TXT_NAME_0");
    ASSERT_NE(name0, nullptr);
    EXPECT_EQ(name0->GetTextMode(), eTEXTMODE_STATIC_SHARED);
    EXPECT_EQ(Obj("TXT_POS_0")->GetTextMode(), eTEXTMODE_DYNAMIC);
    const int runners = model->GetRPGSystem()->GetDynastyMode()->GetSelectedRace()->GetTotalNumberOfRunners();
    // Both neighbour name objects share the edit text: each runner's name once.
    const int laidOut = StaticTexts(name0);
    EXPECT_GE(laidOut, runners < 8 ? runners : 8);
    for (const std::vector<int>& order : std::vector<std::vector<int>>{
             {1, 2, 0, 3, 4, 5}, {3, 4, 0, 5, 1, 2}, {5, 0, 4, 1, 2, 3}, {0, 5, 4, 3, 2, 1}}) {
        Rank(order);
        Frames(0);
        SCOPED_TRACE(Text("TXT_NAME_0") + " / " + Text("TXT_NAME_2"));
        EXPECT_EQ(StaticTexts(name0), laidOut);
        // The row shows the very string laid out at binding.
        const int ahead = vehicles->GetPrevVehicle(0, false);
        if (ahead >= 0) {
            EXPECT_EQ(name0->GetTextEntry()->m_pwszLiteral, view->GetPosition().GetNameText(ahead).m_pwszLiteral);
        }
    }
}

TEST_F(PositionWidget, AnUnrankedNeighbourShowsNoNameAndPositionsStayOneDigit) {
    ASSERT_TRUE(Open());
    // The human car's rank says 11th, and the table does not know it: no car ahead or
    // behind is found, and the rows show no name.
    Rank({1, 2, 3, 4, 5, 0});
    SQW_RankEntry* ranks = vehicles->GetPlayManager()->GetVehicleRanks();
    ranks[5].iVehicle = 7;
    vehicles->GetVehicle(0)->GetPlayComponent()->m_cRacePosition = 11;
    EXPECT_LT(vehicles->GetPrevVehicle(0, false), 0);
    Frames(0);
    EXPECT_EQ(Text("TXT_NAME_0"), "");
    EXPECT_EQ(Text("TXT_POS_0"), "1");
    EXPECT_EQ(Text("TXT_POS_1"), "1");
    EXPECT_EQ(MenuTest::Narrow(view->GetPosition().GetPositionBuffer(1)), "1");
}

TEST_F(PositionWidget, AGridOfMoreThanEightRunnersFillsEightNames) {
    ASSERT_TRUE(Open(11));
    const CQW_RPG_Race* grid = model->GetRPGSystem()->GetDynastyMode()->GetSelectedRace();
    ASSERT_EQ(grid->GetTotalNumberOfRunners(), 12);
    EXPECT_EQ(view->GetPosition().GetNameCount(), CQW_ZOGOPosition::kNames);
    for (int slot = 0; slot < CQW_ZOGOPosition::kNames; ++slot) {
        const QWchar* name = grid->GetGridDriverName(slot);
        EXPECT_EQ(MenuTest::Narrow(view->GetPosition().GetNameText(slot).m_pwszLiteral), MenuTest::Narrow(name)) << slot;
    }
}

// Ten seconds of a race with timing points of the human car and its neighbours and
// changes of rank: the time, lap and position widgets allocate nothing.
TEST_F(PositionWidget, SixHundredFramesOfTheWidgetsAllocateNothing) {
    if (!TestSupport::AllocationCount::Available()) GTEST_SKIP() << "allocations are not counted in this build";
    ASSERT_TRUE(Open());
    const std::vector<std::vector<int>> orders = {{1, 2, 0, 3, 4, 5}, {1, 0, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}};
    Rank(orders[0]);
    for (int car = 0; car < 6; ++car) Passed(car, 1);
    auto frame = [&](int f) {
        SCompetitorRaceData& own = Record(0);
        own.m_fLapTime += kDt;
        own.m_fRaceTime += kDt;
        if (f % 150 == 40) {
            Rank(orders[(f / 150) % orders.size()]);
            own.m_afSplitLapTime[0] = own.m_fLapTime;
            SplitEvent(0, 0);
            SplitEvent(3, 0);
        }
        if (f % 200 == 199) {
            ++own.m_iLapsDone;
            own.m_fLastLapTime = own.m_fLapTime;
            own.m_fBestLapTime = own.m_fLastLapTime < own.m_fBestLapTime ? own.m_fLastLapTime : own.m_fBestLapTime;
            own.m_afBestLapSplit[0] = own.m_afBestLapSplit[1] = 10.0f;
            own.m_fLapTime = 0.0f;
            race.Fire(CAbsRace::eEvent_Lap, race.Car(0));
        }
        view->GetPosition().Frame(kDt);
        view->GetLapTime().Frame(kDt);
        view->GetBestLap().Frame(kDt);
        view->GetSplit().Frame(kDt);
        view->GetLapCount().Frame(kDt);
    };
    // One round first: every text the frames show is laid out once.
    for (int f = 0; f < 600; ++f) frame(f);
    const long before = TestSupport::AllocationCount::Now();
    for (int f = 0; f < 600; ++f) frame(f);
    EXPECT_EQ(TestSupport::AllocationCount::Now() - before, 0);
}

}  // namespace
