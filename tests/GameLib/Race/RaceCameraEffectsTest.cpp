// The race's camera effects over a simulated car and the race world: the collision
// behaviour keeping a chase camera inside the walls of a map from the adjacency writer,
// the after-effects switched on the engine's first world, and the behaviours the race
// gives each view's built-in camera.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "CameraLib/CCameraMng.h"
#include "CameraLib/CQW_CamBehavCollision.h"
#include "CameraLib/CQW_CamBehavModeFX.h"
#include "Core/NoxNew.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Runtime/CEngine.h"
#include "GameLib/Camera/CQW_CameraComponent.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/World/CGameWorld.h"
#include "tests/CameraLib/EffectTarget.h"
#include "tests/Engine/Support/EngineTestSupport.h"
#include "tests/GameLib/Rigs/CarTestSupport.h"
#include "tests/GameLib/Rigs/ObstacleRig.h"

using NOX::GVector3;

namespace {

// Settings record 0 on slot 0 as the test sets it, put back at the end.
class InfoScope {
public:
    InfoScope() : m_oSaved(CCameraItem::s_aosInfo[0]), m_iIndex(CCameraItem::m_aiCameraIndex[0]) {
        std::memset(&CCameraItem::s_aosInfo[0], 0, sizeof(CCameraItem::SInfo));
        CCameraItem::m_aiCameraIndex[0] = 0;
    }
    ~InfoScope() {
        CCameraItem::s_aosInfo[0] = m_oSaved;
        CCameraItem::m_aiCameraIndex[0] = m_iIndex;
    }
    CCameraItem::SInfo& Info() { return CCameraItem::s_aosInfo[0]; }

private:
    CCameraItem::SInfo m_oSaved;
    int32_t m_iIndex;
};

// The test car on a straight road 12 wide (walls at x = -6 and 6) along +z, at x = 4.5,
// z = 50, facing +z; a chase camera item of damper type hard filming it.
class CameraCollision : public CarTest::CarFixture {
protected:
    void SetUp() override {
        CarTest::CarFixture::SetUp();
        WriteCar(CarTest::TestCarRecords());
        CAdjMapWriter writer;
        ASSERT_TRUE(CAdjMapGenerator::StraightRoad(writer, 12.0f, 100.0f, 10));
        ASSERT_TRUE(track.LoadMap(writer));
        track.MakeCars(1, &m_cfg);
        track.MakeManager();
        track.Place(0, 4.5f, 50.0f, GVector3::UNIT_Z);
        target.SetComponents(&track.Car(0), nullptr, nullptr, nullptr, nullptr);
        info.Info().szSmorzerType = CCameraItem::SMORZER_HARD;
        info.Info().vCameraPos = GVector3(0.0f, 2.0f, -5.0f);
        item.m_iSettingsSlot = 0;
        d->m_poItem = &item;
        d->m_poTarget = &target;
        d->m_iSmorzerType = CCameraItem::SMORZER_HARD;
        const CQW_CamBehavCollision::SParams p = {&track.collision, track.trackId};
        collision.Initialize(&p);
    }
    GVector3 After(const GVector3& camera) {
        d->SetCameraPosition(camera);
        collision.Update(d);
        return d->GetCameraPosition();
    }

    InfoScope info;
    ObstacleTest::Track track;
    CQW_CameraComponent target;
    CCameraItem item;
    CQW_CamBehavData* d = item.GetCamBehavData();
    CQW_CamBehavCollision collision;
};

TEST_F(CameraCollision, AChaseCameraBehindAWallIsPulledOntoItsLine) {
    const GVector3 centre = target.GetBBoxCentre();
    ASSERT_NEAR(centre.x, 4.5f, 1e-3f);
    const GVector3 behind(8.0f, 2.5f, 45.0f);
    const GVector3 pulled = After(behind);
    // On the wall's line, where the line from the car to the camera meets it; the height
    // as it was.
    const float along = (6.0f - centre.x) / (behind.x - centre.x);
    EXPECT_NEAR(pulled.x, 6.0f, 1e-2f);
    EXPECT_NEAR(pulled.z, centre.z + (behind.z - centre.z) * along, 1e-2f);
    EXPECT_EQ(pulled.y, behind.y);
    // Inside the walls nothing moves.
    EXPECT_EQ(After(GVector3(3.0f, 2.5f, 45.0f)), GVector3(3.0f, 2.5f, 45.0f));
    // The car's own track records stay where the car left them.
    CQW_AdjColliInfo before;
    before.Clone(track.Car(0).GetBBoxAdjColliInfo()[0]);
    After(behind);
    EXPECT_EQ(track.Car(0).GetBBoxAdjColliInfo()[0].m_fDepth, before.m_fDepth);
    EXPECT_EQ(track.Car(0).GetBBoxAdjColliInfo()[0].m_iFlags, before.m_iFlags);
}

TEST_F(CameraCollision, InCarCamerasAreLeftAlone) {
    const GVector3 behind(8.0f, 2.5f, 45.0f);
    for (int type : {CCameraItem::SMORZER_NONE, CCameraItem::SMORZER_HARDUP}) {
        d->m_iSmorzerType = type;
        EXPECT_EQ(After(behind), behind) << type;
    }
}

// The car's probe points and track records, with a box centre the test moves.
class ProbeTarget : public CameraTest::EffectTarget {
public:
    explicit ProbeTarget(CQW_PhysicsComponent& car) {
        for (int i = 0; i < CQW_CamBehavCollision::kNumProbes; ++i) {
            starts[i] = car.GetBBoxStart()[i];
            records[i].Clone(car.GetBBoxAdjColliInfo()[i]);
        }
        hasCentre = true;
        centre = car.GetBBoxCentre();
    }
    CQW_AdjColliInfo* GetBBoxAdjColliInfo() override { return records; }
    GVector3* GetBBoxStart() override { return starts; }

