// The controller-driven cameras: the node and its parts, the map binding, the free-flight
// controller, the first-person camera and controller, the orbit and pan controllers.
// Actions get the values a test chooses: each action of a map written here is bound to a
// key of its own, and the maps are evaluated with a reading function that answers the
// chosen values.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Core/NoxNew.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Camera/CCameraEX.h"
#include "Engine/Camera/CCameraTransformBase.h"
#include "Engine/Camera/CFirstPersonCamera.h"
#include "Engine/Camera/CFirstPersonCameraEX.h"
#include "Engine/Camera/CFirstPersonCameraTransform.h"
#include "Engine/Input/CInputManager.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "Engine/Camera/COrbitCameraEX.h"
#include "Engine/Camera/COrbitCameraTransform.h"
#include "Engine/Camera/CPanCameraEX.h"
#include "Engine/Camera/CPanCameraTransform.h"
#include "Engine/World/CSectorizedWorld.h"
#include "Engine/World/CWorldManager.h"
#include "Engine/World/SectorCameraAndShapeClasses.h"
#include "Engine/Runtime/WIIRegistrations.h"
#include "tests/Support/MemoryFileSystem.h"

using namespace NOX;

namespace {

// Default tolerance of ExpectNear. Checks that go through a rotation or several steps pass a wider
// 1e-4.
constexpr float kTolerance = 1e-5f;

// The position in this list picks the key: entry i is bound to kKeys[i]. An action a test names in
// Frame must be listed here, or its value never reaches the map.
const std::vector<std::string> kCameraActions = {
    "CAM_ZOOM",       "CAM_ZOOMIN",     "CAM_ZOOMOUT",    "CAM_STRAFE_LEFT", "CAM_STRAFE_RIGHT", "CAM_MOVE_FORWARD",
    "CAM_MOVE_BACKWARD", "CAM_MOVE_UP", "CAM_MOVE_DOWN",  "CAM_PAN_X",       "CAM_PAN_Y",        "CAM_YAW",
    "CAM_PITCH",      "MOUSE_DRAG_X",   "MOUSE_DRAG_Y",   "BUTTON_DOWN",     "SCREEN_X",         "SCREEN_Y",
    "ZOOM",           "CAM_YAW_RIGHT",  "CAM_YAW_LEFT",   "CAM_PITCH_DOWN",  "CAM_PITCH_UP",     "CAM_INVERT_PITCH",
};

// One key for each action, 24 of both. SetUp indexes this array by the length of kCameraActions,
// so a new action needs a new key here too.
const char* const kKeys[] = {"KEYB_1", "KEYB_2", "KEYB_3", "KEYB_4", "KEYB_5", "KEYB_6", "KEYB_7", "KEYB_8",
                             "KEYB_9", "KEYB_0", "KEYB_Q", "KEYB_W", "KEYB_E", "KEYB_R", "KEYB_T", "KEYB_Y",
                             "KEYB_U", "KEYB_I", "KEYB_O", "KEYB_P", "KEYB_A", "KEYB_S", "KEYB_D", "KEYB_F"};

// Compares component by component, so a failure shows which axis is off.
void ExpectNear(const GVector3& a, const GVector3& b, float tolerance = kTolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class CameraControllers : public ::testing::Test {
protected:
    // Builds one map file holding all the actions, for the free-flight, first-person, orbit and
    // pan cameras alike. Each test binds the same cameras.tml, under whichever map name its
    // controller uses. The classes are registered first, since several tests create their nodes by
    // class id.
    void SetUp() override {
        CCamera::Register();
        RegisterSceneNodeClasses();
        RegisterSectorCameraAndShapeClasses();
        std::string xml = "<ActionMap>\n";
        for (size_t i = 0; i < kCameraActions.size(); ++i) {
            // Kept from key to action, the reverse of the file, because Reading is handed the
            // key's name and has to find the action behind it.
            m_keyAction[kKeys[i]] = kCameraActions[i];
            xml += "  <ACTION name=\"" + kCameraActions[i] + "\"><BUTTON><VALUE>" + kKeys[i] +
                   "</VALUE></BUTTON></ACTION>\n";
        }
        m_fs.Put("cameras.tml", xml + "</ActionMap>\n");
    }

    // The next evaluation gives these values (every other action 0).
    void Frame(const std::map<std::string, int>& values) {
        // The values are replaced, not merged: an action held in the last frame is let go unless
        // the new frame names it again.
        m_values = values;
        // Reading is static and has no object of its own, so the fixture travels along as the user
        // pointer.
        m_input.GetActionMaps().UpdateActions(&Reading, this);
    }

    // A free-flight camera: the node at the origin looking along +Z, an optical camera
    // and the controller bound to "CameraTransformActions" from the test's file.
    CCameraEX* FreeFlight(CCameraTransformBase*& transform) {
        CCameraEX* node = NOX_NEW CCameraEX;
        CCamera* optical = CCamera::Create();
        // Set before the controller, so that SetTransform below finds a camera and activates the
        // controller. In the other order Update would answer true and move nothing.
        node->SetOpticalCamera(optical);
        Release(optical);
        transform = NOX_NEW CCameraTransformBase;
        EXPECT_TRUE(transform->Initialize(m_input, GString("cameras.tml"), nullptr));
        node->SetTransform(transform);
        Release(transform);  // the node holds it
        // The caller gets a borrowed pointer: it is good until the node is released, and must not
        // be released itself.
        transform = static_cast<CCameraTransformBase*>(node->GetTransform());
        return node;
    }

    // Declared before m_input, so it is built first and destroyed last, and is there for the input
    // manager's whole life.
    TestSupport::MemoryFileSystem m_fs;
    CInputManager m_input;

private:
    // Answers one key in two lookups: from the key's name to its action, then from the action to
    // the value chosen for this frame. KEYB_1, for example, leads to CAM_ZOOM. A key without an
    // action and an action without a value both read 0, which stands for not pressed.
    static int Reading(const SInputDataFormat* input, int, InputParameters&, void* user) {
        CameraControllers* self = static_cast<CameraControllers*>(user);
        const auto action = self->m_keyAction.find(input->szName);
        if (action == self->m_keyAction.end()) return 0;
        const auto value = self->m_values.find(action->second);
        return value == self->m_values.end() ? 0 : value->second;
    }

    std::map<std::string, std::string> m_keyAction;
    std::map<std::string, int> m_values;
};

// ---- The node and the map binding.

// The platform start registers the cameras, the shapes and the sectorized world.
TEST(CameraClasses, ThePlatformStartRegistersThem) {
    RegisterPlatformClasses();
    // Each id must give a node that reports the same id back, so a class registered under
    // another's id is caught as well as a missing one. The id is printed in hex on a failure, to
    // match this list.
    for (u32 id : {0x1E5BCF74u, 0x60CA0489u, 0xA9B9419Cu, 0x982B5AF2u, 0xB848AFDCu, 0x7981323Du, 0xFD08ACB9u,
                   0x7D0C1A04u, 0x41524EC1u, 0xEF18A3B8u}) {
        CObject3d* node = CObjects3dManager::Create<CObject3d>(id);
        ASSERT_NE(node, nullptr) << std::hex << id;
        EXPECT_EQ(node->GetClassId(), id);
        Release(node);
    }
    CWorld* world = CWorldManager::Create(CSectorizedWorld::kClassId);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->GetClassId(), 0x83AA2F66u);
    Release(world);
}

TEST_F(CameraControllers, TheNodeIsReadyWithBothPartsAndActivatesItsController) {
    CCameraEX* node = NOX_NEW CCameraEX;
    EXPECT_FALSE(node->IsReady());
    // Without an optical camera the zoom reads 0, a value the tests with a camera never expect, as
    // zoom there stops at 1.
    EXPECT_EQ(node->GetOpticalZoom(), 0.0f);
    node->SetOpticalZoom(3.0f);  // nothing without a camera
    CCameraTransformBase* transform = NOX_NEW CCameraTransformBase;
    node->SetTransform(transform);
    EXPECT_FALSE(node->IsReady());
    EXPECT_FALSE(transform->IsActive());
    // One reference is the test's own from NOX_NEW, the other the node's. The test keeps its own
    // to the end, so the controller survives being taken off the node below.
    EXPECT_EQ(transform->GetRefCount(), 2);
    CCamera* first = CCamera::Create();
    node->SetOpticalCamera(first);
    EXPECT_TRUE(node->IsReady());
    EXPECT_FALSE(transform->IsActive());  // a camera does not activate it
    // The controller has to be taken off and set again to become active: activation happens in
    // SetTransform, at the moment the node has a camera.
    node->SetTransform(nullptr);
    node->SetTransform(transform);
    EXPECT_TRUE(transform->IsActive());
    // A new camera resets the old one's zoom before giving it back.
    node->SetOpticalZoom(4.0f);
    EXPECT_EQ(first->GetOpticalZoom(), 4.0f);
    CCamera* second = CCamera::Create();
    node->SetOpticalCamera(second);
    EXPECT_EQ(first->GetOpticalZoom(), 1.0f);
    // Back to the test's own reference: the node has let go of the first camera.
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(node->GetOpticalCamera(), second);
    Release(first);
    Release(second);
    Release(node);
    // Releasing the node gives back its reference to the controller, and the test's own is left.
    EXPECT_EQ(transform->GetRefCount(), 1);
    Release(transform);
}

TEST_F(CameraControllers, InitializeBindsALoadedMapOrLoadsItAndFailsWithoutAFile) {
    CCameraTransformBase* transform = NOX_NEW CCameraTransformBase;
    // -1 means that no map is bound. A failed Initialize has to leave it that way.
    EXPECT_EQ(transform->GetActionMapId(), -1);
    EXPECT_EQ(transform->GetModeMask(), 0xFFu);
    EXPECT_FALSE(transform->Initialize(m_input, GString("missing.tml"), nullptr));
    EXPECT_EQ(transform->GetActionMapId(), -1);
    // The name is settled even though the load failed. A null name stands for this default.
    EXPECT_EQ(transform->GetActionMapName(), GString("CameraTransformActions"));
    CCameraEX* node = NOX_NEW CCameraEX;
    CCamera* optical = CCamera::Create();
    node->SetOpticalCamera(optical);
    Release(optical);
    // The camera is already in place, so the controller becomes active. The false below therefore
    // comes from the missing map, since an inactive controller with a map answers true.
    node->SetTransform(transform);
    EXPECT_FALSE(transform->Update(node, m_input, 1.0f / 60.0f));  // no map

    EXPECT_TRUE(transform->Initialize(m_input, GString("cameras.tml"), nullptr));
    const int id = transform->GetActionMapId();
    EXPECT_EQ(id, m_input.FindActionMap("CameraTransformActions", 0));
    // The next free id serves as a witness: if it has not moved after the second Initialize, no
    // map was loaded in between.
    const int next = m_input.GetNextMapId();
    // Bound again without loading: the map is there already.
    EXPECT_TRUE(transform->Initialize(m_input, GString("missing.tml"), nullptr));
    EXPECT_EQ(transform->GetActionMapId(), id);
    EXPECT_EQ(m_input.GetNextMapId(), next);
    // A name that is not loaded yet brings in the same file a second time, as a map with its own
    // id.
    EXPECT_TRUE(transform->Initialize(m_input, GString("cameras.tml"), "Other"));
    EXPECT_EQ(transform->GetActionMapId(), m_input.FindActionMap("Other", 0));
    EXPECT_NE(transform->GetActionMapId(), id);
    // A null node is answered with false, although a map is bound by now.
    EXPECT_FALSE(transform->Update(nullptr, m_input, 1.0f));
    Release(transform);
    // The node still held the controller after the test's release above, and lets go of it here.
    Release(node);
}

// ---- Free flight.

TEST_F(CameraControllers, FreeFlightForwardAndBackwardCancel) {
    CCameraTransformBase* transform = nullptr;
    CCameraEX* node = FreeFlight(transform);
    // Equal and opposite directions sum to zero, and then HasChanged must stay false so that
    // nobody treats the node as moved.
    Frame({{"CAM_MOVE_FORWARD", 127}, {"CAM_MOVE_BACKWARD", 127}});
    EXPECT_TRUE(transform->Update(node, m_input, 1.0f / 60.0f));
    EXPECT_FALSE(transform->HasChanged());
    ExpectNear(node->GetWorldMatrix().GetTranslation(), GVector3(0, 0, 0));
    Frame({{"CAM_MOVE_FORWARD", 127}, {"CAM_MOVE_BACKWARD", 127}, {"CAM_STRAFE_RIGHT", 1}});
    EXPECT_TRUE(transform->Update(node, m_input, 1.0f / 60.0f));
    EXPECT_TRUE(transform->HasChanged());
    // A strafe reading of 1 gives a full step of one unit. The size of a reading does not count,
    // only that the action is engaged, and dt does not scale the step either.
    ExpectNear(node->GetWorldMatrix().GetTranslation(), GVector3(1, 0, 0));
    // Update also carries the optical camera along, so both must stand in the same place.
    ExpectNear(node->GetOpticalCamera()->GetWorldMatrix().GetTranslation(), GVector3(1, 0, 0));
    // Inactive, it does nothing and answers 1.
    transform->SetActive(false);
    Frame({{"CAM_MOVE_FORWARD", 127}});
    EXPECT_TRUE(transform->Update(node, m_input, 1.0f / 60.0f));
    ExpectNear(node->GetWorldMatrix().GetTranslation(), GVector3(1, 0, 0));
    Release(node);
}

TEST_F(CameraControllers, FreeFlightZoomTakesWholeStepsOfSixtyThenTheButtons) {
    struct Case {
        std::map<std::string, int> values;
        float zoom;  // from 2, step 0.5
    };
    // CAM_ZOOM is divided by 60 and the rest dropped. 120 makes two steps, 2 + 2 * 0.5 = 3, while
    // 59 makes none and leaves the zoom to the buttons. With both buttons held, zooming in wins.
    // -300 makes five steps down, 2 - 2.5 = -0.5, which is raised to 1.
    const Case cases[] = {
        {{{"CAM_ZOOM", 120}}, 3.0f},
        {{{"CAM_ZOOM", -60}}, 1.5f},
        {{{"CAM_ZOOM", 59}}, 2.0f},
        {{{"CAM_ZOOM", 59}, {"CAM_ZOOMIN", 1}}, 2.5f},
        {{{"CAM_ZOOM", 59}, {"CAM_ZOOMOUT", 1}}, 1.5f},
        {{{"CAM_ZOOMIN", 1}, {"CAM_ZOOMOUT", 1}}, 2.5f},
        {{{"CAM_ZOOM", -300}}, 1.0f},  // never below 1
    };
    for (const Case& c : cases) {
        // A fresh camera for each case, so no zoom carries over from the one before.
        CCameraTransformBase* transform = nullptr;
        CCameraEX* node = FreeFlight(transform);
        transform->SetZoomStep(0.5f);
        node->SetOpticalZoom(2.0f);
        Frame(c.values);
        EXPECT_TRUE(transform->Update(node, m_input, 1.0f / 60.0f));
        // The message names just the first action in the map's sorted order, so the cases with two
        // actions show one of them.
        EXPECT_FLOAT_EQ(node->GetOpticalZoom(), c.zoom) << c.values.begin()->first << " " << c.values.begin()->second;
        EXPECT_FALSE(transform->HasChanged());  // zooming alone moves nothing
        Release(node);
    }
}

TEST_F(CameraControllers, FreeFlightDragTakesTheLargerComponentsSignAndReplacesTheKeys) {
    struct Case {
        int x, y;
        float velocity;  // along X
    };
    // With both components set, the size is half the sum of their magnitudes and the sign is the
    // larger one's: 10 and -30 give -(10 + 30) / 2 = -20, and -8 and 4 give -6. A drag along Y
    // alone is halved too, 30 to 15, but one along X alone counts in full.
    const Case cases[] = {{10, -30, -20.0f}, {30, 0, 30.0f}, {0, 30, 15.0f}, {-8, 4, -6.0f}, {0, 0, 0.0f}};
    for (const Case& c : cases) {
        CCameraTransformBase* transform = nullptr;
        CCameraEX* node = FreeFlight(transform);
        transform->SetDragAxis(CCameraTransform::DRAG_X);
        Frame({{"MOUSE_DRAG_X", c.x}, {"MOUSE_DRAG_Y", c.y}, {"CAM_MOVE_UP", 1}});
        EXPECT_TRUE(transform->Update(node, m_input, 1.0f / 60.0f));
        // CAM_MOVE_UP is held in each case, but shows only when the drag is zero; any other drag
        // replaces it. The drag's velocity keeps its size, where the keys give a step of fixed
        // length.
        const GVector3 expected = c.velocity != 0.0f ? GVector3(c.velocity, 0, 0) : GVector3(0, 1, 0);
        ExpectNear(transform->GetVelocity(), expected);
        Release(node);
    }
    // On the rotation bit, the drag turns about the axis instead.
    CCameraTransformBase* transform = nullptr;
    CCameraEX* node = FreeFlight(transform);
    transform->SetDragAxis(CCameraTransform::DRAG_Y);
    transform->SetModeMask(CCameraTransform::MODE_ROTATION);
    transform->SetRotationSpeed(2.0f);
    Frame({{"MOUSE_DRAG_X", 10}, {"MOUSE_DRAG_Y", -30}});
    EXPECT_TRUE(transform->Update(node, m_input, 1.0f / 60.0f));
    // The same drag as the first case, -20, times the rotation speed 2 and a hundredth: -0.4 about
    // Y.
    ExpectNear(transform->GetAngularRequest(), GVector3(0, -0.4f, 0));
    Release(node);
}

TEST_F(CameraControllers, FreeFlightStepsAreTheMoveSpeedOverTheOpticalZoom) {
    CCameraTransformBase* transform = nullptr;
    CCameraEX* node = FreeFlight(transform);
    transform->SetMoveSpeed(2.0f);
    node->SetOpticalZoom(4.0f);
    // Readings of 127 and 1 weigh the same, so the direction is an even diagonal. It is brought to
    // length 1 before the step 2 / 4 = 0.5 is applied, so two keys move no faster than one.
    Frame({{"CAM_MOVE_FORWARD", 127}, {"CAM_STRAFE_LEFT", 1}});
    EXPECT_TRUE(transform->Update(node, m_input, 1.0f / 60.0f));
    EXPECT_NEAR(node->GetWorldMatrix().GetTranslation().Length(), 0.5f, kTolerance);
    ExpectNear(node->GetWorldMatrix().GetTranslation(), GVector3(-0.5f, 0, 0.5f) * (1.0f / std::sqrt(2.0f)));
    // CAM_YAW turns about the world's up: a quarter turn to the right of the view.
    Frame({{"CAM_YAW", -157}});
    EXPECT_TRUE(transform->Update(node, m_input, 1.0f / 60.0f));
    const GVector3 forward = node->GetWorldMatrix().GetZAxis();
    // The sign is left open and only the amount of the turn is checked.
    EXPECT_NEAR(std::fabs(forward.x), std::sin(1.57f), 1e-4f);
    EXPECT_NEAR(forward.y, 0.0f, 1e-5f);
    Release(node);
}

// ---- First person.

TEST_F(CameraControllers, FirstPersonStepsOnlyWhileTheActionIsHeldAtTheDefaults) {
    // Created by class id to go through the registration, where other tests call
    // CFirstPersonCamera::Create directly.
    CFirstPersonCamera* camera = static_cast<CFirstPersonCamera*>(CObjects3dManager::Create<CObject3d>(CFirstPersonCamera::kClassId));
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetMotion().fDecelerationY, 100.5f);
    EXPECT_FALSE(camera->UpdateTransform(m_input, 1.0f / 60.0f));  // no map yet
    ASSERT_TRUE(camera->Initialize(m_input, GString("cameras.tml")));
    const float dt = 1.0f / 60.0f;
    Frame({{"CAM_MOVE_FORWARD", 1}});
    EXPECT_TRUE(camera->UpdateTransform(m_input, dt));
    // The reading is scaled by dt here, unlike in free flight: 1 * 1/60.
    ExpectNear(camera->GetLocalMatrix().GetTranslation(), GVector3(0, 0, dt));
    // The velocity is the step per frame. It is applied to the position first and slowed
    // afterwards, so the camera has moved although the velocity already reads 0.
    ExpectNear(camera->GetMotion().vVelocity, GVector3(0, 0, 0));
    Frame({});
    EXPECT_TRUE(camera->UpdateTransform(m_input, dt));
    ExpectNear(camera->GetLocalMatrix().GetTranslation(), GVector3(0, 0, dt));
    // A smaller deceleration leaves a glide.
    camera->GetMotion().fDecelerationZ = 0.5f;
    Frame({{"CAM_MOVE_FORWARD", 60}});
    EXPECT_TRUE(camera->UpdateTransform(m_input, dt));
    Frame({});
    EXPECT_TRUE(camera->UpdateTransform(m_input, dt));
    // The held frame moves 60 / 60 = 1. The deceleration then takes 0.5 * dt off the velocity, so
    // the next frame, with nothing held, still glides 1 - 0.5 / 60, about 0.992. The leading dt is
    // the step from the start of the test.
    EXPECT_NEAR(camera->GetLocalMatrix().GetTranslation().z, dt + 1.0f + (1.0f - 0.5f * dt), 1e-4f);
    // Initialize again replaces the map.
    EXPECT_TRUE(camera->Initialize(m_input, GString("cameras.tml")));
    // The count stays at 1: the map bound before is given up and not left beside the new one.
    EXPECT_EQ(m_input.GetActionMaps().GetMaps().size(), 1u);
    Release(camera);
}

