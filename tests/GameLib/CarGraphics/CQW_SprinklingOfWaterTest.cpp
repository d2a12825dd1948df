// The wheels' water spray: its rise-and-fall filter; each side's wave sized and faded from
// the car's speed, the wheels' water and the camera's angle; the texture's scroll; the
// spray set up only for a wet race, once, from a wave archive that holds all three models.
#include <gtest/gtest.h>

#include <cmath>

#include "CameraLib/CCameraItem.h"
#include "Engine/Materials/CMaterialManager.h"
#include "Engine/Materials/CWIIGenericMaterial.h"
#include "Engine/Scene/CModel3d.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "Engine/World/CGenericWorld.h"
#include "GameLib/CarGraphics/CQW_SprinklingOfWater.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "tests/Engine/Support/MeshTestSupport.h"
#include "tests/GameLib/CarGraphics/CarFrameRig.h"
#include "tests/GameLib/CarGraphics/CarModelRig.h"
#include "tests/Support/AllocationCount.h"

namespace {

using NOX::GVector3;

// The output climbs at 180 per second: 18 after 0.1 s, then 36 cut to the peak of 30. Once there,
// the drops per step are 1.4, 2.8, 4.2 and 5.6, each 1.4 more than the one before.
TEST(WaterHeightFilter, ClimbsToThePeakThenThePeakFallsFasterAndFaster) {
    CQW_HeighFilter filter;
    filter.SetMaxHeigh(30.0f);
    filter.SetMaxHeigh(10.0f);  // never lowered
    EXPECT_EQ(filter.GetMaxHeigh(), 30.0f);
    const float expected[] = {18.0f, 30.0f, 30.0f, 28.6f, 25.8f, 21.6f, 16.0f};
    for (float e : expected) {
        filter.Update(0.1f);
        EXPECT_NEAR(filter.GetCurrHeigh(), e, 1e-4f);
    }
    for (int i = 0; i < 20; ++i) filter.Update(0.1f);
    EXPECT_EQ(filter.GetCurrHeigh(), 0.0f);  // not below 0
}

// Car 0 of a race, facing +z with its side to +x, and its spray over two wave models
// whose materials scroll their texture by (0.5, 0.25) as loaded.
class WaterSpraySides : public ::testing::Test {
protected:
    WaterSpraySides() : cars(2, false) {
        GameWorldTest::RegisterWorldClasses();
        for (int side = 0; side < 2; ++side) {
            material[side] = NOX::CMaterialManager::Create<NOX::CWIIGenericMaterial>();
            material[side]->SetUVShift(0.5f, 0.25f, 0);
            wave[side] = NOX::CObjects3dManager::Create<NOX::CModel3d>(NOX::CModel3d::kClassId);
            NOX::CMesh* mesh = MeshTest::MakeMesh(NOX::eMESHPRIMITIVE_TRIANGLELIST,
                                                  {GVector3(0, 0, 0), GVector3(1, 0, 0), GVector3(0, 1, 0)});
            mesh->AddMaterial(material[side]);
            wave[side]->AddMesh(mesh);
            // The model holds the mesh from here on. The references to the wave and its material
            // are kept, because the tests read both until the destructor releases them.
            NOX::Release(mesh);
            NOX::GMatrix at(NOX::GMatrix::IdentityFlag);
            at.SetTranslation(GVector3(side ? -0.9f : 0.9f, 0.1f, -1.0f));
            wave[side]->SetLocalMatrix(at);
        }
        spray.Init(wave[0], wave[1], nullptr, nullptr, &cars.Graphics(0));
        Drive(0.0f);
    }
    ~WaterSpraySides() override {
        // The camera item a test sets is a local of its body and is gone by now, so the pointer is
        // cleared before cars is destroyed.
        cars.Camera(0).SetActiveCamera(nullptr);
        for (int side = 0; side < 2; ++side) {
            NOX::Release(wave[side]);
            NOX::Release(material[side]);
        }
    }
    // The car at speed (m/s), forwards or backwards.
    void Drive(float speed) {
        CQW_PhysicsComponent& p = cars.Physics(0);
        p.m_aAxis[0] = GVector3(1, 0, 0);
        p.m_aAxis[1] = GVector3(0, 1, 0);
        p.m_aAxis[2] = GVector3(0, 0, 1);
        // fSpeed carries no sign; whether the car reverses shows only in the velocity against the
        // forward axis, so both have to be set together.
        p.m_oState.fSpeed = std::fabs(speed);
        p.m_vVelocity = GVector3(0, 0, speed);
    }
    void Water(EQW_WaterWheelStatus state, float time) {
        // A new state starts at 0; the time is added in that state.
        for (int w = 0; w < 4; ++w) {
            // Passing through another state makes the next call count as a change, which restarts
            // the time. Without it the rows 0.2 and 1.0 of the same state would add up to 1.2.
            spray.SetState(w, state == eQW_WaterIn ? eQW_WaterNone : eQW_WaterIn, 0.0f);
            spray.SetState(w, state, 0.0f);
            spray.SetState(w, state, time);
        }
    }
    // The wave's size z and its material's alpha.
    float Size(int side) const { return wave[side]->GetLocalMatrix()(1, 1) / 0.02f; }
    int Alpha(int side) const { return material[side]->GetDiffuse(0).a; }

