// The time attack's head-up view over the sample disc's layout on the oval: the
// lap-record text's 4 s, restarted by a second record and hidden for the first frame of
// a rewind; one notice per lap record, the queue keeping the other achievements; only
// the human car's records count; the condition bars' mode; the auto-drive
// sign from the first frame; the ghost's placeholders without a ghost.
#include <gtest/gtest.h>

#include <string>

#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Overlay/Hud/CQW_ZVGOVsClock.h"
#include "Main/Overlay/Widgets/CQW_ZOGOTime.h"
#include "QuibPlayer/Text/CQW_ZTextEntry.h"
#include "tests/Main/Overlay/Hud/HudRig.h"

namespace {

using OverlayTest::HudRig;

class TimeAttackHud : public HudRig {
protected:
    void TearDown() override {
        if (m_physics) m_physics->ClearFlags(CVehicle::eFlag_AutoPilot);
        m_physics = nullptr;
        HudRig::TearDown();
    }
    // The time attack of the sample career with the car alone (with a ghost car when
    // asked); its view after one frame.
    CQW_ZVGOVsClock* Open(bool ghost = true, bool autopilot = false) {
        if (ghost) race.raceKind = CAbsRaceSettings::kKindTimeAttack;
        Race(CQW_RPG_Race::eTimeAttack, false, 1, 0x1);
        if (autopilot) {
            m_physics = Vehicles()->GetVehicle(0)->GetPhysicsComponent();
            m_physics->SetFlags(CVehicle::eFlag_AutoPilot);
        }
        if (!OpenMain()) return nullptr;
        Step(1);
        return SlotView<CQW_ZVGOVsClock>(0);
    }
    CQW_ZPlacedObj* Record(CQW_ZVGOVsClock* view) { return view->GetRecordText().GetCallbackObj(); }

    CQW_PhysicsComponent* m_physics = nullptr;
};

TEST_F(TimeAttackHud, ALapRecordShowsItsTextFor4sAndASecondOneRestartsIt) {
    CQW_ZVGOVsClock* view = Open();
    ASSERT_NE(view, nullptr);
    CQW_ZPlacedObj* text = Record(view);
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->IsVisible());  // authored hidden
    EXPECT_EQ(MenuTest::Shown(text->GetTextEntry(), player->GetTextMng()), "LAP RECORD");
    race.Fire(CAbsRace::eEvent_RecordLap, race.Car(0));
    Step(1);
    EXPECT_TRUE(text->IsVisible());
    Step(119);  // 2 s after the record
    EXPECT_TRUE(text->IsVisible());
    race.Fire(CAbsRace::eEvent_RecordLap, race.Car(0));
    Step(238);
    EXPECT_TRUE(text->IsVisible());
    Step(4);  // 4 s after the second record
    EXPECT_FALSE(text->IsVisible());
    EXPECT_FALSE(view->IsRecordRunning());
    Step(10);
    EXPECT_FALSE(text->IsVisible());
}

// A lap record has its own text in this head-up; the message queue, which announces the
// other achievements, must not put up a second "LAP RECORD" beside it.
TEST_F(TimeAttackHud, ALapRecordShowsOneNoticeWhileTheQueueKeepsTheOtherKinds) {
    CQW_ZVGOVsClock* view = Open();
    ASSERT_NE(view, nullptr);
    CQW_OverprintMessageQueue& queue = view->GetQueue();
    ASSERT_TRUE(queue.IsEnabled());
    CQW_ZPlacedObj* message = Find(view->GetFile(), "TXT_queue2");
    ASSERT_NE(message, nullptr);
    race.Fire(CAbsRace::eEvent_RecordLap, race.Car(0));
    for (int frame = 0; frame < 60; ++frame) {
        Step(1);
        ASSERT_TRUE(Record(view)->IsVisible());
        ASSERT_EQ(queue.GetShown(), nullptr) << "frame " << frame;
        ASSERT_EQ(queue.GetFirstWaiting(), nullptr) << "frame " << frame;
        ASSERT_FALSE(message->IsVisible()) << "frame " << frame;
    }
    race.Fire(CAbsRace::eEvent_CleanLap, race.Car(0));
    Step(2);
    ASSERT_NE(queue.GetShown(), nullptr);
    EXPECT_EQ(queue.GetShown()->iKind, OverprintMessages::eCleanLap);
    EXPECT_TRUE(message->IsVisible());
}

