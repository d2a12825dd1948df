// A car's projected shadow: the hull's corners and their classes, the light's clamp, the
// ground plane from the wheels, four-corner mode, and the frame's shadow control.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CameraLib/CCameraItem.h"
#include "CameraLib/CCameraMng.h"
#include "GameLib/Race/CAbsRace.h"
#include "Engine/Render/IVertexBuffer.h"
#include "Engine/Scene/CFrustum.h"
#include "Engine/Scene/CMesh.h"
#include "GameLib/CarGraphics/NOX_CarShadow.h"
#include "tests/GameLib/CarGraphics/CarFrameRig.h"
#include "tests/GameLib/CarGraphics/CarModelRig.h"

namespace {

using CarFrameTest::Cars;
using CarFrameTest::SlotPoolsScope;
using CarModelTest::CarParts;
using NOX::GVector3;

// The hull's twelve corners: four upper, four lower outer (the length's ends), four lower
// inner, each pair one on either side.
std::vector<GVector3> HullCorners() {
    // The lowest y is 0.1 and the upper corners stand at 1.0, so heights measured from the lowest
    // vertex come out as 0 and 0.9. The lower outer corners reach z = 2.2 and the lower inner ones
    // only 1.2, and that difference in length is what tells the two lower groups apart.
    return {GVector3(0.8f, 1.0f, 1.5f),   GVector3(-0.8f, 1.0f, 1.5f),  GVector3(0.8f, 1.0f, -1.5f),
            GVector3(-0.8f, 1.0f, -1.5f), GVector3(1.0f, 0.1f, 2.2f),   GVector3(-1.0f, 0.1f, 2.2f),
            GVector3(1.0f, 0.1f, -2.2f),  GVector3(-1.0f, 0.1f, -2.2f), GVector3(1.0f, 0.1f, 1.2f),
            GVector3(-1.0f, 0.1f, 1.2f),  GVector3(1.0f, 0.1f, -1.2f),  GVector3(-1.0f, 0.1f, -1.2f)};
}

// count vertices over the corners, each corner used, then round again.
std::vector<GVector3> HullVertices(const std::vector<GVector3>& corners, size_t count) {
    std::vector<GVector3> v;
    // The step of 5 has no common factor with 11, 12 or 13, the corner counts used here, so the
    // first round visits each corner once: with twelve it goes 0, 5, 10, 3, 8, 1 and so on. A
    // corner count divisible by 5 would leave corners out.
    for (size_t i = 0; i < count; ++i) v.push_back(corners[(i * 5) % corners.size()]);
    return v;
}

// A camera component whose mode the test chooses.
class ModeCamera : public CQW_CameraComponent {
public:
    int GetCurrentCameraMode() override { return mode; }
    int mode = CCameraItem::MODE_TV;
};

// The shadow archive has to be in place before the car loads: LoadCar writes a made-up one first,
// while a test using the disc's archive calls PutDiscShadow and then LoadPutCar. Ground then sets
// the wheel contacts from which the shadow's plane is worked out.
class CarShadow : public CarModelTest::CarModel {
protected:
    // The shadow's archive beside the cars': "chassis@Shadow" over these vertices.
    void PutShadow(const std::vector<GVector3>& vertices) {
        NOX::CWorld* shadow = NOX::CGenericWorld::Create();
        shadow->Initialize();
        shadow->SetFlags(3);
        NOX::CModel3d* model = NOX::CObjects3dManager::Create<NOX::CModel3d>(NOX::CModel3d::kClassId);
        model->SetName(NOX::GString("chassis@Shadow"));
        NOX::CMesh* mesh = MeshTest::MakeMesh(NOX::eMESHPRIMITIVE_TRIANGLELIST, vertices, {}, false,
                                              std::vector<unsigned char>(vertices.size(), 0));
        NOX::CMaterial* material = MeshTest::MakeMaterial();
        material->SetName(NOX::GString("shadow@Shadow"));
        mesh->AddMaterial(material);
        model->AddMesh(mesh);
        // The mesh and the material are released here only after they have been added to their
        // owners, which keep them from then on; the model is treated the same way below.
        NOX::Release(mesh);
        NOX::Release(material);
        shadow->GetObjects3dManager()->Add(model);
        NOX::Release(model);
        GameWorldTest::WriteArchive(shadow, "dvd:Cars\\Shadow.bin");
    }
    // The sample disc's shadow archive, as the world builder wrote it.
    void PutDiscShadow() {
        for (const char* ext : {".bin", ".ptr", ".res"}) {
            std::ifstream in(std::string(RR_SAMPLE_DISC) + "/Data/Cars/TestCar/Shadow" + ext, std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            // A file that can't be opened leaves the string empty, so a missing sample fails here
            // with its extension named. ASSERT returns from this helper only, so callers wrap the
            // call in ASSERT_NO_FATAL_FAILURE to end the test as well.
            ASSERT_FALSE(bytes.str().empty()) << ext;
            fs.Put(std::string("dvd:Cars\\Shadow") + ext, bytes.str());
        }
    }
    // A car of the test model with that shadow, upright at the origin.
    void LoadCar(Cars& cars, const std::vector<GVector3>& shadow) {
        PutShadow(shadow);
        LoadPutCar(cars);
    }
    // A car of the test model with the shadow archive already put.
    void LoadPutCar(Cars& cars) {
        PutCar(CarParts());
        cars.Graphics(0).SetScene(world);
        CVehicleCfg cfg = Cfg("Car");
        ASSERT_TRUE(cars.Graphics(0).Load(&cfg, nullptr, nullptr, false, nullptr, true));
        // Corners are stored relative to the model, so this offset is taken off before they are
        // placed about the car's centre; the test of corners falling along the light subtracts the
        // same 0.5 and 0.1 by hand.
        cars.Physics(0).m_vCGOffset = GVector3(0.0f, 0.5f, 0.1f);
        cars.Physics(0).m_vPosition = GVector3(0.0f, 0.5f, 0.0f);
    }
    // Every wheel on the plane through point with that normal, the contact under the
    // wheel's mounting place.
    static void Ground(CQW_PhysicsComponent& car, const GVector3& normal, float height) {
        // The four places cancel out in x and z, so the mean contact point is (0, height, 0)
        // whatever the slope. With a normal along (0, 1, -0.3) and height 0.2, the wheels at z =
        // 1.3 touch at y = 0.59 and those at z = -1.3 at y = -0.19, which average 0.2. The
        // normal's y must not be zero, as the height is divided by it.
        const GVector3 at[4] = {GVector3(0.8f, 0, 1.3f), GVector3(-0.8f, 0, 1.3f), GVector3(0.8f, 0, -1.3f),
                                GVector3(-0.8f, 0, -1.3f)};
        for (int i = 0; i < 4; ++i) {
            CQW_ColliInfo& ci = car.GetWheel(i).m_oColliInfo;
            ci.m_ucHit = 1;
            ci.m_vHitNormal = normal;
            // y on the plane n.(p - (0, height, 0)) = 0.
            const float y = height - (normal.x * at[i].x + normal.z * at[i].z) / normal.y;
            ci.m_vHitPoint = GVector3(at[i].x, y, at[i].z);
        }
    }
    static GVector3 Unit(const GVector3& v) { return v * (1.0f / v.Length()); }

    // As a fixture member this outlives the locals of the test body, so the cars are destroyed
    // before the pools' scope ends.
    SlotPoolsScope pools;
};

TEST_F(CarShadow, TheHullsTwelveCornersFallIntoTheirClasses) {
    Cars cars(1, false);
    LoadCar(cars, HullVertices(HullCorners(), 30));
    NOX_CarShadow* shadow = cars.Graphics(0).GetShadow();
    ASSERT_NE(shadow, nullptr);
    ASSERT_TRUE(shadow->IsEnabled());
    ASSERT_NE(shadow->GetModel(0), nullptr);
    ASSERT_NE(shadow->GetModel(1), nullptr);
    EXPECT_NE(shadow->GetModel(0), shadow->GetModel(1));
    bool seen[12] = {};
    // The class number encodes the place: 0 to 3 are lower outer, 4 to 7 lower inner, 8 to 11
    // upper; bit 0 means positive x and bit 1 negative z. Class 9, for example, is the upper
    // corner at (0.8, 0.9, 1.5), and class 6 the lower inner one at (-1.0, 0, -1.2).
    for (int cls = 0; cls < 12; ++cls) {
        SCOPED_TRACE(cls);
        const int k = shadow->GetCornerByClass(cls);
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 12);
        // Twelve classes giving twelve different indices in range means that each corner belongs
        // to exactly one class.
        EXPECT_FALSE(seen[k]);
        seen[k] = true;
        const SCarShadowCorner& c = shadow->GetCorner(k);
        const uint8_t kind = cls < 4 ? SCarShadowCorner::kLowerOuter
                                     : (cls < 8 ? SCarShadowCorner::kLowerInner : SCarShadowCorner::kUpper);
        EXPECT_TRUE(c.ucFlags & kind);
        EXPECT_EQ((cls & 1) != 0, c.vPos.x > 0.0f);
        EXPECT_EQ((cls & 2) != 0, c.vPos.z < 0.0f);
        // Heights from the lowest vertex.
        EXPECT_NEAR(c.vPos.y, cls < 8 ? 0.0f : 0.9f, 1e-6f);
    }
}

TEST_F(CarShadow, AModelNotATwelveCornerHullLeavesTheShadowOff) {
    std::vector<GVector3> thirteen = HullCorners();
    thirteen.push_back(GVector3(0.0f, 2.0f, 0.0f));
    std::vector<GVector3> eleven = HullCorners();
    eleven.pop_back();
    // Each case breaks a single condition. The 24 vertices still cover the twelve corners, twice
    // each, so only their number is wrong, while the other two have the right 30 vertices over one
    // position too many or too few.
    const struct {
        const char* name;
        std::vector<GVector3> vertices;
    } cases[] = {
        {"thirteen positions", HullVertices(thirteen, 30)},
        {"fewer than thirty vertices", HullVertices(HullCorners(), 24)},
        {"eleven positions", HullVertices(eleven, 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case loads its car into a fresh world, so nothing placed by the case before can be
        // found in it, and the fixture is left holding a live world after the loop.
        NOX::Release(world);
        world = static_cast<NOX::CGameWorld*>(NOX::CGameWorld::Create());
        ASSERT_EQ(world->Initialize(), 1);
        Cars cars(1, false);
        LoadCar(cars, c.vertices);
        ASSERT_NE(cars.Graphics(0).GetShadow(), nullptr);
        EXPECT_FALSE(cars.Graphics(0).GetShadow()->IsEnabled());
        // A disabled shadow is neither projected nor written.
        cars.Graphics(0).UpdateShadow(1.0f, 0.0f, true);
    }
}

// ClampLight is static and needs no car, so this is a plain test without the fixture. The inputs
// cover level light, light from below, vectors not of unit length, and one already at the limit:
// (0.43589, -0.9, 0) has length 1.
TEST(CarShadowLight, TheLightIsMadeToFallSteeply) {
    const struct {
        GVector3 in;
        GVector3 out;  // (0, 0, 0): only steep and of unit length
    } cases[] = {
        {GVector3(1, 0, 0), GVector3(0, 0, 0)},      {GVector3(0, 1, 0), GVector3(0, -1, 0)},
        {GVector3(0, -1, 0), GVector3(0, -1, 0)},    {GVector3(0.3f, -0.2f, 0.4f), GVector3(0, 0, 0)},
        {GVector3(-5, 2, 7), GVector3(0, 0, 0)},     {GVector3(0.43589f, -0.9f, 0), GVector3(0, 0, 0)},
    };
    for (const auto& c : cases) {
        // The components are folded into one number that differs for each case, for instance 100
        // for (1, 0, 0) and 28.4 for (0.3, -0.2, 0.4), so a failure can be traced to its input.
        SCOPED_TRACE(c.in.x * 100 + c.in.y * 10 + c.in.z);
        const GVector3 l = NOX_CarShadow::ClampLight(c.in);
        // With y at -0.9 or below, the sideways part of a unit vector is at most 0.436, so a
        // corner 0.9 above the ground casts its shadow no more than about 0.44 away. It also keeps
        // the projection's division by l.y well clear of zero.
        EXPECT_LE(l.y, -0.9f);
        EXPECT_NEAR(l.Length(), 1.0f, 1e-5f);
        if (c.out.Length() > 0.0f) {
            EXPECT_NEAR(l.x, c.out.x, 1e-6f);
            EXPECT_NEAR(l.y, c.out.y, 1e-6f);
            EXPECT_NEAR(l.z, c.out.z, 1e-6f);
        }
    }
}

TEST_F(CarShadow, TheGroundPlaneFollowsTheWheels) {
    Cars cars(1, false);
    LoadCar(cars, HullVertices(HullCorners(), 30));
    NOX_CarShadow& shadow = *cars.Graphics(0).GetShadow();
    CQW_PhysicsComponent& car = cars.Physics(0);
    const GVector3 slope = Unit(GVector3(0.0f, 1.0f, -0.3f));

    // Slow on a slope: a tenth of the way from the previous normal per frame.
    Ground(car, slope, 0.2f);
    car.m_oState.fSpeed = 1.0f;
    GVector3 previous = shadow.GetPrevNormal();
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        shadow.ProjectShadowOnPlane(1.0f, false, false, false, false);
        // The blend is brought back to unit length and becomes the next frame's starting point.
        // From a level normal, the first frame moves z from 0 to about -0.029, a tenth of the
        // slope's -0.287.
        const GVector3 expected = Unit(previous * 0.9f + slope * 0.1f);
        EXPECT_NEAR(shadow.GetPlaneNormal().y, expected.y, 1e-5f);
        EXPECT_NEAR(shadow.GetPlaneNormal().z, expected.z, 1e-5f);
        EXPECT_NEAR(shadow.GetPrevNormal().z, expected.z, 1e-5f);
        // The plane passes through the mean contact point.
        EXPECT_NEAR(shadow.GetPlaneDistance(), -expected.Dot(GVector3(0.0f, 0.2f, 0.0f)), 1e-5f);
        previous = expected;
    }

    // At 60 m/s the plane is level through the mean contact point.
    car.m_oState.fSpeed = 60.0f;
    shadow.ProjectShadowOnPlane(1.0f, false, false, false, false);
    EXPECT_EQ(shadow.GetPlaneNormal().y, 1.0f);
    // The distance is minus the normal's dot product with a point on the plane, so a level plane
    // at height 0.2 has distance -0.2.
    EXPECT_NEAR(shadow.GetPlaneDistance(), -0.2f, 1e-5f);

    // A rewinding car keeps last frame's plane.
    Ground(car, slope, 3.0f);
    // The contacts have just been raised to 3.0, so a plane worked out afresh would no longer have
    // distance -0.2. The unchanged value shows that the contacts were not used.
    car.SetFlags(CVehicle::eFlag_Frozen);
    shadow.ProjectShadowOnPlane(1.0f, false, false, false, false);
    EXPECT_EQ(shadow.GetPlaneNormal().y, 1.0f);
    EXPECT_NEAR(shadow.GetPlaneDistance(), -0.2f, 1e-5f);
    // The flag is cleared so that the next check rests on the missing contacts alone. The wheels
    // still hold hit points at height 3.0, which would show up if they were used despite m_ucHit
    // being 0.
    car.ClearFlags(CVehicle::eFlag_Frozen);

    // No wheel on the ground and no race to cast a ray in: the plane stays.
    for (int i = 0; i < 4; ++i) car.GetWheel(i).m_oColliInfo.m_ucHit = 0;
    shadow.ProjectShadowOnPlane(1.0f, false, false, false, false);
    EXPECT_EQ(shadow.GetPlaneNormal().y, 1.0f);
    EXPECT_NEAR(shadow.GetPlaneDistance(), -0.2f, 1e-5f);
}

TEST_F(CarShadow, CornersFallAlongTheLightOntoThePlane) {
    Cars cars(1, false);
    LoadCar(cars, HullVertices(HullCorners(), 30));
    NOX_CarShadow& shadow = *cars.Graphics(0).GetShadow();
    CQW_PhysicsComponent& car = cars.Physics(0);
    // The call with an alpha and one flag projects onto the plane set here and does not look at
    // the wheels, unlike the longer call used in the other tests.
    shadow.SetPlane(GVector3(0, 1, 0), 0.0f);
    const GVector3 l = shadow.GetLightDir();
    shadow.ProjectShadowOnPlane(200, false);
    for (int k = 0; k < 12; ++k) {
        SCOPED_TRACE(k);
        const SCarShadowCorner& c = shadow.GetCorner(k);
        const GVector3 p = car.GetCM() + GVector3(c.vPos.x, c.vPos.y - 0.5f, c.vPos.z - 0.1f);
        // The factor -p.y / l.y is how far to go along the light until y reaches 0. For p.y = 0.9
        // and a light of (0.3, -0.954, 0) it is about 0.943, which moves the corner 0.283 in x.
        // The sum for p leaves out rotation, so it holds only while the car stands unturned.
        const GVector3 expected = p + l * (-p.y / l.y);
        EXPECT_NEAR(shadow.GetProjected(k).x, expected.x, 1e-5f);
        EXPECT_NEAR(shadow.GetProjected(k).y, 0.0f, 1e-5f);
        EXPECT_NEAR(shadow.GetProjected(k).z, expected.z, 1e-5f);
        EXPECT_EQ(c.aucColor[3], 200);
    }

    // Four-corner mode: only the lower outer corners move and show.
    GVector3 before[12];
    for (int k = 0; k < 12; ++k) before[k] = shadow.GetProjected(k);
    // The car moves one unit after a full projection, so a corner that is projected again shifts
    // by 1 in x and one that is skipped stays exactly where it was.
    car.m_vPosition = car.m_vPosition + GVector3(1.0f, 0.0f, 0.0f);
    shadow.ProjectShadowOnPlane(90, true);
    for (int cls = 0; cls < 12; ++cls) {
        SCOPED_TRACE(cls);
        const int k = shadow.GetCornerByClass(cls);
        EXPECT_EQ(shadow.GetCorner(k).aucColor[3], cls < 4 ? 90 : 0);
        EXPECT_NEAR(shadow.GetProjected(k).x, before[k].x + (cls < 4 ? 1.0f : 0.0f), 1e-5f);
    }

    // The frame's end writes the 30 vertices from their corners.
    shadow.FinalizeUpdate(car.GetCM());
    NOX::IVertexBuffer* vb = (*shadow.GetModel(0)->GetMeshArray())[0]->GetVertexBuffer(0);
    const std::vector<GVector3> corners = HullCorners();
    vb->LockData(NOX::LOCKMODE_READONLY);
    for (unsigned int i = 0; i < 30; ++i) {
        float x, y, z, r, g, b, a;
        vb->GetXYZ(i, x, y, z);
        vb->GetC(i, r, g, b, a);
        int corner = -1;
        for (int k = 0; k < 12; ++k)
            if (shadow.GetProjected(k).x == x && shadow.GetProjected(k).z == z) corner = k;
        // The buffer holds the projected positions themselves, so exact comparison finds the
        // corner. The alpha is allowed one step of 1/255.
        ASSERT_GE(corner, 0) << i;
        EXPECT_NEAR(a, shadow.GetCorner(corner).aucColor[3] / 255.0f, 1.0f / 255.0f) << i;
    }
    vb->UnlockData();
}

TEST_F(CarShadow, AnUpturnedCarOnADryTrackCastsNone) {
    Cars cars(1, false);
    LoadCar(cars, HullVertices(HullCorners(), 30));
    NOX_CarShadow& shadow = *cars.Graphics(0).GetShadow();
    CQW_PhysicsComponent& car = cars.Physics(0);
    Ground(car, GVector3(0, 1, 0), 0.0f);
    car.m_aAxis[1] = GVector3(0, -1, 0);
    // Turning over both the up axis and the side axis is a half turn about the car's length, which
    // keeps the axes a proper rotation. The wheels still report contact, so the zero alpha comes
    // from the car's attitude and not from missing ground.
    car.m_aAxis[0] = GVector3(-1, 0, 0);
    shadow.ProjectShadowOnPlane(1.0f, false, false, false, false);
    EXPECT_EQ(shadow.GetLastAlpha(), 0);
    // The wet counts the car as upright.
    shadow.ProjectShadowOnPlane(0.5f, false, false, true, false);
    // Half of 255 is 127.5, cut down to 127.
    EXPECT_EQ(shadow.GetLastAlpha(), 127);
}

TEST_F(CarShadow, TheFramesShadowControl) {
    Cars cars(1, false);
    LoadCar(cars, HullVertices(HullCorners(), 30));
    CQW_GraphicsComponent& graphics = cars.Graphics(0);
    CQW_PhysicsComponent& car = cars.Physics(0);
    ModeCamera camera;
    graphics.SetComponents(&car, nullptr, nullptr, nullptr, &camera);
    NOX_CarShadow& shadow = *graphics.GetShadow();
    Ground(car, GVector3(0, 1, 0), 0.0f);
    // The model is asked for at each call, so the check follows whichever model is current at that
    // moment.
    auto hidden = [&]() { return Hidden(shadow.GetCurrentModel()); };
    // The share of the lower outer corners' alpha and of the upper ones.
    auto outer = [&]() { return shadow.GetCorner(shadow.GetCornerByClass(0)).aucColor[3]; };
    auto upper = [&]() { return shadow.GetCorner(shadow.GetCornerByClass(8)).aucColor[3]; };

    // An upper alpha of 0 beside a visible outer one is the mark of four-corner mode, as in the
    // tunnel and wet cases. The 178 is 0.7 of 255 cut to a whole number and the 127 is half of it.
    // The -1 values stand for alphas that are not compared, because the loop moves on once a case
    // is hidden.
    struct Case {
        const char* name;
        uint32_t flags;
        int alpha;
        float tunnel;
        bool wet;
        int mode;
        bool shown;
        int outerAlpha, upperAlpha;
    } const cases[] = {
        {"a ghost at full opacity", CVehicle::eFlag_Ghost, 255, 0.0f, false, 0, true, 235, 235},
        {"a faded ghost", CVehicle::eFlag_Ghost, 70, 0.0f, false, 0, true, 0, 0},
        {"a car inside a tunnel", CVehicle::eFlag_AI, 255, 1.0f, false, 0, true, 178, 0},
        {"a wet track outside", CVehicle::eFlag_AI, 255, 0.0f, true, 0, true, 127, 0},
        {"the player from inside", CVehicle::eFlag_Human, 255, 0.0f, false, CCameraItem::MODE_INSIDE, false, -1, -1},
        {"the player from the bonnet", CVehicle::eFlag_Human, 255, 0.0f, false, CCameraItem::MODE_BONNET, false, -1, -1},
        {"the player from outside", CVehicle::eFlag_Human, 255, 0.0f, false, CCameraItem::MODE_REAR_FAR, true, 255, 255},
        {"a computer car filmed from inside", CVehicle::eFlag_AI, 255, 0.0f, false, CCameraItem::MODE_INSIDE, true, 255, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flags are assigned, not added with SetFlags, so a case does not inherit Ghost, AI or
        // Human from the one before. The plane is reset below for the same reason.
        car.m_uiFlags = c.flags;
        graphics.SetAlpha(c.alpha);
        graphics.SetWet(c.wet);
        camera.mode = c.mode;
        shadow.SetPlane(GVector3(0, 1, 0), 0.0f);
        graphics.UpdateShadow(1.0f, c.tunnel, true);
        EXPECT_EQ(hidden(), !c.shown);
        if (!c.shown) continue;
        EXPECT_EQ(outer(), c.outerAlpha);
        EXPECT_EQ(upper(), c.upperAlpha);
    }

    // A shadow the frame does not allow is hidden and its vertices are not written.
    car.m_uiFlags = CVehicle::eFlag_AI;
    camera.mode = 0;
    graphics.UpdateShadow(1.0f, 0.0f, true);
    NOX::IVertexBuffer* vb = (*shadow.GetCurrentModel()->GetMeshArray())[0]->GetVertexBuffer(0);
    float x0, y0, z0;
    vb->LockData(NOX::LOCKMODE_READONLY);
    vb->GetXYZ(0, x0, y0, z0);
    vb->UnlockData();
    // The car moves while its shadow is not allowed, so vertex 0 must keep its old x. The
    // following allowed frame must then show the full shift of 3, which proves that the skipped
    // write was the only thing holding it back.
    car.m_vPosition = car.m_vPosition + GVector3(3.0f, 0.0f, 0.0f);
    graphics.UpdateShadow(1.0f, 0.0f, false);
    EXPECT_TRUE(hidden());
    float x1, y1, z1;
    vb->LockData(NOX::LOCKMODE_READONLY);
    vb->GetXYZ(0, x1, y1, z1);
    vb->UnlockData();
    EXPECT_EQ(x1, x0);
    graphics.UpdateShadow(1.0f, 0.0f, true);
    vb->LockData(NOX::LOCKMODE_READONLY);
    vb->GetXYZ(0, x1, y1, z1);
    vb->UnlockData();
    EXPECT_NEAR(x1, x0 + 3.0f, 1e-4f);
}

TEST_F(CarShadow, ThePlayersShadowFromInsideStaysInASplitScreen) {
    Cars cars(1, false);
    LoadCar(cars, HullVertices(HullCorners(), 30));
    CQW_GraphicsComponent& graphics = cars.Graphics(0);
    CQW_PhysicsComponent& car = cars.Physics(0);
    ModeCamera camera;
    camera.mode = CCameraItem::MODE_INSIDE;
    graphics.SetComponents(&car, nullptr, nullptr, nullptr, &camera);
    car.SetFlags(CVehicle::eFlag_Human);
    Ground(car, GVector3(0, 1, 0), 0.0f);
    struct Race : CAbsRace {};
    Race race;
    CCameraMng views[2];
    car.SetRace(&race);
    const NOX::CObject3d* model = graphics.GetShadow()->GetCurrentModel();
    // Each pass adds one view to the race, so the first has a single screen and hides the shadow,
    // and the second has two and shows it, although the camera mode stays inside throughout.
    for (int screens = 1; screens <= 2; ++screens) {
        SCOPED_TRACE(screens);
        ASSERT_TRUE(race.AddCameraMng(&views[screens - 1]));
        graphics.UpdateShadow(1.0f, 0.0f, true);
        EXPECT_EQ(Hidden(model), screens == 1);
    }
    // The race is declared after the cars and is therefore destroyed first; without this the car
    // would be left pointing at a race that no longer exists.
    car.SetRace(nullptr);
}

TEST_F(CarShadow, FarCarsLoseTheirShadowOrItsUpperCorners) {
    Cars cars(1, false);
    LoadCar(cars, HullVertices(HullCorners(), 30));
    CQW_GraphicsComponent& graphics = cars.Graphics(0);
    CQW_PhysicsComponent& car = cars.Physics(0);
    car.SetFlags(CVehicle::eFlag_AI);
    Ground(car, GVector3(0, 1, 0), 0.0f);
    SlotPoolsScope::Pool(1).SetNumSlots(2);
    SlotPoolsScope::Pool(2).SetNumSlots(2);
    CQW_GraphicsComponent::s_bMulti = true;
    NOX_CarShadow& shadow = *graphics.GetShadow();
    const struct {
        float d2;
        unsigned int band;
        bool shown;
        int upperAlpha;
    } cases[] = {{10.0f, 0, true, 255}, {8000.0f, 3, true, 0}, {20000.0f, 4, false, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.band);
        // The car stands at the same height as the point given to UpdateMatrix, so the squared
        // distance between them is d2 itself: 8000 puts the car about 89.4 away and 20000 about
        // 141.4.
        car.m_vPosition = GVector3(0.0f, 0.5f, std::sqrt(c.d2));
        graphics.UpdateMatrix(GVector3(0.0f, 0.5f, 0.0f), 1.0f, 0.9f, NOX::CFrustum());
        // The slots taken in the previous pass are given back before the level of detail is chosen
        // again, so an earlier distance can't affect this one.
        SlotPoolsScope::Pool(1).FreeAll();
        SlotPoolsScope::Pool(2).FreeAll();
        graphics.SelectCarLOD();
        // The band has to be right before the shadow is judged, since UpdateShadow runs after
        // SelectCarLOD and the expected result depends on the band. A wrong band ends the test
        // here instead of showing up as a shadow failure.
        ASSERT_EQ(graphics.GetDistanceBand(), c.band);
        graphics.UpdateShadow(1.0f, 0.0f, true);
        EXPECT_EQ(Hidden(shadow.GetCurrentModel()), !c.shown);
        if (c.shown) {
            EXPECT_EQ(shadow.GetCorner(shadow.GetCornerByClass(9)).aucColor[3], c.upperAlpha);
        }
    }
}

// The disc's car casts a flat strip: its projected triangles lie side by side however
// the car leans, so every vertex is written with its own corner, as stored.
TEST_F(CarShadow, TheDiscsFlatStripIsWrittenCornerForCorner) {
    Cars cars(1, false);
    ASSERT_NO_FATAL_FAILURE(PutDiscShadow());
    ASSERT_NO_FATAL_FAILURE(LoadPutCar(cars));
    NOX_CarShadow& shadow = *cars.Graphics(0).GetShadow();
    ASSERT_TRUE(shadow.IsEnabled());
    // Its ten triangles are read, so each frame looks at how they fall.
    EXPECT_EQ(shadow.GetNumTriangles(), 10);
    CQW_PhysicsComponent& car = cars.Physics(0);
    // Each stored vertex's corner, found by its place across and along the car (the copy
    // the corners are read from is never written).
    int corner[30];
    // Only x and z are matched below, because a corner's height is measured from the lowest vertex
    // and may differ from the stored y. The match has to be made before the poses, while these
    // indices still tie each vertex to its own corner.
    const NOX::IVertexBuffer* stored = (*shadow.GetModel(1)->GetMeshArray())[0]->GetVertexBuffer(0);
    stored->LockData(NOX::LOCKMODE_READONLY);
    for (unsigned int i = 0; i < 30; ++i) {
        float x, y, z;
        stored->GetXYZ(i, x, y, z);
        corner[i] = -1;
        for (int k = 0; k < 12; ++k)
            if (shadow.GetCorner(k).vPos.x == x && shadow.GetCorner(k).vPos.z == z) corner[i] = k;
    }
    stored->UnlockData();
    for (int i = 0; i < 30; ++i) ASSERT_GE(corner[i], 0) << i;

    const float pi = 3.14159265f;
    const struct {
        const char* name;
        float roll, pitch;  // radians about the car's length and across it
        GVector3 ground;
    } poses[] = {
        {"upright on level ground", 0.0f, 0.0f, GVector3(0, 1, 0)},
        {"rolled a third over", pi / 6, 0.0f, GVector3(0, 1, 0)},
        {"nose up on a slope", 0.0f, 0.35f, Unit(GVector3(0.0f, 1.0f, -0.3f))},
        {"rolled and pitched over a side slope", -0.5f, 0.2f, Unit(GVector3(0.4f, 1.0f, 0.1f))},
        {"on its side", pi / 2 - 0.02f, 0.0f, GVector3(0, 1, 0)},
    };
    NOX::IVertexBuffer* drawn = (*shadow.GetModel(0)->GetMeshArray())[0]->GetVertexBuffer(0);
    for (const auto& pose : poses) {
        SCOPED_TRACE(pose.name);
        // The three axes stay at right angles and of unit length for any roll and pitch. A roll of
        // pi/6 without pitch gives (0.866, 0.5, 0), (-0.5, 0.866, 0) and (0, 0, 1). The last pose
        // stops 0.02 short of a quarter turn, so the up axis keeps a y of about 0.02.
        const float cr = std::cos(pose.roll), sr = std::sin(pose.roll);
        const float cp = std::cos(pose.pitch), sp = std::sin(pose.pitch);
        // Pitched about x, then rolled about z.
        car.m_aAxis[0] = GVector3(cr, sr, 0.0f);
        car.m_aAxis[1] = GVector3(-sr * cp, cr * cp, sp);
        car.m_aAxis[2] = GVector3(sr * sp, -cr * sp, cp);
        shadow.SetPlane(pose.ground, 0.0f);
        shadow.ProjectShadowOnPlane(200, false);
        shadow.FinalizeUpdate(car.GetCM());
        EXPECT_FALSE(shadow.DrewOutline());
        drawn->LockData(NOX::LOCKMODE_READONLY);
        for (unsigned int i = 0; i < 30; ++i) {
            float x, y, z;
            drawn->GetXYZ(i, x, y, z);
            const GVector3& p = shadow.GetProjected(corner[i]);
            // The comparison is exact because a vertex must be a plain copy of its corner's
            // projected position. A vertex written from another corner would fail even if the
            // overall shape looked the same.
            EXPECT_TRUE(x == p.x && y == p.y && z == p.z) << i;
        }
        drawn->UnlockData();
    }
}

// In the wet every frame projects only the strip's four end corners: the shadow is the
// footprint they span under the car, with their alpha, never a fade stretched from the
// car to where the eight others were left (the world's origin, before any full frame).
TEST_F(CarShadow, TheDiscsStripInTheWetIsTheFootprintOfItsEnds) {
    Cars cars(1, false);
    ASSERT_NO_FATAL_FAILURE(PutDiscShadow());
    ASSERT_NO_FATAL_FAILURE(LoadPutCar(cars));
    NOX_CarShadow& shadow = *cars.Graphics(0).GetShadow();
    ASSERT_TRUE(shadow.IsEnabled());
    CQW_PhysicsComponent& car = cars.Physics(0);
    // The car stands 100 units from the origin, so a vertex taken from a corner that has not been
    // projected yet would lie far outside the footprint.
    car.m_vPosition = GVector3(60.0f, 0.5f, 80.0f);
    Ground(car, GVector3(0, 1, 0), 0.0f);
    // Ground sets the contacts around the origin, so they are shifted under the car. The ground is
    // level, so their heights need no change.
    for (int i = 0; i < 4; ++i) car.GetWheel(i).m_oColliInfo.m_vHitPoint += GVector3(60.0f, 0.0f, 80.0f);
    shadow.ProjectShadowOnPlane(0.5f, true, false, true, false);
    shadow.FinalizeUpdate(car.GetCM());
    EXPECT_TRUE(shadow.DrewOutline());
    NOX::IVertexBuffer* drawn = (*shadow.GetModel(0)->GetMeshArray())[0]->GetVertexBuffer(0);
    drawn->LockData(NOX::LOCKMODE_READONLY);
    for (unsigned int i = 0; i < 30; ++i) {
        float x, y, z, r, g, b, a;
        drawn->GetXYZ(i, x, y, z);
        drawn->GetC(i, r, g, b, a);
        int end = -1;
        // Classes 0 to 3 are the lower outer corners, the ones projected in this mode. Each of the
        // 30 vertices must sit exactly on one of them and carry the alpha 127, which is 0.5 of 255
        // cut down.
        for (int cls = 0; cls < 4; ++cls) {
            const GVector3& p = shadow.GetProjected(shadow.GetCornerByClass(cls));
            if (p.x == x && p.y == y && p.z == z) end = cls;
        }
        EXPECT_GE(end, 0) << i << ": " << x << " " << y << " " << z;
        EXPECT_NEAR(a, 127 / 255.0f, 1e-6f) << i;
    }
    drawn->UnlockData();
}

}  // namespace
