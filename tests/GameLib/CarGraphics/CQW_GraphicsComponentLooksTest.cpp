// A car's looks: the paintwork's textures on the chassis materials and the number plate,
// the lights' textures, the ghost's transparency and visibility, the store of the car's
// materials, and the menu's car.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/CarGraphics/SubstituteTexture.h"
#include "tests/GameLib/CarGraphics/CarModelRig.h"

namespace {

using CarModelTest::CarModel;
using CarModelTest::CarParts;

// Every node of the car whose visibility the parts' switch sets.
std::vector<NOX::CObject3d*> Switched(const CQW_GraphicsComponent& car) {
    // Entries may be null when a car lacks a part, so the caller checks each one before using it.
    // The collision shape is not in the list, as it is hidden whatever the car shows.
    std::vector<NOX::CObject3d*> nodes;
    for (int i = 0; i < eQW_NumDamageableParts; ++i) nodes.push_back(car.GetPart(i).Get3dModel());
    // The casts give the list a single element type, which the loop over a braced list needs.
    for (NOX::CObject3d* node : {static_cast<NOX::CObject3d*>(car.GetPilot()), static_cast<NOX::CObject3d*>(car.GetNumberPlate()),
                                 static_cast<NOX::CObject3d*>(car.GetWindowTop())})
        nodes.push_back(node);
    for (int i = 0; i < 4; ++i)
        for (NOX::CObject3d* node : {car.GetWheel(i), car.GetWheelBlur(i), car.GetRimBlur(i)}) nodes.push_back(node);
    return nodes;
}

TEST_F(CarModel, PaintworksAndNumbers) {
    struct Step {
        const char* name;
        int paintwork, number;
        const char* chassis;  // the texture of the three chassis materials
        const char* side;     // of "NOX_side@" (when the car has it)
        const char* plate;    // of the number plate
    };
    // The steps run in order on one car, each starting from the look the last one left. Paintwork
    // 0 takes the textures with the letter A and 1 those with B; the number forms the last two
    // digits, so 7 gives "07". A paintwork of -1 means no call at all. The third step shows that
    // asking again for the current paintwork leaves even the plate alone, and the second that a
    // number of -1 changes the chassis but not the plate.
    const Step steps[] = {
        {"as loaded", -1, -1, "ChassisA_00", "SideA_00", "numberA_00"},
        {"paintwork 1", 1, -1, "ChassisB_00", "SideB_00", "numberA_00"},
        {"the same paintwork, a new number", 1, 7, "ChassisB_00", "SideB_00", "numberA_00"},
        {"paintwork 0 with number 7", 0, 7, "ChassisA_00", "SideA_00", "numberA_07"},
    };
    for (bool side : {true, false}) {
        SCOPED_TRACE(side ? "with a side material" : "without a side material");
        CarParts parts;
        // The two cars need different names, or the second would be found in the world as the
        // first, side material included.
        parts.name = side ? "Car" : "NoSide";
        parts.sideMaterial = side;
        PutCar(parts);
        CQW_GraphicsComponent car;
        ASSERT_TRUE(Load(car, parts.name));
        const std::string at = "@" + parts.name;
        for (const Step& s : steps) {
            SCOPED_TRACE(s.name);
            if (s.paintwork >= 0) car.SetPaintwork(s.paintwork, s.number);
            for (const char* m : {"NOX_mat", "NOX_glossy", "NOX_glossy_satin"})
                EXPECT_EQ(Material(car.GetModel(), m + at)->GetTexture(0), Texture(s.chassis + at)) << m;
            // The car without a side material has nothing to look up here. "NOX_sides" below
            // differs by one letter, so materials must be matched by their full name and not by
            // how it begins.
            if (side) { EXPECT_EQ(Material(car.GetModel(), "NOX_side" + at)->GetTexture(0), Texture(s.side + at)); }
            // A material of another name keeps its texture.
            EXPECT_EQ(Material(car.GetModel(), "NOX_sides" + at)->GetTexture(0), nullptr);
            EXPECT_EQ(TextureOf(car.GetNumberPlate()), Texture(s.plate + at));
        }
        // A texture the archive does not hold changes nothing.
        SubstituteTexture(car.GetNumberPlate(), "numberC_09", nullptr, world, parts.name.c_str());
        EXPECT_EQ(TextureOf(car.GetNumberPlate()), Texture("numberA_07" + at));
    }
}

// Loaded, a car shows its configuration's paintwork and number, or its alternative number
// when the configuration asks for it.
TEST_F(CarModel, TheConfigurationGivesThePaintworkAndTheNumber) {
    // Both rows carry the alternative number 3. The first does not ask for it and shows its own 7;
    // the second does, and shows 3 on the plate "numberA_03" although its number is 7.
    struct Case {
        int paintwork, number;
        bool custom;
        int alternative;
        const char* chassis;
        const char* plate;
        int shown;
    };
    const Case cases[] = {
        {1, 7, false, 3, "ChassisB_00", "numberB_07", 7},
        {0, 7, true, 3, "ChassisA_00", "numberA_03", 3},
    };
    PutCar(CarParts());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plate);
        CVehicleCfg cfg = Cfg("Car", c.paintwork);
        cfg.m_ucNumber = static_cast<uint8_t>(c.number);
        cfg.m_bCustomNumber = c.custom;
        cfg.m_ucNumberAlt = static_cast<uint8_t>(c.alternative);
        CQW_GraphicsComponent car;
        // The car's own Load is called here, since the numbers must be set in the configuration
        // first; the scene then has to be given by hand before it.
        car.SetScene(world);
        ASSERT_TRUE(car.Load(&cfg, nullptr, nullptr, false, nullptr, true));
        EXPECT_EQ(car.GetPaintwork(), c.paintwork);
        EXPECT_EQ(car.GetNumber(), c.shown);
        EXPECT_EQ(car.HasCustomNumber(), c.custom);
        EXPECT_EQ(Material(car.GetModel(), "NOX_mat@Car")->GetTexture(0), Texture(std::string(c.chassis) + "@Car"));
        EXPECT_EQ(TextureOf(car.GetNumberPlate()), Texture(std::string(c.plate) + "@Car"));
    }
}

