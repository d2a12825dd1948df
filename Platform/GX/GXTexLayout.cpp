/*
 * Works out sizes and offsets of mip levels: BufferSize caps the level count with MaxLevels, then
 * takes the LevelOffset just past the last level, which sums LevelSize over the levels before it.
 */
#include "Platform/GX/GXTexLayout.h"

#include "Platform/GX/GXEnum.h"

namespace GXTexLayout {

u32 BitsPerTexel(u32 format) {
    switch (format) {
    case GX_TF_I4: case GX_TF_C4: case GX_TF_CMPR: return 4;
    case GX_TF_I8: case GX_TF_IA4: case GX_TF_C8: return 8;
    case GX_TF_IA8: case GX_TF_RGB565: case GX_TF_RGB5A3: case GX_TF_C14X2: return 16;
    case GX_TF_RGBA8: return 32;
    default: return 0;
    }
}

u32 LevelSize(u32 width, u32 height, u32 format) {
    // Multiplied in 64 bits so a large texture cannot overflow before the rounding. A 5 x 3 I4
    // level is 60 bits, so 8 bytes, padded to 32.
    u64 bits = static_cast<u64>(width) * height * BitsPerTexel(format);
    u64 bytes = (bits + 7) / 8;
    return static_cast<u32>((bytes + 31) & ~static_cast<u64>(31));
}

u32 LevelOffset(u32 width, u32 height, u32 format, u32 level) {
    u32 offset = 0;
    for (u32 i = 0; i < level; ++i) {
        u32 w = width >> i, h = height >> i;
        // The short side reaches 0 first: 8 x 2 at level 2 would be 2 x 0.
        offset += LevelSize(w ? w : 1, h ? h : 1, format);
    }
    return offset;
}

u32 MaxLevels(u32 width, u32 height) {
    u32 m = width > height ? width : height;
    u32 n = 0;
    while (m) {
        ++n;
        m >>= 1;
    }
    return n ? n : 1;
}

u32 BufferSize(u32 width, u32 height, u32 format, u32 levels) {
    u32 max = MaxLevels(width, height);
    if (levels > max) levels = max;
    if (levels == 0) levels = 1;
    return LevelOffset(width, height, format, levels);
}

}  // namespace GXTexLayout
