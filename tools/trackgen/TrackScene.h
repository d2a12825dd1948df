// The track's scene in glTF 2.0 (a document and its data buffer), which the world builder
// turns into the track's world, its nodes in the order the race world sorts the static
// objects by: the grass verges beyond the walls ("Verge", drawn first, with vertex
// alpha), the start gantry over the start line ("Gantry", the one specular object: its
// material's alpha is the specular mask), the road and its walls ("Track"), one model per
// movable object, named as the race finds them ("MO_Cone00", "MO_Cone01" ...,
// "MO_Box00" ...), placed by its node's translation with its origin at the middle of its
// base on the road; then the three models the scene settings name ("Sky", the specular
// sphere "SkyEnv", the dynamic specular object "DynSpec"), unit spheres the race world
// places itself, parked far below the track; and, when the source gives a sun, the two
// sun lights "SunLight@<Name>" (the track's) and "SunLightD@<Name>" (the cars').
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
// The verges' width beyond the walls; the gantry's clear height over the road.
constexpr float kVergeWidth = 4.0f, kGantryHeight = 6.0f;
// Where the special models are parked (the race world places them itself).
constexpr float kParkingDepth = -1000.0f;
// The wet layout's road: the share of the water mirror drawn over it (its alpha).
constexpr float kWetRoadMirror = 0.5f;
// The names the scene settings give the special models.
extern const char* const kSkyModel;
extern const char* const kSkyEnvModel;
extern const char* const kDynSpecModel;

struct SSceneFiles {
    std::string document;       // <Name>.gltf
    std::string bufferName;     // the buffer's file name, which the document names
    std::vector<uint8_t> data;  // the buffer
};

// The track's scene; wet: the wet layout's, under the rain's grey sky.
SSceneFiles BuildScene(const TrackLayout& layout, bool wet = false);

}  // namespace TrackGen
