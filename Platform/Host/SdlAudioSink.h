// The audio output played through SDL2's audio device. Samples are queued; SDL converts
// them to the device's own format and rate.
#pragma once
#include <cstdint>

#include "Platform/Host/AudioSink.h"

namespace Host {

class SdlAudioSink : public AudioSink {
public:
    ~SdlAudioSink() override;
    // False (reported through the OS log) when no audio device can be opened.
    bool Open(uint32_t sampleRate);
    void Write(const int16_t* samples, uint32_t frames) override;
    int64_t QueuedFrames() const override;
    const char* Name() const override { return "sdl"; }

private:
    uint32_t m_device = 0;
};

}  // namespace Host
