// Where the race is heard from: the followed cars become high-detail and the first
// non-television camera's car the master car; a television camera puts the listener
// between its car and the camera, 1 to 75 m out, and switches the cars' sounds to their
// distant distances once per change; with two players no distant placement is made.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CameraLib/CCameraItem.h"
#include "Engine/Camera/CCamera.h"
#include "GameLib/Camera/CQW_CameraComponent.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "tests/GameLib/Race/CRaceRig.h"

namespace RaceTest {
namespace {

using NOX::GVector3;

// The game's race with its listener record open to the test.
class ListenerRace : public TestCRace {
public:
    using TestCRace::TestCRace;
    SSoundListener& Listener() { return m_oSoundListener; }
};

class RaceSoundListener : public CRaceRig {
protected:
    void Create(int cars, unsigned int humans) {
        Cars(cars, humans);
        crace.reset(new ListenerRace(log));
        ASSERT_TRUE(crace->Create(&settings, nullptr, nullptr));
    }
    void TearDown() override {
        for (auto& m : managers) {
            crace->RemoveCameraMng(m.get());
            m->Deattach();
        }
        managers.clear();
        for (NOX::CCamera* c : engineCameras) NOX::Release(c);
        CQW_SoundComponent::s_bIsSplit = false;
        CRaceRig::TearDown();
    }
    ListenerRace& Race() { return static_cast<ListenerRace&>(*crace); }
    CQW_SoundComponent& Sound(int k) { return *crace->GetBaseVehicleMng()->GetVehicle(k)->GetSoundComponent(); }
    IQW_CameraComponent* Target(int k) { return crace->GetBaseVehicleMng()->GetVehicle(k)->GetCameraComponent(); }
    // A chase camera manager following car target.
    RecordingCamera& Manager(int target) {
        managers.emplace_back(new RecordingCamera(log, "m"));
        RecordingCamera& m = *managers.back();
        engineCameras.push_back(NOX::CCamera::Create());
        m.AttachTo(crace->GetWorld(), engineCameras.back());
        m.SetTarget(Target(target), false);
        m.SetMode(CCameraItem::MODE_REAR_NEAR, false, nullptr, nullptr, 0.0f);
        EXPECT_NE(m.GetCurrentItem(), nullptr);
        EXPECT_TRUE(crace->AddCameraMng(&m));
        return m;
    }
    std::vector<std::unique_ptr<RecordingCamera>> managers;
    std::vector<NOX::CCamera*> engineCameras;
};

TEST(RaceDistantListener, TheListenerStandsOneTo75MetresOutTowardsTheCamera) {
    struct Row {
        float distance;  // of the camera from the car, along x
        float out;       // of the listener from the car
    };
    const Row rows[] = {{150.0f, 75.0f}, {100.0f, 75.0f}, {50.5f, 1.0f + 49.5f * 74.0f / 99.0f}, {1.0f, 1.0f},
                        {0.5f, 1.0f}};
    const GVector3 car(3.0f, 1.0f, -7.0f), velocity(0.0f, 0.0f, 12.0f);
    for (const Row& row : rows) {
        CAbsRace::SSoundListener l;
        CAbsRace::PlaceDistantListener(car + GVector3(row.distance, 0.0f, 0.0f), car, velocity, l);
        EXPECT_NEAR((l.vPos - (car + GVector3(row.out, 0.0f, 0.0f))).Length(), 0.0f, 1e-3f) << row.distance;
        EXPECT_NEAR((l.vFront - GVector3(-1.0f, 0.0f, 0.0f)).Length(), 0.0f, 1e-6f) << row.distance;
        EXPECT_EQ(l.vVelocity, GVector3(0.0f, 0.0f, -12.0f)) << row.distance;
    }
    // A camera standing at its car: the listener at the car, facing as before (no NaN).
    CAbsRace::SSoundListener l;
    l.vFront = GVector3(0.0f, 0.0f, 1.0f);
    CAbsRace::PlaceDistantListener(car, car, velocity, l);
    EXPECT_EQ(l.vPos, car);
    EXPECT_EQ(l.vFront, GVector3(0.0f, 0.0f, 1.0f));
}

TEST_F(RaceSoundListener, TheChaseCamerasNameTheMasterAndTheHighDetailCars) {
    Create(3, 0x3);
    Manager(1);
    Manager(0);
    crace->CAbsRace::SignalTime(0.0f);
    // The first camera manager that is not a television camera names the master car;
    // both followed cars are high-detail; two players make the race split.
    EXPECT_TRUE(Sound(1).IsMaster());
    EXPECT_FALSE(Sound(0).IsMaster());
    EXPECT_TRUE(Sound(0).IsHighDetail());
    EXPECT_TRUE(Sound(1).IsHighDetail());
    EXPECT_FALSE(Sound(2).IsHighDetail());
    EXPECT_TRUE(CQW_SoundComponent::s_bIsSplit);
    ASSERT_NE(CQW_SoundManager::s_poSoundManager, nullptr);
    EXPECT_EQ(CQW_SoundManager::s_poSoundManager->GetMasterComponent(), &Sound(1));
    // Each camera manager starts from no distant placement: none stays for two players.
    Race().Listener().bTV = true;
    crace->ChooseSoundCameraSettings();
    EXPECT_FALSE(crace->GetSoundListener().bTV);
}

TEST_F(RaceSoundListener, TheDistantDistancesSwitchOnAndOffOncePerChange) {
    Create(3, 0x1);
    // A frame in which a television camera placed the listener: the cars switch at the
    // next SignalTime, once.
    Race().Listener().bTV = true;
    crace->CAbsRace::SignalTime(0.0f);
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(Sound(k).HasTVDistances()) << k;
    EXPECT_TRUE(Race().Listener().bTVApplied);
    Sound(2).SetTVDistances(false);
    Race().Listener().bTV = true;
    crace->CAbsRace::SignalTime(0.0f);
    EXPECT_FALSE(Sound(2).HasTVDistances());
    EXPECT_TRUE(Sound(1).HasTVDistances());
    // No camera manager placed one (no camera at all): back to the normal distances, once.
    Race().Listener().bTV = false;
    crace->CAbsRace::SignalTime(0.0f);
    for (int k = 0; k < 3; ++k) EXPECT_FALSE(Sound(k).HasTVDistances()) << k;
    Sound(0).SetTVDistances(true);
    crace->CAbsRace::SignalTime(0.0f);
    EXPECT_TRUE(Sound(0).HasTVDistances());
    EXPECT_FALSE(CQW_SoundComponent::s_bIsSplit);
}

}  // namespace
}  // namespace RaceTest
