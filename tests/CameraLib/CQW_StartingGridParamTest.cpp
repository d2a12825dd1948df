// The starting-grid intro driven as the starting-grid view drives it (Initialize, one
// Frame per frame, GoToNextState, StartRace), its camera read from the current item's
// behaviour data: the hold, the fly-along's speeds, the blend into chase cameras and
// the early cut to others, the stand-in slot for an in-car player, the race state, and
// grids without a direction or blend distance.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CameraLib/CCameraMng.h"
#include "CameraLib/CQW_CamBehavData.h"
#include "CameraLib/CQW_CamBehavDefault.h"
#include "CameraLib/CQW_StartingGridParam.h"
#include "Core/NoxNew.h"
#include "tests/CameraLib/CameraTestSupport.h"

using namespace CameraTest;

namespace {

const char kFile[] = "Data\\Cameras.xml";

// GAME slots 0 to 4: rear near (shows the car), inside and bonnet (hide it), rear far
// (shows it), mudguard (hides it).
enum { kSlotNear = 0, kSlotInside = 1, kSlotBonnet = 2, kSlotFar = 3 };

std::string GridSettings() {
    const char* modes[] = {"MODE_REAR_NEAR", "MODE_INSIDE", "MODE_BONNET", "MODE_REAR_FAR", "MODE_MUDGUARD"};
    const bool shows[] = {true, false, false, true, false};
    std::string body;
    for (int i = 0; i < 5; ++i) {
        body += CameraElement(i, Key("eMode", modes[i]) + Key("fFocal", "60") + Key("bShowCar", shows[i] ? "true" : "false") +
                                     Key("szSmorzerType", "hard") + Key("vCameraPos", "0, 2, -5") +
                                     Key("fMaxCamDeceleration", "100"));
    }
    for (int i = 0; i < 5; ++i) body += ListEntry("GAME", i, i);
    return SettingsFile(body);
}

bool Finite(const GVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void ExpectNear(const GVector3& a, const GVector3& b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// A grid of length 20 along +z: the camera flies from (0, 0, -8) to (0, 0, 12).
const GVector3 kFront(0.0f, 0.0f, 0.0f);
const GVector3 kBack(0.0f, 0.0f, 20.0f);
const GVector3 kLift(0.0f, CQW_StartingGridParam::kHeight, 0.0f);

struct GridFixture : ::testing::Test {
    CameraStateScope state;
    XmlTest::MemoryFiles files;
    TargetDouble target;
    CCameraMng* manager;
    CQW_StartingGridParam* grid;

    GridFixture() {
        manager = NOX_NEW CCameraMng();
        grid = manager->GetStartingGrid();
        files.files[kFile] = GridSettings();
        EXPECT_TRUE(CCameraItem::InitInfos(kFile, nullptr));
        manager->GetBuiltInItem()->GetBehaviours()->AddBehaviour(NOX_NEW CQW_CamBehavDefault());
        manager->GetBuiltInItem()->GetBehaviours()->SetInitialized(true);
        target.position = GVector3(0.0f, 1.0f, 0.0f);
        target.human = 2;
    }
    ~GridFixture() override { manager->Release(); }

    // The race loaded with the player on a GAME slot, one frame placed, the sequence
    // reset as the view does before starting it.
    void Start(int slot) {
        g_aoInGameDefaultCameraIndex[target.human] = slot;
        manager->SetTarget(&target, false);
        manager->Init();
        manager->SetDefaultCameraMode();
        manager->Move(1.0f / 60.0f, true, false);
        grid->Reset();
    }
    CQW_CamBehavData* Data() { return manager->GetCurrentItem()->GetCamBehavData(); }
    GVector3 Position() { return Data()->GetCameraPosition(); }
    // Frames of length dt until the state leaves from (at most limit frames).
    void RunWhile(int from, float dt, int limit = 100000) {
        for (int i = 0; i < limit && grid->GetState() == from; ++i) EXPECT_EQ(grid->Frame(dt, manager), 0);
    }
};

}  // namespace

TEST_F(GridFixture, HoldsAtTheStartForTwoSecondsLookingAlongTheGrid) {
    Start(kSlotNear);
    grid->Initialize(false, kFront, kBack, manager);
    EXPECT_EQ(grid->GetState(), CQW_StartingGridParam::STATE_HOLD);
    EXPECT_EQ(manager->GetMode(), CCameraItem::MODE_STARTING_GRID);
    EXPECT_TRUE(target.visible);
    ExpectNear(grid->GetStart(), GVector3(0.0f, 0.0f, -8.0f), 1e-5f);
    ExpectNear(grid->GetEnd(), GVector3(0.0f, 0.0f, 12.0f), 1e-5f);
    const GVector3 first = GVector3(0.0f, 0.0f, -8.0f) + kLift;
    ExpectNear(Position(), first, 1e-5f);
    EXPECT_FLOAT_EQ(Data()->m_fFocal, 1.2f);
    // Looking towards the second point, tipped down.
    const GVector3 look = Data()->GetCameraInterest() - Position();
    const float n = std::sqrt(1.0f + 0.09f);
    ExpectNear(look, GVector3(0.0f, -0.3f / n, 1.0f / n), 1e-5f);

    // Quarter-second frames: eight of them make the two seconds, the ninth leaves.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(grid->Frame(0.25f, manager), 0);
        EXPECT_EQ(grid->GetState(), CQW_StartingGridParam::STATE_HOLD) << i;
        manager->Move(0.25f, true, false);
        ExpectNear(Position(), first, 1e-5f);
    }
    // The engine camera stands where the sequence put it.
    ExpectNear(manager->GetEngineCamera()->GetLocalMatrix().GetTranslation(), first, 1e-4f);
    EXPECT_EQ(grid->Frame(0.25f, manager), 0);
    EXPECT_EQ(grid->GetState(), CQW_StartingGridParam::STATE_FLY);
    EXPECT_EQ(grid->GetTimer(), 0.0f);
}

TEST_F(GridFixture, FlyAlongReachesItsTopSpeedAndSlowsOverTheLastStretch) {
    Start(kSlotNear);
    grid->Initialize(false, kFront, kBack, manager);
    RunWhile(CQW_StartingGridParam::STATE_HOLD, 0.25f);
    const float dt = 0.01f;
    const float slowFrom = grid->GetStart().z + 20.0f - 4.5f;
    float previous = Position().z;
    float top = 0.0f;
    float last = 0.0f;
    int frames = 0;
    while (grid->GetState() == CQW_StartingGridParam::STATE_FLY && frames < 10000) {
        EXPECT_EQ(grid->Frame(dt, manager), 0);
        ++frames;
        const float z = Position().z;
        const float speed = (z - previous) / dt;
        if (frames == 1) {
            EXPECT_NEAR(speed, 0.1f, 1e-3f);  // from rest at 10 units/s²
        }
        if (previous < slowFrom) {
            EXPECT_LE(speed, 7.5f + 1e-3f);
        } else if (grid->GetState() == CQW_StartingGridParam::STATE_FLY) {
            // From 7.5 down towards 0.5 in proportion to the way covered.
            const float f = (previous - slowFrom) / 4.5f;
            EXPECT_NEAR(speed, 7.5f * (1.0f - f) + 0.5f * f, 2e-2f) << previous;
            last = speed;
        }
        top = std::max(top, speed);
        previous = z;
    }
    EXPECT_NEAR(top, 7.5f, 1e-2f);
    EXPECT_LT(last, 0.6f);
    EXPECT_GT(last, 0.5f - 1e-3f);
    // At the end the blend starts from the grid's end at the least speed.
    EXPECT_EQ(grid->GetState(), CQW_StartingGridParam::STATE_BLEND);
    EXPECT_EQ(grid->GetT(), 0.0f);
    EXPECT_EQ(grid->GetSpeed(), 0.5f);
    ExpectNear(Position(), grid->GetEnd() + kLift, 1e-4f);
}

// The blend after the fly-along: chase modes glide in to t = 1 and report 1; others are
// cut short once t passes 0.3 and report 2 on the next frame.
TEST_F(GridFixture, BlendGlidesIntoChaseCamerasAndCutsToOthers) {
    struct Case {
        int slot;
        CCameraItem::EMode mode;
        bool glide;
    };
    const Case cases[] = {{kSlotNear, CCameraItem::MODE_REAR_NEAR, true},
                          {kSlotFar, CCameraItem::MODE_REAR_FAR, true},
                          {kSlotInside, CCameraItem::MODE_INSIDE, false},
                          {kSlotBonnet, CCameraItem::MODE_BONNET, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        Start(c.slot);
        const GVector3 savedPosition = Position();
        const GVector3 savedInterest = Data()->GetCameraInterest();
        const float savedFocal = Data()->m_fFocal;
        grid->Initialize(false, kFront, kBack, manager);
        EXPECT_EQ(grid->GetSavedMode(), c.mode);
        RunWhile(CQW_StartingGridParam::STATE_HOLD, 0.25f);
        RunWhile(CQW_StartingGridParam::STATE_FLY, 0.05f);
        ASSERT_EQ(grid->GetState(), CQW_StartingGridParam::STATE_BLEND);

        const float dt = 1.0f / 60.0f;
        float before = 0.0f;
        while (grid->GetState() == CQW_StartingGridParam::STATE_BLEND) {
            before = grid->GetT();
            EXPECT_EQ(grid->Frame(dt, manager), 0);
        }
        ASSERT_EQ(grid->GetState(), CQW_StartingGridParam::STATE_DECIDE);
        if (c.glide) {
            EXPECT_EQ(grid->GetT(), 1.0f);
            ExpectNear(Position(), savedPosition, 1e-4f);
            ExpectNear(Data()->GetCameraInterest(), savedInterest, 1e-4f);
            EXPECT_NEAR(Data()->m_fFocal, savedFocal, 1e-6f);
            EXPECT_EQ(grid->Frame(dt, manager), CQW_StartingGridParam::RESULT_GLIDE);
            EXPECT_EQ(grid->GetState(), CQW_StartingGridParam::STATE_GLIDE);
            // The glide is complete: the saved mode is back without the caller.
            EXPECT_EQ(grid->Frame(dt, manager), 0);
            EXPECT_EQ(grid->GetState(), CQW_StartingGridParam::STATE_RESTORED);
            EXPECT_EQ(manager->GetMode(), c.mode);
        } else {
            EXPECT_LE(before, 0.3f);
            EXPECT_GT(grid->GetT(), 0.3f);
            EXPECT_LT(grid->GetT(), 0.32f);
            EXPECT_EQ(grid->Frame(dt, manager), CQW_StartingGridParam::RESULT_CUT);
            EXPECT_EQ(grid->GetState(), CQW_StartingGridParam::STATE_WAIT_CUT);
            EXPECT_EQ(manager->GetMode(), CCameraItem::MODE_STARTING_GRID);
            EXPECT_EQ(grid->Frame(dt, manager), 0);
            grid->GoToNextState(manager);
            EXPECT_EQ(grid->GetState(), CQW_StartingGridParam::STATE_CUT);
            EXPECT_EQ(manager->GetMode(), c.mode);
        }
        // Later calls move nothing on.
        grid->GoToNextState(manager);
        EXPECT_EQ(manager->GetMode(), c.mode);
        EXPECT_NE(grid->GetState(), CQW_StartingGridParam::STATE_WAIT_CUT);
    }
}

TEST_F(GridFixture, KeepCarUsesTheNextSlotThatShowsTheCarUntilTheSequenceEnds) {
    Start(kSlotInside);
    grid->Initialize(true, kFront, kBack, manager);
    // Inside and bonnet hide the car: rear far stands in.
    EXPECT_EQ(grid->GetSavedSlot(), kSlotInside);
    EXPECT_EQ(manager->GetBuiltInItem()->m_iSettingsSlot, kSlotFar);
    EXPECT_EQ(g_aoInGameDefaultCameraIndex[2], kSlotFar);
    EXPECT_EQ(grid->GetSavedMode(), CCameraItem::MODE_REAR_FAR);
    EXPECT_TRUE(target.visible);

    int result = 0;
    for (int i = 0; i < 10000 && result == 0; ++i) result = grid->Frame(1.0f / 30.0f, manager);
    EXPECT_EQ(result, CQW_StartingGridParam::RESULT_GLIDE);
    EXPECT_EQ(grid->GetSavedSlot(), kSlotInside);
    EXPECT_EQ(grid->Frame(1.0f / 30.0f, manager), 0);
    // The glide's end hands the player's slot back.
    EXPECT_EQ(grid->GetState(), CQW_StartingGridParam::STATE_RESTORED);
    EXPECT_EQ(grid->GetSavedSlot(), -1);
    EXPECT_EQ(manager->GetBuiltInItem()->m_iSettingsSlot, kSlotInside);
    EXPECT_EQ(g_aoInGameDefaultCameraIndex[2], kSlotInside);
    EXPECT_FALSE(target.visible);
}

// The view may end the sequence early (a skip during the hold or the flight, or its
// movie's change of view): the player's slot comes back whatever the state.
TEST_F(GridFixture, KeepCarGivesTheSlotBackWhenTheSequenceIsEndedEarly) {
    for (int state : {CQW_StartingGridParam::STATE_HOLD, CQW_StartingGridParam::STATE_FLY,
                      CQW_StartingGridParam::STATE_BLEND}) {
        SCOPED_TRACE(state);
        Start(kSlotInside);
        grid->Initialize(true, kFront, kBack, manager);
        for (int i = 0; i < 10000 && grid->GetState() != state; ++i) grid->Frame(0.05f, manager);
        ASSERT_EQ(grid->GetState(), state);
        grid->GoToNextState(manager);
        EXPECT_EQ(grid->GetState(), CQW_StartingGridParam::STATE_RESTORED);
        EXPECT_EQ(manager->GetMode(), CCameraItem::MODE_REAR_FAR);
        EXPECT_EQ(manager->GetBuiltInItem()->m_iSettingsSlot, kSlotInside);
        EXPECT_EQ(g_aoInGameDefaultCameraIndex[2], kSlotInside);
        EXPECT_EQ(grid->GetSavedSlot(), -1);
    }
}

TEST_F(GridFixture, KeepCarLeavesACameraThatShowsTheCarAlone) {
    Start(kSlotNear);
    grid->Initialize(true, kFront, kBack, manager);
    EXPECT_EQ(grid->GetSavedSlot(), -1);
    EXPECT_EQ(manager->GetBuiltInItem()->m_iSettingsSlot, kSlotNear);
    grid->GoToNextState(manager);
    EXPECT_EQ(manager->GetBuiltInItem()->m_iSettingsSlot, kSlotNear);
    EXPECT_EQ(g_aoInGameDefaultCameraIndex[2], kSlotNear);
}

// Idle and race-started sequences ignore frames.
TEST_F(GridFixture, FrameDoesNothingWhenIdleOrOnceTheRaceStarted) {
    Start(kSlotInside);
    EXPECT_EQ(grid->GetState(), CQW_StartingGridParam::STATE_IDLE);
    EXPECT_EQ(grid->Frame(0.1f, manager), 0);
    EXPECT_EQ(grid->GetState(), CQW_StartingGridParam::STATE_IDLE);

    grid->Initialize(false, kFront, kBack, manager);
    RunWhile(CQW_StartingGridParam::STATE_HOLD, 0.25f);
    for (int i = 0; i < 20; ++i) grid->Frame(0.05f, manager);
    ASSERT_EQ(grid->GetState(), CQW_StartingGridParam::STATE_FLY);
    grid->StartRace(manager);
    EXPECT_EQ(grid->GetState(), CQW_StartingGridParam::STATE_RACE);
    const GVector3 position = Position();
    const GVector3 interest = Data()->GetCameraInterest();
    const float t = grid->GetT();
    const float speed = grid->GetSpeed();
    for (int i = 0; i < 10; ++i) EXPECT_EQ(grid->Frame(0.1f, manager), 0);
    EXPECT_EQ(grid->GetState(), CQW_StartingGridParam::STATE_RACE);
    EXPECT_EQ(Position(), position);
    EXPECT_EQ(Data()->GetCameraInterest(), interest);
    EXPECT_EQ(grid->GetT(), t);
    EXPECT_EQ(grid->GetSpeed(), speed);
    EXPECT_EQ(manager->GetMode(), CCameraItem::MODE_STARTING_GRID);
}

// Grid ends that coincide give no direction to fly along, an end on the saved camera no
// distance to blend over: the sequence goes to the saved camera at once and still gives
// the view its decision on the first frame.
TEST_F(GridFixture, DegenerateGridGoesStraightToTheSavedCamera) {
    enum Kind { kSamePoints, kEndOnSavedCamera };
    struct Case {
        Kind kind;
        int slot;
        int result;
    };
    const Case cases[] = {{kSamePoints, kSlotNear, CQW_StartingGridParam::RESULT_GLIDE},
                          {kSamePoints, kSlotInside, CQW_StartingGridParam::RESULT_CUT},
                          {kEndOnSavedCamera, kSlotNear, CQW_StartingGridParam::RESULT_GLIDE},
                          {kEndOnSavedCamera, kSlotInside, CQW_StartingGridParam::RESULT_CUT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.slot);
        Start(c.slot);
        const GVector3 saved = Position();
        const float savedFocal = Data()->m_fFocal;
        if (c.kind == kSamePoints) {
            grid->Initialize(false, GVector3(3.0f, 0.0f, 4.0f), GVector3(3.0f, 0.0f, 4.0f), manager);
        } else {
            // The end lies 8 short of the second point, on the saved camera.
            const GVector3 along(0.0f, 0.0f, 1.0f);
            grid->Initialize(false, saved - along * 12.0f, saved + along * 8.0f, manager);
            ExpectNear(grid->GetEnd(), saved, 1e-4f);
        }
        ExpectNear(Position(), saved, 1e-4f);
        EXPECT_EQ(grid->Frame(1.0f / 60.0f, manager), c.result);
        for (int i = 0; i < 5; ++i) {
            grid->Frame(1.0f / 60.0f, manager);
            manager->Move(1.0f / 60.0f, true, false);
        }
        EXPECT_TRUE(Finite(Position()));
        EXPECT_TRUE(Finite(Data()->GetCameraInterest()));
        EXPECT_TRUE(std::isfinite(grid->GetT()));
        if (c.result == CQW_StartingGridParam::RESULT_CUT) {
            ExpectNear(Position(), saved, 1e-4f);
            EXPECT_NEAR(Data()->m_fFocal, savedFocal, 1e-6f);
            grid->GoToNextState(manager);
        }
        EXPECT_EQ(manager->GetMode(), CCameraItem::GetInfoOfSlot(c.slot)->eMode);
        EXPECT_TRUE(Finite(manager->GetEngineCamera()->GetLocalMatrix().GetTranslation()));
    }
}