TEST_F(CameraControllers, FirstPersonAnglesWrapOnceAndTheSideFollowsTheCoordinateSystem) {
    CFirstPersonCamera* camera = CFirstPersonCamera::Create();
    ASSERT_TRUE(camera->Initialize(m_input, GString("cameras.tml")));
    ASSERT_EQ(camera->GetCoordSystemType(), eCoordSystemLH);
    struct Case {
        float yaw;
        int v;  // CAM_YAW at dt 1: the turn is -v on the default system
        float wrapped;
    };
    // At dt 1 the readings are degrees. 350 + 20 = 370 becomes 10, and -355 - 10 = -365 becomes
    // -5. A single turn of 360 is taken off per update, so 800 ends at 440, and exactly 360 is
    // left alone because it is not beyond the limit.
    const Case cases[] = {{350.0f, -20, 10.0f}, {-355.0f, 10, -5.0f}, {800.0f, 0, 440.0f}, {360.0f, 0, 360.0f}};
    for (const Case& c : cases) {
        camera->GetMotion().fYaw = c.yaw;
        Frame({{"CAM_YAW", c.v}});
        EXPECT_TRUE(camera->UpdateTransform(m_input, 1.0f));
        EXPECT_FLOAT_EQ(camera->GetMotion().fYaw, c.wrapped) << c.yaw;
    }
    camera->GetMotion().fYaw = 0.0f;
    // Without deceleration the velocity survives the update and can be read. At the default it
    // would already be back to 0.
    camera->GetMotion().fDecelerationX = 0.0f;
    Frame({{"CAM_STRAFE_RIGHT", 1}});
    EXPECT_TRUE(camera->UpdateTransform(m_input, 1.0f / 60.0f));
    EXPECT_LT(camera->GetMotion().vVelocity.x, 0.0f);
    EXPECT_FLOAT_EQ(camera->GetMotion().vVelocity.x, -1.0f / 60.0f);
    camera->SetCoordSystemType(eCoordSystemRH);
    Frame({{"CAM_STRAFE_RIGHT", 1}});
    EXPECT_TRUE(camera->UpdateTransform(m_input, 1.0f / 60.0f));
    // The side flips with the coordinate system. The full +1/60 is expected and not 0, so the
    // -1/60 from the frame before must not be added in.
    EXPECT_FLOAT_EQ(camera->GetMotion().vVelocity.x, 1.0f / 60.0f);
    Release(camera);
}