// Two cars of one model in the race: the second, cloned from the first, keeps the
// paintwork and number of its own configuration, and the first keeps its own; a car's
// later paintwork changes no other car.
TEST_F(CarModel, CarsOfOneModelEachShowTheirOwnPaintworkAndNumber) {
    PutCar(CarParts());
    CVehicleCfg firstCfg = Cfg("Car", 0), secondCfg = Cfg("Car", 1);
    firstCfg.m_ucNumber = 3;
    secondCfg.m_ucNumber = 7;
    CQW_GraphicsComponent first, second;
    first.SetScene(world);
    second.SetScene(world);
    ASSERT_TRUE(first.Load(&firstCfg, nullptr, nullptr, false, nullptr, true));
    // Passing the first car makes this a clone. Its configuration is still applied, and only to
    // its own materials: the first car is checked again after this load.
    ASSERT_TRUE(second.Load(&secondCfg, nullptr, nullptr, false, &first, true));
    ASSERT_TRUE(second.IsClonedModel());
    // The three chassis materials and the plate are checked together, because a paintwork that
    // reached only some of them would leave the car in two colours.
    const auto shows = [&](const CQW_GraphicsComponent& car, const char* chassis, const char* plate) {
        for (const char* m : {"NOX_mat@Car", "NOX_glossy@Car", "NOX_glossy_satin@Car"})
            EXPECT_EQ(Material(car.GetModel(), m)->GetTexture(0), Texture(std::string(chassis) + "@Car")) << m;
        EXPECT_EQ(TextureOf(car.GetNumberPlate()), Texture(std::string(plate) + "@Car"));
    };
    {
        SCOPED_TRACE("loaded");
        shows(first, "ChassisA_00", "numberA_03");
        shows(second, "ChassisB_00", "numberB_07");
    }
    // This gives the first car the look the second already has, so both expect the same textures
    // until the next repaint parts them again.
    first.SetPaintwork(1, 7);
    {
        SCOPED_TRACE("the first car repainted");
        shows(first, "ChassisB_00", "numberB_07");
        shows(second, "ChassisB_00", "numberB_07");
    }
    // Now the second car goes back to A while the first must stay at B, which holds only if the
    // clone has materials of its own.
    second.SetPaintwork(0, 7);
    {
        SCOPED_TRACE("the second car repainted");
        shows(first, "ChassisB_00", "numberB_07");
        shows(second, "ChassisA_00", "numberA_07");
    }
}

