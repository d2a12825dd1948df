/*
 * Builds sound files from 16-bit samples: a single ADPCM file, or a bank made of a table and its
 * sample data. Both ways check a sound first and share SPEncodeAdpcm for compressed ones. The
 * bank's entries are laid out in advance, decoder states are appended behind them, and samples
 * gather in a second buffer. Results are built in local buffers and handed over at the end, so a
 * failed write leaves the caller's files alone.
 */
#include "Platform/SP/SPBankWriter.h"

#include <cstring>

#include "Platform/AX/AXAdpcm.h"
#include "Platform/Host/ByteOrder.h"
#include "Platform/SP/SPAdpcmEncoder.h"

namespace {

// A multiple of the size of every unit and of the 8-byte ADPCM frame, so a sound's start converts
// exactly into nibbles, 16-bit samples or bytes.
constexpr u32 kSampleAlign = 32;

// Gives back false so that callers can report and return in one statement; the text is dropped
// when error is null.
bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

bool CheckSound(const SPBankSound& s, std::string* error) {
    // Later code takes the size minus one as the last sample, which needs at least one.
    if (s.pcm.empty()) return Fail(error, "a sound has no samples");
    if (s.pcm.size() > 0x3FFFFFFF) return Fail(error, "a sound is too long");
    if (s.sampleRate < 1000 || s.sampleRate > 192000) return Fail(error, "a sample rate is outside 1000..192000 Hz");
    const u32 last = static_cast<u32>(s.pcm.size() - 1);
    // A loop end of 0 stands for the last sample: in a sound of 100 samples it means 99. The same
    // rule is applied again wherever the loop end is used.
    const u32 loopEnd = s.loopEnd ? s.loopEnd : last;
    if (s.loop && (s.loopStart > loopEnd || loopEnd > last)) return Fail(error, "a loop lies outside its sound");
    return true;
}

}  // namespace

bool SPEncodeAdpcm(const SPBankSound& s, SPEncodedSound& out, std::string* error) {
    if (!CheckSound(s, error)) return false;
    const u32 count = static_cast<u32>(s.pcm.size());
    SPFile::AdpcmHeader& h = out.header;
    // Starts from defaults, because the caller may pass in a result that was used before.
    h = SPFile::AdpcmHeader();
    SPAdpcmEncoder::ChooseCoefficients(s.pcm.data(), count, h.state.coef);
    out.data = SPAdpcmEncoder::Encode(s.pcm.data(), count, h.state.coef);
    h.sampleCount = count;
    // Counts the frame headers' nibbles too: 20 samples end at nibble 16 + 2 + 5 = 23, which makes
    // 24.
    h.nibbleCount = static_cast<u32>(AXAdpcm::NibbleOfSample(count - 1) + 1);
    h.sampleRate = s.sampleRate;
    h.format = 0;
    // Playback starts behind the first frame's header byte, which takes two nibbles. That byte is
    // therefore handed over separately as the starting pred_scale.
    h.currentAddr = 2;
    h.state.pred_scale = out.data[0];
    const u32 loopEnd = s.loopEnd ? s.loopEnd : count - 1;
    if (s.loop) {
        h.loopFlag = 1;
        h.loopStart = static_cast<u32>(AXAdpcm::NibbleOfSample(s.loopStart));
        h.endAddr = static_cast<u32>(AXAdpcm::NibbleOfSample(loopEnd));
        // Jumping back needs the decoder as it was on first reaching the loop start. Without this
        // state it would go on with the history of the loop end and decode different samples.
        SPAdpcmEncoder::StateBefore(out.data.data(), s.loopStart, h.state.coef, h.state.loop_pred_scale,
                                    h.state.loop_yn1, h.state.loop_yn2);
    } else {
        h.loopStart = 2;
        h.endAddr = static_cast<u32>(AXAdpcm::NibbleOfSample(count - 1));
    }
    return true;
}

bool SPWriteAdpcmFile(const SPBankSound& sound, std::vector<u8>& file, std::string* error) {
    if (sound.format != SPBankSound::Format::Adpcm) return Fail(error, "single sound files hold ADPCM only");
    SPEncodedSound encoded;
    if (!SPEncodeAdpcm(sound, encoded, error)) return false;
    file.assign(SPFile::kAdpcmHeaderBytes + encoded.data.size(), 0);
    SPFile::WriteAdpcmHeader(encoded.header, file.data());
    std::memcpy(file.data() + SPFile::kAdpcmHeaderBytes, encoded.data.data(), encoded.data.size());
    return true;
}