TEST_F(CameraControllers, FirstPersonInvertPitchFlipsOncePerPress) {
    CFirstPersonCamera* camera = CFirstPersonCamera::Create();
    ASSERT_TRUE(camera->Initialize(m_input, GString("cameras.tml")));
    const float signs[] = {-1.0f, -1.0f, -1.0f, 1.0f};
    // The first press flips the sign to -1, holding it changes nothing, letting go arms the action
    // again, and the second press flips it back to 1. The sign stays -1 in the frame where the
    // action is let go.
    const int held[] = {1, 1, 0, 1};
    for (int i = 0; i < 4; ++i) {
        Frame({{"CAM_INVERT_PITCH", held[i]}});
        EXPECT_TRUE(camera->UpdateTransform(m_input, 1.0f / 60.0f));
        EXPECT_EQ(camera->GetPitchSign(), signs[i]) << i;
    }
    // CAM_PITCH ignores the sign; CAM_PITCH_DOWN follows it.
    camera->GetMotion().fPitch = 0.0f;
    Frame({{"CAM_PITCH", 10}});
    EXPECT_TRUE(camera->UpdateTransform(m_input, 1.0f));
    EXPECT_FLOAT_EQ(camera->GetMotion().fPitch, 10.0f);
    Frame({{"CAM_PITCH_DOWN", 4}});
    EXPECT_TRUE(camera->UpdateTransform(m_input, 1.0f));
    EXPECT_FLOAT_EQ(camera->GetMotion().fPitch, 14.0f);
    Release(camera);
}

