// The quick race screen from the sample disc, driven by pads on the lockstep clock, over
// the sample career with every car offered (car 0 and 1 road cars, car 2 racing): the
// tests' flow takes "PCBTN_confirm" to "race" and "PCBTN_back" to "back", as the flow's
// quick race group does, and the preview is the tests' background manager's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Main/Backgrounds/CQW_BackgroundMng.h"
#include "Main/Career/CQW_RPG_DUX_Cars.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/FrontEnd/CDUX_ZOSMText.h"
#include "Main/FrontEnd/ZMainCallback.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Screens/Setup/CDUX_ZVQuickRaceMenu.h"
#include "GenericLib/QWHash.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "tests/Main/Support/MenuApp.h"
#include "tests/Main/Support/MenuMovies.h"

using namespace MenuTest;

namespace {

typedef CDUX_ZVRaceSetupMenu Setup;

class QuickRaceDisc : public MenuAppTest {
protected:
    void SetUp() override {
        m_saved = {CDUX_ZVQuickRaceMenu::s_iCarId, CDUX_ZVQuickRaceMenu::s_iCarTeamCategory,
                   CDUX_ZVQuickRaceMenu::s_iTrackId, CDUX_ZVQuickRaceMenu::s_iLapNumber,
                   CDUX_ZVQuickRaceMenu::s_iWeatherCondition};
        Remember(-1, -1, -1, -1, -1);
        factory = &ZMainCallback;
        states = {"screen", "race", "back"};
        MenuAppTest::SetUp();
        flow.AddTransition("screen", "PCBTN_confirm", "race");
        flow.AddTransition("screen", "PCBTN_back", "back");
        app.backgrounds = &backgrounds;
        model->SetMenuMode(CDUX_GameModel::eMM_QuickRace);
        career = model->GetRPGSystem();
        career->SetAllCarsAvailable(true);
        for (int c = 0; c < 3; ++c) career->GetDUXCars()->GetCarOfType(c)->bNew = false;
    }
    void TearDown() override {
        app.backgrounds = nullptr;
        MenuAppTest::TearDown();
        Remember(m_saved[0], m_saved[1], m_saved[2], m_saved[3], m_saved[4]);
        CQW_ZView::s_szViewTransition = nullptr;
    }
    static void Remember(int car, int category, int track, int laps, int weather) {
        CDUX_ZVQuickRaceMenu::s_iCarId = car;
        CDUX_ZVQuickRaceMenu::s_iCarTeamCategory = category;
        CDUX_ZVQuickRaceMenu::s_iTrackId = track;
        CDUX_ZVQuickRaceMenu::s_iLapNumber = laps;
        CDUX_ZVQuickRaceMenu::s_iWeatherCondition = weather;
    }
    void Open() {
        loadIndex = player->Load("Menu\\quick_race_menu.vxf");
        ASSERT_NE(loadIndex, 0u);
        Step();
        movie = player->GetFirstFile();
        ASSERT_NE(movie, nullptr);
        view = dynamic_cast<CDUX_ZVQuickRaceMenu*>(movie->GetView());
        ASSERT_NE(view, nullptr);
        Step(2);
    }
    void Press(const char* button) {
        Next(std::string("remote0 hold ") + button);
        Step();
        Next("remote0 hold none");
        Step();
    }
    template <class F>
    bool StepUntil(F done, int frames = 60) {
        for (int i = 0; i < frames && !done(); ++i) Step();
        return done();
    }
    bool OpenCarList() {
        Press("RIGHT");
        CDUX_ZOSMText* list = view->GetList(Setup::eCAR);
        return StepUntil([list] { return list->IsOpen() && list->IsReady(); });
    }
    bool Down() {
        Press("DOWN");
        CDUX_ZOSMText* list = view->GetList(Setup::eCAR);

        return StepUntil([list] { return list->IsReady(); });
    }
    int Count(const std::string& line) const { return static_cast<int>(std::count(log.begin(), log.end(), line)); }
    // The times the flow got the event before it entered the state (the state machine
    // keeps a taken event as its last one afterwards).
    int CountBefore(const std::string& line, const std::string& entered) const {
        const auto end = std::find(log.begin(), log.end(), entered);
        return static_cast<int>(std::count(log.begin(), end, line));
    }
    std::string Text(const char* name) {
        CQW_ZPlacedObj* obj = Find(movie, name);
        return obj && obj->GetTextEntry() ? Narrow(obj->GetTextEntry()->GetText(movie->GetTextDictionary()))
                                          : std::string("(no text)");
    }
    CQW_RPG_Car* Equipped() { return career->GetPlayerDriver()->GetEquipedCar(); }
    CQW_RPG_Car* Car(int c) { return career->GetDUXCars()->GetCarOfType(c); }

