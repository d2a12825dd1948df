// A car's model archive written by the engine's archive writer from a world built in
// code, as a car archive holds it: the level-of-detail chassis "chassis@<car>" (with the
// four chassis materials) holding every part, the pilot, number plate, window top,
// collision shape, engine smoke, exhaust dummies 0 and 2, and the right-hand wheels with
// their blurred wheel and rim below them; and the race world it is imported into with
// the car's textures in its cars' world.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Core/GString.h"
#include "Core/NoxNew.h"
#include "Engine/Materials/CMaterialManager.h"
#include "Engine/Materials/CWIIGenericMaterial.h"
#include "Engine/Render/CWIITexture2d.h"
#include "Engine/Scene/CLODModel3d.h"
#include "Engine/Scene/CModel3d.h"
#include "Engine/Scene/CNullObject.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "Engine/World/CGenericWorld.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/World/CGameWorld.h"
#include "IOLib/CEnFile.h"
#include "IOLib/CMixerFileSystem.h"
#include "tests/Engine/Support/MeshTestSupport.h"
#include "tests/GameLib/World/WorldRig.h"

namespace CarModelTest {

using NOX::GVector3;

constexpr float kWheelRadius = 0.35f;
constexpr float kWheelHalfWidth = 0.125f;
const GVector3 kFrontWheel(-0.8f, 0.35f, 1.3f);
const GVector3 kRearWheel(-0.8f, 0.35f, -1.3f);
const GVector3 kExhaust0(0.4f, 0.3f, -2.2f);
const GVector3 kExhaust2(-0.4f, 0.3f, -2.2f);

// What a car model holds; by default everything but "rrLight_01".
struct CarParts {
    std::string name = "Car";
    std::set<std::string> missing = {"rrLight_01"};  // node names (before "@") left out
    bool sideMaterial = true;
    bool rearLeftLightsTogether = true;  // "rlLightLit" and "rlLightStop" at one place
    std::vector<float> lodLimits;        // the chassis's levels (squared distances), all its meshes each
};

// The texture names a car's archive carries (before "@<car>").
inline const std::vector<std::string>& TextureNames() {
    static const std::vector<std::string> names = {
        "ChassisA_00", "ChassisB_00", "SideA_00", "SideB_00", "LIGHT_ON", "LIGHT_OFF", "ALPHA_ON", "ALPHA_OFF",
        "numberA_00",  "numberA_07",  "numberB_07", "numberA_03"};
    return names;
}

class CarWorldBuilder {
public:
    explicit CarWorldBuilder(const CarParts& parts) : m_parts(parts) {}

