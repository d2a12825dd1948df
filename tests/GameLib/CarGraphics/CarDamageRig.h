// A car whose graphics component has its damageable parts on models built in code (each
// part a child of the chassis with a local box, the windows carrying a material whose
// texture shows which glass they draw), its physics and play components with the race
// parameters and result record that decide how it takes damage, and damage files served
// to the file layer.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>

#include "Core/GString.h"
#include "Core/NoxNew.h"
#include "Engine/Materials/CMaterialManager.h"
#include "Engine/Materials/CWIIGenericMaterial.h"
#include "Engine/Render/CWIITexture2d.h"
#include "Engine/Scene/CMeshManager.h"
#include "Engine/Scene/CModel3d.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/sRPGSystem_RaceResults.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/Vehicle/sQW_RPGGameParameters.h"
#include "tests/GameLib/Rigs/XmlFilesTest.h"

namespace CarDamageTest {

using NOX::GVector3;

// The chassis: 1.8 wide, 1.2 high, 4.4 long, standing on y = 0.
constexpr float kChassisHalfHeight = 0.6f;
constexpr float kBumperHalfWidth = 0.9f;

// Where part i sits: the front parts at z = 2.1, the rear ones at z = -2.1, the
// windscreens 1 m in from them, the side windows at z = -0.5; a bumper spans the car's
// width.
inline GVector3 PartPlace(int part) {
    if (part == eQW_Windscreen) return GVector3(0.0f, 1.0f, 1.1f);
    if (part == eQW_RearWindscreen) return GVector3(0.0f, 1.0f, -1.1f);
    if (part == eQW_RightWindow) return GVector3(-0.9f, 1.0f, -0.5f);
    if (part == eQW_LeftWindow) return GVector3(0.9f, 1.0f, -0.5f);
    const bool front = part == eQW_FrontBumper || (part >= eQW_FrontRightLight && part <= eQW_FrontLeftGlassBroken);
    return GVector3(0.0f, 0.4f, front ? 2.1f : -2.1f);
}

class CarDamage : public GameLibTest::XmlFilesTest {
protected:
    void SetUp() override {
        XmlFilesTest::SetUp();
        NOX::CMaterialManager::RegisterClasses();

        // The car is made once the file layer is the test's: it reads the cars' globals.
        physics = std::make_unique<CQW_PhysicsComponent>();
        params = sQW_RPGGameParameters();
        params.fCarConditionStart = 100.0f;
        params.fCarConditionDamage = 1.0f;
        results = sRPGSystem_RaceResults();
        results.fCarCondition = 100.0f;
        play.SetRPGRecords(&params, &results);
        physics->m_vCGOffset = GVector3(0.0f, 0.5f, 0.25f);
        physics->SetCarActive(true);
        graphics.SetComponents(physics.get(), &play, nullptr, nullptr, nullptr);
        ASSERT_TRUE(graphics.SetCarName("Car"));
        ASSERT_TRUE(graphics.SetDamageFiles("Car"));

        alphaOn = static_cast<NOX::CWIITexture2d*>(NOX::CWIITexture2d::Create());
        alphaOff = static_cast<NOX::CWIITexture2d*>(NOX::CWIITexture2d::Create());
        graphics.SetWindowTextures(alphaOn, alphaOff);
        root = Box("chassis@Car", GVector3(0.0f, 0.0f, 0.0f), GVector3(0.9f, kChassisHalfHeight, 2.2f));
        root->SetLocalBoundingBox(NOX::CAABoundingBox(GVector3(0.0f, kChassisHalfHeight, 0.0f), 1.8f, 1.2f, 4.4f));
        Mount(eQW_Chassis, root, nullptr);
    }
    void TearDown() override {
        NOX::Release(root);
        physics.reset();
        NOX::ITexture* on = alphaOn;
        NOX::ITexture* off = alphaOff;
        NOX::Release(on);
        NOX::Release(off);
        XmlFilesTest::TearDown();
    }

