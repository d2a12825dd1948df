// A car's graphics component: what the physics, the collisions and the replays hand it,
// and the wheel water spray's states.
#include <gtest/gtest.h>

#include "Core/NoxNew.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/CarGraphics/CQW_SprinklingOfWater.h"

using NOX::GVector3;

TEST(GraphicsComponent, KeepsWhatTheCarHandsIt) {
    CQW_GraphicsComponent graphics;
    EXPECT_EQ(graphics.GetAlpha(), 255);
    EXPECT_FALSE(graphics.IsBackFiring());
    EXPECT_EQ(graphics.GetSprinklingOfWater(), nullptr);

    graphics.DoBackFire();
    EXPECT_TRUE(graphics.IsBackFiring());
    EXPECT_EQ(graphics.GetBackFireFrames(), 8);

    // A car without damage parameters or race parameters notes the hit and takes no damage.
    graphics.UpdateObjCollision(12.5f, GVector3(0.5f, 0.25f, -1.0f), 3000.0f);
    EXPECT_EQ(graphics.GetLastCollisionTime(), 0.0f);
    EXPECT_EQ(graphics.GetLastImpactTime(), 12.5f);
    EXPECT_EQ(graphics.GetLastImpactPoint().z, -1.0f);
    EXPECT_EQ(graphics.GetLastImpactImpulse(), 3000.0f);

    NOX::GMatrix world(NOX::GMatrix::IdentityFlag);
    world.m[12] = 4.0f;
    world.m[13] = 5.0f;
    world.m[14] = 6.0f;
    graphics.SetWorldMatrix(world);
    EXPECT_EQ(graphics.GetPosition().y, 5.0f);

    graphics.SetAlpha(40);
    graphics.GetPart(3).SetPartState(eQW_PartBroken);
    graphics.GetPart(3).SetDamage(0.5f);
    graphics.Init();
    EXPECT_EQ(graphics.GetAlpha(), 255);
    EXPECT_FALSE(graphics.IsBackFiring());
    EXPECT_EQ(graphics.GetBackFireFrames(), 0);
    EXPECT_EQ(graphics.GetLastCollisionTime(), 0.0f);
    EXPECT_EQ(graphics.GetPart(3).GetPartState(), eQW_PartIntact);
    EXPECT_EQ(graphics.GetPart(3).GetDamage(), 0.0f);
}

TEST(WaterSpray, EachWheelKeepsItsStateAndTime) {
    CQW_GraphicsComponent graphics;
    CQW_SprinklingOfWater* spray = NOX_NEW CQW_SprinklingOfWater(&graphics);
    graphics.SetSprinklingOfWater(spray);  // owned by the component from now on
    ASSERT_EQ(graphics.GetSprinklingOfWater(), spray);

    spray->SetState(0, eQW_WaterIn, 0.1f);
    spray->SetState(0, eQW_WaterIn, 0.1f);
    spray->SetState(2, eQW_WaterAquaplane, 0.5f);
    spray->SetState(2, eQW_WaterAquaplane, 0.25f);
    spray->SetState(7, eQW_WaterLeft, 1.0f);  // no such wheel
    EXPECT_EQ(spray->GetWheel(0).eState, eQW_WaterIn);
    EXPECT_FLOAT_EQ(spray->GetWheel(0).fTime, 0.1f);  // the first report starts it at 0
    EXPECT_EQ(spray->GetWheel(2).fTime, 0.25f);

    float time = -1.0f;
    EXPECT_EQ(spray->GetWheelState(0, time), eQW_WaterIn);  // 1 comes before 2
    EXPECT_FLOAT_EQ(time, 0.1f);
    EXPECT_EQ(spray->GetWheelState(1, time), eQW_WaterNone);
    EXPECT_EQ(time, 0.0f);

    // Leaving the water wins over being in it; the longer time of the side counts.
    spray->SetState(2, eQW_WaterLeft, 0.1f);
    spray->SetState(2, eQW_WaterLeft, 0.3f);
    spray->SetState(0, eQW_WaterLeft, 0.1f);
    EXPECT_EQ(spray->GetWheelState(0, time), eQW_WaterLeft);
    EXPECT_FLOAT_EQ(time, 0.3f);
    spray->SetState(1, eQW_WaterLeftToo, 0.1f);
    spray->SetState(3, eQW_WaterIn, 0.1f);
    EXPECT_EQ(spray->GetWheelState(1, time), eQW_WaterLeftToo);
    EXPECT_EQ(spray->GetWheelState(2, time), eQW_WaterNone);

    spray->SetHidden(true);
    graphics.Init();
    EXPECT_FALSE(spray->IsHidden());
}
