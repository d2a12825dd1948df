// A car's sound component: the warm-up, the tickets that spread the computer cars' full
// updates, the wet wheel script's name, the views of the camera modes, the level of
// detail by distance, the master car's listener, the wheels' bump, loose parts and the
// frame's collisions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "CameraLib/CCameraItem.h"
#include "GameLib/Camera/CQW_CameraComponent.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Sound/DUX_CarCollisionSoundsManager.h"
#include "GameLib/Sound/DUX_CarEngineSound.h"
#include "GameLib/Sound/DUX_CarWheelsSoundManager.h"
#include "GameLib/Sound/DUX_DamageEffectSound.h"
#include "TonalLib/CQW_Sound.h"
#include "tests/GameLib/Sound/RaceSoundRig.h"

namespace {

using NOX::GVector3;
// The tests that need cars, physics and a sound manager run on this fixture. The view table and
// the wet name call static functions and use plain TEST instead.
class CarSoundFrame : public RaceSoundRig::Fixture {};

// Several modes share a view: 0 and 8 both give 5, while 2, 6, 7 and 9 all give 1. A change to the
// mapping has to keep these groups together.
TEST(CarSoundViews, EachCameraModeHasItsView) {
    struct Row {
        int mode, view;
    };
    const Row rows[] = {{0, 5}, {1, 6}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 1}, {7, 1}, {8, 5}, {9, 1}};
    for (const Row& row : rows) EXPECT_EQ(CQW_SoundComponent::ViewOfCameraMode(row.mode), row.view) << row.mode;
}

TEST(CarSoundWetWheels, TheWetScriptIsNamedBeforeTheExtension) {
    struct Row {
        std::string name, wet;
    };
    // The longest name the field can hold, 127 characters and the terminator. It has no extension,
    // and three more letters would not fit either.
    const std::string longest(CQW_SoundComponent::kNameSize - 1, 'a');
    // 125 characters: with "Wet" 128, past the field; 124 give 127, which fit.
    const std::string nearly = std::string(CQW_SoundComponent::kNameSize - 7, 'b') + ".whl";
    const std::string fits = std::string(CQW_SoundComponent::kNameSize - 8, 'c') + ".whl";
    const Row rows[] = {
        {"base.whl", "baseWet.whl"},
        {"xWet.whl", "xWet.whl"},
        {"Sfx\\TestCar\\Wheels.whl", "Sfx\\TestCar\\WheelsWet.whl"},
        // A name shorter than an extension, or one the suffix would push past the field, stays.
        {"ab", "ab"},
        {"", ""},
        {longest, longest},
        {nearly, nearly},
        {fits, fits.substr(0, fits.size() - 4) + "Wet.whl"},
    };
    for (const Row& row : rows) {
        // The zeroed buffer supplies the terminator, since the memcpy below copies only the
        // characters. Even the longest row leaves the last byte zero.
        char name[CQW_SoundComponent::kNameSize] = {};
        std::memcpy(name, row.name.data(), row.name.size());
        CQW_SoundComponent::WetWheelsName(name);
        EXPECT_EQ(std::string(name), row.wet) << row.name;
    }
}

// The track is set wet before Load, which picks the script by that state. Car 0 has its set under
// GetWheels and car 1 under GetAIWheels, and both must get the wet name.
TEST_F(CarSoundFrame, AWetRaceLoadsTheWetWheelScript) {
    MakeCars(2);
    Physics(0).SetWet(true);
    Physics(1).SetWet(true);
    Load();
    ASSERT_NE(Sound(0).GetWheels(), nullptr);
    EXPECT_STREQ(Sound(0).GetWheels()->GetScriptFileName(), "Sfx\\TestCar\\WheelsWet.whl");
    ASSERT_NE(Sound(1).GetAIWheels(), nullptr);
    EXPECT_STREQ(Sound(1).GetAIWheels()->GetScriptFileName(), "Sfx\\TestCar\\WheelsWet.whl");
}