    // Members are destroyed in reverse order, so spray goes before the car whose graphics
    // component it was given.
    CarFrameTest::Cars cars;
    NOX::CModel3d* wave[2];
    NOX::CWIIGenericMaterial* material[2];
    CQW_SprinklingOfWater spray{nullptr};
};

// Up to 20 m/s the size is 1.5 times the speed and the alpha peak 5 times: 10 m/s gives 15 and 50.
// Above that both grow more slowly, and 60 and 100 m/s give the same 40 and 160.
TEST_F(WaterSpraySides, TheWaveGrowsWithSpeedAndBothRulesMeetAt14) {
    struct Case {
        float carSpeed, size, alpha;
    } cases[] = {{0.0f, 0.0f, 0.0f},     {10.0f, 15.0f, 50.0f},  {20.0f, 30.0f, 100.0f},
                 {40.0f, 35.3846f, 132.0f}, {60.0f, 40.0f, 160.0f}, {100.0f, 40.0f, 160.0f}};
    // The speeds must not decrease from row to row: the alpha peak only rises while the time step
    // is 0, so a slower row after a faster one would read the older peak.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.carSpeed);
        Drive(c.carSpeed);
        spray.UpdateSide(0, 0.0f, false);
        EXPECT_NEAR(Size(0), c.size, 1e-3f);
        EXPECT_EQ(spray.GetAlphaFilter(0).GetMaxHeigh(), c.alpha);  // never lowered here
        // Scale (0.013 z + 0.02, 0.02 z, 0.01 z + 0.5) at the wave's place.
        const NOX::GMatrix& m = wave[0]->GetLocalMatrix();
        // At 20 m/s, z = 30 gives 0.39 + 0.02 = 0.41 across and 0.3 + 0.5 = 0.8 along.
        EXPECT_NEAR(m(0, 0), 0.013f * c.size + 0.02f, 1e-4f);
        EXPECT_NEAR(m(2, 2), 0.01f * c.size + 0.5f, 1e-4f);
        // Scaling rewrites the matrix, and the place given before Init has to survive it.
        EXPECT_EQ(m.GetTranslation(), GVector3(0.9f, 0.1f, -1.0f));
    }
}

TEST_F(WaterSpraySides, ReversingThroughWaterIsSizedByTheWheelsAlone) {
    struct Case {
        float wheelSpeed, size;
    } cases[] = {{0.0f, 0.0f}, {45.0f, 45.0f}, {100.0f, 60.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wheelSpeed);
        // A new car and spray for each row keep one row's filter peak and output out of the next.
        // Only the wave models are shared with the fixture.
        CarFrameTest::Cars fresh(1, false);
        CQW_SprinklingOfWater own(&fresh.Graphics(0));
        own.Init(wave[0], wave[1], nullptr, nullptr, &fresh.Graphics(0));
        CQW_PhysicsComponent& p = fresh.Physics(0);
        p.m_aAxis[2] = GVector3(0, 0, 1);
        p.m_oState.fSpeed = 20.0f;
        // Forwards, 20 m/s would give a size of 30. Backwards the row with still wheels gives 0,
        // so the car's own speed adds nothing.
        p.m_vVelocity = GVector3(0, 0, -20.0f);
        for (int w : {0, 2}) {
            // Both wheels get half the speed because the side reports their sum: 22.5 + 22.5 = 45.
            // The size follows that sum up to a limit of 60, as the 100 row shows.
            p.GetWheel(w).m_vPointVelocity = GVector3(0, 0, -c.wheelSpeed / 2);
            own.SetState(w, eQW_WaterIn, 0.0f);
        }
        own.UpdateSide(0, 1.0f, false);  // the filter reaches its peak in one step
        EXPECT_NEAR(own.GetWheelSpeed(0), c.wheelSpeed, 1e-4f);
        EXPECT_NEAR(Size(0), c.size, 1e-3f);
        EXPECT_EQ(own.GetAlphaFilter(0).GetMaxHeigh(), 0.0f);  // nothing from speed to raise
    }
}

