// Voices: playing to the end, looping, streaming addresses, gains, sample-rate
// conversion, priorities and taking voices away.
#include <memory>
#include <vector>

#include "Platform/AX/AXAdpcm.h"
#include "Platform/AX/AXHost.h"
#include "Platform/SP/SPAdpcmEncoder.h"
#include "tests/Platform/AX/AudioFixture.h"

using namespace AudioTest;

namespace {

class AXVoices : public AudioLibraries {};

SPBankSound Adpcm(const std::vector<s16>& pcm, bool loop = false, u32 loopStart = 0) {
    SPBankSound s;
    s.pcm = pcm;
    s.loop = loop;
    s.loopStart = loopStart;
    return s;
}

// What the encoder's own decoder makes of a sound (the voice must give the same).
std::vector<s16> Decoded(const SPBankSound& s) {
    SPEncodedSound enc;
    EXPECT_TRUE(SPEncodeAdpcm(s, enc));
    return SPAdpcmEncoder::Decode(enc.data.data(), static_cast<u32>(s.pcm.size()), enc.header.state.coef);
}

}  // namespace

TEST_F(AXVoices, AOneShotVoicePlaysToItsEndAndReadsStopped) {
    SPBankSound sound = Adpcm(Sine(150, 500, 32000, 0.6));
    SPBankWriter writer;
    writer.Add(sound);
    LoadedBank bank;
    ASSERT_TRUE(bank.Write(writer));
    AXVPB* v = Prepare(bank.Entry(0));
    ASSERT_NE(v, nullptr);
    AXSetVoiceState(v, AX_PB_STATE_RUN);

    std::vector<s16> left = Left(1);
    EXPECT_EQ(v->pb.state, AX_PB_STATE_RUN);
    std::vector<s16> more = Left(1);
    left.insert(left.end(), more.begin(), more.end());
    EXPECT_EQ(v->pb.state, AX_PB_STATE_STOP);
    EXPECT_EQ(v->pb.addr.currentAddress, bank.Entry(0)->endAddr);

    std::vector<s16> decoded = Decoded(sound);
    for (u32 i = 0; i < 150; ++i) ASSERT_EQ(left[i], decoded[i]) << "sample " << i;
    for (u32 i = 150; i < left.size(); ++i) ASSERT_EQ(left[i], 0) << "sample " << i;
}

TEST_F(AXVoices, ALoopedVoiceWrapsToItsLoopAddress) {
    SPBankSound sound = Adpcm(Sine(50, 1280, 32000, 0.5), true, 20);
    SPBankWriter writer;
    writer.Add(sound);
    LoadedBank bank;
    ASSERT_TRUE(bank.Write(writer));
    SPSoundEntry* e = bank.Entry(0);
    AXVPB* v = Prepare(e);
    AXSetVoiceState(v, AX_PB_STATE_RUN);
    std::vector<s16> left = Left(3);
    EXPECT_EQ(v->pb.state, AX_PB_STATE_RUN);

    // Sample k of the output is sample k of the sound up to 49, then 20 .. 49 again and
    // again: the decoder takes the loop's history, so the loop sounds exactly as the
    // first pass did.
    std::vector<s16> decoded = Decoded(sound);
    auto at = [](u32 k) { return k < 50 ? k : 20 + (k - 50) % 30; };
    for (u32 k = 0; k < left.size(); ++k) ASSERT_EQ(left[k], decoded[at(k)]) << "output sample " << k;
    // The conversion read two samples to start and one per output sample since.
    const u64 base = e->currentAddr - 2;
    EXPECT_EQ(v->pb.addr.currentAddress, base + AXAdpcm::NibbleOfSample(at(2 + 3 * 96)));
}

