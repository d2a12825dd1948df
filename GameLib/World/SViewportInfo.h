// What the race tells the race world of one viewport, refilled every frame before the
// world is drawn (the race world keeps two).
#pragma once
#include <cstdint>

#include "Core/GMatrix.h"
#include "Core/GVector3.h"
#include "Platform/Types.h"

namespace NOX {

struct SViewportInfo {
    uintptr_t m_uiTargetTag;          // the viewport's engine camera (pointer-sized)
    GVector3 m_vEyePosition;          // the followed car plus the camera's viewing direction
    GMatrix m_mTargetYProjection;     // the followed car's matrix projected on the vertical axis
    uintptr_t m_uiCameraValue;        // which placement of its settings the race camera stands at, 0 for none
};

}  // namespace NOX