bool SPBankWriter::Write(std::vector<u8>& table, std::vector<u8>& samples, std::string* error) const {
    using namespace Host;
    if (m_sounds.size() > SP_MAX_ENTRIES) return Fail(error, "too many sounds for one bank");
    const u64 entriesEnd = SP_TABLE_HEADER_BYTES + u64(m_sounds.size()) * SP_ENTRY_BYTES;
    // Room for every entry is set aside first, so the states can be appended without shifting
    // entries or changing offsets already stored.
    std::vector<u8> t(entriesEnd, 0);
    std::vector<u8> d;
    for (size_t i = 0; i < m_sounds.size(); ++i) {
        const SPBankSound& s = m_sounds[i];
        if (!CheckSound(s, error)) return false;
        while (d.size() % kSampleAlign) d.push_back(0);
        const u64 at = d.size();
        const u32 count = static_cast<u32>(s.pcm.size());
        const u32 loopEnd = s.loopEnd ? s.loopEnd : count - 1;
        u8* e = &t[SP_TABLE_HEADER_BYTES + i * SP_ENTRY_BYTES];
        u32 type;
        u64 loop, end, loopLast, current, adpcm = 0;
        if (s.format == SPBankSound::Format::Adpcm) {
            SPEncodedSound enc;
            if (!SPEncodeAdpcm(s, enc, error)) return false;
            d.insert(d.end(), enc.data.begin(), enc.data.end());
            // Two nibbles to the byte: data at byte 64 has base 128, and its first sample lies at
            // nibble 130.
            const u64 base = at * 2;
            type = s.loop ? SP_TYPE_ADPCM_LOOPED : SP_TYPE_ADPCM_ONESHOT;
            current = base + enc.header.currentAddr;
            // Taken from the sample count because the encoded header's end address is the loop end
            // when the sound loops.
            end = base + AXAdpcm::NibbleOfSample(count - 1);
            loop = base + (s.loop ? enc.header.loopStart : 2);
            loopLast = s.loop ? base + enc.header.endAddr : end;
            while (t.size() % 8) t.push_back(0);
            adpcm = t.size();
            t.resize(t.size() + SP_ADPCM_BYTES, 0);
            u8* a = &t[adpcm];
            for (int c = 0; c < 16; ++c) StoreLE16(a + 2 * c, static_cast<u16>(enc.header.state.coef[c]));
            // Gain and starting history, at 32, 36 and 38, stay 0: the encoder also began from two
            // zero samples.
            StoreLE16(a + 34, enc.header.state.pred_scale);
            StoreLE16(a + 40, enc.header.state.loop_pred_scale);
            StoreLE16(a + 42, static_cast<u16>(enc.header.state.loop_yn1));
            StoreLE16(a + 44, static_cast<u16>(enc.header.state.loop_yn2));
            e = &t[SP_TABLE_HEADER_BYTES + i * SP_ENTRY_BYTES];  // the table may have moved
        } else if (s.format == SPBankSound::Format::Pcm16) {
            for (s16 v : s.pcm) {
                u8 b[2];
                std::memcpy(b, &v, 2);  // host order: the voices read these in place
                d.push_back(b[0]);
                d.push_back(b[1]);
            }
            const u64 base = at / 2;
            type = s.loop ? SP_TYPE_PCM16_LOOPED : SP_TYPE_PCM16_ONESHOT;
            current = base;
            end = base + count - 1;
            loop = base + (s.loop ? s.loopStart : 0);
            loopLast = base + (s.loop ? loopEnd : count - 1);
        } else {
            // Keeps the upper byte as a signed sample: 0x1234 becomes 0x12, and -1 stays -1.
            for (s16 v : s.pcm) d.push_back(static_cast<u8>(static_cast<s8>(v >> 8)));
            const u64 base = at;
            type = s.loop ? SP_TYPE_PCM8_LOOPED : SP_TYPE_PCM8_ONESHOT;
            current = base;
            end = base + count - 1;
            loop = base + (s.loop ? s.loopStart : 0);
            loopLast = base + (s.loop ? loopEnd : count - 1);
        }
        // The limit is itself a multiple of 32, so the padding added later cannot push a size past
        // what its 32-bit field holds.
        if (d.size() > 0xFFFFFFE0u || t.size() > 0xFFFFFFE0u) return Fail(error, "the bank outgrows 4 GB");
        StoreLE32(e, type);
        StoreLE32(e + 4, s.sampleRate);
        StoreLE64(e + 8, loop);
        StoreLE64(e + 16, loopLast);
        StoreLE64(e + 24, end);
        StoreLE64(e + 32, current);
        StoreLE64(e + 40, adpcm);
    }
    while (d.size() % kSampleAlign) d.push_back(0);
    while (t.size() % kSampleAlign) t.push_back(0);
    // The header waits until the padding is done, since the sizes it records include it.
    StoreLE32(&t[0], static_cast<u32>(m_sounds.size()));
    StoreLE32(&t[4], SP_TAG_FILE);
    StoreLE32(&t[8], static_cast<u32>(t.size()));
    StoreLE32(&t[12], static_cast<u32>(d.size()));
    table.swap(t);
    samples.swap(d);
    return true;
}
