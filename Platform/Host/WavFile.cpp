/*
 * Turns WAV data into interleaved 16-bit samples and writes such samples back as 16-bit PCM.
 * ParseWav walks the RIFF chunks and passes each stored value through Sample. EncodeWav builds a
 * whole file in memory, while WavWriter grows one on disk: Open writes a header with zero sizes,
 * Append adds samples, and Commit or Close patches the sizes. Both ways of writing share the
 * 44-byte layout made by Header.
 */
#include "Platform/Host/WavFile.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "Platform/Host/ByteOrder.h"

namespace Host {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// RIFF sizes are 32-bit: the largest data chunk a header can describe.
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36;

// Returns false so that callers can report and leave in one statement; error may be null.
bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

// Brings one stored value to 16 bits. The caller has already checked the format and size, so float
// means 32 bits and the default case is 32-bit integer.
int16_t Sample(const uint8_t* p, uint16_t format, uint16_t bits) {
    if (format == kFormatFloat) {
        float f = LoadLEFloat(p);
        if (!(f == f)) f = 0.0f;  // NaN
        // Clamped before scaling, as louder values would not fit 16 bits. Full scale maps to 32767
        // and -32767, so -32768 never comes from float input.
        f = std::fmax(-1.0f, std::fmin(1.0f, f));
        return static_cast<int16_t>(std::lrint(f * 32767.0f));
    }
    switch (bits) {
        // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and
        // 255 becomes 32512.
        case 8: return static_cast<int16_t>((int(p[0]) - 128) << 8);
        case 16: return static_cast<int16_t>(LoadLE16(p));
        // Keeps the upper two of three little-endian bytes; the lowest is cut off, not rounded.
        case 24: return static_cast<int16_t>(LoadLE16(p + 1));
        default: return static_cast<int16_t>(LoadLE16(p + 2));
    }
}

void Header(uint8_t* h, uint32_t sampleRate, uint16_t channels, uint64_t dataBytes) {
    // Capped so that 36 + data, the RIFF size below, still fits 32 bits.
    uint32_t data = static_cast<uint32_t>(dataBytes > kMaxDataBytes ? kMaxDataBytes : dataBytes);
    std::memcpy(h, "RIFF", 4);
    StoreLE32(h + 4, 36 + data);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    StoreLE32(h + 16, 16);
    StoreLE16(h + 20, kFormatPcm);
    StoreLE16(h + 22, channels);
    StoreLE32(h + 24, sampleRate);
    StoreLE32(h + 28, sampleRate * channels * 2u);
    StoreLE16(h + 32, static_cast<uint16_t>(channels * 2u));
    StoreLE16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    StoreLE32(h + 40, data);
}

}  // namespace

// Fills out only once a data chunk has passed the checks, so a failure leaves it unchanged. Later
// chunks are not read.
bool ParseWav(const uint8_t* bytes, size_t size, WavSound& out, std::string* error) {
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
        return Fail(error, "not a RIFF WAVE file");
    }
    uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0;
    bool haveFormat = false;
    size_t at = 12;
    while (at + 8 <= size) {
        const uint8_t* chunk = bytes + at;
        uint64_t length = LoadLE32(chunk + 4);
        const uint8_t* body = chunk + 8;
        // Cannot wrap below zero, since the loop condition keeps the 8-byte chunk header inside
        // the buffer.
        uint64_t available = size - at - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16 || length > available) return Fail(error, "truncated format chunk");
            format = LoadLE16(body);
            channels = LoadLE16(body + 2);
            rate = LoadLE32(body + 4);
            blockAlign = LoadLE16(body + 12);
            bits = LoadLE16(body + 14);
            if (format == kFormatExtensible) {
                if (length < 40) return Fail(error, "truncated extensible format chunk");
                format = LoadLE16(body + 24);  // the sub-format GUID begins with the format tag
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return Fail(error, "data before the format chunk");
            if (format != kFormatPcm && format != kFormatFloat) return Fail(error, "not PCM or float samples");
            if (format == kFormatFloat && bits != 32) return Fail(error, "float samples must be 32-bit");
            if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return Fail(error, "unsupported sample size");
            if (channels < 1 || channels > 8) return Fail(error, "unsupported channel count");
            if (rate < 1000 || rate > 192000) return Fail(error, "unsupported sample rate");
            // With the checks above this also makes blockAlign nonzero for the division below;
            // 16-bit stereo must give 4.
            if (blockAlign != channels * (bits / 8)) return Fail(error, "inconsistent block alignment");
            if (length > available) length = available;  // a writer that never fixed its sizes
            // An incomplete last frame is dropped: 10 bytes at 4 a frame give 2 frames.
            uint64_t frames = length / blockAlign;
            out.sampleRate = rate;
            out.channels = channels;
            out.samples.resize(frames * channels);
            for (uint64_t i = 0; i < frames * channels; ++i) {
                out.samples[i] = Sample(body + i * (bits / 8), format, bits);
            }
            return true;
        }
        if (length > available) break;
        // Chunks are padded to an even length, so one of 5 bytes moves on by 14: 8 for its header,
        // 5 for the body and 1 for padding.
        at += 8 + length + (length & 1);
    }
    return Fail(error, haveFormat ? "no data chunk" : "no format chunk");
}

