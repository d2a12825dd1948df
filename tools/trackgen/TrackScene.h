// The track's scene in glTF 2.0 (a document and its data buffer), which the world builder
// turns into the track's world: the road and its walls (the node "Track"), and one model
// per movable object, named as the race finds them ("MO_Cone00", "MO_Cone01" ...,
// "MO_Box00" ...), placed by its node's translation with its origin at the middle of its
// base on the road.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/trackgen/TrackLayout.h"

namespace TrackGen {

// The movable objects' shapes: a cone 0.5 m high on a 0.4 m base, a box of 1 m.
constexpr float kConeBase = 0.4f, kConeHeight = 0.5f, kBoxSide = 1.0f;
// How high the walls stand above the road.
constexpr float kWallHeight = 1.0f;

struct SSceneFiles {
    std::string document;       // <Name>.gltf
    std::string bufferName;     // the buffer's file name, which the document names
    std::vector<uint8_t> data;  // the buffer
};

SSceneFiles BuildScene(const TrackLayout& layout);

}  // namespace TrackGen
