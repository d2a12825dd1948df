#include "Core/GVector3.h"

namespace NOX {

// Constant-initialised, so they are valid before any other static initialiser runs.
const GVector3 GVector3::ZERO(0.0f, 0.0f, 0.0f);
const GVector3 GVector3::UNIT_X(1.0f, 0.0f, 0.0f);
const GVector3 GVector3::UNIT_Y(0.0f, 1.0f, 0.0f);
const GVector3 GVector3::UNIT_Z(0.0f, 0.0f, 1.0f);
const GVector3 GVector3::NEG_UNIT_X(-1.0f, 0.0f, 0.0f);
const GVector3 GVector3::NEG_UNIT_Y(0.0f, -1.0f, 0.0f);
const GVector3 GVector3::NEG_UNIT_Z(0.0f, 0.0f, -1.0f);

}  // namespace NOX
