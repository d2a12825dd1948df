// The unit of pixel work: up to kSpan pixels of one row of one primitive, shaded
// together stage by stage (structure of arrays, one row per colour channel).
#pragma once
#include "Platform/Types.h"

namespace GXImpl {

constexpr u32 kSpan = 64;

// Four channel rows R, G, B, A of one value per pixel.
typedef s16 ChannelRows[4][kSpan];

}  // namespace GXImpl
