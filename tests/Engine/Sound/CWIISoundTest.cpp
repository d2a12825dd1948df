// The engine's voices: the platform values of the parameters, playing, pausing and the
// end of a sound, heard in the WAV output on the lockstep clock.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Sound/CWIISound2D.h"
#include "Engine/Sound/CWIISound3D.h"
#include "Platform/AX/AXHost.h"
#include "Platform/SP/SPBankWriter.h"
#include "tests/Engine/Sound/SoundTestSupport.h"

using namespace NOX;
using SoundTest::Rig;

namespace {

constexpr u32 kRate = 32000;

// The test bank loaded through its wave pack, with 2D sounds of its waves.
class Voices : public SoundTest::WithTestBank {
protected:
    CWIISound2D* Make(int record) { return WithTestBank::Make<CWIISound2D>(record); }
    // Plays a sound for its frames and gives the output it made (from the next audio
    // frame on).
    SoundTest::Heard PlayFor(ISound* sound, int frames) {
        const size_t from = rig.Played();
        EXPECT_EQ(sound->Play(), 1);
        rig.Frames(frames);
        return rig.OutputSince(from);
    }
};

}  // namespace

TEST(VoiceValues, ParametersReachThePlatformInItsUnits) {
    const struct {
        float volume;
        s32 tenths;
    } volumes[] = {{1.0f, 0}, {0.5f, -60}, {0.1f, -200}, {0.0f, -904}};
    for (const auto& r : volumes) EXPECT_EQ(CWIISound::VolumeToAttenuation(r.volume), r.tenths * 65536) << r.volume;
    const struct {
        float pan;
        u8 byte;
    } pans[] = {{-1.0f, 0}, {-0.5f, 32}, {0.0f, 64}, {0.5f, 96}, {1.0f, 127}};
    for (const auto& r : pans) EXPECT_EQ(CWIISound::PanToByte(r.pan), r.byte) << r.pan;
    const struct {
        float priority;
        u32 voice;
    } priorities[] = {{0.0f, 1}, {0.5f, 16}, {0.999f, 30}, {1.0f, 31}};
    for (const auto& r : priorities) EXPECT_EQ(CWIISound::PriorityToVoicePriority(r.priority), r.voice) << r.priority;
    const struct {
        float pitch;
        s32 cents;
    } pitches[] = {{1.0f, 0}, {2.0f, 1200}, {4.0f, 2400}, {0.5f, -1200}, {0.01f, -7972}};
    for (const auto& r : pitches) EXPECT_EQ(CWIISound::PitchToCents(r.pitch), r.cents * 65536) << r.pitch;
}

TEST(VoiceValues, SettersClampAndMarkChanges) {
    ISound* s = CWIISound2D::Create();
    EXPECT_EQ(s->GetStatus(), SOUND_STATUS_NO_WAVE);
    EXPECT_EQ(s->GetVolume(), 1.0f);
    EXPECT_EQ(s->GetPitch(), 1.0f);
    EXPECT_EQ(s->GetPriority(), 1.0f);
    EXPECT_EQ(s->GetPan(), 0.0f);
    EXPECT_FALSE(s->GetLoop());
    EXPECT_EQ(s->GetChannelsCount(), 1u);
    s->SetPitch(10.0f);
    EXPECT_EQ(s->GetPitch(), 4.0f);
    s->SetPitch(0.0f);
    EXPECT_EQ(s->GetPitch(), 0.01f);
    s->SetVolume(1.5f);
    EXPECT_EQ(s->GetVolume(), 1.0f);
    s->SetVolume(NAN);
    EXPECT_EQ(s->GetVolume(), 0.0f);
    s->SetPan(-3.0f);
    EXPECT_EQ(s->GetPan(), -1.0f);
    s->SetPriority(2.0f);
    EXPECT_EQ(s->GetPriority(), 1.0f);
    // No wave: nothing to play, pause or stop.
    EXPECT_EQ(s->Play(), 0);
    EXPECT_EQ(s->Pause(), 0);
    s->Stop();
    EXPECT_EQ(s->GetStatus(), SOUND_STATUS_NO_WAVE);
    EXPECT_EQ(s->Initialize(nullptr, nullptr), 0);  // two waves are not supported
    Release(s);
}

