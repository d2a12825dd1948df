/*
 * Computes the skid texture texel by texel from two curves, one across the mark and one along it,
 * and writes it through libpng.
 */
#include "tools/trackgen/TrackPictures.h"

#include <png.h>

#include <cmath>

namespace TrackGen {

std::vector<uint8_t> SkidPicture(uint32_t side) {
    std::vector<uint8_t> rgba(static_cast<size_t>(side) * side * 4, 0);
    const double pi = 3.14159265358979;
    for (uint32_t y = 0; y < side; ++y) {
        // The tread's bands along the mark.
        const double band = 0.85 + 0.15 * std::cos(2.0 * pi * 4.0 * (y + 0.5) / side);
        for (uint32_t x = 0; x < side; ++x) {
            const double across = std::fabs(2.0 * (x + 0.5) / side - 1.0);
            // The fourth power keeps the middle nearly opaque: halfway to the edge about 0.94 is
            // left, at the outermost texel of side 32 about 0.12.
            const double edge = 1.0 - across * across * across * across;
            uint8_t* t = &rgba[(static_cast<size_t>(y) * side + x) * 4];
            t[0] = t[1] = t[2] = static_cast<uint8_t>(std::lround(40.0 * band));
            t[3] = static_cast<uint8_t>(std::lround(255.0 * edge * band));
        }
    }
    return rgba;
}

bool WriteSkidPicture(const std::string& path, uint32_t side, std::string& error) {
    const std::vector<uint8_t> rgba = SkidPicture(side);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = side;
    image.height = side;
    image.format = PNG_FORMAT_RGBA;
    const int ok =
        png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), static_cast<png_int_32>(side * 4), nullptr);
    png_image_free(&image);
    if (!ok) error = "cannot write the skid picture " + path;
    return ok != 0;
}

}  // namespace TrackGen
