// Sound instances, templates and libraries over the engine's voices: fades, frequencies,
// velocities, the category stop and restart heard in the output, the instance pool and
// the library's end.
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Sound/CWIISound3D.h"
#include "Engine/Sound/CWavePack.h"
#include "Engine/Sound/ISound.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_Mixer.h"
#include "TonalLib/CQW_Sound2D.h"
#include "TonalLib/CQW_Sound3D.h"
#include "TonalLib/CQW_SoundLib.h"
#include "TonalLib/CQW_SoundTemplate.h"
#include "tests/TonalLib/TonalTestSupport.h"

using NOX::GVector3;

namespace {

// The test bank's library: 0 "Beep" (2D, category 1, attenuator 0.8), 1 "Hum" (3D, looped,
// category 3), 2 "Click" (2D, category 2).
class Instances : public TonalTest::Audio {
protected:
    void SetUp() override {
        TonalTest::PutTestLibrary(rig.Files(), "Sfx\\Test");
        ASSERT_TRUE(rig.Start());
        manager = CQW_AudioManager::GetManager();
        library = manager->CreateSoundLib("Sfx\\Test.rws", false, false);
        ASSERT_NE(library, nullptr);
    }
    CQW_Sound* Make(unsigned int record) { return library->GetSoundTemplate(record)->GetSoundInstance(); }
    CQW_Mixer::SCategory& Category(int i) { return manager->GetMixer()->GetCategory(i); }

    CQW_AudioManager* manager = nullptr;
    CQW_SoundLib* library = nullptr;
};

}  // namespace

TEST_F(Instances, TemplatesFollowThePack) {
    EXPECT_EQ(library->GetSoundTemplate(3), nullptr);
    CQW_SoundTemplate* hum = library->GetTemplateByName("HUM");
    ASSERT_EQ(hum, library->GetSoundTemplate(1));
    EXPECT_EQ(hum->GetKind(), 7);
    EXPECT_EQ(hum->GetCategory(), 3);
    EXPECT_EQ(library->GetTemplateByName("nothing"), nullptr);
    EXPECT_FLOAT_EQ(library->GetSoundTemplate(0)->GetAttenuator(), 0.8f);
    CQW_Sound* beep = Make(0);
    CQW_Sound* positional = Make(1);
    EXPECT_EQ(beep->GetKind(), CQW_Sound::eKind_Sound2D);
    EXPECT_EQ(positional->GetKind(), CQW_Sound::eKind_Sound3D);
    EXPECT_STREQ(positional->GetName(), "Hum");
    EXPECT_EQ(beep->GetBaseFrequency(), 32000u);
    EXPECT_EQ(hum->GetInstanceCount(), 1u);
    positional->Release();
    EXPECT_EQ(hum->GetInstanceCount(), 0u);
}

