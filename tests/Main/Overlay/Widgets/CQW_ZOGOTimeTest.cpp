// The time and lap widgets: the time and difference formats (the cap of a large
// negative time included), and over the head-up views on the oval that own them the
// holds of the lap time, best lap and split widgets through scripted laps of the human
// car's timing record (the career view), the ghost's placeholder and recorded lap (the
// time attack's view), the lap counter (the career view) and the race clock (the
// challenge view).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/SCompetitorRaceData.h"
#include "Main/FrontEnd/CDUX_ZOMultiText.h"
#include "Main/Overlay/Widgets/CQW_ZOGO_ClippedImage.h"
#include "Main/Career/CQW_RPG_ChallengePars.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Overlay/Hud/CQW_ZVGOCareer.h"
#include "Main/Overlay/Hud/CQW_ZVGOChallenge.h"
#include "Main/Overlay/Hud/CQW_ZVGOVsClock.h"
#include "tests/Main/Overlay/Hud/HudRig.h"
#include "tests/Main/Overlay/OverlayRig.h"
#include "tests/Support/AllocationCount.h"
#include "tests/Main/Support/WidgetsOverprint.h"

namespace {

using OverlayTest::OverlayRig;
using OverlayTest::WidgetsMovie;

constexpr int kSeason = 0;
constexpr float kDt = 1.0f / 60.0f;

std::string Narrow(const QWchar* text) { return MenuTest::Narrow(text); }

// The four fields as "minutes|seconds|hundredths|sign".
std::string Fields(const CQW_ZOGOTime& w) {
    return Narrow(w.GetBuffer(0)) + "|" + Narrow(w.GetBuffer(1)) + "|" + Narrow(w.GetBuffer(2)) + "|" +
           Narrow(w.GetBuffer(3));
}

TEST(TimeFormat, TimesDifferencesAndThePlaceholder) {
    struct Case {
        float t;
        bool sign;
        const char* fields;
    };
    const Case times[] = {
        {83.456f, false, "01|23|45| "},
        {6000.0f, false, "99|59|999| "},
        {7261.5f, false, "99|59|999| "},
        {-83.456f, false, "01|23|45| "},
        {-1.5f, true, "00|01|50|-"},
        {1.5f, true, "00|01|50|+"},
        // Far below -99 minutes the fields stop at the same cap instead of taking four
        // digits.
        {-60000.0f, true, "99|59|999|-"},
        {-6000.0f, false, "99|59|999| "},
        {-1.0e12f, true, "99|59|999|-"},
    };
    for (const Case& c : times) {
        CQW_ZOGOTime w;
        w.SetTime(c.t, c.sign);
        EXPECT_EQ(Fields(w), c.fields) << c.t;
    }
    // The difference: minutes (with the sign from a minute up), the sign text, seconds,
    // hundredths; "TXT_piu_meno" stays empty.
    struct Diff {
        float d;
        const char* fields;
        const char* sign;
    };
    const Diff diffs[] = {
        {-1.234f, "|01|23|", "-"}, {75.5f, "+1|15|50|", ":"},  {0.0f, "|00|00|", "-"},
        {540.0f, "+9|59|999|", ":"}, {-75.5f, "-1|15|50|", ":"}, {-3000.0f, "-9|59|999|", ":"},
        {0.25f, "|00|25|", "+"},
    };
    for (const Diff& c : diffs) {
        CQW_ZOGOSplitTime w;
        w.SetTime(c.d);
        EXPECT_EQ(Fields(w), c.fields) << c.d;
        EXPECT_EQ(Narrow(w.GetSignText().GetText().m_pwszLiteral), c.sign) << c.d;
    }
    CQW_ZOGOTime none;
    none.SetTime(12.0f, true);
    none.SetNoTime();
    EXPECT_EQ(Fields(none), "--|--|--| ");
}

TEST(TimeFormat, TheClippedImageKeepsItsRatioForItsOwner) {
    CQW_ZOGO_ClippedImage image;
    EXPECT_EQ(image.GetClipRatio(), 0.0f);
    EXPECT_FALSE(image.IsRatioChanged());
    EXPECT_TRUE(image.IsFirst());
    image.SetClipRatio(0.4f);
    EXPECT_EQ(image.GetClipRatio(), 0.4f);
    EXPECT_TRUE(image.IsRatioChanged());
    EXPECT_TRUE(image.PreDraw(kDt));
}

class TimeWidgets : public OverlayRig {
protected:
    void SetUp() override {
        OverlayRig::SetUp();
        // The test head-up movie, with every widget's object, under the career's and the
        // time attack's layout names.
        Replace(OverlayTest::kWidgetsMovie, MenuTest::Movie(WidgetsMovie()));
        Serve("Menu\\X2_vsClock.vxf", MenuTest::Movie(WidgetsMovie()));
    }
    // The race of that mode (its first in the career; a challenge with its race clock)
    // and the head-up view the factory makes for it, after two frames (or one frame of a
    // race rewinding from the start); the widgets that view owns (the others stay null).
    CQW_RaceOverprint* Open(int cars = 2, int mode = kSeason, bool rewinding = false) {
        Race(mode, false, cars, 0x1);
        if (mode == CQW_RPG_Race::eChallenge)
            model->GetRPGSystem()->GetDynastyMode()->GetSelectedRace()->GetChallengePars()->abOn[CQW_RPG_ChallengePars::eTimeLimit] = true;
        if (rewinding) OverlayTest::RewindAccess::Set(*race.race->GetBaseVehicleMng(), 3);
        if (!OpenMain()) return nullptr;
        // The head-up movie places its objects in its first frame, where the view shows
        // its group; a clip the view enables there places its own on the next.
        Step(rewinding ? 1 : 2);
        view = SlotView<CQW_RaceOverprint>(0);
        if (auto* career = dynamic_cast<CQW_ZVGOCareer*>(view)) {
            lapTime = &career->GetLapTime();
            bestLap = &career->GetBestLap();
            split = &career->GetSplit();
            lapCount = &career->GetLapCount();
        } else if (auto* clock = dynamic_cast<CQW_ZVGOVsClock*>(view)) {
            lapTime = &clock->GetLapTime();
            bestLap = &clock->GetBestLap();
            split = &clock->GetSplit();
            lapCount = &clock->GetLapCount();
            ghost = &clock->GetGhost();
        } else if (auto* challenge = dynamic_cast<CQW_ZVGOChallenge*>(view)) {
            lapTime = &challenge->m_oLapTime;
            bestLap = &challenge->m_oBestLap;
            split = &challenge->m_oSplit;
            lapCount = &challenge->m_oLapCount;
            timeLimit = &challenge->m_oTimeLimit;
        } else {
            return nullptr;
        }
        data = race.race->GetVData(0);
        r = data->m_poRaceData;
        // No lap completed yet.
        r->m_iLapsDone = 0;
        r->m_fLapTime = r->m_fLastLapTime = 0.0f;
        r->m_fBestLapTime = r->m_afBestLapSplit[0] = r->m_afBestLapSplit[1] = SCompetitorRaceData::kNoTime;
        r->m_afSplitLapTime[0] = r->m_afSplitLapTime[1] = 0.0f;
        return view;
    }
    // The race's split and lap bookkeeping of the human car, then its event.
    void Split(int s, float lapTime) {
        r->m_fLapTime = r->m_afSplitLapTime[s] = lapTime;
        CAbsRace::SSplitReport report = {data, s};
        race.Fire(CAbsRace::eEvent_Split, reinterpret_cast<intptr_t>(&report));
    }
    void Line(float lapTime) {
        ++r->m_iLapsDone;
        r->m_fLastLapTime = lapTime;
        r->m_fLapTime = 0.0f;
        if (lapTime < r->m_fBestLapTime) {
            r->m_fBestLapTime = lapTime;
            for (int s = 0; s < 2; ++s) r->m_afBestLapSplit[s] = r->m_afSplitLapTime[s];
        }
        race.Fire(CAbsRace::eEvent_Lap, race.Car(0));
    }

