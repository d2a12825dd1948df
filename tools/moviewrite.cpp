// moviewrite: writes a movie (docs/formats/movie.md) from PNG pictures, one per frame,
// and WAV files, one per sound track.
//
//   moviewrite [--fps N[/D]] [--quality Q] [--adpcm] [--track in.wav]... <out.thp> <frame.png>...
//
// Frames are shown at N/D per second (30 by default, at most 60); pictures are 1 to 1024
// pixels wide and high, all of one size. Tracks share one rate and channel count.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Host/PngFile.h"
#include "Platform/Host/WavFile.h"
#include "Platform/THP/THPWriter.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: moviewrite [--fps N[/D]] [--quality Q] [--adpcm] [--track in.wav]... <out.thp> "
                 "<frame.png>...\n");
    return 2;
}

bool ParseRate(const char* text, u32* num, u32* den) {
    unsigned n = 0, d = 1;
    char tail = 0;
    int got = std::sscanf(text, "%u/%u%c", &n, &d, &tail);
    if (got == 1 || got == 2) {
        *num = n;
        *den = d;
        return n > 0 && d > 0;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    THPMovieSource source;
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; ++i) {
        std::string option = argv[i];
        if (option == "--adpcm") {
            source.audioFormat = THPFile::kAdpcm;
            continue;
        }
        if (i + 1 >= argc) return Usage();
        const char* value = argv[++i];
        if (option == "--fps") {
            if (!ParseRate(value, &source.rateNum, &source.rateDen)) return Usage();
        } else if (option == "--quality") {
            source.quality = std::atoi(value);
        } else if (option == "--track") {
            Host::WavSound wav;
            std::string why;
            if (!Host::ReadWav(value, wav, &why)) {
                std::fprintf(stderr, "moviewrite: %s: %s\n", value, why.c_str());
                return 1;
            }
            source.tracks.push_back(wav);
        } else {
            return Usage();
        }
    }
    if (argc - i < 2) return Usage();
    const char* out = argv[i++];
    for (; i < argc; ++i) {
        std::vector<uint8_t> rgb;
        uint32_t w = 0, h = 0;
        if (!Host::ReadPng(argv[i], rgb, w, h)) {
            std::fprintf(stderr, "moviewrite: cannot read the picture %s\n", argv[i]);
            return 1;
        }
        if (source.frames.empty()) {
            source.width = w;
            source.height = h;
        } else if (w != source.width || h != source.height) {
            std::fprintf(stderr, "moviewrite: %s is not %ux%u like the first picture\n", argv[i], source.width,
                         source.height);
            return 1;
        }
        source.frames.push_back(rgb);
    }
    std::vector<u8> file;
    std::string why;
    if (!THPWriteMovie(source, file, &why)) {
        std::fprintf(stderr, "moviewrite: %s\n", why.c_str());
        return 1;
    }
    std::FILE* f = std::fopen(out, "wb");
    bool ok = f && std::fwrite(file.data(), 1, file.size(), f) == file.size();
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) {
        std::fprintf(stderr, "moviewrite: cannot write %s\n", out);
        return 1;
    }
    return 0;
}
