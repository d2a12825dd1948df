// The free camera: a held toggle flips it once a second (frames of 1/60 s), the grab
// button counts only while it is on, switching on takes the viewport camera's place, and
// without the "FPSCameraActions" map it never switches on while its camera still moves.
#include <gtest/gtest.h>

#include <string>

#include "Core/Hash64.h"
#include "Engine/Camera/CFirstPersonCamera.h"
#include "Engine/Input/CInputManager.h"
#include "GameLib/World/CEnGrabber.h"
#include "tests/GameLib/Rigs/DiscScope.h"
#include "tests/Support/MemoryFileSystem.h"

using namespace NOX;

namespace {

class EnGrabber : public ::testing::Test {
protected:
    // The grabber's map file with its two buttons and a forward movement.
    void Load() {
        const std::string map = "<?xml version=\"1.0\"?>\n<actions name=\"FPSCameraActions\">\n"
                                "  <ACTION name=\"TOGGLE_ENGRABBER\"><BUTTON><VALUE>JOY_BUTT_A</VALUE></BUTTON></ACTION>\n"
                                "  <ACTION name=\"GRAB_SCREEN\"><BUTTON><VALUE>JOY_BUTT_B</VALUE></BUTTON></ACTION>\n"
                                "  <ACTION name=\"CAM_FORWARD\"><BUTTON><VALUE>JOY_BUTT_1</VALUE></BUTTON></ACTION>\n"
                                "</actions>\n";
        fs.Put(CEnGrabber::kActionMapFile, map);
    }
    void Press(const char* action, int value) {
        const int id = input.FindActionMap(CFirstPersonCamera::kActionMapName, 0);
        ASSERT_GE(id, 0);
        const CInputManager::Action* a = input.GetActionByHash(id, Hash64(action));
        ASSERT_NE(a, nullptr) << action;
        const_cast<CInputManager::Action*>(a)->m_iValue = value;
    }

    TestSupport::MemoryFileSystem fs;
    CInputManager input;
};

constexpr float kFrame = 1.0f / 60.0f;

}  // namespace

// Held for three seconds, the toggle is accepted at frames 0, 61 and 121 (a press is read
// once the second since the last has run out).
TEST_F(EnGrabber, AHeldToggleFlipsOnceASecond) {
    Load();
    CEnGrabber grabber(input, nullptr);
    ASSERT_TRUE(grabber.IsValid());
    Press(CEnGrabber::kToggleAction, 1);
    int flips = 0;
    bool was = grabber.IsActive();
    for (int frame = 0; frame < 180; ++frame) {
        grabber.Update(nullptr, kFrame);
        if (grabber.IsActive() != was) ++flips;
        was = grabber.IsActive();
    }
    EXPECT_EQ(flips, 3);
    EXPECT_TRUE(grabber.IsActive());
}

// The grab button is ignored while off; on, it requests a grab.
TEST_F(EnGrabber, GrabOnlyWhileOn) {
    Load();
    CEnGrabber grabber(input, nullptr);
    Press(CEnGrabber::kGrabAction, 1);
    for (int frame = 0; frame < 10; ++frame) grabber.Update(nullptr, kFrame);
    EXPECT_FALSE(grabber.IsGrabRequested());
    Press(CEnGrabber::kGrabAction, 0);
    Press(CEnGrabber::kToggleAction, 1);
    grabber.Update(nullptr, kFrame);
    ASSERT_TRUE(grabber.IsActive());
    Press(CEnGrabber::kToggleAction, 0);
    Press(CEnGrabber::kGrabAction, 1);
    for (int frame = 0; frame < 70; ++frame) grabber.Update(nullptr, kFrame);
    EXPECT_TRUE(grabber.IsGrabRequested());
}

// Switching on takes the viewport camera's place.
TEST_F(EnGrabber, SwitchingOnTakesTheViewportCamerasPlace) {
    Load();
    CEnGrabber grabber(input, nullptr);
    CCamera* viewport = CCamera::Create();
    GMatrix at(GMatrix::IdentityFlag);
    at.SetTranslation(GVector3(5.0f, 2.0f, -3.0f));
    viewport->SetLocalMatrix(at);
    Press(CEnGrabber::kToggleAction, 1);
    grabber.Update(viewport, kFrame);
    ASSERT_TRUE(grabber.IsActive());
    const GVector3 place = grabber.GetCamera()->GetLocalMatrix().GetTranslation();
    EXPECT_NEAR(place.x, 5.0f, 0.01f);
    EXPECT_NEAR(place.y, 2.0f, 0.01f);
    EXPECT_NEAR(place.z, -3.0f, 0.01f);
    Release(viewport);
}

// Without its map file there is no "FPSCameraActions" map: the grabber stays off
// however long it is updated, and its updates go on without fault.
TEST_F(EnGrabber, WithoutTheMapItNeverSwitchesOn) {
    CEnGrabber grabber(input, nullptr);
    ASSERT_TRUE(grabber.IsValid());
    EXPECT_LT(input.FindActionMap(CFirstPersonCamera::kActionMapName, 0), 0);
    for (int frame = 0; frame < 120; ++frame) grabber.Update(nullptr, kFrame);
    EXPECT_FALSE(grabber.IsActive());
}

// The sample disc's map carries both buttons and the first-person movements.
TEST(EnGrabberDisc, TheSampleDiscsMap) {
    GameLibTest::DiscScope disc(RR_SAMPLE_DISC);
    CInputManager input;
    CEnGrabber grabber(input, nullptr);
    const int map = input.FindActionMap(CFirstPersonCamera::kActionMapName, 0);
    ASSERT_GE(map, 0);
    for (const char* action : {CEnGrabber::kToggleAction, CEnGrabber::kGrabAction, "CAM_MOVE_FORWARD",
                               "CAM_STRAFE_LEFT", "CAM_YAW_RIGHT", "CAM_PITCH_UP"}) {
        EXPECT_TRUE(input.ActionExist(map, Hash64(action))) << action;
    }
}