TEST_F(CameraControllers, LookAtTakesTheAnglesOfTheView) {
    CFirstPersonCamera* camera = CFirstPersonCamera::Create();
    // Looking straight down needs an up vector other than Y, which would be parallel to the view.
    camera->LookAt(GVector3(0, 10, 0), GVector3(0, 0, 0), GVector3(0, 0, 1));
    EXPECT_EQ(camera->GetMotion().fPitch, 90.0f);
    // The target is a hair off the vertical, at a true angle of about 89.9994 degrees, yet the
    // pitch must read exactly -90.
    camera->LookAt(GVector3(0, 0, 0), GVector3(0, 10, 0.0001f), GVector3(0, 0, 1));
    EXPECT_EQ(camera->GetMotion().fPitch, -90.0f);
    // An ordinary view: turning +Z by the angles gives the direction back.
    const GVector3 eye(1, 2, 3), target(4, 0, -1);
    camera->LookAt(eye, target, GVector3(0, 1, 0));
    GMatrix r;
    // Pitch and yaw go in as degrees with no roll. They alone must be enough to rebuild the
    // direction.
    r.BuildRotationDeg(camera->GetMotion().fPitch, camera->GetMotion().fYaw, 0.0f);
    GVector3 d(0, 0, 1);
    d.TransformVect(r);
    const GVector3 wanted = target - eye;
    ExpectNear(d, wanted * (1.0f / wanted.Length()), 1e-4f);
    // The next update goes on from that view.
    ASSERT_TRUE(camera->Initialize(m_input, GString("cameras.tml")));
    // An update without input must rebuild the matrix from the stored angles and position. If
    // LookAt had set only the matrix, the view would jump back here.
    Frame({});
    EXPECT_TRUE(camera->UpdateTransform(m_input, 1.0f / 60.0f));
    GVector3 z = camera->GetLocalMatrix().GetZAxis();
    // Both sides are brought to length 1, so just the direction is compared.
    ExpectNear(z * (1.0f / z.Length()), wanted * (1.0f / wanted.Length()), 1e-4f);
    ExpectNear(camera->GetLocalMatrix().GetTranslation(), eye, 1e-4f);
    Release(camera);
}

