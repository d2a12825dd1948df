/*
 * Moves pictures between PNG files and tightly packed R, G, B rows through libpng's simplified
 * interface, where one png_image carries size and format from call to call.
 */
#include "Platform/Host/PngFile.h"

#include <png.h>

#include <cstdio>

namespace Host {

bool WritePng(const std::string& path, const uint8_t* rgb, uint32_t width, uint32_t height) {
    if (!rgb || width == 0 || height == 0) return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGB;
    int ok = png_image_write_to_file(&image, path.c_str(), 0, rgb, static_cast<png_int_32>(width * 3), nullptr);
    png_image_free(&image);
    return ok != 0;
}

bool ReadPng(const std::string& path, std::vector<uint8_t>& rgb, uint32_t& width, uint32_t& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    // The zero fill matters for pictures with alpha: given no background colour, libpng composites
    // them onto what the buffer holds, here black.
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    width = image.width;
    height = image.height;
    // Reached only after a full decode, so a failed read leaves the caller's outputs untouched.
    rgb.swap(pixels);
    png_image_free(&image);
    return true;
}

}  // namespace Host