    CQW_BackgroundMng backgrounds;
    CQW_RPG_System* career = nullptr;
    CQW_ZFlashFile* movie = nullptr;
    CDUX_ZVQuickRaceMenu* view = nullptr;
    u32 loadIndex = 0;

private:
    std::vector<int> m_saved;
};

TEST_F(QuickRaceDisc, RightDownAConfirmsOnceAndTheRaceHoldsTheChoice) {
    Open();
    EXPECT_EQ(Text("TXT_desc"), "Choose the car you race with");
    ASSERT_TRUE(OpenCarList());
    ASSERT_TRUE(Down());
    EXPECT_EQ(view->GetList(Setup::eCAR)->GetCurrent(), 1);
    log.clear();
    Press("A");
    ASSERT_TRUE(StepUntil([this] { return Count("enter race") > 0; }, 120));
    EXPECT_EQ(CountBefore("event PCBTN_confirm", "enter race"), 1);
    CQW_RPG_Race* race = career->GetDynastyMode()->GetSelectedRace();
    ASSERT_NE(race, nullptr);
    EXPECT_EQ(race->GetCarModelId(), 1);
    EXPECT_EQ(race->GetNOfLaps(), 3);
    EXPECT_FALSE(race->IsWet());
    // The owed stable notification came before the confirmation: the row is previewed
    // and worn.
    EXPECT_EQ(backgrounds.GetCarModelMng().iSelectedCar, 1);
    EXPECT_EQ(Equipped(), Car(1));
}

TEST_F(QuickRaceDisc, BackWithTheListOpenIgnoresTheOwedCarAndLeavesOnceThePreviewIsIdle) {
    Open();
    ASSERT_TRUE(OpenCarList());
    ASSERT_TRUE(Down());
    Step(18);  // 0.3 s on car 1: not yet stable
    CQW_BackgroundCarModel& preview = backgrounds.GetCarModelMng();
    preview.eLoadState = PREVIEW_LOAD_CAR_WAIT;
    log.clear();
    Press("B");
    Step(20);
    EXPECT_TRUE(view->IsExiting());
    EXPECT_EQ(Count("event PCBTN_back"), 0) << "the preview is still busy";
    // A second back is refused and queues nothing more.
    Press("B");
    preview.eLoadState = PREVIEW_LOAD_IDLE;
    ASSERT_TRUE(StepUntil([this] { return Count("enter back") > 0; }, 120));
    EXPECT_EQ(CountBefore("event PCBTN_back", "enter back"), 1);
    EXPECT_EQ(preview.iSelectedCar, 0);
    EXPECT_EQ(Equipped(), Car(0));
    EXPECT_EQ(CDUX_ZVQuickRaceMenu::s_iCarId, -1) << "back writes nothing";
}

TEST_F(QuickRaceDisc, OnlyACarCurrentForSixTenthsOfASecondReachesThePreview) {
    Open();
    ASSERT_TRUE(OpenCarList());
    CQW_BackgroundCarModel& preview = backgrounds.GetCarModelMng();
    ASSERT_TRUE(Down());
    ASSERT_TRUE(Down());
    EXPECT_EQ(preview.iSelectedCar, 0) << "car 1 was passed over";
    EXPECT_EQ(Equipped(), Car(0));
    Step(40);
    EXPECT_EQ(view->GetList(Setup::eCAR)->GetCurrent(), 2);
    EXPECT_EQ(preview.iSelectedCar, 2);
    EXPECT_EQ(Equipped(), Car(2));
    EXPECT_EQ(view->GetPreviewCar(), 2);
}

TEST_F(QuickRaceDisc, ANewCarLosesItsMarkAfterHalfASecondCurrent) {
    struct Case {
        int frames;
        bool cleared;
    };
    for (const Case& c : {Case{24, false}, Case{32, true}}) {
        SCOPED_TRACE(c.frames);
        Car(1)->bNew = true;
        Open();
        EXPECT_EQ(view->GetNewCount(Setup::eCAR), 1);
        ASSERT_TRUE(OpenCarList());
        ASSERT_TRUE(Down());
        Step(c.frames);
        EXPECT_EQ(Car(1)->bNew, !c.cleared);
        EXPECT_EQ(view->GetNewCount(Setup::eCAR), c.cleared ? 0 : 1);
        EXPECT_EQ(view->GetList(Setup::eCAR)->IsNew(1), !c.cleared);
        player->Unload(loadIndex);
        Step();
    }
}

}  // namespace

