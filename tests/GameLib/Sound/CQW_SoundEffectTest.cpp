// The scripted effect sounds of the talents: their scripts, the ducking of the mix and the
// fades of their sounds, and the rewind talent that makes its effect once. Heard through
// the audio library's tests' rig (silent output) with a library of the test bank.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Core/NoxNew.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "GameLib/Replay/CQW_Tiger.h"
#include "GameLib/Sound/DUX_CrashEffectSound.h"
#include "GameLib/Sound/DUX_StaminaEffectSound.h"
#include "GameLib/Sound/DUX_TigerEffectSound.h"
#include "TonalLib/CQW_Mixer.h"
#include "TonalLib/CQW_Sound.h"
#include "TonalLib/CQW_SoundLib.h"
#include "TonalLib/CQW_SoundTemplate.h"
#include "Platform/SP/SPBankWriter.h"
#include "tests/Engine/Sound/SoundTestSupport.h"
#include "tests/TonalLib/TonalTestSupport.h"

namespace {

// The test bank's three waves as a pack: Beep, Hum (the looping one) and Click, the one
// at index positional positional.
std::string Pack(int positional) {
    const char* names[3] = {"Beep", "Hum", "Click"};
    std::string xml = "<WavePack>\n";
    for (int i = 0; i < 3; ++i) {
        xml += std::string(" <Wave><szResourceName>") + names[i] + "</szResourceName><szFileName>" + names[i] +
               ".wav</szFileName><fAttenuator>1.0</fAttenuator><iCategory>1</iCategory><bIs3D>" +
               (i == positional ? "true" : "false") + "</bIs3D><uiChannelsCount>1</uiChannelsCount></Wave>\n";
    }
    return xml + "</WavePack>\n";
}

const char* const kScript = "Sfx\\TigerSound.xml";

class EffectSound : public TonalTest::SilentAudio {
protected:
    void SetUp() override {
        ASSERT_TRUE(rig.Start());
        SoundTest::PutBank(rig.Files(), "Sfx\\Talent", SoundTest::TestBank());
        rig.Files().Put("Sfx\\Talent.xml", Pack(-1));
        SoundTest::PutBank(rig.Files(), "Sfx\\Mixed", SoundTest::TestBank());
        rig.Files().Put("Sfx\\Mixed.xml", Pack(1));
        mixer = CQW_AudioManager::GetManager()->GetMixer();
    }
    void TearDown() override {
        // The race's sounds go before the audio library that holds their instances.
        CQW_SoundManager::ReleaseManager();
        TonalTest::SilentAudio::TearDown();
    }
    // A script of the given elements.
    void Script(const std::string& elements, const char* name = kScript) {
        rig.Files().Put(name, "<TigerSound>\n" + elements + "</TigerSound>\n");
    }
    // A rewind effect of the talent library, samples 0 (loop) and 2 (closing), fades in ms.
    std::unique_ptr<DUX_TigerEffectSound> Loaded(int fadeIn, int fadeOut, int duckIn, int duckOut) {
        Script("<fActivationSoil value=\"0.2\"/><fDeActivationSoil value=\"0.1\"/>"
               "<fEngineAttenuator value=\"0.4\"/><fMusicAttenuator value=\"0.2\"/>"
               "<fReverbSendGain value=\"0.8\"/>"
               "<iFadeInTime value=\"" + std::to_string(fadeIn) + "\"/><iFadeOutTime value=\"" +
               std::to_string(fadeOut) + "\"/><iFadeInTimeEffect value=\"" + std::to_string(duckIn) +
               "\"/><iFadeOutTimeEffect value=\"" + std::to_string(duckOut) +
               "\"/><iSample index=\"0\"/><iSample index=\"2\"/><File name=\"Sfx\\Talent.spt\"/>");
        std::unique_ptr<DUX_TigerEffectSound> effect(new DUX_TigerEffectSound);
        EXPECT_TRUE(effect->Load(kScript, false));
        return effect;
    }
    float Current(int32_t category) const { return mixer->GetCategory(category).fCurrentVolume; }

