// The race world's update: the cameras its first update with a current camera makes and
// the scene's camera settings it applies, the far camera following the viewport camera,
// and which particle systems advance and are depth-sorted (none in a frozen world).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Core/Hash64.h"
#include "Engine/Camera/CFirstPersonCamera.h"
#include "Engine/Input/CInputManager.h"
#include "Engine/Particles/CParticleArray.h"
#include "Engine/Particles/CParticleSystem.h"
#include "Engine/Render/CWIITexture2d.h"
#include "GameLib/Race/CRace.h"
#include "GameLib/World/CEnGrabber.h"
#include "tests/GameLib/World/SceneRig.h"
#include "tests/Support/MemoryFileSystem.h"

using namespace SceneRig;
using NOX::CCamera;

namespace {

// A system that counts its steps and whose update buffer holds two live particles, the
// near one first: a depth sort swaps them.
class CountingSystem : public NOX::CParticleSystem {
public:
    explicit CountingSystem(const char* name) { SetName(NOX::GString(name)); }
    void Update(float, float) override {
        ++m_iUpdates;
        NOX::CParticleArray* particles = GetUpdatingParticleArray();
        if (!particles) return;
        EXPECT_TRUE(particles->resize(2));
        for (unsigned long k = 0; k < 2; ++k) {
            *particles->GetPositionArrayAt(k) = NOX::GVector4(0.0f, 0.0f, k == 0 ? 1.0f : 50.0f, 0.0f);
            *particles->GetScaleXYRotZWArrayAt(k) = NOX::GVector4(1.0f, 1.0f, 0.0f, 0.0f);
            *particles->GetAgeArrayAt(k) = static_cast<float>(k);
        }
    }
    // Whether the far particle now comes first.
    bool Sorted() {
        NOX::CParticleArray* particles = GetUpdatingParticleArray();
        return particles && particles->size() == 2 && *particles->GetAgeArrayAt(0) == 1.0f;
    }
    int m_iUpdates = 0;
};

// A race that is only there to be paused (no cars, no events).
class PausedRace : public CRace {
public:
    PausedRace() { SetPause(true); }
    void GameInPause() override {}
    void RemovePause() override {}
};

class GameWorldUpdate : public ::testing::Test {
protected:
    void SetUp() override {
        world = WorldUnderTest::Make();
        world->Settings().m_fNearPlane = 0.5f;
        world->Settings().m_fFarPlane = 900.0f;
        world->Settings().m_fHorizFOV = 60.0f;
        camera = CCamera::Create();
        camera->SetProjPerspective(45.0f, 4.0f / 3.0f, 1.0f, 100.0f);
    }
    void TearDown() override {
        NOX::Release(world);
        NOX::Release(camera);
    }
    void Step() {
        const float t = 0.0f, dt = 1.0f / 60.0f;
        EXPECT_EQ(world->Update(t, dt), 1);
    }

    WorldUnderTest* world = nullptr;
    CCamera* camera = nullptr;
};

}  // namespace

// Nothing is made before there is a current camera; the first update with one applies
// the scene's planes and field of view (60 degrees: top = near tan 30) and makes the far
// (to 10 000) and near (0.1 to 200) cameras, once.
TEST_F(GameWorldUpdate, TheFirstUpdateWithACameraMakesTheCameras) {
    Step();
    EXPECT_EQ(world->GetFarCamera(), nullptr);
    world->SetCurrentCamera(camera);
    Step();
    const NOX::SFrustumParams& p = camera->GetFrustumParams();
    EXPECT_FLOAT_EQ(p.top, 0.5f * std::tan(30.0f * 3.14159265f / 180.0f));
    EXPECT_FLOAT_EQ(p.right, p.top * 4.0f / 3.0f);
    EXPECT_FLOAT_EQ(p.fNear, 0.5f);
    EXPECT_FLOAT_EQ(p.fFar, 900.0f);
    CCamera* far = world->GetFarCamera();
    CCamera* near = world->GetNearCamera();
    ASSERT_NE(far, nullptr);
    ASSERT_NE(near, nullptr);
    EXPECT_FLOAT_EQ(far->GetFar(), 10000.0f);
    EXPECT_FLOAT_EQ(far->GetNear(), 0.5f);
    EXPECT_FLOAT_EQ(far->GetFOVDeg(), 60.0f);
    EXPECT_FLOAT_EQ(near->GetNear(), 0.1f);
    EXPECT_FLOAT_EQ(near->GetFar(), 200.0f);
    EXPECT_FLOAT_EQ(near->GetFrustumAspectRatio(), 4.0f / 3.0f);
    EXPECT_NE(world->GetDynSpecularCamera(), nullptr);
    Step();
    EXPECT_EQ(world->GetFarCamera(), far);
    EXPECT_EQ(world->GetNearCamera(), near);
}

// A mirrored camera gets a negative right side and keeps its aspect's size.
TEST_F(GameWorldUpdate, SceneSettingsOnAMirroredCamera) {
    camera->SetCoordSystemType(NOX::eCoordSystemRH);
    world->SetCurrentCamera(camera);
    world->SetCameraParams();
    const NOX::SFrustumParams& p = camera->GetFrustumParams();
    EXPECT_LT(p.right, 0.0f);
    EXPECT_FLOAT_EQ(camera->GetFrustumAspectRatio(), 4.0f / 3.0f);
    EXPECT_FLOAT_EQ(p.left, -p.right);
}

