// The sample disc's race sound scripts and wave packs as the disc's writers made them: the
// test car's three engine scripts over its engine pack and car kit, the damage, nitro,
// crash and stamina scripts, and the oval's environment script over its pack, each read back and played a few frames through the audio
// library's tests' rig (silent output).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GameLib/Sound/CQW_EnvironmentSound.h"
#include "GameLib/Sound/CQW_EnvironmentSoundComponent.h"
#include "GameLib/Sound/CQW_NitroSound.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "GameLib/Sound/DUX_CarEngineSound.h"
#include "GameLib/Sound/DUX_CrashEffectSound.h"
#include "GameLib/Sound/DUX_DamageEffectSound.h"
#include "GameLib/Sound/DUX_StaminaEffectSound.h"
#include "GameLib/Sound/DUX_TransmissionSound.h"
#include "TonalLib/CQW_Sound.h"
#include "TonalLib/CQW_WaveForm.h"
#include "tests/GameLib/Sound/RaceSoundTestSupport.h"
#include "tests/TonalLib/TonalTestSupport.h"

namespace {

class DiscRaceSounds : public TonalTest::SilentAudio {
protected:
    void SetUp() override {
        ASSERT_TRUE(rig.Start());
        for (const char* pack : {"TestCarEngine", "TestCarKit", "Damage", "Nitro", "Crash", "Stamina", "OvalSounds"}) {
            for (const char* extension : {".xml", ".spt", ".spd"}) {
                const std::string name = std::string(pack) + extension;
                RaceSoundTest::PutDiscFile(rig.Files(), "Sfx/" + name, "Sfx\\" + name);
            }
        }
        for (const char* script : {"DamageSound.xml", "NitroSound.xml", "CrashSound.xml", "StaminaSound.xml"})
            RaceSoundTest::PutDiscFile(rig.Files(), std::string("Sfx/") + script, std::string("sfx\\") + script);
    }
};

TEST_F(DiscRaceSounds, TheTestCarsEngineScriptsPlayTheirTones) {
    struct Row {
        const char* name;
        bool carKit, whine;
    };
    for (const Row& row : {Row{"EngineExt", true, false}, Row{"EngineCockpit", true, true}, Row{"EngineAI", false, false}}) {
        const std::string path = std::string("Data\\Cars\\TestCar\\") + row.name + ".dat";
        RaceSoundTest::PutDiscFile(rig.Files(), std::string("Data/Cars/TestCar/") + row.name + ".dat", path);
        DUX_CarEngineSound engine("Engine", true);
        ASSERT_TRUE(engine.ReadScript(path.c_str(), false)) << row.name;
        EXPECT_EQ(engine.uiMinRpm, 1000);
        EXPECT_EQ(engine.uiMaxRpm, 7000);
        EXPECT_EQ(engine.uiWaveForms, 3);
        EXPECT_STREQ(engine.GetSound(0)->GetName(), "EngineLow");
        EXPECT_EQ(engine.GetTurnOffSlot(), 3) << row.name;
        EXPECT_EQ(engine.GetExhaustCount(), row.carKit ? 2 : 0) << row.name;
        EXPECT_EQ(engine.GetGearUpSlot(), row.carKit ? 7 : -1) << row.name;
        EXPECT_EQ(engine.GetGearDownSlot(), row.carKit ? 8 : -1) << row.name;
        EXPECT_EQ(engine.IsTransmissionGenerated(), row.whine) << row.name;
        if (row.whine) {
            const CQW_WaveForm* whine = engine.GetTransmission()->GetWaveForm(0);
            ASSERT_NE(whine->GetSound(), nullptr);
            EXPECT_STREQ(whine->GetSound()->GetName(), "TRANSMISSION");
        }
        // In gear at 2000 rpm the low tone (100 Hz at its own rate) plays at twice its rate:
        // the engine's fundamental is a tenth of its speed.
        CQW_SoundComponent owner;
        owner.SetHighDetail(true);
        engine.SetOwner(&owner);
        engine.SetGear(1, false);
        engine.SetEngineSpeed(2000);
        engine.SetLoad(100.0f);
        for (int frame = 0; frame < 3; ++frame) engine.Process(NOX::GVector3(), NOX::GVector3(), 16, false);
        const CQW_WaveForm* low = engine.GetWaveForm(1, 0);
        EXPECT_TRUE(low->GetSound()->IsPlaying()) << row.name;
        EXPECT_NEAR(100.0 * low->GetOutputFrequency() / low->GetBaseFrequency(), 200.0, 1.0) << row.name;
        EXPECT_FALSE(engine.GetWaveForm(1, 2)->GetSound()->IsPlaying()) << row.name;  // the high tone: 4000 rpm up
        engine.SetOwner(nullptr);
    }
}

TEST_F(DiscRaceSounds, TheEffectScriptsLoadTheirPacks) {
    DUX_DamageEffectSound damage;
    ASSERT_TRUE(damage.Load(DUX_DamageEffectSound::kScript, false));
    EXPECT_EQ(damage.GetPartThreshold(), 0.25f);
    ASSERT_NE(damage.GetPartSound(), nullptr);
    EXPECT_STREQ(damage.GetPartSound()->GetName(), "PartLoose");
    EXPECT_STREQ(damage.GetGlassSound(1)->GetName(), "GlassBreak");
    EXPECT_STREQ(damage.GetLightSound(1)->GetName(), "LightBreak");
    damage.GetGlassSound(0)->Play();
    damage.Process(16);
    EXPECT_TRUE(DUX_DamageEffectSound::s_bIsGlassActive);
    damage.Reset();
    damage.Process(16);
    EXPECT_FALSE(DUX_DamageEffectSound::s_bIsGlassActive);

    CQW_NitroSound nitro;
    ASSERT_TRUE(nitro.Load(CQW_NitroSound::kScript, false));
    ASSERT_NE(nitro.GetMainSound(), nullptr);
    EXPECT_STREQ(nitro.GetOnSound()->GetName(), "NitroOn");
    EXPECT_STREQ(nitro.GetOffSound()->GetName(), "NitroOff");
    nitro.SetAmount(1.0f);
    nitro.Process(80.0f, 0.0f, NOX::GVector3(), NOX::GVector3());
    // At the top of its range the hiss plays 1.4 times its own rate, under 4.
    EXPECT_FLOAT_EQ(nitro.GetMainSound()->GetFreq(), 1.4f * nitro.GetMainSound()->GetBaseFrequency() + 200.0f);
    EXPECT_FLOAT_EQ(nitro.GetMainSound()->GetGain(), 0.9f);
    EXPECT_TRUE(nitro.GetOnSound()->IsPlaying());

    DUX_CrashEffectSound crash;
    ASSERT_TRUE(crash.Load(DUX_CrashEffectSound::kScript, false));
    ASSERT_NE(crash.GetSound(0), nullptr);
    EXPECT_TRUE(crash.GetSound(0)->IsLooping());
    crash.DoEffect(1.0f);
    crash.Process(16);
    EXPECT_TRUE(crash.GetSound(0)->IsPlaying());

    DUX_StaminaEffectSound stamina;
    ASSERT_TRUE(stamina.Load(DUX_StaminaEffectSound::kScript, false));
    EXPECT_TRUE(stamina.IsEnabled(0) && stamina.IsEnabled(1));
    EXPECT_STREQ(stamina.GetSound(DUX_StaminaEffectSound::kFirstBeatSlot)->GetName(), "HeartBeat1");
    EXPECT_STREQ(stamina.GetSound(DUX_StaminaEffectSound::kSecondBeatSlot)->GetName(), "HeartBeat2");
    stamina.DoIntimidation(16, 0.5f);
    EXPECT_TRUE(stamina.GetSound(DUX_StaminaEffectSound::kFirstBeatSlot)->IsPlaying());
    DUX_DamageEffectSound::s_bIsGlassActive = false;
}

// The oval's sounds: the crowd looping at the grandstand 16 m outside the start line
// (60, 0, 150), heard from 150 m; the 2D wind everywhere; the announcer's three chimes
// 2000 ms apart, armed only once a car has left its 100 m.
TEST_F(DiscRaceSounds, TheOvalsEnvironmentScriptPlacesItsThreeSounds) {
    RaceSoundTest::PutDiscFile(rig.Files(), "Sfx/Oval/Environment.dat", "Sfx\\Oval\\Environment.dat");
    CQW_EnvironmentSoundComponent oval;
    ASSERT_TRUE(oval.ReadScript("Sfx\\Oval\\Environment.dat", false));
    ASSERT_TRUE(oval.IsLibraryLoaded());
    ASSERT_EQ(oval.GetSoundCount(), 3);
    struct Row {
        const char* name;
        int32_t kind;
        bool looping;
        float maxDist;
        int32_t loops, delay;
    };
    const Row rows[] = {{"Crowd", CQW_Sound::eKind_Sound3D, true, 150.0f, 11, 0},
                        {"Wind", CQW_Sound::eKind_Sound2D, true, 500.0f, 11, 0},
                        {"Announcer", CQW_Sound::eKind_Sound3D, false, 100.0f, 3, 2000}};
    for (int i = 0; i < 3; ++i) {
        const CQW_EnvironmentSound* sound = oval.GetSound(i);
        ASSERT_NE(sound, nullptr);
        ASSERT_TRUE(sound->IsValid()) << rows[i].name;
        EXPECT_STREQ(sound->GetName(), rows[i].name);
        EXPECT_EQ(sound->GetInstance()->GetKind(), rows[i].kind) << rows[i].name;
        EXPECT_EQ(sound->GetInstance()->IsLooping(), rows[i].looping) << rows[i].name;
        EXPECT_EQ(sound->GetMaxDist(), rows[i].maxDist) << rows[i].name;
        EXPECT_EQ(sound->GetLoops(), rows[i].loops) << rows[i].name;
        EXPECT_EQ(sound->GetDelay(), rows[i].delay) << rows[i].name;
    }
    const NOX::GVector3& stand = oval.GetSound(0)->GetPosition();
    EXPECT_EQ(stand.x, 76.0f);
    EXPECT_EQ(stand.z, 150.0f);
}

}  // namespace
