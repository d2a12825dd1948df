/*
 * Draws the oval from above and writes the matrix that places world points on that drawing.
 * MapTransform is the one source of scale and offset: MapPicture inverts it for each texel and
 * MapSettings prints it, so both need the same side for picture and settings to match.
 * WriteTrackMapFiles makes the folders, then writes the map picture, the settings and the dot in
 * that order, stopping at the first failed write.
 */
#include "tools/trackgen/TrackMapPicture.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace TrackGen {

namespace {

// Kept free at both edges of the picture, hence taken off twice in the scale.
constexpr double kMarginTexels = 8.0;

// Distance of a ground point from the oval's centre line: the straights run along z at
// x = +-radius from 0 to straight, the bends are half circles round (0, 0) and
// (0, straight).
double CentreLineDistance(const STrackSource& source, double x, double z) {
    if (z >= 0.0 && z <= source.straight) return std::min(std::fabs(x - source.radius), std::fabs(x + source.radius));
    // Beyond a straight's end the bend's centre on that side counts. At z = 0 and z = straight
    // both formulas agree, so the road has no seam there.
    const double cz = z > source.straight ? source.straight : 0.0;
    return std::fabs(std::hypot(x, z - cz) - source.radius);
}

}  // namespace

NOX::GMatrix MapTransform(const STrackSource& source, uint32_t side) {
    const double reach = source.radius + source.width * 0.5;
    const double spanX = 2.0 * reach;
    const double spanZ = source.straight + 2.0 * reach;
    // The longer span decides: radius 100, width 20 and straight 300 span 220 by 520, so at side
    // 256 the scale is 240 / 520, about 0.46.
    const double scale = (side - 2.0 * kMarginTexels) / std::max(spanX, spanZ);
    const double centreZ = source.straight * 0.5;
    NOX::GMatrix t(NOX::GMatrix::IdentityFlag);
    t(0, 0) = static_cast<float>(scale);
    t(2, 2) = static_cast<float>(scale);
    t(3, 0) = static_cast<float>(side * 0.5);
    // The oval is centred on x = 0 but on z = straight / 2, so only z needs this shift. In the
    // same example z = -110 lands on texel 8 and z = 410 on 248.
    t(3, 2) = static_cast<float>(side * 0.5 - scale * centreZ);
    return t;
}

std::vector<uint8_t> MapPicture(const STrackSource& source, uint32_t side) {
    const NOX::GMatrix t = MapTransform(source, side);
    std::vector<uint8_t> rgba(static_cast<size_t>(side) * side * 4);
    for (uint32_t v = 0; v < side; ++v) {
        for (uint32_t u = 0; u < side; ++u) {
            // The transform solved backwards for the texel's centre, hence the 0.5.
            const double x = (u + 0.5 - t(3, 0)) / t(0, 0);
            const double z = (v + 0.5 - t(3, 2)) / t(2, 2);
            const bool road = CentreLineDistance(source, x, z) <= source.width * 0.5;
            uint8_t* p = &rgba[(static_cast<size_t>(v) * side + u) * 4];
            p[0] = road ? 170 : 40;
            p[1] = road ? 170 : 70;
            p[2] = road ? 170 : 40;
            p[3] = 255;
        }
    }
    return rgba;
}

std::string MapSettings(const STrackSource& source, uint32_t side) {
    const NOX::GMatrix t = MapTransform(source, side);
    std::string text = "[TrackMap]\nTextureSize = " + std::to_string(side) + " " + std::to_string(side) + "\nTransform =";
    for (float value : t.m) {
        char number[32];
        // Nine significant digits are enough for a float to be read back unchanged.
        std::snprintf(number, sizeof number, " %.9g", static_cast<double>(value));
        text += number;
    }
    return text + "\n";
}

namespace {

bool WritePicture(const std::vector<uint8_t>& rgba, uint32_t side, const std::string& path, std::string& error) {
    // libpng expects the struct zeroed, with its version set, before the write call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = side;
    image.height = side;
    image.format = PNG_FORMAT_RGBA;
    const bool written =
        png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), static_cast<png_int_32>(side * 4), nullptr) != 0;
    png_image_free(&image);
    if (!written) error = "cannot write " + path;
    return written;
}

}  // namespace

std::vector<uint8_t> MapDotPicture(uint32_t side) {
    std::vector<uint8_t> rgba(static_cast<size_t>(side) * side * 4);
    const double centre = side * 0.5, radius = side * 0.5 - 1.0;
    for (uint32_t y = 0; y < side; ++y) {
        for (uint32_t x = 0; x < side; ++x) {
            const double d = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
            // At side 16 the radius is 7: a texel centre 6.5 or less from the middle is opaque,
            // one at 7 would get alpha 128, and from 7.5 on it is clear.
            const double cover = std::clamp(radius + 0.5 - d, 0.0, 1.0);
            uint8_t* p = &rgba[(static_cast<size_t>(y) * side + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(std::lround(255.0 * cover));
        }
    }
    return rgba;
}

bool WriteTrackMap(const STrackSource& source, const std::string& picturePath, const std::string& settingsPath,
                   std::string& error) {
    if (!WritePicture(MapPicture(source, kMapPictureSide), kMapPictureSide, picturePath, error)) return false;
    std::ofstream out(settingsPath, std::ios::binary);
    out << MapSettings(source, kMapPictureSide);
    if (!out) {
        error = "cannot write " + settingsPath;
        return false;
    }
    return true;
}

bool WriteTrackMapFiles(const STrackSource& source, const std::string& discDir, const std::string& sceneDir,
                        std::string& error) {
    std::error_code code;
    // The error code is not looked at: a folder that could not be made shows up as a failed write
    // below.
    std::filesystem::create_directories(discDir + "/Data/Maps", code);
    std::filesystem::create_directories(sceneDir, code);
    return WriteTrackMap(source, sceneDir + "/" + source.name + "_map.png",
                         discDir + "/Data/Maps/" + source.name + ".map", error) &&
           WritePicture(MapDotPicture(kMapDotSide), kMapDotSide, sceneDir + "/MapDot.png", error);
}

}  // namespace TrackGen
