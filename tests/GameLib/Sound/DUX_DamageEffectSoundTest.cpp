// A car's damage sounds: the script's damage, glass and light entries, the part threshold,
// placing the sounds at the car, the class-wide glass and light flags, the reset that
// leaves the mix alone, and clones. Heard through the audio library's tests' rig (silent
// output) with a pack of positional one-shots and one sound without position.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Core/NoxNew.h"
#include "GameLib/Sound/DUX_DamageEffectSound.h"
#include "TonalLib/CQW_Mixer.h"
#include "TonalLib/CQW_Sound3D.h"
#include "TonalLib/CQW_SoundLib.h"
#include "TonalLib/CQW_SoundTemplate.h"
#include "tests/GameLib/Sound/RaceSoundTestSupport.h"
#include "tests/TonalLib/TonalTestSupport.h"

namespace {

using NOX::GVector3;

// Each test gets a fresh output rig with the pack already in its files; what a test varies is the
// script. The effect's two activity flags are static, so they outlast the effects and have to be
// put back by hand.
class DamageSound : public TonalTest::SilentAudio {
protected:
    void SetUp() override {
        ASSERT_TRUE(rig.Start());
        // 0 Part, 1 Glass, 2 Light (positional), 3 Flat (no position).
        std::vector<RaceSoundTest::Wave> waves(4);
        // The position in this array is the index the scripts use: index="1" means Glass. Only the
        // first three are positional, so Flat at index 3 is the sample a damage effect has to
        // refuse.
        const char* names[4] = {"Part", "Glass", "Light", "Flat"};
        for (int i = 0; i < 4; ++i) {
            waves[i].name = names[i];
            waves[i].hz = 300.0 + 200.0 * i;
            waves[i].positional = i < 3;
        }
        RaceSoundTest::PutPack(rig.Files(), "Sfx\\Damage", waves);
    }
    void TearDown() override {
        // Cleared here because a test may end with a flag still true, which the next test in the
        // same process would otherwise start from.
        DUX_DamageEffectSound::s_bIsGlassActive = false;
        DUX_DamageEffectSound::s_bIsLightActive = false;
        TonalTest::SilentAudio::TearDown();
    }
    // Puts the script at the one fixed path, replacing the script of an earlier call, then loads a
    // new effect from it. A failed load is only recorded, as a function returning a value cannot
    // use ASSERT_TRUE, so the effect comes back either way.
    std::unique_ptr<DUX_DamageEffectSound> Loaded(const std::string& elements) {
        rig.Files().Put(DUX_DamageEffectSound::kScript, "<DamageSound>\n" + elements + "</DamageSound>\n");
        std::unique_ptr<DUX_DamageEffectSound> effect(new DUX_DamageEffectSound);
        EXPECT_TRUE(effect->Load(DUX_DamageEffectSound::kScript, false));
        return effect;
    }
    // The usual script: a part, a glass and a light sound.
    std::unique_ptr<DUX_DamageEffectSound> Usual() {
        return Loaded("<fActivationSoil value=\"0.4\"/><iSampleDamage index=\"0\"/><iSampleGlass index=\"1\"/>"
                      "<iSampleLight index=\"2\"/><File name=\"Sfx\\Damage.spt\"/>");
    }
    // Counts the live instances made from one sample of the pack. The library pointer is not
    // checked, so the effect must have been loaded from a script with a File entry.
    unsigned Instances(const DUX_DamageEffectSound& effect, int sample) const {
        return effect.GetSoundLib()->GetSoundTemplate(static_cast<unsigned>(sample))->GetInstanceCount();
    }
    // The cast is unchecked and holds only for positional sounds; the first test checks the kind
    // before it reads a distance through it.
    static const CQW_Sound3D* Placed(const CQW_Sound* sound) { return static_cast<const CQW_Sound3D*>(sound); }
};

TEST_F(DamageSound, TheScriptFillsThreeTablesOfPositionalOneShots) {
    std::string glass;
    for (int i = 0; i < 11; ++i) glass += "<iSampleGlass index=\"1\"/>";
    std::unique_ptr<DUX_DamageEffectSound> effect = Loaded(
        "<fActivationSoil value=\"0.4\"/>"
        "<iSampleDamage index=\"3\"/>"   // without position: handed back
        "<iSampleDamage index=\"0\"/>"   // the part sound
        "<iSampleDamage index=\"9\"/><iSampleLight index=\"-1\"/>"  // not in the library
        "<iSampleDamage/>" + glass +     // eleven: the eleventh finds the table full
        "<iSampleLight index=\"2\"/><File name=\"Sfx\\Damage.spt\"/>");
    // Asserted before anything else because the instance counts below go through this pointer.
    ASSERT_NE(effect->GetSoundLib(), nullptr);
    EXPECT_EQ(effect->GetPartThreshold(), 0.4f);
    EXPECT_EQ(effect->fActivationSoil, 0.4f);

    // The entry for Flat stands first in the script, yet slot 0 holds Part and slot 1 is empty:
    // refused, unknown and index-less entries use up no slot, so later entries close the gap.
    ASSERT_NE(effect->GetPartSound(), nullptr);
    EXPECT_STREQ(effect->GetPartSound()->GetName(), "Part");
    EXPECT_EQ(effect->GetPartSound()->GetKind(), CQW_Sound::eKind_Sound3D);
    EXPECT_FALSE(effect->GetPartSound()->IsLooping());
    EXPECT_EQ(effect->GetPartSound()->GetPriority(), 1.0f);
    EXPECT_EQ(Placed(effect->GetPartSound())->GetMaxDist(), 50.0f);
    EXPECT_EQ(Placed(effect->GetPartSound())->GetMinDist(), 5.0f);
    EXPECT_EQ(effect->GetSound(1), nullptr);
    EXPECT_EQ(Instances(*effect, 3), 0u);  // the sample without position went back

    // Glass carries shorter distances than the part sound, 30 and 10 against 50 and 5. Each slot
    // is asserted before it is read.
    for (int i = 0; i < CQW_SoundEffect::kNumSlots; ++i) {
        ASSERT_NE(effect->GetGlassSound(i), nullptr) << i;
        EXPECT_EQ(Placed(effect->GetGlassSound(i))->GetMaxDist(), 30.0f);
        EXPECT_EQ(Placed(effect->GetGlassSound(i))->GetMinDist(), 10.0f);
    }
    // Eleven entries leave ten instances, so the one that found no slot is not left alive in the
    // library.
    EXPECT_EQ(Instances(*effect, 1), 10u);
    ASSERT_NE(effect->GetLightSound(0), nullptr);
    EXPECT_STREQ(effect->GetLightSound(0)->GetName(), "Light");
    EXPECT_FALSE(effect->GetLightSound(0)->IsLooping());
    EXPECT_EQ(effect->GetLightSound(1), nullptr);

    // Without File nothing is made.
    std::unique_ptr<DUX_DamageEffectSound> none = Loaded("<iSampleGlass index=\"1\"/><fActivationSoil value=\"0.2\"/>");
    // Sounds depend on File, but the threshold does not: 0.2 is still read although no library was
    // loaded.
    EXPECT_EQ(none->GetSoundLib(), nullptr);
    EXPECT_EQ(none->GetGlassSound(0), nullptr);
    EXPECT_EQ(none->GetPartThreshold(), 0.2f);
    // An unreadable script.
    rig.Files().Put(DUX_DamageEffectSound::kScript, "<DamageSound><iSampleGlass");
    // Built directly, since Loaded expects the load to succeed and this script breaks off inside a
    // tag.
    DUX_DamageEffectSound damaged;
    EXPECT_FALSE(damaged.Load(DUX_DamageEffectSound::kScript, false));
}

TEST_F(DamageSound, EverySoundHeldIsPlacedAtTheCar) {
    // Twelve entries over a pack of four: the placing reaches past the pack's count.
    std::string many;
    // Six part and six light entries fill slots 0 to 5 of their tables. A loop bounded by the
    // pack's four samples would stop at slot 3 and leave slots 4 and 5 unplaced.
    for (int i = 0; i < 6; ++i) many += "<iSampleDamage index=\"0\"/><iSampleLight index=\"2\"/>";
    std::unique_ptr<DUX_DamageEffectSound> effect =
        Loaded(many + "<iSampleGlass index=\"1\"/><File name=\"Sfx\\Damage.spt\"/>");
    const GVector3 at(3.0f, 1.0f, -7.0f);
    const GVector3 moving(0.0f, 0.0f, 25.0f);
    effect->SetPos(at);
    for (int i = 0; i < 4; ++i) effect->SetSpeed(moving);  // a velocity is taken every fourth call
    int placed = 0;
    for (int i = 0; i < CQW_SoundEffect::kNumSlots; ++i) {
        for (const CQW_Sound* sound : {effect->GetSound(i), effect->GetGlassSound(i), effect->GetLightSound(i)}) {
            if (!sound) continue;
            ++placed;
            EXPECT_EQ(Placed(sound)->GetPos().x, 3.0f) << i;
            EXPECT_EQ(Placed(sound)->GetPos().z, -7.0f) << i;
            EXPECT_EQ(Placed(sound)->GetVel().z, 25.0f) << i;
        }
    }
    // 6 part, 6 light and 1 glass sound. The loop skips empty slots, so without this count it
    // would also pass if nothing had been loaded.
    EXPECT_EQ(placed, 13);
}

// Both flags are rewritten by each Process call from that effect's own tables. They describe the
// effect processed last and do not add up over the cars.
TEST_F(DamageSound, TheGlassAndLightFlagsFollowTheLastEffectProcessed) {
    std::unique_ptr<DUX_DamageEffectSound> first = Usual();
    std::unique_ptr<DUX_DamageEffectSound> second = Usual();
    first->GetGlassSound(0)->Play();
    first->Process(16);
    EXPECT_TRUE(DUX_DamageEffectSound::s_bIsGlassActive);
    EXPECT_FALSE(DUX_DamageEffectSound::s_bIsLightActive);
    // Nothing has stopped the first effect's glass sound, yet this call clears the flag because
    // the second effect's glass is silent.
    second->Process(16);  // its own sounds are silent
    EXPECT_FALSE(DUX_DamageEffectSound::s_bIsGlassActive);
    second->GetLightSound(0)->Play();
    second->Process(16);
    EXPECT_FALSE(DUX_DamageEffectSound::s_bIsGlassActive);
    EXPECT_TRUE(DUX_DamageEffectSound::s_bIsLightActive);
    EXPECT_EQ(second->GetLightSound(0)->GetLastElapsed(), 16u);  // updated with the frame
}

TEST_F(DamageSound, AResetStopsTheThreeTablesAndLeavesTheMix) {
    std::unique_ptr<DUX_DamageEffectSound> effect = Usual();
    CQW_Mixer* mixer = CQW_AudioManager::GetManager()->GetMixer();
    // The two mix values are set by hand as marks: a reset that wrote to the engine category or
    // the send gain would overwrite them, and the checks after it would show that.
    mixer->GetCategory(CQW_Mixer::eCat_Engine).fCurrentVolume = 0.7f;
    mixer->SetSendGain(0.4f);
    for (CQW_Sound* s : {effect->GetPartSound(), effect->GetGlassSound(0), effect->GetLightSound(0)}) s->Play();
    effect->Reset();
    for (CQW_Sound* s : {effect->GetPartSound(), effect->GetGlassSound(0), effect->GetLightSound(0)})
        EXPECT_FALSE(s->IsPlaying()) << s->GetName();
    EXPECT_EQ(mixer->GetCategory(CQW_Mixer::eCat_Engine).fCurrentVolume, 0.7f);
    EXPECT_EQ(mixer->GetSendGain(), 0.4f);
    EXPECT_EQ(effect->GetDuckState(), CQW_SoundEffect::eIdle);
}

TEST_F(DamageSound, ACloneHasItsOwnInstancesAtTheSameDistances) {
    std::unique_ptr<DUX_DamageEffectSound> effect = Usual();
    // Clone hands over an object the caller must release, and it is released through
    // NOX_SAFE_DELETE instead of the plain delete that unique_ptr would use.
    struct EngineDelete {
        void operator()(CQW_SoundEffect* p) const { NOX::NOX_SAFE_DELETE(p); }
    };
    std::unique_ptr<CQW_SoundEffect, EngineDelete> made(effect->Clone());
    ASSERT_NE(made, nullptr);
    const DUX_DamageEffectSound* copy = dynamic_cast<const DUX_DamageEffectSound*>(made.get());
    ASSERT_NE(copy, nullptr);
    // The clone shares the loaded library; only the sound instances are its own.
    EXPECT_EQ(copy->GetSoundLib(), effect->GetSoundLib());
    EXPECT_EQ(copy->GetPartThreshold(), 0.4f);
    const CQW_Sound* pairs[3][2] = {{effect->GetPartSound(), copy->GetPartSound()},
                                    {effect->GetGlassSound(0), copy->GetGlassSound(0)},
                                    {effect->GetLightSound(0), copy->GetLightSound(0)}};
    for (auto& pair : pairs) {
        ASSERT_NE(pair[1], nullptr);
        // A different instance of the same template: the copy can play, stop and be placed without
        // touching the original's sounds.
        EXPECT_NE(pair[1], pair[0]);
        EXPECT_EQ(pair[1]->GetTemplate(), pair[0]->GetTemplate());
        EXPECT_EQ(Placed(pair[1])->GetMaxDist(), Placed(pair[0])->GetMaxDist()) << pair[0]->GetName();
        EXPECT_EQ(Placed(pair[1])->GetMinDist(), Placed(pair[0])->GetMinDist()) << pair[0]->GetName();
        EXPECT_FALSE(pair[1]->IsLooping());
    }
    // The usual script has one glass entry, so the copy's second slot stays empty too.
    EXPECT_EQ(copy->GetGlassSound(1), nullptr);
    // The clone has to be gone before the count is read. What remains is 1, the original's own
    // hold, so the clone has given back whatever it took.
    made.reset();
    EXPECT_EQ(CQW_AudioManager::GetManager()->GetSoundLibRefCount(effect->GetSoundLib()->GetIndex()), 1);
}

}  // namespace
