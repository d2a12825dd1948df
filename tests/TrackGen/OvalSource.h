// The sample disc's oval as its source gives it, for the track generator's tests.
#pragma once
#include <fstream>
#include <sstream>
#include <string>

#include "tools/trackgen/TrackSource.h"

namespace TrackGenTest {

constexpr double kPi = 3.14159265358979323846;
// The lap the source describes: two 300 m straights and two half circles of 60 m.
constexpr double kLap = 2.0 * 300.0 + 2.0 * kPi * 60.0;
const std::string kSourcePath = std::string(RR_SOURCE_DIR) + "/data/tracks/oval/Oval.track";

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline TrackGen::STrackSource OvalSource() {
    TrackGen::STrackSource source;
    std::string error;
    if (!TrackGen::ParseTrackSource(ReadFile(kSourcePath), kSourcePath, source, error)) ADD_FAILURE() << error;
    return source;
}

}  // namespace TrackGenTest
