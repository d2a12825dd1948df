// adpcmwrite: writes a single sound file or a disc stream file (docs/formats/sound.md)
// from a WAV file.
//
//   adpcmwrite [--loop START[:END]] <in.wav> <out>     single sound file (channels mixed to mono)
//   adpcmwrite --stream [--loop] <in.wav> <out>        stereo disc stream at 32768 Hz
//
// START and END are sample numbers (END the last sample of the loop, the last sample of
// the sound when left out).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Host/WavFile.h"
#include "Platform/SP/SPBankWriter.h"
#include "Platform/SP/SPStreamWriter.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: adpcmwrite [--loop START[:END]] <in.wav> <out>\n"
                 "       adpcmwrite --stream [--loop] <in.wav> <out>\n");
    return 2;
}

// Reads "1200" as start 1200 and end 0, and "1200:5000" as both. Text without digits on either
// side of the colon, or with anything left over, is refused, and both outputs are then left as
// they were.
bool ParseLoop(const char* text, u32* start, u32* end) {
    char* rest = nullptr;
    unsigned long s = std::strtoul(text, &rest, 10);
    unsigned long e = 0;
    if (rest == text) return false;
    if (*rest == ':') {
        const char* from = rest + 1;
        e = std::strtoul(from, &rest, 10);
        if (rest == from) return false;
    }
    if (*rest || s > 0xFFFFFFFFul || e > 0xFFFFFFFFul) return false;
    *start = static_cast<u32>(s);
    *end = static_cast<u32>(e);
    return true;
}

bool WriteFile(const char* path, const std::vector<u8>& bytes) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The close comes first in the expression so that the file is closed even after a short write.
    // Buffered bytes may only fail to reach the disk at this point, so its result counts too.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    bool stream = false, loop = false;
    u32 loopStart = 0, loopEnd = 0;
    int i = 1;
    // Options end at the first argument without a leading dash, so they must stand before the two
    // file names.
    for (; i < argc && argv[i][0] == '-'; ++i) {
        if (std::strcmp(argv[i], "--stream") == 0) {
            stream = true;
        } else if (std::strcmp(argv[i], "--loop") == 0) {
            loop = true;
            // A digit at the start of the next argument marks it as the range. After "--stream" no
            // range is taken, so there "--loop" is a bare switch and "--stream" has to come first.
            if (!stream && i + 1 < argc && argv[i + 1][0] >= '0' && argv[i + 1][0] <= '9') {
                if (!ParseLoop(argv[++i], &loopStart, &loopEnd)) return Usage();
            }
        } else {
            return Usage();
        }
    }
    if (argc - i != 2) return Usage();
    Host::WavSound wav;
    std::string why;
    if (!Host::ReadWav(argv[i], wav, &why)) {
        std::fprintf(stderr, "adpcmwrite: %s: %s\n", argv[i], why.c_str());
        return 1;
    }
    std::vector<u8> out;
    if (stream) {
        if (wav.channels > 2) {
            std::fprintf(stderr, "adpcmwrite: a stream is mono or stereo\n");
            return 1;
        }
        if (!SPWriteStreamFile(wav, loop, out, &why)) {
            std::fprintf(stderr, "adpcmwrite: %s\n", why.c_str());
            return 1;
        }
    } else {
        SPBankSound sound;
        sound.sampleRate = wav.sampleRate;
        sound.pcm.resize(wav.Frames());
        // Averages the channels of each frame. The sum is 32 bits wide because two 16-bit samples
        // can exceed 16 bits: 30000 and 20001 add up to 50001, and the division cuts that to
        // 25000.
        for (u32 f = 0; f < wav.Frames(); ++f) {
            s32 sum = 0;
            // Samples are interleaved by frame: in a stereo file, frame 3 is at indices 6 and 7.
            for (u32 c = 0; c < wav.channels; ++c) sum += wav.samples[f * wav.channels + c];
            sound.pcm[f] = static_cast<s16>(sum / static_cast<s32>(wav.channels));
        }
        sound.loop = loop;
        sound.loopStart = loopStart;
        sound.loopEnd = loopEnd;
        if (!SPWriteAdpcmFile(sound, out, &why)) {
            std::fprintf(stderr, "adpcmwrite: %s\n", why.c_str());
            return 1;
        }
    }
    // The output is opened only once the encoding has succeeded, so a refused sound leaves an
    // existing file untouched.
    if (!WriteFile(argv[i + 1], out)) {
        std::fprintf(stderr, "adpcmwrite: cannot write %s\n", argv[i + 1]);
        return 1;
    }
    return 0;
}