TEST(VoiceValues, WithoutAnAudioDeviceNoWaveIsTaken) {
    ASSERT_EQ(g_pWIIAudioDevice, nullptr);
    CWIIWave* wave = NOX_NEW CWIIWave;
    ISound* s = CWIISound3D::Create();
    EXPECT_EQ(s->Initialize(wave), 0);
    EXPECT_EQ(s->GetStatus(), SOUND_STATUS_NO_WAVE);
    EXPECT_EQ(wave->GetRefCount(), 1);
    // A sound made without a device works in the mirrored space of no device.
    EXPECT_EQ(static_cast<CWIISound*>(s)->GetHandedness(), 1.0f);
    Release(s);
    Release(wave);
}

TEST_F(Voices, PriorityAndASecondPlayTouchTheHeldVoiceOnly) {
    CWIISound2D* s = Make(1);
    s->SetLoop(true);
    s->SetPriority(0.5f);
    ASSERT_EQ(s->Play(), 1);
    AXVPB* voice = s->GetVoice();
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->priority, 16u);
    EXPECT_EQ(rig.Device()->GetChannel(voice->index), s);
    s->SetPriority(1.0f);
    EXPECT_EQ(voice->priority, 31u);
    int held = 0;
    for (u32 i = 0; i < AX_MAX_VOICES; ++i) held += AXHost::Voice(i)->priority != AX_PRIORITY_FREE;
    EXPECT_EQ(s->Play(), 1);
    EXPECT_EQ(s->GetVoice(), voice);
    int after = 0;
    for (u32 i = 0; i < AX_MAX_VOICES; ++i) after += AXHost::Voice(i)->priority != AX_PRIORITY_FREE;
    EXPECT_EQ(after, held);
    // The articulators were programmed before the first audio frame.
    EXPECT_EQ(s->GetVolumeArticulator().attenuation, 0);
    EXPECT_EQ(s->GetPanArticulator().pan, 64);
}

TEST_F(Voices, TheOneShotIsHeardWhereItIsPannedAndEnds) {
    CWIISound2D* s = Make(0);
    s->SetPan(-1.0f);
    SoundTest::Heard h = PlayFor(s, 36);  // 0.6 s
    const long first = SoundTest::FirstAbove(h.left, 200);
    const long last = SoundTest::LastAbove(h.left, 200);
    ASSERT_GE(first, 0);
    EXPECT_LT(first, 96);                         // from the next audio frame
    EXPECT_NEAR(last - first, 16000, 40);         // 0.5 s
    EXPECT_NEAR(SoundTest::Frequency(h.left, first, last), 440.0, 1.0);
    EXPECT_GT(SoundTest::RmsDb(h.left, first, last), -12.0);
    EXPECT_EQ(SoundTest::RmsDb(h.right, 0, h.Size()), -200.0);  // silence
    // Over: stopped, voice free, entry clear.
    EXPECT_EQ(s->GetStatus(), SOUND_STATUS_STOPPED);
    EXPECT_EQ(s->GetVoice(), nullptr);
    for (u32 i = 0; i < CWIIAudioDevice::kChannels; ++i) {
        EXPECT_EQ(rig.Device()->GetChannel(i), nullptr) << i;
        EXPECT_EQ(AXHost::Voice(i)->priority, u32(AX_PRIORITY_FREE)) << i;
    }
}

TEST_F(Voices, HalfVolumeIsSixDecibelsQuieterAndDoublePitchAnOctaveHigherAndHalfAsLong) {
    CWIISound2D* s = Make(0);
    SoundTest::Heard full = PlayFor(s, 33);
    s->SetVolume(0.5f);
    SoundTest::Heard half = PlayFor(s, 33);
    const double drop = SoundTest::RmsDb(full.left, 1000, 15000) - SoundTest::RmsDb(half.left, 1000, 15000);
    EXPECT_NEAR(drop, 6.0, 0.1);
    EXPECT_NEAR(SoundTest::RmsDb(full.left, 1000, 15000), SoundTest::RmsDb(full.right, 1000, 15000), 0.01);

    s->SetVolume(1.0f);
    s->SetPitch(2.0f);
    SoundTest::Heard high = PlayFor(s, 20);
    const long first = SoundTest::FirstAbove(high.left, 200);
    const long last = SoundTest::LastAbove(high.left, 200);
    EXPECT_NEAR(last - first, 8000, 40);  // 0.25 s
    EXPECT_NEAR(SoundTest::Frequency(high.left, first, last), 880.0, 2.0);
    EXPECT_EQ(s->GetStatus(), SOUND_STATUS_STOPPED);
}