    NOX::CWorld* Build() {
        NOX::CWorld* world = NOX::CGenericWorld::Create();
        world->Initialize();
        world->SetFlags(3);
        NOX::CLODModel3d* chassis = NOX::CObjects3dManager::Create<NOX::CLODModel3d>(NOX::CLODModel3d::kClassId);
        Name(chassis, "chassis");
        std::vector<std::string> materials = {"NOX_mat", "NOX_glossy", "NOX_glossy_satin", "NOX_sides"};
        if (m_parts.sideMaterial) materials.push_back("NOX_side");
        for (const std::string& m : materials) AddMesh(chassis, m + "@" + m_parts.name);
        chassis->SetLocalBoundingBox(NOX::CAABoundingBox(GVector3(0.0f, 0.6f, 0.0f), 1.8f, 1.2f, 4.4f));
        for (float limit : m_parts.lodLimits) chassis->AddLevel(static_cast<u32>(materials.size()), limit);
        if (!Missing("chassis")) world->GetObjects3dManager()->Add(chassis);

        for (int i = 1; i < eQW_NumDamageableParts; ++i) {
            GVector3 at(0.0f, 0.5f, i < eQW_RearRightLight ? 2.1f : -2.1f);
            if (i == eQW_RearLeftStop && !m_parts.rearLeftLightsTogether) at.y += 0.2f;
            Child(chassis, Model(g_aszDamageablePartNames[i], at, GVector3(0.2f, 0.1f, 0.05f), true));
        }
        for (const char* part : {"pilot", "Number", "Windowtop", "engineSmoke"})
            Child(chassis, Model(part, GVector3(0.0f, 0.8f, 0.0f), GVector3(0.2f, 0.2f, 0.2f), true));
        Child(chassis, Model("collisionshape", GVector3(0.0f, 0.0f, 0.0f), GVector3(0.95f, 0.7f, 2.25f), false));
        Child(chassis, Dummy("DUMMY_EXHAUST0", kExhaust0));
        Child(chassis, Dummy("DUMMY_EXHAUST2", kExhaust2));
        for (const char* wheel : {"F", "R"}) {
            const GVector3 at = wheel[0] == 'F' ? kFrontWheel : kRearWheel;
            NOX::CModel3d* model =
                Model((std::string(wheel) + "Wheel").c_str(), at, GVector3(kWheelHalfWidth, kWheelRadius, kWheelRadius), true);
            if (!model) continue;
            NOX::CModel3d* blur = Model((std::string(wheel) + "WheelBlur").c_str(), GVector3(0, 0, 0),
                                        GVector3(kWheelHalfWidth, kWheelRadius, kWheelRadius), true);
            NOX::CModel3d* rim = Model((std::string(wheel) + "RimBlur").c_str(), GVector3(0, 0, 0),
                                       GVector3(kWheelHalfWidth, 0.2f, 0.2f), true);
            if (blur) Child(blur, rim);
            Child(model, blur);
            Child(chassis, model);
        }
        NOX::Release(chassis);
        return world;
    }

private:
    bool Missing(const char* part) const { return m_parts.missing.count(part) != 0; }

    void Name(NOX::CObject3d* node, const char* part) const {
        node->SetName(NOX::GString((std::string(part) + "@" + m_parts.name).c_str()));
    }

    static void AddMesh(NOX::CModel3d* model, const std::string& material) {
        NOX::CWIIGenericMaterial* m = NOX::CMaterialManager::Create<NOX::CWIIGenericMaterial>();
        m->SetName(NOX::GString(material.c_str()));
        m->SetAmbient(NOX::GColor(10, 20, 30, 0), 0);
        NOX::CMesh* mesh = MeshTest::MakeMesh(NOX::eMESHPRIMITIVE_TRIANGLELIST,
                                              {GVector3(0, 0, 0), GVector3(0.1f, 0, 0), GVector3(0, 0.1f, 0)});
        mesh->AddMaterial(m);
        model->AddMesh(mesh);
        NOX::Release(mesh);
        NOX::Release(m);
    }

    NOX::CModel3d* Model(const char* part, const GVector3& at, const GVector3& half, bool mesh) const {
        if (Missing(part)) return nullptr;
        NOX::CModel3d* model = NOX::CObjects3dManager::Create<NOX::CModel3d>(NOX::CModel3d::kClassId);
        Name(model, part);
        NOX::GMatrix local(NOX::GMatrix::IdentityFlag);
        local.SetTranslation(at);
        model->SetLocalMatrix(local);
        if (mesh) AddMesh(model, std::string(part) + "_mat@" + m_parts.name);
        model->SetLocalBoundingBox(NOX::CAABoundingBox(GVector3(0, 0, 0), 2 * half.x, 2 * half.y, 2 * half.z));
        return model;
    }

    NOX::CObject3d* Dummy(const char* part, const GVector3& at) const {
        if (Missing(part)) return nullptr;
        NOX::CNullObject* dummy = NOX::CObjects3dManager::Create<NOX::CNullObject>(NOX::CNullObject::kClassId);
        Name(dummy, part);
        NOX::GMatrix local(NOX::GMatrix::IdentityFlag);
        local.SetTranslation(at);
        dummy->SetLocalMatrix(local);
        return dummy;
    }

