// Registration of the sectorized world (world and serialization registries), the debug
// shapes (scene-node and serialization registries) and the first-person camera and the
// controller-driven cameras (scene-node registry). Each class is registered only when its
// registry does not hold it yet.
#pragma once

namespace NOX {

void RegisterSectorCameraAndShapeClasses();

}  // namespace NOX
