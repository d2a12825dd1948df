/*
 * Turns PNG or JPEG bytes into an 8-bit RGBA TextureDesc and resizes such textures with a
 * separable tent filter. ReadPicture loads a file and hands its bytes to DecodePicture, which
 * picks the decoder by leading signature, not by file name; both decoders pass the header's
 * dimensions through SideTaken before writing pixels. Decoding keeps the picture's own size, so
 * fitting it with NearestTextureSide and ResampleTexture is left to the caller. A successful
 * decode and a resample both end in NoteTranslucence, which keeps the translucent flag in step
 * with the alpha bytes.
 */
#include "tools/worldbuild/TexturePicture.h"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace WorldBuild {

namespace {

// Runs on header dimensions alone, so an oversized picture is refused before its pixel buffer is
// allocated. On refusal the texture is left as it was.
bool SideTaken(uint32_t width, uint32_t height, TextureDesc& texture, std::string& error) {
    if (width == 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide) {
        error = "is " + std::to_string(width) + " x " + std::to_string(height) + ": pictures up to " +
                std::to_string(kMaxPictureSide) + " a side are taken (and resampled to at most " +
                std::to_string(kMaxTextureSide) + ")";
        return false;
    }
    texture.width = width;
    texture.height = height;
    // Widening the first factor makes the whole product size_t, so it is not computed in 32 bits.
    texture.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    return true;
}

bool DecodePng(const uint8_t* bytes, size_t size, TextureDesc& texture, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size)) {
        error = "is not a readable PNG";
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    if (!SideTaken(image.width, image.height, texture, error)) {
        png_image_free(&image);
        return false;
    }
    // A row stride of 0 means tightly packed rows, matching the width * height * 4 buffer from
    // SideTaken. This call also releases libpng's state, so the success path needs no
    // png_image_free.
    if (!png_image_finish_read(&image, nullptr, texture.rgba.data(), 0, nullptr)) {
        error = "is a damaged PNG";
        png_image_free(&image);
        return false;
    }
    return true;
}

// Every path after the handle is created reaches the single tjDestroy, so failures set ok instead
// of returning early.
bool DecodeJpeg(const uint8_t* bytes, size_t size, TextureDesc& texture, std::string& error) {
    tjhandle handle = tjInitDecompress();
    if (!handle) {
        error = "cannot be decoded (no JPEG decoder)";
        return false;
    }
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    unsigned char* data = const_cast<unsigned char*>(bytes);
    const unsigned long length = static_cast<unsigned long>(size);
    bool ok = tjDecompressHeader3(handle, data, length, &width, &height, &subsampling, &colourspace) == 0;
    if (!ok) {
        error = "is not a readable JPEG";
    } else if (SideTaken(static_cast<uint32_t>(width), static_cast<uint32_t>(height), texture, error)) {
        // A warning (a slightly damaged stream that still gave every row) keeps the picture.
        if (tjDecompress2(handle, data, length, texture.rgba.data(), width, 0, height, TJPF_RGBA, TJFLAG_ACCURATEDCT) != 0 &&
            tjGetErrorCode(handle) != TJERR_WARNING) {
            error = "is a damaged JPEG";
            ok = false;
        }
    } else {
        ok = false;
    }
    tjDestroy(handle);
    return ok;
}

}  // namespace

// On failure, error holds a phrase without a subject ("is a damaged PNG") for the caller to
// prefix. kind is set once a signature matches, even if decoding then fails, and is left untouched
// when neither matches.
bool DecodePicture(const uint8_t* bytes, size_t size, TextureDesc& texture, std::string& error, PictureKind* kind) {
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static const uint8_t kJpeg[3] = {0xFF, 0xD8, 0xFF};
    bool ok = false;
    // The size test must come first: it keeps memcmp from reading past the end of a short or empty
    // input.
    if (size >= sizeof kPng && std::memcmp(bytes, kPng, sizeof kPng) == 0) {
        ok = DecodePng(bytes, size, texture, error);
        if (kind) *kind = PictureKind::Png;
    } else if (size >= sizeof kJpeg && std::memcmp(bytes, kJpeg, sizeof kJpeg) == 0) {
        ok = DecodeJpeg(bytes, size, texture, error);
        if (kind) *kind = PictureKind::Jpeg;
    } else {
        error = "is neither PNG nor JPEG";
    }
    if (!ok) return false;
    NoteTranslucence(texture);
    return true;
}

bool ReadPicture(const std::string& path, TextureDesc& texture, std::string& error, PictureKind* kind) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "missing texture file: " + path;
        return false;
    }
    // The extra parentheses around the first iterator stop this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    if (!DecodePicture(bytes.data(), bytes.size(), texture, why, kind)) {
        error = "texture file " + path + " " + why;
        return false;
    }
    return true;
}