TEST_F(CameraControllers, TheFirstPersonNodeMovesItsOpticalCameraAlongTheView) {
    CCameraEX* node = static_cast<CCameraEX*>(CObjects3dManager::Create<CObject3d>(CFirstPersonCameraEX::kClassId));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetClassId(), CFirstPersonCameraEX::kClassId);
    // The node comes out of creation with an optical camera and a controller. Only the action map
    // is still to be bound.
    EXPECT_TRUE(node->IsReady());
    CFirstPersonCameraTransform* transform = static_cast<CFirstPersonCameraTransform*>(node->GetTransform());
    EXPECT_FALSE(transform->Update(node, m_input, 1.0f));  // no map bound yet
    // The third argument gives the map its name, so the shared cameras.tml can stand in for the
    // first-person map.
    ASSERT_TRUE(transform->Initialize(m_input, GString("cameras.tml"), "FPSCameraActions"));
    transform->GetMotion().fYaw = 90.0f;
    Frame({{"CAM_MOVE_FORWARD", 3}});
    EXPECT_TRUE(transform->Update(node, m_input, 1.0f));
    // Yaw 90 turns +Z to +X: three forward.
    ExpectNear(node->GetWorldMatrix().GetTranslation(), GVector3(3, 0, 0), 1e-4f);
    ExpectNear(node->GetOpticalCamera()->GetLocalMatrix().GetTranslation(), GVector3(3, 0, 0), 1e-4f);
    // Strafing right on the default system goes to the view's left (-X of its frame).
    transform->GetMotion().fYaw = 0.0f;
    Frame({{"CAM_STRAFE_RIGHT", 2}});
    EXPECT_TRUE(transform->Update(node, m_input, 1.0f));
    // The position carries on from the move before: 3 - 2 = 1 along X.
    ExpectNear(node->GetWorldMatrix().GetTranslation(), GVector3(1, 0, 0), 1e-4f);
    Release(node);
}