    // Hangs the node under the parent, which takes it over.
    static void Child(NOX::CObject3d* parent, NOX::CObject3d* node) {
        if (!node) return;
        parent->AddChild(node);
        NOX::Release(node);
    }

    CarParts m_parts;
};

// A race world whose file system serves the car archives written into it.
class CarModel : public ::testing::Test {
protected:
    void SetUp() override {
        GameWorldTest::RegisterWorldClasses();
        // The glow files are read through the game's file layer, from the test's files
        // (no mixer archives in between); its caches and RAM drive go with the test.
        CEnFile::SetMixerFileSystemFactory(nullptr);
        CEnFile::AllocStaticResources();
        world = static_cast<NOX::CGameWorld*>(NOX::CGameWorld::Create());
        ASSERT_EQ(world->Initialize(), 1);
    }
    void TearDown() override {
        NOX::Release(world);
        CEnFile::FreeStaticResources();
        CEnFile::SetMixerFileSystemFactory(&CMixerFileSystem::Create);
    }

    // The car's archive "dvd:Cars\<archive>.bin" (the car's name by default) and its
    // textures in the cars' world.
    void PutCar(const CarParts& parts, std::string archive = "") {
        if (archive.empty()) archive = parts.name;
        GameWorldTest::WriteArchive(CarWorldBuilder(parts).Build(), "dvd:Cars\\" + archive + ".bin");
        for (const std::string& base : TextureNames()) {
            NOX::ITexture* texture = NOX::CWIITexture2d::Create();
            texture->SetName(NOX::GString((base + "@" + parts.name).c_str()));
            world->GetDynamicWorld()->GetTextureManager()->Add(texture);
            NOX::Release(texture);
        }
    }
    static CVehicleCfg Cfg(const std::string& name, int paintwork = 0) {
        CVehicleCfg cfg{};
        std::snprintf(cfg.m_szModelFile, sizeof cfg.m_szModelFile, "dvd:Cars\\%s.dat", name.c_str());
        std::snprintf(cfg.m_szCarName, sizeof cfg.m_szCarName, "%s", name.c_str());
        std::snprintf(cfg.m_szCarFolder, sizeof cfg.m_szCarFolder, "%s", name.c_str());
        cfg.m_iPaintwork = paintwork;
        return cfg;
    }
    // Loads the car into a component of the world (damage files and effects skipped).
    bool Load(CQW_GraphicsComponent& car, const std::string& name, bool ghost = false,
              CQW_GraphicsComponent* clone = nullptr) {
        CVehicleCfg cfg = Cfg(name);
        car.SetScene(world);
        return car.Load(&cfg, nullptr, nullptr, ghost, clone, true);
    }

    const NOX::ITexture* Texture(const std::string& name) const {
        return world->FindTextureByName(NOX::GString(name.c_str()));
    }
    // The texture of the first material of the model.
    static const NOX::ITexture* TextureOf(const NOX::CObject3d* model) {
        return (*model->GetMeshArray())[0]->GetMaterial()->GetTexture(0);
    }
    // The chassis material of the name (before "@<car>").
    static const NOX::CMaterial* Material(const NOX::CModel3d* chassis, const std::string& name) {
        const NOX::CObject3d::MeshArray& meshes = *chassis->GetMeshArray();
        for (unsigned long i = 0; i < meshes.size(); ++i)
            if (meshes[i]->GetMaterial()->GetId().IsEqual(name.c_str())) return meshes[i]->GetMaterial();
        return nullptr;
    }
    static bool Hidden(const NOX::CObject3d* node) { return (node->GetFlags() & NOX::eObject3dHidden) != 0; }

    GameWorldTest::RecordingFileSystem fs;
    NOX::CGameWorld* world = nullptr;
};

}  // namespace CarModelTest
