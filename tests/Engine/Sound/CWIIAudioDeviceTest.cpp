// The audio device: the libraries it starts, the listener's scales, the speaker table,
// the master-volume ramp, the channel table, muting and dropped voices.
#include <gtest/gtest.h>

#include "Engine/Sound/CWIISound2D.h"
#include "Engine/Sound/CWIISoundListener.h"
#include "Platform/AI/AI.h"
#include "Platform/AX/AX.h"
#include "Platform/AX/AXHost.h"
#include "Platform/AXART/AXART.h"
#include "Platform/MIX/MIX.h"
#include "tests/Engine/Sound/SoundTestSupport.h"

using namespace NOX;
using SoundTest::Rig;

namespace {

// The rig with the test bank and 2D sounds of its waves.
using DeviceWithSounds = SoundTest::WithTestBank;

}  // namespace

TEST(AudioDevice, StartsTheLibrariesWithItsFrameCallbackAndStopsThem) {
    Rig rig;
    CWIIAudioDevice* device = rig.Device();
    EXPECT_TRUE(device->IsInitialized());
    EXPECT_TRUE(AICheckInit());
    EXPECT_TRUE(AXIsInit());
    EXPECT_EQ(AXRegisterCallback(nullptr), &CWIIAudioDevice::AudioCallback);
    AXRegisterCallback(&CWIIAudioDevice::AudioCallback);
    // The callback services the articulated sounds and then the mixing levels: a sound
    // added to the articulation reaches its voice's gains at the next audio frame.
    AXVPB* voice = AXAcquireVoice(10, nullptr, 0);
    AXART_SOUND sound{};
    AXART_VOLUME volume;
    AXARTInitSound(&sound, voice, 32000);
    AXARTInitArtVolume(&volume);
    AXARTAddArticulator(&sound, &volume.art);
    AXARTAddSound(&sound);
    volume.attenuation = -60 * 65536;
    EXPECT_EQ(voice->pb.mix.vL, static_cast<u16>(MIXdBToGain(MIXPanLeftdB(64))));
    rig.Frames(1);
    EXPECT_EQ(voice->pb.mix.vL, static_cast<u16>(MIXdBToGain(-60 + MIXPanLeftdB(64))));
    AXARTRemoveSound(&sound);
    AXFreeVoice(voice);

    EXPECT_EQ(device->Terminate(), 1);
    EXPECT_FALSE(AXIsInit());
    EXPECT_FALSE(device->IsInitialized());
    EXPECT_EQ(device->GetListener(), nullptr);
    // The rig terminates once more at its end: nothing left to stop.
}

TEST(AudioDevice, TheListenerScalesReachTheArticulationOnlyWhenTheyChange) {
    Rig rig;
    CWIISoundListener* listener = rig.Device()->GetWIIListener();
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(rig.Device()->GetListener(), listener);
    EXPECT_FLOAT_EQ(listener->GetDopplerFactor(), 0.1f);
    EXPECT_FLOAT_EQ(listener->GetDistanceFactor(), 0.1f);
    EXPECT_FLOAT_EQ(listener->GetRolloffFactor(), 1.0f);
    EXPECT_TRUE(listener->AreFactorsChanged());
    EXPECT_TRUE(listener->IsPlacementChanged());

    rig.Device()->Update();
    EXPECT_FLOAT_EQ(AXARTGet3DDopplerScale(), 10.0f);
    EXPECT_FLOAT_EQ(AXARTGet3DDistanceScale(), 10.0f);
    rig.Device()->Render(nullptr);
    EXPECT_FALSE(listener->AreFactorsChanged());
    EXPECT_FALSE(listener->IsPlacementChanged());

    // Unchanged factors leave the scales alone, whoever set them meanwhile.
    AXARTSet3DDopplerScale(3.0f);
    rig.Frames(2);
    EXPECT_FLOAT_EQ(AXARTGet3DDopplerScale(), 3.0f);
    listener->SetDopplerFactor(2.0f);
    EXPECT_FLOAT_EQ(listener->GetDopplerFactor(), 0.2f);
    rig.Device()->Update();
    EXPECT_FLOAT_EQ(AXARTGet3DDopplerScale(), 5.0f);
    EXPECT_FLOAT_EQ(AXARTGet3DDistanceScale(), 10.0f);

    // Directions are kept at unit length; a move sets the placement flag only.
    rig.Device()->Render(nullptr);
    listener->SetAt(GVector3(0.0f, 0.0f, -4.0f));
    listener->SetUp(GVector3(0.0f, 2.0f, 0.0f));
    EXPECT_NEAR(listener->GetAt().z, -1.0f, 1e-6f);
    EXPECT_NEAR(listener->GetUp().y, 1.0f, 1e-6f);
    EXPECT_TRUE(listener->IsPlacementChanged());
    EXPECT_FALSE(listener->AreFactorsChanged());
}

