// Where texels lie in memory (docs/formats/textures.md): each level is stored row by row,
// left to right, texel after texel with no padding between rows (4-bit texels two to a
// byte, the first in the high nibble; 16-bit texels as host-order words; RGBA8 as the
// bytes R, G, B, A). Level n is max(1, width >> n) x max(1, height >> n) texels and
// starts at the first 32-byte boundary after level n - 1.
#pragma once
#include "Platform/Types.h"

namespace GXTexLayout {

// Bits one texel takes (0 for a format the stand-in does not know).
u32 BitsPerTexel(u32 format);
// Bytes of one level of width x height texels, rounded up to 32.
u32 LevelSize(u32 width, u32 height, u32 format);
// Offset of level n from the start of level 0.
u32 LevelOffset(u32 width, u32 height, u32 format, u32 level);
// Levels a width x height texture can have (down to 1 x 1).
u32 MaxLevels(u32 width, u32 height);
// Bytes of levels 0 to levels - 1.
u32 BufferSize(u32 width, u32 height, u32 format, u32 levels);

}  // namespace GXTexLayout