// The size is scaled by 1 - time / 0.2 in both states for having left the water: 30 becomes 15
// after 0.1 s and 7.5 after 0.15 s, then stays at 0. The None state does not fade, even after 5 s.
TEST_F(WaterSpraySides, OutOfTheWaterTheSideFadesOverAFifthOfASecond) {
    Drive(20.0f);
    struct Case {
        EQW_WaterWheelStatus state;
        float time, size;
    } cases[] = {{eQW_WaterLeft, 0.0f, 30.0f}, {eQW_WaterLeft, 0.1f, 15.0f}, {eQW_WaterLeftToo, 0.15f, 7.5f},
                 {eQW_WaterLeft, 0.2f, 0.0f},  {eQW_WaterLeft, 1.0f, 0.0f},  {eQW_WaterNone, 5.0f, 30.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " for " << c.time);
        Water(c.state, c.time);
        // A zero step leaves the filters where they are, so the change in size comes from the
        // wheels' state and time alone.
        spray.UpdateSide(0, 0.0f, false);
        EXPECT_NEAR(Size(0), c.size, 1e-3f);
    }
}

TEST_F(WaterSpraySides, TheCameraAlongTheCarFadesTheSideItSeesEdgeOn) {
    // Without a camera item the spray shows at 70 % of its alpha filter.
    Drive(20.0f);
    // Two calls are needed: the first raises the peak while the output stays at 0, the second lets
    // the output climb to it, since 180 per second covers 100 within 1 s.
    spray.UpdateSide(1, 0.0f, false);  // peak 100
    spray.UpdateSide(1, 1.0f, false);  // output 100
    EXPECT_EQ(spray.GetAlphaFilter(1).GetCurrHeigh(), 100.0f);
    EXPECT_EQ(Alpha(1), 70);
    EXPECT_EQ(material[1]->GetAmbient(0).a, 70);
    EXPECT_EQ(spray.CameraFactor(1), 0.0f);

    // A camera looking along car 1's direction, at cosine c with car 0 on one side.
    CCameraItem item;
    // The look direction is taken from the target's car. Targeting car 1 lets the rows turn the
    // camera while car 0, which carries the spray, stays put.
    item.GetCamBehavData()->m_poTarget = &cars.Camera(1);
    cars.Camera(0).SetActiveCamera(&item);
    // On the side looked towards, the factor falls from 1 to 0 as the cosine goes from 0.843 to
    // 0.88, stays 0 up to 0.96 and is back at 1 from 0.997. So 0.85 gives 0.81 and 0.98 gives
    // 0.54. The other side keeps 1, and so does a camera facing backwards.
    struct Case {
        float cosine;
        int towards;  // +1: the camera looks towards +x (side 1), -1 towards side 0
        float side0, side1;
    } cases[] = {
        {0.85f, 1, 1.0f, (0.88f - 0.85f) / 0.037f},  {0.85f, -1, (0.88f - 0.85f) / 0.037f, 1.0f},
        {0.92f, 1, 1.0f, 0.0f},                      {0.98f, 1, 1.0f, (0.98f - 0.96f) / 0.037f},
        {0.84f, 1, 1.0f, 1.0f},                      {0.998f, 1, 1.0f, 1.0f},
        {-0.9f, 1, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cosine << " towards " << c.towards);
        // The horizontal part has length 1 and the height of 0.3 must not count: normalising with
        // it would turn 0.85 into 0.814 and the factor into 1.
        cars.Physics(1).m_aAxis[2] = GVector3(c.towards * std::sqrt(1.0f - c.cosine * c.cosine), 0.3f, c.cosine);
        EXPECT_NEAR(spray.CameraFactor(0), c.side0, 1e-4f);
        EXPECT_NEAR(spray.CameraFactor(1), c.side1, 1e-4f);
    }
    // Straight up or down there is no horizontal angle: fully shown.
    cars.Physics(1).m_aAxis[2] = GVector3(0, 1, 0);
    EXPECT_EQ(spray.CameraFactor(1), 1.0f);
    cars.Physics(1).m_aAxis[2] = GVector3(0.5268f, 0, 0.85f);
    spray.UpdateSide(1, 0.0f, false);
    // The factor moves only the last 30 % of the alpha: 0.81 gives 100 x (0.243 + 0.7), truncated
    // to 94.
    EXPECT_EQ(Alpha(1), int(100.0f * (0.3f * spray.CameraFactor(1) + 0.7f)));
}