TEST(AudioDevice, SpeakerConfigurationsSelectTheOutputModes) {
    Rig rig;  // started with configuration 1
    CWIIAudioDevice* device = rig.Device();
    EXPECT_EQ(device->GetSpeakerConfig(), AUDIO_SPEAKER_STEREO);
    EXPECT_EQ(AXGetMode(), u32(AX_MODE_STEREO));
    EXPECT_EQ(MIXGetSoundMode(), u32(MIX_SOUND_MODE_STEREO));
    // The configuration in force programs nothing.
    AXSetMode(AX_MODE_SURROUND);
    device->SetSpeakerConfig(AUDIO_SPEAKER_STEREO);
    EXPECT_EQ(AXGetMode(), u32(AX_MODE_SURROUND));

    const struct {
        u32 config, ax, mix;
    } rows[] = {{0, 0, 0}, {3, 1, 2}, {4, 2, 3}, {5, 2, 3}, {7, 0, 1}, {2, 0, 1}, {1, 0, 1}};
    for (const auto& r : rows) {
        // Modes scrambled first: each row must program both libraries itself.
        AXSetMode(1);
        MIXSetSoundMode(0);
        device->SetSpeakerConfig(static_cast<eAudioSpeakerConfig>(r.config));
        EXPECT_EQ(device->GetSpeakerConfig(), static_cast<eAudioSpeakerConfig>(r.config));
        EXPECT_EQ(AXGetMode(), r.ax) << r.config;
        EXPECT_EQ(MIXGetSoundMode(), r.mix) << r.config;
    }
    // Before the start a configuration is only kept.
    CWIIAudioDevice idle;
    AXSetMode(1);
    idle.SetSpeakerConfig(AUDIO_SPEAKER_MONO);
    idle.SetSpeakerConfig(AUDIO_SPEAKER_DPL2);
    EXPECT_EQ(idle.GetSpeakerConfig(), AUDIO_SPEAKER_DPL2);
    EXPECT_EQ(AXGetMode(), 1u);
}

TEST(AudioDevice, TheMasterVolumeRampStopsAtSilence) {
    Rig rig;
    CWIIAudioDevice* device = rig.Device();
    device->SetMasterVolumeRamp(-0.05f);
    device->Update();
    EXPECT_EQ(AXGetMasterVolume(), 31129u);
    for (int frame = 2; frame <= 19; ++frame) {
        device->Update();
        EXPECT_GT(AXGetMasterVolume(), 0u) << frame;
    }
    device->Update();  // the 20th
    EXPECT_EQ(AXGetMasterVolume(), 0u);
    EXPECT_FLOAT_EQ(device->GetMasterVolumeRamp(), -0.05f);
    device->Update();  // the 21st finds it cannot fall any more
    EXPECT_EQ(device->GetMasterVolumeRamp(), 0.0f);
    // Back up to full volume, where it stops again.
    device->SetMasterVolumeRamp(0.5f);
    device->Update();
    device->Update();
    EXPECT_EQ(AXGetMasterVolume(), 0x8000u);
    device->Update();
    EXPECT_EQ(device->GetMasterVolumeRamp(), 0.0f);
    // A ramp below 0.001 does nothing.
    device->SetMasterVolumeRamp(-0.0005f);
    device->Update();
    EXPECT_EQ(AXGetMasterVolume(), 0x8000u);
}

TEST(AudioDevice, TheChannelTableKeepsNinetySixVoicesAndClearsOnlyItsOwnEntries) {
    CWIIAudioDevice device;
    ISound* a = CWIISound2D::Create();
    ISound* b = CWIISound2D::Create();
    device.SetChannel(5, a);
    device.SetChannel(96, a);  // no such voice: never kept
    EXPECT_EQ(device.GetChannel(5), a);
    EXPECT_EQ(device.GetChannel(96), nullptr);
    device.ClearChannel(5, b);  // named by another sound: stays
    EXPECT_EQ(device.GetChannel(5), a);
    device.ClearChannel(5, a);
    EXPECT_EQ(device.GetChannel(5), nullptr);
    EXPECT_EQ(a->GetRefCount(), 1);  // the table holds no reference
    Release(a);
    Release(b);
}

