// The audio output written to a WAV file, 16-bit stereo at the mixer's rate. The file is
// a whole WAV file after every Commit.
#pragma once
#include <string>

#include "Platform/Host/AudioSink.h"
#include "Platform/Host/WavFile.h"

namespace Host {

class WavFileSink : public AudioSink {
public:
    bool Open(const std::string& path, uint32_t sampleRate) { return m_writer.Open(path, sampleRate, 2); }
    void Write(const int16_t* samples, uint32_t frames) override { m_writer.Append(samples, frames); }
    void Commit() override { m_writer.Commit(); }
    const char* Name() const override { return "wav"; }

private:
    WavWriter m_writer;
};

}  // namespace Host
