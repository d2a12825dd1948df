// The track's glows ("<Name>.glw", docs/formats/glw.md), read by the race into its glow
// manager, and their halo picture, which the track's scene lists so that the world keeps
// it under its name: lamps on posts along the outer edge of the main straight (a static
// group), two amber beacons by the start line that flicker ("RandomStep"), and a line of
// small lights along the first bend's outer wall (a spline group whose curve follows the
// bend).
#pragma once
#include <cstdint>
#include <string>

#include "tools/trackgen/TrackLayout.h"

namespace TrackGen {

// The halo picture's side in texels.
constexpr uint32_t kGlowPictureSide = 64;
// The lamps' spacing along the main straight and their height; the bend lights' height.
constexpr double kLampSpacing = 20.0, kLampHeight = 7.0, kBendLightHeight = 1.2;

// "<Name>_glow.png": the picture's file beside the scene and the texture's name.
std::string GlowPictureName(const STrackSource& source);

// The glow file's text; false with a reason.
bool BuildGlows(const TrackLayout& layout, std::string& text, std::string& error);

}  // namespace TrackGen