// A stream voice loops over a ring of ADPCM frames; its current address moves on by the
// nibbles of the samples each frame takes: 96 at the output rate, 144 at 48 kHz.
TEST_F(AXVoices, AStreamVoiceAdvancesByTheNibblesOfItsSamples) {
    const u32 ringSamples = 100 * AXAdpcm::kSamplesPerFrame;
    std::vector<s16> pcm = Sine(ringSamples, 300, 32000, 0.4);
    s16 coefs[16];
    SPAdpcmEncoder::ChooseCoefficients(pcm.data(), ringSamples, coefs);
    std::vector<u8> ring = SPAdpcmEncoder::Encode(pcm.data(), ringSamples, coefs);
    const struct {
        u32 ratio16;
        u32 perFrame;
    } cases[] = {{0x10000, 96}, {0x18000, 144}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.perFrame);
        AXVPB* v = AXAcquireVoice(20, nullptr, 0);
        ASSERT_NE(v, nullptr);
        const u64 s = AXNibbleAddress(ring.data());
        AXSetVoiceType(v, AX_PB_TYPE_STREAM);
        AXPBADDR addr{AX_PB_LOOP_ON, AX_PB_FORMAT_ADPCM, s + 2, s + ring.size() * 2 - 1, s + 2};
        AXSetVoiceAddr(v, &addr);
        AXPBADPCM adpcm{};
        std::memcpy(adpcm.a, coefs, sizeof coefs);
        AXSetVoiceAdpcm(v, &adpcm);
        AXPBSRC src{};
        src.ratioHi = static_cast<u16>(c.ratio16 >> 16);
        src.ratioLo = static_cast<u16>(c.ratio16);
        AXSetVoiceSrc(v, &src);
        AXSetVoiceState(v, AX_PB_STATE_RUN);
        for (u32 frame = 1; frame <= 12; ++frame) {
            Frame();
            // Two samples primed the conversion, then one per output sample at 32 kHz. After
            // the last sample of a frame the address stands on the next frame's header.
            const u64 next = (2 + u64(frame) * c.perFrame) % ringSamples;
            const u64 at = v->pb.addr.currentAddress - s;
            ASSERT_TRUE(at == AXAdpcm::NibbleOfSample(next) || (next % 14 == 0 && at == AXAdpcm::NibbleOfSample(next) - 2))
                << at << " for sample " << next;
            ASSERT_EQ(AXAdpcm::SampleOfNibble(at), next)
                << "frame " << frame;
        }
        AXFreeVoice(v);
    }
}

TEST_F(AXVoices, Pcm16PlaysItsSamplesAndInterpolatesBetweenThem) {
    std::vector<s16> ramp(400);
    for (u32 i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<s16>(-8000 + 40 * i);
    SPBankSound full;
    full.pcm = ramp;
    full.format = SPBankSound::Format::Pcm16;
    SPBankSound half = full;
    half.sampleRate = 16000;
    SPBankWriter writer;
    writer.Add(full);
    writer.Add(half);
    LoadedBank bank;
    ASSERT_TRUE(bank.Write(writer));

    AXVPB* v = Prepare(bank.Entry(0));
    AXSetVoiceState(v, AX_PB_STATE_RUN);
    std::vector<s16> out = Left(2);
    for (u32 i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], ramp[i]) << i;
    AXFreeVoice(v);

    v = Prepare(bank.Entry(1));
    AXSetVoiceState(v, AX_PB_STATE_RUN);
    out = Left(2);
    for (u32 i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], ramp[i / 2] + (i % 2) * 20) << i;
}

TEST_F(AXVoices, GainsGlideToNewValuesOverOneFrame) {
    std::vector<s16> level(2000, 16000);
    SPBankSound s;
    s.pcm = level;
    s.format = SPBankSound::Format::Pcm16;
    SPBankWriter writer;
    writer.Add(s);
    LoadedBank bank;
    ASSERT_TRUE(bank.Write(writer));
    AXVPB* v = Prepare(bank.Entry(0));
    AXSetVoiceState(v, AX_PB_STATE_RUN);
    std::vector<s16> out = Frame();
    EXPECT_EQ(out[0], 16000);  // a starting voice takes its gains at once
    AXPBMIX quieter{0x4000, 0x2000, 0};
    AXSetVoiceMix(v, &quieter);
    out = Frame();
    EXPECT_EQ(out[0], (16000 * (0x8000 - 0x4000 / 96)) >> 15);
    EXPECT_EQ(out[2 * 95], 8000);
    EXPECT_EQ(out[2 * 95 + 1], 4000);
    out = Frame();
    EXPECT_EQ(out[0], 8000);
    EXPECT_EQ(out[1], 4000);
}

TEST_F(AXVoices, SurroundFoldsIntoBothSidesByOutputModeAndMasterVolumeScales) {
    SPBankSound s;
    s.pcm.assign(1000, 10000);
    s.format = SPBankSound::Format::Pcm16;
    SPBankWriter writer;
    writer.Add(s);
    LoadedBank bank;
    ASSERT_TRUE(bank.Write(writer));
    AXVPB* v = Prepare(bank.Entry(0));
    AXPBMIX rear{0, 0, 0x8000};
    AXSetVoiceMix(v, &rear);
    AXSetVoiceState(v, AX_PB_STATE_RUN);
    std::vector<s16> out = Frame();
    EXPECT_EQ(out[10], 7070);  // -3 dB: 10000 * 23170 >> 15
    EXPECT_EQ(out[11], 7070);
    AXSetMode(AX_MODE_DPL2);
    out = Frame();
    EXPECT_EQ(out[10], -7070);
    EXPECT_EQ(out[11], 7070);
    AXSetMode(AX_MODE_STEREO);
    AXSetMasterVolume(0x4000);
    out = Frame();
    EXPECT_EQ(out[10], 3535);
    EXPECT_EQ(AXGetMasterVolume(), 0x4000);
}

