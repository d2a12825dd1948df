// The sample disc's head-up layouts carry every object the time, lap and position widgets
// and the track map bind: each layout, opened over a race of its mode with the head-up
// view the overlay factory makes for it, binds each widget that view owns and each of its
// texts as a direct child of its clip, the split's sign, the map's 128 x 128 window, and
// the ghost's and the race clock's clips only in the layouts that have them; and no text of
// a layout reads the failed lookup's "#UNDEF#". The tutorial's layout keeps no view: its
// objects are looked up by name.
#include <gtest/gtest.h>

#include <strings.h>

#include <string>
#include <vector>

#include "GameLib/Race/CAbsRaceSettings.h"
#include "Main/Career/CQW_RPG_ChallengePars.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/FrontEnd/CDUX_ZOMultiText.h"
#include "Main/Overlay/Hud/CQW_ZVGOChallenge.h"
#include "Main/Overlay/Hud/CQW_ZVGOQuickRace.h"
#include "Main/Overlay/Hud/CQW_ZVGOVsClock.h"
#include "QuibPlayer/Views/CQW_ZMovieInterface.h"
#include "QuibPlayer/Display/CQW_ZCharacter.h"
#include "QuibPlayer/Text/CQW_ZEditText.h"
#include "QuibPlayer/Text/CQW_ZGfxText.h"
#include "QuibPlayer/Text/CQW_ZTextEntry.h"
#include "QuibPlayer/Text/QUIB.h"
#include "tests/Main/Overlay/OverlayRig.h"

namespace {

using OverlayTest::OverlayRig;

const char* const kLayouts[] = {"Menu\\X2_Career.vxf",  "Menu\\X2_OverPrint.vxf", "Menu\\X2_OverPrint_CH.vxf",
                                "Menu\\X2_vsClock.vxf", "Menu\\X2_vsOpp.vxf",     "Menu\\X2_overprint_tutorial.vxf"};

// The widgets a head-up view owns (null where it owns none).
struct Widgets {
    CQW_ZOGOCurrentLapTime* lapTime = nullptr;
    CQW_ZOGOBestLapTime* bestLap = nullptr;
    CQW_ZOGOSplitTime* split = nullptr;
    CQW_ZOGOLapCount* lapCount = nullptr;
    CQW_ZOGOPosition* position = nullptr;
    CQW_ZOGOTrackMap* map = nullptr;
    CQW_ZOGOGhostLapTime* ghost = nullptr;
    CQW_ZOGOTimeLimit* timeLimit = nullptr;
};

Widgets Owned(CQW_ZView* view) {
    Widgets w;
    if (auto* quick = dynamic_cast<CQW_ZVGOQuickRace*>(view)) {
        w = {&quick->GetLapTime(), &quick->GetBestLap(), &quick->GetSplit(),     &quick->GetLapCount(),
             &quick->GetPosition(), &quick->GetTrackMap(), nullptr, nullptr};
    } else if (auto* clock = dynamic_cast<CQW_ZVGOVsClock*>(view)) {
        w = {&clock->GetLapTime(), &clock->GetBestLap(),  &clock->GetSplit(), &clock->GetLapCount(),
             nullptr,              &clock->GetTrackMap(), &clock->GetGhost(), nullptr};
    } else if (auto* ch = dynamic_cast<CQW_ZVGOChallenge*>(view)) {
        w = {&ch->m_oLapTime,  &ch->m_oBestLap, &ch->m_oSplit, &ch->m_oLapCount,
             &ch->m_oPosition, &ch->m_oMap,     nullptr,       &ch->m_oTimeLimit};
    }
    return w;
}

struct Layout {
    int mode;
    const char* movie;
    bool ghost;      // "MOV_TIMEGHOST"
    bool timeLimit;  // "MOV_TIMELIMIT"
    bool view;       // the factory makes a head-up view for it
    bool lapTotal;   // "TXT_TOTALLAP" after the lap: not in a race without a lap limit
};

class HeadUpLayoutsFromTheDisc : public OverlayRig, public testing::WithParamInterface<Layout> {
protected:
    void SetUp() override {
        OverlayRig::SetUp();
        // The disc's own layouts, not the rig's stand-ins.
        auto& files = TestSupport::RamDriveFiles::Files();
        for (auto it = files.begin(); it != files.end();) {
            bool layout = false;
            for (const char* name : kLayouts) layout = layout || strcasecmp(it->first.c_str(), name) == 0;
            it = layout ? files.erase(it) : it + 1;
        }
    }

