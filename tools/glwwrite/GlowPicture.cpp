/*
 * Computes a glow texture in memory and saves it through libpng's simplified write API. The writer
 * builds the whole picture first, so a failure can only come from the PNG step.
 */
#include "tools/glwwrite/GlowPicture.h"

#include <png.h>

#include <algorithm>
#include <cmath>

namespace GlwWrite {

std::vector<uint8_t> GlowPicture(uint32_t side) {
    std::vector<uint8_t> rgba(static_cast<size_t>(side) * side * 4, 255);
    const double half = side * 0.5;
    for (uint32_t y = 0; y < side; ++y) {
        for (uint32_t x = 0; x < side; ++x) {
            const double r = std::hypot(x + 0.5 - half, y + 0.5 - half) / half;
            const double left = std::max(0.0, 1.0 - r);
            // Distances run from texel centres. With side 2, each centre has r = 0.707, leaving
            // 0.293, and 255 x 0.293 squared rounds to 22. Corners past the rim were clamped to 0,
            // as squaring a negative rest would brighten them again.
            rgba[(static_cast<size_t>(y) * side + x) * 4 + 3] = static_cast<uint8_t>(std::lround(255.0 * left * left));
        }
    }
    return rgba;
}

bool WriteGlowPicture(const std::string& path, uint32_t side, std::string& error) {
    const std::vector<uint8_t> rgba = GlowPicture(side);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = side;
    image.height = side;
    image.format = PNG_FORMAT_RGBA;
    const int ok = png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), static_cast<png_int_32>(side * 4), nullptr);
    png_image_free(&image);
    if (!ok) error = "cannot write the glow picture " + path;
    return ok != 0;
}

}  // namespace GlwWrite
