// The survivor's difficulty menu from the sample disc: captions and descriptions that
// follow the focus, one table of requests (the factor written into the selected race,
// the confirm flash, the multiplayer flag), and a press with no selected race.
#include <gtest/gtest.h>

#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Screens/Multiplayer/CQW_ZVMultiPlrSurvivorMenu.h"
#include "tests/Main/Screens/Menus/TextMenuRig.h"

using namespace MenuTest;

namespace {

class SurvivorMenu : public TextMenuRig {
protected:
    void SetUp() override {
        OpenMovie("Menu\\survivor_Menu.vxf");
        ASSERT_NE(dynamic_cast<CQW_ZVMultiPlrSurvivorMenu*>(menu), nullptr);
        dynasty = model->GetRPGSystem()->GetDynastyMode();
        // The sample career's survivor race.
        dynasty->SetMultiplayerMode(true);
        dynasty->GetSelection().iMode = CQW_RPG_Race::eSurvivor;
        dynasty->GetSelection().iEventId = 0;
        race = dynasty->GetSelectedRace();
        ASSERT_NE(race, nullptr);
    }
    CQW_RPG_DynastyMode* dynasty = nullptr;
    CQW_RPG_Race* race = nullptr;
};

TEST_F(SurvivorMenu, CaptionsAndDescriptionsFollowTheFocus) {
    const char* const buttons[4] = {"BTN_Normal", "BTN_Medium", "BTN_hard", "BTN_extreme"};
    const char* const captions[4] = {"Normal", "Medium", "Hard", "Extreme"};
    ASSERT_EQ(menu->GetButtonCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Caption(i), captions[i]);
        FocusOn(buttons[i]);
        CQW_ZTextEntry expected;
        expected.SetText("MULTIPLAYER_MENU_SURVIVOR_DESC", static_cast<u16>(i));
        EXPECT_EQ(Text("TXT_desc"), Narrow(expected.GetText(movie->GetTextDictionary()))) << buttons[i];
    }
    // The focus on the back prompt keeps the last description (the view's frame alone:
    // the pad's navigation gives an unfocusable prompt's focus back to the menu).
    movie->GetNavigationMng()->SetObjWithFocus(dynamic_cast<CQW_ZNavigationObj*>(Find(movie, "PCBTN_back")));
    menu->Frame(0.0f);
    EXPECT_EQ(menu->GetDescriptionIndex(), 3);
    EXPECT_EQ(Text("TXT_desc"), "One knock and a car is out");
}

// Each request starts from the factor 0.5, the multiplayer flag off and the confirm
// button in its normal look.
TEST_F(SurvivorMenu, RequestsWriteTheFactorAndFlashTheConfirmButton) {
    const struct {
        const char* request;
        float factor;
        bool flash;
    } cases[] = {
        {"BTN_extreme", 0.01f, true}, {"BTN_Normal", 1.0f, true},  {"BTN_Medium", 0.75f, true},
        // The transition's spelling differs from the object's "BTN_hard".
        {"BTN_Hard", 0.25f, true},    {"btn_EXTREME", 0.01f, true}, {"BTN_other", 0.5f, true},
        {"PCBTN_back", 0.5f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        race->SetSurvivorConditionFactor(0.5f);
        dynasty->SetMultiplayerMode(false);
        Confirm()->SetState(eBUTTON_NORMAL);
        EXPECT_EQ(Request(c.request), -1);
        EXPECT_TRUE(dynasty->IsMultiplayerMode());
        dynasty->SetMultiplayerMode(true);
        EXPECT_EQ(race->GetSurvivorConditionFactor(), c.factor);
        EXPECT_EQ(Confirm()->GetState() == eBUTTON_PRESSED, c.flash);
    }
    race->SetSurvivorConditionFactor(1.0f);
    Request("BTN_extreme");
    EXPECT_EQ(static_cast<double>(race->GetSurvivorConditionFactor()), 0.009999999776482582);
}

TEST_F(SurvivorMenu, WithNoSelectedRaceAPressWritesNothingButStillConfirms) {
    // An event past the last survivor race selects none.
    dynasty->GetSelection().iEventId = dynasty->GetCurNOfEvents();
    ASSERT_EQ(dynasty->GetSelectedRace(), nullptr);
    race->SetSurvivorConditionFactor(1.0f);
    EXPECT_EQ(Request("BTN_extreme"), -1);
    EXPECT_EQ(race->GetSurvivorConditionFactor(), 1.0f);
    EXPECT_EQ(Confirm()->GetState(), eBUTTON_PRESSED);
}

}  // namespace