// Later updates keep the far camera on the current camera's place and field of view.
TEST_F(GameWorldUpdate, TheFarCameraFollows) {
    world->SetCurrentCamera(camera);
    Step();
    NOX::GMatrix moved(NOX::GMatrix::IdentityFlag);
    moved.SetTranslation(GVector3(3.0f, 4.0f, 5.0f));
    camera->SetLocalMatrix(moved);
    camera->SetFovPerspective(80.0f);
    Step();
    EXPECT_EQ(world->GetFarCamera()->GetTranslation().x, 3.0f);
    EXPECT_EQ(world->GetFarCamera()->GetTranslation().z, 5.0f);
    EXPECT_FLOAT_EQ(world->GetFarCamera()->GetFOVDeg(), 80.0f);
    EXPECT_FLOAT_EQ(world->GetFarCamera()->GetFar(), 10000.0f);
}

// Every system advances; one named "sparks" in any letter case is never sorted. A
// frozen world, or one without a current camera, moves none.
TEST_F(GameWorldUpdate, ParticleSystemsAdvanceAndSort) {
    NOX::ITexture* texture = NOX::CWIITexture2d::Create();
    CountingSystem* smoke = NOX_NEW CountingSystem("Smoke");
    CountingSystem* sparks = NOX_NEW CountingSystem("sparks");
    for (CountingSystem* system : {smoke, sparks}) {
        ASSERT_EQ(system->Initialize(1, 2, 1, NOX::GString("two"), *texture, nullptr, false), 1);
    }
    world->AddParticleSystem(smoke);
    world->AddParticleSystem(sparks);
    Step();
    EXPECT_EQ(smoke->m_iUpdates, 0);
    camera->LookAtWorld(GVector3(0, 0, -10), GVector3(0, 0, 10), GVector3(0, 1, 0));
    world->SetCurrentCamera(camera);
    world->SetFrozen(true);
    Step();
    EXPECT_EQ(smoke->m_iUpdates, 0);
    EXPECT_EQ(world->GetFarCamera(), nullptr);
    world->SetFrozen(false);
    Step();
    EXPECT_EQ(smoke->m_iUpdates, 1);
    EXPECT_EQ(sparks->m_iUpdates, 1);
    EXPECT_TRUE(smoke->Sorted());
    EXPECT_FALSE(sparks->Sorted());
    NOX::Release(smoke);
    NOX::Release(sparks);
    NOX::Release(texture);
}

// While the running race is paused the particles neither move nor re-sort, and the far
// camera still follows.
TEST_F(GameWorldUpdate, APausedRaceStopsTheParticlesNotTheFarCamera) {
    NOX::ITexture* texture = NOX::CWIITexture2d::Create();
    CountingSystem* smoke = NOX_NEW CountingSystem("Smoke");
    ASSERT_EQ(smoke->Initialize(1, 2, 1, NOX::GString("two"), *texture, nullptr, false), 1);
    world->AddParticleSystem(smoke);
    world->SetCurrentCamera(camera);
    Step();
    {
        PausedRace race;
        ASSERT_EQ(CRace::GetInstance(), &race);
        NOX::GMatrix moved(NOX::GMatrix::IdentityFlag);
        moved.SetTranslation(GVector3(7.0f, 0.0f, 0.0f));
        camera->SetLocalMatrix(moved);
        Step();
        EXPECT_EQ(smoke->m_iUpdates, 1);
        EXPECT_EQ(world->GetFarCamera()->GetTranslation().x, 7.0f);
    }
    EXPECT_EQ(CRace::GetInstance(), nullptr);
    Step();
    EXPECT_EQ(smoke->m_iUpdates, 2);
    NOX::Release(smoke);
    NOX::Release(texture);
}

namespace {

// A world given its free camera by the test (the engine's input manager stands aside).
class GrabberWorld : public WorldUnderTest {
public:
    void GiveGrabber(NOX::CEnGrabber* grabber) { m_poEnGrabber = grabber; }
};

}  // namespace

// The free camera is updated only against a current camera: a toggle held while there
// is none flips nothing, and the first update with one switches it on.
TEST_F(GameWorldUpdate, NoGrabberUpdateWithoutACurrentCamera) {
    TestSupport::MemoryFileSystem fs;
    fs.Put(NOX::CEnGrabber::kActionMapFile,
           "<?xml version=\"1.0\"?>\n<actions name=\"FPSCameraActions\">\n"
           "  <ACTION name=\"TOGGLE_ENGRABBER\"><BUTTON><VALUE>JOY_BUTT_A</VALUE></BUTTON></ACTION>\n"
           "</actions>\n");
    NOX::CInputManager input;
    GrabberWorld* grabbing = NOX_NEW GrabberWorld;
    ASSERT_EQ(grabbing->Initialize(), 1);
    grabbing->GiveGrabber(NOX_NEW NOX::CEnGrabber(input, nullptr));
    const int map = input.FindActionMap(NOX::CFirstPersonCamera::kActionMapName, 0);
    ASSERT_GE(map, 0);
    const NOX::CInputManager::Action* toggle = input.GetActionByHash(map, NOX::Hash64(NOX::CEnGrabber::kToggleAction));
    ASSERT_NE(toggle, nullptr);
    const_cast<NOX::CInputManager::Action*>(toggle)->m_iValue = 1;
    const float t = 0.0f, dt = 1.0f / 60.0f;
    for (int frame = 0; frame < 30; ++frame) EXPECT_EQ(grabbing->Update(t, dt), 1);
    EXPECT_FALSE(grabbing->IsEnGrabberActive());
    grabbing->SetCurrentCamera(camera);
    EXPECT_EQ(grabbing->Update(t, dt), 1);
    EXPECT_TRUE(grabbing->IsEnGrabberActive());
    NOX::Release(grabbing);
}
