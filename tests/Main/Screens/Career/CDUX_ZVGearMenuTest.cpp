// The gear menu from the sample disc, driven by pads on the lockstep clock over a fixture
// career: engines 0 and 1 owned (XP 5 and 9), engine 0 worn, engine 2 locked with Grip +3
// and Max speed -2; every other slot wears its item 0. The slot order, the last slot
// kept over a reopening, the skill preview leaving the driver as it found it, a locked
// item's look, the skill bars' place, the effect rows, the confirmation through the
// flow's dialog, the new marks and their timer, and slot labels without a slot number.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Main/Career/CQW_RPG_Car.h"
#include "Main/Career/CQW_RPG_DUX_Items.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_Item.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/FrontEnd/CDUX_MSTextBtn.h"
#include "Main/FrontEnd/CDUX_ZOProgressBar.h"
#include "Main/FrontEnd/CDUX_ZOSMText.h"
#include "Main/FrontEnd/CDUX_ZOSkillBar.h"
#include "Main/FrontEnd/CDUX_ZOSubMenuButton.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Screens/Career/CDUX_ZVGearMenu.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Player/CQW_ZScreenCheck.h"
#include "tests/Main/Screens/Career/CareerScreenRig.h"

using namespace MenuTest;

namespace {

const int kEngine = CQW_RPG_Item::eEngine;
const int kSuspensions = CQW_RPG_Item::eSuspensions;

class GearMenu : public CareerScreenRig {
protected:
    void SetUp() override { m_savedType = CDUX_ZVGearMenu::GetLastSelectedType(); }
    void TearDown() override {
        CareerScreenRig::TearDown();
        CQW_ZView::s_szViewTransition = nullptr;
        CDUX_ZVGearMenu::SetLastSelectedType(m_savedType);
    }
    void Start() {
        StartRig();
        career = model->GetRPGSystem();
        driver = career->GetPlayerDriver();
        ASSERT_FALSE(career->GetGeneralPars().bAllItems);
        for (int t = 0; t < CDUX_ZVGearMenu::kTypes; ++t) {
            for (int i = 0; i < CQW_RPG_Driver::kNItemsPerType; ++i) {
                driver->SetItemOwned(t, i, false);
                driver->SetItemFitted(t, i, false);
            }
            for (int i = 0; i < career->GetDUXItems()->GetNItem(t); ++i) Item(t, i)->bNew = false;
            driver->SetItemOwned(t, 0, true);
        }
        Item(kEngine, 0)->fXP = 5.0f;
        Item(kEngine, 1)->fXP = 9.0f;
        driver->SetItemOwned(kEngine, 1, true);
        std::fill(std::begin(Item(kEngine, 2)->aiStats), std::end(Item(kEngine, 2)->aiStats), 0);
        Item(kEngine, 2)->aiStats[0] = 3;
        Item(kEngine, 2)->aiStats[3] = -2;
        driver->SetXPMult(1.0f);
        for (int t = 0; t < CDUX_ZVGearMenu::kTypes; ++t) driver->FitItem(t, 0);
    }
    CQW_RPG_Item* Item(int type, int index) { return career->GetDUXItems()->GetItem(type, index); }
    void Open() {
        ASSERT_NE(view = OpenScreen<CDUX_ZVGearMenu>("Menu\\Gear_menu.vxf"), nullptr);
        Step(2);
    }
    void Press(const char* button) {
        Next(std::string("remote0 hold ") + button);
        Step();
        Next("remote0 hold none");
        Step();
    }
    template <class F>
    bool StepUntil(F done) {
        for (int i = 0; i < 40 && !done(); ++i) Step();
        return done();
    }
    std::string Focus() {
        CQW_ZNavigationObj* f = movie->GetNavigationMng()->GetFocus();
        return f && f->GetName() ? f->GetName() : "(none)";
    }
    // Right on the focused slot: its list open and ready.
    bool OpenList(int type) {
        Press("RIGHT");
        CDUX_ZOSMText* list = view->GetList(type);
        return StepUntil([list] { return list->IsOpen() && list->IsReady(); });
    }
    // One step down or up, applied.
    bool Move(int type, const char* direction) {
        Press(direction);
        CDUX_ZOSMText* list = view->GetList(type);
        return StepUntil([list] { return list->IsReady(); });
    }
    bool CloseList(int type) {
        Press("LEFT");
        CDUX_ZOSMText* list = view->GetList(type);
        return StepUntil([list] { return !list->IsOpen(); });
    }
    std::string Text(const char* name) { return TextOf(Find(movie, name)); }
    std::string Row(const char* prefix, int r) { return Text((prefix + std::to_string(r)).c_str()); }
    bool Logged(const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); }

