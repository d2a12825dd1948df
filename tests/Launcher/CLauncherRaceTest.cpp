// The launcher's race in the launcher's engine: remote 0 reaches car 0 through player 0's
// "JoyGameScript" map, which the race reads, and the view draws every car where its body is.
#include <gtest/gtest.h>

#include <string>

#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CRace.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "Engine/Scene/CObject3d.h"
#include "Engine/World/WorldImage.h"
#include "Launcher/CCarPose.h"
#include "Launcher/CLauncher.h"
#include "Launcher/CLauncherRace.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/InputFeed.h"
#include "tests/Engine/Support/EngineTestSupport.h"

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

    // Frames of 1/30 s from the second on, as the launcher's clock gives them, two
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

// The test car's model holds its right-hand wheels only: the view shows them again on the
// left, hung on the chassis and turned half round, every wheel where its pose puts it; the
// blurred wheels and rims, shown at speed by the car graphics, stay hidden here.
TEST_F(LauncherRace, WheelsHangOnTheChassisAndTheLeftOnesAreTheRightOnesTurned) {
    ASSERT_TRUE(race.Load(launcher.GetEngine(), -1));
    Run(30);
    const CVehicle& car = *race.GetRace().GetRace()->GetBaseVehicleMng()->GetVehicle(0)->GetPhysicsComponent();
    NOX::CObject3d* chassis = NOX::FindWorldNode(race.GetWorld(), "chassis@TestCar");
    ASSERT_NE(chassis, nullptr);
    const struct {
        const char* name;
        int wheel;
        float turn;  // +1 as posed, -1 turned half round about the vertical
    } cases[] = {{"FLWheel@TestCar", 0, -1.0f}, {"FWheel@TestCar", 1, 1.0f}, {"RLWheel@TestCar", 2, -1.0f}, {"RWheel@TestCar", 3, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NOX::CObject3d* wheel = NOX::FindWorldNode(race.GetWorld(), c.name);
        ASSERT_NE(wheel, nullptr);
        EXPECT_EQ(wheel->GetParent(), chassis);
        const NOX::GMatrix pose = CCarPose::Wheel(car, c.wheel);
        const NOX::GMatrix& shown = wheel->GetWorldMatrix();
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(shown(3, k), pose(3, k), 1e-3f) << "translation " << k;
            EXPECT_NEAR(shown(0, k), c.turn * pose(0, k), 1e-3f) << "x axis " << k;
            EXPECT_NEAR(shown(1, k), pose(1, k), 1e-3f) << "y axis " << k;
            EXPECT_NEAR(shown(2, k), c.turn * pose(2, k), 1e-3f) << "z axis " << k;
        }
    }
    for (const char* blur : {"FWheelBlur@TestCar", "FRimBlur@TestCar", "RWheelBlur@TestCar", "RRimBlur@TestCar"}) {
        NOX::CObject3d* node = NOX::FindWorldNode(race.GetWorld(), blur);
        ASSERT_NE(node, nullptr) << blur;
        EXPECT_NE(node->GetFlags() & NOX::eObject3dHidden, 0u) << blur;
    }
}