TEST_F(Instances, FadesFrequenciesAndVelocities) {
    // A fade to silence over 1 s, updated every 100 ms: the volume falls by a tenth each
    // time and the instance stops at the tenth update.
    CQW_Sound* beep = Make(2);  // attenuator 0.5
    beep->SetLooping(true);
    beep->Play();
    beep->Fade(1000, 0.0f);
    for (int update = 1; update <= 10; ++update) {
        beep->UpdateProperties(100, false);
        if (update < 10) {
            EXPECT_NEAR(beep->GetEngineSound()->GetVolume(), 0.5f * (1.0f - 0.1f * update), 1e-5f) << update;
            EXPECT_TRUE(beep->IsPlaying()) << update;
            EXPECT_EQ(beep->GetGain(), 1.0f) << update;
        }
    }
    EXPECT_FALSE(beep->IsPlaying());
    EXPECT_FALSE(beep->IsFading());
    EXPECT_EQ(beep->GetGain(), 0.0f);

    // A rising fade keeps the caller's gain until it ends.
    beep->SetGain(0.2f, true);
    beep->Fade(500, 1.0f);
    for (int update = 1; update <= 4; ++update) {
        beep->UpdateProperties(100, false);
        EXPECT_FLOAT_EQ(beep->GetGain(), 0.2f) << update;
        EXPECT_NEAR(beep->GetEngineSound()->GetVolume(), 0.5f * (0.2f + 0.16f * update), 1e-5f) << update;
    }
    beep->UpdateProperties(100, false);
    EXPECT_EQ(beep->GetGain(), 1.0f);

    // Hertz become a pitch of the wave's own rate, which the engine sound clamps.
    struct {
        float hz, pitch;
    } const freqs[] = {{64000.0f, 2.0f}, {16000.0f, 0.5f}, {200000.0f, 4.0f}};
    for (const auto& f : freqs) {
        beep->SetFreq(f.hz);
        EXPECT_EQ(beep->GetFreq(), f.hz);
        EXPECT_FLOAT_EQ(beep->GetEngineSound()->GetPitch(), f.pitch) << f.hz;
    }

    // Four velocities reach the engine sound once.
    CQW_Sound3D* hum = static_cast<CQW_Sound3D*>(Make(1));
    for (int call = 1; call <= 8; ++call) {
        hum->SetVel(GVector3(static_cast<float>(call), 0, 0));
        const float expected = call < 4 ? 0.0f : (call < 8 ? 4.0f : 8.0f);
        EXPECT_EQ(hum->GetEngineSound3D()->GetVelocity().x, expected) << call;
        EXPECT_EQ(hum->GetVel().x, expected) << call;
    }
    hum->SetPos(GVector3(1, 2, 3));
    EXPECT_EQ(hum->GetEngineSound3D()->GetPosition().z, 3.0f);
    hum->SetMaxDist(50.0f);
    hum->SetMinDist(5.0f);
    EXPECT_EQ(hum->GetMaxDist(), 50.0f);
    EXPECT_EQ(hum->GetMinDist(), 5.0f);
}

TEST_F(Instances, TheBaseFrequencyOfAnInstanceWithoutWaveIs22000) {
    CQW_Sound2D loose;
    EXPECT_EQ(loose.GetBaseFrequency(), 22000u);
    loose.SetFreq(44000.0f);
    EXPECT_FLOAT_EQ(loose.GetEngineSound()->GetPitch(), 2.0f);
    loose.SetFreq(200000.0f);
    EXPECT_FLOAT_EQ(loose.GetEngineSound()->GetPitch(), 4.0f);
}

// A disabled category stops a playing 2D and a playing 3D instance; enabling it again
// restarts both from their start: the one-shot beep is heard whole a second time.
TEST_F(Instances, ACategoryStopsAndRestartsItsInstances) {
    Category(1).bEnabled = true;
    CQW_Sound* beep = Make(0);  // one-shot 0.5 s, category 1
    CQW_Sound3D* hum = static_cast<CQW_Sound3D*>(Make(1));  // looped, category 3
    hum->SetCategory(1);
    hum->SetLooping(true);
    beep->Play();
    hum->Play();
    auto frame = [&](int n) {
        for (int i = 0; i < n; ++i) {
            beep->UpdateProperties(16, false);
            hum->UpdateProperties(16, false);
            rig.Frames(1);
        }
    };
    frame(10);
    EXPECT_TRUE(beep->IsPlaying());
    EXPECT_TRUE(hum->IsPlaying());
    Category(1).bEnabled = false;
    frame(1);
    EXPECT_FALSE(beep->IsPlaying());
    EXPECT_FALSE(hum->IsPlaying());
    EXPECT_TRUE(beep->IsCategoryStopped());
    EXPECT_TRUE(hum->IsCategoryStopped());
    beep->Play();  // a disabled category starts nothing
    EXPECT_FALSE(beep->IsPlaying());
    frame(20);
    const size_t quietFrom = rig.Played();
    Category(1).bEnabled = true;
    frame(1);
    EXPECT_TRUE(beep->IsPlaying());
    EXPECT_TRUE(hum->IsPlaying());
    hum->Stop();
    frame(60);  // 0.96 s: the beep ends after 0.5 s

    const SoundTest::Heard heard = rig.Output();
    // Before the restart, 20 frames of silence; the beep after it lasts its full 0.5 s.
    EXPECT_LT(SoundTest::RmsDb(heard.left, quietFrom - 8000, quietFrom), -80.0);
    const std::vector<TonalTest::Stretch> stretches = TonalTest::Stretches(heard.left);
    ASSERT_EQ(stretches.size(), 2u);
    const TonalTest::Stretch& again = stretches[1];
    EXPECT_GE(again.from, quietFrom);
    EXPECT_NEAR(static_cast<double>(again.to - again.from), 16000.0, 600.0);
    EXPECT_NEAR(SoundTest::Frequency(heard.left, again.to - 4000, again.to), 440.0, 5.0);
}

