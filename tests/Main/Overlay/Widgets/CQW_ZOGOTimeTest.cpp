// The time and lap widgets: the time and difference formats (the cap of a large
// negative time included), and over a head-up view on the oval the holds of the lap
// time, best lap and split widgets through scripted laps of the human car's timing
// record, the ghost's placeholder, the lap counter and the race clock.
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
#include "tests/Main/Overlay/OverlayRig.h"
#include "tests/Main/Support/WidgetsOverprint.h"

namespace {

using OverlayTest::OverlayRig;
using OverlayTest::WidgetsFactory;
using OverlayTest::WidgetsMovie;
using OverlayTest::WidgetsOverprint;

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
        Replace(OverlayTest::kWidgetsMovie, MenuTest::Movie(WidgetsMovie()));
        player->AttachCBView(&WidgetsFactory);
    }
    WidgetsOverprint* Open(int cars = 2) {
        Race(kSeason, false, cars, 0x1);
        if (!OpenMain()) return nullptr;
        // The head-up movie places its objects in its first frame.
        Step(1);
        view = SlotView<WidgetsOverprint>(0);
        if (!view) return nullptr;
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

    WidgetsOverprint* view = nullptr;
    CAbsVehicleData* data = nullptr;
    SCompetitorRaceData* r = nullptr;
};

TEST_F(TimeWidgets, EachWidgetBindsItsObjectAndItsDirectChildren) {
    ASSERT_NE(Open(), nullptr);
    CQW_ZFlashFile* movie = SlotMovie(0);
    EXPECT_EQ(view->lapTime.GetCallbackObj(), Find(movie, "MOV_LAPTIME"));
    EXPECT_EQ(view->bestLap.GetCallbackObj(), Find(movie, "MOV_BESTLAP"));
    EXPECT_EQ(view->split.GetCallbackObj(), Find(movie, "MOV_Split_time"));
    EXPECT_EQ(view->lapCount.GetCallbackObj(), Find(movie, "MOV_LAP"));
    EXPECT_EQ(view->ghost.GetCallbackObj(), Find(movie, "MOV_TIMEGHOST"));
    EXPECT_EQ(view->timeLimit.GetCallbackObj(), Find(movie, "MOV_TIMELIMIT"));
    // Visible at bind; the split and its sign wait hidden for a timing point.
    EXPECT_TRUE(Find(movie, "MOV_LAPTIME")->IsVisible());
    EXPECT_FALSE(Find(movie, "MOV_Split_time")->IsVisible());
    ASSERT_NE(view->split.GetSignText().GetCallbackObj(), nullptr);
    EXPECT_FALSE(view->split.GetSignText().GetCallbackObj()->IsVisible());
    // Every field is the clip's own child, showing the widget's buffer.
    for (int f = 0; f < CQW_ZOGOTime::kNumFields; ++f) {
        CQW_ZPlacedObj* field = view->lapTime.GetMultiText()->GetInterface(f)->GetCallbackObj();
        ASSERT_NE(field, nullptr) << f;
        EXPECT_EQ(field->GetParent(), Find(movie, "MOV_LAPTIME"));
        EXPECT_EQ(field->GetTextEntry(), view->lapTime.GetMultiText()->GetField(f));
    }
    r->m_fLapTime = 83.456f;
    view->lapTime.Frame(kDt);
    EXPECT_EQ(Text("MOV_LAPTIME", "TXT_MINUTES"), "01");
    EXPECT_EQ(Text("MOV_LAPTIME", "TXT_SECOND"), "23");
    EXPECT_EQ(Text("MOV_LAPTIME", "TXT_MILLISECOND"), "45");
    EXPECT_EQ(Text("MOV_LAPTIME", "TXT_piu_meno"), " ");
}

