// The sample race tool's race in the launcher's engine: remote 0 reaches car 0 through player 0's
// "JoyGameScript" map, which the race reads, and the engine draws the race's own world.
#include <gtest/gtest.h>

#include <string>

#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CRace.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "CameraLib/CCameraMng.h"
#include "Engine/Runtime/CEngine.h"
#include "Engine/World/CWorldManager.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/World/CGameWorld.h"
#include "Launcher/CLauncher.h"
#include "tools/samplerace/CLauncherRace.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/InputFeed.h"
#include "tests/Engine/Support/EngineTestSupport.h"
#include "tests/tools/samplerace/HeapCount.h"

namespace {

class LauncherRace : public ::testing::Test {
protected:
    void SetUp() override {
        // The sample disc of the build, which holds the oval.
        Host::MutableSettings().discDir = "disc";
        ASSERT_EQ(launcher.Initialize(), 1);
    }
    void TearDown() override {
        race.Unload();
        launcher.Destroy();
        std::string error;
        Host::InputFeed::LoadScriptText("", error);
    }

    // Frames of 1/30 s from the second on, as the tool's clock gives them, two
    // retraces apart (the remote reports a sample per retrace).
    void Run(u32 frames) {
        for (u32 n = 0; n < frames; ++n) {
            ++frame;
            Host::SetRetraceCount(Host::RetraceCount() + 2);
            launcher.GetEngine()->GetInputManager()->Update();
            race.Update(frame, frame == 1 ? 0.0f : static_cast<float>(2 * frame - 3) / 60.0f);
        }
    }

    EngineTest::Scope scope;
    CLauncher launcher;
    CLauncherRace race;
    u32 frame = 0;
};

}  // namespace

TEST_F(LauncherRace, TheRemoteDrivesCarZeroAndTheOthersStayComputerCars) {
    std::string error;
    // A held, the Nunchuk's stick half way to the right.
    ASSERT_TRUE(Host::InputFeed::LoadScriptText("0 remote0 hold A\n0 remote0 stick 0.5 0\n", error)) << error;
    ASSERT_TRUE(race.Load(launcher.GetEngine(), 0));
    Run(4);
    CQW_BaseVehicleManager& cars = *race.GetRace().GetRace()->GetBaseVehicleMng();
    const CQW_PhysicsComponent& car = *cars.GetVehicle(0)->GetPhysicsComponent();
    EXPECT_TRUE(car.CheckFlags(CVehicle::eFlag_Human));
    EXPECT_EQ(race.GetStep(), 5);
    EXPECT_EQ(car.GetPedal(CVehicle::eControl_Accelerator), CVehicle::kPedalMax);
    EXPECT_EQ(car.GetPedal(CVehicle::eControl_Brake), 0);
    // "RIGHT": the stick's reading (0.5 x 127, truncated), without a dead zone.
    EXPECT_EQ(car.GetSteering(), 63);
    for (int k = 1; k < race.GetRace().GetNumCars(); ++k)
        EXPECT_TRUE(cars.GetVehicle(k)->GetPhysicsComponent()->CheckFlags(CVehicle::eFlag_AI)) << k;

    // B brakes, the stick back in the middle.
    ASSERT_TRUE(Host::InputFeed::LoadScriptText("0 remote0 hold B\n0 remote0 stick 0 0\n", error)) << error;
    Run(2);
    EXPECT_EQ(car.GetPedal(CVehicle::eControl_Accelerator), 0);
    EXPECT_EQ(car.GetPedal(CVehicle::eControl_Brake), CVehicle::kPedalMax);
    EXPECT_EQ(car.GetSteering(), 0);
}

TEST_F(LauncherRace, HeadlessEveryCarIsAComputerCarWhateverTheControllersDo) {
    std::string error;
    ASSERT_TRUE(Host::InputFeed::LoadScriptText("0 remote0 hold B\n0 remote0 stick -1 0\n", error)) << error;
    ASSERT_TRUE(race.Load(launcher.GetEngine(), -1));
    Run(30);
    CQW_BaseVehicleManager& cars = *race.GetRace().GetRace()->GetBaseVehicleMng();
    for (int k = 0; k < race.GetRace().GetNumCars(); ++k)
        EXPECT_TRUE(cars.GetVehicle(k)->GetPhysicsComponent()->CheckFlags(CVehicle::eFlag_AI)) << k;
    // Car 0 drives off the grid on its own.
    EXPECT_GT(cars.GetVehicle(0)->GetPhysicsComponent()->GetSpeed(), 1.0f);
}

