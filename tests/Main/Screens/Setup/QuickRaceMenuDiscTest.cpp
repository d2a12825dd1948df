// The quick race screen from the sample disc, driven by pads on the lockstep clock, over
// the sample career with every car offered (car 0 and 1 road cars, car 2 racing): the
// tests' flow takes "PCBTN_confirm" to "race" and "PCBTN_back" to "back", as the flow's
// quick race group does, and the preview is the tests' background manager's.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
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