TEST_F(WaterSpraySides, TheTextureScrollsAndTheSidesTakeTurns) {
    // The first update multiplies the loaded shift by ten, even with a zero step and the car
    // standing still.
    spray.UpdateSide(1, 0.0f, false);
    float u = 0, v = 0;
    material[1]->GetUVShift(u, v, 0);
    EXPECT_FLOAT_EQ(u, 5.0f);
    EXPECT_FLOAT_EQ(v, 2.5f);
    material[0]->GetUVShift(u, v, 0);
    EXPECT_FLOAT_EQ(u, 0.5f);  // the other side waits for its frame
    // Each frame one side, stepped by twice the frame time.
    Drive(20.0f);
    // Zero steps raise both peaks to 100 and leave both outputs at 0, so the frames below start
    // from the same point on each side.
    spray.UpdateSide(0, 0.0f, false);
    spray.UpdateSide(1, 0.0f, false);
    int changed[2] = {0, 0};
    // Two turns bring a side to 72, still under its peak of 100, so each change is a full climb of
    // 36. Which side goes first is left open.
    for (int f = 0; f < 4; ++f) {
        const float before[2] = {spray.GetAlphaFilter(0).GetCurrHeigh(), spray.GetAlphaFilter(1).GetCurrHeigh()};
        spray.Update(0.1f, false);
        for (int side = 0; side < 2; ++side) {
            const float after = spray.GetAlphaFilter(side).GetCurrHeigh();
            if (after != before[side]) {
                ++changed[side];
                EXPECT_NEAR(after - before[side], 180.0f * 0.2f, 1e-3f);
            }
        }
    }
    EXPECT_EQ(changed[0], 2);
    EXPECT_EQ(changed[1], 2);
    // Hidden with the car's parts, both at once in a split screen.
    spray.SetHidden(true);
    // SetHidden only records the wish, and the side's next update passes it on to the model.
    // HideWaves below acts on the models at once and resets the recorded state too.
    spray.UpdateSide(0, 0.0f, false);
    EXPECT_TRUE(wave[0]->GetFlags() & NOX::eObject3dHidden);
    spray.HideWaves(false);
    EXPECT_FALSE(spray.IsHidden());
    EXPECT_FALSE(wave[0]->GetFlags() & NOX::eObject3dHidden);
    spray.HideWaves(true);
    // The flags of both waves are ANDed, so the bit survives only if both are hidden.
    EXPECT_TRUE(wave[0]->GetFlags() & wave[1]->GetFlags() & NOX::eObject3dHidden);
}

TEST_F(WaterSpraySides, TheFramesAllocateNothing) {
    Drive(25.0f);
    Water(eQW_WaterIn, 0.0f);
    // One update runs before the count starts, so that anything allocated once on first use is
    // left out.
    spray.Update(1.0f / 60.0f, false);
    const long before = TestSupport::AllocationCount::Now();
    // Passing true on every seventh frame, 18 of the 120, takes the path that updates both sides
    // at once as well as the alternating one.
    for (int f = 0; f < 120; ++f) spray.Update(1.0f / 60.0f, f % 7 == 0);
    EXPECT_EQ(TestSupport::AllocationCount::Now() - before, 0);
}