    // The driver's marks and XP multiplier.
    struct Marks {
        std::vector<bool> flags;
        float xp;
        bool operator==(const Marks& o) const { return flags == o.flags && xp == o.xp; }
    };
    Marks DriverMarks() {
        Marks m{{}, driver->GetXPMult()};
        for (int t = 0; t < CDUX_ZVGearMenu::kTypes; ++t)
            for (int i = 0; i < CQW_RPG_Driver::kNItemsPerType; ++i) {
                m.flags.push_back(driver->IsItemOwned(t, i));
                m.flags.push_back(driver->IsItemFitted(t, i));
            }
        return m;
    }

    int m_savedType = 0;
    CQW_RPG_System* career = nullptr;
    CQW_RPG_Driver* driver = nullptr;
    CDUX_ZVGearMenu* view = nullptr;
};

TEST_F(GearMenu, SlotOneIsEngineAndTheLastSlotSurvivesAReopening) {
    EXPECT_EQ(CDUX_ZVGearMenu::aiGearSlotType[0], kEngine);
    Start();
    Open();
    ASSERT_EQ(Focus(), "BTN_gear1");
    EXPECT_EQ(view->GetSelectedBtnIndex(), kEngine);
    EXPECT_EQ(Text("TXT_btn_title"), "Engine");
    EXPECT_EQ(Text("TXT_sm_title"), "Engine");
    EXPECT_EQ(Text("TXT_desc"), "Choose the engine");
    Press("DOWN");
    Step();
    ASSERT_EQ(Focus(), "BTN_gear2");
    EXPECT_EQ(view->GetSelectedBtnIndex(), kSuspensions);
    EXPECT_EQ(Text("TXT_desc"), "Choose the suspensions");
    CareerScreenRig::TearDown();
    // A new screen starts with the slot the last one ended on.
    Start();
    ASSERT_NE(player->Load("Menu\\Gear_menu.vxf"), 0u);
    EXPECT_EQ(CDUX_ZVGearMenu::GetLastSelectedType(), kSuspensions);
}

// Each list open, its owned and locked rows drawn: every row's brand and name are read
// whole, neither drawn over the other (the name stood 3 px over its brand).
TEST_F(GearMenu, EveryOpenListDrawsItsRowsTextsClearOfOneAnother) {
    withDevice = true;
    TestSupport::SettingsScope check;
    check->screenCheck = true;
    CQW_ZScreenCheck::Instance().Clear();
    CDUX_ZVGearMenu::SetLastSelectedType(CDUX_ZVGearMenu::aiGearSlotType[0]);
    // The command buttons' labels are shared texts the application loads beside the common ones.
    dictionaries = {"Menu\\Text\\CommonExtra.xml"};
    Start();
    Open();
    NOX::CRenderDevice* device = engine->GetRenderDevice();
    ASSERT_NE(device, nullptr);
    auto drawn = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            Step();
            player->GetDrawingWorld()->Render(device, 0.0f, kDt);
        }
    };
    for (int slot = 0; slot < CDUX_ZVGearMenu::kTypes; ++slot) {
        const int type = CDUX_ZVGearMenu::aiGearSlotType[slot];
        ASSERT_EQ(Focus(), "BTN_gear" + std::to_string(slot + 1));
        ASSERT_TRUE(OpenList(type)) << slot;
        drawn(2);
        ASSERT_TRUE(CloseList(type)) << slot;
        Press("DOWN");
        Step();
    }
    const std::string report = CQW_ZScreenCheck::Instance().Report();
    CQW_ZScreenCheck::Instance().Clear();
    EXPECT_EQ(report, "");
}

TEST_F(GearMenu, SlotButtonsShowTheWornItems) {
    Start();
    Open();
    CDUX_ZOSubMenuButton* engine = view->GetGearButton(kEngine);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(Narrow(engine->GetText(1)->GetText(&player->GetTextMng())), "Ridge Motors");
    EXPECT_EQ(Narrow(engine->GetText(2)->GetText(&player->GetTextMng())), "Engine 1");
    for (int t = 0; t < CDUX_ZVGearMenu::kTypes; ++t) {
        EXPECT_EQ(view->GetSelItem(t), 0) << t;
        EXPECT_EQ(view->GetNOfItems(t), 3) << t;
    }
}

