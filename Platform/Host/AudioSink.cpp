/*
 * Turns the audio setting into a sink that is ready to take samples. A device or file sink is
 * returned only once its Open succeeds; every other path ends at the silent sink, so the caller
 * gets a usable object and never null.
 */
#include "Platform/Host/AudioSink.h"

#include "Platform/Host/SdlAudioSink.h"
#include "Platform/Host/WavFileSink.h"
#include "Platform/OS/OS.h"

namespace Host {

namespace {

// Lowers only ASCII capitals, independent of the locale, so "Take.WAV" matches.
bool EndsWithWav(const std::string& s) {
    if (s.size() < 4) return false;
    std::string tail = s.substr(s.size() - 4);
    for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return tail == ".wav";
}

}  // namespace

std::unique_ptr<AudioSink> OpenAudioSink(const std::string& setting, uint32_t sampleRate) {
    if (setting.empty()) return std::make_unique<SilentSink>();
    if (setting == "sdl") {
        auto sink = std::make_unique<SdlAudioSink>();
        if (sink->Open(sampleRate)) return sink;
    } else if (EndsWithWav(setting)) {
        auto sink = std::make_unique<WavFileSink>();
        if (sink->Open(setting, sampleRate)) return sink;
        OSReport("audio: cannot write \"%s\"; the sound is discarded\n", setting.c_str());
    } else {
        OSReport("audio: unknown output \"%s\" (sdl, a .wav file, or empty); the sound is discarded\n",
                 setting.c_str());
    }
    return std::make_unique<SilentSink>();
}

}  // namespace Host
