// The in-race map of a generated oval: the road seen from above drawn into a square
// picture, and the map settings ("Data\Maps\<name>.map", section "TrackMap") whose
// "Transform" takes a world position to the picture's texels.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Core/GMatrix.h"
#include "tools/trackgen/TrackSource.h"

namespace TrackGen {

constexpr uint32_t kMapPictureSide = 256;

// World to texel, row-vector order like the game's matrices: u = a x + bu, v = a z + bv
// (w' = 1), fitting the oval with its road inside the picture with a margin, one scale
// on both axes so the map is not stretched.
NOX::GMatrix MapTransform(const STrackSource& source, uint32_t side);
// side x side RGBA texels, row v, column u: the road opaque light grey, the rest an
// opaque dark green.
std::vector<uint8_t> MapPicture(const STrackSource& source, uint32_t side);
// The text of the map settings for that picture.
std::string MapSettings(const STrackSource& source, uint32_t side);
// Writes the picture (a PNG at picturePath) and the settings (settingsPath); false with the
// reason in error.
bool WriteTrackMap(const STrackSource& source, const std::string& picturePath, const std::string& settingsPath,
                   std::string& error);

// The cars' dot on every map: a round white dot, opaque inside, its rim smoothed.
constexpr uint32_t kMapDotSide = 16;
std::vector<uint8_t> MapDotPicture(uint32_t side);
// The disc's and the scene folder's files of a track's map: "<disc>/Data/Maps/<name>.map",
// "<scene>/<name>_map.png" and "<scene>/MapDot.png" (the texture writer turns the pictures
// into the graphics libraries' pages). False with the reason in error.
bool WriteTrackMapFiles(const STrackSource& source, const std::string& discDir, const std::string& sceneDir,
                        std::string& error);

}  // namespace TrackGen
