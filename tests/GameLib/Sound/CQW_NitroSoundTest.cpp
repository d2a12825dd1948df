// A car's nitro sound: its script, the gain and frequency of its loop from the amount and
// the car's speed, the one-shots when it comes on and goes off, the request that lasts one
// frame, copies, and what the car sound component does with it. Heard through the audio
// library's tests' rig (silent output).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GameLib/Sound/CQW_NitroSound.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "TonalLib/CQW_Mixer.h"
#include "TonalLib/CQW_Sound3D.h"
#include "TonalLib/CQW_SoundLib.h"
#include "TonalLib/CQW_SoundTemplate.h"
#include "tests/GameLib/Sound/RaceSoundTestSupport.h"
#include "tests/TonalLib/TonalTestSupport.h"

namespace {

using NOX::GVector3;

class NitroSound : public TonalTest::SilentAudio {
protected:
    void SetUp() override {
        ASSERT_TRUE(rig.Start());
        // 0 Loop (looping), 1 On, 2 Off, all positional; 3 Flat without position.
        std::vector<RaceSoundTest::Wave> waves(4);
        const char* names[4] = {"Loop", "On", "Off", "Flat"};
        for (int i = 0; i < 4; ++i) {
            waves[i].name = names[i];
            waves[i].hz = 500.0 + 100.0 * i;
            waves[i].loop = i == 0;
            waves[i].positional = i < 3;
        }
        RaceSoundTest::PutPack(rig.Files(), "Sfx\\Nitro", waves);
    }
    void Script(const std::string& elements) {
        rig.Files().Put(CQW_NitroSound::kScript, "<NitroSound>\n" + elements + "</NitroSound>\n");
    }
    // The three sounds, the speed ranges 10 to 200 m/s, frequency factors 0.5 to 1.5.
    std::unique_ptr<CQW_NitroSound> Loaded(const std::string& more = "") {
        Script("<iSoundIndex value=\"0\"/><iSoundIndexOn value=\"1\"/><iSoundIndexOff value=\"2\"/>"
               "<fMinFreq value=\"0.5\"/><fMaxFreq value=\"1.5\"/><fEngineAttenuator value=\"0.5\"/>" +
               more + "<File name=\"Sfx\\Nitro.rws\"/>");
        std::unique_ptr<CQW_NitroSound> nitro(new CQW_NitroSound);
        EXPECT_TRUE(nitro->Load(CQW_NitroSound::kScript, false));
        return nitro;
    }
    const GVector3 at{10.0f, 0.0f, 20.0f};
    const GVector3 moving{0.0f, 0.0f, 30.0f};
};

TEST_F(NitroSound, TheScriptsKeysAndSamples) {
    CQW_NitroSound defaults;
    EXPECT_EQ(defaults.fMinSpeedFreq, 10.0f);
    EXPECT_EQ(defaults.fMaxSpeedGain, 200.0f);
    EXPECT_EQ(defaults.fMinFreq, 22050.0f);
    EXPECT_EQ(defaults.fMaxFreq, 44100.0f);
    EXPECT_EQ(defaults.fMaxGain, 1.0f);
    EXPECT_TRUE(defaults.bUseSpeed);
    EXPECT_EQ(defaults.fEngineAttenuator, 1.0f);
    EXPECT_STREQ(defaults.GetScriptName(), "InvalidName!");

    Script("<FMINSPEEDGAIN value=\"20\"/><fMaxSpeedGain value=\"\"/><fMinGain value=\"0.1\"/>"
           "<busespeed value=\"FALSE\"/><bUseSpeed value=\"maybe\"/>"  // another text changes nothing
           "<iSoundIndex value=\"0\"/><iSoundIndexOn value=\"3\"/>"    // without position: left empty
           "<iSoundIndexOff value=\"7\"/>"                             // not in the pack
           "<File name=\"Sfx\\Nitro.rws\"/><iSoundIndexOff value=\"2\"/><fEngineAttenuator value=\"0.25\"/>");
    CQW_NitroSound nitro;
    ASSERT_TRUE(nitro.Load(CQW_NitroSound::kScript, false));
    EXPECT_STREQ(nitro.GetScriptName(), CQW_NitroSound::kScript);
    EXPECT_EQ(nitro.fMinSpeedGain, 20.0f);
    EXPECT_EQ(nitro.fMaxSpeedGain, 200.0f);
    EXPECT_EQ(nitro.fMinGain, 0.1f);
    EXPECT_FALSE(nitro.bUseSpeed);
    EXPECT_EQ(nitro.fEngineAttenuator, 0.25f);
    ASSERT_NE(nitro.GetMainSound(), nullptr);
    EXPECT_STREQ(nitro.GetMainSound()->GetName(), "Loop");
    const CQW_Sound3D* main = static_cast<const CQW_Sound3D*>(nitro.GetMainSound());
    EXPECT_EQ(main->GetMaxDist(), 50.0f);
    EXPECT_EQ(main->GetMinDist(), 1.0f);
    EXPECT_EQ(main->GetPriority(), 1.0f);
    EXPECT_EQ(nitro.GetOnSound(), nullptr);
    EXPECT_EQ(nitro.GetSoundLib()->GetSoundTemplate(3)->GetInstanceCount(), 0u);
    EXPECT_EQ(nitro.GetOffSound(), nullptr);  // named after File

    // Refused: a script that cannot be read, a pack that cannot be loaded, a name too long.
    for (const std::string& bad : {std::string("<NitroSound><File name="), std::string("<NitroSound><File name=\"Sfx\\None.rws\"/></NitroSound>")}) {
        rig.Files().Put(CQW_NitroSound::kScript, bad);
        CQW_NitroSound refused;
        EXPECT_FALSE(refused.Load(CQW_NitroSound::kScript, false)) << bad;
        EXPECT_EQ(refused.GetMainSound(), nullptr);
    }
    CQW_NitroSound unnamed;
    EXPECT_FALSE(unnamed.Load(std::string(CQW_NitroSound::kScriptNameSize, 'n').c_str(), false));
    EXPECT_EQ(CQW_AudioManager::GetManager()->GetSoundLibCount(), 1);
}

TEST_F(NitroSound, TheLoopFollowsTheCarsSpeedAtFullAmount) {
    struct Row {
        float speed, gain, factor;
    };
    for (const Row& row : {Row{10.0f, 0.0f, 0.5f}, Row{105.0f, 0.5f, 1.0f}, Row{200.0f, 1.0f, 1.5f}}) {
        std::unique_ptr<CQW_NitroSound> nitro = Loaded();
        CQW_Sound* loop = nitro->GetMainSound();
        nitro->SetAmount(1.0f);
        nitro->Process(row.speed, 9000.0f, at, moving);
        EXPECT_TRUE(loop->IsPlaying()) << row.speed;
        EXPECT_TRUE(loop->IsLooping());
        EXPECT_FLOAT_EQ(loop->GetGain(), row.gain) << row.speed;
        EXPECT_FLOAT_EQ(loop->GetFreq(), row.factor * 32000.0f + 200.0f) << row.speed;
        EXPECT_EQ(static_cast<const CQW_Sound3D*>(loop)->GetPos().z, 20.0f);
        EXPECT_EQ(nitro->GetCurrentAmount(), 1.0f);
    }
    // Without the speed the amount alone: half the gain and half way up the factors.
    std::unique_ptr<CQW_NitroSound> plain = Loaded("<bUseSpeed value=\"false\"/><fMinGain value=\"0.2\"/>");
    plain->SetAmount(0.5f);
    plain->Process(0.0f, 0.0f, at, moving);
    EXPECT_FLOAT_EQ(plain->GetMainSound()->GetGain(), 0.6f);
    EXPECT_FLOAT_EQ(plain->GetMainSound()->GetFreq(), 1.0f * 32000.0f + 200.0f);
}

TEST_F(NitroSound, OneShotsWhenItComesOnAndGoesOffARequestLastsOneFrame) {
    std::unique_ptr<CQW_NitroSound> nitro = Loaded();
    CQW_Sound* loop = nitro->GetMainSound();
    CQW_Sound* on = nitro->GetOnSound();
    CQW_Sound* off = nitro->GetOffSound();
    struct Frame {
        float request;  // < 0: none asked
        bool loopPlays, onPlays, offPlays;
        float current;
    };
    const Frame frames[] = {
        {1.0f, true, true, false, 1.0f},     // on: the on one-shot
        {1.0f, true, false, false, 1.0f},    // still on: nothing more
        {-1.0f, false, false, false, 1.0f},  // not asked again: silent, stopped, nothing applied
        {-1.0f, true, false, true, 0.0f},    // started silent: 0 applied after 1, the off one-shot
        {-1.0f, false, false, false, 0.0f},  // at rest: stopped and started in turn
        {-1.0f, true, false, false, 0.0f},
        {1.0f, true, true, false, 1.0f},     // on again
    };
    int n = 0;
    for (const Frame& f : frames) {
        ++n;
        if (f.request >= 0.0f) nitro->SetAmount(f.request);
        nitro->Process(105.0f, 0.0f, at, moving);
        EXPECT_EQ(loop->IsPlaying(), f.loopPlays) << "frame " << n;
        EXPECT_EQ(on->IsPlaying(), f.onPlays) << "frame " << n;
        EXPECT_EQ(off->IsPlaying(), f.offPlays) << "frame " << n;
        EXPECT_EQ(nitro->GetCurrentAmount(), f.current) << "frame " << n;
        if (f.onPlays) {
            EXPECT_FALSE(on->IsLooping());
            EXPECT_EQ(on->GetGain(), 1.0f);
        }
        on->Stop();
        off->Stop();
    }
    EXPECT_EQ(nitro->GetRequestedAmount(), 0.0f);
}

// The race sound manager's switch stops the game sounds at once, also a loop whose owner
// no longer updates it (a set the race's binding gave up), which stays silent after.
TEST_F(NitroSound, TheGameSoundsSwitchStopsALoopNobodyUpdates) {
    std::unique_ptr<CQW_NitroSound> nitro = Loaded();
    CQW_Sound* loop = nitro->GetMainSound();
    nitro->SetAmount(1.0f);
    nitro->Process(105.0f, 0.0f, at, moving);
    ASSERT_TRUE(loop->IsPlaying());
    CQW_Mixer& mixer = *CQW_AudioManager::GetManager()->GetMixer();
    mixer.GetCategory(loop->GetCategory()).bEnabled = true;
    {
        CQW_SoundManager sounds;
        sounds.ActivateGameSounds(false);
        EXPECT_FALSE(loop->IsPlaying());
        sounds.ActivateGameSounds(true);
    }
    rig.Frames(2);
    EXPECT_FALSE(loop->IsPlaying());
    for (int c = 0; c < CQW_Mixer::kNumCategories; ++c) mixer.GetCategory(c).bEnabled = true;
}

TEST_F(NitroSound, ACopySharesTheLibraryAndHasItsOwnSounds) {
    std::unique_ptr<CQW_NitroSound> nitro = Loaded("<fMaxSpeedGain value=\"150\"/>");
    nitro->SetAmount(1.0f);
    nitro->Process(105.0f, 0.0f, at, moving);
    CQW_NitroSound copy;
    CQW_NitroSound::Copy(&copy, nitro.get());
    EXPECT_EQ(copy.GetSoundLib(), nitro->GetSoundLib());
    EXPECT_EQ(CQW_AudioManager::GetManager()->GetSoundLibRefCount(nitro->GetSoundLib()->GetIndex()), 2);
    const CQW_Sound* pairs[3][2] = {{nitro->GetMainSound(), copy.GetMainSound()},
                                    {nitro->GetOnSound(), copy.GetOnSound()},
                                    {nitro->GetOffSound(), copy.GetOffSound()}};
    for (auto& pair : pairs) {
        ASSERT_NE(pair[1], nullptr);
        EXPECT_NE(pair[1], pair[0]);
        EXPECT_EQ(pair[1]->GetTemplate(), pair[0]->GetTemplate());
        EXPECT_EQ(pair[1]->IsLooping(), pair[0]->IsLooping());
        EXPECT_EQ(static_cast<const CQW_Sound3D*>(pair[1])->GetMaxDist(), 50.0f);
    }
    EXPECT_FALSE(copy.GetMainSound()->IsPlaying());
    EXPECT_EQ(copy.GetCurrentAmount(), 1.0f);
    EXPECT_EQ(copy.fMaxSpeedGain, 150.0f);
    EXPECT_EQ(copy.fMinFreq, 0.5f);
    EXPECT_EQ(copy.fEngineAttenuator, 0.5f);
    EXPECT_STREQ(copy.GetScriptName(), CQW_NitroSound::kScript);
}

TEST_F(NitroSound, TheCarsComponentStopsItsLoopAndAsksForNothing) {
    std::unique_ptr<CQW_NitroSound> nitro = Loaded();
    CQW_SoundComponent sound;
    sound.Reset();  // nothing bound: nothing to stop
    sound.SetNitroComponent(nitro.get());
    sound.GetNitroComponent()->SetAmount(1.0f);
    nitro->Process(105.0f, 0.0f, at, moving);
    ASSERT_TRUE(nitro->GetMainSound()->IsPlaying());
    sound.GetNitroComponent()->SetAmount(1.0f);
    sound.Reset();
    EXPECT_FALSE(nitro->GetMainSound()->IsPlaying());
    sound.Init();
    EXPECT_EQ(nitro->GetRequestedAmount(), 0.0f);
}

}  // namespace
