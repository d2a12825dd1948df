// A race car's frame: the car and its wheels placed at the vehicle, the camera's test and
// the render masks, the tunnel, the lights, the ground's light.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Engine/Camera/CCamera.h"
#include "Engine/Scene/CFrustum.h"
#include "GameLib/Vehicle/STerrain.h"
#include "GameLib/World/CQW_GlowGroup.h"
#include "GameLib/World/SQW_Glow.h"
#include "tests/GameLib/CarGraphics/CarFrameRig.h"
#include "tests/GameLib/CarGraphics/CarModelRig.h"
#include "tools/glwwrite/GlwWriter.h"

namespace {

using CarFrameTest::Cars;
using CarFrameTest::SlotPoolsScope;
using CarModelTest::CarParts;
using NOX::GMatrix;
using NOX::GVector3;

// Checks what a race car's graphics component does with the physics state in one frame: it writes
// wheel, body, engine or pedal values, calls an update method, and compares the resulting
// matrices, masks, shown models and glows with values worked out by hand. Most tests first build a
// car through LoadCar, since the update has nothing to place or hide until a model is loaded.
// State set on the physics side shows in the graphics only after the matching update call, so the
// order is set, update, then expect. The multi-screen switch is static and shared between cars, so
// a test that depends on the view sets it itself.
constexpr float kPi = 3.14159265358979f;
constexpr float kStep = 1.0f / 60.0f;

class CarFrame : public CarModelTest::CarModel {
protected:
    // One car of the test model with the glow file beside its archive: the front group
    // holds a glow of each of the kinds 1, 2, 17 and 18, the rear one 5, 6 and 12.
    void LoadCar(Cars& cars) {
        // The glow file is built in memory and put in the test's file system before Load runs, so
        // the car finds it beside its archive. The kinds chosen here are the ones the light tests
        // later look up.
        GlwWrite::SFile file;
        const struct {
            const char* name;
            std::vector<int> kinds;
        } groups[] = {{"Front_Lights", {1, 2, 17, 18}}, {"Back_Lights", {5, 6, 12}}};
        for (const auto& g : groups) {
            GlwWrite::SGroup group;
            group.name = g.name;
            group.texture = "halo.png";
            for (int kind : g.kinds) {
                GlwWrite::SGlow glow;
                glow.id = kind;
                group.glows.push_back(glow);
            }
            file.groups.push_back(group);
        }
        std::string text, error;
        // A fatal assertion needs a function returning void, which is why LoadCar hands back
        // nothing. On failure it leaves LoadCar only, and the calling test carries on.
        ASSERT_TRUE(GlwWrite::WriteGlw(file, text, error)) << error;
        fs.Put("dvd:Cars\\Car.glw", text);
        PutCar(CarParts());
        cars.Graphics(0).SetScene(world);
        CVehicleCfg cfg = Cfg("Car");
        // The null fifth argument means there is no loaded car to clone from, so the model is
        // imported from the archive just put in place.
        ASSERT_TRUE(cars.Graphics(0).Load(&cfg, nullptr, nullptr, false, nullptr, true));
    }
    // Whether every glow of the kind in the group is on (false when the group has none).
    static bool GlowsOn(const NOX::CObject3d* group, int kind) {
        // The cast is unchecked, so the caller must pass a glow group that exists. One dark glow
        // of the kind is enough for false, and so is a kind the group lacks; an expected false
        // therefore says something only for a kind LoadCar put in that group.
        const CQW_GlowGroup* glows = static_cast<const CQW_GlowGroup*>(group);
        bool any = false;
        for (int i = 0; i < glows->GetNumGlows(); ++i) {
            if (glows->GetGlow(i)->m_iId != kind) continue;
            if (!glows->GetGlow(i)->m_bVisible) return false;
            any = true;
        }
        return any;
    }
    bool PartShown(CQW_GraphicsComponent& car, int part) { return !Hidden(car.GetPart(part).Get3dModel()); }
    static void ExpectMatrix(const GMatrix& actual, const GMatrix& expected) {
        // Element by element, so a failure names the row and column that differ; the tolerance
        // absorbs rounding in the sines and cosines.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual(r, c), expected(r, c), 1e-5f) << r << "," << c;
    }

