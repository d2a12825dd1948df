// The sample disc's challenge layout over each of the disc's oval challenges: the
// challenge view binds every bar and both placeholders, every bar where the second
// placeholder sits, switches on the one widget the race's parameters ask for, and that
// widget binds all its pictures and texts (a widget not in use is disabled and never places them); the
// speed trap's units come from the layout's own dictionary. The race reader never sets
// "KOAll" or "IntimidateAll": the rows are tested over a race where the test sets both.
#include <gtest/gtest.h>

#include <strings.h>

#include <string>

#include "Main/Career/CQW_RPG_ChallengePars.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Model/CDUXSettings.h"
#include "Main/Overlay/Hud/CQW_ZVGOChallenge.h"
#include "QuibPlayer/Display/CQW_ZCharacter.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "tests/Main/Overlay/OverlayRig.h"

namespace {

using OverlayTest::OverlayRig;

struct DiscChallenge {
    const char* tag;
    const char* widget;  // the one challenge widget of the group in use
    bool rows;           // the test switches the knock-out and intimidation rows on
};

class ChallengeLayoutFromTheDisc : public OverlayRig, public testing::WithParamInterface<DiscChallenge> {
protected:
    // The career race of that tag selected; false when the disc has none.
    bool SelectTag(const char* tag) {
        CQW_RPG_DynastyMode& d = *model->GetRPGSystem()->GetDynastyMode();
        d.SetMultiplayerMode(false);
        for (int i = 0; i < d.GetNOfCareerRaces(); ++i) {
            CQW_RPG_Race* r = d.GetCareerRace(i);
            if (std::string(r->GetTag()) != tag) continue;
            CQW_RPG_DynastyMode::SSelection& s = d.GetSelection();
            s.iMode = r->GetDynastyMode();
            s.iSeason = r->GetSeason();
            s.iChampionship = r->GetChampionship();
            s.iChallengeType = r->GetChallengeType();
            s.iChallengeEventType = r->GetChallengeEventType();
            s.iTournamentType = r->GetTournamentType();
            s.iEventId = r->GetEventId();
            return d.GetSelectedRace() == r;
        }
        return false;
    }
};

TEST_P(ChallengeLayoutFromTheDisc, EveryBarBindsAndOnlyTheRacesIsInUse) {
    const DiscChallenge& c = GetParam();
    ASSERT_TRUE(SelectTag(c.tag));
    CQW_RPG_ChallengePars& pars = *model->GetRPGSystem()->GetDynastyMode()->GetSelectedRace()->GetChallengePars();
    pars.abOn[CQW_RPG_ChallengePars::eKOAll] = pars.abOn[CQW_RPG_ChallengePars::eIntimidateAll] = c.rows;
    model->GetSettings()->GetGameOptionsCfg()->iSpeedUnitInKmh = 1;
    race.Create(4, 0x1, OverlayTest::OverlayRace::kOvalTrack, input);
    race.KeepMovies(*player, *model);
    ASSERT_NE(OpenMain(), nullptr);
    Step(1);
    ASSERT_EQ(strcasecmp(SlotName(0).c_str(), "Menu\\X2_OverPrint_CH.vxf"), 0) << SlotName(0);
    CQW_ZVGOChallenge* view = SlotView<CQW_ZVGOChallenge>(0);
    ASSERT_NE(view, nullptr);

    for (CQW_ZOGOLayoutBox& box : view->m_aoBoxes) {
        ASSERT_NE(box.GetCallbackObj(), nullptr) << box.GetName();
        EXPECT_FALSE(box.GetCallbackObj()->IsVisible());
    }
    CQW_ZOGO_GenericChallengeObject* const bars[] = {&view->m_oBraking,     &view->m_oDrafting,
                                                     &view->m_oCheckSpeed,  &view->m_oSplineDist,
                                                     &view->m_oIntimidation, &view->m_oKnock};
    for (CQW_ZOGO_GenericChallengeObject* bar : bars) {
        ASSERT_NE(bar->GetCallbackObj(), nullptr) << bar->GetName();
        EXPECT_EQ(bar->GetCallbackObj()->GetTransform(), view->GetLayoutTransform()) << bar->GetName();
    }
    for (CQW_ZOGO_GenericChallengeObject* w :
         {static_cast<CQW_ZOGO_GenericChallengeObject*>(&view->m_oBraking), static_cast<CQW_ZOGO_GenericChallengeObject*>(&view->m_oDrafting),
          static_cast<CQW_ZOGO_GenericChallengeObject*>(&view->m_oCheckSpeed), static_cast<CQW_ZOGO_GenericChallengeObject*>(&view->m_oSplineDist),
          static_cast<CQW_ZOGO_GenericChallengeObject*>(&view->m_oTimeLimit)}) {
        const bool used = std::string(w->GetName()) == c.widget;
        EXPECT_EQ(w->IsInUse(), used) << w->GetName();
        EXPECT_EQ(w->GetCallbackObj()->IsEnabled(), used) << w->GetName();
    }

    // The pictures and texts of the widget in use, each a direct child of its object.
    auto child = [](CQW_ZCallbackInterface& inner, CQW_ZCallbackInterface& owner) {
        ASSERT_NE(inner.GetCallbackObj(), nullptr) << owner.GetName() << " " << inner.GetName();
        EXPECT_EQ(inner.GetCallbackObj()->GetParent(), owner.GetCallbackObj()) << inner.GetName();
    };
    if (view->m_oBraking.IsInUse()) child(view->m_oBraking.GetBar(), view->m_oBraking);
    if (view->m_oDrafting.IsInUse()) child(view->m_oDrafting.GetBar(), view->m_oDrafting);
    if (view->m_oSplineDist.IsInUse()) child(view->m_oSplineDist.GetMarker(), view->m_oSplineDist);
    if (view->m_oCheckSpeed.IsInUse()) {
        CQW_ZOGOCheckSpeedBar& trap = view->m_oCheckSpeed;
        child(trap.GetBar(), trap);
        child(trap.GetLimit(), trap);
        for (int text = 0; text < CQW_ZOGOCheckSpeedBar::kTexts; ++text) child(trap.GetText(text), trap);
        EXPECT_EQ(MenuTest::Narrow(trap.GetBuffer(CQW_ZOGOCheckSpeedBar::eText_SpeedUnit)), "KM/H");
        EXPECT_EQ(MenuTest::Narrow(trap.GetBuffer(CQW_ZOGOCheckSpeedBar::eText_DistUnit)), "M");
        EXPECT_FLOAT_EQ(trap.GetSpeedCap(), 200.0f);
    }
    for (CQW_ZOGOIntimidationBar* row : {static_cast<CQW_ZOGOIntimidationBar*>(&view->m_oIntimidation),
                                         static_cast<CQW_ZOGOIntimidationBar*>(&view->m_oKnock)}) {
        EXPECT_EQ(row->IsInUse(), c.rows) << row->GetName();
        if (!c.rows) continue;
        for (int k = 0; k < CQW_ZOGOIntimidationBar::kSlots; ++k) {
            child(row->GetMarker(k), *row);
            ASSERT_NE(row->GetSlash(k).GetCallbackObj(), nullptr) << row->GetName() << " " << k;
            EXPECT_EQ(row->GetSlash(k).GetCallbackObj()->GetParent(), row->GetMarker(k).GetCallbackObj());
        }
    }

    // The race shows its clock or its lap count, never both: the row it does not show goes
    // whole, its label ("CLOCK" or "LAP", the unnamed text left of the row's values in its
    // clip) with it; before, a race without a clock showed the label "CLOCK" beside nothing.
    const bool clock = std::string(c.widget) == "MOV_TIMELIMIT";
    for (CQW_ZCallbackInterface* row : {static_cast<CQW_ZCallbackInterface*>(&view->m_oTimeLimit),
                                        static_cast<CQW_ZCallbackInterface*>(&view->m_oLapCount)}) {
        SCOPED_TRACE(row->GetName());
        CQW_ZPlacedObj* obj = row->GetCallbackObj();
        ASSERT_NE(obj, nullptr);
        const bool shown = (row == static_cast<CQW_ZCallbackInterface*>(&view->m_oTimeLimit)) == clock;
        EXPECT_EQ(obj->IsVisible(), shown);
        int labels = 0;  // shown ones
        for (CQW_ZPlacedObj* part = obj->GetFirstChild(); part; part = part->GetNext()) {
            if (part->GetName() && part->GetName()[0]) continue;
            if (!part->GetCharacter() || part->GetCharacter()->GetType() != CQW_ZCharacter::eTYPE_EDIT_TEXT) continue;
            if (part->GetTransform().m[3][0] < -20.0f && part->IsVisible()) ++labels;
        }
        // A row not in use may never place its pieces at all.
        EXPECT_EQ(labels, shown ? 1 : 0) << "the row's label lies in its clip";
    }
}

INSTANTIATE_TEST_SUITE_P(Oval, ChallengeLayoutFromTheDisc,
                         testing::Values(DiscChallenge{"OvalBraking", "MOV_BRAKING", false},
                                         DiscChallenge{"OvalDrafting", "MOV_DRAFTING", false},
                                         DiscChallenge{"OvalSpeedTrap", "MOV_CHECKSPEED", false},
                                         DiscChallenge{"OvalGuideLine", "MOV_MAXDIST", false},
                                         DiscChallenge{"OvalTimeLimit", "MOV_TIMELIMIT", false},
                                         DiscChallenge{"OvalBraking", "MOV_BRAKING", true}),
                         [](const testing::TestParamInfo<DiscChallenge>& info) {
                             return std::string(info.param.tag) + (info.param.rows ? "WithRows" : "");
                         });

}  // namespace
