// Registration of the world library's classes: the camera in the scene-node registry,
// the generic world in the world registry, and the classes that world archives hold
// (the generic world, the world's texture, material, animation and animator lists, the
// sound and video lists) in the serialization registry. The scene-node and mesh classes
// register with their own libraries.
#pragma once

namespace NOX {

void RegisterWorldClasses();

}  // namespace NOX
