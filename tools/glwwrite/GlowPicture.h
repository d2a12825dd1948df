// The halo picture the project's generators give their glows: a white disc whose alpha
// falls from opaque at the centre to nothing at the rim (with the square of the distance
// left to the rim), as an RGBA PNG.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace GlwWrite {

// side x side texels of R, G, B, A, rows top first.
std::vector<uint8_t> GlowPicture(uint32_t side);
// Writes the picture as a PNG file; false with a reason.
bool WriteGlowPicture(const std::string& path, uint32_t side, std::string& error);

}  // namespace GlwWrite