TEST_F(DeviceWithSounds, MutingSavesAndRestoresEachSoundOnceAndNests) {
    CWIIAudioDevice* device = rig.Device();
    CWIISound2D* a = Make<CWIISound2D>(1);
    CWIISound2D* b = Make<CWIISound2D>(1);
    a->SetLoop(true);
    b->SetLoop(true);
    a->SetVolume(0.8f);
    b->SetVolume(0.3f);
    ASSERT_EQ(a->Play(), 1);
    ASSERT_EQ(b->Play(), 1);
    // A sound with a second voice (as a disc stream has) is saved and restored once.
    const u32 second = 90;
    ASSERT_EQ(device->GetChannel(second), nullptr);
    device->SetChannel(second, a);

    device->MuteAllChannels();
    device->Update();
    EXPECT_EQ(a->GetVolume(), 0.0f);
    EXPECT_EQ(b->GetVolume(), 0.0f);
    EXPECT_EQ(a->GetVolumeArticulator().attenuation, -904 * 65536);
    device->MuteAllChannels();  // a disc error while the HOME menu is open
    device->ResetAllChannels();
    EXPECT_EQ(a->GetVolume(), 0.0f);
    EXPECT_EQ(device->GetMuteDepth(), 1u);
    device->ResetAllChannels();
    EXPECT_FLOAT_EQ(a->GetVolume(), 0.8f);
    EXPECT_FLOAT_EQ(b->GetVolume(), 0.3f);
    device->ResetAllChannels();  // none in force: nothing
    EXPECT_FLOAT_EQ(a->GetVolume(), 0.8f);
    device->ClearChannel(second, a);

    // A sound that loses its voice while muted keeps its silence; its voice's next owner
    // is not given the lost sound's volume.
    device->MuteAllChannels();
    const u32 voiceOfB = b->GetVoice()->index;
    b->Stop();
    CWIISound2D* c = Make<CWIISound2D>(1);
    c->SetVolume(0.6f);
    ASSERT_EQ(c->Play(), 1);
    EXPECT_EQ(c->GetVoice()->index, voiceOfB);
    device->ResetAllChannels();
    EXPECT_FLOAT_EQ(a->GetVolume(), 0.8f);
    EXPECT_EQ(b->GetVolume(), 0.0f);
    EXPECT_FLOAT_EQ(c->GetVolume(), 0.6f);
}

TEST_F(DeviceWithSounds, ADroppedVoiceLeavesItsSoundStoppedWithoutVoiceOrEntry) {
    CWIIAudioDevice* device = rig.Device();
    CWIISound2D* low = Make<CWIISound2D>(1);
    low->SetLoop(true);
    low->SetPriority(0.0f);
    ASSERT_EQ(low->Play(), 1);
    const u32 index = low->GetVoice()->index;
    // Every other voice held at the top priority: the next request takes the low one.
    std::vector<AXVPB*> held;
    for (int i = 0; i < 95; ++i) held.push_back(AXAcquireVoice(AX_PRIORITY_NODROP, nullptr, 0));
    EXPECT_EQ(low->GetStatus(), SOUND_STATUS_PLAYING);
    AXVPB* taker = AXAcquireVoice(20, nullptr, 0);
    ASSERT_NE(taker, nullptr);
    EXPECT_EQ(taker->index, index);
    EXPECT_EQ(low->GetStatus(), SOUND_STATUS_STOPPED);
    EXPECT_EQ(low->GetVoice(), nullptr);
    EXPECT_EQ(device->GetChannel(index), nullptr);
    rig.Frames(2);  // the voice's new owner is left alone
    EXPECT_EQ(taker->priority, 20u);

    // Out of range, the callback does nothing.
    AXVPB outside{};
    outside.index = 96;
    CWIIAudioDevice::VoiceDropCallback(&outside);

    AXFreeVoice(taker);
    ASSERT_EQ(low->Play(), 1);
    EXPECT_EQ(low->GetStatus(), SOUND_STATUS_PLAYING);
    EXPECT_EQ(device->GetChannel(low->GetVoice()->index), low);
    for (AXVPB* v : held) AXFreeVoice(v);
}

TEST_F(DeviceWithSounds, TerminateTakesTheVoicesFromTheirSounds) {
    CWIISound2D* a = Make<CWIISound2D>(1);
    a->SetLoop(true);
    ASSERT_EQ(a->Play(), 1);
    const u32 index = a->GetVoice()->index;
    rig.Device()->Terminate();
    EXPECT_EQ(a->GetVoice(), nullptr);
    EXPECT_EQ(a->GetStatus(), SOUND_STATUS_STOPPED);
    EXPECT_EQ(rig.Device()->GetChannel(index), nullptr);
}