    // A member, so it lasts for the whole test; GoogleTest builds a new fixture for every TEST_F,
    // which gives each test its own scope.
    SlotPoolsScope pools;
};

TEST_F(CarFrame, TheRootSitsAtTheBodyMovedBackByTheCentreOfMass) {
    Cars cars(1, false);
    LoadCar(cars);
    CQW_PhysicsComponent& p = cars.Physics(0);
    // Turned a quarter about y, tilted nose down a little.
    const float c = std::cos(0.1f), s = std::sin(0.1f);
    // The rows must stay unit length and perpendicular for the matrix to be a pure rotation. The
    // third is the cross product of the first two, (c, -s, 0).
    p.m_aAxis[0] = GVector3(0, 0, -1);
    p.m_aAxis[1] = GVector3(s, c, 0);
    p.m_aAxis[2] = GVector3(c, -s, 0);
    p.m_vPosition = GVector3(5.0f, 1.0f, 7.0f);
    p.m_vCGOffset = GVector3(0.0f, 0.5f, 0.2f);
    CQW_GraphicsComponent& car = cars.Graphics(0);
    car.UpdateMatrix(GVector3(0, 0, 0), 1.0f, 0.9f, NOX::CFrustum());
    GMatrix expected(GMatrix::IdentityFlag);
    for (int r = 0; r < 3; ++r) {
        expected(r, 0) = p.m_aAxis[r].x;
        expected(r, 1) = p.m_aAxis[r].y;
        expected(r, 2) = p.m_aAxis[r].z;
    }
    // The offset is measured along the body's own axes, so it is turned with the body before being
    // subtracted. Its x is 0, so the first axis drops out. With a tilt of 0.1 the root lands near
    // (4.751, 0.522, 7).
    expected.SetTranslation(p.m_vPosition - p.m_aAxis[1] * 0.5f - p.m_aAxis[2] * 0.2f);
    ExpectMatrix(car.GetModel()->GetLocalMatrix(), expected);
    ExpectMatrix(car.GetWorldMatrix(), expected);
    // The key: the squared camera distance scaled by the view factor.
    const GVector3 d = (GVector3(1, 2, 3) - expected.GetTranslation()) * 0.5f;
    // The factor scales the vector before squaring, so it enters the key squared: a squared
    // distance of about 32.25 with factor 0.5 gives about 8.06, not 16.1.
    EXPECT_NEAR(car.UpdateMatrix(GVector3(1, 2, 3), 0.5f, 0.9f, NOX::CFrustum()), d.Dot(d), 1e-3f);
}

TEST_F(CarFrame, RenderMaskFromTheCamerasView) {
    Cars cars(1, false);
    LoadCar(cars);
    // The world's lists must be filled before InitVisibilityData, which looks the car's model up
    // in them; with empty lists it would store kNotListed.
    world->InitFastRenderDynModels(&world->GetFastRenderDynModels(), world->GetDynamicWorld()->GetObjects3dManager(),
                                   world->GetDynamicWorld()->GetAlphaObjects3dManager());
    CQW_GraphicsComponent& car = cars.Graphics(0);
    car.InitVisibilityData();
    const int index = car.GetVisibility()[0];
    // Fatal, because the index is used on the model and flag arrays below and kNotListed is no
    // valid position in them.
    ASSERT_NE(index, CQW_GraphicsComponent::kNotListed);
    ASSERT_EQ(world->GetFastRenderDynModels().m_aModels[index], car.GetModel());
    NOX::CCamera* camera = NOX::CCamera::Create();
    // With the identity matrix the camera stands at the origin looking along +z, so a car at z =
    // 20 lies between the planes at 1 and 1000 and one at z = -20 is behind it.
    camera->SetLocalMatrix(GMatrix(GMatrix::IdentityFlag));
    camera->SetProjPerspective(60.0f, 640.0f / 480.0f, 1.0f, 1000.0f);
    camera->SetViewport(NOX::SViewport{0, 0, 640, 480});
    NOX::CFrustum frustum;
    camera->BuildWorldFrustum(frustum);
    // The last row puts the car behind the origin with no camera and still expects it in view,
    // which shows that several screens bypass the camera's test. The three masks tell apart seen
    // by the camera (2), not seen (4) and several screens (1).
    struct Case {
        const char* name;
        bool multi, camera;
        float z;  // the car's place on the camera's axis
        bool inView;
        unsigned char mask;
    } const cases[] = {
        {"in front of the camera", false, true, 20.0f, true, 2},
        {"behind it", false, true, -20.0f, false, 4},
        {"no camera", false, false, 20.0f, false, 4},
        {"several screens", true, false, -20.0f, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQW_GraphicsComponent::s_bMulti = c.multi;
        world->SetCurrentCamera(c.camera ? camera : nullptr);
        cars.Physics(0).m_vPosition = GVector3(0.0f, 0.0f, c.z);
        car.UpdateMatrix(GVector3(0, 0, 0), 1.0f, 0.9f, frustum);
        EXPECT_EQ(car.IsInView(), c.inView);
        EXPECT_EQ(world->GetFastRenderDynModels().m_aModelFlags[index], c.mask);
    }
    // Detached before the release so the world does not keep pointing at the camera, whichever
    // case ran last.
    world->SetCurrentCamera(nullptr);
    NOX::Release(camera);
}

TEST_F(CarFrame, ACarTheWorldDoesNotListWritesNoMask) {
    Cars cars(1, false);
    LoadCar(cars);
    CQW_GraphicsComponent& car = cars.Graphics(0);
    car.InitVisibilityData();  // no fast-drawn lists yet
    EXPECT_EQ(car.GetVisibility()[0], CQW_GraphicsComponent::kNotListed);
    // Several screens put the car in view, so a listed car would have mask 1 written here. The
    // empty flag array shows that the missing index stops the write.
    CQW_GraphicsComponent::s_bMulti = true;
    car.UpdateMatrix(GVector3(0, 0, 0), 1.0f, 0.9f, NOX::CFrustum());
    EXPECT_TRUE(world->GetFastRenderDynModels().m_aModelFlags.empty());
}

TEST_F(CarFrame, WheelsTurnAndSpinAsTheirRowsSay) {
    Cars cars(1, false);
    LoadCar(cars);
    CQW_PhysicsComponent& p = cars.Physics(0);
    p.m_vCGOffset = GVector3(0.0f, 0.5f, 0.2f);
    // Only wheel 0 gets a steering angle, yet the expected rows turn wheels 0 and 1 alike, so both
    // front wheels follow this one value.
    p.GetWheel(0).m_fSteerAngle = 1.5f;  // beyond the 3/8 half turn
    const float spins[4] = {0.3f, -1.2f, 2.0f, 4.0f};
    for (int i = 0; i < 4; ++i) {
        p.GetWheel(i).m_oStatus.fAngle = spins[i];
        // Compression differs from wheel to wheel (0, 0.02, 0.04, 0.06), so a wheel given
        // another's value would fail.
        p.GetWheel(i).m_oStatus.fCompression = 0.02f * i;
        p.GetWheel(i).m_vModelOffset = GVector3(i % 2 ? -0.8f : 0.8f, -0.2f, i < 2 ? 1.1f : -1.5f);
    }
    CQW_GraphicsComponent& car = cars.Graphics(0);
    CQW_GraphicsComponent::s_bMulti = true;
    car.UpdateMatrix(GVector3(0, 0, 0), 1.0f, 0.9f, NOX::CFrustum());
    // The steering of 1.5 is held at 3/8 of pi, about 1.178, and taken from a half turn, leaving y
    // = 5/8 of pi, about 1.963.
    const float y = kPi - 3.0f * kPi / 8.0f;
    const float cy = std::cos(y), sy = std::sin(y);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Wheels 0 and 2 sit on the +x side and are turned round relative to the other side, so
        // their spin is negated to roll the same way.
        const float a = (i == 0 || i == 2) ? -spins[i] : spins[i];
        const float ca = std::cos(a), sa = std::sin(a);
        // The rear rows are the front rows with no steering: put y = pi, so cy = -1 and sy = 0,
        // into row set 0 and it becomes set 2; set 1 becomes set 3 the same way.
        const float rows[4][3][3] = {
            {{cy, 0, -sy}, {sa * sy, ca, sa * cy}, {ca * sy, -sa, ca * cy}},
            {{-cy, 0, sy}, {-sa * sy, ca, -sa * cy}, {-ca * sy, -sa, -ca * cy}},
            {{-1, 0, 0}, {0, ca, -sa}, {0, -sa, -ca}},
            {{1, 0, 0}, {0, ca, sa}, {0, -sa, ca}},
        };
        GMatrix expected(GMatrix::IdentityFlag);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) expected(r, c) = rows[i][r][c];
        // The centre of mass offset is added back because the root was moved by it, and
        // compression lifts the wheel along y. Wheel 1 ends at (-0.8, 0.32, 1.3).
        expected.SetTranslation(p.GetWheel(i).m_vModelOffset + p.m_vCGOffset + GVector3(0.0f, 0.02f * i, 0.0f));
        ExpectMatrix(car.GetWheelModel(i)->GetLocalMatrix(), expected);
    }

