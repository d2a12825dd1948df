// WAV files (RIFF, "WAVE"): read by the tools that turn sound into the game's formats,
// written by the stand-in's WAV audio output and by tests.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Host {

// Sound as 16-bit samples, channels interleaved.
struct WavSound {
    uint32_t sampleRate = 0;
    uint16_t channels = 0;
    std::vector<int16_t> samples;
    uint32_t Frames() const { return channels ? static_cast<uint32_t>(samples.size() / channels) : 0; }
};

// Reads integer PCM of 8, 16, 24 or 32 bits or 32-bit float, one to eight channels, as
// 16-bit samples. False (with a reason) for anything else or a truncated file.
bool ParseWav(const uint8_t* bytes, size_t size, WavSound& out, std::string* error = nullptr);
bool ReadWav(const std::string& path, WavSound& out, std::string* error = nullptr);
// The 44-byte header and the samples of a 16-bit PCM file.
std::vector<uint8_t> EncodeWav(const WavSound& sound);
bool WriteWav(const std::string& path, const WavSound& sound);

// A 16-bit PCM file written as it grows. After each Commit the file on disc is a whole,
// valid WAV file, so it stays readable however the program ends.
class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter() { Close(); }
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    bool Open(const std::string& path, uint32_t sampleRate, uint16_t channels);
    // Appends frames of interleaved samples.
    void Append(const int16_t* samples, uint32_t frames);
    // Writes the sizes into the header and flushes.
    void Commit();
    void Close();
    bool IsOpen() const { return m_file != nullptr; }
    uint64_t FramesWritten() const { return m_frames; }

private:
    std::FILE* m_file = nullptr;
    uint16_t m_channels = 0;
    uint64_t m_frames = 0;
    uint64_t m_committed = ~uint64_t(0);
};

}  // namespace Host