// Update swallows its first five calls as a warm-up. After that a high-detail car acts on every
// call, while a computer car acts only when the phase passed in equals its ticket. The pending
// balance flag shows whether a call did the full work.
TEST_F(CarSoundFrame, TheSixthUpdateActsFirstAndTicketsSpreadTheComputerCars) {
    MakeCars(2, {});
    CQW_SoundComponent& player = Sound(0);
    CQW_SoundComponent& computer = Sound(1);
    player.SetTicket(-1);
    player.SetHighDetail(true);
    computer.SetTicket(2);
    const float frame = 0.016f;
    for (int call = 1; call <= 5; ++call) {
        player.Update(3.0f * frame, 0, false);
        EXPECT_FALSE(player.IsBalancePending()) << call;
    }
    player.Update(3.0f * frame, 0, false);
    EXPECT_TRUE(player.IsBalancePending());
    // The caller passes the time of three frames, 0.048 s. A high-detail car updates each frame
    // and so takes a third of it, 16 ms.
    EXPECT_EQ(player.GetLastElapsedMs(), 16);
    // Uses up the computer car's own warm-up, so that a missing update in the rows below can only
    // come from its ticket.
    for (int call = 0; call < 5; ++call) computer.Update(3.0f * frame, 0, false);
    struct Row {
        int phase;
        int elapsed;  // -1: no full update
    };
    // The high-detail car every frame with the frame time; the computer car at its phase
    // with three frames' time.
    for (const Row& row : {Row{0, -1}, Row{1, -1}, Row{2, 48}}) {
        // Both flags are cleared so that each row sees only what its own Update calls set.
        computer.SetBalancePending(false);
        player.SetBalancePending(false);
        computer.Update(3.0f * frame, row.phase, false);
        player.Update(3.0f * frame, row.phase, false);
        EXPECT_EQ(computer.IsBalancePending(), row.elapsed >= 0) << row.phase;
        if (row.elapsed >= 0) {
            EXPECT_EQ(computer.GetLastElapsedMs(), row.elapsed);
        }
        EXPECT_TRUE(player.IsBalancePending()) << row.phase;
        EXPECT_EQ(player.GetLastElapsedMs(), 16) << row.phase;
    }
}

// The two switching distances lie apart, so a car hovering near the range does not flip between
// its sets. At 4.6 the set already active stays: the exterior one when coming from 4.4, the
// computer one when coming from 5.6.
TEST_F(CarSoundFrame, AComputerCarSwitchesEngineSetsAroundItsRange) {
    MakeCars(2, {});
    CQW_SoundComponent& car = Sound(1);
    DUX_CarEngineSound exterior("Engine", true), computer("Engine", true);
    car.SetEngine(&exterior);
    car.SetAIEngine(&computer);
    exterior.SetActive(false);
    computer.SetActive(true);
    // This position is static and shared by all cars. At the origin, the z given to the car below
    // is its distance.
    CQW_SoundComponent::m_vPosMaster = GVector3(0.0f, 0.0f, 0.0f);
    // The row distances are chosen around a range of 5, so another default would make them
    // meaningless.
    ASSERT_FLOAT_EQ(car.GetRecord().fHiLodRange, 5.0f);
    struct Row {
        float distance;
        bool exteriorActive;
    };
    // In turn: near (exterior), between (kept), far (computer), between (kept), near.
    for (const Row& row : {Row{4.4f, true}, Row{4.6f, true}, Row{5.6f, false}, Row{4.6f, false}, Row{4.4f, true}}) {
        Physics(1).m_vPosition = GVector3(0.0f, 0.0f, row.distance);
        car.ProcessViewAttenuators();
        EXPECT_EQ(exterior.IsActive(), row.exteriorActive) << row.distance;
        EXPECT_EQ(computer.IsActive(), !row.exteriorActive) << row.distance;
    }
    // The sets are locals of this test while the car belongs to the fixture and outlives them, so
    // they are detached first.
    car.SetEngine(nullptr);
    car.SetAIEngine(nullptr);
}

