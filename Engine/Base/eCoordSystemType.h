// Handedness of a camera space. Type 0 is the engine's own: x to the right, y up, z
// forward into the screen. Any other type mirrors the x axis (frustum side planes,
// camera windows).
#pragma once

namespace NOX {

enum eCoordSystemType {
    eCoordSystemLH = 0,  // the engine's own camera space
    eCoordSystemRH = 1,  // x mirrored
};

}  // namespace NOX
