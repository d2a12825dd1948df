// After each physics step the rewind talent's effect sound follows the last car whose sound
// component asks for it and is advanced by the step, scaled by the rewind's time factor,
// in whole milliseconds taken positive.
#include <gtest/gtest.h>

#include <vector>

#include "Core/NoxNew.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "GameLib/Sound/DUX_TigerEffectSound.h"
#include "tests/GameLib/Race/VehicleManagerRig.h"

namespace VehicleManagerTest {
namespace {

// A rewind effect that writes down the times it is given.
struct RecordingEffect : DUX_TigerEffectSound {
    void Process(int32_t elapsedMs) override { times.push_back(elapsedMs); }
    std::vector<int32_t> times;
};

class VehicleManagerRewindSound : public Rig {
protected:
    // The race's rewind effect becomes a recording one, held by the sound manager.
    RecordingEffect* Record() {
        CQW_SoundManager* sounds = CQW_SoundManager::GetManager();
        sounds->UnInit();  // whatever effect the talent made goes
        RecordingEffect* effect = NOX_NEW RecordingEffect;
        sounds->SetTigerEffect(effect);
        manager->GetTiger().SetEffectSound(effect);
        manager->GetTiger().SetVehicles(manager->GetNumTotalVehicles(), manager->GetVehicle(0));
        return effect;
    }
};

TEST_F(VehicleManagerRewindSound, TheLastFlaggedCarsPlayComponentAndTheWholeMillisecondsOfTheScaledStep) {
    MakeRace(3);
    RecordingEffect* effect = Record();
    CQW_Tiger& tiger = manager->GetTiger();

    float dt = 1.0f / 60.0f;
    manager->PostPhysicsUpdate(dt);
    EXPECT_EQ(effect->GetPlayComponent(), nullptr);  // no car asks for it
    ASSERT_EQ(effect->times, std::vector<int32_t>({16}));

    manager->GetVehicle(0)->GetSoundComponent()->SetRewindSound(true);
    manager->GetVehicle(2)->GetSoundComponent()->SetRewindSound(true);
    tiger.SetTimeScale(-2.0f);  // time running backwards, twice as fast
    dt = 1.0f / 60.0f;
    manager->PostPhysicsUpdate(dt);
    EXPECT_EQ(effect->GetPlayComponent(), manager->GetVehicle(2)->GetPlayComponent());
    EXPECT_FLOAT_EQ(dt, -2.0f / 60.0f);
    EXPECT_EQ(effect->times.back(), 33);  // 33.3 ms, positive and truncated

    // Once no car asks, the effect keeps the car it had; a stopped clock gives 0 ms.
    manager->GetVehicle(0)->GetSoundComponent()->SetRewindSound(false);
    manager->GetVehicle(2)->GetSoundComponent()->SetRewindSound(false);
    tiger.SetTimeScale(0.0f);
    dt = 1.0f / 60.0f;
    manager->PostPhysicsUpdate(dt);
    EXPECT_EQ(effect->GetPlayComponent(), manager->GetVehicle(2)->GetPlayComponent());
    EXPECT_EQ(effect->times.back(), 0);
    EXPECT_EQ(effect->times.size(), 3u);
}

TEST_F(VehicleManagerRewindSound, AnEffectTheSoundManagerNoLongerHoldsIsLeftAlone) {
    MakeRace(2);
    RecordingEffect* effect = Record();
    manager->GetVehicle(1)->GetSoundComponent()->SetRewindSound(true);
    CQW_SoundManager::GetManager()->UnInit();  // the end of the race destroys it
    (void)effect;
    float dt = 1.0f / 60.0f;
    EXPECT_EQ(manager->PostPhysicsUpdate(dt), manager->GetRewindResult());
    EXPECT_EQ(manager->GetTiger().GetEffectSound(), nullptr);
    EXPECT_EQ(dt, 1.0f / 60.0f);
}

}  // namespace
}  // namespace VehicleManagerTest
