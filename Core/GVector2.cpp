#include "Core/GVector2.h"

namespace NOX {

// Constant-initialised, so they are valid before any other static initialiser runs.
const GVector2 GVector2::V2_ZERO(0.0f, 0.0f);
const GVector2 GVector2::V2_UNIT(1.0f, 1.0f);
const GVector2 GVector2::V2_UNIT_X(1.0f, 0.0f);
const GVector2 GVector2::V2_UNIT_Y(0.0f, 1.0f);
const GVector2 GVector2::V2_NEG_UNIT(-1.0f, -1.0f);
const GVector2 GVector2::V2_NEG_UNIT_X(-1.0f, 0.0f);
const GVector2 GVector2::V2_NEG_UNIT_Y(0.0f, -1.0f);

}  // namespace NOX
