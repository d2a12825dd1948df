// Movies of known colours and sounds on a disc folder of their own, and the libraries the
// player stands on, in lockstep mode.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/THP/THPDecoder.h"
#include "Platform/THP/THPWriter.h"

namespace MovieTest {

// The colour of frame k of the test movies, a movie of n frames of w x h, each one colour,
// at fps with tracks of 32 kHz mono sound whose frame k holds the value
// (track + 1) * 1000 + k * 100 throughout, its file, and the RGBA pixel (x, y) of frame
// k's picture as the decoder gives it. (Inline: the thread tests build without the other
// test sources.)
inline const u8* Colour(u32 k) {
    static const u8 colours[10][3] = {{200, 30, 30},  {30, 200, 30}, {30, 30, 200}, {220, 220, 40}, {40, 220, 220},
                                      {220, 40, 220}, {250, 250, 250}, {10, 10, 10}, {128, 64, 0},  {0, 128, 64}};
    return colours[k % 10];
}

inline THPMovieSource ColourMovie(u32 n, u32 w, u32 h, u32 fps, u32 tracks, THPFile::AudioFormat format = THPFile::kPcm16) {
    THPMovieSource s;
    s.width = w;
    s.height = h;
    s.rateNum = fps;
    s.rateDen = 1;
    s.audioFormat = format;
    for (u32 k = 0; k < n; ++k) {
        std::vector<u8> rgb(w * h * 3);
        for (u32 i = 0; i < w * h; ++i)
            for (int c = 0; c < 3; ++c) rgb[3 * i + c] = Colour(k)[c];
        s.frames.push_back(rgb);
    }
    const u32 perFrame = 32000 / fps;
    for (u32 t = 0; t < tracks; ++t) {
        Host::WavSound sound;
        sound.sampleRate = 32000;
        sound.channels = 1;
        for (u32 k = 0; k < n; ++k) sound.samples.insert(sound.samples.end(), perFrame, static_cast<s16>((t + 1) * 1000 + k * 100));
        s.tracks.push_back(sound);
    }
    return s;
}

inline std::vector<u8> Write(const THPMovieSource& source) {
    std::vector<u8> file;
    std::string why;
    EXPECT_TRUE(THPWriteMovie(source, file, &why)) << why;
    return file;
}

inline std::vector<u8> DecodedPixel(const std::vector<u8>& movie, u32 k, u32 x, u32 y) {
    THPFile::Header h;
    std::vector<THPFile::Entry> table;
    EXPECT_TRUE(THPFile::ParseMovie(movie.data(), movie.size(), h, table));
    THPFile::Record r;
    EXPECT_TRUE(THPFile::ParseRecord(movie.data() + table[k].offset, table[k].bytes, h, r));
    std::vector<u8> rgba(h.width * h.height * 4);
    THPDecoder::Jpeg jpeg;
    EXPECT_TRUE(jpeg.Decode(movie.data() + table[k].offset + r.videoOffset, r.videoBytes, h.width, h.height, rgba.data()));
    return std::vector<u8>(rgba.begin() + 4 * (y * h.width + x), rgba.begin() + 4 * (y * h.width + x) + 4);
}

}  // namespace MovieTest
