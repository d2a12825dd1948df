// One voice's share of an audio frame: decode, sample-rate conversion, gains.
#include <cstdint>

#include "Platform/AX/AXAdpcm.h"
#include "Platform/AX/AXState.h"

namespace AXImpl {

namespace {

constexpr u32 kMaxRatio = 8u << 16;

// Reads a voice's samples from its addresses, one input sample at a time.
class SampleReader {
public:
    explicit SampleReader(AXPB& pb) : m_pb(pb), m_current(pb.addr.currentAddress) {
        if (m_pb.addr.format == AX_PB_FORMAT_ADPCM && (m_current & 15) >= 2) {
            // Starting inside a frame: its header gives the predictor and scale, whatever the
            // block was given (it is the same for data the sound-table library prepared).
            m_pb.adpcm.pred_scale = *Byte(m_current & ~u64(15));
        }
    }

    // The next sample, or false once a voice without a loop has played its end address.
    bool Next(s16& sample) {
        if (m_finished) return false;
        if (m_pb.addr.format == AX_PB_FORMAT_ADPCM && (m_current & 15) < 2) {
            TakeHeader();
            if (m_current > m_pb.addr.endAddress) {
                // The end lay on this frame's header: nothing of the frame plays.
                if (!PassEnd()) return false;
                if ((m_current & 15) < 2) TakeHeader();
                if (m_current > m_pb.addr.endAddress) {
                    m_finished = true;
                    return false;
                }
            }
        }
        switch (m_pb.addr.format) {
            case AX_PB_FORMAT_PCM16:
                sample = *reinterpret_cast<const s16*>(static_cast<uintptr_t>(m_current * 2));
                break;
            case AX_PB_FORMAT_PCM8:
                sample = static_cast<s16>(static_cast<s8>(*reinterpret_cast<const u8*>(static_cast<uintptr_t>(m_current))) * 256);
                break;
            default: {
                const u8 byte = *Byte(m_current);
                const u32 nibble = (m_current & 1) ? (byte & 0xF) : (byte >> 4);
                sample = AXAdpcm::DecodeSample(AXAdpcm::SignedNibble(nibble), m_pb.adpcm.pred_scale,
                                               &m_pb.adpcm.a[0][0], m_pb.adpcm.yn1, m_pb.adpcm.yn2);
                break;
            }
        }
        if (m_current >= m_pb.addr.endAddress) PassEnd();
        else ++m_current;
        return true;
    }

    bool Finished() const { return m_finished; }
    u64 Current() const { return m_current; }

private:
    // The byte holding a nibble.
    static const u8* Byte(u64 nibbleAddress) {
        return reinterpret_cast<const u8*>(static_cast<uintptr_t>(nibbleAddress >> 1));
    }

    // At a frame's header: its predictor and scale, then its first sample.
    void TakeHeader() {
        m_current &= ~u64(15);
        m_pb.adpcm.pred_scale = *Byte(m_current);
        m_current += 2;
    }

    // After the end address: a looping voice goes on at its loop address (an ADPCM voice of
    // type normal with its loop history), any other is finished (false).
    bool PassEnd() {
        if (!m_pb.addr.loopFlag) {
            m_finished = true;
            return false;
        }
        m_current = m_pb.addr.loopAddress;
        if (m_pb.addr.format == AX_PB_FORMAT_ADPCM) {
            if ((m_current & 15) >= 2) m_pb.adpcm.pred_scale = *Byte(m_current & ~u64(15));
            if (m_pb.type == AX_PB_TYPE_NORMAL) {
                m_pb.adpcm.yn1 = m_pb.adpcmLoop.loop_yn1;
                m_pb.adpcm.yn2 = m_pb.adpcmLoop.loop_yn2;
            }
        }
        return true;
    }