TEST_F(CarModel, TheRaceCarsLightsAreOnButTheCentralStop) {
    PutCar(CarParts());
    CQW_GraphicsComponent car;
    ASSERT_TRUE(Load(car, "Car"));
    // The front lights and the lit, stop and reverse models at the rear take the "on" texture. The
    // right tail light's plain model, the glass and the windscreen, checked last, are given
    // neither light texture.
    const int on[] = {eQW_FrontRightLight, eQW_FrontLeftLight,  eQW_RearRightLightLit, eQW_RearRightStop,
                      eQW_RearRightReverse, eQW_RearLeftLightLit, eQW_RearLeftStop,      eQW_RearLeftReverse};
    for (int part : on) EXPECT_EQ(TextureOf(car.GetPart(part).Get3dModel()), Texture("LIGHT_ON@Car")) << part;
    EXPECT_EQ(TextureOf(car.GetPart(eQW_CentralStop).Get3dModel()), Texture("LIGHT_OFF@Car"));
    for (int part : {eQW_RearRightLight, eQW_FrontLeftGlass, eQW_Windscreen})
        EXPECT_EQ(TextureOf(car.GetPart(part).Get3dModel()), nullptr) << part;
}

TEST_F(CarModel, AGhostFadesTheWholeCar) {
    PutCar(CarParts());
    CQW_GraphicsComponent car;
    // The third argument loads the car as a ghost, which fills the list of models whose materials
    // take the alpha.
    ASSERT_TRUE(Load(car, "Car", true));
    ASSERT_GT(car.GetNumGhostModels(), 40);
    EXPECT_EQ(car.GetGhostModel(0), car.GetModel());
    struct Case {
        unsigned int alpha;
        bool shown;
    };
    // The car is shown from alpha 16 upwards: 15 hides it and 16 shows it. Hidden and shown cases
    // alternate, so each one has to switch the nodes back from the state before.
    for (const Case& c : {Case{15, false}, Case{16, true}, Case{0, false}, Case{255, true}}) {
        SCOPED_TRACE(c.alpha);
        car.UpdateGhostValues(c.alpha);
        EXPECT_EQ(car.GetAlpha(), static_cast<int>(c.alpha));
        EXPECT_EQ(car.GetAppliedAlpha(), static_cast<int>(c.alpha));
        // The switch covers the wheel and rim blurs as well, which a race car's load leaves
        // hidden, so a shown ghost has them visible too.
        for (NOX::CObject3d* node : Switched(car)) {
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(Hidden(node), !c.shown) << node->GetId().GetHash();
        }
        // The materials' alpha is checked only while the car is shown.
        if (!c.shown) continue;
        for (int i = 0; i < car.GetNumGhostModels(); ++i) {
            const NOX::CObject3d::MeshArray* meshes = car.GetGhostModel(i)->GetMeshArray();
            // A model may have no mesh array, and the null test then skips it.
            for (unsigned long m = 0; meshes && m < meshes->size(); ++m)
                EXPECT_EQ((*meshes)[m]->GetMaterial()->GetAmbient(0).a, c.alpha);
        }
    }
    // The race's start makes a ghost opaque.
    car.UpdateGhostValues(16);
    // Starting from 16, just visible, Init has to raise the applied alpha and the materials to 255
    // by itself.
    car.Init();
    EXPECT_EQ(car.GetAppliedAlpha(), 255);
    EXPECT_EQ(Material(car.GetModel(), "NOX_mat@Car")->GetAmbient(0).a, 255);
    EXPECT_FALSE(Hidden(car.GetWheelBlur(0)));
}

TEST_F(CarModel, TheStartOfACarWithoutGhostModelsTouchesNoMaterial) {
    PutCar(CarParts());
    CQW_GraphicsComponent car;
    ASSERT_TRUE(Load(car, "Car"));
    ASSERT_EQ(car.GetNumGhostModels(), 0);
    car.Init();
    // The car's alpha and the alpha last applied to its materials are separate values: Init sets
    // the first to 255, but with no ghost models nothing is applied and the second stays 0.
    EXPECT_EQ(car.GetAppliedAlpha(), 0);
    EXPECT_EQ(car.GetAlpha(), 255);
    const NOX::GColor ambient = Material(car.GetModel(), "NOX_mat@Car")->GetAmbient(0);
    // Had the opaque alpha been written, a would be 255 as it is for the ghost; it remains 0.
    EXPECT_EQ(ambient.r, 10);
    EXPECT_EQ(ambient.a, 0);
}

