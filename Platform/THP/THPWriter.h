// Writes movies in the project's container (docs/formats/movie.md), for tools/moviewrite
// and tests: pictures compressed as JPEG with libjpeg-turbo, sound split among the frames.
#pragma once
#include <string>
#include <vector>

#include "Platform/Host/WavFile.h"
#include "Platform/THP/THPFile.h"

struct THPMovieSource {
    u32 width = 0, height = 0;
    u32 rateNum = 30, rateDen = 1;
    // One picture per frame: rows top to bottom of R, G, B bytes.
    std::vector<std::vector<u8>> frames;
    // Sound tracks, all of one rate and channel count (1 or 2); each is cut or padded with
    // silence to the movie's length.
    std::vector<Host::WavSound> tracks;
    THPFile::AudioFormat audioFormat = THPFile::kPcm16;
    int quality = 90;  // JPEG quality, 1 to 100
};

// The file; false (with a reason) for a movie the container cannot hold.
bool THPWriteMovie(const THPMovieSource& source, std::vector<u8>& file, std::string* error = nullptr);