TEST_F(GearMenu, WalkingEveryListLeavesTheDriverAsItWas) {
    Start();
    Open();
    const Marks before = DriverMarks();
    for (int j = 0; j < CDUX_ZVGearMenu::kTypes; ++j) {
        const int type = CDUX_ZVGearMenu::aiGearSlotType[j];
        SCOPED_TRACE(type);
        ASSERT_EQ(Focus(), "BTN_gear" + std::to_string(j + 1));
        ASSERT_TRUE(OpenList(type));
        for (int k = 0; k < view->GetNOfItems(type); ++k) {
            ASSERT_TRUE(Move(type, "DOWN"));
            EXPECT_TRUE(DriverMarks() == before) << k;
        }
        // Round to the worn item again, which is owned: left closes.
        ASSERT_EQ(view->GetSelItem(type), 0);
        ASSERT_TRUE(CloseList(type));
        Press("DOWN");
        Step();
    }
    EXPECT_TRUE(DriverMarks() == before);
}

TEST_F(GearMenu, LockedItemShowsHowToUnlockItAndTheDisabledSkills) {
    Start();
    Open();
    ASSERT_TRUE(OpenList(kEngine));
    ASSERT_TRUE(Move(kEngine, "DOWN"));
    ASSERT_TRUE(Move(kEngine, "DOWN"));
    ASSERT_EQ(view->GetSelItem(kEngine), 2);
    Step(2);
    EXPECT_EQ(Text("TXT_desc"), "Win more races to unlock the Engine 10");
    for (int r = 0; r < CDUX_ZVGearMenu::kEffectRows; ++r) {
        EXPECT_EQ(Row("TXT_effect", r), "") << r;
        EXPECT_EQ(Row("TXT_value", r), "") << r;
    }
    for (int s = 0; s < CDUX_ZVGearMenu::kSkills; ++s)
        EXPECT_EQ(view->GetSkillButton(s)->GetStatus(), CDUX_ZOAbsMultiStatBtn::eSTATE_2) << s;
    // The bars show the skills as if engine 2 were worn.
    std::vector<float> shown;
    for (int s = 0; s < CDUX_ZVGearMenu::kSkills; ++s)
        for (int b = 0; b < 3; ++b) shown.push_back(view->GetSkillBar(s)->GetBar(b)->GetValue());
    const Marks before = DriverMarks();
    driver->SetItemOwned(kEngine, 2, true);
    driver->FitItem(kEngine, 2);
    for (int s = 0; s < CDUX_ZVGearMenu::kSkills; ++s) {
        view->GetSkillBar(s)->Reset();
        for (int b = 0; b < 3; ++b)
            EXPECT_FLOAT_EQ(view->GetSkillBar(s)->GetBar(b)->GetValue(), shown[3 * s + b]) << s << " " << b;
    }
    EXPECT_NE(shown[3 * 0 + 1], view->GetSkillBar(0)->GetBar(0)->GetValue());
    driver->FitItem(kEngine, 0);
    driver->SetItemOwned(kEngine, 2, false);
    driver->SetXPMult(before.xp);
    // Left presses the locked row and keeps the list open on it.
    Press("LEFT");
    Step(10);
    EXPECT_TRUE(view->GetList(kEngine)->IsOpen());
    EXPECT_EQ(view->GetSelItem(kEngine), 2);
    EXPECT_TRUE(view->IsListOpen());
}

// Skill button i's frame is at stage x 20 + 210 (i mod 3), y 330 + 46 (i div 3), 196 by
// 40, blue (30, 70, 140) in its normal look and purple (110, 40, 120) in its locked one;
// its bottom right holds neither its name nor its bars.
TEST_F(GearMenu, LockedItemTurnsEverySkillButtonToItsLockedLook) {
    withDevice = true;
    Start();
    Open();
    auto looks = [this](const std::vector<u8>& colour) {
        const std::vector<u8> frame = DrawnFrame();
        for (int i = 0; i < CDUX_ZVGearMenu::kSkills; ++i)
            EXPECT_EQ(PixelAt(frame, 20 + 210 * (i % 3) + 180, 330 + 46 * (i / 3) + 30), colour) << i;
    };
    looks(ShownColour(30, 70, 140));
    ASSERT_TRUE(OpenList(kEngine));
    ASSERT_TRUE(Move(kEngine, "DOWN"));
    ASSERT_TRUE(Move(kEngine, "DOWN"));
    Step(2);
    looks(ShownColour(110, 40, 120));
}