TEST_F(TimeAttackHud, OnlyTheHumanCarsRecordFromItsOwnRaceCounts) {
    CQW_ZVGOVsClock* view = Open();
    ASSERT_NE(view, nullptr);
    race.Fire(CAbsRace::eEvent_RecordLap, race.Car(1));  // the ghost car
    race.Fire(CAbsRace::eEvent_CleanLap, race.Car(0));
    view->Execute(nullptr, CAbsRace::eEvent_RecordLap, race.Car(0));
    Step(1);
    EXPECT_FALSE(view->IsRecordRunning());
    EXPECT_FALSE(Record(view)->IsVisible());
}

TEST_F(TimeAttackHud, ARewindHidesTheRecordTextForItsFirstFrameOnly) {
    CQW_ZVGOVsClock* view = Open();
    ASSERT_NE(view, nullptr);
    race.Fire(CAbsRace::eEvent_RecordLap, race.Car(0));
    Step(30);
    Rewind(2);
    Step(1);
    EXPECT_FALSE(Record(view)->IsVisible());
    EXPECT_FALSE(Find(view->GetFile(), "MOV_LAPTIME")->IsVisible());
    EXPECT_FALSE(view->GetQueue().IsDisplayed());
    // The timer still runs: the text is back on the next frame, the group still hidden.
    Step(1);
    EXPECT_TRUE(Record(view)->IsVisible());
    EXPECT_FALSE(Find(view->GetFile(), "MOV_LAPTIME")->IsVisible());
    Rewind(0);
    Step(1);
    EXPECT_TRUE(Find(view->GetFile(), "MOV_LAPTIME")->IsVisible());
    EXPECT_TRUE(Find(view->GetFile(), "MOV_TIMEGHOST")->IsVisible());
    EXPECT_TRUE(view->GetQueue().IsDisplayed());
}

TEST_F(TimeAttackHud, TheConditionBarsShowTheCarOnlyOnceBound) {
    CQW_ZVGOVsClock* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetRPG().GetCallbackObj(), Find(view->GetFile(), "MOV_RPG"));
    EXPECT_EQ(view->GetRPG().GetMode(), CQW_ZVGOVsClock::kConditionMode);
    CQW_ZPlacedObj* bars = Find(view->GetFile(), "MOV_RPG")->GetFirstChild();
    EXPECT_TRUE(Find(bars, "MOV_car_cond")->IsVisible());
    EXPECT_FALSE(Find(bars, "MOV_driver_cond")->IsVisible());
}

TEST_F(TimeAttackHud, TheAutoDriveSignFollowsTheAutopilotFromTheFirstFrame) {
    CQW_ZVGOVsClock* view = Open(true, true);
    ASSERT_NE(view, nullptr);
    CQW_ZPlacedObj* sign = view->GetAutoDrive().GetCallbackObj();
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign, Find(view->GetFile(), "MOV_autodrive"));
    EXPECT_TRUE(sign->IsVisible());
    m_physics->ClearFlags(CVehicle::eFlag_AutoPilot);
    Step(1);
    EXPECT_FALSE(sign->IsVisible());
    m_physics->SetFlags(CVehicle::eFlag_AutoPilot);
    Step(1);
    EXPECT_TRUE(sign->IsVisible());
}

TEST_F(TimeAttackHud, WithoutAGhostTheGhostTimeShowsItsPlaceholders) {
    CQW_ZVGOVsClock* view = Open(false);
    ASSERT_NE(view, nullptr);
    Step(2);
    CQW_ZOGOGhostLapTime& ghost = view->GetGhost();
    ASSERT_EQ(ghost.GetCallbackObj(), Find(view->GetFile(), "MOV_TIMEGHOST"));
    for (int f : {CQW_ZOGOTime::eField_Minutes, CQW_ZOGOTime::eField_Seconds, CQW_ZOGOTime::eField_Hundredths}) {
        const QWchar* b = ghost.GetBuffer(f);
        EXPECT_EQ(std::string(b, b + 2), "--") << f;
    }
}

}  // namespace