// ---- Orbit.

TEST_F(CameraControllers, TheBallPointOfTheWindowCentreIsThePole) {
    // The controller is used without a node here, as the ball and the window need none.
    COrbitCameraTransform* orbit = NOX_NEW COrbitCameraTransform;
    ExpectNear(orbit->BallPoint(400, 300), GVector3(0, 0, 1));
    const GVector3 right = orbit->BallPoint(800, 300);
    // The default window is 800 by 600. 800 lies one half-width right of the centre, (800 - 400) /
    // 400 = 1, and X is mirrored to -1.
    ExpectNear(right, GVector3(-1, 0, 0));
    // The corner maps to (1, -1), which has length 1.41 and lies outside the unit circle. It is
    // scaled back to length 1 with Z at 0.
    ExpectNear(orbit->BallPoint(0, 0), GVector3(1.0f, -1.0f, 0.0f) * (1.0f / std::sqrt(2.0f)));  // a corner: on the rim
    EXPECT_TRUE(orbit->SetWindow(100, 50, 200, 100));
    // The window starts at (100, 50) and measures 200 by 100, so its centre is 100 + 100 and 50 +
    // 50.
    ExpectNear(orbit->BallPoint(200, 100), GVector3(0, 0, 1));
    EXPECT_FALSE(orbit->SetWindow(0, 0, 1, 100));  // no centre to divide by
    EXPECT_NEAR(orbit->GetRadius(), 0.9f, kTolerance);
    orbit->Reset();
    // Reset does not return to the starting radius of 0.9 but sets 10. It also asks for an update,
    // so that the camera is placed anew even without input.
    EXPECT_EQ(orbit->GetRadius(), 10.0f);
    EXPECT_TRUE(orbit->NeedsUpdate());
    Release(orbit);
}