// A category switched off reaches an instance only through its owner's update; the
// manager's hold stops every playing instance of a disabled category at once. One that
// nobody updates stays silent when the category comes back; an updated one restarts.
TEST_F(Instances, HoldingDisabledCategoriesStopsInstancesNobodyUpdates) {
    CQW_Sound3D* orphan = static_cast<CQW_Sound3D*>(Make(1));  // looped hum, category 3
    CQW_Sound3D* owned = static_cast<CQW_Sound3D*>(Make(1));
    CQW_Sound* menu = Make(2);  // category 2 stays on
    for (CQW_Sound* sound : {static_cast<CQW_Sound*>(orphan), static_cast<CQW_Sound*>(owned)}) {
        sound->SetLooping(true);
        sound->Play();
    }
    menu->Play();
    rig.Frames(2);
    Category(3).bEnabled = false;
    rig.Frames(2);
    EXPECT_TRUE(orphan->IsPlaying());  // the switch alone reaches no instance
    manager->HoldDisabledCategories();
    EXPECT_FALSE(orphan->IsPlaying());
    EXPECT_FALSE(owned->IsPlaying());
    EXPECT_TRUE(orphan->IsCategoryStopped());
    EXPECT_TRUE(menu->IsPlaying());
    Category(3).bEnabled = true;
    for (int i = 0; i < 3; ++i) {
        owned->UpdateProperties(16, false);
        rig.Frames(1);
    }
    EXPECT_TRUE(owned->IsPlaying());
    EXPECT_FALSE(orphan->IsPlaying());
    owned->Stop();
    menu->Stop();
}

// The mixer's gate: closed, no instance starts, whether played or restarted by its
// category, while a playing one plays on; opened, the category's instance starts again.
TEST_F(Instances, TheMixersGateStartsNothingWhileClosed) {
    CQW_Mixer& mixer = *manager->GetMixer();
    CQW_Sound* beep = Make(0);  // category 1
    CQW_Sound3D* hum = static_cast<CQW_Sound3D*>(Make(1));
    hum->SetCategory(1);
    hum->SetLooping(true);
    hum->Play();
    auto frame = [&] {
        beep->UpdateProperties(16, false);
        hum->UpdateProperties(16, false);
        rig.Frames(1);
    };
    frame();
    mixer.SetEnabled(false);
    beep->Play();
    frame();
    EXPECT_FALSE(beep->IsPlaying());
    EXPECT_TRUE(hum->IsPlaying());
    // Stopped by its category, the hum waits through the category's return while the
    // gate is closed.
    Category(1).bEnabled = false;
    frame();
    EXPECT_FALSE(hum->IsPlaying());
    Category(1).bEnabled = true;
    frame();
    EXPECT_FALSE(hum->IsPlaying());
    EXPECT_TRUE(hum->IsCategoryStopped());
    mixer.SetEnabled(true);
    frame();
    EXPECT_TRUE(hum->IsPlaying());
    EXPECT_FALSE(hum->IsCategoryStopped());
    beep->Play();
    EXPECT_TRUE(beep->IsPlaying());
    hum->Stop();
}

TEST_F(Instances, AFullPoolGivesNoInstance) {
    neMultiListMng<CQW_Sound*>* pool = CQW_SoundTemplate::s_poSoundPool;
    neMultiList<CQW_Sound*>* hog = pool->GetNewList();
    while (hog->Insert(nullptr)) {
    }
    EXPECT_EQ(Make(0), nullptr);
    EXPECT_EQ(library->GetSoundTemplate(0)->GetInstanceCount(), 0u);
    pool->RemoveList(hog);
    CQW_Sound* sound = Make(0);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(library->GetSoundTemplate(0)->GetInstanceCount(), 1u);
    EXPECT_EQ(sound->GetTemplate(), library->GetSoundTemplate(0));
}

