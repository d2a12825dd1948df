/*
 * Converts pictures of four bytes a texel (r, g, b, a) to the bytes of a GX texture format and
 * back, and does the same job for palettes and mip chains on the encoding side. Texels are written
 * in plain row order, one straight after another, with any rest of the level cleared.
 * EncodeMipChain drives EncodeLevel and Downsample in turn, while indexed formats go through
 * EncodeIndices and need a palette to decode. GX_TF_CMPR is refused both ways. No state is kept
 * between calls, and the caller supplies the output buffers.
 */
#include "Platform/GX/GXTexEncode.h"

#include <cstring>
#include <vector>

#include "Platform/GX/GXEnum.h"
#include "Platform/GX/GXTexLayout.h"
#include "Platform/GX/GXTexelDecode.h"

namespace GXTexEncode {

namespace {

// Copies in the machine's own byte order, and works at an odd address, where a u16 store might
// not.
void Store16(u8* p, u16 v) { std::memcpy(p, &v, 2); }

// Even texels take the high half of a byte, odd ones the low half, and the other half is kept.
// Texel 5 is the low half of byte 2.
void PutNibble(u8* level, u32 i, u32 v) {
    u8& b = level[i >> 1];
    if (i & 1) b = static_cast<u8>((b & 0xF0) | (v & 15));
    else b = static_cast<u8>((b & 0x0F) | ((v & 15) << 4));
}

u16 ToRGB565(u8 r, u8 g, u8 b) { return static_cast<u16>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)); }