TEST_F(CameraControllers, AnOrbitCameraMadeByCreateIsActiveAndMoves) {
    CCameraEX* node = static_cast<CCameraEX*>(CObjects3dManager::Create<CObject3d>(COrbitCameraEX::kClassId));
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->IsReady());
    COrbitCameraTransform* orbit = static_cast<COrbitCameraTransform*>(node->GetTransform());
    ASSERT_NE(orbit, nullptr);
    EXPECT_TRUE(orbit->IsActive());
    ASSERT_TRUE(orbit->Initialize(m_input, GString("cameras.tml"), nullptr));
    orbit->SetLookAt(GVector3(0, 1, 0));
    Frame({});
    // NeedsUpdate makes this update place the camera although no action is engaged.
    EXPECT_TRUE(orbit->Update(node, m_input, 1.0f / 60.0f));  // the first places the camera
    EXPECT_FALSE(orbit->NeedsUpdate());
    // The node holds only the offset from the target, one radius back along Z. The look-at point
    // is added for the optical camera alone, which is why their heights differ by 1.
    ExpectNear(node->GetWorldMatrix().GetTranslation(), GVector3(0, 0, -0.9f));
    const GMatrix& optical = node->GetOpticalCamera()->GetWorldMatrix();
    ExpectNear(optical.GetTranslation(), GVector3(0, 1, -0.9f));
    ExpectNear(optical.GetZAxis(), GVector3(0, 0, 1));
    // Taking the controller off and putting it back loses nothing.
    node->SetTransform(nullptr);
    EXPECT_FALSE(node->IsReady());
    EXPECT_GE(orbit->GetRefCount(), 1);
    node->SetTransform(orbit);
    EXPECT_TRUE(node->IsReady());
    Frame({{"ZOOM", 120}});
    EXPECT_TRUE(orbit->Update(node, m_input, 1.0f / 60.0f));
    // A reading of 120 takes a tenth off the radius: 0.9 * 0.9 = 0.81.
    ExpectNear(node->GetWorldMatrix().GetTranslation(), GVector3(0, 0, -0.81f));
    // Deactivated, it does not move.
    orbit->SetActive(false);
    Frame({{"ZOOM", 120}});
    // Being inactive is not a failure, so the answer is still true.
    EXPECT_TRUE(orbit->Update(node, m_input, 1.0f / 60.0f));
    EXPECT_NEAR(orbit->GetRadius(), 0.81f, kTolerance);
    Release(node);
}

TEST_F(CameraControllers, OrbitZoomShrinksTheRadiusByATenthAndStopsAtAHundredth) {
    CCameraEX* node = static_cast<CCameraEX*>(COrbitCameraEX::Create());
    COrbitCameraTransform* orbit = static_cast<COrbitCameraTransform*>(node->GetTransform());
    ASSERT_TRUE(orbit->Initialize(m_input, GString("cameras.tml"), nullptr));
    orbit->SetRadius(10.0f);
    // The radius is multiplied by 1 - reading / 1200. 120 gives 10 * 0.9 = 9, and -120 gives 9 *
    // 1.1 = 9.9, so zooming in and back out does not return to 10.
    Frame({{"ZOOM", 120}});
    EXPECT_TRUE(orbit->Update(node, m_input, 1.0f / 60.0f));
    EXPECT_NEAR(orbit->GetRadius(), 9.0f, kTolerance);
    Frame({{"ZOOM", -120}});
    EXPECT_TRUE(orbit->Update(node, m_input, 1.0f / 60.0f));
    EXPECT_NEAR(orbit->GetRadius(), 9.9f, kTolerance);
    // 600 halves the radius each time: 9.9 / 1024 is under 0.01, so the tenth round reaches the
    // floor. The other rounds check that it stays there.
    for (int i = 0; i < 200; ++i) {
        Frame({{"ZOOM", 600}});
        EXPECT_TRUE(orbit->Update(node, m_input, 1.0f / 60.0f));
        ASSERT_GE(orbit->GetRadius(), 0.01f);
    }
    EXPECT_EQ(orbit->GetRadius(), 0.01f);
    // The factor is 1 - 2 = -1, a negative radius, which has to end at the floor as well.
    Frame({{"ZOOM", 2400}});  // would turn it inside out
    EXPECT_TRUE(orbit->Update(node, m_input, 1.0f / 60.0f));
    EXPECT_EQ(orbit->GetRadius(), 0.01f);
    // The optical zoom actions work as for free flight, with the orbit's step.
    orbit->SetZoomStep(0.5f);
    Frame({{"CAM_ZOOM", 120}});
    EXPECT_TRUE(orbit->Update(node, m_input, 1.0f / 60.0f));
    // Two steps of 0.5 on top of the starting zoom of 1. CAM_ZOOM works on the optical zoom, where
    // ZOOM works on the radius.
    EXPECT_FLOAT_EQ(node->GetOpticalZoom(), 2.0f);
    Release(node);
}

