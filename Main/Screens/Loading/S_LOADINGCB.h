// The screen quad of one loading icon, in pixels of the 2D screen (origin top-left, y
// down): the first four points of the icon's measured shape, in the shape's own order.
// For a rectangle drawn from its top-left corner round to the right, corner 0 is the
// top-left, 1 the bottom-left, 2 the top-right and 3 the bottom-right one.
#pragma once
#include "Platform/Types.h"

struct S_LOADINGCB {
    u32 x[4];
    u32 y[4];
};