    // One scripted step: "lap" sets the lap in progress, "split0"/"split1" passes a split
    // at that lap time, "line" completes a lap of that time, "frames" runs that many
    // seconds of frames (one frame for 0), "none" does nothing; then what the widget
    // shows, unless null.
    struct Action {
        const char* op;
        float value;
        const char* shown;
    };
    template <class Widget, class Show>
    void Run(Widget& w, const std::vector<Action>& steps, Show show) {
        int n = 0;
        for (const Action& s : steps) {
            const std::string op = s.op;
            if (op == "lap") r->m_fLapTime = s.value;
            else if (op == "split0") Split(0, s.value);
            else if (op == "split1") Split(1, s.value);
            else if (op == "line") Line(s.value);
            else if (op == "frames")
                for (int f = 0, count = s.value > 0 ? static_cast<int>(std::lround(s.value / kDt)) : 1; f < count; ++f)
                    w.Frame(kDt);
            if (s.shown) {
                EXPECT_EQ(show(w), s.shown) << "step " << n << " (" << op << " " << s.value << ")";
            }
            ++n;
        }
    }
    // What a time widget's texts read, as "mm:ss.hh".
    static std::string Time(const CQW_ZOGOTime& w) {
        return Narrow(w.GetBuffer(0)) + ":" + Narrow(w.GetBuffer(1)) + "." + Narrow(w.GetBuffer(2));
    }
    // The split widget: "hidden", or minutes, sign text, seconds and hundredths.
    static std::string Difference(CQW_ZOGOSplitTime& w) {
        if (!w.GetCallbackObj() || !w.GetCallbackObj()->IsVisible()) return "hidden";
        return Narrow(w.GetBuffer(0)) + Narrow(w.GetSignText().GetText().m_pwszLiteral) + Narrow(w.GetBuffer(1)) +
               "." + Narrow(w.GetBuffer(2));
    }
    std::string Text(const char* clip, const char* name) {
        CQW_ZPlacedObj* c = Find(SlotMovie(0), clip);
        CQW_ZPlacedObj* o = c ? Find(c->GetFirstChild(), name) : nullptr;
        return o ? MenuTest::Shown(o->GetTextEntry(), player->GetTextMng()) : "(none)";
    }

