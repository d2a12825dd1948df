// The sample scene's bounding sphere, from data/scenes/sample_scene.py: its ground is a
// 40 m square at y = 0 centred on the origin, and every box, the vehicle and the lamp
// stand within 12 m of the origin and 6 m of the ground, well inside the sphere through
// the square's corners. So the sphere around the whole world is the ground's.
#pragma once
#include <cmath>

#include "Engine/Scene/CBoundingSphere.h"

namespace SampleScene {

constexpr double kGroundSize = 40.0;
inline double BoundsRadius() { return kGroundSize / 2.0 * std::sqrt(2.0); }
inline NOX::CBoundingSphere Bounds() {
    return NOX::CBoundingSphere(NOX::GVector3(0.0f, 0.0f, 0.0f), static_cast<float>(BoundsRadius()));
}

}  // namespace SampleScene
