// A viewport in frame pixels: the part of the frame a camera draws into.
#pragma once
#include "Platform/Types.h"

namespace NOX {

struct SViewport {
    s32 x;
    s32 y;
    s32 width;
    s32 height;
};

}  // namespace NOX
