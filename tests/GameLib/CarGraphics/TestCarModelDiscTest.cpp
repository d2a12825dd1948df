// The sample disc's test car as the world builder wrote it from data/cars/test_car.py,
// loaded by a car's graphics component: a whole car, every part found by name.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "Engine/Materials/CMaterial.h"
#include "Engine/Materials/CWIISphereEnvMaterial.h"
#include "Engine/Render/CWIIArchiveMemory.h"
#include "Engine/Render/IVertexBuffer.h"
#include "Engine/Scene/CLODModel3d.h"
#include "Engine/Scene/CMesh.h"
#include "Engine/Scene/CNullObject.h"
#include "Engine/World/WorldImage.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/CarGraphics/EQW_DamageableParts.h"
#include "tests/GameLib/CarGraphics/CarModelRig.h"

using CarModelTest::CarModel;

namespace {

// Reads the whole file in binary mode, so that no line-end translation changes the bytes. A file
// that cannot be opened gives an empty string and no error here; SetUp turns that into a failure.
std::string DiscBytes(const std::string& file) {
    std::ifstream in(std::string(RR_SAMPLE_DISC) + "/Data/Cars/TestCar/" + file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class TestCarModel : public CarModel {
protected:
    // Copies six files, two archives with three extensions each, from the sample disc into the
    // fixture's fs, under names such as dvd:Cars\TestCar.bin. A fatal failure in here makes gtest
    // skip the test body, so a missing file is reported by its name and not as a string of loading
    // errors.
    void SetUp() override {
        CarModel::SetUp();
        for (const char* archive : {"TestCar", "Shadow"}) {
            for (const char* ext : {".bin", ".ptr", ".res"}) {
                const std::string bytes = DiscBytes(std::string(archive) + ext);
                ASSERT_FALSE(bytes.empty()) << archive << ext;
                fs.Put(std::string("dvd:Cars\\") + archive + ext, bytes);
            }
        }
    }
};

}  // namespace

TEST_F(TestCarModel, EveryPartIsFoundByName) {
    CQW_GraphicsComponent car;
    ASSERT_TRUE(Load(car, "TestCar"));
    // The static_cast below checks nothing at run time, so a wrong class id has to end the test
    // before it.
    ASSERT_EQ(car.GetModel()->GetClassId(), NOX::CLODModel3d::kClassId);
    EXPECT_EQ(static_cast<NOX::CLODModel3d*>(car.GetModel())->GetNumLevels(), 2u);
    for (int i = 0; i < eQW_NumDamageableParts; ++i) {
        SCOPED_TRACE(g_aszDamageablePartNames[i]);
        ASSERT_NE(car.GetPart(i).Get3dModel(), nullptr);
        // Compares the part name together with its archive suffix, so a part of another archive
        // would not pass.
        EXPECT_TRUE(car.GetPart(i).Get3dModel()->GetId().IsEqual((std::string(g_aszDamageablePartNames[i]) + "@TestCar").c_str()));
    }
    // The second rear lamps are models of their own.
    EXPECT_NE(car.GetPart(eQW_RearRightLight).Get3dModel(), car.GetPart(eQW_RearRightLight + 1).Get3dModel());
    // Fatal when the count is off, as the loop asks for exhausts 0 and 1.
    ASSERT_EQ(car.GetNumExhausts(), 2);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(car.GetExhaustDummy(i)->GetClassId(), NOX::CNullObject::kClassId);
    // The right-hand wheels come with the model, the left-hand ones are made from them.
    for (int w = 0; w < 4; ++w) {
        SCOPED_TRACE(w);
        ASSERT_NE(car.GetWheel(w), nullptr);
        EXPECT_NE(car.GetWheelBlur(w), nullptr);
        EXPECT_NEAR(car.GetWheelRadius(w), 0.35f, 1e-5f);
        EXPECT_NEAR(car.GetWheelHalfWidth(w), 0.125f, 1e-5f);
        EXPECT_EQ(car.GetWheel(w)->GetParent(), car.GetModel());
    }
    // The glossy paints reflect the environment; both paintworks and every number are there.
    EXPECT_EQ(Material(car.GetModel(), "NOX_glossy@TestCar")->GetClassId(), NOX::CWIISphereEnvMaterial::kClassId);
    EXPECT_EQ(Material(car.GetModel(), "NOX_glossy_satin@TestCar")->GetClassId(), NOX::CWIISphereEnvMaterial::kClassId);
    EXPECT_NE(Material(car.GetModel(), "NOX_mat@TestCar"), nullptr);
    EXPECT_NE(Material(car.GetModel(), "NOX_side@TestCar"), nullptr);
    // For each paint one chassis, one side and ten digits: 24 textures over A and B,
    // numberB_07@TestCar among them.
    for (const char* paint : {"A", "B"}) {
        EXPECT_NE(Texture(std::string("Chassis") + paint + "_00@TestCar"), nullptr) << paint;
        EXPECT_NE(Texture(std::string("Side") + paint + "_00@TestCar"), nullptr) << paint;
        for (int n = 0; n < 10; ++n)
            EXPECT_NE(Texture(std::string("number") + paint + "_0" + std::to_string(n) + "@TestCar"), nullptr) << paint << n;
    }
    for (const char* name : {"LIGHT_ON@TestCar", "LIGHT_OFF@TestCar", "ALPHA_ON@TestCar", "ALPHA_OFF@TestCar"})
        EXPECT_NE(Texture(name), nullptr) << name;
}

// The shadow keeps its strip's vertices as stored: 30 over 12 positions, with colours.
TEST_F(TestCarModel, TheShadowKeepsItsThirtyVertices) {
    NOX::CWIIArchiveMemory memory;
    NOX::CWorld* shadow = nullptr;
    ASSERT_EQ(NOX::LoadWorldImage("dvd:Cars\\Shadow.bin", memory, shadow), NOX::ARCHIVE_OK);
    const NOX::CObject3d* node = NOX::FindWorldNode(shadow, "chassis@Shadow");
    ASSERT_NE(node, nullptr);
    NOX::IVertexBuffer* vertices = (*node->GetMeshArray())[0]->GetVertexBuffer(0);
    EXPECT_EQ(vertices->GetNumElements(), 30u);
    EXPECT_TRUE(vertices->HasC());
    // The set compares coordinates exactly, with no tolerance, so only vertices at equal positions
    // fall together: 30 vertices leaving 12 entries shows that shared positions were kept as
    // separate vertices.
    std::set<std::tuple<float, float, float>> positions;
    // The positions are read between LockData and UnlockData; the count and HasC are asked without
    // the lock.
    vertices->LockData(NOX::LOCKMODE_READONLY);
    for (unsigned int v = 0; v < vertices->GetNumElements(); ++v) {
        float x = 0, y = 0, z = 0;
        vertices->GetXYZ(v, x, y, z);
        positions.emplace(x, y, z);
    }
    vertices->UnlockData();
    EXPECT_EQ(positions.size(), 12u);
    // Comes last, because shadow, node and vertices belong to the world loaded with this memory.
    memory.ReleaseMemory();
}

TEST_F(TestCarModel, PaintworkOnePaintsTheChassisAndSidesB) {
    CQW_GraphicsComponent car;
    ASSERT_TRUE(Load(car, "TestCar"));
    // Paintwork 1 selects the textures with the letter B. They are compared by pointer, so a
    // material has to hold the very object found by name, not an equal copy.
    car.SetPaintwork(1, 3);
    EXPECT_EQ(Material(car.GetModel(), "NOX_glossy@TestCar")->GetTexture(0), Texture("ChassisB_00@TestCar"));
    EXPECT_EQ(Material(car.GetModel(), "NOX_side@TestCar")->GetTexture(0), Texture("SideB_00@TestCar"));
}