namespace {

std::vector<AXVPB*> g_dropped;
void Dropped(void* voice) { g_dropped.push_back(static_cast<AXVPB*>(voice)); }

}  // namespace

// The 97th voice takes the lowest priority below its own, the oldest among equals, after
// calling its owner's drop callback; nothing takes a voice of the top priority.
TEST_F(AXVoices, AVoiceIsTakenFromTheLowestPriorityBelowTheOneAsked) {
    g_dropped.clear();
    std::vector<AXVPB*> voices;
    for (u32 i = 0; i < AX_MAX_VOICES; ++i) {
        voices.push_back(AXAcquireVoice(i == 9 ? 5 : 20, &Dropped, i));
        ASSERT_NE(voices.back(), nullptr);
    }
    EXPECT_EQ(AXAcquireVoice(5, &Dropped, 100), nullptr);  // nothing lower than 5
    EXPECT_TRUE(g_dropped.empty());

    AXVPB* taken = AXAcquireVoice(10, &Dropped, 97);
    ASSERT_EQ(taken, voices[9]);
    ASSERT_EQ(g_dropped.size(), 1u);
    EXPECT_EQ(g_dropped[0], voices[9]);
    EXPECT_EQ(taken->priority, 10u);
    EXPECT_EQ(taken->userContext, 97u);
    EXPECT_EQ(taken->pb.state, AX_PB_STATE_STOP);

    EXPECT_EQ(AXAcquireVoice(10, &Dropped, 98), nullptr);
    AXVPB* next = AXAcquireVoice(25, &Dropped, 99);  // the lowest is now the one at 10
    EXPECT_EQ(next, voices[9]);
    next = AXAcquireVoice(25, &Dropped, 100);  // then the oldest of those at 20
    EXPECT_EQ(next, voices[0]);
    EXPECT_EQ(g_dropped.size(), 3u);

    AXFreeVoice(voices[50]);
    EXPECT_EQ(AXAcquireVoice(1, nullptr, 0), voices[50]);  // a free voice costs nobody anything
    EXPECT_EQ(g_dropped.size(), 3u);
}

TEST_F(AXVoices, TheTopPriorityIsNeverTaken) {
    g_dropped.clear();
    for (u32 i = 0; i < AX_MAX_VOICES; ++i) ASSERT_NE(AXAcquireVoice(AX_PRIORITY_NODROP, &Dropped, i), nullptr);
    EXPECT_EQ(AXAcquireVoice(AX_PRIORITY_NODROP, &Dropped, 0), nullptr);
    EXPECT_EQ(AXAcquireVoice(99, &Dropped, 0), nullptr);  // asked above the top: the top
    EXPECT_TRUE(g_dropped.empty());
}

TEST_F(AXVoices, CallsOnVoicesNotOwnedDoNothing) {
    AXVPB stranger{};
    stranger.priority = 5;
    AXSetVoiceState(&stranger, AX_PB_STATE_RUN);
    EXPECT_EQ(stranger.pb.state, AX_PB_STATE_STOP);
    AXVPB* v = AXAcquireVoice(5, nullptr, 0);
    AXFreeVoice(v);
    AXSetVoiceState(v, AX_PB_STATE_RUN);
    EXPECT_EQ(v->pb.state, AX_PB_STATE_STOP);
    Frame();
    EXPECT_EQ(AXHost::FramesMixed(), 1u);
}

// An end address on a frame's header byte (a damaged file) ends the sound before that
// frame: nothing past the end is read, with or without a loop.
TEST_F(AXVoices, AnEndOnAFrameHeaderEndsBeforeThatFrame) {
    for (u16 loop : {AX_PB_LOOP_OFF, AX_PB_LOOP_ON}) {
        SCOPED_TRACE(loop);
        std::unique_ptr<u8[]> data(new u8[9]);  // one frame and the next frame's header
        std::memset(data.get(), 0x11, 9);
        AXVPB* v = AXAcquireVoice(10, nullptr, 0);
        const u64 s = AXNibbleAddress(data.get());
        AXPBADDR addr{loop, AX_PB_FORMAT_ADPCM, s + 16, s + 16, s + 2};
        AXSetVoiceAddr(v, &addr);
        AXPBMIX mix{0x8000, 0x8000, 0};
        AXSetVoiceMix(v, &mix);
        AXSetVoiceState(v, AX_PB_STATE_RUN);
        Frame();
        EXPECT_EQ(v->pb.state, AX_PB_STATE_STOP);
        AXFreeVoice(v);
    }
}
