// The sample disc's head-up layouts carry every object the time, lap and position widgets
// and the track map bind: each layout, opened over a race of its mode with the test
// head-up view, binds each widget and each of its texts as a direct child of its clip, the
// split's sign, the map's 128 x 128 window, and the ghost's and the race clock's clips
// only in the layouts that have them.
#include <gtest/gtest.h>

#include <strings.h>

#include <string>

#include "GameLib/Race/CAbsRaceSettings.h"
#include "Main/FrontEnd/CDUX_ZOMultiText.h"
#include "Main/FrontEnd/ZMainCallback.h"
#include "tests/Main/Overlay/OverlayRig.h"
#include "tests/Main/Support/WidgetsOverprint.h"

namespace {

using OverlayTest::OverlayRig;
using OverlayTest::WidgetsOverprint;

const char* const kLayouts[] = {"Menu\\X2_Career.vxf",  "Menu\\X2_OverPrint.vxf", "Menu\\X2_OverPrint_CH.vxf",
                                "Menu\\X2_vsClock.vxf", "Menu\\X2_vsOpp.vxf",     "Menu\\X2_overprint_tutorial.vxf"};

// The test head-up view for every head-up layout of the disc.
CQW_ZView* LayoutsFactory(CQW_ZFlashFile* file, const char* name) {
    for (const char* layout : kLayouts)
        if (name && strcasecmp(name, layout) == 0) return NOX_NEW WidgetsOverprint(file);
    return ZMainCallback(file, name);
}

struct Layout {
    int mode;
    const char* movie;
    bool ghost;      // "MOV_TIMEGHOST"
    bool timeLimit;  // "MOV_TIMELIMIT"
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
        player->AttachCBView(&LayoutsFactory);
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
    // A time attack races the human car alone beside its ghost.
    const bool timeAttack = layout.mode == CQW_RPG_Race::eTimeAttack;
    if (timeAttack) race.raceKind = CAbsRaceSettings::kKindTimeAttack;
    Race(layout.mode, false, timeAttack ? 1 : 4, 0x1);
    ASSERT_NE(OpenMain(), nullptr);
    Step(1);
    ASSERT_EQ(strcasecmp(SlotName(0).c_str(), layout.movie), 0) << SlotName(0);
    WidgetsOverprint* view = SlotView<WidgetsOverprint>(0);
    ASSERT_NE(view, nullptr);
    CQW_ZFlashFile* movie = SlotMovie(0);

    EXPECT_EQ(view->lapTime.GetCallbackObj(), Find(movie, "MOV_LAPTIME"));
    EXPECT_EQ(view->bestLap.GetCallbackObj(), Find(movie, "MOV_BESTLAP"));
    EXPECT_EQ(view->split.GetCallbackObj(), Find(movie, "MOV_Split_time"));
    EXPECT_EQ(view->lapCount.GetCallbackObj(), Find(movie, "MOV_LAP"));
    EXPECT_EQ(view->position.GetCallbackObj(), Find(movie, "MOV_POSITION"));
    EXPECT_EQ(view->map.GetCallbackObj(), Find(movie, "MOV_map"));
    for (CQW_ZOGOTime* time : {static_cast<CQW_ZOGOTime*>(&view->lapTime), static_cast<CQW_ZOGOTime*>(&view->bestLap),
                               static_cast<CQW_ZOGOTime*>(&view->split)})
        ExpectFields(time->GetMultiText(), CQW_ZOGOTime::kNumFields, time->GetCallbackObj());
    ASSERT_NE(view->split.GetSignText().GetCallbackObj(), nullptr);
    EXPECT_EQ(view->split.GetSignText().GetCallbackObj()->GetParent(), view->split.GetCallbackObj());
    ExpectFields(view->lapCount.GetMultiText(), CQW_ZOGOLapCount::kNumFields, view->lapCount.GetCallbackObj());
    for (int text = 0; text < CQW_ZOGOPosition::kRowTexts; ++text) {
        CQW_ZPlacedObj* row = view->position.GetRowText(text).GetCallbackObj();
        ASSERT_NE(row, nullptr) << text;
        EXPECT_EQ(row->GetParent(), view->position.GetCallbackObj());
    }
    for (int row = 0; row < CQW_ZOGOPosition::kRows; ++row) {
        CQW_ZPlacedObj* gap = view->position.GetTime(row).GetCallbackObj();
        ASSERT_NE(gap, nullptr) << row;
        EXPECT_EQ(gap->GetParent(), view->position.GetCallbackObj());
        for (const char* field : {"TXT_MINUTES", "TXT_SECOND", "TXT_MILLISECOND", "TXT_piu_meno"}) {
            CQW_ZPlacedObj* text = Find(gap->GetFirstChild(), field);
            ASSERT_NE(text, nullptr) << row << " " << field;
            EXPECT_EQ(text->GetParent(), gap);
        }
    }

    EXPECT_EQ(view->ghost.GetCallbackObj() != nullptr, layout.ghost);
    EXPECT_EQ(view->timeLimit.GetCallbackObj() != nullptr, layout.timeLimit);
    if (layout.ghost) ExpectFields(view->ghost.GetMultiText(), CQW_ZOGOTime::kNumFields, view->ghost.GetCallbackObj());
    if (layout.timeLimit)
        ExpectFields(view->timeLimit.GetMultiText(), CQW_ZOGOTime::kNumFields, view->timeLimit.GetCallbackObj());

    // The map's window: its first child, 128 x 128, hidden by the first draw.
    view->map.PreDraw(1.0f / 60.0f);
    EXPECT_TRUE(view->map.IsCreated());
    EXPECT_FLOAT_EQ(view->map.GetWindowWidth(), 128.0f);
    EXPECT_FLOAT_EQ(view->map.GetWindowHeight(), 128.0f);
    EXPECT_FALSE(Find(movie, "MOV_map")->GetFirstChild()->IsVisible());
    EXPECT_STREQ(view->map.GetMapName(), layout.mode == CQW_RPG_Race::eChallenge ? "nitro_map" : "Oval");
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, HeadUpLayoutsFromTheDisc,
    testing::Values(Layout{CQW_RPG_Race::eSeason, "Menu\\X2_Career.vxf", false, false},
                    Layout{CQW_RPG_Race::eChallenge, "Menu\\X2_OverPrint_CH.vxf", false, true},
                    Layout{CQW_RPG_Race::eTimeAttack, "Menu\\X2_vsClock.vxf", true, false},
                    Layout{CQW_RPG_Race::eInstantAction, "Menu\\X2_OverPrint.vxf", false, false},
                    Layout{CQW_RPG_Race::ePractice, "Menu\\X2_vsOpp.vxf", false, false},
                    Layout{CQW_RPG_Race::eTutorial, "Menu\\X2_overprint_tutorial.vxf", false, false}));

}  // namespace