    // Out of view only the positions follow.
    CQW_GraphicsComponent::s_bMulti = false;
    GMatrix before[4];
    for (int i = 0; i < 4; ++i) {
        before[i] = car.GetWheelModel(i)->GetLocalMatrix();
        p.GetWheel(i).m_oStatus.fAngle += 1.0f;
        p.GetWheel(i).m_oStatus.fCompression = 0.1f;
    }
    p.GetWheel(0).m_fSteerAngle = 0.0f;
    car.UpdateMatrix(GVector3(0, 0, 0), 1.0f, 0.9f, NOX::CFrustum());
    ASSERT_FALSE(car.IsInView());
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Keeps the old rotation and replaces only the position. The extra radian of spin and the
        // straightened steering would show here if they were applied out of view.
        GMatrix expected = before[i];
        expected.SetTranslation(p.GetWheel(i).m_vModelOffset + p.m_vCGOffset + GVector3(0.0f, 0.1f, 0.0f));
        ExpectMatrix(car.GetWheelModel(i)->GetLocalMatrix(), expected);
    }
}

TEST_F(CarFrame, TunnelTimeRisesAndFallsOverThreeTenths) {
    Cars cars(1, false);
    // No model is loaded: the tunnel share needs only the wheels' terrain and the time carried
    // from call to call.
    CQW_GraphicsComponent& car = cars.Graphics(0);
    STerrain tunnel, road;
    tunnel.SetDefaults(16);
    road.SetDefaults(0);
    for (int i = 0; i < 4; ++i) cars.Physics(0).GetWheel(i).SetTerrain(&tunnel);
    EXPECT_NEAR(car.ComputeTunnelPercentage(0.1f, false), 1.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(car.ComputeTunnelPercentage(0.1f, false), 2.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(car.ComputeTunnelPercentage(0.1f, false), 1.0f, 1e-5f);
    EXPECT_EQ(car.ComputeTunnelPercentage(0.1f, false), 1.0f);  // held at 0.3 s
    cars.Physics(0).GetWheel(2).SetTerrain(&road);  // one wheel out is outside
    // This also proves the cap: 0.3 - 0.15 leaves 0.15 s, a share of 0.5, whereas an uncapped 0.4
    // s would leave 0.25 s and give about 0.83.
    EXPECT_NEAR(car.ComputeTunnelPercentage(0.15f, false), 0.5f, 1e-5f);
    EXPECT_EQ(car.ComputeTunnelPercentage(0.15f, false), 0.0f);
    EXPECT_EQ(car.ComputeTunnelPercentage(0.15f, false), 0.0f);
    cars.Physics(0).GetWheel(2).SetTerrain(&tunnel);
    car.ComputeTunnelPercentage(0.2f, false);
    // The wheels are all back in the tunnel with 0.2 s gathered, so without the reset this call
    // would reach 1.
    EXPECT_EQ(car.ComputeTunnelPercentage(0.2f, true), 0.0f);  // a reset counts as outside
}

TEST_F(CarFrame, ATapOfTheBrakeLightsTheStopLightsForASecondOfSteps) {
    Cars cars(1, false);
    LoadCar(cars);
    CQW_PhysicsComponent& p = cars.Physics(0);
    p.SetFlags(CVehicle::eFlag_AI);
    CQW_GraphicsComponent& car = cars.Graphics(0);
    cars.manager.PostPhysicsUpdate(kStep);  // the step length the lights count in
    p.m_oState.fBrake = 0.5f;
    car.UpdateRearLights();
    ASSERT_TRUE(car.AreBrakeLightsOn());
    EXPECT_TRUE(PartShown(car, eQW_RearRightStop));
    EXPECT_TRUE(PartShown(car, eQW_CentralStop));
    EXPECT_TRUE(GlowsOn(car.GetRearGlows(), 6));
    EXPECT_TRUE(GlowsOn(car.GetRearGlows(), 12));
    p.m_oState.fBrake = 0.0f;
    // Starts at 1 for the update made with the pedal down, so steps - 1 counts the updates since
    // its release.
    int steps = 1;
    // The limit of 200 ends the loop if the lights never go out, and the time check below then
    // fails.
    while (car.AreBrakeLightsOn() && steps < 200) {
        car.UpdateRearLights();
        ++steps;
    }
    // At a sixtieth of a second per step the lights must last 60 to 62 updates after the release;
    // the small margin allows for rounding in the summed time.
    EXPECT_GE((steps - 1) * kStep, 1.0f - 1e-4f);
    EXPECT_LE((steps - 1) * kStep, 1.0f + 2.0f * kStep);
    EXPECT_FALSE(PartShown(car, eQW_RearRightStop));
    EXPECT_FALSE(PartShown(car, eQW_CentralStop));
    EXPECT_FALSE(GlowsOn(car.GetRearGlows(), 5));
    EXPECT_EQ(car.GetBrakeLightTime(), 0.0f);

    // The player's car follows the pedal at once.
    p.ClearFlags(CVehicle::eFlag_AI);
    p.SetFlags(CVehicle::eFlag_Human);
    p.m_oState.fBrake = 0.5f;
    car.UpdateRearLights();
    EXPECT_TRUE(car.AreBrakeLightsOn());
    p.m_oState.fBrake = 0.0f;
    car.UpdateRearLights();
    EXPECT_FALSE(car.AreBrakeLightsOn());
}

TEST_F(CarFrame, ReverseGearLightsTheReversingLights) {
    Cars cars(1, false);
    LoadCar(cars);
    CQW_GraphicsComponent& car = cars.Graphics(0);
    // Gear 0 is reverse. It comes first, so the later gears also check that lights already on are
    // put out.
    for (signed char gear : {0, 1, 3}) {
        SCOPED_TRACE(gear);
        cars.Physics(0).m_oEngine.m_cGear = gear;
        car.UpdateRearLights();
        EXPECT_EQ(PartShown(car, eQW_RearRightReverse), gear == 0);
        EXPECT_EQ(PartShown(car, eQW_RearLeftReverse), gear == 0);
    }
}

TEST_F(CarFrame, BrokenLampsShowTheirBrokenGlassAndLoseTheirGlows) {
    Cars cars(1, false);
    LoadCar(cars);
    CQW_GraphicsComponent& car = cars.Graphics(0);
    car.UpdateFrontLights();
    for (int kind : {1, 2, 17, 18}) EXPECT_TRUE(GlowsOn(car.GetFrontGlows(), kind)) << kind;
    EXPECT_FALSE(PartShown(car, eQW_FrontRightGlassBroken));

    // Setting the state alone does not swap the models; the next light update does. On the front
    // right lamp hang kinds 2 and 18, while 1 and 17 belong to the left and must stay on.
    car.GetPart(eQW_FrontRightGlass).SetPartState(eQW_PartBroken);
    car.UpdateFrontLights();
    EXPECT_FALSE(PartShown(car, eQW_FrontRightGlass));
    EXPECT_TRUE(PartShown(car, eQW_FrontRightGlassBroken));
    EXPECT_FALSE(GlowsOn(car.GetFrontGlows(), 2));
    EXPECT_FALSE(GlowsOn(car.GetFrontGlows(), 18));
    EXPECT_TRUE(GlowsOn(car.GetFrontGlows(), 1));
    EXPECT_TRUE(GlowsOn(car.GetFrontGlows(), 17));
    EXPECT_TRUE(PartShown(car, eQW_FrontLeftGlass));

    // A broken right tail light: its broken model, no lit, stop or reversing model, no glow.
    car.GetPart(eQW_RearRightLight).SetPartState(eQW_PartBroken);
    // Reverse gear and a pressed brake would light the stop and reversing models of a whole lamp,
    // so their absence on the right comes from the break. The left stop light still shows.
    cars.Physics(0).m_oEngine.m_cGear = 0;
    cars.Physics(0).m_oState.fBrake = 0.5f;
    car.UpdateRearLights();
    EXPECT_TRUE(PartShown(car, eQW_RearRightLightBroken));
    for (int part : {eQW_RearRightLight, eQW_RearRightLightLit, eQW_RearRightStop, eQW_RearRightReverse})
        EXPECT_FALSE(PartShown(car, part)) << part;
    EXPECT_FALSE(GlowsOn(car.GetRearGlows(), 6));
    EXPECT_TRUE(GlowsOn(car.GetRearGlows(), 5));
    EXPECT_TRUE(PartShown(car, eQW_RearLeftStop));
}

TEST(CarGroundLight, GroundColourIsTheWeightedMeanOfTheCorners) {
    const GVector3 k[3] = {GVector3(0, 0, 0), GVector3(2, 0, 0), GVector3(0, 0, 4)};
    // Pure red, green and blue make each component of the result the weight of one corner.
    const NOX::GColor colours[3] = {NOX::GColor(255, 0, 0, 255), NOX::GColor(0, 255, 0, 255),
                                    NOX::GColor(0, 0, 255, 255)};
    const GVector3 points[] = {GVector3(0.5f, 0, 1.0f), GVector3(1.0f, 0, 0.5f), GVector3(0.2f, 0, 3.0f)};
    for (const GVector3& p : points) {
        SCOPED_TRACE(p.x);
        float d[3];
        for (int i = 0; i < 3; ++i) d[i] = (p - k[i]).Dot(p - k[i]);
        // Weights go by the inverse of the squared distance, multiplied through by all three
        // distances so that a point on a corner does not divide by zero. For (0.5, 0, 1) the
        // squares are 1.25, 3.25 and 9.25, s is 45.6875, and the weights are about 0.658, 0.253
        // and 0.089.
        const float s = d[0] * d[1] + d[1] * d[2] + d[0] * d[2];
        const GVector3 expected(d[1] * d[2] / s, d[0] * d[2] / s, d[0] * d[1] / s);
        const GVector3 g = CQW_GraphicsComponent::GroundColor(p, k, colours);
        EXPECT_NEAR(g.x, expected.x, 1e-5f);
        EXPECT_NEAR(g.y, expected.y, 1e-5f);
        EXPECT_NEAR(g.z, expected.z, 1e-5f);
    }
    // On a corner the corner's colour.
    const GVector3 g = CQW_GraphicsComponent::GroundColor(k[1], k, colours);
    // At corner 1 its distance is 0, so both products containing it vanish and green is left with
    // the whole weight.
    EXPECT_NEAR(g.y, 1.0f, 1e-6f);
}

TEST_F(CarFrame, TheGroundsLightIsSmoothedIntoTheCarsColours) {
    Cars cars(1, false);
    LoadCar(cars);
    CQW_GraphicsComponent& car = cars.Graphics(0);
    // The store must be filled before the lighting update, which writes the scaled colours into
    // its materials.
    car.InitMatStore();
    CQW_PhysicsComponent& p = cars.Physics(0);
    // Two wheels on a grey triangle of shade 102 (brightness 0.4), two in the air.
    for (int i = 0; i < 4; ++i) {
        CWheel& w = p.GetWheel(i);
        w.m_oColliInfo.m_ucHit = i < 2 ? 1 : 0;
        w.m_oColliInfo.m_vHitPoint = GVector3(0.3f, 0.0f, 0.3f);
        w.m_oColliInfo.m_aHitCorners[0] = GVector3(0, 0, 0);
        w.m_oColliInfo.m_aHitCorners[1] = GVector3(1, 0, 0);
        w.m_oColliInfo.m_aHitCorners[2] = GVector3(0, 0, 1);
        // With one shade at the three corners the weighting cannot matter, and the ground colour
        // is 102 / 255 = 0.4 wherever the wheel touches.
        for (NOX::GColor& c : w.m_oColliInfo.m_aShade) c = NOX::GColor(102, 102, 102, 255);
    }
    car.SetLightFactor(1.0f);
    // The new factor takes 0.3 of the ground's brightness and 0.7 of the previous factor, here 1,
    // giving 0.82. Wheels in the air are left out of the mean; counted as black they would pull it
    // down to 0.76.
    EXPECT_NEAR(car.UpdateCarLighting(true, 0.0f), 0.3f * 0.4f + 0.7f, 1e-5f);
    EXPECT_NEAR(car.GetGroundColor(0).x, 0.4f, 1e-5f);
    const NOX_ModelMaterialStore& store = car.GetMaterialStore();
    ASSERT_GT(store.GetSize(), 0u);
    const float k = car.GetLightFactor();
    // The scaled colour is truncated, not rounded: at 0.82 a stored red of 255 would become 209.
    EXPECT_EQ(store.GetAt(0)->GetDiffuse(0).r, static_cast<unsigned char>(static_cast<int>(k * store.GetRed()[0])));

    // No wheel on the ground: nothing changes.
    for (int i = 0; i < 4; ++i) p.GetWheel(i).m_oColliInfo.m_ucHit = 0;
    // The 0 returned only reports that no ground was found; the car's own factor stays as it was.
    EXPECT_EQ(car.UpdateCarLighting(true, 0.0f), 0.0f);
    EXPECT_EQ(car.GetLightFactor(), k);
    // The wet fixes it at 0.4.
    p.GetWheel(3).m_oColliInfo.m_ucHit = 1;
    car.SetWet(true);
    EXPECT_EQ(car.UpdateCarLighting(true, 0.0f), 0.4f);
    EXPECT_EQ(car.GetLightFactor(), 0.4f);
}

TEST_F(CarFrame, AnInactiveCarHidesItsPartsAndItsGlows) {
    Cars cars(1, false);
    LoadCar(cars);
    CQW_GraphicsComponent& car = cars.Graphics(0);
    // Keeps the car in view throughout, so the hiding below comes from the car being inactive and
    // not from the camera's test.
    CQW_GraphicsComponent::s_bMulti = true;
    car.UpdateMatrix(GVector3(0, 0, 0), 1.0f, 0.9f, NOX::CFrustum());
    car.Update(1.0f, kStep, true, 0, false);
    car.PostUpdateGlows(1.0f);
    EXPECT_TRUE(car.ArePartsShown());
    EXPECT_FALSE(Hidden(car.GetFrontGlows()));
    cars.Physics(0).SetCarActive(false);
    car.Update(1.0f, kStep, true, 0, false);
    // Parts are hidden by Update and glows are settled by this later call, so both run again after
    // the car is made inactive.
    car.PostUpdateGlows(1.0f);
    EXPECT_FALSE(car.ArePartsShown());
    EXPECT_TRUE(Hidden(car.GetPart(eQW_FrontBumper).Get3dModel()));
    EXPECT_TRUE(Hidden(car.GetFrontGlows()));
    EXPECT_TRUE(Hidden(car.GetRearGlows()));
}

}  // namespace
