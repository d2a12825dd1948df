// Registration of the light nodes (scene-node and serialization registries) and of the
// potentially-visible-set world (world and serialization registries).
#pragma once

namespace NOX {

void RegisterLightAndPVSClasses();

}  // namespace NOX