    CQW_Mixer* mixer = nullptr;
};

TEST_F(EffectSound, ConstructionValuesAndTheVolumesOfTheMixAtThatMoment) {
    mixer->GetCategory(CQW_Mixer::eCat_Engine).fVolume = 0.8f;
    mixer->GetCategory(CQW_Mixer::eCat_Music).fVolume = 0.6f;
    DUX_TigerEffectSound effect;
    EXPECT_EQ(effect.fActivationSoil, 0.0f);
    EXPECT_EQ(effect.fDeActivationSoil, 0.0f);
    EXPECT_EQ(effect.iFadeInTime, 0);
    EXPECT_EQ(effect.iFadeOutTimeEffect, 0);
    EXPECT_EQ(effect.fEngineAttenuator, 0.5f);
    EXPECT_EQ(effect.fMusicAttenuator, 0.5f);
    EXPECT_EQ(effect.iReverbPreset, 0);
    EXPECT_EQ(effect.fReverbSendGain, 1.0f);
    EXPECT_STREQ(effect.GetScriptName(), "InvalidName!");
    EXPECT_EQ(effect.GetClosingSample(), -1);
    EXPECT_EQ(effect.GetSoundLib(), nullptr);
    EXPECT_EQ(effect.GetSavedVolume(CQW_Mixer::eCat_Engine), 0.8f);
    EXPECT_EQ(effect.GetSavedVolume(CQW_Mixer::eCat_Music), 0.6f);
    EXPECT_EQ(effect.GetSavedVolume(CQW_Mixer::eCat_Sfx), 1.0f);
    EXPECT_EQ(effect.GetSavedVolume(CQW_Mixer::eCat_Effects), 0.0f);  // not ducked
}

TEST_F(EffectSound, KeysInAnyCaseAMissingValueKeepsItsDefault) {
    Script("<FACTIVATIONSOIL value=\"0.3\"/>\n"
           "<fdeactivationsoil value=\"0.15\"/>\n"
           "<iFadeInTime value=\"250\"/><IFADEOUTTIME value=\"120\"/>\n"
           "<iFadeInTimeEffect/>\n"               // no value: stays 0
           "<fSfxAttenuator value=\"\"/>\n"       // empty: stays 0.5
           "<fEnvironmentAttenuator value=\"0.25\"/>\n"
           "<ireverbpreset value=\"7\"/><fReverbSendGain value=\"0.6\"/>\n"
           "<Unknown value=\"9\"/>\n"
           "<iSample index=\"0\"/><isample index=\"2\"/><iSample index=\"12\"/><iSample index=\"-1\"/>\n"
           "<file name=\"Sfx\\Talent.spt\"/>\n"
           "<iSample index=\"1\"/>\n"             // after the library: no sound for it
           "<iFadeOutTimeEffect value=\"90\"/>\n");
    DUX_TigerEffectSound effect;
    ASSERT_TRUE(effect.Load(kScript, false));
    EXPECT_EQ(effect.fActivationSoil, 0.3f);
    EXPECT_EQ(effect.fDeActivationSoil, 0.15f);
    EXPECT_EQ(effect.iFadeInTime, 250);
    EXPECT_EQ(effect.iFadeOutTime, 120);
    EXPECT_EQ(effect.iFadeInTimeEffect, 0);
    EXPECT_EQ(effect.iFadeOutTimeEffect, 90);  // read after File too
    EXPECT_EQ(effect.fSfxAttenuator, 0.5f);
    EXPECT_EQ(effect.fEnvironmentAttenuator, 0.25f);
    EXPECT_EQ(effect.iReverbPreset, 7);
    EXPECT_EQ(effect.fReverbSendGain, 0.6f);
    EXPECT_STREQ(effect.GetScriptName(), kScript);
    ASSERT_NE(effect.GetSoundLib(), nullptr);

    // Slot 0 loops in EFFECTS; slot 2, the second kept, is the closing one-shot, set apart
    // from the fades; slot 1 was enabled after the sounds were made.
    ASSERT_NE(effect.GetSound(0), nullptr);
    EXPECT_TRUE(effect.IsEnabled(0));
    EXPECT_TRUE(effect.GetSound(0)->IsLooping());
    EXPECT_EQ(effect.GetSound(0)->GetCategory(), CQW_Mixer::eCat_Effects);
    EXPECT_EQ(effect.GetSound(0)->GetPriority(), 1.0f);
    EXPECT_EQ(effect.GetSound(1), nullptr);
    EXPECT_EQ(effect.GetClosingSample(), 2);
    ASSERT_NE(effect.GetSound(2), nullptr);
    EXPECT_FALSE(effect.IsEnabled(2));
    EXPECT_FALSE(effect.GetSound(2)->IsLooping());
    EXPECT_EQ(effect.GetSound(2)->GetCategory(), CQW_Mixer::eCat_Effects);
    EXPECT_EQ(CQW_AudioManager::GetManager()->GetSoundLibCount(), 1);
}

TEST_F(EffectSound, AScriptThatCannotBeReadGivesFalse) {
    DUX_TigerEffectSound missing;
    EXPECT_FALSE(missing.Load(kScript, false));
    EXPECT_FALSE(missing.Close());  // nothing was left open

    for (const char* damaged : {"<TigerSound><fActivationSoil value=\"0.3\"", "<TigerSound><File name=",
                                "\x01\x02\x03", ""}) {
        rig.Files().Put(kScript, damaged);
        DUX_TigerEffectSound effect;
        EXPECT_FALSE(effect.Load(kScript, false)) << damaged;
        EXPECT_STREQ(effect.GetScriptName(), "InvalidName!");
        EXPECT_EQ(effect.fActivationSoil, 0.0f);
    }
    // A name longer than the effect keeps is refused before anything is opened.
    const std::string longName(CQW_SoundEffect::kScriptNameSize, 'x');
    DUX_TigerEffectSound effect;
    EXPECT_FALSE(effect.Load(longName.c_str(), false));
    EXPECT_FALSE(effect.Load(nullptr, false));
}

TEST_F(EffectSound, WithoutItsLibraryTheEffectLoadsButDoesNothing) {
    Script("<iSample index=\"0\"/><File name=\"Sfx\\Missing.spt\"/><fActivationSoil value=\"0.4\"/>");
    DUX_TigerEffectSound effect;
    EXPECT_TRUE(effect.Load(kScript, false));
    EXPECT_EQ(effect.GetSoundLib(), nullptr);
    EXPECT_EQ(effect.fActivationSoil, 0.0f);  // the reading stopped at File
    effect.DoEffect(1.0f);
    effect.Process(100);
    EXPECT_EQ(effect.GetDuckTimer(), 0);

    // A library name longer than a script may give is not looked for.
    Script("<iSample index=\"0\"/><File name=\"" + std::string(CQW_SoundEffect::kMaxLibraryName + 1, 'a') + "\"/>");
    DUX_TigerEffectSound other;
    EXPECT_TRUE(other.Load(kScript, false));
    EXPECT_EQ(other.GetSoundLib(), nullptr);
}

TEST_F(EffectSound, APositionalSampleIsHandedBackAndEndsThePass) {
    // Hum (slot 1) is positional in this library.
    Script("<iSample index=\"0\"/><iSample index=\"1\"/><iSample index=\"2\"/><File name=\"Sfx\\Mixed.spt\"/>");
    DUX_CrashEffectSound effect;
    ASSERT_TRUE(effect.Load(kScript, false));
    ASSERT_NE(effect.GetSoundLib(), nullptr);
    EXPECT_TRUE(effect.GetSound(0)->IsLooping());
    EXPECT_EQ(effect.GetSound(1), nullptr);
    EXPECT_EQ(effect.GetSoundLib()->GetSoundTemplate(1)->GetInstanceCount(), 0u);
    ASSERT_NE(effect.GetSound(2), nullptr);  // kept, but neither looping nor in EFFECTS
    EXPECT_FALSE(effect.GetSound(2)->IsLooping());
    EXPECT_NE(effect.GetSound(2)->GetCategory(), CQW_Mixer::eCat_Effects);
}

TEST_F(EffectSound, WithoutFadesTheIntensityDucksAndSetsTheGain) {
    mixer->GetCategory(CQW_Mixer::eCat_Music).bHold = true;
    mixer->GetCategory(CQW_Mixer::eCat_Music).fCurrentVolume = 0.9f;
    std::unique_ptr<DUX_TigerEffectSound> effect = Loaded(0, 0, 0, 0);
    CQW_Sound* loop = effect->GetSound(0);

    effect->DoEffect(0.1f);  // below fActivationSoil: nothing starts
    EXPECT_EQ(effect->GetDuckState(), CQW_SoundEffect::eIdle);
    EXPECT_FALSE(loop->IsPlaying());

    effect->DoEffect(0.5f);
    EXPECT_EQ(effect->GetDuckState(), CQW_SoundEffect::eOn);
    EXPECT_EQ(effect->GetSoundState(), CQW_SoundEffect::eOn);
    EXPECT_FLOAT_EQ(Current(CQW_Mixer::eCat_Engine), 1.0f - 0.6f * 0.5f);
    EXPECT_FLOAT_EQ(Current(CQW_Mixer::eCat_Sfx), 1.0f - 0.5f * 0.5f);
    EXPECT_EQ(Current(CQW_Mixer::eCat_Music), 0.9f);  // held
    EXPECT_FLOAT_EQ(mixer->GetSendGain(), 0.5f * 0.8f);
    EXPECT_TRUE(loop->IsPlaying());
    EXPECT_EQ(loop->GetGain(), 0.5f);
    EXPECT_FALSE(effect->GetSound(2)->IsPlaying());  // the closing sample stays out

    // Process holds the ducking full.
    effect->Process(16);
    EXPECT_FLOAT_EQ(Current(CQW_Mixer::eCat_Engine), 0.4f);

    // Below fDeActivationSoil but not falling further: still on.
    effect->fDeActivationSoil = 0.6f;
    effect->DoEffect(0.5f);
    effect->DoEffect(0.55f);
    EXPECT_EQ(effect->GetDuckState(), CQW_SoundEffect::eOn);
    effect->DoEffect(0.04f);  // falling below: ended in the same call
    EXPECT_EQ(effect->GetDuckState(), CQW_SoundEffect::eEnded);
    EXPECT_EQ(effect->GetSoundState(), CQW_SoundEffect::eEnded);
    EXPECT_EQ(Current(CQW_Mixer::eCat_Engine), 1.0f);
    EXPECT_EQ(Current(CQW_Mixer::eCat_Sfx), 1.0f);
    EXPECT_EQ(mixer->GetSendGain(), 1.0f);  // as it was when the effect started
    // Stopped by the end, started again by the same call, silent.
    EXPECT_TRUE(loop->IsPlaying());
    EXPECT_EQ(loop->GetGain(), 0.0f);

    // Ended by itself: a new start brings the sounds back but not the ducking.
    effect->DoEffect(0.3f);
    EXPECT_EQ(effect->GetDuckState(), CQW_SoundEffect::eEnded);
    EXPECT_EQ(effect->GetSoundState(), CQW_SoundEffect::eOn);
    EXPECT_EQ(loop->GetGain(), 0.3f);
    EXPECT_EQ(Current(CQW_Mixer::eCat_Engine), 1.0f);
    // After a stop, both.
    effect->StopEffect();
    effect->DoEffect(0.3f);
    EXPECT_EQ(effect->GetDuckState(), CQW_SoundEffect::eOn);
    EXPECT_FLOAT_EQ(Current(CQW_Mixer::eCat_Engine), 1.0f - 0.6f * 0.3f);
    effect->StopEffect();
    mixer->GetCategory(CQW_Mixer::eCat_Music).bHold = false;
}

TEST_F(EffectSound, FadesInAndOutOverTheirTimes) {
    std::unique_ptr<DUX_TigerEffectSound> effect = Loaded(200, 100, 100, 100);
    CQW_Sound* loop = effect->GetSound(0);
    effect->DoEffect(1.0f);
    EXPECT_EQ(effect->GetDuckState(), CQW_SoundEffect::eFadingIn);
    EXPECT_EQ(effect->GetSoundState(), CQW_SoundEffect::eFadingIn);
    EXPECT_EQ(loop->GetGain(), 1.0f);  // left to the fade
    EXPECT_EQ(Current(CQW_Mixer::eCat_Engine), 1.0f);

    effect->Process(50);
    EXPECT_FLOAT_EQ(Current(CQW_Mixer::eCat_Engine), 0.4f + 0.6f * 0.5f);
    EXPECT_FLOAT_EQ(mixer->GetSendGain(), 0.5f * 0.8f);
    EXPECT_FLOAT_EQ(loop->GetGain(), 0.25f);
    effect->Process(50);  // the ducking is complete, and held in the same call
    EXPECT_EQ(effect->GetDuckState(), CQW_SoundEffect::eOn);
    EXPECT_EQ(effect->GetDuckTimer(), 0);
    EXPECT_FLOAT_EQ(Current(CQW_Mixer::eCat_Engine), 0.4f);
    EXPECT_FLOAT_EQ(mixer->GetSendGain(), 1.0f);  // the saved send gain while held
    EXPECT_FLOAT_EQ(loop->GetGain(), 0.5f);
    effect->Process(100);
    EXPECT_EQ(effect->GetSoundState(), CQW_SoundEffect::eOn);
    EXPECT_EQ(loop->GetGain(), 1.0f);

    effect->DoEffect(0.05f);  // falling below fDeActivationSoil
    EXPECT_EQ(effect->GetDuckState(), CQW_SoundEffect::eFadingOut);
    EXPECT_EQ(effect->GetSoundState(), CQW_SoundEffect::eFadingOut);
    effect->Process(25);
    EXPECT_FLOAT_EQ(Current(CQW_Mixer::eCat_Engine), 0.4f + 0.6f * 0.25f);
    EXPECT_FLOAT_EQ(mixer->GetSendGain(), 0.75f * 0.8f);
    EXPECT_FLOAT_EQ(loop->GetGain(), 0.75f);
    effect->Process(75);
    EXPECT_EQ(effect->GetDuckState(), CQW_SoundEffect::eEnded);
    EXPECT_EQ(effect->GetSoundState(), CQW_SoundEffect::eEnded);
    EXPECT_EQ(Current(CQW_Mixer::eCat_Engine), 1.0f);
    EXPECT_FALSE(loop->IsPlaying());
    EXPECT_EQ(loop->GetGain(), 0.0f);
}

TEST_F(EffectSound, ASuspendedEffectKeepsItsSoundsRunningSilentAndItsStates) {
    std::unique_ptr<DUX_TigerEffectSound> effect = Loaded(200, 100, 100, 100);
    CQW_Sound* loop = effect->GetSound(0);
    effect->DoEffect(1.0f);
    effect->Process(50);
    const float ducked = Current(CQW_Mixer::eCat_Engine);
    effect->Suspend(true);
    EXPECT_TRUE(effect->IsSuspended());
    EXPECT_TRUE(loop->IsPlaying());
    EXPECT_EQ(loop->GetGain(), 0.0f);
    effect->DoEffect(0.0f);  // ignored
    effect->Process(500);    // only the sounds are updated
    EXPECT_EQ(effect->GetDuckState(), CQW_SoundEffect::eSuspended);
    EXPECT_EQ(effect->GetDuckTimer(), 50);
    EXPECT_EQ(Current(CQW_Mixer::eCat_Engine), ducked);
    effect->Suspend(false);
    EXPECT_FALSE(effect->IsSuspended());
    EXPECT_EQ(effect->GetDuckState(), CQW_SoundEffect::eFadingIn);
    EXPECT_EQ(effect->GetSoundState(), CQW_SoundEffect::eFadingIn);
    effect->Process(50);
    EXPECT_EQ(effect->GetDuckState(), CQW_SoundEffect::eOn);
}

TEST_F(EffectSound, ParkingTwiceKeepsTheFirstStatesAndOnlyAParkedEffectComesBack) {
    std::unique_ptr<DUX_TigerEffectSound> effect = Loaded(200, 100, 100, 100);
    effect->DoEffect(1.0f);
    // The paused race asks for the effect back on every pass: an effect that is not
    // parked keeps its states.
    effect->Suspend(false);
    EXPECT_EQ(effect->GetDuckState(), CQW_SoundEffect::eFadingIn);
    EXPECT_EQ(effect->GetSoundState(), CQW_SoundEffect::eFadingIn);
    // A higher talent parks it twice: the states from before the first time come back.
    effect->Suspend(true);
    effect->Suspend(true);
    effect->Suspend(false);
    EXPECT_FALSE(effect->IsSuspended());
    EXPECT_EQ(effect->GetDuckState(), CQW_SoundEffect::eFadingIn);
    EXPECT_EQ(effect->GetSoundState(), CQW_SoundEffect::eFadingIn);
    effect->Suspend(false);
    EXPECT_EQ(effect->GetDuckState(), CQW_SoundEffect::eFadingIn);
    // And the effect is driven again.
    effect->Process(100);
    effect->DoEffect(0.05f);
    EXPECT_EQ(effect->GetDuckState(), CQW_SoundEffect::eFadingOut);
}

TEST_F(EffectSound, OnlyAnEffectWhoseDuckingRunsGivesTheMixBack) {
    // The mix as something else left it after the effect was made.
    auto setMix = [this] {
        mixer->GetCategory(CQW_Mixer::eCat_Engine).fCurrentVolume = 0.7f;
        mixer->GetCategory(CQW_Mixer::eCat_Music).fCurrentVolume = 0.6f;
        mixer->SetSendGain(0.4f);
    };
    auto untouched = [this](const char* what) {
        EXPECT_EQ(Current(CQW_Mixer::eCat_Engine), 0.7f) << what;
        EXPECT_EQ(Current(CQW_Mixer::eCat_Music), 0.6f) << what;
        EXPECT_EQ(mixer->GetSendGain(), 0.4f) << what;
    };
    std::unique_ptr<DUX_TigerEffectSound> effect = Loaded(0, 0, 0, 100);
    setMix();
    effect->StopEffect();  // never ducked
    untouched("stop, idle");
    effect->Reset();
    untouched("reset, idle");
    {
        CQW_Tiger tiger;  // resets its effect at every car's start
        ASSERT_NE(tiger.GetEffectSound(), nullptr);
        tiger.ResetStatus();
        untouched("the rewind talent's reset");
    }
    // Ducked and ended by itself: the mix was given back then, and is not written again.
    effect->DoEffect(1.0f);
    effect->DoEffect(0.0f);
    effect->Process(100);
    ASSERT_EQ(effect->GetDuckState(), CQW_SoundEffect::eEnded);
    setMix();
    effect->StopEffect();
    untouched("stop, ended");

    // Ducking, and parked while ducking: the mix comes back.
    for (bool parked : {false, true}) {
        effect->DoEffect(1.0f);
        if (parked) effect->Suspend(true);
        ASSERT_LT(Current(CQW_Mixer::eCat_Engine), 1.0f);
        effect->StopEffect();
        EXPECT_EQ(Current(CQW_Mixer::eCat_Engine), 1.0f) << parked;
        EXPECT_EQ(effect->GetDuckState(), CQW_SoundEffect::eIdle) << parked;
    }
    effect->DoEffect(1.0f);
    effect->Reset();
    EXPECT_EQ(Current(CQW_Mixer::eCat_Engine), 1.0f);
}

TEST_F(EffectSound, StoppingARunningRewindPlaysItsClosingSound) {
    std::unique_ptr<DUX_TigerEffectSound> effect = Loaded(0, 0, 100, 0);
    CQW_Sound* closing = effect->GetSound(effect->GetClosingSample());
    ASSERT_NE(closing, nullptr);
    closing->SetGain(0.3f, false);
    effect->StopEffect();  // idle: nothing to close
    EXPECT_FALSE(closing->IsPlaying());

    effect->DoEffect(1.0f);
    effect->Process(40);
    EXPECT_LT(Current(CQW_Mixer::eCat_Engine), 1.0f);
    effect->StopEffect();
    EXPECT_EQ(effect->GetDuckState(), CQW_SoundEffect::eIdle);
    EXPECT_EQ(effect->GetSoundState(), CQW_SoundEffect::eIdle);
    EXPECT_EQ(effect->GetDuckTimer(), 40);  // the timers keep their values
    EXPECT_EQ(Current(CQW_Mixer::eCat_Engine), 1.0f);
    EXPECT_FALSE(effect->GetSound(0)->IsPlaying());
    EXPECT_TRUE(closing->IsPlaying());
    EXPECT_EQ(closing->GetGain(), 1.0f);

    // Reset fades every sound out at once and returns to idle.
    effect->DoEffect(1.0f);
    effect->Reset();
    EXPECT_EQ(effect->GetDuckState(), CQW_SoundEffect::eIdle);
    EXPECT_EQ(effect->GetSoundState(), CQW_SoundEffect::eIdle);
    EXPECT_TRUE(effect->GetSound(0)->IsFading());
    EXPECT_TRUE(closing->IsFading());
    EXPECT_EQ(Current(CQW_Mixer::eCat_Engine), 1.0f);
}

TEST_F(EffectSound, ACrashAboveSevenTenthsIsFull) {
    Script("<iSample index=\"0\"/><File name=\"Sfx\\Talent.spt\"/>", "sfx\\CrashSound.xml");
    DUX_CrashEffectSound crash;
    ASSERT_TRUE(crash.Load(DUX_CrashEffectSound::kScript, false));
    crash.DoEffect(0.7f);
    EXPECT_EQ(crash.GetSound(0)->GetGain(), 0.7f);
    crash.DoEffect(0.71f);
    EXPECT_EQ(crash.GetSound(0)->GetGain(), 1.0f);

    // A clone shares the library and has sounds of its own of the same samples.
    struct EngineDelete {
        void operator()(CQW_SoundEffect* p) const { NOX::NOX_SAFE_DELETE(p); }
    };
    std::unique_ptr<CQW_SoundEffect, EngineDelete> copy(crash.Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetSoundLib(), crash.GetSoundLib());
    EXPECT_EQ(CQW_AudioManager::GetManager()->GetSoundLibRefCount(crash.GetSoundLib()->GetIndex()), 2);
    ASSERT_NE(copy->GetSound(0), nullptr);
    EXPECT_NE(copy->GetSound(0), crash.GetSound(0));
    EXPECT_EQ(copy->GetSound(0)->GetTemplate(), crash.GetSound(0)->GetTemplate());
    EXPECT_TRUE(copy->GetSound(0)->IsLooping());
    EXPECT_EQ(copy->GetDuckState(), CQW_SoundEffect::eIdle);  // states are not copied
    EXPECT_STREQ(copy->GetScriptName(), DUX_CrashEffectSound::kScript);
    copy.reset();
    EXPECT_EQ(CQW_AudioManager::GetManager()->GetSoundLibRefCount(crash.GetSoundLib()->GetIndex()), 1);
}

TEST(EffectSoundTime, WholeMillisecondsOfAStep) {
    EXPECT_EQ(CQW_SoundEffect::WholeMilliseconds(1.0f / 60.0f), 16);
    EXPECT_EQ(CQW_SoundEffect::WholeMilliseconds(-1.0f / 120.0f), 8);
    EXPECT_EQ(CQW_SoundEffect::WholeMilliseconds(0.0f), 0);
    EXPECT_EQ(CQW_SoundEffect::WholeMilliseconds(0.0009f), 0);
    EXPECT_EQ(CQW_SoundEffect::WholeMilliseconds(1.0e9f), INT32_MAX);
    EXPECT_EQ(CQW_SoundEffect::WholeMilliseconds(-1.0f / 0.0f), INT32_MAX);
    EXPECT_EQ(CQW_SoundEffect::WholeMilliseconds(0.0f / 0.0f), 0);
}

// The sample disc's script and the wave bank the disc's writers made for it.
TEST_F(EffectSound, TheDiscsRewindScriptPlaysItsBank) {
    for (const char* name : {"TigerSound.xml", "Tiger.xml", "Tiger.spt", "Tiger.spd"}) {
        std::ifstream file(std::string(RR_SAMPLE_DISC) + "/Sfx/" + name, std::ios::binary);
        ASSERT_TRUE(file) << name;
        std::ostringstream bytes;
        bytes << file.rdbuf();
        rig.Files().Put(std::string("Sfx\\") + name, bytes.str());
    }
    DUX_TigerEffectSound effect;
    ASSERT_TRUE(effect.Load(DUX_TigerEffectSound::kScript, false));
    ASSERT_NE(effect.GetSoundLib(), nullptr);
    ASSERT_NE(effect.GetSound(0), nullptr);
    EXPECT_STREQ(effect.GetSound(0)->GetName(), "TigerLoop");
    EXPECT_EQ(effect.GetClosingSample(), 1);
    EXPECT_STREQ(effect.GetSound(1)->GetName(), "TigerClose");
    effect.DoEffect(1.0f);
    effect.Process(16);
    EXPECT_TRUE(effect.GetSound(0)->IsPlaying());
    rig.Frames(40);  // the warble loops
    EXPECT_TRUE(effect.GetSound(0)->IsPlaying());
    effect.StopEffect();
    EXPECT_FALSE(effect.GetSound(0)->IsPlaying());
    EXPECT_TRUE(effect.GetSound(1)->IsPlaying());
    rig.Frames(40);  // the chirp (a quarter second) has ended
    EXPECT_FALSE(effect.GetSound(1)->IsPlaying());
}

// ---- the stamina heartbeat ------------------------------------------------------------

// Six short tones as a pack "Sfx\\Heart" (W0 to W5, none positional).
void PutHeartLibrary(TestSupport::MemoryFileSystem& files) {
    SPBankWriter bank;
    std::string pack = "<WavePack>\n";
    for (int i = 0; i < 6; ++i) {
        SPBankSound sound;
        sound.pcm = SoundTest::Tone(300.0 + 100.0 * i, 3200, 32000, 0.5);
        bank.Add(sound);
        pack += " <Wave><szResourceName>W" + std::to_string(i) + "</szResourceName><szFileName>w" + std::to_string(i) +
                ".wav</szFileName><fAttenuator>1.0</fAttenuator><iCategory>1</iCategory><bIs3D>false</bIs3D>"
                "<uiChannelsCount>1</uiChannelsCount></Wave>\n";
    }
    SoundTest::PutBank(files, "Sfx\\Heart", bank);
    files.Put("Sfx\\Heart.xml", pack + "</WavePack>\n");
}

// The calls (from 1) in which each heartbeat sound started, over n calls of 100 ms.
struct Beats {
    std::vector<int> first, second;
};
Beats Listen(DUX_StaminaEffectSound& effect, float ratio, int n, int from = 1) {
    Beats beats;
    CQW_Sound* first = effect.GetSound(DUX_StaminaEffectSound::kFirstBeatSlot);
    CQW_Sound* second = effect.GetSound(DUX_StaminaEffectSound::kSecondBeatSlot);
    for (int call = from; call < from + n; ++call) {
        effect.DoIntimidation(100, ratio);
        if (first->IsPlaying()) beats.first.push_back(call);
        if (second->IsPlaying()) beats.second.push_back(call);
        first->Stop();
        second->Stop();
    }
    return beats;
}

TEST_F(EffectSound, TheHeartbeatFollowsTheDriversCondition) {
    PutHeartLibrary(rig.Files());
    Script("<ITIME1MIN value=\"100\"/><iSample index=\"0\"/><iSample index=\"4\"/><iSample index=\"5\"/>"
           "<File name=\"Sfx\\Heart.spt\"/>",
           "sfx\\StaminaSound.xml");
    DUX_StaminaEffectSound effect;
    EXPECT_EQ(effect.iReverbPreset, 7);
    ASSERT_TRUE(effect.Load(DUX_StaminaEffectSound::kScript, false));
    EXPECT_EQ(effect.iTime1Min, 100.0f);
    EXPECT_EQ(effect.iTime1Max, 300.0f);
    EXPECT_TRUE(effect.IsEnabled(0));
    EXPECT_TRUE(effect.GetSound(0)->IsLooping());
    // The heartbeat stays out of the fades.
    for (int slot : {DUX_StaminaEffectSound::kFirstBeatSlot, DUX_StaminaEffectSound::kSecondBeatSlot}) {
        EXPECT_FALSE(effect.IsEnabled(slot)) << slot;
        ASSERT_NE(effect.GetSound(slot), nullptr) << slot;
    }
    effect.DoEffect(1.0f);
    EXPECT_FALSE(effect.GetSound(DUX_StaminaEffectSound::kFirstBeatSlot)->IsPlaying());

    // Full condition: the second beat 300 ms after the first and the next first 600 ms
    // later, each gap one call longer.
    Beats full = Listen(effect, 1.0f, 12);
    EXPECT_EQ(full.first, std::vector<int>({1, 12}));
    EXPECT_EQ(full.second, std::vector<int>({5}));
    EXPECT_EQ(effect.GetFirstInterval(), 300.0f);
    EXPECT_EQ(effect.GetSecondInterval(), 600.0f);
    // No longer falling: the pair under way finishes, then the heartbeat stops.
    Beats after = Listen(effect, -1.0f, 30, 13);
    EXPECT_TRUE(after.first.empty());
    EXPECT_EQ(after.second, std::vector<int>({16}));
    EXPECT_EQ(effect.GetBeatState(), DUX_StaminaEffectSound::eBeatIdle);
    EXPECT_EQ(effect.GetSecondInterval(), 600.0f);  // kept

    // Used up: gaps of 100 and 300 ms.
    Beats spent = Listen(effect, 0.0f, 7);
    EXPECT_EQ(spent.first, std::vector<int>({1, 7}));
    EXPECT_EQ(spent.second, std::vector<int>({3}));

    effect.DoIntimidation(100, 0.5f);
    effect.Reset();
    EXPECT_EQ(effect.GetBeatState(), DUX_StaminaEffectSound::eBeatIdle);
    EXPECT_FALSE(effect.GetSound(DUX_StaminaEffectSound::kFirstBeatSlot)->IsPlaying());
    EXPECT_EQ(effect.GetDuckState(), CQW_SoundEffect::eIdle);
}

TEST_F(EffectSound, TheHeartbeatSlotsStayOutOfTheFadesEvenWithoutALibrary) {
    Script("<iSample index=\"4\"/><iSample index=\"5\"/><iSample index=\"3\"/><File name=\"Sfx\\None.spt\"/>",
           "sfx\\StaminaSound.xml");
    DUX_StaminaEffectSound effect;
    EXPECT_TRUE(effect.Load(DUX_StaminaEffectSound::kScript, false));
    EXPECT_FALSE(effect.IsEnabled(4));
    EXPECT_FALSE(effect.IsEnabled(5));
    EXPECT_TRUE(effect.IsEnabled(3));
    effect.DoIntimidation(100, 1.0f);  // no sounds to play: nothing happens but the beat
    EXPECT_EQ(effect.GetBeatState(), DUX_StaminaEffectSound::eBeatFirst);
}

// ---- the rewind talent ------------------------------------------------------------------

TEST_F(EffectSound, TheFirstRewindTalentMakesTheEffectTheManagerKeeps) {
    Loaded(0, 0, 0, 0);  // writes the script
    ASSERT_EQ(CQW_SoundManager::s_poSoundManager, nullptr);
    {
        CQW_Tiger tiger;
        CQW_SoundManager* sounds = CQW_SoundManager::s_poSoundManager;
        ASSERT_NE(sounds, nullptr);  // made by the talent
        DUX_TigerEffectSound* effect = tiger.GetEffectSound();
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(sounds->GetTigerEffect(), effect);
        EXPECT_STREQ(effect->GetScriptName(), kScript);
        EXPECT_EQ(effect->GetClosingSample(), 2);

        CQW_Tiger second;
        EXPECT_EQ(second.GetEffectSound(), nullptr);
        EXPECT_EQ(sounds->GetTigerEffect(), effect);

        // Reset and ResetStatus stop the effect, which closes, and reset it.
        for (int i = 0; i < 2; ++i) {
            effect->DoEffect(1.0f);
            effect->GetSound(2)->Stop();
            if (i == 0)
                tiger.Reset();
            else
                tiger.ResetStatus();
            EXPECT_EQ(effect->GetDuckState(), CQW_SoundEffect::eIdle) << i;
            EXPECT_TRUE(effect->GetSound(2)->IsPlaying()) << i;
            EXPECT_TRUE(effect->GetSound(0)->IsFading()) << i;
        }
        // The manager's end of race destroys the effect: the talent no longer reaches it.
        sounds->UnInit();
        EXPECT_EQ(sounds->GetTigerEffect(), nullptr);
        EXPECT_EQ(tiger.GetEffectSound(), nullptr);
        tiger.Reset();
    }
    EXPECT_EQ(CQW_AudioManager::GetManager()->GetSoundLibCount(), 0);  // the library went with it
}

TEST_F(EffectSound, ARewindTalentWhoseScriptCannotBeReadKeepsNone) {
    {
        CQW_Tiger tiger;
        EXPECT_EQ(tiger.GetEffectSound(), nullptr);
        ASSERT_NE(CQW_SoundManager::s_poSoundManager, nullptr);
        EXPECT_EQ(CQW_SoundManager::s_poSoundManager->GetTigerEffect(), nullptr);
        tiger.Reset();
    }
    // Released with its manager: the talent outliving it touches nothing.
    Loaded(0, 0, 0, 0);
    CQW_Tiger tiger;
    ASSERT_NE(tiger.GetEffectSound(), nullptr);
    CQW_SoundManager::ReleaseManager();
    EXPECT_EQ(tiger.GetEffectSound(), nullptr);
}

}  // namespace