// The tool's autopilot setting: the car the remote would drive is the autopilot's
// from the start, whatever the remote does; without the setting the remote keeps it.
TEST_F(LauncherRace, TheAutopilotSettingTakesThePlayersCarAtTheStart) {
    std::string error;
    ASSERT_TRUE(Host::InputFeed::LoadScriptText("0 remote0 hold B\n0 remote0 stick -1 0\n", error)) << error;
    struct Restore {
        ~Restore() { Host::MutableSettings().autopilot = false; }
    } restore;
    Host::MutableSettings().autopilot = true;
    ASSERT_TRUE(race.Load(launcher.GetEngine(), 0));
    Run(30);
    CQW_BaseVehicleManager& cars = *race.GetRace().GetRace()->GetBaseVehicleMng();
    const CQW_PhysicsComponent& car = *cars.GetVehicle(0)->GetPhysicsComponent();
    EXPECT_TRUE(car.CheckFlags(CVehicle::eFlag_AI));
    // It drives off the grid with the brake held.
    EXPECT_GT(car.GetSpeed(), 1.0f);
    for (int k = 1; k < race.GetRace().GetNumCars(); ++k)
        EXPECT_TRUE(cars.GetVehicle(k)->GetPhysicsComponent()->CheckFlags(CVehicle::eFlag_AI)) << k;
}

// The engine draws the race's own world, the one its race made, with the chase camera as
// its one viewport, and no other world of the tool's: the car graphics place car 0's
// model where its body is.
TEST_F(LauncherRace, TheEngineDrawsTheRaceWorldFromTheChaseCamera) {
    ASSERT_TRUE(race.Load(launcher.GetEngine(), -1));
    Run(30);
    NOX::CGameWorld* world = race.GetWorld();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world, race.GetRace().GetRace()->GetWorld());
    const NOX::CWorldManager& worlds = *launcher.GetEngine()->GetWorldManager();
    int drawn = 0;
    for (unsigned int i = 0; i < worlds.GetSize(); ++i) drawn += worlds.GetAt(i)->IsRenderEnabled();
    EXPECT_TRUE(worlds.Contains(world));
    EXPECT_TRUE(world->IsRenderEnabled());
    EXPECT_EQ(drawn, 1);
    ASSERT_EQ(world->GetNumCameras(), 1u);
    EXPECT_EQ(world->GetCamera(0), race.GetRace().GetCameraMng()->GetEngineCamera());
    const CQW_BaseVehicle& car = *race.GetRace().GetRace()->GetBaseVehicleMng()->GetVehicle(0);
    const CQW_GraphicsComponent* graphics = car.GetGraphicsComponent();
    ASSERT_NE(graphics, nullptr);
    const NOX::GVector3 at = graphics->GetWorldMatrix().GetTranslation();
    EXPECT_LT((at - car.GetPhysicsComponent()->m_vPosition).Length(), 3.0f);
    // The listener stands where the chase camera does, behind and near the car.
    EXPECT_LT((race.GetEye() - at).Length(), 20.0f);
    // The cars in the test car's paintworks A and B in turn, each with its own number.
    for (int k = 0; k < race.GetRace().GetNumCars(); ++k) {
        const CQW_GraphicsComponent& looks =
            *race.GetRace().GetRace()->GetBaseVehicleMng()->GetVehicle(k)->GetGraphicsComponent();
        EXPECT_EQ(looks.GetPaintwork(), k % 2) << k;
        EXPECT_EQ(looks.GetNumber(), k + 1) << k;
    }
}

// Once the race is set up, drawing it allocates nothing: over 600 frames of the race
// stepped, its worlds updated and drawn by the engine the heap's count stays where it was
// (the engine's update is left out: it also runs the test engine's logging behaviour).
TEST_F(LauncherRace, SixHundredDrawnFramesAllocateNothing) {
    ASSERT_TRUE(race.Load(launcher.GetEngine(), -1));
    NOX::CEngine& engine = *launcher.GetEngine();
    const auto drawn = [&](u32 frames) {
        for (u32 n = 0; n < frames; ++n) {
            Run(1);
            float t = static_cast<float>(frame) / 30.0f, dt = 1.0f / 30.0f;
            NOX::CWorldManager& worlds = *engine.GetWorldManager();
            for (unsigned int i = 0; i < worlds.GetSize(); ++i)
                if (worlds.GetAt(i)->IsUpdateEnabled()) worlds.GetAt(i)->Update(t, dt);
            engine.Render(nullptr, t, dt, NOX::ENGINE_RENDER_DEFAULT);
        }
    };
    // The first frames size what grows once (the lists of what each pass draws).
    drawn(60);
    const long before = SampleRaceTest::HeapAllocations();
    drawn(600);
    EXPECT_EQ(SampleRaceTest::HeapAllocations() - before, 0);
}
