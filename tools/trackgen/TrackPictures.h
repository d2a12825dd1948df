// The pictures every track carries for the cars, which no material of the track draws:
// the skid marks' texture "CarSkid" (the car graphics' strips find it by that name among
// the track's textures).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace TrackGen {

constexpr const char* kSkidPictureName = "CarSkid";
constexpr uint32_t kSkidPictureSide = 32;

// side x side RGBA texels: a dark tread, opaque across the middle, thinning out towards
// both edges of the mark (u), in bands along it (v).
std::vector<uint8_t> SkidPicture(uint32_t side);
// The picture as a PNG file; false with the reason in error.
bool WriteSkidPicture(const std::string& path, uint32_t side, std::string& error);

}  // namespace TrackGen
