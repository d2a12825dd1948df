// The camera action maps of the sample disc, read by the cameras and driven by remote 0
// and its Nunchuk through the input script: every action a camera reads is there, and
// the stick and the buttons move the cameras the way the maps' notes say.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "Core/NoxNew.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Camera/CCameraEX.h"
#include "Engine/Camera/CCameraTransformBase.h"
#include "Engine/Camera/CFirstPersonCamera.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "Engine/Camera/COrbitCameraEX.h"
#include "Engine/Camera/COrbitCameraTransform.h"
#include "tests/Engine/Support/InputFixture.h"

using namespace NOX;

namespace {

// Reads a file of the sample disc from the source tree, byte for byte. A file that cannot be
// opened gives an empty string and no error, which is why SetUp checks both results before it goes
// on.
std::string DiscFile(const std::string& name) {
    std::ifstream in(std::string(RR_SOURCE_DIR) + "/data/disc/Data/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class CameraActionMaps : public InputTest::InputFixture {
protected:
    // The classes are registered before a test creates a camera, and both maps are stored under
    // the very paths the tests load them by. A failed ASSERT here keeps the test body from
    // running.
    void SetUp() override {
        InputTest::InputFixture::SetUp();
        CCamera::Register();
        RegisterSceneNodeClasses();
        const std::string transform = DiscFile("CameraTransformActions.tml");
        const std::string fps = DiscFile("FPSCameraActions.tml");
        ASSERT_FALSE(transform.empty());
        ASSERT_FALSE(fps.empty());
        Put("Data/CameraTransformActions.tml", transform);
        Put("Data/FPSCameraActions.tml", fps);
    }
};

TEST_F(CameraActionMaps, EveryActionTheCamerasReadIsThere) {
    // No map name is passed, yet each map must afterwards be found by name. An id below 0 would
    // mean that it was not.
    ASSERT_TRUE(m_input.LoadActionMap("Data/CameraTransformActions.tml", nullptr, 0, 0));
    ASSERT_TRUE(m_input.LoadActionMap("Data/FPSCameraActions.tml", nullptr, 0, 0));
    const int transform = m_input.FindActionMap("CameraTransformActions", 0);
    const int fps = m_input.FindActionMap("FPSCameraActions", 0);
    ASSERT_GE(transform, 0);
    ASSERT_GE(fps, 0);
    for (const char* action : {"CAM_MOVE_FORWARD", "CAM_MOVE_BACKWARD", "CAM_STRAFE_LEFT", "CAM_STRAFE_RIGHT",
                               "CAM_MOVE_UP", "CAM_MOVE_DOWN", "CAM_YAW", "CAM_PITCH", "CAM_ZOOMIN", "CAM_ZOOMOUT",
                               "BUTTON_DOWN", "ZOOM"}) {
        EXPECT_TRUE(m_input.ActionExist(transform, Hash64(action))) << action;
    }
    // The first-person map splits yaw and pitch into a pair of one-way actions, where the map
    // above has a single CAM_YAW and CAM_PITCH.
    for (const char* action : {"CAM_MOVE_FORWARD", "CAM_MOVE_BACKWARD", "CAM_STRAFE_LEFT", "CAM_STRAFE_RIGHT",
                               "CAM_MOVE_UP", "CAM_MOVE_DOWN", "CAM_YAW_RIGHT", "CAM_YAW_LEFT", "CAM_PITCH_DOWN",
                               "CAM_PITCH_UP", "CAM_INVERT_PITCH"}) {
        EXPECT_TRUE(m_input.ActionExist(fps, Hash64(action))) << action;
    }
}

TEST_F(CameraActionMaps, TheNunchukWalksTheFirstPersonCameraAndTheDPadTurnsIt) {
    CFirstPersonCamera* camera = CFirstPersonCamera::Create();
    ASSERT_TRUE(camera->Initialize(m_input, GString("Data/FPSCameraActions.tml")));
    const float dt = 1.0f / 60.0f;
    Next("remote0 stick 0 1");
    Frame();
    EXPECT_TRUE(camera->UpdateTransform(m_input, dt));
    const float step = camera->GetLocalMatrix().GetTranslation().z;
    EXPECT_GT(step, 0.5f);  // about a metre a frame at full tilt
    EXPECT_LT(step, 1.2f);
    Next("remote0 stick 0 0");
    Frame();
    EXPECT_TRUE(camera->UpdateTransform(m_input, dt));
    // Exact equality is meant: once the stick is centred, not even a small glide may be added to
    // the first frame's step.
    EXPECT_EQ(camera->GetLocalMatrix().GetTranslation().z, step);  // stops when let go
    Next("remote0 hold RIGHT");
    Frame();
    EXPECT_TRUE(camera->UpdateTransform(m_input, dt));
    // Only a turn is asked for here, to either side. The pitch check below does fix the sign:
    // positive is down.
    EXPECT_NE(camera->GetMotion().fYaw, 0.0f);
    Next("remote0 hold DOWN");
    Frame();
    EXPECT_TRUE(camera->UpdateTransform(m_input, dt));
    EXPECT_GT(camera->GetMotion().fPitch, 0.0f);  // looks down
    Release(camera);
}

TEST_F(CameraActionMaps, TheFreeFlightCameraMovesOnTheStickAndZoomsOnPlus) {
    CCameraEX* node = NOX_NEW CCameraEX;
    CCamera* optical = CCamera::Create();
    // The optical camera goes in before the controller, because SetTransform activates the
    // controller only on a node that already has one. An inactive controller would leave the node
    // where it is.
    node->SetOpticalCamera(optical);
    Release(optical);
    CCameraTransformBase* transform = NOX_NEW CCameraTransformBase;
    ASSERT_TRUE(transform->Initialize(m_input, GString("Data/CameraTransformActions.tml"), nullptr));
    node->SetTransform(transform);
    const float dt = 1.0f / 60.0f;
    Next("remote0 stick 0 1");
    Frame();
    EXPECT_TRUE(transform->Update(node, m_input, dt));
    // One unit for one frame, whatever dt is: the step is the move speed over the optical zoom,
    // here 1 / 1.
    EXPECT_NEAR(node->GetWorldMatrix().GetTranslation().z, 1.0f, 1e-5f);
    Next("remote0 stick 0 0\nremote0 hold PLUS");
    Frame();
    EXPECT_TRUE(transform->Update(node, m_input, dt));
    EXPECT_GT(node->GetOpticalZoom(), 1.0f);
    Next("remote0 hold DOWN");
    Frame();
    EXPECT_TRUE(transform->Update(node, m_input, dt));
    EXPECT_LT(node->GetWorldMatrix().GetZAxis().y, 0.0f);  // the D-pad's down looks down
    Release(transform);
    Release(node);
}

TEST_F(CameraActionMaps, TwoAndTheStickChangeTheOrbitRadius) {
    CCameraEX* node = static_cast<CCameraEX*>(COrbitCameraEX::Create());
    COrbitCameraTransform* orbit = static_cast<COrbitCameraTransform*>(node->GetTransform());
    ASSERT_TRUE(orbit->Initialize(m_input, GString("Data/CameraTransformActions.tml"), nullptr));
    // A round starting radius makes the limits below easy to read as shares of it.
    orbit->SetRadius(10.0f);
    Next("remote0 stick 0 1");
    Frame();
    EXPECT_TRUE(orbit->Update(node, m_input, 1.0f / 60.0f));
    EXPECT_EQ(orbit->GetRadius(), 10.0f);  // the stick alone does not
    // The stick is not named again: the tilt from the frame before is meant to still stand, so
    // that 2 and the stick act together.
    Next("remote0 hold 2");
    Frame();
    EXPECT_TRUE(orbit->Update(node, m_input, 1.0f / 60.0f));
    EXPECT_LT(orbit->GetRadius(), 10.0f);
    // A ZOOM reading of 120 takes a tenth off the radius, so staying above 9.5 means the map gives
    // less than 60 a frame.
    EXPECT_GT(orbit->GetRadius(), 9.5f);
    // The orbit pointer was borrowed from the node, so only the node is released.
    Release(node);
}

}  // namespace