// The car view. The disc's menu map gives the select command no source, so the tests'
// view (the quick race view, built by the factory for the same movie) reads select from
// the test. Held 0.3 s while the car is shown it fades the menu away and turns the car by
// pad; released 0.8 s it brings the menu back.
bool g_select = false;

class SelectView : public CDUX_ZVQuickRaceMenu {
public:
    explicit SelectView(CQW_ZFlashFile* file) : CDUX_ZVQuickRaceMenu(file, nullptr) {}

protected:
    float SelectState() const override { return g_select ? 1.0f : 0.0f; }
};

CQW_ZView* SelectFactory(CQW_ZFlashFile* file, const char* name) {
    if (name && std::string(name) == "Menu\\quick_race_menu.vxf") return NOX_NEW SelectView(file);
    return ZMainCallback(file, name);
}

class QuickRaceCarView : public QuickRaceDisc {
protected:
    void SetUp() override {
        QuickRaceDisc::SetUp();
        player->AttachCBView(&SelectFactory);
        g_select = false;
    }
    void TearDown() override {
        g_select = false;
        QuickRaceDisc::TearDown();
    }
    void Frames(int frames, bool select) {
        g_select = select;
        Step(frames);
    }
    void Hold(int frames) { Frames(frames, true); }
    void Release(int frames) { Frames(frames, false); }
    // Frames with select held or not until the car view reaches the state.
    bool Until(int state, bool select, int frames) {
        for (int i = 0; i < frames && view->GetCarViewState() != state; ++i) Frames(1, select);
        return view->GetCarViewState() == state;
    }
};

