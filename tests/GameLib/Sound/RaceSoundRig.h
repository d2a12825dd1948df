// A race's sounds without a race: the audio library's rig (silent output) with the sample
// disc's race sound files in its memory files, the race sound manager over an array of
// cars (entities with their six components) placed by the test, and the class-wide sound
// values put back when the test ends.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Sound/ISoundListener.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_Vehicle.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "tests/GameLib/Sound/RaceSoundTestSupport.h"
#include "tests/TonalLib/TonalTestSupport.h"

namespace RaceSoundRig {

// The sample disc's race sound files: packs, effect scripts, the test car's scripts and
// sound record, the audio configuration and the menu library.
inline void PutDiscSounds(TestSupport::MemoryFileSystem& files) {
    for (const char* pack : {"TestCarEngine", "TestCarKit", "TestCarWheels", "TestCarHits", "Damage", "Nitro", "Crash",
                             "Stamina", "GameMenu"}) {
        for (const char* extension : {".xml", ".spt", ".spd"}) {
            const std::string name = std::string(pack) + extension;
            RaceSoundTest::PutDiscFile(files, "Sfx/" + name, "Sfx\\" + name);
        }
    }
    for (const char* script : {"DamageSound.xml", "NitroSound.xml", "CrashSound.xml", "StaminaSound.xml", "AudioConfig.xml"})
        RaceSoundTest::PutDiscFile(files, std::string("Sfx/") + script, std::string("sfx\\") + script);
    for (const char* script : {"EngineExt.dat", "EngineCockpit.dat", "EngineAI.dat"})
        RaceSoundTest::PutDiscFile(files, std::string("Data/Cars/TestCar/") + script,
                                   std::string("Data\\Cars\\TestCar\\") + script);
    for (const char* script : {"Wheels.whl", "WheelsWet.whl", "Collisions.dat", "Sound.dat"})
        RaceSoundTest::PutDiscFile(files, std::string("Sfx/TestCar/") + script, std::string("Sfx\\TestCar\\") + script);
}

constexpr const char* kSoundRecord = "Sfx\\TestCar\\Sound.dat";

// The class-wide values of the car sound components and the manager, as a process starts.
inline void ResetClassWide() {
    CQW_SoundComponent::s_bIsSplit = false;
    CQW_SoundComponent::m_vPosMaster = CQW_SoundComponent::m_vVelMaster = CQW_SoundComponent::s_vListenAt =
        NOX::GVector3(0.0f, 0.0f, 0.0f);
    CQW_SoundComponent::s_iCameraMode = 1;
    CQW_SoundComponent::s_bHasMasterChanged = true;
    CQW_SoundComponent::s_bMasterUpdatesCounter = 0;
    CQW_SoundComponent::s_bForceOneHumanInAttract = true;
    CQW_SoundComponent::s_fChosenAttenuation = 1.0f;
    CQW_SoundComponent::s_iNextTicket = 0;
    CQW_SoundManager::s_bInit = false;
}

class Fixture : public TonalTest::SilentAudio {
protected:
    void SetUp() override {
        ASSERT_TRUE(rig.Start());
        PutDiscSounds(rig.Files());
        CQW_AudioManager::GetManager()->GetListener()->SetPosition(NOX::GVector3(0.0f, 0.0f, 0.0f));
        ResetClassWide();
        // No attract race here: the first car is not made human by the flow's flag.
        CQW_SoundComponent::s_bForceOneHumanInAttract = false;
        manager = CQW_SoundManager::GetManager();
    }
    void TearDown() override {
        CQW_SoundManager::ReleaseManager();
        cars.reset();
        configs.clear();
        ResetClassWide();
        TonalTest::SilentAudio::TearDown();
    }

    // n cars, car i at (0, 0, distances[i]) (or 10 m apart), the listed ones human
    // (vehicle flag 1), shared with the manager, which is switched on.
    void MakeCars(int n, std::vector<int> humans = {0}, std::vector<float> distances = {}) {
        cars.reset(new CQW_Vehicle[n]);
        count = n;
        configs.assign(n, CVehicleCfg());
        pointers.assign(n, nullptr);
        for (int i = 0; i < n; ++i) {
            cars[i].InitComponents();
            cars[i].ConnectComponents(i, false);
            Physics(i).m_vPosition = NOX::GVector3(0.0f, 0.0f, i < static_cast<int>(distances.size()) ? distances[i] : 10.0f * i);
            std::snprintf(configs[i].m_szSoundCfg, sizeof configs[i].m_szSoundCfg, "%s", kSoundRecord);
            pointers[i] = &configs[i];
        }
        for (int h : humans) Physics(h).SetFlags(CVehicle::eFlag_Human);
        manager->SetVehicles(n, n, cars.get());
        manager->Init();
    }
    // The cars' sounds loaded as the race's load does.
    void Load() { manager->Load(pointers.data(), ""); }

    CQW_SoundComponent& Sound(int i) { return *cars[i].GetSoundComponent(); }
    CQW_PhysicsComponent& Physics(int i) { return *cars[i].GetPhysicsComponent(); }

    CQW_SoundManager* manager = nullptr;
    std::unique_ptr<CQW_Vehicle[]> cars;
    int count = 0;
    std::vector<CVehicleCfg> configs;
    std::vector<CVehicleCfg*> pointers;
};

}  // namespace RaceSoundRig