bool ReadWav(const std::string& path, WavSound& out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(error, "cannot open the file");
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseWav(bytes.data(), bytes.size(), out, error);
}

std::vector<uint8_t> EncodeWav(const WavSound& sound) {
    std::vector<uint8_t> bytes(44 + sound.samples.size() * 2);
    Header(bytes.data(), sound.sampleRate, sound.channels, sound.samples.size() * 2);
    for (size_t i = 0; i < sound.samples.size(); ++i) {
        StoreLE16(&bytes[44 + 2 * i], static_cast<uint16_t>(sound.samples[i]));
    }
    return bytes;
}

bool WriteWav(const std::string& path, const WavSound& sound) {
    std::vector<uint8_t> bytes = EncodeWav(sound);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that the file is closed even after a short write; its own result
    // counts because buffered bytes may fail only then.
    return std::fclose(f) == 0 && ok;
}

bool WavWriter::Open(const std::string& path, uint32_t sampleRate, uint16_t channels) {
    // Finishes a file still open from an earlier call before its handle is replaced.
    Close();
    m_file = std::fopen(path.c_str(), "wb");
    if (!m_file) return false;
    m_channels = channels;
    m_frames = 0;
    // A value no frame count reaches, so the Commit below does not return early at zero frames and
    // flushes the header.
    m_committed = ~uint64_t(0);
    uint8_t h[44];
    Header(h, sampleRate, channels, 0);
    // The rate is kept in the header: Commit rewrites only the two sizes.
    std::fwrite(h, 1, sizeof h, m_file);
    Commit();
    return true;
}

void WavWriter::Append(const int16_t* samples, uint32_t frames) {
    if (!m_file || frames == 0) return;
    // Frames that still fit under the size limit. In stereo a frame is 4 bytes, so a file holds
    // 1073741814 frames; what goes beyond is dropped.
    uint64_t room = kMaxDataBytes / (2u * m_channels) - m_frames;
    if (frames > room) frames = static_cast<uint32_t>(room);
    std::vector<uint8_t> bytes(static_cast<size_t>(frames) * m_channels * 2);
    for (size_t i = 0; i < bytes.size() / 2; ++i) StoreLE16(&bytes[2 * i], static_cast<uint16_t>(samples[i]));
    std::fwrite(bytes.data(), 1, bytes.size(), m_file);
    m_frames += frames;
}

// Makes the file on disk a complete WAV up to the last appended frame, and does nothing if no
// frame was added since the last time.
void WavWriter::Commit() {
    if (!m_file || m_committed == m_frames) return;
    uint64_t data = m_frames * m_channels * 2;
    uint8_t size[4];
    // Remembered because the patches at offsets 4 and 40 move the file position; without the
    // return to it, the next Append would overwrite samples from offset 44.
    long end = std::ftell(m_file);
    StoreLE32(size, static_cast<uint32_t>(36 + data));
    std::fseek(m_file, 4, SEEK_SET);
    std::fwrite(size, 1, 4, m_file);
    StoreLE32(size, static_cast<uint32_t>(data));
    std::fseek(m_file, 40, SEEK_SET);
    std::fwrite(size, 1, 4, m_file);
    std::fseek(m_file, end, SEEK_SET);
    std::fflush(m_file);
    m_committed = m_frames;
}

// Does nothing when no file is open, which lets Open call it every time.
void WavWriter::Close() {
    if (!m_file) return;
    Commit();
    std::fclose(m_file);
    m_file = nullptr;
}

}  // namespace Host