TEST_F(TimeWidgets, TheLapTimeHoldsTheSplitAndTheLapForFourSeconds) {
    ASSERT_NE(Open(), nullptr);
    Run(view->lapTime,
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
    Run(view->bestLap,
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
    Run(view->split,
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
    EXPECT_EQ(view->split.GetState(), CQW_ZOGOTime::eState_Parked);
    EXPECT_EQ(Narrow(view->split.GetBuffer(CQW_ZOGOTime::eField_Sign)), "");
}

TEST_F(TimeWidgets, ALineBeforeTheFirstSplitHoldRanOutComparesWithTheOlderBest) {
    ASSERT_NE(Open(), nullptr);
    Run(view->split,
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
    ASSERT_NE(Open(3), nullptr);
    CAbsRace::SSplitReport other = {race.race->GetVData(1), 0};
    IObject stranger;
    CAbsRace::SSplitReport own = {data, 0};
    for (CQW_ZOGOTime* w : std::vector<CQW_ZOGOTime*>{&view->lapTime, &view->bestLap, &view->split, &view->ghost}) {
        race.Fire(CAbsRace::eEvent_Split, reinterpret_cast<intptr_t>(&other));
        race.Fire(CAbsRace::eEvent_Lap, race.Car(2));
        race.Fire(CAbsRace::eEvent_CleanLap, race.Car(0));
        w->Execute(&stranger, CAbsRace::eEvent_Split, reinterpret_cast<intptr_t>(&own));
        w->Execute(&stranger, CAbsRace::eEvent_Lap, race.Car(0));
        EXPECT_EQ(w->GetState(), CQW_ZOGOTime::eState_Live) << w->GetName();
        EXPECT_EQ(w->GetHoldTimer(), 0.0f) << w->GetName();
    }
    EXPECT_EQ(view->bestLap.GetLastPoint(), 0);
    EXPECT_EQ(view->ghost.GetLastPoint(), 0);
    // The same events of the human car do count.
    race.Fire(CAbsRace::eEvent_Split, reinterpret_cast<intptr_t>(&own));
    for (CQW_ZOGOTime* w : std::vector<CQW_ZOGOTime*>{&view->lapTime, &view->bestLap, &view->split, &view->ghost})
        EXPECT_EQ(w->GetHoldTimer(), CQW_ZOGOTime::kHoldTime) << w->GetName();
}

TEST_F(TimeWidgets, WithoutAGhostThePlaceholderShowsWhereTheRuleNamesIt) {
    ASSERT_NE(Open(), nullptr);
    CQW_ZOGOGhostLapTime& g = view->ghost;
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
    ASSERT_NE(Open(1), nullptr);
    CQW_BaseVehicleManager* vehicles = race.race->GetBaseVehicleMng();
    ASSERT_EQ(vehicles->GetNumTotalVehicles(), 2);
    // The first line crossing starts the ghost's recording; the lap it records.
    vehicles->GetVehicle(0)->GetPlayComponent()->m_ucLapDone = 1;
    vehicles->GhostUpdate();
    CVehicleCfg ghost;
    ghost.m_fGhostBestLapTime = 95.5f;
    ghost.m_afGhostSplitTimes[0] = 31.0f;
    ghost.m_afGhostSplitTimes[1] = 63.25f;
    CQW_PhysicsComponent* physics = vehicles->GetVehicle(1)->GetPhysicsComponent();
    CVehicleCfg* kept = physics->GetVehicleCfg();
    physics->SetVehicleCfg(&ghost);
    CQW_ZOGOGhostLapTime& g = view->ghost;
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

TEST_F(TimeWidgets, TheLapCounterRewritesOnlyAChangedLapAndTheClockShowsTheRaceTime) {
    ASSERT_NE(Open(), nullptr);
    // The oval race runs two laps.
    EXPECT_EQ(Text("MOV_LAP", "TXT_TOTALLAP"), "2");
    view->lapCount.Frame(kDt);
    EXPECT_EQ(Text("MOV_LAP", "TXT_LAP"), "1");
    CQW_ZTextEntry* lap = view->lapCount.GetMultiText()->GetField(CQW_ZOGOLapCount::eField_Lap);
    CQW_ZTextEntry* total = view->lapCount.GetMultiText()->GetField(CQW_ZOGOLapCount::eField_TotalLaps);
    lap->m_bChanged = total->m_bChanged = 0;
    view->lapCount.Frame(kDt);
    EXPECT_EQ(lap->m_bChanged, 0);
    r->m_iLapsDone = 1;
    view->lapCount.Frame(kDt);
    EXPECT_EQ(lap->m_bChanged, 1);
    EXPECT_EQ(Text("MOV_LAP", "TXT_LAP"), "2");
    EXPECT_EQ(total->m_bChanged, 0);

    // A race that counts down holds the time left in the race time.
    r->m_fRaceTime = 45.5f;
    view->timeLimit.Frame(kDt);
    EXPECT_EQ(Time(view->timeLimit), "00:45.50");
    EXPECT_EQ(Text("MOV_TIMELIMIT", "TXT_SECOND"), "45");
}

}  // namespace
