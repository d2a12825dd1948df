// What the race tells the race world of one viewport, refilled every frame before the
// world is drawn (the race world keeps two).
#pragma once
#include "Core/GMatrix.h"
#include "Core/GVector3.h"
#include "Platform/Types.h"

namespace NOX {

struct SViewportInfo {
    u32 m_uiTargetTag;                // a word of the viewport's player entry
    GVector3 m_vEyePosition;          // the followed car plus the camera's viewing direction
    GMatrix m_mTargetYProjection;     // the followed car's matrix projected on the vertical axis
    u32 m_uiCameraValue;              // a word of the viewport's race camera
};

}  // namespace NOX
