// Pictures as PNG files (8-bit RGB), for frame dumps and image comparisons.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Host {

// Writes width x height pixels of R, G, B bytes; false when the file cannot be written.
bool WritePng(const std::string& path, const uint8_t* rgb, uint32_t width, uint32_t height);
// Reads an 8-bit RGB or RGBA PNG as R, G, B bytes; false when the file is missing or not
// such a picture.
bool ReadPng(const std::string& path, std::vector<uint8_t>& rgb, uint32_t& width, uint32_t& height);

}  // namespace Host