// A stage point of the movie as the pixel the player's camera draws it on (the camera
// stands 14 x ratio - 45 units along y and draws the ratio's lines per unit).
void StagePixel(float x, float y, int* px, int* py) {
    const float ratio = CQW_ZPlayerCfg::s_vSizeRatio.y;
    *px = static_cast<int>(x * CQW_ZPlayerCfg::s_vSizeRatio.x);
    *py = static_cast<int>((y - (14.0f * ratio - 45.0f)) * ratio);
}

// Each skill button's bars lie inside its frame, from 4 units in and 26 down, 8 high:
// the car's own value as a white bar of 144 units at 20, drawn over the items' bonus in
// green. Nothing of them shows below the last row of buttons.
TEST_F(GearMenu, SkillBarsLieInsideTheirButtons) {
    withDevice = true;
    Start();
    Open();
    const CQW_RPG_Car* car = driver->GetEquipedCar();
    ASSERT_NE(car, nullptr);
    const std::vector<u8> frame = DrawnFrame(), white = ShownColour(230, 230, 240),
                          green = ShownColour(80, 200, 90);
    int x = 0, y = 0;
    for (int i = 0; i < CDUX_ZVGearMenu::kSkills; ++i) {
        const int stat = car->aiStats[CDUX_ZVGearMenu::aiSkillOrder[i]];
        SCOPED_TRACE("BTN_skill" + std::to_string(i + 1) + ", statistic " + std::to_string(stat));
        ASSERT_GE(stat, 1);
        const float left = 20.0f + 210.0f * static_cast<float>(i % 3) + 4.0f;
        const float row = 330.0f + 46.0f * static_cast<float>(i / 3) + 26.0f + 4.0f;
        StagePixel(left + 144.0f * static_cast<float>(stat) / 20.0f / 2.0f, row, &x, &y);
        EXPECT_EQ(PixelAt(frame, x, y), white) << "the bar's middle";
        StagePixel(left - 2.0f, row, &x, &y);
        EXPECT_EQ(PixelAt(frame, x, y), ShownColour(30, 70, 140)) << "left of the bars";
    }
    StagePixel(0.0f, 330.0f + 46.0f * 2.0f + 41.0f, &x, &y);
    for (int py = y; py < 480; ++py)
        for (int px = 0; px < 640; ++px) {
            const std::vector<u8> p = PixelAt(frame, px, py);
            ASSERT_TRUE(p != white && p != green) << px << " " << py;
        }
}

TEST_F(GearMenu, EffectRowsShowTheFirstSixNonZeroEffects) {
    Start();
    // Seven effects: stats 0, 1, 3, 4, 6, 7 and 8.
    const int stats[] = {1, -2, 0, 3, 4, 0, 5, 6, 7};
    std::copy(std::begin(stats), std::end(stats), Item(kEngine, 1)->aiStats);
    Open();
    // Closed, the rows are hidden and the slot's description shows.
    EXPECT_FALSE(Find(movie, "TXT_effect0")->IsVisible());
    ASSERT_TRUE(OpenList(kEngine));
    ASSERT_TRUE(Move(kEngine, "DOWN"));
    Step(2);
    const char* names[] = {"Grip", "Nitro tank", "Max speed", "Handling", "Braking", "Nitro refill"};
    const char* values[] = {"+1", "-2", "+3", "+4", "+5", "+6"};
    for (int r = 0; r < CDUX_ZVGearMenu::kEffectRows; ++r) {
        EXPECT_EQ(Row("TXT_effect", r), names[r]) << r;
        EXPECT_EQ(Row("TXT_value", r), values[r]) << r;
        EXPECT_TRUE(Find(movie, ("TXT_value" + std::to_string(r)).c_str())->IsVisible()) << r;
    }
    // The effect rows take the description's place.
    EXPECT_EQ(Text("TXT_desc"), "");
    for (int s = 0; s < CDUX_ZVGearMenu::kSkills; ++s)
        EXPECT_EQ(view->GetSkillButton(s)->GetStatus(), CDUX_ZOAbsMultiStatBtn::eSTATE_0) << s;
    // An owned item without effects shows its description.
    std::fill(std::begin(Item(kEngine, 0)->aiStats), std::end(Item(kEngine, 0)->aiStats), 0);
    ASSERT_TRUE(Move(kEngine, "UP"));
    Step(2);
    EXPECT_EQ(Text("TXT_desc"), "The Engine 1 part");
}