    // A model placed at the translation with a local box of the half sizes about its
    // origin; a window gets one mesh with a material of its own.
    static NOX::CModel3d* Box(const char* name, const GVector3& at, const GVector3& half, bool material = false) {
        NOX::CModel3d* model = NOX_NEW NOX::CModel3d;
        model->SetName(NOX::GString(name));
        NOX::GMatrix local(NOX::GMatrix::IdentityFlag);
        local.SetTranslation(at);
        model->SetLocalMatrix(local);
        model->SetLocalBoundingBox(NOX::CAABoundingBox(GVector3(0.0f, 0.0f, 0.0f), 2 * half.x, 2 * half.y, 2 * half.z));
        if (material) {
            NOX::CWIIGenericMaterial* m = NOX::CMaterialManager::Create<NOX::CWIIGenericMaterial>();
            NOX::CMesh* mesh = NOX::CMeshManager::Create();
            mesh->AddMaterial(m);
            model->AddMesh(mesh);
            NOX::Release(mesh);
            NOX::Release(m);
        }
        return model;
    }

    // The part's model as the load sets it up: its box, parent and saved place.
    void Mount(int part, NOX::CModel3d* model, NOX::CModel3d* parent) {
        CQW_DamageableObj& p = graphics.GetPart(part);
        p.Set3dModel(model);
        p.SetBBox(1.0f);
        p.SetParentModel(parent);
        p.SaveInitPosition();
    }

    // Every part but those listed on a model under the chassis.
    void MountParts(std::initializer_list<int> missing = {}) {
        for (int i = 1; i < eQW_NumDamageableParts; ++i) {
            if (std::find(missing.begin(), missing.end(), i) != missing.end()) continue;
            const bool bumper = i == eQW_FrontBumper || i == eQW_RearBumper;
            const bool window = i >= eQW_Windscreen;
            const std::string name = std::string(g_aszDamageablePartNames[i]) + "@Car";
            NOX::CModel3d* model = Box(name.c_str(), PartPlace(i),
                                       bumper ? GVector3(kBumperHalfWidth, 0.15f, 0.15f) : GVector3(0.2f, 0.1f, 0.05f),
                                       window);
            root->AddChild(model);
            Mount(i, model, root);
            NOX::Release(model);  // the chassis holds it
        }
    }

    static std::string File(const std::string& elements) { return "<Damage>" + elements + "</Damage>"; }
    static std::string Key(const char* key, const char* value) {
        return std::string("<") + key + " value=\"" + value + "\"/>";
    }
    // Parameters that make every hit in reach damage its parts: the strength of a full
    // hit (50) is the damage given, parts break above 10 and bumpers hang above 20.
    void LoadTypicalFile() {
        Put("Data\\Cars\\Car\\Damage.xml",
            File(Key("fMaxImpulse", "1000") + Key("fMaxDamage", "40") + Key("fBrokenLimit", "10") +
                 Key("fDisplaceLimit", "20") + Key("fBumperMass", "2") + Key("fBumperStiffness", "30") +
                 Key("fBumperFriction", "1") + Key("fBumperMaxElongY", "0.5")));
        ASSERT_TRUE(graphics.LoadDamageParam());
    }

    // A hit at a point of the model's frame (the obstacle manager gives it from the
    // centre of mass).
    void Hit(float time, const GVector3& modelPoint, float impulse) {
        graphics.UpdateObjCollision(time, modelPoint + physics->m_vCGOffset, impulse);
    }

    const NOX::ITexture* WindowTexture(int part) const {
        NOX::CModel3d* model = const_cast<CQW_GraphicsComponent&>(graphics).GetPart(part).Get3dModel();
        return (*model->GetMeshArray())[0]->GetMaterial()->GetTexture(0);
    }

    sQW_RPGGameParameters params;
    sRPGSystem_RaceResults results;
    std::unique_ptr<CQW_PhysicsComponent> physics;
    CQW_PlayComponent play;
    CQW_GraphicsComponent graphics;
    NOX::CModel3d* root = nullptr;
    NOX::CWIITexture2d* alphaOn = nullptr;
    NOX::CWIITexture2d* alphaOff = nullptr;
};

}  // namespace CarDamageTest