// The spray of a loaded car, from "Wave.bin" beside the car's archive.
class WaterSpraySetUp : public CarModelTest::CarModel {
protected:
    void SetUp() override {
        CarModel::SetUp();
        PutCar(CarModelTest::CarParts());
        graphics = &cars.Graphics(0);
        graphics->SetScene(world);
        CVehicleCfg cfg = Cfg("Car");
        ASSERT_TRUE(graphics->Load(&cfg, nullptr, nullptr, false, nullptr, true));
        // The race refers to these settings rather than copying them, so a test can still set
        // m_bWet after this and the next Init sees it.
        race.SetSettings(&settings);
        cars.Physics(0).SetRace(&race);
    }
    void TearDown() override {
        // The spray is dropped first, before the base class takes down what the car was loaded
        // into.
        graphics->SetSprinklingOfWater(nullptr);
        CarModel::TearDown();
    }
    // The wave archive, with or without its dummy (the waves then at the top).
    void PutWaves(bool dummy) {
        NOX::CWorld* waves = NOX::CGenericWorld::Create();
        waves->Initialize();
        waves->SetFlags(3);
        NOX::CModel3d* holder = nullptr;
        if (dummy) {
            holder = Wave("dummy_Wave@Wave");
            waves->GetObjects3dManager()->Add(holder);
        }
        for (const char* name : {"W_Wave_L@Wave", "W_Wave_R@Wave"}) {
            NOX::CModel3d* w = Wave(name);
            if (holder) holder->AddChild(w);
            else waves->GetObjects3dManager()->Add(w);
            // Wave() hands over a reference; once the dummy or the manager holds the model, this
            // one is given back.
            NOX::Release(w);
        }
        NOX::Release(holder);
        GameWorldTest::WriteArchive(waves, "dvd:Cars\\Wave.bin");
    }
    // The caller owns the returned model. The mesh and material are released here because the
    // model keeps the mesh and the mesh keeps the material.
    static NOX::CModel3d* Wave(const char* name) {
        NOX::CModel3d* model = NOX::CObjects3dManager::Create<NOX::CModel3d>(NOX::CModel3d::kClassId);
        model->SetName(NOX::GString(name));
        NOX::CWIIGenericMaterial* m = NOX::CMaterialManager::Create<NOX::CWIIGenericMaterial>();
        NOX::CMesh* mesh = MeshTest::MakeMesh(NOX::eMESHPRIMITIVE_TRIANGLELIST,
                                              {GVector3(0, 0, 0), GVector3(0.1f, 0, 0), GVector3(0, 0.1f, 0)});
        mesh->AddMaterial(m);
        model->AddMesh(mesh);
        NOX::Release(mesh);
        NOX::Release(m);
        return model;
    }
    void Init() { graphics->InitSprinklingOfWater("dvd:Cars\\Car.dat", graphics->GetModel()); }

    CarFrameTest::Cars cars{1, false};
    CQW_GraphicsComponent* graphics = nullptr;
    CAbsRaceSettings settings{};
    CAbsRace race;
};

TEST_F(WaterSpraySetUp, AWetRaceHangsTheWavesOnTheCarOnce) {
    // The archive is complete from the start, so the missing spray after the first Init can only
    // come from the dry race.
    PutWaves(true);
    Init();
    EXPECT_EQ(graphics->GetSprinklingOfWater(), nullptr);  // a dry race
    settings.m_bWet = true;
    Init();
    CQW_SprinklingOfWater* spray = graphics->GetSprinklingOfWater();
    ASSERT_NE(spray, nullptr);
    ASSERT_NE(spray->GetWave(0), nullptr);
    ASSERT_NE(spray->GetWave(1), nullptr);
    EXPECT_TRUE(spray->GetWave(0)->GetId().IsEqual("W_Wave_L@Wave"));
    EXPECT_TRUE(spray->GetWave(1)->GetId().IsEqual("W_Wave_R@Wave"));
    // The waves are not moved out of their dummy: the dummy itself becomes a child of the car's
    // model and brings both along, hidden until the spray shows them.
    NOX::CObject3d* dummy = spray->GetWave(0)->GetParent();
    ASSERT_NE(dummy, nullptr);
    EXPECT_TRUE(dummy->GetId().IsEqual("dummy_Wave@Wave"));
    EXPECT_EQ(dummy->GetParent(), graphics->GetModel());
    EXPECT_TRUE(Hidden(dummy));
    EXPECT_NE(spray->GetWaveMaterial(0), nullptr);
    EXPECT_EQ(spray->GetOwner(), graphics);
    // A second set-up changes nothing.
    const unsigned long children = graphics->GetModel()->GetChildren().size();
    Init();
    EXPECT_EQ(graphics->GetSprinklingOfWater(), spray);
    EXPECT_EQ(graphics->GetModel()->GetChildren().size(), children);
}

TEST_F(WaterSpraySetUp, WithoutTheDummyOrARaceThereIsNoSpray) {
    settings.m_bWet = true;
    PutWaves(false);
    Init();
    EXPECT_EQ(graphics->GetSprinklingOfWater(), nullptr);
    // Each step takes away one condition and restores the one before. With the full archive back,
    // the missing race alone must prevent the spray.
    PutWaves(true);
    cars.Physics(0).SetRace(nullptr);
    Init();
    EXPECT_EQ(graphics->GetSprinklingOfWater(), nullptr);
    // Nor without the archive.
    cars.Physics(0).SetRace(&race);
    // The archive is looked for in the folder of the path passed in, and nothing was written to
    // this one.
    graphics->InitSprinklingOfWater("dvd:Elsewhere\\Car.dat", graphics->GetModel());
    EXPECT_EQ(graphics->GetSprinklingOfWater(), nullptr);
}

}  // namespace