    // The layout opened over a race of its mode, its objects placed.
    CQW_ZFlashFile* OpenLayout(const Layout& layout) {
        // A time attack races the human car alone beside its ghost.
        const bool timeAttack = layout.mode == CQW_RPG_Race::eTimeAttack;
        if (timeAttack) race.raceKind = CAbsRaceSettings::kKindTimeAttack;
        Race(layout.mode, false, timeAttack ? 1 : 4, 0x1);
        // A challenge with its race clock, which the view shows.
        if (layout.mode == CQW_RPG_Race::eChallenge)
            model->GetRPGSystem()->GetDynastyMode()->GetSelectedRace()->GetChallengePars()->abOn[CQW_RPG_ChallengePars::eTimeLimit] = true;
        EXPECT_NE(OpenMain(), nullptr);
        // The movie places its objects in its first frame, where the view shows its group;
        // the clips enabled there place their own on the next.
        Step(2);
        EXPECT_EQ(strcasecmp(SlotName(0).c_str(), layout.movie), 0) << SlotName(0);
        CQW_ZFlashFile* movie = SlotMovie(0);
        EXPECT_NE(movie, nullptr);
        return movie;
    }

    // Each text object from first on (children included) that shows a key whose lookup, as
    // the object would lay it out now, fails: its name and key, "name:key:row". Texts
    // without a key (the widgets write those) are left out.
    static void UndefinedTexts(CQW_ZPlacedObj* first, std::vector<std::string>* out) {
        for (CQW_ZPlacedObj* o = first; o; o = o->GetNext()) {
            CQW_ZCharacter* c = o->GetCharacter();
            if (c && c->GetType() == CQW_ZCharacter::eTYPE_EDIT_TEXT) {
                auto* field = static_cast<CQW_ZEditText*>(c);
                const CQW_ZTextEntry* entry = o->GetTextEntry() ? o->GetTextEntry() : &field->GetTextEntry();
                if (!entry->m_bLiteral && entry->m_iTextId != 0 &&
                    entry->GetText(field->GetDictionary()) == QUIB::UNDEFINED_TEXT)
                    out->push_back(std::string(o->GetName() ? o->GetName() : "?") + ":" +
                                   std::to_string(entry->m_iTextId) + ":" + std::to_string(entry->m_usRow));
            }
            UndefinedTexts(o->GetFirstChild(), out);
        }
    }