TEST_F(Instances, DestroyingTheLibraryFreesItsInstancesAndVoices) {
    const int before = TonalTest::VoicesHeld();
    for (unsigned int i = 0; i < 3; ++i) {
        CQW_Sound* sound = Make(i);
        sound->SetLooping(true);
        sound->Play();
    }
    rig.Frames(2);
    EXPECT_EQ(TonalTest::VoicesHeld(), before + 3);
    EXPECT_EQ(CQW_SoundTemplate::s_poSoundPool->GetFreeCount(), CQW_SoundTemplate::kPoolNodes - 3);
    manager->DestroySoundLib(library);
    rig.Frames(1);
    EXPECT_EQ(TonalTest::VoicesHeld(), before);
    EXPECT_EQ(CQW_SoundTemplate::s_poSoundPool->GetFreeCount(), CQW_SoundTemplate::kPoolNodes);
    EXPECT_EQ(CQW_SoundTemplate::s_poSoundPool->GetListsInUse(), 0u);
}

TEST_F(Instances, ACategoryFromThePackOutsideTheMixerIsZero) {
    rig.Files().Put("Sfx\\Odd.xml",
                    "<WavePack><Wave><szResourceName>Beep</szResourceName><iCategory>12</iCategory></Wave>"
                    "<Wave><szResourceName>Hum</szResourceName><iCategory>-3</iCategory></Wave></WavePack>");
    SoundTest::PutBank(rig.Files(), "Sfx\\Odd", SoundTest::TestBank());
    CQW_SoundLib* odd = manager->CreateSoundLib("Sfx\\Odd.xml", false, false);
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->GetSoundTemplate(0)->GetCategory(), 0);
    EXPECT_EQ(odd->GetSoundTemplate(1)->GetCategory(), 0);
    // The mixer itself answers category 0 for any index outside its table.
    EXPECT_EQ(&manager->GetMixer()->GetCategory(10), &manager->GetMixer()->GetCategory(0));
}

TEST_F(Instances, WithAudioOffInstancesDoNothing) {
    CQW_AudioManager::CloseManager(true);
    rig.Start(true);
    CQW_Sound2D sound;
    sound.Play();
    sound.SetFreq(44000.0f);
    sound.SetLooping(true);
    EXPECT_FALSE(sound.IsPlaying());
    EXPECT_FALSE(sound.IsStarted());
    EXPECT_FALSE(sound.IsLooping());
    EXPECT_EQ(sound.GetFreq(), 0.0f);
    sound.SetGain(0.5f, false);
    EXPECT_EQ(sound.GetGain(), 0.5f);
}

TEST(Mixer, CategoriesAndWriters) {
    CQW_Mixer mixer;
    EXPECT_EQ(mixer.GetKind(), 0);
    EXPECT_TRUE(mixer.IsEnabled());
    for (int i = 0; i < CQW_Mixer::kNumCategories; ++i) {
        const CQW_Mixer::SCategory& c = mixer.GetCategory(i);
        EXPECT_TRUE(c.bEnabled && c.fCurrentVolume == 1.0f && c.fVolume == 1.0f && c.fBaseVolume == 1.0f) << i;
    }
    CQW_Mixer::SCategory& music = mixer.GetCategory(0);
    music.SetVolume(0.5f);
    EXPECT_EQ(music.fVolume, 0.5f);
    EXPECT_EQ(music.fCurrentVolume, 0.5f);
    music.SetVolume(0.8f);
    EXPECT_EQ(music.fCurrentVolume, 0.5f);  // only lowered
    CQW_Mixer::SCategory& held = mixer.GetCategory(4);
    held.bHold = true;
    held.SetVolume(0.1f);
    EXPECT_EQ(held.fVolume, 1.0f);
    mixer.SetEnvironment(7);
    EXPECT_EQ(mixer.GetEnvironment(), 7);
    mixer.SetSendGain(0.25f);
    EXPECT_EQ(mixer.GetSendGain(), 0.25f);
    EXPECT_EQ(CQW_Mixer::CategoryByName("environment"), 3);
    EXPECT_EQ(CQW_Mixer::CategoryByName("EFFECTS"), 5);
    EXPECT_EQ(CQW_Mixer::CategoryByName("nothing"), 0);
}
