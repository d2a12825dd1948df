/*
 * Queues 16-bit stereo samples on an SDL audio device. A nonzero m_device means that both the
 * device and SDL's audio subsystem are held, so the destructor releases both, while a failed Open
 * leaves neither.
 */
#include "Platform/Host/SdlAudioSink.h"

#include <SDL.h>

#include "Platform/OS/OS.h"

namespace Host {

SdlAudioSink::~SdlAudioSink() {
    if (m_device) {
        SDL_CloseAudioDevice(m_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool SdlAudioSink::Open(uint32_t sampleRate) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        OSReport("audio: cannot start SDL audio: %s\n", SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(sampleRate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = nullptr;  // queued
    SDL_AudioSpec have{};
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_device == 0) {
        OSReport("audio: cannot open an SDL audio device: %s\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // SDL opens devices paused; without this the queue would fill and never play.
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void SdlAudioSink::Write(const int16_t* samples, uint32_t frames) {
    // A frame is 4 bytes, two channels of 2 bytes. Without a device the samples are dropped.
    if (m_device) SDL_QueueAudio(m_device, samples, frames * 4u);
}

int64_t SdlAudioSink::QueuedFrames() const { return m_device ? SDL_GetQueuedAudioSize(m_device) / 4 : 0; }

}  // namespace Host