    GVector3 starts[CQW_CamBehavCollision::kNumProbes];
    CQW_AdjColliInfo records[CQW_CamBehavCollision::kNumProbes];
};

TEST_F(CameraCollision, ACarThroughTheWallGivesNoProbeToStartFrom) {
    ProbeTarget probes(track.Car(0));
    d->m_poTarget = &probes;
    const GVector3 behind(8.0f, 2.5f, 45.0f);
    EXPECT_NEAR(After(behind).x, 6.0f, 1e-2f);
    // The box centre beyond the wall: every probe meets the wall on its way there, so
    // none gives a place on the track and the camera stays.
    probes.centre.x = 7.0f;
    EXPECT_EQ(After(behind), behind);
}

TEST_F(CameraCollision, ResolveKeepsTheCameraAboveTheTrack) {
    const GVector3 low(3.0f, 0.5f, 45.0f);
    // Without "resolve" the height is the camera's own.
    info.Info().fCollTrackThresh = 3.0f;
    EXPECT_EQ(After(low), low);
    // With it: the threshold plus the height the query found (the flat track 0.5 below
    // the camera), over the settings' camera height above the car's box centre.
    info.Info().szCollTrackType = 1;
    const float centreY = target.GetBBoxCentre().y;
    const GVector3 lifted = After(low);
    EXPECT_NEAR(lifted.y, 3.0f - 0.5f + 2.0f + centreY, 1e-3f);
    EXPECT_EQ(lifted.x, low.x);
    EXPECT_EQ(lifted.z, low.z);
    // Where the threshold does not reach the camera's height, nothing changes.
    const GVector3 high(3.0f, 5.0f, 45.0f);
    EXPECT_EQ(After(high), high);
}

// The race world as the engine's first world, with one viewport.
TEST(RaceCameraAfterEffects, ModeFXSwitchesHeatAndDepthOfFieldOfTheFirstViewport) {
    EngineTest::Scope scope;
    CQW_CamBehavModeFX fx;
    CQW_CamBehavData d;
    fx.Update(&d);  // no engine: nothing to switch
    {
        NOX::CEngine engine;
        fx.Update(&d);  // no world
        NOX::CGameWorld* world = NOX_NEW NOX::CGameWorld();
        NOX::CCamera camera;
        world->AddCamera(&camera);
        engine.GetWorldManager()->Add(world);
        const CQW_CamBehavModeFX::SParams on = {true, true, true};
        fx.Initialize(&on);
        fx.Update(&d);
        ASSERT_NE(world->GetAfxBools(0), nullptr);
        EXPECT_TRUE(world->GetAfxBools(0)->bHeat);
        EXPECT_TRUE(world->GetAfxBools(0)->bMotionBlur);
        const CQW_CamBehavModeFX::SParams off = {true, false, false};
        fx.Initialize(&off);
        fx.Update(&d);
        EXPECT_FALSE(world->GetAfxBools(0)->bHeat);
        EXPECT_FALSE(world->GetAfxBools(0)->bMotionBlur);
        const CQW_CamBehavModeFX::SParams heat = {false, false, true};
        fx.Initialize(&heat);
        fx.Update(&d);
        EXPECT_TRUE(world->GetAfxBools(0)->bHeat);
        EXPECT_FALSE(world->GetAfxBools(0)->bMotionBlur);
        world->RemoveCamera(&camera);
        NOX::Release(world);
    }
}

TEST_F(CameraCollision, TheRaceGivesEachBuiltInCameraItsBehavioursOnce) {
    CAbsRace race;
    race.SetObstacleManager(track.manager.get());
    CCameraMng* manager = NOX_NEW CCameraMng();
    ASSERT_TRUE(race.AddCameraMng(manager));
    ASSERT_TRUE(race.AddCameraMng(manager));  // once only
    EXPECT_EQ(race.GetNumCameraMngs(), 1);
    EXPECT_EQ(race.GetCameraMng(0), manager);
    CQW_CamBehavMng* list = manager->GetBuiltInItem()->GetBehaviours();
    EXPECT_TRUE(list->IsInitialized());
    ASSERT_EQ(list->GetCount(), 3);
    std::string labels;
    for (const CQW_BaseCamBehaviour* b = list->GetFirst(); b; b = b->m_poNext) labels += std::string(b->GetLabel()) + " ";
    EXPECT_EQ(labels, "Default Crash Collision ");
    const CQW_CamBehavCollision* c = static_cast<const CQW_CamBehavCollision*>(list->GetFirst()->m_poNext->m_poNext);
    EXPECT_EQ(c->m_poCollisionManager, &track.collision);
    EXPECT_EQ(c->m_uObstacleId, track.trackId);
    manager->Release();
}

}  // namespace