    CQW_RaceOverprint* view = nullptr;
    CQW_ZOGOCurrentLapTime* lapTime = nullptr;
    CQW_ZOGOBestLapTime* bestLap = nullptr;
    CQW_ZOGOSplitTime* split = nullptr;
    CQW_ZOGOLapCount* lapCount = nullptr;
    CQW_ZOGOGhostLapTime* ghost = nullptr;
    CQW_ZOGOTimeLimit* timeLimit = nullptr;
    CAbsVehicleData* data = nullptr;
    SCompetitorRaceData* r = nullptr;
};

// A race opened during a rewind: the view leaves the objects as the widgets bound them.
TEST_F(TimeWidgets, EachWidgetBindsItsObjectAndItsDirectChildren) {
    ASSERT_NE(Open(2, kSeason, true), nullptr);
    CQW_ZFlashFile* movie = SlotMovie(0);
    EXPECT_EQ(lapTime->GetCallbackObj(), Find(movie, "MOV_LAPTIME"));
    EXPECT_EQ(bestLap->GetCallbackObj(), Find(movie, "MOV_BESTLAP"));
    EXPECT_EQ(split->GetCallbackObj(), Find(movie, "MOV_Split_time"));
    EXPECT_EQ(lapCount->GetCallbackObj(), Find(movie, "MOV_LAP"));
    // Visible at bind; the split and its sign wait hidden for a timing point.
    EXPECT_TRUE(Find(movie, "MOV_LAPTIME")->IsVisible());
    EXPECT_FALSE(Find(movie, "MOV_Split_time")->IsVisible());
    ASSERT_NE(split->GetSignText().GetCallbackObj(), nullptr);
    EXPECT_FALSE(split->GetSignText().GetCallbackObj()->IsVisible());
    // Every field is the clip's own child, showing the widget's buffer.
    for (int f = 0; f < CQW_ZOGOTime::kNumFields; ++f) {
        CQW_ZPlacedObj* field = lapTime->GetMultiText()->GetInterface(f)->GetCallbackObj();
        ASSERT_NE(field, nullptr) << f;
        EXPECT_EQ(field->GetParent(), Find(movie, "MOV_LAPTIME"));
        EXPECT_EQ(field->GetTextEntry(), lapTime->GetMultiText()->GetField(f));
    }
    r->m_fLapTime = 83.456f;
    lapTime->Frame(kDt);
    EXPECT_EQ(Text("MOV_LAPTIME", "TXT_MINUTES"), "01");
    EXPECT_EQ(Text("MOV_LAPTIME", "TXT_SECOND"), "23");
    EXPECT_EQ(Text("MOV_LAPTIME", "TXT_MILLISECOND"), "45");
    EXPECT_EQ(Text("MOV_LAPTIME", "TXT_piu_meno"), " ");
}

TEST_F(TimeWidgets, TheLapTimeHoldsTheSplitAndTheLapForFourSeconds) {
    ASSERT_NE(Open(), nullptr);
    Run(*lapTime,
        {
            {"lap", 20.5f, nullptr},
            {"frames", 0, "00:20.50"},
            {"split0", 31.25f, "00:20.50"},  // shown from the next frame on
            {"lap", 31.5f, nullptr},
            {"frames", 0, "00:31.25"},
            {"lap", 34.0f, nullptr},
            {"frames", 3.8f, "00:31.25"},
            {"frames", 0.3f, "00:34.00"},
            {"split1", 60.0f, nullptr},
            {"lap", 60.5f, nullptr},
            {"frames", 1.0f, "01:00.00"},
            {"line", 70.12f, "01:00.00"},
            {"lap", 0.5f, nullptr},
            {"frames", 0, "01:10.12"},
            {"frames", 3.8f, "01:10.12"},
            {"frames", 0.3f, "00:00.50"},
        },
        Time);
}

TEST_F(TimeWidgets, TheBestLapShowsItsTimeAtTheNextPoint) {
    ASSERT_NE(Open(), nullptr);
    Run(*bestLap,
        {
            {"frames", 0, "--:--.--"},
            {"split0", 30.0f, nullptr},
            {"frames", 1.0f, "--:--.--"},
            {"split1", 60.0f, nullptr},
            {"frames", 4.2f, "--:--.--"},
            // The first lap: no best before it, so the hold ends at once.
            {"line", 90.0f, nullptr},
            {"frames", 0, "--:--.--"},
            {"frames", 0, "00:30.00"},
            {"split0", 29.5f, nullptr},
            {"frames", 1.0f, "00:30.00"},
            {"frames", 3.3f, "01:00.00"},
            {"split1", 59.0f, nullptr},
            {"frames", 1.0f, "01:00.00"},
            {"frames", 3.3f, "01:30.00"},
            // A new best: the line holds the best as it stood before the lap.
            {"line", 88.0f, nullptr},
            {"frames", 1.0f, "01:30.00"},
            {"frames", 3.3f, "00:29.50"},
        },
        Time);
}

TEST_F(TimeWidgets, TheSplitShowsTheDifferenceToTheBestLapAfterEachPoint) {
    ASSERT_NE(Open(), nullptr);
    Run(*split,
        {
            {"frames", 0, "hidden"},
            {"split0", 30.0f, nullptr},
            {"frames", 1.0f, "hidden"},
            {"split1", 60.0f, nullptr},
            {"frames", 4.2f, "hidden"},
            // The end of the first lap: nothing to compare with.
            {"line", 90.0f, nullptr},
            {"frames", 0, "hidden"},
            {"frames", 1.0f, "hidden"},
            {"split0", 29.5f, "hidden"},  // shown from the next frame on
            {"frames", 0, "-00.50"},
            {"frames", 3.8f, "-00.50"},
            {"frames", 0.4f, "hidden"},
            {"split1", 60.25f, nullptr},
            {"frames", 1.0f, "+00.25"},
            {"frames", 3.3f, "hidden"},
            // A new best after a first split whose hold ran out: negative, then parked.
            {"line", 88.0f, nullptr},
            {"frames", 1.0f, "-02.00"},
            {"frames", 3.3f, "hidden"},
            {"frames", 2.0f, "hidden"},
            {"split0", 29.6f, nullptr},
            {"frames", 1.0f, "+00.10"},
            {"frames", 3.3f, "hidden"},
            {"line", 89.0f, nullptr},
            {"frames", 1.0f, "+01.00"},
            {"frames", 3.3f, "hidden"},
        },
        Difference);
    EXPECT_EQ(split->GetState(), CQW_ZOGOTime::eState_Parked);
    EXPECT_EQ(Narrow(split->GetBuffer(CQW_ZOGOTime::eField_Sign)), "");
}

TEST_F(TimeWidgets, ALineBeforeTheFirstSplitHoldRanOutComparesWithTheOlderBest) {
    ASSERT_NE(Open(), nullptr);
    Run(*split,
        {
            {"split0", 30.0f, nullptr},
            {"line", 90.0f, nullptr},
            {"frames", 4.2f, "hidden"},
            // The first split's hold is cut short by the second split: the best of the
            // middle of the lap is never taken, so the line has nothing to compare.
            {"split0", 30.0f, nullptr},
            {"frames", 1.0f, "-00.00"},
            {"split1", 60.0f, nullptr},
            {"frames", 4.2f, "hidden"},
            {"line", 87.0f, nullptr},
            {"frames", 1.0f, "hidden"},
        },
        Difference);
}

TEST_F(TimeWidgets, EventsOfAnotherCarOrAnotherRaceChangeNothing) {
    // The career view's three time widgets in a race of three cars; the time attack
    // view's ghost time in a race of two.
    struct Row {
        int mode;
        int cars;
        int splitter, lapper;
    } rows[] = {{kSeason, 3, 1, 2}, {CQW_RPG_Race::eTimeAttack, 2, 1, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        ASSERT_NE(Open(row.cars, row.mode), nullptr);
        const std::vector<CQW_ZOGOTime*> widgets =
            row.mode == kSeason ? std::vector<CQW_ZOGOTime*>{lapTime, bestLap, split} : std::vector<CQW_ZOGOTime*>{ghost};
        CAbsRace::SSplitReport other = {race.race->GetVData(row.splitter), 0};
        IObject stranger;
        CAbsRace::SSplitReport own = {data, 0};
        for (CQW_ZOGOTime* w : widgets) {
            ASSERT_NE(w, nullptr);
            race.Fire(CAbsRace::eEvent_Split, reinterpret_cast<intptr_t>(&other));
            race.Fire(CAbsRace::eEvent_Lap, race.Car(row.lapper));
            race.Fire(CAbsRace::eEvent_CleanLap, race.Car(0));
            w->Execute(&stranger, CAbsRace::eEvent_Split, reinterpret_cast<intptr_t>(&own));
            w->Execute(&stranger, CAbsRace::eEvent_Lap, race.Car(0));
            EXPECT_EQ(w->GetState(), CQW_ZOGOTime::eState_Live) << w->GetName();
            EXPECT_EQ(w->GetHoldTimer(), 0.0f) << w->GetName();
        }
        if (row.mode == kSeason) {
            EXPECT_EQ(bestLap->GetLastPoint(), 0);
        } else {
            EXPECT_EQ(ghost->GetLastPoint(), 0);
        }
        // The same events of the human car do count.
        race.Fire(CAbsRace::eEvent_Split, reinterpret_cast<intptr_t>(&own));
        for (CQW_ZOGOTime* w : widgets) EXPECT_EQ(w->GetHoldTimer(), CQW_ZOGOTime::kHoldTime) << w->GetName();
        CloseMain();
        race.End();
    }
}

TEST_F(TimeWidgets, WithoutAGhostThePlaceholderShowsWhereTheRuleNamesIt) {
    ASSERT_NE(Open(2, CQW_RPG_Race::eTimeAttack), nullptr);
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->GetCallbackObj(), Find(SlotMovie(0), "MOV_TIMEGHOST"));
    CQW_ZOGOGhostLapTime& g = *ghost;
    // Bound: the first split, none.
    EXPECT_EQ(Fields(g), "--|--|--| ");
    auto keep = [&] { g.SetTime(12.34f, false); };
    // point 0 and 1, held or not: the placeholder.
    for (int split : {0, 1}) {
        keep();
        Split(split, 30.0f);
        g.Frame(kDt);
        EXPECT_EQ(Fields(g), "--|--|--| ") << split;
        for (int f = 0; f < 300; ++f) g.Frame(kDt);
        keep();
        g.Frame(kDt);
        EXPECT_EQ(Fields(g), "--|--|--| ") << split;
    }
    // The line of lap 2 while held, of lap 1 after the hold: the texts stay.
    r->m_iLapsDone = 1;
    Line(90.0f);  // lap index 2
    keep();
    g.Frame(kDt);
    EXPECT_EQ(Fields(g), "00|12|34| ");
    for (int f = 0; f < 300; ++f) g.Frame(kDt);
    // Outside the hold at lap index 2: the first split, none.
    EXPECT_EQ(Fields(g), "--|--|--| ");
    r->m_iLapsDone = 1;
    keep();
    g.Frame(kDt);
    EXPECT_EQ(Fields(g), "00|12|34| ");
}

TEST_F(TimeWidgets, TheGhostOfARecordedLapShowsItsTimeAtTheNextPoint) {
    race.raceKind = CAbsRaceSettings::kKindTimeAttack;
    ASSERT_NE(Open(1, CQW_RPG_Race::eTimeAttack), nullptr);
    ASSERT_NE(ghost, nullptr);
    CQW_BaseVehicleManager* vehicles = race.race->GetBaseVehicleMng();
    ASSERT_EQ(vehicles->GetNumTotalVehicles(), 2);
    // The first line crossing starts the ghost's recording; the lap it records.
    vehicles->GetVehicle(0)->GetPlayComponent()->m_ucLapDone = 1;
    vehicles->GhostUpdate();
    CVehicleCfg recorded;
    recorded.m_fGhostBestLapTime = 95.5f;
    recorded.m_afGhostSplitTimes[0] = 31.0f;
    recorded.m_afGhostSplitTimes[1] = 63.25f;
    CQW_PhysicsComponent* physics = vehicles->GetVehicle(1)->GetPhysicsComponent();
    CVehicleCfg* kept = physics->GetVehicleCfg();
    physics->SetVehicleCfg(&recorded);
    CQW_ZOGOGhostLapTime& g = *ghost;
    Split(0, 30.0f);
    g.Frame(kDt);
    EXPECT_EQ(Time(g), "01:03.25");
    Split(1, 62.0f);
    g.Frame(kDt);
    EXPECT_EQ(Time(g), "01:35.50");
    // After the line of the first lap (lap index 1) its lap time stays; from lap index 2
    // on, outside a hold, the first split of the next lap.
    Line(94.0f);
    for (int f = 0; f < 300; ++f) g.Frame(kDt);
    EXPECT_EQ(Time(g), "01:35.50");
    r->m_iLapsDone = 2;
    g.Frame(kDt);
    EXPECT_EQ(Time(g), "00:31.00");
    physics->SetVehicleCfg(kept);
}

TEST_F(TimeWidgets, TheLapCounterRewritesOnlyAChangedLap) {
    ASSERT_NE(Open(), nullptr);
    // The oval race runs two laps.
    EXPECT_EQ(Text("MOV_LAP", "TXT_TOTALLAP"), "2");
    lapCount->Frame(kDt);
    EXPECT_EQ(Text("MOV_LAP", "TXT_LAP"), "1");
    CQW_ZTextEntry* lap = lapCount->GetMultiText()->GetField(CQW_ZOGOLapCount::eField_Lap);
    CQW_ZTextEntry* total = lapCount->GetMultiText()->GetField(CQW_ZOGOLapCount::eField_TotalLaps);
    lap->m_bChanged = total->m_bChanged = 0;
    lapCount->Frame(kDt);
    EXPECT_EQ(lap->m_bChanged, 0);
    r->m_iLapsDone = 1;
    lapCount->Frame(kDt);
    EXPECT_EQ(lap->m_bChanged, 1);
    EXPECT_EQ(Text("MOV_LAP", "TXT_LAP"), "2");
    EXPECT_EQ(total->m_bChanged, 0);
}

// The challenge view over the disc's challenge layout, whose clock it owns.
TEST_F(TimeWidgets, TheClockShowsTheRaceTime) {
    ASSERT_NE(Open(2, CQW_RPG_Race::eChallenge), nullptr);
    ASSERT_NE(timeLimit, nullptr);
    EXPECT_EQ(timeLimit->GetCallbackObj(), Find(SlotMovie(0), "MOV_TIMELIMIT"));
    // A race that counts down holds the time left in the race time.
    r->m_fRaceTime = 45.5f;
    timeLimit->Frame(kDt);
    EXPECT_EQ(Time(*timeLimit), "00:45.50");
    EXPECT_EQ(Text("MOV_TIMELIMIT", "TXT_SECOND"), "45");
}

// Ten seconds of laps and timing points of the human car: the ghost time of the time
// attack's view (beside its ghost) and the challenge view's race clock allocate nothing.
TEST_F(TimeWidgets, SixHundredFramesOfTheGhostAndTheClockAllocateNothing) {
    if (!TestSupport::AllocationCount::Available()) GTEST_SKIP() << "allocations are not counted in this build";
    for (int mode : {static_cast<int>(CQW_RPG_Race::eTimeAttack), static_cast<int>(CQW_RPG_Race::eChallenge)}) {
        SCOPED_TRACE(mode);
        const bool timeAttack = mode == CQW_RPG_Race::eTimeAttack;
        race.raceKind = timeAttack ? CAbsRaceSettings::kKindTimeAttack : 0;
        ASSERT_NE(Open(timeAttack ? 1 : 2, mode), nullptr);
        CQW_ZOGOTime* w = timeAttack ? static_cast<CQW_ZOGOTime*>(ghost) : static_cast<CQW_ZOGOTime*>(timeLimit);
        ASSERT_NE(w, nullptr);
        auto frame = [&](int f) {
            r->m_fLapTime += kDt;
            r->m_fRaceTime += kDt;
            if (f % 150 == 40) Split((f / 150) % 2, r->m_fLapTime);
            if (f % 200 == 199) Line(r->m_fLapTime);
            w->Frame(kDt);
        };
        // One round first: every text the frames show is laid out once.
        for (int f = 0; f < 600; ++f) frame(f);
        const long before = TestSupport::AllocationCount::Now();
        for (int f = 0; f < 600; ++f) frame(f);
        EXPECT_EQ(TestSupport::AllocationCount::Now() - before, 0);
        CloseMain();
        race.End();
        race.raceKind = 0;
    }
}

}  // namespace
