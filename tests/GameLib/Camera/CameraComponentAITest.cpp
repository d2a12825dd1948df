// The camera component's answers that come from the drivers' side, in a race the AI
// manager has set up: the player index among the manager's cars, and the car's place on
// the oval's guidance samples.
#include <gtest/gtest.h>

#include "CameraLib/CQW_CamAI.h"
#include "GameLib/Camera/CQW_CameraComponent.h"
#include "tests/GameLib/Rigs/AIRig.h"

using NOX::GVector3;

namespace {

class CameraComponentAI : public AITest::AIRig {};

}  // namespace

TEST_F(CameraComponentAI, PlayerIndexAndGuidanceSamplesFromTheAIManager) {
    CurveTest::OvalTrack oval;
    MakeCars(3);
    Car(0).SetFlags(CVehicle::eFlag_Human);
    Car(1).SetFlags(CVehicle::eFlag_AI);
    Car(2).SetFlags(CVehicle::eFlag_Human);
    PutOval(oval);
    for (int i = 0; i < 3; ++i) Stand(i, GVector3(oval.radius + 3.0f * static_cast<float>(i), 0.0f, 4.0f), GVector3::UNIT_Z);
    StartRace(GVector3(oval.radius, 0.0f, 0.0f));
    AI(0).InitInfoAtCurrentGraphIndex(Car(0).m_vPosition);

    EXPECT_EQ(Vehicle(0).GetCameraComponent()->GetHumanVehicleIndex(), 0);
    EXPECT_EQ(Vehicle(1).GetCameraComponent()->GetHumanVehicleIndex(), 0);
    EXPECT_EQ(Vehicle(2).GetCameraComponent()->GetHumanVehicleIndex(), 1);

    CQW_CamAI info;
    Vehicle(0).GetCameraComponent()->GetCamAI(&info);
    EXPECT_NE(info.poCurrSpline, nullptr);
    EXPECT_EQ(info.poCurrSpline, AI(0).GetCurveFollower().GetCurrentSplineInfo());
    EXPECT_EQ(info.poPrevSpline, AI(0).GetCurveFollower().GetPreviusSplineInfo());
}
