// Enters the skeleton and animation classes in their registries: the bone in the
// scene-node registry (Create) and the default blend technique in the technique registry,
// and the bone, the skeleton, the animation, the animator and the default technique in
// the archive's class registry. Ids a registry holds already are left as they are.
#pragma once

namespace NOX {

void RegisterAnimationClasses();

}  // namespace NOX
