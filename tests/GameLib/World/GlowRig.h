// What the glow tests share: a race world built in code with its glow manager, glow files
// written by the glow writer and served by the file layer's RAM drive, a camera with a
// viewport of the render device, and the glows' quads read back from their meshes.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "Core/GColor.h"
#include "Core/GString.h"
#include "Core/GVector3.h"
#include "Core/Hash64.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Render/IVertexBuffer.h"
#include "Engine/Scene/CMesh.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_RunningRace.h"
#include "GameLib/World/CGameWorld.h"
#include "GameLib/World/CQW_GlowGroup.h"
#include "GameLib/World/CQW_GlowManager.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"
#include "tests/GameLib/World/WorldRig.h"
#include "tests/Support/RamDriveFiles.h"
#include "tools/glwwrite/GlwWriter.h"

namespace GlowTest {

// A race world with its glow manager, and glow files served by name.
class GlowFiles : public ::testing::Test {
protected:
    void SetUp() override {
        GameWorldTest::RegisterWorldClasses();
        world = static_cast<NOX::CGameWorld*>(NOX::CGameWorld::Create());
        ASSERT_EQ(world->Initialize(), 1);
        ASSERT_NE(world->GetGlowManager(), nullptr);
    }
    void TearDown() override { NOX::Release(world); }

    // A new race world in the place of the old one.
    void Renew() {
        NOX::Release(world);
        world = static_cast<NOX::CGameWorld*>(NOX::CGameWorld::Create());
        ASSERT_EQ(world->Initialize(), 1);
    }
    // Writes file as name.
    void Put(const std::string& name, const GlwWrite::SFile& file) {
        std::string text, error;
        ASSERT_TRUE(GlwWrite::WriteGlw(file, text, error)) << error;
        drive.Put(name, text);
    }
    // Reads name into the world as a track's file (no parent); the manager's answer.
    int Read(const char* name, NOX::CObject3d* parent = nullptr) {
        NOX::GString suffix;
        return Manager().Read(name, parent, world, suffix);
    }
    CQW_GlowManager& Manager() { return *world->GetGlowManager(); }
    // The glow group of that name in the world, or null.
    CQW_GlowGroup* Group(const char* name) {
        return static_cast<CQW_GlowGroup*>(world->FindGlowObject(nullptr, NOX::HasName(NOX::Hash64(name))));
    }

    TestSupport::RamDriveFiles::Scope drive;
    NOX::CGameWorld* world = nullptr;
};

// A file of one group, the version given.
inline GlwWrite::SFile OneGroup(const GlwWrite::SGroup& group, const char* version = "1.03") {
    GlwWrite::SFile file;
    file.version = version;
    file.groups.push_back(group);
    return file;
}

// A group of one glow at position facing normal, of the type given.
inline GlwWrite::SGroup OneGlow(const char* name, int type, GlwWrite::SVector position,
                                GlwWrite::SVector normal = {0.0f, 0.0f, -1.0f}) {
    GlwWrite::SGroup group;
    group.name = name;
    group.type = type;
    GlwWrite::SGlow glow;
    glow.position = position;
    glow.normal = normal;
    group.glows.push_back(glow);
    return group;
}

// The running race for one scope, its clock at t; put back afterwards.
class RaceClock {
public:
    explicit RaceClock(float t) : m_pSaved(CQW_RunningRace::s_poRace) {
        m_race.SetRaceTime(t);
        CQW_RunningRace::s_poRace = &m_race;
    }
    ~RaceClock() { CQW_RunningRace::s_poRace = m_pSaved; }
    RaceClock(const RaceClock&) = delete;
    RaceClock& operator=(const RaceClock&) = delete;
    void Set(float t) { m_race.SetRaceTime(t); }

private:
    CAbsRace m_race;
    CAbsRace* m_pSaved;
};

// The glow files with a camera: at the origin looking down +z, 60 degrees of vertical view
// over the device's picture, near 0.5, far 500; its viewport is the device's picture.
class GlowView : public RenderTest::RenderDeviceTest {
protected:
    static constexpr float kFov = 60.0f, kNear = 0.5f, kFar = 500.0f;

    void SetUp() override {
        RenderTest::RenderDeviceTest::SetUp();
        GameWorldTest::RegisterWorldClasses();
        world = static_cast<NOX::CGameWorld*>(NOX::CGameWorld::Create());
        ASSERT_EQ(world->Initialize(), 1);
        LookFrom(NOX::GVector3(0.0f, 0.0f, 0.0f));
        camera.BeginCameraUpdate(&MakeDevice());
        camera.EndCameraUpdate();
        width = static_cast<float>(camera.GetViewport().width);
        height = static_cast<float>(camera.GetViewport().height);
        ASSERT_GT(width, 0.0f);
        camera.SetProjPerspective(kFov, width / height, kNear, kFar);
    }
    void TearDown() override {
        NOX::Release(world);
        RenderTest::RenderDeviceTest::TearDown();
    }

    // The camera at eye, looking down +z.
    void LookFrom(const NOX::GVector3& eye) {
        NOX::GMatrix look;
        look.LookAt(eye, eye + NOX::GVector3(0.0f, 0.0f, 1.0f), NOX::GVector3(0.0f, 1.0f, 0.0f));
        camera.SetLocalMatrix(look);
    }
    void Put(const std::string& name, const GlwWrite::SFile& file) {
        std::string text, error;
        ASSERT_TRUE(GlwWrite::WriteGlw(file, text, error)) << error;
        drive.Put(name, text);
    }
    // Reads the file into the world (parent: what every group follows); the first group.
    CQW_GlowGroup* Read(const char* name, NOX::CObject3d* parent = nullptr) {
        NOX::GString suffix;
        CQW_GlowManager& manager = *world->GetGlowManager();
        const unsigned int before = manager.GetNumGroups();
        EXPECT_EQ(manager.Read(name, parent, world, suffix), 1);
        return manager.GetGroup(before);
    }
    void Update() { world->GetGlowManager()->UpdateAndDraw(&camera, view); }

    TestSupport::RamDriveFiles::Scope drive;
    NOX::CGameWorld* world = nullptr;
    NOX::CCamera camera;
    NOX::GMatrix view{NOX::GMatrix::IdentityFlag};
    float width = 0.0f, height = 0.0f;
};

// Vertex v of glow i's quad.
struct SCorner {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

inline SCorner Corner(const CQW_GlowGroup& group, int i, unsigned int v) {
    SCorner c;
    const NOX::IVertexBuffer* vertices = (*group.GetMeshArray())[static_cast<unsigned long>(i)]->GetVertexBuffer(0);
    vertices->LockData(NOX::LOCKMODE_READONLY);
    vertices->GetXYZ(v, c.x, c.y, c.z);
    vertices->GetC(v, c.r, c.g, c.b, c.a);
    vertices->UnlockData();
    return c;
}

// A quad whose four corners stand at the origin.
inline bool Collapsed(const CQW_GlowGroup& group, int i) {
    for (unsigned int v = 0; v < 4; ++v) {
        const SCorner c = Corner(group, i, v);
        if (c.x != 0.0f || c.y != 0.0f || c.z != 0.0f) return false;
    }
    return true;
}

}  // namespace GlowTest