    // The clip of that name holds each of those texts as a direct child.
    static void ExpectChildren(CQW_ZFlashFile* movie, const char* clip, std::initializer_list<const char*> names) {
        CQW_ZPlacedObj* c = Find(movie, clip);
        ASSERT_NE(c, nullptr) << clip;
        for (const char* name : names) {
            CQW_ZPlacedObj* text = Find(c->GetFirstChild(), name);
            ASSERT_NE(text, nullptr) << clip << " " << name;
            EXPECT_EQ(text->GetParent(), c) << clip << " " << name;
        }
    }
    // Each of the clip's fields is bound to a direct child of the clip.
    static void ExpectFields(CDUX_ZOMultiText* fields, int count, CQW_ZPlacedObj* clip) {
        ASSERT_NE(fields, nullptr);
        ASSERT_NE(clip, nullptr);
        for (int f = 0; f < count; ++f) {
            CQW_ZPlacedObj* field = fields->GetInterface(f) ? fields->GetInterface(f)->GetCallbackObj() : nullptr;
            ASSERT_NE(field, nullptr) << clip->GetName() << " field " << f;
            EXPECT_EQ(field->GetParent(), clip) << clip->GetName() << " field " << f;
        }
    }
};

TEST_P(HeadUpLayoutsFromTheDisc, EveryWidgetBindsItsObjects) {
    const Layout& layout = GetParam();
    CQW_ZFlashFile* movie = nullptr;
    ASSERT_NO_FATAL_FAILURE(movie = OpenLayout(layout));
    ASSERT_NE(movie, nullptr);
    const Widgets w = Owned(movie->GetView());
    EXPECT_EQ(w.map != nullptr, layout.view) << "the factory's view for the layout";

    // Every layout has the clips; the ghost's and the clock's only where named.
    for (const char* clip : {"MOV_LAPTIME", "MOV_BESTLAP", "MOV_Split_time"})
        ExpectChildren(movie, clip, {"TXT_MINUTES", "TXT_SECOND", "TXT_MILLISECOND", "TXT_piu_meno"});
    ExpectChildren(movie, "MOV_Split_time", {"piu_split1"});
    ExpectChildren(movie, "MOV_LAP", {"TXT_LAP"});
    if (layout.lapTotal) ExpectChildren(movie, "MOV_LAP", {"TXT_TOTALLAP"});
    EXPECT_EQ(Find(movie, "TXT_TOTALLAP") != nullptr, layout.lapTotal);
    ExpectChildren(movie, "MOV_POSITION", {"TXT_POS_0", "TXT_NAME_0", "MOV_Time_0", "TXT_POS_1", "TXT_NAME_1",
                                           "MOV_Time_1", "TXT_POS_2", "TXT_NAME_2", "MOV_Time_2"});
    for (const char* gap : {"MOV_Time_0", "MOV_Time_1", "MOV_Time_2"})
        ExpectChildren(movie, gap, {"TXT_MINUTES", "TXT_SECOND", "TXT_MILLISECOND", "TXT_piu_meno"});
    ExpectChildren(movie, "MOV_map", {"SHP_window"});
    EXPECT_EQ(Find(movie, "MOV_TIMEGHOST") != nullptr, layout.ghost);
    EXPECT_EQ(Find(movie, "MOV_TIMELIMIT") != nullptr, layout.timeLimit);
    if (!layout.view) return;

    // The view's widgets bound to them.
    EXPECT_EQ(w.lapTime->GetCallbackObj(), Find(movie, "MOV_LAPTIME"));
    EXPECT_EQ(w.bestLap->GetCallbackObj(), Find(movie, "MOV_BESTLAP"));
    EXPECT_EQ(w.split->GetCallbackObj(), Find(movie, "MOV_Split_time"));
    EXPECT_EQ(w.lapCount->GetCallbackObj(), Find(movie, "MOV_LAP"));
    EXPECT_EQ(w.map->GetCallbackObj(), Find(movie, "MOV_map"));
    for (CQW_ZOGOTime* time :
         {static_cast<CQW_ZOGOTime*>(w.lapTime), static_cast<CQW_ZOGOTime*>(w.bestLap), static_cast<CQW_ZOGOTime*>(w.split)})
        ExpectFields(time->GetMultiText(), CQW_ZOGOTime::kNumFields, time->GetCallbackObj());
    ASSERT_NE(w.split->GetSignText().GetCallbackObj(), nullptr);
    EXPECT_EQ(w.split->GetSignText().GetCallbackObj()->GetParent(), w.split->GetCallbackObj());
    // The lap, and the total where the layout shows one.
    ExpectFields(w.lapCount->GetMultiText(), layout.lapTotal ? CQW_ZOGOLapCount::kNumFields : 1,
                 w.lapCount->GetCallbackObj());
    // The time attack's view shows no position.
    if (w.position) {
        EXPECT_EQ(w.position->GetCallbackObj(), Find(movie, "MOV_POSITION"));
        for (int text = 0; text < CQW_ZOGOPosition::kRowTexts; ++text) {
            CQW_ZPlacedObj* row = w.position->GetRowText(text).GetCallbackObj();
            ASSERT_NE(row, nullptr) << text;
            EXPECT_EQ(row->GetParent(), w.position->GetCallbackObj());
        }
        for (int row = 0; row < CQW_ZOGOPosition::kRows; ++row) {
            CQW_ZPlacedObj* gap = w.position->GetTime(row).GetCallbackObj();
            ASSERT_NE(gap, nullptr) << row;
            EXPECT_EQ(gap->GetParent(), w.position->GetCallbackObj());
        }
    }
    if (w.ghost) {
        EXPECT_EQ(w.ghost->GetCallbackObj(), Find(movie, "MOV_TIMEGHOST"));
        ExpectFields(w.ghost->GetMultiText(), CQW_ZOGOTime::kNumFields, w.ghost->GetCallbackObj());
    }
    if (w.timeLimit) {
        EXPECT_EQ(w.timeLimit->GetCallbackObj(), Find(movie, "MOV_TIMELIMIT"));
        ExpectFields(w.timeLimit->GetMultiText(), CQW_ZOGOTime::kNumFields, w.timeLimit->GetCallbackObj());
    }

    // The map's window: its first child, 128 x 128, hidden by the first draw.
    w.map->PreDraw(1.0f / 60.0f);
    EXPECT_TRUE(w.map->IsCreated());
    EXPECT_FLOAT_EQ(w.map->GetWindowWidth(), 128.0f);
    EXPECT_FLOAT_EQ(w.map->GetWindowHeight(), 128.0f);
    EXPECT_FALSE(Find(movie, "MOV_map")->GetFirstChild()->IsVisible());
    EXPECT_STREQ(w.map->GetMapName(), layout.mode == CQW_RPG_Race::eChallenge ? "nitro_map" : "Oval");
    // The disc carries the picture of every race's map, the challenge's own one too (its
    // race showed an empty window without it), with its dot.
    EXPECT_NE(w.map->GetMapTexture(), nullptr);
    EXPECT_NE(w.map->GetDotTexture(), nullptr);
}

// An empty time ("--" in each field) stands as a time does: each field's dashes are
// centred where its two digits stand, so that the separators keep even gaps on both sides
// ("--:--.--", not "--: -- .--" with the dashes pushed against one separator).
TEST_P(HeadUpLayoutsFromTheDisc, AnEmptyTimeStandsWhereItsDigitsDo) {
    const Layout& layout = GetParam();
    if (!layout.view) return;
    CQW_ZFlashFile* movie = nullptr;
    ASSERT_NO_FATAL_FAILURE(movie = OpenLayout(layout));
    ASSERT_NE(movie, nullptr);
    const Widgets w = Owned(movie->GetView());
    for (CQW_ZOGOTime* time : {static_cast<CQW_ZOGOTime*>(w.lapTime), static_cast<CQW_ZOGOTime*>(w.bestLap),
                               static_cast<CQW_ZOGOTime*>(w.ghost), static_cast<CQW_ZOGOTime*>(w.timeLimit)}) {
        if (!time) continue;
        ASSERT_NE(time->GetMultiText(), nullptr);
        SCOPED_TRACE(time->GetCallbackObj() ? time->GetCallbackObj()->GetName() : "?");
        // The middle of each field's ink as laid out.
        auto middles = [&]() {
            std::vector<float> out;
            for (int f = CQW_ZOGOTime::eField_Minutes; f <= CQW_ZOGOTime::eField_Hundredths; ++f) {
                CQW_ZMovieInterface* field = time->GetMultiText()->GetInterface(f);
                CQW_ZPlacedObj* obj = field ? field->GetCallbackObj() : nullptr;
                CQW_ZCharacter* c = obj ? obj->GetCharacter() : nullptr;
                if (!c || c->GetType() != CQW_ZCharacter::eTYPE_EDIT_TEXT) {
                    ADD_FAILURE() << "field " << f << " is no text";
                    out.push_back(0.0f);
                    continue;
                }
                CQW_ZGfxText* laid = static_cast<CQW_ZEditText*>(c)->GetInstantiedText(obj);
                TQW_Rect<float> r = {0.0f, 0.0f, 0.0f, 0.0f};
                EXPECT_TRUE(laid && laid->GetInkRect(&r)) << "field " << f;
                out.push_back((r.left + r.right) / 2.0f);
            }
            return out;
        };
        time->SetTime(83.45f, false);
        const std::vector<float> digits = middles();
        time->SetNoTime();
        const std::vector<float> dashes = middles();
        for (int f = 0; f < 3; ++f) EXPECT_NEAR(dashes[f], digits[f], 0.5f) << "field " << f;
    }
}

// Every text of the layout finds its words: with no text the disc's dictionaries hold for
// its key (or no dictionary of the layout's own, through which the shared texts are
// reached), the object shows "#UNDEF#" over the race.
TEST_P(HeadUpLayoutsFromTheDisc, NoTextShowsTheFailedLookup) {
    CQW_ZFlashFile* movie = nullptr;
    ASSERT_NO_FATAL_FAILURE(movie = OpenLayout(GetParam()));
    ASSERT_NE(movie, nullptr);
    ASSERT_NE(movie->GetDisplayList(), nullptr);
    std::vector<std::string> undefined;
    UndefinedTexts(movie->GetDisplayList()->GetFirstObj(), &undefined);
    EXPECT_TRUE(undefined.empty()) << testing::PrintToString(undefined);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, HeadUpLayoutsFromTheDisc,
    testing::Values(Layout{CQW_RPG_Race::eSeason, "Menu\\X2_Career.vxf", false, false, true, true},
                    Layout{CQW_RPG_Race::eChallenge, "Menu\\X2_OverPrint_CH.vxf", false, true, true, true},
                    Layout{CQW_RPG_Race::eTimeAttack, "Menu\\X2_vsClock.vxf", true, false, true, false},
                    Layout{CQW_RPG_Race::eInstantAction, "Menu\\X2_OverPrint.vxf", false, false, true, true},
                    Layout{CQW_RPG_Race::ePractice, "Menu\\X2_vsOpp.vxf", false, false, true, true},
                    Layout{CQW_RPG_Race::eTutorial, "Menu\\X2_overprint_tutorial.vxf", false, false, false, true}));

}  // namespace