u16 ToRGB5A3(u8 r, u8 g, u8 b, u8 a) {
    // An alpha of 224 or more counts as opaque: the top bit is set and each colour gets five bits.
    // Below that the top bit stays clear, with three bits of alpha and four per colour.
    if ((a >> 5) == 7) return static_cast<u16>(0x8000 | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
    return static_cast<u16>(((a >> 5) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
}

}  // namespace

// The weights add up to 256, so white stays 255, and the 128 rounds to nearest.
u8 Intensity(u8 r, u8 g, u8 b) { return static_cast<u8>((77u * r + 150u * g + 29u * b + 128u) >> 8); }

bool EncodeLevel(const u8* rgba, u32 width, u32 height, u32 format, u8* dst) {
    if (GXTexelDecode::IsIndexed(format) || GXTexLayout::BitsPerTexel(format) == 0 || format == GX_TF_CMPR) return false;
    const u32 n = width * height;
    // dst must hold this many bytes, and the size must cover all n texels, or the padding length
    // below would wrap.
    const u32 size = GXTexLayout::LevelSize(width, height, format);
    // RGBA8 is the picture's own bytes: a movie frame or a frame-buffer copy is encoded
    // every frame, so it is copied whole, only the level's padding cleared.
    if (format == GX_TF_RGBA8) {
        const size_t bytes = static_cast<size_t>(n) * 4;
        std::memcpy(dst, rgba, bytes);
        std::memset(dst + bytes, 0, size - bytes);
        return true;
    }
    std::memset(dst, 0, size);
    // One loop per format: the format is the same for every texel.
    switch (format) {
    case GX_TF_I4:
        for (u32 i = 0; i < n; ++i, rgba += 4) PutNibble(dst, i, Intensity(rgba[0], rgba[1], rgba[2]) >> 4);
        break;
    case GX_TF_I8:
        for (u32 i = 0; i < n; ++i, rgba += 4) dst[i] = Intensity(rgba[0], rgba[1], rgba[2]);
        break;
    case GX_TF_IA4:
        // Alpha goes in the high half: alpha 0xC7 with intensity 0x5A gives 0xC5.
        for (u32 i = 0; i < n; ++i, rgba += 4)
            dst[i] = static_cast<u8>((rgba[3] & 0xF0) | (Intensity(rgba[0], rgba[1], rgba[2]) >> 4));
        break;
    case GX_TF_IA8:
        for (u32 i = 0; i < n; ++i, rgba += 4)
            Store16(dst + 2 * i, static_cast<u16>((rgba[3] << 8) | Intensity(rgba[0], rgba[1], rgba[2])));
        break;
    case GX_TF_RGB565:
        for (u32 i = 0; i < n; ++i, rgba += 4) Store16(dst + 2 * i, ToRGB565(rgba[0], rgba[1], rgba[2]));
        break;
    case GX_TF_RGB5A3:
        for (u32 i = 0; i < n; ++i, rgba += 4) Store16(dst + 2 * i, ToRGB5A3(rgba[0], rgba[1], rgba[2], rgba[3]));
        break;
    default: return false;
    }
    return true;
}

bool EncodeIndices(const u16* indices, u32 width, u32 height, u32 format, u8* dst) {
    if (!GXTexelDecode::IsIndexed(format)) return false;
    u32 n = width * height;
    std::memset(dst, 0, GXTexLayout::LevelSize(width, height, format));
    for (u32 i = 0; i < n; ++i) {
        // Indices too large for the format lose their high bits: 4, 8 or 14 are kept.
        if (format == GX_TF_C4) PutNibble(dst, i, indices[i]);
        else if (format == GX_TF_C8) dst[i] = static_cast<u8>(indices[i]);
        else Store16(dst + 2 * i, static_cast<u16>(indices[i] & 0x3FFF));
    }
    return true;
}

u16 EncodeTlutEntry(u8 r, u8 g, u8 b, u8 a, u32 tlutFormat) {
    switch (tlutFormat) {
    case GX_TL_RGB565: return ToRGB565(r, g, b);
    case GX_TL_RGB5A3: return ToRGB5A3(r, g, b, a);
    // Intensity is taken from red alone, so the entry is expected to be grey.
    default: return static_cast<u16>((a << 8) | r);
    }
}

void EncodeTlut(const u8* rgba, u32 count, u32 tlutFormat, u16* dst) {
    for (u32 i = 0; i < count; ++i) {
        const u8* p = rgba + 4 * i;
        dst[i] = EncodeTlutEntry(p[0], p[1], p[2], p[3], tlutFormat);
    }
}

bool DecodeLevel(const u8* src, u32 width, u32 height, u32 format, u8* rgba, const u16* tlut, u32 tlutEntries,
                 u32 tlutFormat) {
    if (GXTexLayout::BitsPerTexel(format) == 0 || format == GX_TF_CMPR) return false;
    u32 n = width * height;
    for (u32 i = 0; i < n; ++i) {
        GXTexelDecode::RGBA c;
        if (GXTexelDecode::IsIndexed(format)) {
            u32 index = GXTexelDecode::Index(src, i, format);
            // Without a palette, or with an index past its end, the texel becomes transparent
            // black.
            c = (tlut && index < tlutEntries) ? GXTexelDecode::FromPaletteEntry(tlut[index], tlutFormat)
                                              : GXTexelDecode::RGBA{0, 0, 0, 0};
        } else {
            c = GXTexelDecode::Direct(src, i, format);
        }
        u8* p = rgba + 4 * i;
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
    }
    return true;
}

void Downsample(const u8* rgba, u32 width, u32 height, u8* out) {
    u32 w = width > 1 ? width / 2 : 1;
    u32 h = height > 1 ? height / 2 : 1;
    for (u32 y = 0; y < h; ++y) {
        for (u32 x = 0; x < w; ++x) {
            // A side of 1 reads its only texel twice. An odd side drops its last one: width 5
            // gives 2, and column 4 is not read.
            u32 x0 = width > 1 ? 2 * x : 0, x1 = width > 1 ? 2 * x + 1 : 0;
            u32 y0 = height > 1 ? 2 * y : 0, y1 = height > 1 ? 2 * y + 1 : 0;
            for (u32 c = 0; c < 4; ++c) {
                u32 sum = rgba[4 * (y0 * width + x0) + c] + rgba[4 * (y0 * width + x1) + c] +
                          rgba[4 * (y1 * width + x0) + c] + rgba[4 * (y1 * width + x1) + c];
                // Adding 2 rounds to nearest: 1, 2, 2, 2 sum to 7 and give 2.
                out[4 * (y * w + x) + c] = static_cast<u8>((sum + 2) / 4);
            }
        }
    }
}

bool EncodeMipChain(const u8* rgba, u32 width, u32 height, u32 format, u32 levels, u8* dst) {
    u32 max = GXTexLayout::MaxLevels(width, height);
    // Zero, or more levels than the size allows, means the full chain.
    if (levels == 0 || levels > max) levels = max;
    std::vector<u8> current(rgba, rgba + static_cast<size_t>(width) * height * 4);
    u32 w = width, h = height;
    for (u32 level = 0; level < levels; ++level) {
        // The offset is worked out from the base size, not from the shrinking w and h.
        if (!EncodeLevel(current.data(), w, h, format, dst + GXTexLayout::LevelOffset(width, height, format, level)))
            return false;
        if (level + 1 < levels) {
            // Must match the size Downsample works out, as it fills next without a bounds check.
            u32 nw = w > 1 ? w / 2 : 1, nh = h > 1 ? h / 2 : 1;
            std::vector<u8> next(static_cast<size_t>(nw) * nh * 4);
            Downsample(current.data(), w, h, next.data());
            current.swap(next);
            w = nw;
            h = nh;
        }
    }
    return true;
}

}  // namespace GXTexEncode
