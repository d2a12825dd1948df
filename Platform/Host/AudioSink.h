// Where the mixed sound goes: the stand-in's setting RR_AUDIO chooses the SDL2 audio
// device ("sdl"), a WAV file (a name ending in ".wav"), or nothing (empty).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace Host {

class AudioSink {
public:
    virtual ~AudioSink() = default;
    // Takes frames of interleaved stereo 16-bit samples.
    virtual void Write(const int16_t* samples, uint32_t frames) = 0;
    // Makes what was written so far lasting (a WAV file's header is brought up to date).
    virtual void Commit() {}
    // Frames written but not played yet, for a sink that plays in real time; -1 for a
    // sink that takes samples as fast as they come.
    virtual int64_t QueuedFrames() const { return -1; }
    virtual const char* Name() const = 0;
};

// Discards everything.
class SilentSink : public AudioSink {
public:
    void Write(const int16_t*, uint32_t) override {}
    const char* Name() const override { return "silence"; }
};

// The sink the setting asks for, at the given rate. A sink that cannot be opened is
// reported through the OS log and replaced by silence.
std::unique_ptr<AudioSink> OpenAudioSink(const std::string& setting, uint32_t sampleRate);

}  // namespace Host