TEST_F(Voices, TheLoopPlaysUntilStoppedAndGoesOnFromWhereItPaused) {
    CWIISound2D* s = Make(1);
    s->SetLoop(true);
    SoundTest::Heard h = PlayFor(s, 59);  // four passes of the loop, ending mid-period
    EXPECT_NEAR(SoundTest::Frequency(h.left, 0, h.Size()), 220.0, 0.5);
    EXPECT_GT(SoundTest::RmsDb(h.left, h.Size() - 2000, h.Size()), -15.0);
    EXPECT_EQ(s->GetStatus(), SOUND_STATUS_PLAYING);

    // Paused: silent, no voice; played again: on from the same place.
    const size_t pausedAt = rig.Played();
    const u64 address = s->GetVoice()->pb.addr.currentAddress;
    ASSERT_EQ(s->Pause(), 1);
    EXPECT_EQ(s->GetStatus(), SOUND_STATUS_PAUSED);
    EXPECT_EQ(s->GetVoice(), nullptr);
    rig.Frames(10);
    const size_t resumedAt = rig.Played();
    ASSERT_EQ(s->Play(), 1);
    EXPECT_EQ(s->GetVoice()->pb.addr.currentAddress, address);
    rig.Frames(10);
    SoundTest::Heard all = rig.Output();
    EXPECT_EQ(SoundTest::RmsDb(all.left, pausedAt, resumedAt), -200.0);
    // The tone goes on where it stopped: the first sample after the pause follows the
    // last two before it as a 220 Hz sine does (a jump of phase would break the line).
    const double a = all.left[pausedAt - 2], b = all.left[pausedAt - 1], c = all.left[resumedAt];
    const double step = 2.0 * std::cos(2.0 * std::acos(-1.0) * 220.0 / kRate);
    EXPECT_GT(std::fabs(b), 5000.0);  // far from a zero crossing: a restart would show
    EXPECT_NEAR(c, step * b - a, 300.0);
    EXPECT_NEAR(SoundTest::Frequency(all.left, resumedAt, all.Size()), 220.0, 0.5);

    s->Stop();
    EXPECT_EQ(s->GetStatus(), SOUND_STATUS_STOPPED);
    const size_t stoppedAt = rig.Played();
    rig.Frames(3);
    SoundTest::Heard after = rig.Output();
    EXPECT_EQ(SoundTest::RmsDb(after.left, stoppedAt, after.Size()), -200.0);
}

TEST_F(Voices, APcm16EntryPlaysToo) {
    CWIISound2D* s = Make(2);
    EXPECT_EQ(s->GetBaseFrequency(), kRate);
    SoundTest::Heard h = PlayFor(s, 9);
    const long first = SoundTest::FirstAbove(h.left, 200);
    const long last = SoundTest::LastAbove(h.left, 200);
    EXPECT_NEAR(last - first, 3200, 40);
    EXPECT_NEAR(SoundTest::Frequency(h.left, first, last), 1000.0, 2.0);
}

TEST_F(Voices, WithEveryVoiceHeldAtTheTopPriorityPlayFailsAndSaysSo) {
    CWIISound2D* s = Make(1);
    std::vector<AXVPB*> held;
    while (AXVPB* v = AXAcquireVoice(AX_PRIORITY_NODROP, nullptr, 0)) held.push_back(v);
    ASSERT_EQ(held.size(), 96u);
    Host::MutableSettings().log = true;
    testing::internal::CaptureStderr();
    EXPECT_EQ(s->Play(), 0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("WARNING! Voice Acquisition failed!\n"), std::string::npos) << log;
    EXPECT_EQ(s->GetStatus(), SOUND_STATUS_STOPPED);
    EXPECT_EQ(s->GetVoice(), nullptr);
    for (AXVPB* v : held) AXFreeVoice(v);
    EXPECT_EQ(s->Play(), 1);
}
