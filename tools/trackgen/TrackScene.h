// The track's scene for the world builder: the road and its walls, and one model per
// movable object, named as the race finds them ("MO_Cone00", "MO_Cone01" ..., "MO_Box00"
// ...), its origin at the middle of its base on the road.
#pragma once
#include "tools/trackgen/TrackLayout.h"
#include "tools/worldbuild/SceneDescription.h"

namespace TrackGen {

// The movable objects' shapes: a cone 0.5 m high on a 0.4 m base, a box of 1 m.
constexpr float kConeBase = 0.4f, kConeHeight = 0.5f, kBoxSide = 1.0f;
// How high the walls stand above the road.
constexpr float kWallHeight = 1.0f;

WorldBuild::SceneDesc BuildScene(const TrackLayout& layout);

}  // namespace TrackGen
