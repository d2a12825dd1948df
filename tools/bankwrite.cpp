// bankwrite: writes a wave bank, the sound table "<base>.spt" and its samples
// "<base>.spd" (docs/formats/sound.md), one entry per sound in the order given.
//
//   bankwrite <base> <sound> ...
//
// A sound is a WAV file (channels mixed to mono) with options after colons:
//   loop            loops the whole sound;  loop=START or loop=START-END (sample numbers)
//   pcm16, pcm8     stores the samples as PCM instead of ADPCM
// e.g.  bankwrite sfx/Engine idle.wav:loop rev.wav:loop=1200 click.wav:pcm16
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Host/WavFile.h"
#include "Platform/SP/SPBankWriter.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: bankwrite <base> <in.wav[:loop[=START[-END]]][:pcm16|:pcm8]> ...\n");
    return 2;
}

// Ten characters are enough for 4294967295, the largest 32-bit value. Empty text is refused first,
// because strtoul would stop at its end and make it look like a valid 0.
bool Number(const std::string& text, u32* value) {
    if (text.empty() || text.size() > 10) return false;
    char* end = nullptr;
    unsigned long v = std::strtoul(text.c_str(), &end, 10);
    if (*end || v > 0xFFFFFFFFul) return false;
    *value = static_cast<u32>(v);
    return true;
}

// Splits the argument at its colons: "rev.wav:loop=1200" gives the path "rev.wav" and one option.
// An unknown option fails the whole argument, and of two formats the later one holds.
bool ParseSound(const std::string& text, SPBankSound* sound, std::string* path) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t colon; (colon = text.find(':', start)) != std::string::npos; start = colon + 1) {
        parts.push_back(text.substr(start, colon - start));
    }
    // The piece after the last colon has no colon to end it. Without any colon this is the whole
    // text, so parts[0] exists in every case.
    parts.push_back(text.substr(start));
    *path = parts[0];
    for (size_t i = 1; i < parts.size(); ++i) {
        const std::string& o = parts[i];
        if (o == "pcm16") {
            sound->format = SPBankSound::Format::Pcm16;
        } else if (o == "pcm8") {
            sound->format = SPBankSound::Format::Pcm8;
        } else if (o == "loop") {
            sound->loop = true;
        } else if (o.compare(0, 5, "loop=") == 0) {
            sound->loop = true;
            std::string range = o.substr(5);
            size_t dash = range.find('-');
            // Without a dash, substr up to npos takes the whole range, so "1200" sets only the
            // start and loopEnd keeps the value it had. "1200-5000" sets both.
            if (!Number(range.substr(0, dash), &sound->loopStart)) return false;
            if (dash != std::string::npos && !Number(range.substr(dash + 1), &sound->loopEnd)) return false;
        } else {
            return false;
        }
    }
    return true;
}

bool WriteFile(const std::string& path, const std::vector<u8>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closed even when the write came up short; a failure to flush the last bytes shows up here.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const std::string base = argv[1];
    SPBankWriter writer;
    for (int i = 2; i < argc; ++i) {
        // A fresh sound per argument, so that the options of one do not carry over to the next.
        SPBankSound sound;
        std::string path, why;
        if (!ParseSound(argv[i], &sound, &path)) return Usage();
        Host::WavSound wav;
        if (!Host::ReadWav(path, wav, &why)) {
            std::fprintf(stderr, "bankwrite: %s: %s\n", path.c_str(), why.c_str());
            return 1;
        }
        sound.sampleRate = wav.sampleRate;
        sound.pcm.resize(wav.Frames());
        // Mixes the interleaved channels to their average, summed in 32 bits so that loud channels
        // do not overflow: 30000 and 10000 give 20000.
        for (u32 f = 0; f < wav.Frames(); ++f) {
            s32 sum = 0;
            for (u32 c = 0; c < wav.channels; ++c) sum += wav.samples[f * wav.channels + c];
            sound.pcm[f] = static_cast<s16>(sum / static_cast<s32>(wav.channels));
        }
        writer.Add(sound);
    }
    std::vector<u8> table, samples;
    std::string why;
    // Both files are built in memory after every sound has been read, so a bad WAV file or a
    // refused bank leaves the files on disk as they were.
    if (!writer.Write(table, samples, &why)) {
        std::fprintf(stderr, "bankwrite: %s\n", why.c_str());
        return 1;
    }
    // The table goes first; if it fails, the samples are not written.
    if (!WriteFile(base + ".spt", table) || !WriteFile(base + ".spd", samples)) {
        std::fprintf(stderr, "bankwrite: cannot write %s.spt and %s.spd\n", base.c_str(), base.c_str());
        return 1;
    }
    return 0;
}