TEST_F(QuickRaceCarView, SelectHeldLongEnoughWhileTheCarIsShownEntersTheCloseView) {
    struct Case {
        const char* what;
        EQW_PreviewFadeState fade;
        int frames;
        bool entered;
    };
    const Case cases[] = {
        {"held 0.28 s", PREVIEW_CAR_SHOWN, 17, false},
        {"held 0.32 s", PREVIEW_CAR_SHOWN, 19, true},
        {"held while the car fades in", PREVIEW_CAR_FADING_IN, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQW_BackgroundCarModel& preview = backgrounds.GetCarModelMng();
        Open();
        preview.eFadeState = c.fade;
        Hold(c.frames);
        EXPECT_EQ(view->IsCarView(), c.entered);
        EXPECT_EQ(view->GetCarViewState(), c.entered ? 1 : 3);
        EXPECT_EQ(preview.bPadMode, c.entered);
        if (c.entered) {
            EXPECT_EQ(preview.uiTargetCamera, 2u);
            EXPECT_EQ(preview.fRotationSpeed, -60.0f);
        }
        Release(1);
        player->Unload(loadIndex);
        Step();
    }
}

TEST_F(QuickRaceCarView, TheMenuFadesOutAndComesBackWhenSelectIsReleased) {
    Open();
    CQW_BackgroundCarModel& preview = backgrounds.GetCarModelMng();
    preview.eFadeState = PREVIEW_CAR_SHOWN;
    Hold(19);
    ASSERT_EQ(view->GetCarViewState(), 1);
    ASSERT_TRUE(Until(2, true, 200));
    EXPECT_EQ(view->GetMenuAlpha(), 0.0f);
    // Every input is consumed in the car view: back does nothing.
    Next("remote0 hold B");
    Hold(2);
    Next("remote0 hold none");
    EXPECT_FALSE(view->IsExiting());
    // Released for less than 0.8 s and held again: the close view stays; the ramp counts
    // 0.5 s of release, 1/6 s of holding back up, then 0.33 s more release.
    Release(30);
    EXPECT_EQ(view->GetCarViewState(), 2);
    Hold(10);
    Release(20);
    EXPECT_EQ(view->GetCarViewState(), 2);
    ASSERT_TRUE(Until(0, false, 40));
    EXPECT_EQ(preview.uiTargetCamera, 1u);
    ASSERT_TRUE(Until(3, false, 200));
    EXPECT_FALSE(view->IsCarView());
    EXPECT_EQ(view->GetMenuAlpha(), 255.0f);
    EXPECT_FALSE(preview.bPadMode);
    EXPECT_EQ(preview.fRotationSpeed, -20.0f);
}

TEST_F(QuickRaceCarView, ADecorationNeverBecomesMoreOpaqueThanPlaced) {
    Open();
    ASSERT_EQ(view->GetNOfFadeObjects(), 7);
    int top = -1;
    for (int i = 0; i < view->GetNOfFadeObjects(); ++i)
        if (std::string(view->GetFadeObject(i).GetCallbackObj()->GetName()) == "sf_menu_top") top = i;
    ASSERT_GE(top, 0);
    EXPECT_EQ(view->GetFadeObjectAlpha(top), 127) << "128 of 256, as the movie's alpha rule computes it";
    backgrounds.GetCarModelMng().eFadeState = PREVIEW_CAR_SHOWN;
    CQW_ZPlacedObj* obj = view->GetFadeObject(top).GetCallbackObj();
    Hold(19);
    int most = 0;
    for (int i = 0; i < 400 && view->GetCarViewState() != 3; ++i) {
        Frames(1, i < 150);
        bool notIdentity = false;
        const CQW_ZCXForm& drawn = obj->GetCXFormRec(&notIdentity);
        const int alpha = drawn.sAlphaAdd + ((drawn.sAlphaMult * 255) >> 8);
        most = std::max(most, alpha);
    }
    EXPECT_EQ(view->GetCarViewState(), 3);
    EXPECT_LE(most, 127);
    EXPECT_GT(most, 0);
}

// Over the sample career as it starts (car 1 locked).
class QuickRaceLocked : public QuickRaceDisc {
protected:
    void SetUp() override {
        QuickRaceDisc::SetUp();
        career->SetAllCarsAvailable(false);
    }
};

TEST_F(QuickRaceLocked, ALockedCarHidesTheConfirmPromptAndItsRowPressDoesNothing) {
    ASSERT_FALSE(career->IsCarUnlocked(1));
    Open();
    ASSERT_TRUE(OpenCarList());
    CQW_ZPlacedObj* confirm = Find(movie, "PCBTN_confirm");
    ASSERT_NE(confirm, nullptr);
    ASSERT_TRUE(Down());
    EXPECT_FALSE(view->GetList(Setup::eCAR)->IsEnabled(1));
    EXPECT_FALSE(confirm->IsVisible());
    // Left keeps the list open on the locked car; A presses nothing.
    Press("LEFT");
    Step(5);
    EXPECT_TRUE(view->GetList(Setup::eCAR)->IsOpen());
    log.clear();
    Press("A");
    Step(20);
    EXPECT_FALSE(view->IsExiting());
    EXPECT_EQ(Count("enter race"), 0);
    // Back up on car 0: the prompt shows again.
    Press("UP");
    ASSERT_TRUE(StepUntil([this] { return view->GetList(Setup::eCAR)->IsReady(); }));
    EXPECT_TRUE(confirm->IsVisible());
}

TEST_F(QuickRaceDisc, TheDescriptionAndInfoBoxesFollowTheOpenList) {
    Open();
    CQW_ZPlacedObj* desc = Find(movie, "TXT_desc");
    CQW_ZPlacedObj* carBox = Find(movie, "MOV_txtcar");
    CQW_ZPlacedObj* trackBox = Find(movie, "MOV_txttrack");
    ASSERT_TRUE(desc && carBox && trackBox);
    EXPECT_TRUE(desc->IsVisible());
    EXPECT_FALSE(carBox->IsVisible());
    ASSERT_TRUE(OpenCarList());
    EXPECT_FALSE(desc->IsVisible());
    EXPECT_TRUE(carBox->IsVisible());
    EXPECT_FALSE(trackBox->IsVisible());
    // Car row 3 is the traction of the car (car 0: 4WD).
    EXPECT_EQ(Narrow(view->GetCarInfoValue(3).GetText().GetText(movie->GetTextDictionary())), "4WD");
    EXPECT_EQ(Narrow(view->GetCarInfoLabel(3).GetText().GetText(movie->GetTextDictionary())), "Traction");
    Press("LEFT");
    ASSERT_TRUE(StepUntil([this] { return !view->GetList(Setup::eCAR)->IsOpen(); }));
    EXPECT_TRUE(desc->IsVisible());
    EXPECT_FALSE(carBox->IsVisible());
    // Down to the colour button: its description, then its list's.
    Press("DOWN");
    Step(2);
    EXPECT_EQ(view->GetCurButton(), Setup::eCOLOR);
    EXPECT_EQ(Text("TXT_desc"), "Choose its colours");
    // The panel's title names the focused button, as its description does.
    EXPECT_EQ(Text("TXT_sm_title"), "Colour");
    Press("RIGHT");
    CDUX_ZOSMText* colours = view->GetList(Setup::eCOLOR);
    ASSERT_TRUE(StepUntil([colours] { return colours->IsOpen() && colours->IsReady(); }));
    EXPECT_EQ(Text("TXT_desc"), "The colours of the team's cars");
    // A colour row current for 0.6 s paints the preview with its team's paintwork.
    Press("DOWN");
    ASSERT_TRUE(StepUntil([colours] { return colours->IsReady(); }));
    Step(40);
    EXPECT_EQ(view->GetPaintwork(), 1);
    EXPECT_EQ(backgrounds.GetCarModelMng().iColour, 1) << "a road car shows the paintwork as its colour";
    // The lap list's description: the shared rows before and after the count, with the
    // spaces at their ends.
    Press("LEFT");
    ASSERT_TRUE(StepUntil([colours] { return !colours->IsOpen(); }));
    Press("DOWN");
    Step(2);
    Press("DOWN");
    Step(2);
    ASSERT_EQ(view->GetCurButton(), Setup::eLAP);
    EXPECT_EQ(Text("TXT_sm_title"), "Laps");
    Press("RIGHT");
    CDUX_ZOSMText* laps = view->GetList(Setup::eLAP);
    ASSERT_TRUE(StepUntil([laps] { return laps->IsOpen() && laps->IsReady(); }));
    EXPECT_EQ(Text("TXT_desc"), "Number of laps: 3");
}

// A shared dictionary whose lap description is longer than the description's 256
// characters.
class QuickRaceLongLapText : public QuickRaceDisc {
protected:
    void SetUp() override {
        Serve("Menu\\Text\\Common.zti",
              Dictionary("EMPTY_STRING2\n  \nLAP_DESC\n  " + std::string(300, 'x') + "\n  laps\n"));
        QuickRaceDisc::SetUp();
    }
};

TEST_F(QuickRaceLongLapText, TheLapDescriptionIsCutToItsEntry) {
    const QWchar* before = player->GetTextMng().GetString(static_cast<s32>(QBID("LAP_DESC")), 0);
    ASSERT_EQ(Narrow(before).size(), 300u);
    Open();
    for (int i = 0; i < 3; ++i) Press("DOWN");
    Step(2);
    ASSERT_EQ(view->GetCurButton(), Setup::eLAP);
    EXPECT_EQ(Text("TXT_sm_title"), "Laps");
    Press("RIGHT");
    CDUX_ZOSMText* laps = view->GetList(Setup::eLAP);
    ASSERT_TRUE(StepUntil([laps] { return laps->IsOpen() && laps->IsReady(); }));
    EXPECT_EQ(Text("TXT_desc"), std::string(255, 'x'));
}

// A movie of the quick race screen whose info boxes carry rows past their ends.
class QuickRaceExtraRows : public QuickRaceDisc {
protected:
    void SetUp() override {
        std::string movie = "header rate=30 characters=16 stage=0,0,640,480\n" + EditText(1);
        movie += "DefineSprite id=2\n" + Place(1, 1, "TXT_info2") + Place(2, 1, "TXT_value2") +
                 Place(3, 1, "TXT_info7") + Place(4, 1, "TXT_value6") + "ShowFrame\nEndSprite\n";
        movie += "DefineSprite id=3\n" + Place(1, 1, "TXT_info3") + Place(2, 1, "TXT_value4") +
                 Place(3, 1, "TXT_info12") + "ShowFrame\nEndSprite\n";
        movie += Place(1, 2, "MOV_txtcar") + Place(2, 3, "MOV_txttrack", 0, 200) + Place(3, 1, "TXT_info1") +
                 "DoAction Stop\nShowFrame\n";
        Serve("Menu\\quick_race_menu.vxf", Movie(movie));
        QuickRaceDisc::SetUp();
    }
};

TEST_F(QuickRaceExtraRows, RowsOutsideTheirBoxOrOutsideEveryBoxBindNothing) {
    Open();
    EXPECT_NE(view->GetCarInfoLabel(2).GetCallbackObj(), nullptr);
    EXPECT_NE(view->GetCarInfoValue(2).GetCallbackObj(), nullptr);
    EXPECT_NE(view->GetTrackInfoLabel(3).GetCallbackObj(), nullptr);
    EXPECT_EQ(view->GetTrackInfoValue(3).GetCallbackObj(), nullptr) << "value 4 lies past the track box's rows";
    // "TXT_info1" outside both boxes binds nothing either.
    EXPECT_EQ(view->GetCarInfoLabel(1).GetCallbackObj(), nullptr);
    EXPECT_EQ(view->GetTrackInfoLabel(1).GetCallbackObj(), nullptr);
    for (int r = 0; r < Setup::kCarInfoRows; ++r) {
        if (r != 2) {
            EXPECT_EQ(view->GetCarInfoValue(r).GetCallbackObj(), nullptr) << r;
        }
    }
}

// The screen drawn (lockstep): the stage points of data/menu/quick_race_menu.txt turned
// into pixels as the player's camera shows them (it stands 14 x ratio - 45 units along y
// and draws the ratio's lines per unit), colours through the display's encoding.
namespace {

void StagePixel(float x, float y, int* px, int* py) {
    const float ratio = CQW_ZPlayerCfg::s_vSizeRatio.y;
    *px = static_cast<int>(x * CQW_ZPlayerCfg::s_vSizeRatio.x);
    *py = static_cast<int>((y - (14.0f * ratio - 45.0f)) * ratio);
}

// "BTN_car" at (20, 36), and at (-14, 4) from it, beside the button's left edge, the
// 12 x 12 badge "MOV_new" (255, 220, 0); (-8, 10) from the button is the badge's middle.
const float kBadgeX = 20 - 14 + 6, kBadgeY = 36 + 4 + 6;

class QuickRaceImage : public QuickRaceDisc {
protected:
    void SetUp() override {
        withDevice = true;
        QuickRaceDisc::SetUp();
    }
};

}  // namespace

// The nine skill buttons "BTN_skill1" to "9" (data/menu/quick_race_menu.txt), three a row
// from (20, 352), 206 across and 34 down: each button's bars start 4 units in and 22 down,
// 6 high, 144 long for a statistic of 20. The skill bar "IMG_barra_skill" (230, 230, 240)
// of skill button k shows statistic aiSkillOrder[k] of the equipped car from the bars' left
// end: its middle in the bar's colour, the button's own blue just left of the end.
TEST_F(QuickRaceImage, EachSkillBarShowsTheEquippedCarsStatisticFromTheBarsLeftEnd) {
    Open();
    ASSERT_NE(Equipped(), nullptr);
    const std::vector<u8> frame = DrawnFrame();
    int looked = 0;
    for (int k = 0; k < Setup::kSkills; ++k) {
        const int stat = Equipped()->aiStats[Setup::aiSkillOrder[k]];
        SCOPED_TRACE("BTN_skill" + std::to_string(k + 1) + ", statistic " + std::to_string(stat));
        const float left = 20.0f + 206.0f * static_cast<float>(k % 3) + 4.0f;
        const float row = 352.0f + 34.0f * static_cast<float>(k / 3) + 22.0f + 3.0f;
        int x = 0, y = 0;
        StagePixel(left - 2.0f, row, &x, &y);
        EXPECT_EQ(PixelAt(frame, x, y), ShownColour(30, 70, 140)) << "left of the bars";
        if (stat < 2) continue;
        ++looked;
        StagePixel(left + 144.0f * static_cast<float>(stat) / 20.0f / 2.0f, row, &x, &y);
        EXPECT_EQ(PixelAt(frame, x, y), ShownColour(230, 230, 240)) << "the bar's middle";
    }
    EXPECT_GE(looked, 5);
}

TEST_F(QuickRaceImage, TheCarButtonsBadgeGoesOnceTheNewCarWasCurrentHalfASecond) {
    Car(1)->bNew = true;
    Open();
    int x = 0, y = 0;
    StagePixel(kBadgeX, kBadgeY, &x, &y);
    EXPECT_EQ(PixelAt(DrawnFrame(), x, y), ShownColour(255, 220, 0)) << "the badge, one car being new";
    ASSERT_TRUE(OpenCarList());
    ASSERT_TRUE(Down());
    Step(20);
    EXPECT_EQ(PixelAt(DrawnFrame(), x, y), ShownColour(255, 220, 0)) << "current for less than 0.5 s";
    Step(10);
    EXPECT_NE(PixelAt(DrawnFrame(), x, y), ShownColour(255, 220, 0)) << "the badge gone";
}

// "sf_menu_top", a red (200, 40, 40) band 30 high across the top, placed at alpha 128 over
// the cleared black: (230, 15) lies between the title and the player's name.
class QuickRaceCarViewImage : public QuickRaceCarView {
protected:
    void SetUp() override {
        withDevice = true;
        QuickRaceCarView::SetUp();
    }
};

TEST_F(QuickRaceCarViewImage, TheTopBandIsNeverDrawnMoreOpaqueThanPlaced) {
    Open();
    int x = 0, y = 0;
    StagePixel(230, 15, &x, &y);
    // The movie's rule: alpha 128 of 256 multiplies by 127 of 255.
    const std::vector<u8> placed = ShownColour(200 * 127 / 255, 40 * 127 / 255, 40 * 127 / 255);
    auto near = [](const std::vector<u8>& a, const std::vector<u8>& b) {
        if (a.size() != 3 || b.size() != 3) return false;
        for (int c = 0; c < 3; ++c)
            if (std::abs(a[c] - b[c]) > 2) return false;
        return true;
    };
    std::vector<u8> pixel = PixelAt(DrawnFrame(), x, y);
    EXPECT_TRUE(near(pixel, placed)) << int(pixel[0]) << " " << int(pixel[1]) << " " << int(pixel[2]);

    // A whole car-view cycle: select held until the menu has gone, then released until it
    // is back; the band's red never passes its placed blend.
    backgrounds.GetCarModelMng().eFadeState = PREVIEW_CAR_SHOWN;
    g_select = true;
    int most = 0, least = 255;
    bool faded = false;
    // Every third frame is drawn: the fades move a few steps of alpha a frame.
    for (int i = 0; i < 420 && !(faded && view->GetCarViewState() == 3); ++i) {
        g_select = i < 170;
        faded |= view->GetCarViewState() == 2;
        if (i % 3 != 0) {
            Step();
            continue;
        }
        pixel = PixelAt(DrawnFrame(), x, y);
        ASSERT_EQ(pixel.size(), 3u);
        most = std::max(most, int(pixel[0]));
        least = std::min(least, int(pixel[0]));
    }
    EXPECT_TRUE(faded);
    EXPECT_EQ(view->GetCarViewState(), 3);
    // The decorations' own fade in runs on after the menu is back.
    for (int i = 0; i < 50; ++i) {
        Step(2);
        pixel = PixelAt(DrawnFrame(), x, y);
        most = std::max(most, int(pixel[0]));
    }
    EXPECT_LE(most, int(placed[0]) + 2);
    EXPECT_LT(least, int(placed[0]) / 4) << "the band faded away with the menu";
    EXPECT_TRUE(near(pixel, placed)) << "back as placed, not fully opaque: " << int(pixel[0]);
}
