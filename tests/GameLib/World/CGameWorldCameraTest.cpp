// The race world's viewports: each camera added gets after-effect switches of its own,
// which SetupAfx changes as the race and its cameras ask; removing a camera takes only a
// camera the world holds.
#include <gtest/gtest.h>

#include "Core/NoxNew.h"
#include "Engine/Camera/CCamera.h"
#include "GameLib/World/CGameWorld.h"

using namespace NOX;

namespace {

struct WorldFixture : ::testing::Test {
    CGameWorld* world;
    CCamera* cameras[2];

    WorldFixture() : world(NOX_NEW CGameWorld), cameras{NOX_NEW CCamera, NOX_NEW CCamera} {}

    ~WorldFixture() override {
        Release(world);
        for (CCamera*& c : cameras) Release(c);
    }
    const SAfxBools& Bools(unsigned int viewport) { return *world->GetAfxBools(viewport); }
};

}  // namespace

TEST_F(WorldFixture, AGenericWorldWithTheRaceWorldsClass) {
    EXPECT_EQ(world->GetClassId(), 0xBABE812Bu);
    // Without a static world (before Initialize) the layouts are the settings' defaults.
    EXPECT_EQ(world->GetTrackVariant(), 0);
    EXPECT_EQ(world->GetNumTrackVariants(), 7);
}

TEST_F(WorldFixture, SetupAfxOnOneViewport) {
    world->AddCamera(cameras[0]);
    ASSERT_EQ(world->GetNumCameras(), 1u);
    EXPECT_EQ(world->GetCamera(0), cameras[0]);
    const SAfxBools& b = Bools(0);
    EXPECT_FALSE(b.bHeat || b.bNitro || b.bMotionBlur || b.bAntiAlias);

    world->SetupAfx(AFX_HEAT | AFX_MOTION_BLUR | AFX_NITRO_ON, 0, 0);
    EXPECT_TRUE(b.bHeat && b.bMotionBlur && b.bNitro);
    // The race camera taking its camera: heat, 0x10 and blur off, then the anti-alias
    // switch, which the race world never keeps.
    world->SetupAfx(0, AFX_HEAT | 0x10 | AFX_MOTION_BLUR, 0);
    world->SetupAfx(AFX_ANTIALIAS, 0, 0);
    EXPECT_FALSE(b.bHeat);
    EXPECT_FALSE(b.bMotionBlur);
    EXPECT_FALSE(b.bAntiAlias);
    EXPECT_TRUE(b.bNitro);  // untouched by the masks
    world->SetupAfx(AFX_ANTIALIAS, AFX_HEAT | 0x10 | AFX_MOTION_BLUR, 0);
    EXPECT_FALSE(b.bHeat || b.bMotionBlur || b.bAntiAlias);

    // Nitro on and off together: off wins.
    world->SetupAfx(AFX_NITRO_ON | AFX_NITRO_OFF, 0, 0);
    EXPECT_FALSE(b.bNitro);
    // A viewport the world does not have.
    world->SetupAfx(AFX_NITRO_ON, 0, 1);
    EXPECT_FALSE(b.bNitro);
    EXPECT_EQ(world->GetAfxBools(1), nullptr);
}

TEST_F(WorldFixture, ASplitScreenKeepsHeatAndBlurOff) {
    world->AddCamera(cameras[0]);
    world->AddCamera(cameras[1]);
    for (unsigned int v = 0; v < 2; ++v) {
        world->SetupAfx(AFX_HEAT | AFX_MOTION_BLUR | AFX_NITRO_ON, 0, v);
        EXPECT_FALSE(Bools(v).bHeat) << v;
        EXPECT_FALSE(Bools(v).bMotionBlur) << v;
        EXPECT_TRUE(Bools(v).bNitro) << v;
    }
}

TEST_F(WorldFixture, RemovingKeepsTheViewportsInStep) {
    world->AddCamera(cameras[0]);
    world->AddCamera(cameras[1]);
    world->SetupAfx(AFX_NITRO_ON, 0, 1);

    // A camera the world does not hold leaves the list as it was.
    CCamera* stranger = NOX_NEW CCamera;
    EXPECT_FALSE(world->RemoveCamera(stranger));
    EXPECT_FALSE(world->RemoveCamera(nullptr));
    Release(stranger);
    ASSERT_EQ(world->GetNumCameras(), 2u);
    EXPECT_EQ(world->GetCamera(0), cameras[0]);
    EXPECT_EQ(world->GetCamera(1), cameras[1]);

    // Removing the first viewport moves the second, switches and all, to its place.
    EXPECT_TRUE(world->RemoveCamera(cameras[0]));
    ASSERT_EQ(world->GetNumCameras(), 1u);
    EXPECT_EQ(world->GetCamera(0), cameras[1]);
    EXPECT_TRUE(Bools(0).bNitro);
    EXPECT_EQ(world->GetAfxBools(1), nullptr);
    EXPECT_FALSE(world->RemoveCamera(cameras[0]));
    EXPECT_EQ(world->GetNumCameras(), 1u);
}