// Rounds to the closer power of two below the cap, ties going up: 5 gives 4 (1 away against 3), 6
// gives 8 (2 against 2).
uint32_t NearestTextureSide(uint32_t side) {
    if (side >= kMaxTextureSide) return kMaxTextureSide;
    uint32_t lower = 1;
    while (lower * 2 <= side) lower *= 2;
    const uint32_t upper = lower * 2;
    return side - lower >= upper - side ? upper : lower;
}

namespace {

// One axis of the tent filter: weights of the source texels for each new texel.
struct Tap {
    // weights[k] applies to source texel first + k.
    uint32_t first;
    std::vector<float> weights;
};

// From 4 texels to 2, scale and radius are 2 and the first centre is 0.5. Texels -1 to 2 weigh
// 0.25, 0.75, 0.75, 0.25, which normalise to 0.125, 0.375, 0.375, 0.125; folding -1 onto 0 leaves
// 0.5, 0.375, 0.125.
std::vector<Tap> Taps(uint32_t from, uint32_t to) {
    std::vector<Tap> taps(to);
    const float scale = static_cast<float>(from) / static_cast<float>(to);
    // Shrinking widens the tent so that no source texel is skipped; enlarging keeps it at 1, which
    // is linear interpolation between neighbours.
    const float radius = std::max(1.0f, scale);
    for (uint32_t i = 0; i < to; ++i) {
        // The half-texel shifts line up texel centres, so equal sizes give centre == i and a plain
        // copy.
        const float centre = (static_cast<float>(i) + 0.5f) * scale - 0.5f;
        const int lo = static_cast<int>(std::ceil(centre - radius));
        const int hi = static_cast<int>(std::floor(centre + radius));
        std::vector<float> raw;
        float sum = 0.0f;
        for (int j = lo; j <= hi; ++j) {
            const float w = std::max(0.0f, 1.0f - std::fabs(static_cast<float>(j) - centre) / radius);
            raw.push_back(w);
            sum += w;
        }
        // Texels beyond the edge repeat the edge's: fold their weight onto it.
        Tap tap;
        tap.weights.assign(from, 0.0f);
        for (int j = lo; j <= hi; ++j) {
            const int k = std::min(std::max(j, 0), static_cast<int>(from) - 1);
            tap.weights[static_cast<size_t>(k)] += raw[static_cast<size_t>(j - lo)] / sum;
        }
        // Trims zero weights at both ends to shorten the inner loops of ResampleTexture; the
        // bounds keep at least one weight.
        uint32_t first = 0;
        while (first + 1 < from && tap.weights[first] == 0.0f) ++first;
        uint32_t last = from - 1;
        while (last > first && tap.weights[last] == 0.0f) --last;
        tap.weights = std::vector<float>(tap.weights.begin() + first, tap.weights.begin() + last + 1);
        tap.first = first;
        taps[i] = std::move(tap);
    }
    return taps;
}

}  // namespace

// Both the texture and the requested size must be non-zero. Alpha is filtered like the colour
// channels, without weighting colour by it.
void ResampleTexture(TextureDesc& texture, uint32_t width, uint32_t height) {
    const uint32_t w0 = texture.width, h0 = texture.height;
    const std::vector<Tap> across = Taps(w0, width), down = Taps(h0, height);
    // Rows first (w0 -> width), then columns (h0 -> height), in floats.
    std::vector<float> rows(static_cast<size_t>(width) * h0 * 4, 0.0f);
    for (uint32_t y = 0; y < h0; ++y)
        for (uint32_t x = 0; x < width; ++x)
            for (size_t k = 0; k < across[x].weights.size(); ++k)
                for (int c = 0; c < 4; ++c)
                    rows[(static_cast<size_t>(y) * width + x) * 4 + c] +=
                        across[x].weights[k] * texture.rgba[(static_cast<size_t>(y) * w0 + across[x].first + k) * 4 + c];
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c) {
                float v = 0.0f;
                for (size_t k = 0; k < down[y].weights.size(); ++k)
                    v += down[y].weights[k] * rows[((down[y].first + k) * width + x) * 4 + c];
                // Rounding and clamping come before the cast because float error can carry a sum
                // slightly past 255, and converting an out-of-range float is undefined.
                out[(static_cast<size_t>(y) * width + x) * 4 + c] =
                    static_cast<uint8_t>(std::min(255.0f, std::max(0.0f, std::round(v))));
            }
    texture.width = width;
    texture.height = height;
    texture.rgba.swap(out);
    // Filtering can change the answer: a lone alpha of 254 among 255s may round away to fully
    // opaque.
    NoteTranslucence(texture);
}

// Starts at byte 3, the first alpha, and steps one texel at a time. A single alpha below 255 sets
// the flag; an empty buffer leaves it false.
void NoteTranslucence(TextureDesc& texture) {
    texture.translucent = false;
    for (size_t i = 3; i < texture.rgba.size(); i += 4)
        if (texture.rgba[i] != 255) texture.translucent = true;
}

}  // namespace WorldBuild
