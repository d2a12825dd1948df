/*
 * Turns PCM sound into a disc stream: SPWriteStreamFile brings the channels to kSPStreamRate
 * through SPResample, encodes each one as a complete ADPCM file in memory, then interleaves the
 * two in half-block pieces. Both sides have the same sample count, so one length serves for both.
 * The output vector is cleared only after the last check, so a refused sound leaves it as it was.
 */
#include "Platform/SP/SPStreamWriter.h"

#include "Platform/AX/AXAdpcm.h"
#include "Platform/SP/SPBankWriter.h"

std::vector<std::vector<s16>> SPResample(const Host::WavSound& sound, u32 rate) {
    std::vector<std::vector<s16>> channels(sound.channels);
    const u64 in = sound.Frames();
    if (in == 0 || sound.sampleRate == 0) return channels;
    const u64 out = sound.sampleRate == rate ? in : in * rate / sound.sampleRate;
    for (u32 c = 0; c < sound.channels; ++c) {
        std::vector<s16>& ch = channels[c];
        ch.resize(out);
        for (u64 i = 0; i < out; ++i) {
            // Position i * inRate / outRate in the input, in 1/65536 steps.
            const u64 pos = sound.sampleRate == rate ? i << 16 : (i * sound.sampleRate << 16) / rate;
            // The high bits pick the sample and the low 16 bits the blend: from 16000 to 32768 Hz,
            // output 1 lies at 32000/65536, so neighbours 0 and 1000 give 488. The last input
            // sample has no successor and blends with itself.
            const u64 a = pos >> 16;
            const u64 b = a + 1 < in ? a + 1 : a;
            const s64 fa = sound.samples[a * sound.channels + c], fb = sound.samples[b * sound.channels + c];
            ch[i] = static_cast<s16>(fa + ((fb - fa) * static_cast<s64>(pos & 0xFFFF) >> 16));
        }
    }
    return channels;
}

bool SPWriteStreamFile(const Host::WavSound& sound, bool loop, std::vector<u8>& file, std::string* error) {
    if (sound.channels < 1 || sound.channels > 2 || sound.Frames() == 0) {
        if (error) *error = "a stream is mono or stereo sound of at least one sample";
        return false;
    }
    std::vector<std::vector<s16>> channels = SPResample(sound, kSPStreamRate);
    if (channels.size() == 1) channels.push_back(channels[0]);
    std::vector<u8> streams[2];
    for (int c = 0; c < 2; ++c) {
        SPBankSound s;
        s.pcm = channels[c];
        s.sampleRate = kSPStreamRate;
        if (!SPWriteAdpcmFile(s, streams[c], error)) return false;
        // s.loop stays false, so the encoder sees a plain sound and only these two header bytes
        // mark the loop.
        if (loop) {
            // The loop goes back to the first sample after the header.
            streams[c][12] = 0;
            streams[c][13] = 1;
        }
    }
    const u64 length = streams[0].size();
    if (length * 2 > 0xFFFFFFE0u) {
        if (error) *error = "the stream outgrows 4 GB";
        return false;
    }
    const u64 half = kSPStreamBlockBytes / 2;
    file.clear();
    file.reserve(length * 2);
    // With 40000 bytes a side this writes 32768 left, 32768 right, 7232 left, 7232 right.
    for (u64 at = 0; at < length; at += half) {
        const u64 n = length - at < half ? length - at : half;
        file.insert(file.end(), streams[0].begin() + at, streams[0].begin() + at + n);
        file.insert(file.end(), streams[1].begin() + at, streams[1].begin() + at + n);
    }
    return true;
}