TEST_F(CameraControllers, DraggingOutAndBackRestoresTheRotation) {
    CCameraEX* node = static_cast<CCameraEX*>(COrbitCameraEX::Create());
    COrbitCameraTransform* orbit = static_cast<COrbitCameraTransform*>(node->GetTransform());
    ASSERT_TRUE(orbit->Initialize(m_input, GString("cameras.tml"), nullptr));
    // Outside the window nothing starts; moving in with the button held starts it.
    Frame({{"BUTTON_DOWN", 1}, {"SCREEN_X", 900}, {"SCREEN_Y", 300}});
    EXPECT_TRUE(orbit->Update(node, m_input, 1.0f / 60.0f));
    EXPECT_FALSE(orbit->IsDragging());
    Frame({{"BUTTON_DOWN", 1}, {"SCREEN_X", 400}, {"SCREEN_Y", 300}});
    EXPECT_TRUE(orbit->Update(node, m_input, 1.0f / 60.0f));
    EXPECT_TRUE(orbit->IsDragging());
    // The rotation at the start of the drag is kept, and later positions are measured against it
    // and not against the last frame. That is why returning to the start point must restore it
    // with no drift.
    const GQuaternion down = orbit->GetDownRotation();
    // 120 / 400 = 0.3 across and 80 / 300, about 0.27, down from the centre: far enough for a
    // clear turn and still on the ball.
    Frame({{"BUTTON_DOWN", 1}, {"SCREEN_X", 520}, {"SCREEN_Y", 380}});
    EXPECT_TRUE(orbit->Update(node, m_input, 1.0f / 60.0f));
    EXPECT_TRUE(orbit->HasChanged());
    const GQuaternion turned = orbit->GetCurrentRotation();
    EXPECT_GT(std::fabs(turned.x) + std::fabs(turned.y), 0.1f);
    const GVector3 away = node->GetWorldMatrix().GetTranslation();
    Frame({{"BUTTON_DOWN", 1}, {"SCREEN_X", 400}, {"SCREEN_Y", 300}});
    EXPECT_TRUE(orbit->Update(node, m_input, 1.0f / 60.0f));
    const GQuaternion back = orbit->GetCurrentRotation();
    EXPECT_NEAR(back.x, down.x, kTolerance);
    EXPECT_NEAR(back.y, down.y, kTolerance);
    EXPECT_NEAR(back.z, down.z, kTolerance);
    EXPECT_NEAR(back.w, down.w, kTolerance);
    // The node must have travelled around the target during the drag. Without this check, a camera
    // that never moved would pass the comparisons above.
    EXPECT_GT((away - node->GetWorldMatrix().GetTranslation()).Length(), 0.1f);
    // The button present at 0 ends the drag; a deactivation too.
    Frame({});
    EXPECT_TRUE(orbit->Update(node, m_input, 1.0f / 60.0f));
    EXPECT_FALSE(orbit->IsDragging());
    // A second drag can start after the first has ended, and gives SetActive something to end.
    Frame({{"BUTTON_DOWN", 1}, {"SCREEN_X", 400}, {"SCREEN_Y", 300}});
    EXPECT_TRUE(orbit->Update(node, m_input, 1.0f / 60.0f));
    EXPECT_TRUE(orbit->IsDragging());
    orbit->SetActive(false);
    // The drag ends in SetActive itself, with no update in between, so it cannot go on when the
    // controller is switched back on.
    EXPECT_FALSE(orbit->IsDragging());
    Release(node);
}

// ---- Pan.

TEST_F(CameraControllers, APanStepIsTheMoveSpeedLongWhateverActionsAreEngaged) {
    CCameraEX* node = static_cast<CCameraEX*>(CObjects3dManager::Create<CObject3d>(CPanCameraEX::kClassId));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetClassId(), CPanCameraEX::kClassId);
    CPanCameraTransform* pan = static_cast<CPanCameraTransform*>(node->GetTransform());
    // Unlike for the free-flight and orbit controllers, Update here does not depend on the active
    // flag, so nothing in this test activates it.
    EXPECT_FALSE(pan->IsActive());  // it moves regardless
    ASSERT_TRUE(pan->Initialize(m_input, GString("cameras.tml"), nullptr));
    pan->SetMoveSpeed(2.5f);
    // One direction, two at right angles, and a mix of move, strafe and pan with readings from -7
    // to 127. The sum is brought to one length, so two directions give 2.5 / 1.41, about 1.77,
    // along each axis and still 2.5 in all.
    const std::vector<std::map<std::string, int>> frames = {
        {{"CAM_MOVE_FORWARD", 1}},
        {{"CAM_MOVE_FORWARD", 1}, {"CAM_STRAFE_RIGHT", 1}},
        {{"CAM_MOVE_UP", 1}, {"CAM_STRAFE_LEFT", 127}, {"CAM_PAN_X", 40}, {"CAM_PAN_Y", -7}},
    };
    for (const auto& values : frames) {
        // The moves add up over the frames, so each step is measured from where the last one
        // ended.
        const GVector3 before = node->GetWorldMatrix().GetTranslation();
        Frame(values);
        EXPECT_TRUE(pan->Update(node, m_input, 1.0f / 60.0f));
        EXPECT_TRUE(pan->HasChanged());
        EXPECT_NEAR((node->GetWorldMatrix().GetTranslation() - before).Length(), 2.5f, 1e-4f);
        ExpectNear(node->GetWorldMatrix().GetZAxis(), GVector3(0, 0, 1));  // never turned
        // The optical camera's local matrix gets the node's world position, so the two must agree
        // after each step.
        ExpectNear(node->GetOpticalCamera()->GetLocalMatrix().GetTranslation(), node->GetWorldMatrix().GetTranslation());
    }
    // Nothing engaged: nothing moves.
    const GVector3 still = node->GetWorldMatrix().GetTranslation();
    // The sum of directions is zero here and has no length to scale, so the update must leave the
    // position alone and report no change.
    Frame({});
    EXPECT_TRUE(pan->Update(node, m_input, 1.0f / 60.0f));
    EXPECT_FALSE(pan->HasChanged());
    ExpectNear(node->GetWorldMatrix().GetTranslation(), still);
    Release(node);
}

}  // namespace