TEST_F(CarModel, TheMaterialStoreHoldsEachMaterialOnceInOrder) {
    PutCar(CarParts());
    CQW_GraphicsComponent car;
    ASSERT_TRUE(Load(car, "Car"));
    // A race car's store is filled by this call; the menu's car has its store filled by LoadMenu.
    car.InitMatStore();
    // The chassis's materials come first, so part 0 does not appear in the list of parts below.
    std::vector<std::string> expected = {"NOX_mat", "NOX_glossy", "NOX_glossy_satin", "NOX_sides", "NOX_side"};
    // The parts stand in the order the store meets them, not by index: 25 comes before 24, and 16
    // is last. With the 5 chassis materials, these 24 and the 7 of the wheels and plate, 36 are
    // expected.
    for (int part : {1, 2, 21, 22, 23, 25, 24, 4, 7, 8, 3, 5, 6, 9, 11, 12, 13, 14, 15, 17, 18, 19, 20, 16})
        expected.push_back(std::string(g_aszDamageablePartNames[part]) + "_mat");
    // The left wheels share the right ones' materials.
    for (const char* m : {"FWheel", "FWheelBlur", "FRimBlur", "RWheel", "RWheelBlur", "RRimBlur", "Number"})
        expected.push_back(std::string(m) + "_mat");
    const NOX_ModelMaterialStore& store = car.GetMaterialStore();
    // The sizes must agree before the loop, which uses the store's index on the expected list.
    ASSERT_EQ(store.GetSize(), expected.size());
    for (unsigned int i = 0; i < store.GetSize(); ++i)
        EXPECT_TRUE(store.GetAt(i)->GetId().IsEqual((expected[i] + "@Car").c_str())) << i << " " << expected[i];
    EXPECT_EQ(store.GetRed()[0], 255);
}

TEST_F(CarModel, TheMenusCar) {
    CarParts parts;
    parts.name = "CarMenu";
    // The models are named after "CarMenu" while the configuration below says "Car": LoadMenu adds
    // "Menu" to the name itself.
    PutCar(parts, "Car");
    {
        CQW_GraphicsComponent car;
        car.SetScene(world);
        CVehicleCfg cfg = Cfg("Car");
        int unused = 0;
        ASSERT_TRUE(car.LoadMenu(&cfg, unused));
        EXPECT_STREQ(car.GetCarName(), "CarMenu");
        EXPECT_TRUE(car.IsMenuCar());
        EXPECT_FALSE(car.IsRaceCar());
        // The menu's car starts with an alpha of 0, its pilot hidden and its lights off, where a
        // race car has its pilot shown and most lights on.
        EXPECT_EQ(car.GetAlpha(), 0);
        EXPECT_EQ(car.GetCarLOD(), 0u);
        EXPECT_TRUE(Hidden(car.GetPilot()));
        EXPECT_GT(car.GetNumGhostModels(), 40);
        EXPECT_GT(car.GetMaterialStore().GetSize(), 0u);
        for (int part : {eQW_FrontRightLight, eQW_RearLeftStop, eQW_CentralStop})
            EXPECT_EQ(TextureOf(car.GetPart(part).Get3dModel()), Texture("LIGHT_OFF@CarMenu")) << part;
        car.UpdateGhostValues(0);
        EXPECT_TRUE(Hidden(car.GetPart(eQW_Chassis).Get3dModel()));
        // The level is moved off its loaded 0 first, so that InitMenu resetting it would be
        // noticed. InitMenu keeps the level and the name but sets the alpha to 255.
        car.SetCarLOD(2);
        car.InitMenu();
        EXPECT_EQ(car.GetCarLOD(), 2u);
        EXPECT_STREQ(car.GetCarName(), "CarMenu");
        EXPECT_EQ(car.GetAlpha(), 255);
        // 128 is above the limit of 16, so the chassis hidden by the alpha of 0 is shown again.
        car.UpdateGhostValues(128);
        EXPECT_FALSE(Hidden(car.GetPart(eQW_Chassis).Get3dModel()));
    }
    // A name that does not fit with "Menu" is refused.
    CQW_GraphicsComponent longName;
    longName.SetScene(world);
    // The 12 letters and the 4 of "Menu" make 16, the same length as the race car's name refused
    // in the loading tests.
    CVehicleCfg cfg = Cfg("ABCDEFGHIJKL");
    int unused = 0;
    EXPECT_FALSE(longName.LoadMenu(&cfg, unused));
}

}  // namespace