TEST_F(GearMenu, ConfirmingWithoutAChangeLeaves) {
    Start();
    Open();
    EXPECT_TRUE(PressAConfirms());
    EXPECT_FALSE(Logged("event ZGEAR_CHANGED"));
}

TEST_F(GearMenu, ChangedChoiceAsksTheFlowAndItsConfirmationWearsIt) {
    Start();
    Open();
    // The flow's dialog, which "ZGEAR_CHANGED" opens and whose "yes" comes back with the
    // view transition "ZCONFIRM".
    flow.AddTransition("screen", "ZGEAR_CHANGED", "after");
    flow.AddTransition("after", "ZCONFIRM", "screen");
    const float xp = driver->GetXPMult();
    // Right on the engine slot, down, left, A.
    ASSERT_TRUE(OpenList(kEngine));
    ASSERT_TRUE(Move(kEngine, "DOWN"));
    ASSERT_TRUE(CloseList(kEngine));
    EXPECT_EQ(Text("TXT_menu"), "Engine 5");
    log.clear();
    Next("remote0 hold A");
    Step(2);
    Next("remote0 hold none");
    Step(6);
    EXPECT_TRUE(Logged("event ZGEAR_CHANGED"));
    EXPECT_FALSE(Logged("event PCBTN_confirm"));
    // Nothing is worn before the dialog's answer.
    EXPECT_EQ(driver->GetFittedItem(kEngine), 0);
    // The dialog's "yes" comes back as the view transition "ZCONFIRM".
    log.clear();
    CQW_ZView::s_szViewTransition = "ZCONFIRM";
    Step(4);
    EXPECT_TRUE(Logged("event ZCONFIRM"));
    EXPECT_EQ(driver->GetFittedItem(kEngine), 1);
    EXPECT_FLOAT_EQ(driver->GetXPMult(), xp + 4.0f);
    for (int t : {0, 1, 3}) EXPECT_EQ(driver->GetFittedItem(t), 0) << t;
}

TEST_F(GearMenu, BackLeavesAlsoWithAListOpen) {
    for (bool listOpen : {false, true}) {
        SCOPED_TRACE(listOpen);
        Start();
        flow.AddTransition("screen", "PCBTN_back", "after");
        Open();
        if (listOpen) {
            ASSERT_TRUE(OpenList(kEngine));
        }
        log.clear();
        Press("B");
        Step(30);
        EXPECT_TRUE(Logged("event PCBTN_back"));
        EXPECT_TRUE(Logged("enter after"));
        EXPECT_FALSE(view->GetList(kEngine)->IsOpen());
        TearDown();
    }
}

TEST_F(GearMenu, AOnAnOwnedRowClosesTheListAndConfirmsTheChange) {
    Start();
    flow.AddTransition("screen", "ZGEAR_CHANGED", "after");
    Open();
    ASSERT_TRUE(OpenList(kEngine));
    ASSERT_TRUE(Move(kEngine, "DOWN"));
    log.clear();
    Next("remote0 hold A");
    Step(2);
    Next("remote0 hold none");
    CDUX_ZOSMText* list = view->GetList(kEngine);
    ASSERT_TRUE(StepUntil([list] { return !list->IsOpen(); }));
    Step(6);
    EXPECT_EQ(view->GetSelItem(kEngine), 1);
    EXPECT_TRUE(Logged("event ZGEAR_CHANGED"));
    EXPECT_FALSE(Logged("event PCBTN_confirm"));
}

struct NewMarkCase {
    int frames;  // frames highlighted, at 60 a second
    bool cleared;
};

