// A track's environment sounds: the environment script, the warm-up, plays and loops by
// the listener's distance with the pause before each play, the shared gain of sounds
// without position, the mixer's categories, Displace and the copy; then the plays heard.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Core/NoxNew.h"
#include "Engine/Sound/ISoundListener.h"
#include "GameLib/Sound/CQW_EnvironmentSound.h"
#include "GameLib/Sound/CQW_EnvironmentSoundComponent.h"
#include "TonalLib/CQW_Mixer.h"
#include "TonalLib/CQW_Sound3D.h"
#include "TonalLib/CQW_SoundLib.h"
#include "tests/GameLib/Sound/SoundSetSupport.h"
#include "tests/Support/FuzzSeeds.h"
#include "tests/TonalLib/TonalTestSupport.h"

namespace {

using NOX::GVector3;
using Header = CQW_EnvironmentSoundComponent::SScriptHeader;
using Sound = CQW_EnvironmentSoundComponent::SScriptSound;

// Tests that need another script overwrite the bytes under this same name before reading it.
const char* const kScript = "Sfx\\Oval.env";
// The order follows the records of StandardSounds. kCount is 4, the number of sounds and also the
// first slot that does not exist.
enum Slot { kFountain = 0, kBell, kNever, kWind, kCount };

// The position in this list is the index a script record uses: 0 Birds, 1 Bell, 2 Wind. The first
// flag gives a sound a position in space, the second makes it loop. The bell's 500 Hz and 0.5 s
// are what the heard test measures.
std::vector<RaceSoundTest::Wave> Library() {
    return {SoundSets::Tone("Birds", 250.0, true, true, 0.2, CQW_Mixer::eCat_Environment),
            SoundSets::Tone("Bell", 500.0, true, false, 0.5, CQW_Mixer::eCat_Environment),
            SoundSets::Tone("Wind", 400.0, false, true, 0.2, CQW_Mixer::eCat_Environment)};
}

Sound Record(const char* name, int index, GVector3 position, float maxDist, float minDist, int loops, int delay,
             float gain = 1.0f) {
    // Starting from zeros leaves any field not set here at 0. A name too long for the record is
    // cut and terminated.
    Sound s{};
    std::snprintf(s.szEnvSoundName, sizeof s.szEnvSoundName, "%s", name);
    s.iSoundIndex = index;
    s.vPosition = position;
    s.fMaxDist = maxDist;
    s.fMinDist = minDist;
    s.fFreq = 32000.0f;
    s.fGain = gain;
    s.iLoopsNumber = loops;
    s.iDelay = delay;
    return s;
}

// A looping fountain at the origin (30 m), a bell at x 100 that rings three times with
// 2 s before each (20 m), a sound that never plays, and wind without position at z 500
// (10 to 30 m).
std::vector<Sound> StandardSounds() {
    // Never uses the same library sound, place and range as the fountain, so its loop count of 0
    // is the one thing that keeps it silent when the fountain plays.
    return {Record("Fountain", 0, GVector3(0, 0, 0), 30.0f, 5.0f, 11, 0),
            Record("Bell", 1, GVector3(100, 0, 0), 20.0f, 0.0f, 3, 2000),
            Record("Never", 0, GVector3(0, 0, 0), 30.0f, 0.0f, 0, 0),
            Record("Wind", 2, GVector3(0, 0, 500), 30.0f, 10.0f, 11, 0)};
}

std::string ScriptOf(const std::vector<Sound>& sounds, const char* library = "Sfx\\Env.spt", int format = 2,
                     int count = -1) {
    Header header{};
    // A negative count means the real number of records. Any other value is written as given, so a
    // header can disagree with what follows it: a count of 6 over four records makes a script that
    // ends too early.
    header.iEnvSoundsNumber = count < 0 ? static_cast<int32_t>(sounds.size()) : count;
    header.iDefaultMaxDist = 50;
    header.fDefaultGain = 1.0f;
    std::snprintf(header.szLibFileName, sizeof header.szLibFileName, "%s", library);
    SoundSets::Script script(format);
    script.Record(&header, CQW_EnvironmentSoundComponent::HeaderDescriptor());
    for (const Sound& s : sounds) script.Record(&s, CQW_EnvironmentSoundComponent::SoundDescriptor());
    return script.Bytes();
}

class EnvironmentSounds : public TonalTest::SilentAudio {
protected:
    void SetUp() override {
        ASSERT_TRUE(SoundSets::Prepare(rig, "Sfx\\Env", Library(), kScript, ScriptOf(StandardSounds())));
    }
    void TearDown() override {
        // Every test must destroy its components before it ends. The counter also divides the gain
        // of sounds without position, so one left over would lower the gains expected by later
        // tests.
        EXPECT_EQ(CQW_EnvironmentSoundComponent::s_iComponentCounter, 0);
        TonalTest::SilentAudio::TearDown();
    }
    static void ListenAt(const GVector3& position) {
        CQW_AudioManager::GetManager()->GetListener()->SetPosition(position);
    }
    // A component that has read the script and is active, past its warm-up.
    std::unique_ptr<CQW_EnvironmentSoundComponent> Ready() {
        std::unique_ptr<CQW_EnvironmentSoundComponent> component(new CQW_EnvironmentSoundComponent);
        // An EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(component->ReadScript(kScript, false));
        component->SetActive(true);
        // Exactly uses up the six calls of warm-up, so the caller's next Process is the first that
        // can start a sound. Positions set in between are therefore already in effect when sounds
        // first react.
        for (int i = 0; i < 6; ++i) component->Process(16);
        return component;
    }
    static bool Playing(const CQW_EnvironmentSoundComponent& c, int slot) {
        // The instance is tested first because a slot can exist without one. The slot itself must
        // be below the sound count, since GetSound gives null past it.
        return c.GetSound(slot)->GetInstance() && c.GetSound(slot)->GetInstance()->IsPlaying();
    }
};

TEST_F(EnvironmentSounds, TheScriptPlacesTheSounds) {
    std::unique_ptr<CQW_EnvironmentSoundComponent> component(new CQW_EnvironmentSoundComponent);
    // Construction alone raises the counter; no script has been read yet.
    EXPECT_EQ(CQW_EnvironmentSoundComponent::s_iComponentCounter, 1);
    ASSERT_TRUE(component->ReadScript(kScript, false));
    EXPECT_EQ(component->GetSoundCount(), kCount);
    EXPECT_TRUE(component->IsLibraryLoaded());
    const CQW_EnvironmentSound* bell = component->GetSound(kBell);
    EXPECT_STREQ(bell->GetName(), "Bell");
    EXPECT_TRUE(bell->IsValid());
    EXPECT_EQ(bell->GetInstance()->GetPriority(), 0.8f);
    EXPECT_FALSE(bell->GetInstance()->IsLooping());
    EXPECT_TRUE(component->GetSound(kFountain)->GetInstance()->IsLooping());
    EXPECT_EQ(bell->GetLoops(), 3);
    // The plays start out equal to the loops of the record.
    EXPECT_EQ(bell->GetPlays(), 3);
    EXPECT_EQ(bell->GetDelay(), 2000);
    // The cast is valid only because the bell has a position; the wind, checked below, is of the
    // 2D kind and must not be cast this way.
    EXPECT_EQ(static_cast<CQW_Sound3D*>(bell->GetInstance())->GetMaxDist(), 20.0f);
    EXPECT_EQ(static_cast<CQW_Sound3D*>(bell->GetInstance())->GetPos(), GVector3(100, 0, 0));
    EXPECT_EQ(component->GetScriptPosition(kWind), GVector3(0, 0, 500));
    EXPECT_EQ(component->GetSound(kWind)->GetInstance()->GetKind(), CQW_Sound::eKind_Sound2D);
    EXPECT_EQ(component->GetSound(kWind)->GetMinDist(), 10.0f);
    EXPECT_EQ(component->GetSound(kCount), nullptr);
}

TEST_F(EnvironmentSounds, ScriptsThatGiveNoSounds) {
    const std::string whole = ScriptOf(StandardSounds());
    // The two results are independent. A script can be read in full though its library is missing,
    // and a script that ends too early fails although its library was already loaded from the
    // header.
    struct {
        const char* why;
        std::string bytes;
        bool read;
        bool library;
    } const cases[] = {
        {"no library named", ScriptOf(StandardSounds(), ""), true, false},
        {"a library that cannot be loaded", ScriptOf(StandardSounds(), "Sfx\\Missing.spt"), true, false},
        {"fewer sounds than announced", ScriptOf(StandardSounds(), "Sfx\\Env.spt", 2, 6), false, true},
        {"cut inside the header", whole.substr(0, 30), false, false},
        {"empty", "", false, false},
    };
    for (const auto& c : cases) {
        rig.Files().Put(kScript, c.bytes);
        // Lives for one case only, so its library is given back before the next case and the count
        // of 0 at the end can hold.
        CQW_EnvironmentSoundComponent component;
        EXPECT_EQ(component.ReadScript(kScript, false), c.read) << c.why;
        EXPECT_EQ(component.IsLibraryLoaded(), c.library) << c.why;
        if (c.read && !c.library) {
            EXPECT_FALSE(component.GetSound(kFountain)->IsValid());
            component.SetActive(true);
            // Ten calls are six of warm-up and four in which sounds could start, enough to show
            // that sounds without a library take no voice.
            for (int i = 0; i < 10; ++i) component.Process(16);
            EXPECT_EQ(TonalTest::VoicesHeld(), 0);
        }
    }
    CQW_EnvironmentSoundComponent component;
    EXPECT_FALSE(component.ReadScript("", true));
    EXPECT_FALSE(component.ReadScript(nullptr, false));
    EXPECT_FALSE(component.ReadScript("Sfx\\Missing.env", false));
    // The last component is still alive here, so this also shows that refused script names leave
    // no library held.
    EXPECT_EQ(CQW_AudioManager::GetManager()->GetSoundLibCount(), 0);
}

// A record's missing field is 0 (a sound without distance is never in range); a script of
// more than 100 sounds fills the 100 slots.
TEST_F(EnvironmentSounds, MissingFieldsAreZeroAndAHundredSoundsAreHeld) {
    std::string script = ScriptOf({Record("Fountain", 0, GVector3(0, 0, 0), 30.0f, 5.0f, 11, 0)});
    // Written by hand because the writer puts out every field. This record has only a name and an
    // index, leaving distance, loops and position to their defaults.
    script += "szEnvSoundName\tBare\r\niSoundIndex\t0\r\nEndStruct\r\n\r\n";
    // Takes the text before the count, whose length is then the offset of the count itself. The
    // count must go from 1 to 2, or the added record would not be announced by the header.
    std::string header = script.substr(0, script.find("iEnvSoundsNumber\t1"));
    script.replace(header.size(), std::string("iEnvSoundsNumber\t1").size(), "iEnvSoundsNumber\t2");
    rig.Files().Put(kScript, script);
    {
        CQW_EnvironmentSoundComponent component;
        ASSERT_TRUE(component.ReadScript(kScript, false));
        const CQW_EnvironmentSound* bare = component.GetSound(1);
        EXPECT_STREQ(bare->GetName(), "Bare");
        EXPECT_EQ(bare->GetMaxDist(), 0.0f);
        EXPECT_EQ(bare->GetLoops(), 0);
        EXPECT_EQ(bare->GetPosition(), GVector3(0, 0, 0));
    }
    // One record more than there are slots: slots 0 to 99 are filled and the last record is
    // dropped. All lie 1000 m out with a range of 10 m.
    std::vector<Sound> many(101, Record("Far", 0, GVector3(1000, 0, 0), 10.0f, 0.0f, 11, 0));
    rig.Files().Put(kScript, ScriptOf(many));
    std::unique_ptr<CQW_EnvironmentSoundComponent> component = Ready();
    EXPECT_EQ(component->GetSoundCount(), 100);
    EXPECT_NE(component->GetSound(99), nullptr);
    component->Process(16);
    component->Displace(GVector3(0, 0, 1));
    // The script place (1000, 0, 0) plus the displacement (0, 0, 1), checked on the last slot to
    // show the move reaches the end of the array.
    EXPECT_EQ(component->GetSound(99)->GetPosition(), GVector3(1000, 0, 1));
}

TEST_F(EnvironmentSounds, TheFirstSixCallsDoNothing) {
    std::unique_ptr<CQW_EnvironmentSoundComponent> component(new CQW_EnvironmentSoundComponent);
    ASSERT_TRUE(component->ReadScript(kScript, false));
    component->SetActive(true);
    for (int i = 0; i < 6; ++i) {
        component->Process(16);
        EXPECT_FALSE(Playing(*component, kFountain)) << i;
    }
    // The seventh call is the first that acts. Ready depends on this number, so a change to the
    // warm-up has to be made in both places.
    component->Process(16);
    EXPECT_TRUE(Playing(*component, kFountain));
}

// Loops 11 without delay loops while the listener is within the maximum distance (at it
// included) and stops beyond; loops 0 never plays.
TEST_F(EnvironmentSounds, AnEndlessLoopFollowsTheListener) {
    std::unique_ptr<CQW_EnvironmentSoundComponent> component = Ready();
    struct {
        // The pair 30 and 30.01 brackets the fountain's maximum distance of 30 m, and the last
        // step returns to 29 to show that a loop stopped by distance starts again.
        float x;
        bool playing;
    } const steps[] = {{0.0f, true}, {30.0f, true}, {30.01f, false}, {50.0f, false}, {29.0f, true}};
    for (const auto& s : steps) {
        ListenAt(GVector3(s.x, 0, 0));
        for (int i = 0; i < 3; ++i) component->Process(16);
        EXPECT_EQ(Playing(*component, kFountain), s.playing) << s.x;
        EXPECT_FALSE(Playing(*component, kNever)) << s.x;
    }
    EXPECT_EQ(component->GetSound(kNever)->GetPlays(), 0);
}

// A sound without position: gain g within the minimum distance, falling in a straight line
// to 0 at the maximum, divided among the components alive.
TEST_F(EnvironmentSounds, TheGainOfASoundWithoutPositionIsSharedByTheComponents) {
    std::unique_ptr<CQW_EnvironmentSoundComponent> component = Ready();
    struct {
        float z;
        int components;
        float gain;
    } const cases[] = {{480.0f, 1, 0.5f}, {480.0f, 2, 0.25f}, {495.0f, 1, 1.0f}, {470.0f, 1, 0.0f}};
    for (const auto& c : cases) {
        std::unique_ptr<CQW_EnvironmentSoundComponent> other;
        // Being alive is enough to halve the share; the second component reads no script. It is
        // destroyed at the end of the case, which restores the divisor.
        if (c.components == 2) other.reset(new CQW_EnvironmentSoundComponent);
        ListenAt(GVector3(0, 0, c.z));
        component->Process(16);
        EXPECT_FLOAT_EQ(component->GetSound(kWind)->GetInstance()->GetGain(), c.gain) << c.z << " " << c.components;
    }
    // Equal distances: the full share at them.
    CQW_EnvironmentSound sound(nullptr, "Edge", 0);
    sound.SetGain(0.8f);
    // With both distances at 20 the falling line has no length, and its formula would divide by 0.
    // At 20 the sound still counts as within the minimum, giving 0.8 / 2 = 0.4; at 20.5 it is
    // beyond the maximum, giving 0.
    sound.SetDistances(20.0f, 20.0f);
    EXPECT_FLOAT_EQ(sound.DistanceGain(20.0f, 2), 0.4f);
    EXPECT_FLOAT_EQ(sound.DistanceGain(20.5f, 2), 0.0f);
}

TEST_F(EnvironmentSounds, ADisabledCategoryStopsTheSoundAndItsPlays) {
    std::unique_ptr<CQW_EnvironmentSoundComponent> component = Ready();
    component->Process(16);
    ASSERT_TRUE(Playing(*component, kFountain));
    // Taken by reference, so the writes below change the mixer itself.
    CQW_Mixer::SCategory& environment =
        CQW_AudioManager::GetManager()->GetMixer()->GetCategory(CQW_Mixer::eCat_Environment);
    environment.bEnabled = false;
    component->Process(16);
    EXPECT_FALSE(Playing(*component, kFountain));
    // The remaining plays are dropped as well, yet the endless loop starts again on the first call
    // after the category is enabled.
    EXPECT_EQ(component->GetSound(kFountain)->GetPlays(), 0);
    environment.bEnabled = true;
    component->Process(16);
    EXPECT_TRUE(Playing(*component, kFountain));
}

// The first deactivation stops every sound; Displace moves them from their script places.
TEST_F(EnvironmentSounds, DeactivationAndDisplacement) {
    std::unique_ptr<CQW_EnvironmentSoundComponent> component = Ready();
    component->Process(16);
    ASSERT_TRUE(Playing(*component, kFountain));
    component->SetActive(false);
    component->Process(16);
    EXPECT_FALSE(Playing(*component, kFountain));
    // The stop has been spent by this deactivation; it is no longer armed once the sounds are
    // silent.
    EXPECT_FALSE(component->IsStopArmed());

    component->SetActive(true);
    component->Displace(GVector3(0, 0, 200));
    EXPECT_EQ(component->GetSound(kBell)->GetPosition(), GVector3(100, 0, 200));
    // The instance has to move along with the sound, since the position is held in both.
    EXPECT_EQ(static_cast<CQW_Sound3D*>(component->GetSound(kBell)->GetInstance())->GetPos(), GVector3(100, 0, 200));
    component->Process(16);
    EXPECT_FALSE(Playing(*component, kFountain));  // 200 m away now
    // A displacement is measured from the script places and does not add to the one before. If it
    // did, a zero vector would leave everything at z 200 instead of bringing it home.
    component->Displace(GVector3(0, 0, 0));
    for (int slot = 0; slot < kCount; ++slot)
        EXPECT_EQ(component->GetSound(slot)->GetPosition(), component->GetScriptPosition(slot)) << slot;
    component->Process(16);
    EXPECT_TRUE(Playing(*component, kFountain));
}

TEST_F(EnvironmentSounds, ACloneHasItsOwnInstances) {
    std::unique_ptr<CQW_EnvironmentSoundComponent> component = Ready();
    // Makes the current places differ from the script places before copying. The fountain was
    // written at x 0 and now stands at x 1, and the copy must take x 1 as its script place, so
    // later displacements of the copy start from there.
    component->Displace(GVector3(1, 0, 0));
    CQW_EnvironmentSoundComponent* copy = component->Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(CQW_EnvironmentSoundComponent::s_iComponentCounter, 2);
    // The library is shared between the two, while each slot has an instance of its own, so one
    // can play or stop without the other.
    EXPECT_EQ(copy->GetSoundLib(), component->GetSoundLib());
    EXPECT_EQ(copy->GetSoundCount(), kCount);
    EXPECT_EQ(copy->GetWarmUpCount(), component->GetWarmUpCount());
    for (int slot = 0; slot < kCount; ++slot) {
        const CQW_EnvironmentSound* mine = component->GetSound(slot);
        const CQW_EnvironmentSound* theirs = copy->GetSound(slot);
        EXPECT_NE(theirs->GetInstance(), mine->GetInstance());
        EXPECT_EQ(theirs->GetPosition(), mine->GetPosition());
        EXPECT_EQ(copy->GetScriptPosition(slot), mine->GetPosition());  // the copy's own script place
        EXPECT_EQ(theirs->GetLoops(), mine->GetLoops());
        EXPECT_EQ(theirs->GetInstance()->IsLooping(), mine->GetInstance()->IsLooping());
        EXPECT_EQ(theirs->GetInstance()->GetFreq(), 32000.0f);
    }
    // Clone hands over a raw pointer that the caller must delete; otherwise the counter check in
    // TearDown fails.
    NOX::NOX_SAFE_DELETE(copy);
    EXPECT_EQ(CQW_EnvironmentSoundComponent::s_iComponentCounter, 1);
}

// ---- heard ------------------------------------------------------------------------------

class HeardEnvironment : public TonalTest::Audio {};

// The bell (3 loops, 2 s of delay) waits for the listener's first departure, then rings
// three times, each after 2 s of silence, and stays silent.
TEST_F(HeardEnvironment, ABellRingsThreeTimesAfterItsPauses) {
    ASSERT_TRUE(SoundSets::Prepare(rig, "Sfx\\Env", Library(), kScript, ScriptOf(StandardSounds())));
    NOX::ISoundListener* listener = CQW_AudioManager::GetManager()->GetListener();
    std::unique_ptr<CQW_EnvironmentSoundComponent> component(new CQW_EnvironmentSoundComponent);
    ASSERT_TRUE(component->ReadScript(kScript, false));
    component->SetActive(true);
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            component->Process(16);
            rig.Frames(1);
        }
    };
    // 5 m from the bell, well inside its 20 m. The fountain and the wind are far out of range
    // throughout the test, so the bell is the only sound that can reach the output.
    listener->SetPosition(GVector3(100, 0, 5));
    // More than the 6 calls of warm-up and the 125 of the pause together, so a bell that did not
    // wait for the listener to leave would already have rung.
    frames(140);  // in range from the start: silent
    // 100 m from the bell: this is the departure that readies it.
    listener->SetPosition(GVector3(200, 0, 0));
    frames(2);
    listener->SetPosition(GVector3(100, 0, 0));
    const size_t back = rig.Played();
    // Each ring needs 125 calls of pause (2000 / 16) and at most 32 for its half second (500 / 16
    // = 31.25). After three of these, 130 further calls outlast another pause, so a fourth ring
    // would show up.
    frames(3 * (125 + 32) + 130);
    const SoundTest::Heard heard = rig.Output();
    component.reset();

    EXPECT_LT(SoundTest::RmsDb(heard.left, 0, back), -80.0);
    const std::vector<TonalTest::Stretch> rings = TonalTest::Stretches(heard.left);
    // Must be an ASSERT, because rings.back() below is undefined on an empty list.
    ASSERT_EQ(rings.size(), 3u);
    // 2000 ms of silence (125 frames of 16 ms) before each ring, counted while silent.
    const double frame = 32000.0 / 60.0;
    size_t silentFrom = back;
    for (const TonalTest::Stretch& ring : rings) {
        EXPECT_NEAR(static_cast<double>(ring.from - silentFrom), 125.0 * frame, 2.5 * frame);
        // Half a second at 32000 samples a second is 16000.
        EXPECT_NEAR(static_cast<double>(ring.to - ring.from), 16000.0, frame);
        EXPECT_NEAR(ring.hz, 500.0, 5.0);
        silentFrom = ring.to;
    }
    // The silence after the last ring is longer than a pause, which proves the plays are used up
    // and the bell is not merely waiting.
    EXPECT_GT(heard.Size() - rings.back().to, static_cast<size_t>(125 * frame));
}

// ---- fuzz seeds -------------------------------------------------------------------------

TEST(EnvironmentScriptSeeds, MatchTheWriter) {
    // Ties the stored seeds to the writer: format 2 gives the text script and format 3 the binary
    // one. Any change to StandardSounds, Record or the descriptors changes these bytes, and the
    // seeds must then be renewed.
    TestSupport::MatchSeed("environment_script", "four_sounds_text.env", ScriptOf(StandardSounds()));
    TestSupport::MatchSeed("environment_script", "four_sounds_binary.env",
                           ScriptOf(StandardSounds(), "Sfx\\Env.spt", 3));
}

}  // namespace
