// A race car's models loaded from its archive into the race world: the parts by their
// names, the exhausts, the left-hand wheels made from the right-hand ones, the hidden
// collision shape, the shared rear lights, a second car of the same model cloned from
// the first, and the cars refused.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/CarGraphics/CQW_GraphicsManager.h"
#include "GameLib/Race/CQW_Vehicle.h"
#include "tests/GameLib/Rigs/CarTestSupport.h"
#include "tests/GameLib/CarGraphics/CarModelRig.h"
#include "tests/Support/LogCapture.h"
#include "tools/glwwrite/GlwWriter.h"

namespace {

using CarModelTest::CarModel;
using CarModelTest::CarParts;
using NOX::GVector3;

// A null node counts as not having the name, so a part that failed to load fails the expectation
// instead of being dereferenced. The name compared is the whole one, with the "@" and the car's
// name at its end.
bool Named(const NOX::CObject3d* node, const std::string& name) { return node && node->GetId().IsEqual(name.c_str()); }

TEST_F(CarModel, PartsByTheirNames) {
    PutCar(CarParts());
    CQW_GraphicsComponent car;
    // The load is asserted, not just expected, because the checks below dereference the model
    // straight away.
    ASSERT_TRUE(Load(car, "Car"));
    ASSERT_TRUE(Named(car.GetModel(), "chassis@Car"));
    EXPECT_EQ(car.GetModel()->GetClassId(), NOX::CLODModel3d::kClassId);
    for (int i = 0; i < eQW_NumDamageableParts; ++i) {
        // The second right tail light would not carry the name listed for it here, so it is left
        // out of the name check and compared after the loop with the model it falls back on.
        if (i == eQW_RearRightLight2) continue;
        EXPECT_TRUE(Named(car.GetPart(i).Get3dModel(), std::string(g_aszDamageablePartNames[i]) + "@Car")) << i;
        // Part 0 is the chassis itself and so records no parent model; the parts after it record
        // the car's model.
        EXPECT_EQ(car.GetPart(i).GetParentModel(), i == 0 ? nullptr : car.GetModel()) << i;
    }
    // Without "rrLight_01" the right tail light serves as both its models.
    EXPECT_EQ(car.GetPart(eQW_RearRightLight2).Get3dModel(), car.GetPart(eQW_RearRightLight).Get3dModel());
    EXPECT_TRUE(Named(car.GetPart(eQW_RearLeftLight2).Get3dModel(), "rlLight_01@Car"));
    EXPECT_TRUE(Named(car.GetPilot(), "pilot@Car"));
    EXPECT_FALSE(Hidden(car.GetPilot()));
    EXPECT_TRUE(Named(car.GetNumberPlate(), "Number@Car"));
    EXPECT_TRUE(Named(car.GetWindowTop(), "Windowtop@Car"));
    EXPECT_TRUE(Named(car.GetEngineSmoke(), "engineSmoke@Car"));
    ASSERT_TRUE(Named(car.GetCollisionShape(), "collisionshape@Car"));
    EXPECT_TRUE(Hidden(car.GetCollisionShape()));
    GVector3 lo, hi;
    ASSERT_TRUE(car.GetCarBoundingBox(&lo, &hi));
    EXPECT_FLOAT_EQ(hi.z, 2.25f);
    EXPECT_FLOAT_EQ(lo.x, -0.95f);
    EXPECT_TRUE(car.IsRaceCar());
    // Load was given neither the ghost flag nor a car to clone from, so the car owns its models
    // and its list of ghost models stays empty.
    EXPECT_FALSE(car.IsClonedModel());
    EXPECT_EQ(car.GetNumGhostModels(), 0);
}

TEST_F(CarModel, ExhaustDummiesCloseTheirGaps) {
    PutCar(CarParts());
    CQW_GraphicsComponent car;
    ASSERT_TRUE(Load(car, "Car"));
    // An exhaust's index is its place among the dummies found, not the number in the dummy's name:
    // index 1 finds DUMMY_EXHAUST2. A loop up to GetNumExhausts() therefore meets no hole, and the
    // matrices must be packed in the same order as the dummies.
    ASSERT_EQ(car.GetNumExhausts(), 2);
    EXPECT_TRUE(Named(car.GetExhaustDummy(0), "DUMMY_EXHAUST0@Car"));
    EXPECT_TRUE(Named(car.GetExhaustDummy(1), "DUMMY_EXHAUST2@Car"));
    EXPECT_EQ(car.GetExhaustMatrix(0).GetTranslation(), CarModelTest::kExhaust0);
    EXPECT_EQ(car.GetExhaustMatrix(1).GetTranslation(), CarModelTest::kExhaust2);
}

TEST_F(CarModel, LeftWheelsAreTheRightOnesMirrored) {
    PutCar(CarParts());
    CQW_GraphicsComponent car;
    ASSERT_TRUE(Load(car, "Car"));
    // Left wheels have the even indices and each right one follows its left, so 0 pairs with 1 and
    // 2 with 3. The names run from the outer node to the innermost: the wheel, its blur, the rim's
    // blur.
    struct Case {
        int left, right;
        const char* names[3];
    };
    const Case cases[] = {{0, 1, {"FLWheel@Car", "FLWheelBlur@Car", "FLRimBlur@Car"}},
                          {2, 3, {"RLWheel@Car", "RLWheelBlur@Car", "RLRimBlur@Car"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        NOX::CModel3d* left = car.GetWheel(c.left);
        NOX::CModel3d* right = car.GetWheel(c.right);
        ASSERT_TRUE(left && right);
        EXPECT_NE(left, right);
        EXPECT_TRUE(Named(left, c.names[0]));
        // The new left wheel hangs from the car's model like any other wheel, so its local matrix
        // can be compared directly with the right one's.
        EXPECT_EQ(left->GetParent(), car.GetModel());
        const NOX::GMatrix& l = left->GetLocalMatrix();
        const NOX::GMatrix& r = right->GetLocalMatrix();
        // Row 3 of the matrix holds the translation. A right wheel at (x, y, z) gives a left one
        // at (-x, y, z): only the side changes, not the height or the axle.
        EXPECT_FLOAT_EQ(l(3, 0), -r(3, 0));
        EXPECT_FLOAT_EQ(l(3, 1), r(3, 1));
        EXPECT_FLOAT_EQ(l(3, 2), r(3, 2));
        // A half turn about y: x and z reversed, y kept.
        EXPECT_NEAR(l(0, 0), -1.0f, 1e-6f);
        // With x and z both reversed the signs multiply to (-1) * 1 * (-1) = 1, so this is a
        // rotation and the wheel keeps its handedness. Reversing x alone would turn its triangles
        // inside out.
        EXPECT_NEAR(l(1, 1), 1.0f, 1e-6f);
        EXPECT_NEAR(l(2, 2), -1.0f, 1e-6f);
        ASSERT_TRUE(Named(car.GetWheelBlur(c.left), c.names[1]));
        // The blurs form a chain, the rim's blur under the wheel's blur under the wheel, so moving
        // or turning the wheel carries both along.
        EXPECT_EQ(car.GetWheelBlur(c.left)->GetParent(), left);
        ASSERT_TRUE(Named(car.GetRimBlur(c.left), c.names[2]));
        EXPECT_EQ(car.GetRimBlur(c.left)->GetParent(), car.GetWheelBlur(c.left));
    }
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(car.GetWheelIndex(i), i);
        EXPECT_FLOAT_EQ(car.GetWheelRadius(i), CarModelTest::kWheelRadius);
        EXPECT_FLOAT_EQ(car.GetWheelHalfWidth(i), CarModelTest::kWheelHalfWidth);
        // Freshly loaded, a race car shows the plain wheels, and both blur models stay hidden.
        EXPECT_FALSE(Hidden(car.GetWheel(i)));
        EXPECT_TRUE(Hidden(car.GetWheelBlur(i)));
        EXPECT_TRUE(Hidden(car.GetRimBlur(i)));
    }
}

TEST_F(CarModel, RearLightsSharedWhereTheySitTogether) {
    struct Case {
        const char* name;
        bool together;
        bool shared;
    };
    // Rear lights that sit together are normally shared, but the last two names are exceptions:
    // their lights are together and still not shared. A change to the rule must keep both the
    // placement test and the exceptions by name.
    const Case cases[] = {{"Car", true, true}, {"Apart", false, false}, {"Car05_C1", true, false},
                          {"Car05_C3", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CarParts parts;
        // Each case has a car name of its own, so no case finds models that an earlier one left in
        // the same world.
        parts.name = c.name;
        parts.rearLeftLightsTogether = c.together;
        PutCar(parts);
        CQW_GraphicsComponent car;
        ASSERT_TRUE(Load(car, c.name));
        EXPECT_EQ(car.HasSharedRearLights(), c.shared);
    }
}

TEST_F(CarModel, ASecondCarOfTheModelClonesTheFirst) {
    PutCar(CarParts());
    CQW_GraphicsComponent first, second;
    ASSERT_TRUE(Load(first, "Car"));
    // The record of opened files is emptied after the first load, so an archive path found in it
    // afterwards could come only from the second load.
    fs.opened.clear();
    ASSERT_TRUE(Load(second, "Car", false, &first));
    EXPECT_TRUE(std::find(fs.opened.begin(), fs.opened.end(), "dvd:Cars\\Car.bin") == fs.opened.end());
    EXPECT_TRUE(second.IsClonedModel());
    ASSERT_NE(second.GetModel(), nullptr);
    EXPECT_NE(second.GetModel(), first.GetModel());
    EXPECT_TRUE(Named(second.GetModel(), "chassis@Car"));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(second.GetWheel(i), nullptr);
        EXPECT_NE(second.GetWheel(i), first.GetWheel(i));
        // The cloned wheel is another node with the same name, and its parent is the second car's
        // chassis. A wheel still attached to the first chassis would follow the wrong car.
        EXPECT_EQ(second.GetWheel(i)->GetId().GetHash(), first.GetWheel(i)->GetId().GetHash());
        EXPECT_EQ(second.GetWheel(i)->GetParent(), second.GetModel());
    }
    EXPECT_NE(second.GetPart(eQW_FrontBumper).Get3dModel(), first.GetPart(eQW_FrontBumper).Get3dModel());
    EXPECT_TRUE(Named(second.GetPart(eQW_FrontBumper).Get3dModel(), "fbumper@Car"));
}

TEST_F(CarModel, GlowGroupsByNameASecondCarsWithItsSuffix) {
    PutCar(CarParts());
    CarParts other;
    other.name = "Other";
    PutCar(other);
    GlwWrite::SFile file;
    file.version = "1.03";
    // Two groups with one glow each are enough, since only the groups' names are looked at below.
    for (const char* name : {"Front_Lights", "Back_Lights"}) {
        GlwWrite::SGroup group;
        group.name = name;
        group.texture = "halo.png";
        GlwWrite::SGlow glow;
        glow.id = 1;
        group.glows.push_back(glow);
        file.groups.push_back(group);
    }
    std::string text, error;
    ASSERT_TRUE(GlwWrite::WriteGlw(file, text, error)) << error;
    // The glow file lies beside the archive under the car's name, and has to be there before the
    // first Load.
    fs.Put("dvd:Cars\\Car.glw", text);
    CQW_GraphicsComponent first, second;
    ASSERT_TRUE(Load(first, "Car"));
    ASSERT_TRUE(Load(second, "Car", false, &first));
    EXPECT_TRUE(Named(first.GetFrontGlows(), "Front_Lights@Car"));
    EXPECT_TRUE(Named(first.GetRearGlows(), "Back_Lights@Car"));
    // Unlike the cloned models, which keep the plain "@Car" name, the second car's glow groups get
    // "_0" added, so a lookup by name in the world can tell the two cars' groups apart.
    EXPECT_TRUE(Named(second.GetFrontGlows(), "Front_Lights@Car_0"));
    EXPECT_TRUE(Named(second.GetRearGlows(), "Back_Lights@Car_0"));

    // A car without a glow file has no groups.
    CQW_GraphicsComponent third;
    ASSERT_TRUE(Load(third, "Other"));
    EXPECT_EQ(third.GetFrontGlows(), nullptr);
    EXPECT_EQ(third.GetRearGlows(), nullptr);
}

TEST_F(CarModel, CarsWithoutWhatTheSetUpNeedsAreRefused) {
    struct Case {
        const char* missing;
    };
    // One part is missing at a time, so each is shown to be required by itself. Without "FWheel"
    // or "RWheel" the left-hand wheel has nothing to be made from either.
    const Case cases[] = {{"chassis"}, {"FWheel"}, {"RWheel"}, {"collisionshape"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        CarParts parts;
        parts.missing.insert(c.missing);
        PutCar(parts);
        CQW_GraphicsComponent car;
        // The capture starts before Load so that it holds the refusal's message, which must name
        // the archive.
        TestSupport::LogCapture log;
        EXPECT_FALSE(Load(car, "Car"));
        const std::string text = log.Text();
        EXPECT_NE(text.find("dvd:Cars\\Car.bin"), std::string::npos) << text;
    }
    // Nor is a car whose name does not fit, or whose archive does not load.
    CQW_GraphicsComponent longName, none;
    EXPECT_FALSE(Load(longName, "ABCDEFGHIJKLMNOP"));
    // No archive was put under this name.
    EXPECT_FALSE(Load(none, "None"));
}

TEST_F(CarModel, TheManagerMountsTheWheelsFromTheModelsAndRefusesCarsNamingTheArchive) {
    CarTest::GlobalsScope globals;
    struct Case {
        const char* missing;
        bool loads;
    };
    const Case cases[] = {{"", true}, {"chassis", false}, {"FWheel", false}, {"RWheel", false}, {"collisionshape", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        // A world of its own for each car: a car already imported would be found again.
        NOX::Release(world);
        world = static_cast<NOX::CGameWorld*>(NOX::CGameWorld::Create());
        ASSERT_EQ(world->Initialize(), 1);
        CarParts parts;
        // The empty name stands for a complete car.
        if (*c.missing) parts.missing.insert(c.missing);
        PutCar(parts);
        CQW_Vehicle vehicle;
        // Load passes the wheels' measurements on to the vehicle's physics component, so the
        // components are made and connected before the manager gets the vehicle.
        vehicle.InitComponents();
        vehicle.ConnectComponents(0, false);
        CQW_GraphicsManager graphics;
        graphics.SetVehicles(1, 1, &vehicle);
        graphics.SetScene(world);
        CVehicleCfg cfg = Cfg("Car");
        CVehicleCfg* cfgs[1] = {&cfg};
        TestSupport::LogCapture log;
        graphics.Load(cfgs);
        const std::string text = log.Text();
        // This is checked before the cases part: a refused car gets its graphics index as well, so
        // the index does not tell whether a model was loaded. The result of GetCarBoundingBox
        // does.
        EXPECT_EQ(cfg.m_iGraphicsIndex, 0);
        NOX::GVector3 lo, hi;
        EXPECT_EQ(graphics.GetCarBoundingBox(0, &lo, &hi), c.loads);
        CQW_PhysicsComponent& car = *vehicle.GetPhysicsComponent();
        if (!c.loads) {
            // A refused car's wheels are not mounted, and the radius keeps its zero.
            EXPECT_EQ(car.GetWheel(1).m_fRadius, 0.0f);
            EXPECT_NE(text.find("\"dvd:Cars\\Car.bin\""), std::string::npos) << text;
            continue;
        }
        EXPECT_NEAR(hi.z, 2.25f, 1e-5f);
        // Each wheel's radius, index and mounting point come from its model; the left-hand
        // wheels are the right-hand ones mirrored.
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            const CWheel& wheel = car.GetWheel(i);
            // Wheels 0 and 1 are the front pair, 2 and 3 the rear. The rig's points are those of
            // the right side, so wheel 3 stands at kRearWheel itself and wheel 2 at the same point
            // with x negated.
            const GVector3 at = i < 2 ? CarModelTest::kFrontWheel : CarModelTest::kRearWheel;
            EXPECT_EQ(wheel.m_pVehicle, &car);
            EXPECT_EQ(wheel.m_iIndex, i);
            EXPECT_NEAR(wheel.m_fRadius, CarModelTest::kWheelRadius, 1e-6f);
            EXPECT_NEAR(wheel.m_vModelPosition.x, i % 2 ? at.x : -at.x, 1e-5f);
            EXPECT_NEAR(wheel.m_vModelPosition.y, at.y, 1e-5f);
            EXPECT_NEAR(wheel.m_vModelPosition.z, at.z, 1e-5f);
        }
        // The front distance is read only after Init, and equals the front end of the bounding
        // box, hi.z.
        graphics.Init();
        EXPECT_NEAR(car.GetFrontDistance(), 2.25f, 1e-5f);
    }
}

TEST_F(CarModel, ASecondCarOfAModelIsClonedByTheManager) {
    PutCar(CarParts());
    CQW_Vehicle vehicles[2];
    for (int i = 0; i < 2; ++i) {
        vehicles[i].InitComponents();
        vehicles[i].ConnectComponents(i, false);
    }
    CQW_GraphicsManager graphics;
    graphics.SetVehicles(2, 2, vehicles);
    graphics.SetScene(world);
    CVehicleCfg cfg = Cfg("Car");
    // Both entries point to one configuration, so when the second car's turn comes its model is
    // already loaded and is cloned.
    CVehicleCfg* cfgs[2] = {&cfg, &cfg};
    graphics.Load(cfgs);
    CQW_GraphicsComponent& first = *vehicles[0].GetGraphicsComponent();
    CQW_GraphicsComponent& second = *vehicles[1].GetGraphicsComponent();
    // The lookup gives the model of the car that was loaded from the archive, not the clone's.
    EXPECT_EQ(graphics.CheckIfLoaded(&cfg), first.GetModel());
    EXPECT_FALSE(first.IsClonedModel());
    EXPECT_TRUE(second.IsClonedModel());
    EXPECT_NE(second.GetModel(), first.GetModel());
    // A cloned car's wheels are mounted too, measured from its own copies.
    EXPECT_NEAR(vehicles[1].GetPhysicsComponent()->GetWheel(3).m_fRadius, CarModelTest::kWheelRadius, 1e-6f);
    CVehicleCfg other = Cfg("Other");
    EXPECT_EQ(graphics.CheckIfLoaded(&other), nullptr);
}

}  // namespace