TEST_F(GearMenu, NewItemLosesItsMarkAfterHalfASecondHighlighted) {
    const NewMarkCase cases[] = {{24, false}, {36, true}};
    for (const NewMarkCase& c : cases) {
        SCOPED_TRACE(c.frames);
        Start();
        Item(kEngine, 1)->bNew = true;
        Open();
        EXPECT_EQ(view->GetNewCount(kEngine), 1);
        CQW_ZPlacedObj* badge = Find(movie, "MOV_new");
        ASSERT_NE(badge, nullptr);
        EXPECT_TRUE(badge->IsVisible());
        ASSERT_TRUE(OpenList(kEngine));
        ASSERT_TRUE(Move(kEngine, "DOWN"));
        Step(c.frames);
        // Moving away stops the timer.
        ASSERT_TRUE(Move(kEngine, "UP"));
        Step(60);
        EXPECT_EQ(Item(kEngine, 1)->bNew, !c.cleared);
        EXPECT_EQ(view->GetNewCount(kEngine), c.cleared ? 0 : 1);
        EXPECT_EQ(view->GetList(kEngine)->IsNew(1), !c.cleared);
        EXPECT_EQ(badge->IsVisible(), !c.cleared);
        TearDown();
    }
}

TEST_F(GearMenu, NewMarkTimerClearsTheItemItStartedOnAfterItsListClosed) {
    Start();
    Item(kEngine, 1)->bNew = true;
    Open();
    ASSERT_TRUE(OpenList(kEngine));
    ASSERT_TRUE(Move(kEngine, "DOWN"));
    // Closed at once on the new item, then the focus goes to the suspensions' slot.
    ASSERT_TRUE(CloseList(kEngine));
    Press("DOWN");
    Step();
    ASSERT_EQ(view->GetSelectedBtnIndex(), kSuspensions);
    Step(40);
    EXPECT_FALSE(Item(kEngine, 1)->bNew);
    EXPECT_EQ(view->GetNewCount(kEngine), 0);
    // The suspensions' count never goes below 0.
    EXPECT_EQ(view->GetNewCount(kSuspensions), 0);
    EXPECT_FALSE(Item(kSuspensions, 0)->bNew);
}

// Buttons whose labels carry no slot number from 1 to 4, and rows inside lists whose
// label numbers none, beside a proper slot.
std::string LabelsMovie() {
    std::string m = "header rate=30 characters=10\n" + Rect(1, 40, 20, "90,90,90,255") +
                    "DefineButton2 id=2\nRecord states=normal,focused,pressed,hit id=1 depth=1\nEndButton\n"
                    "DefineSprite id=3\n" +
                    Place(1, 2, "BTN_row") + "ShowFrame\nEndSprite\n";
    const char* buttons[] = {"BTN_gear2", "BTN_gear0", "BTN_gear5", "BTN_gear", "BTN_gear-1", "BTN_gear4"};
    int depth = 1;
    for (const char* b : buttons) m += Place(depth, 2, b, 20, 40 * depth), ++depth;
    const char* lists[] = {"MOV_gear0", "MOV_gear9", "MOV_gear3"};
    for (const char* l : lists) m += Place(depth, 3, l, 300, 40 * depth), ++depth;
    return m + "DoAction Stop\nShowFrame\n";
}

TEST_F(GearMenu, SlotLabelsWithoutASlotNumberKeepTheLastType) {
    Serve("Menu\\gear_menu.vxf", Movie(LabelsMovie()));
    Start();
    ASSERT_NE(view = OpenScreen<CDUX_ZVGearMenu>("Menu\\gear_menu.vxf"), nullptr);
    CQW_ZNavigationMng* navigation = movie->GetNavigationMng();
    auto focusOn = [&](CQW_ZPlacedObj* obj) {
        navigation->SetObjWithFocus(dynamic_cast<CQW_ZNavigationObj*>(obj));
        return view->GetSelectedBtnIndex();
    };
    EXPECT_EQ(focusOn(Find(movie, "BTN_gear2")), kSuspensions);
    for (const char* label : {"BTN_gear0", "BTN_gear5", "BTN_gear", "BTN_gear-1"})
        EXPECT_EQ(focusOn(Find(movie, label)), kSuspensions) << label;
    for (const char* list : {"MOV_gear0", "MOV_gear9"})
        EXPECT_EQ(focusOn(Find(movie, list)->GetFirstChild()), kSuspensions) << list;
    // The view keeps a slot's list closed: shown here, its row is placed.
    CQW_ZPlacedObj* list = Find(movie, "MOV_gear3");
    list->SetEnabled(true);
    list->SetVisible(true);
    Step(2);
    ASSERT_NE(list->GetFirstChild(), nullptr);
    EXPECT_EQ(focusOn(list->GetFirstChild()), CQW_RPG_Item::eBody);
    EXPECT_EQ(focusOn(Find(movie, "BTN_gear4")), CQW_RPG_Item::eBrakes);
}

}  // namespace