TEST_F(CarSoundFrame, TheMasterCarPutsTheListenerBehindItAlongTheCamera) {
    MakeCars(1);
    CQW_SoundComponent& car = Sound(0);
    car.SetHighDetail(true);
    car.SetMaster(true);
    car.SetTicket(-1);
    CCameraItem item;
    item.m_eMode = CCameraItem::MODE_MUDGUARD;  // a near rear view
    // The direction has length 1 (0.36 + 0.64), so the listener ends up exactly 2 units behind the
    // reference point, an offset of (1.2, 0, 1.6).
    item.m_vCameraDirection = GVector3(0.6f, 0.0f, 0.8f);
    cars[0].GetCameraComponent()->SetActiveCamera(&item);
    Physics(0).m_vPosition = GVector3(10.0f, 1.0f, 20.0f);
    Physics(0).m_vVelocity = GVector3(0.0f, 0.0f, 30.0f);
    // Five warm-up calls, then the one that places the listener.
    for (int call = 0; call < 6; ++call) car.Update(0.05f, 0, false);
    EXPECT_EQ(car.GetView(), CQW_SoundComponent::eView_NearRear);
    const GVector3 expected = car.ReferencePoint() - GVector3(0.6f, 0.0f, 0.8f) * 2.0f;
    const NOX::ISoundListener* listener = CQW_AudioManager::GetManager()->GetListener();
    EXPECT_NEAR((listener->GetPosition() - expected).Length(), 0.0f, 1e-4f);
    EXPECT_NEAR((listener->GetVelocity() - GVector3(0.0f, 0.0f, 30.0f)).Length(), 0.0f, 1e-4f);
    // The shared master position is the listener's place, not the car's.
    EXPECT_NEAR((CQW_SoundComponent::m_vPosMaster - expected).Length(), 0.0f, 1e-4f);

    // Without a camera item the last direction stays: never a listener that faces nowhere.
    cars[0].GetCameraComponent()->SetActiveCamera(nullptr);
    car.Update(0.05f, 0, false);
    EXPECT_NEAR((CQW_SoundComponent::s_vListenAt - GVector3(0.6f, 0.0f, 0.8f)).Length(), 0.0f, 1e-5f);
}

// No camera is ever set here. Normalising a zero direction would give NaN, which the finite checks
// catch, and the length check also rules out a zero vector.
TEST_F(CarSoundFrame, WithoutAnyCameraTheListenerFacesAlongTheCar) {
    MakeCars(1);
    CQW_SoundComponent& car = Sound(0);
    car.SetHighDetail(true);
    car.SetMaster(true);
    car.SetTicket(-1);
    for (int call = 0; call < 6; ++call) car.Update(0.05f, 0, false);
    const GVector3 at = CQW_SoundComponent::s_vListenAt;
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
    EXPECT_NEAR(at.Length(), 1.0f, 1e-5f);
}

// The bump is the rise in target compression between two full updates, here from -0.02 to 0.03,
// which gives 0.05. The computer car goes through the same movement and must stay at 0.
TEST_F(CarSoundFrame, AWheelLandingBumpsOnlyAHighDetailCar) {
    MakeCars(2, {});
    for (int i = 0; i < 2; ++i) {
        const bool highDetail = i == 0;
        CQW_SoundComponent& car = Sound(i);
        DUX_CarWheelsSoundManager wheels("Wheels", true);
        car.SetHighDetail(highDetail);
        car.SetTicket(highDetail ? -1 : 0);
        if (highDetail)
            car.SetWheels(&wheels);
        else
            car.SetAIWheels(&wheels);
        // The warm-up runs at phase 1. The two calls after it use phase 0, the computer car's
        // ticket, so its zero bump comes from its detail level and not from a skipped update.
        for (int call = 0; call < 5; ++call) car.Update(0.05f, 1, false);
        Physics(i).GetWheel(2).m_oStatus.fTargetCompression = -0.02f;
        // This update makes the negative compression the previous value that the next one compares
        // with.
        car.Update(0.05f, 0, false);
        Physics(i).GetWheel(2).m_oStatus.fTargetCompression = 0.03f;
        car.Update(0.05f, 0, false);
        EXPECT_NEAR(wheels.GetWheel(2)->GetBump(), highDetail ? 0.05f : 0.0f, 1e-6f) << i;
        EXPECT_FLOAT_EQ(wheels.GetWheel(1)->GetBump(), 0.0f) << i;
        // Both slots are cleared because the wheel set ends with this pass of the loop, before the
        // car does.
        car.SetWheels(nullptr);
        car.SetAIWheels(nullptr);
    }
}

