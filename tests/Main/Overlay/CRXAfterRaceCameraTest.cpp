// The after-race camera base: the camera on the player's own car (on the first human car
// for a pad without one, on the race's car 0 without humans), input from that pad alone;
// closing takes its manager off the race and puts the default detail priorities back.
#include <gtest/gtest.h>

#include "CameraLib/CCameraMng.h"
#include "GameLib/Camera/CQW_CameraComponent.h"
#include "GameLib/CarGraphics/CQW_GCPrioritySlotManager.h"
#include "GameLib/CarGraphics/CQW_GraphicsManager.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "Main/Overlay/CRXAfterRaceCamera.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "tests/Main/Overlay/OverlayRig.h"

namespace {

using OverlayTest::OverlayRig;

constexpr int kSeason = 0;
constexpr int kInstantAction = 3;

class AfterRace : public OverlayRig {
protected:
    IQW_CameraComponent* CameraOf(const CQW_BaseVehicle* car) const { return car ? car->GetCameraComponent() : nullptr; }
};

TEST_F(AfterRace, TheCameraFollowsThePlayersOwnCar) {
    const struct {
        const char* what;
        bool multiplayer;
        unsigned int humans;
        int slot;   // the slot whose end-race view is asked
        int pad;    // SetEnabledOnlyPad's pad
        int human;  // the human car followed, -1: the race's car 0
    } cases[] = {
        {"two humans, player 1", true, 0x3, 1, 1, 1},
        {"no humans", false, 0x0, 0, 0, -1},
        // A pad without a human car of its own follows the first human car.
        {"one human, pad 1", false, 0x1, 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Race(c.multiplayer ? kInstantAction : kSeason, c.multiplayer, 3, c.humans);
        CQW_GameMain* main = OpenMain();
        ASSERT_NE(main, nullptr);
        // No humans: no head-up view opens, but the model still names the layouts.
        race.Fire(CAbsRace::eEvent_RaceEnd);
        CRXAfterRaceCamera* view = SlotView<CRXAfterRaceCamera>(c.slot);
        ASSERT_NE(view, nullptr);
        view->SetEnabledOnlyPad(c.pad);
        const CQW_BaseVehicle* car =
            c.human >= 0 ? race.race->GetHumanVehicle(c.human) : race.race->GetVData(0)->m_poVehicle;
        ASSERT_NE(view->GetCameraMng(), nullptr);
        EXPECT_EQ(view->GetCameraMng()->GetTarget(), CameraOf(car));
        for (int pad = 0; pad < 4; ++pad)
            EXPECT_EQ(SlotMovie(c.slot)->GetNavigationMng()->IsPadEnabled(pad), pad == c.pad) << pad;
        CloseMain();
        race.End();
    }
}

TEST_F(AfterRace, ClosingTakesTheManagerOffTheRace) {
    Race(kSeason, false, 2, 0x1);
    ASSERT_NE(OpenMain(), nullptr);
    race.Fire(CAbsRace::eEvent_RaceEnd);
    CRXAfterRaceCamera* view = SlotView<CRXAfterRaceCamera>(0);
    ASSERT_NE(view, nullptr);
    race.race->AddListener(view);
    CCameraMng* cameras = view->GetCameraMng();
    ASSERT_EQ(race.race->GetNumCameraMngs(), 1);
    EXPECT_EQ(race.race->GetCameraMng(0), cameras);
    player->Unload(CQW_GameMain::GetInstance()->GetSlotHandle(0));
    EXPECT_EQ(race.race->GetNumCameraMngs(), 0);
    // No longer told of the race's events (the race would fire at a deleted view).
    race.Fire(CAbsRace::eEvent_Results);
    EXPECT_EQ(CCameraMng::GetPoolEntry(0).poManager, nullptr);
}

// Closing the end-race view puts the race's detail priorities back to their defaults: a
// four-car race's close-up limit, raised for the after-race camera, is three full-detail
// cars again (the slot pools are shared by every race: put back as found).
TEST_F(AfterRace, ClosingRestoresTheDefaultDetailPriorities) {
    CQW_GCPrioritySlotManager& lod0 = CQW_GraphicsManager::s_oLOD0SlotManager;
    const int savedSlots = lod0.GetNumSlots();
    const float savedHold = lod0.GetHoldTime();
    Race(kSeason, false, 4, 0x1);
    CQW_GraphicsManager* graphics = race.race->GetBaseVehicleMng()->GetGraphicsManager();
    ASSERT_NE(graphics, nullptr);
    ASSERT_NE(OpenMain(), nullptr);
    race.Fire(CAbsRace::eEvent_RaceEnd);
    ASSERT_NE(SlotView<CRXAfterRaceCamera>(0), nullptr);
    // The end-race overlays allow six cars at full detail while they show.
    graphics->SetPriorityMaxLod0(6);
    ASSERT_EQ(lod0.GetNumSlots(), 6);
    player->Unload(CQW_GameMain::GetInstance()->GetSlotHandle(0));
    EXPECT_EQ(lod0.GetNumSlots(), 3);
    EXPECT_EQ(CQW_GraphicsManager::s_oLOD1SlotManager.GetNumSlots(), 7);
    EXPECT_EQ(CQW_GraphicsManager::s_oParticleSlotManager.GetNumSlots(), 2);
    lod0.SetNumSlots(savedSlots);
    lod0.SetHoldTime(savedHold);
}

}  // namespace