    AXPB& m_pb;
    u64 m_current;
    bool m_finished = false;
};

s32 Scale(s32 sample, u32 gain) { return static_cast<s32>((static_cast<s64>(sample) * gain) >> 15); }

}  // namespace

void MixVoice(AXVPB& voice, Bus& bus) {
    AXPB& pb = voice.pb;
    const bool starting = voice.lastState != AX_PB_STATE_RUN;
    const u32 target[3] = {pb.mix.vL, pb.mix.vR, pb.mix.vS};
    if (starting) {
        // A voice that starts takes its gains at once; later changes glide over a frame.
        for (int c = 0; c < 3; ++c) voice.appliedGain[c] = target[c];
    }
    if (pb.state != AX_PB_STATE_RUN || pb.addr.currentAddress == 0) {
        pb.state = AX_PB_STATE_STOP;
        voice.lastState = pb.state;
        return;
    }
    u32 ratio = (u32(pb.src.ratioHi) << 16) | pb.src.ratioLo;
    if (ratio > kMaxRatio) ratio = kMaxRatio;
    u32 frac = pb.src.currentAddressFrac;
    s16 older = pb.src.last_samples[0];
    s16 newer = pb.src.last_samples[1];
    s32 volume = pb.ve.currentVolume;
    const s32 delta = pb.ve.currentDelta;
    const bool linear = pb.srcSelect != AX_SRC_TYPE_NONE;
    const s32 start[3] = {static_cast<s32>(voice.appliedGain[0]), static_cast<s32>(voice.appliedGain[1]),
                          static_cast<s32>(voice.appliedGain[2])};
    const s32 change[3] = {static_cast<s32>(target[0]) - start[0], static_cast<s32>(target[1]) - start[1],
                           static_cast<s32>(target[2]) - start[2]};

    SampleReader reader(pb);
    bool ended = false;
    // The next sample lies past the end of a sound that does not loop: the current one is
    // the last, played out until the conversion moves past it (or the frame ends).
    bool drained = false;
    if (!pb.src.primed) {
        older = newer = 0;
        frac = 0;
        if (!reader.Next(older)) ended = true;
        else if (!reader.Next(newer)) drained = true;
        pb.src.primed = 1;
    }
    // First the voice's own samples at the output rate, then each side's gain.
    s32 samples[AX_SAMPLES_PER_FRAME];
    u32 produced = 0;
    for (; produced < AX_SAMPLES_PER_FRAME && !ended; ++produced) {
        s32 in = linear ? older + static_cast<s32>((static_cast<s64>(newer - older) * frac) >> 16) : older;
        samples[produced] = Scale(in, static_cast<u32>(volume));
        volume += delta;
        if (volume < 0) volume = 0;
        if (volume > 0xFFFF) volume = 0xFFFF;
        frac += ratio;
        while (frac >= 0x10000) {
            frac -= 0x10000;
            if (drained) {
                ended = true;
                break;
            }
            older = newer;
            if (!reader.Next(newer)) {
                newer = 0;
                drained = true;
            }
        }
    }
    if (drained) ended = true;
    s32* sides[3] = {bus.left, bus.right, bus.surround};
    for (int c = 0; c < 3; ++c) {
        s32* out = sides[c];
        if (change[c] == 0) {
            if (start[c] == 0) continue;
            const u32 gain = static_cast<u32>(start[c]);
            for (u32 i = 0; i < produced; ++i) out[i] += Scale(samples[i], gain);
        } else {
            // A new gain glides in over the frame, reached at its last sample.
            for (u32 i = 0; i < produced; ++i) {
                const s32 step = static_cast<s32>(i + 1);
                out[i] += Scale(samples[i], static_cast<u32>(start[c] + change[c] * step / s32(AX_SAMPLES_PER_FRAME)));
            }
        }
    }
    for (int c = 0; c < 3; ++c) voice.appliedGain[c] = target[c];
    pb.addr.currentAddress = reader.Current();
    pb.src.currentAddressFrac = static_cast<u16>(frac);
    pb.src.last_samples[0] = older;
    pb.src.last_samples[1] = newer;
    pb.ve.currentVolume = static_cast<u16>(volume);
    if (ended) {
        pb.state = AX_PB_STATE_STOP;
        pb.src.last_samples[0] = pb.src.last_samples[1] = 0;
        pb.src.currentAddressFrac = 0;
        pb.src.primed = 0;
    }
    voice.lastState = pb.state;
}

}  // namespace AXImpl