TEST_F(CarSoundFrame, ALoosePartOfStrengthZeroOnlyResets) {
    MakeCars(1, {});
    DUX_DamageEffectSound* damage = manager->LoadExtDamage("sfx\\DamageSound.xml", false, false);
    ASSERT_NE(damage, nullptr);
    ASSERT_NE(damage->GetPartSound(), nullptr);
    CQW_SoundComponent& car = Sound(0);
    car.SetExtDamage(damage);
    car.NotifyCarPartEvent(0.0f);
    EXPECT_FALSE(damage->GetPartSound()->IsPlaying());
    // A strength above the threshold starts the sound. The zero that follows must stop it at once,
    // as it is still playing then.
    car.NotifyCarPartEvent(damage->GetPartThreshold() + 1.0f);
    EXPECT_TRUE(damage->GetPartSound()->IsPlaying());
    car.NotifyCarPartEvent(0.0f);
    EXPECT_FALSE(damage->GetPartSound()->IsPlaying());
    car.SetExtDamage(nullptr);
}

// Four is the limit for any car: the wall and five cars make six, of which four are queued. A
// computer car also takes the wall only if it comes before any car.
TEST_F(CarSoundFrame, AtMostFourCollisionsAFrameForAFollowedCarOrAgainstCars) {
    struct Row {
        const char* why;
        bool highDetail;
        bool sceneryFirst;
        int cars;
        int queued;
    };
    const Row rows[] = {
        {"high-detail: the wall and five cars", true, true, 5, 4},
        {"computer car: the wall, then cars up to four", false, true, 5, 4},
        {"computer car: a car first, then no wall", false, false, 1, 1},
        {"computer car: the wall alone", false, true, 0, 1},
    };
    for (const Row& row : rows) {
        MakeCars(7, {});
        CQW_SoundComponent& car = Sound(0);
        DUX_CarCollisionSoundsManager collisions("Engine");
        collisions.SetOwner(&car);
        car.SetCollisions(&collisions);
        car.SetHighDetail(row.highDetail);
        CQW_PlayComponent& play = *cars[0].GetPlayComponent();
        const GVector3 v(0.0f, 0.0f, 5.0f), n(1.0f, 0.0f, 0.0f), p(1.0f, 0.0f, 0.0f);
        // The order of these calls is the order in which the collisions are recorded, which is
        // what the second and third rows differ in.
        if (row.sceneryFirst) play.SetSceneCollision(v, n, EQW_TerrainType(0), p, 20.0f);
        for (int other = 1; other <= row.cars; ++other) play.SetVehicleCollision(v, n, p, other, 20.0f);
        if (!row.sceneryFirst) play.SetSceneCollision(v, n, EQW_TerrainType(0), p, 20.0f);
        car.QueueCollisions();
        EXPECT_EQ(collisions.GetQueue().GetCount(), row.queued) << row.why;
        // The queue is a local of this pass, so it is detached before the manager is shut down and
        // the next row makes its cars anew.
        car.SetCollisions(nullptr);
        manager->UnInit();
    }
}

}  // namespace
