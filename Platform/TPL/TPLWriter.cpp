/*
 * Builds texture files in memory. MakeIndexedImage turns an RGBA8 picture into an Image: it
 * gathers the distinct colours of the mipmap levels while it writes their indices, then encodes
 * those colours as the palette. Write takes such images, or ones filled in by hand, and works in
 * two passes: the first checks each image and fixes every offset, the second fills a buffer
 * allocated once at its final size. Both work on a local result and hand it over as their last
 * step, so a false return leaves *out as it was.
 */
#include "Platform/TPL/TPLWriter.h"

#include <algorithm>
#include <map>
#include <vector>

#include "Platform/GX/GX.h"
#include "Platform/GX/GXTexEncode.h"
#include "Platform/GX/GXTexLayout.h"
#include "Platform/Host/ByteOrder.h"
#include "Platform/TPL/TPL.h"

namespace TPLWriter {
namespace {

// Rounds up to a multiple of 32: 33 gives 64, and 64 stays 64. The result is cut to 32 bits.
u32 Align32(u64 n) { return static_cast<u32>((n + 31) & ~u64(31)); }

// Zero stands for a level count that cannot be stored, and Write rejects it. Without the check the
// narrowing to u8 would turn 256 levels into 0.
u32 TexelBytes(const Image& image) {
    if (image.levels == 0 || image.levels > 255) return 0;
    return GXGetTexBufferSize(image.width, image.height, image.format, image.levels > 1 ? GX_TRUE : GX_FALSE,
                              static_cast<u8>(image.levels));
}

// A two-palette entry is a pair of 16-bit IA8 values, so 16 entries take 64 bytes there and 32
// bytes in the other formats.
u32 PaletteBytes(const Image& image) {
    return static_cast<u32>(image.paletteEntries) * (image.paletteFormat == TPL_CLUT_FORMAT_TWO_IA8 ? 4u : 2u);
}

}  // namespace

bool MakeIndexedImage(const u8* rgba, u32 width, u32 height, u32 format, u32 levels, u32 paletteFormat, Image* out) {
    u32 capacity;
    // The number of values an index can hold: 4, 8 or 14 bits. Even the largest fits the u16 that
    // indices and paletteEntries use.
    switch (format) {
        case GX_TF_C4: capacity = 16; break;
        case GX_TF_C8: capacity = 256; break;
        case GX_TF_C14X2: capacity = 16384; break;
        default: return false;
    }
    const bool two = paletteFormat == TPL_CLUT_FORMAT_TWO_IA8;
    // Sizes stop at 0xFFFF because Image keeps them as u16. The zero tests come before MaxLevels,
    // which therefore sees real dimensions.
    if (!out || !rgba || width == 0 || height == 0 || width > 0xFFFF || height > 0xFFFF || levels == 0 ||
        levels > GXTexLayout::MaxLevels(width, height) ||
        (!two && paletteFormat != GX_TL_IA8 && paletteFormat != GX_TL_RGB565 && paletteFormat != GX_TL_RGB5A3)) {
        return false;
    }
    Image image;
    image.width = static_cast<u16>(width);
    image.height = static_cast<u16>(height);
    image.format = format;
    image.levels = levels;
    image.texels.assign(GXTexLayout::BufferSize(width, height, format, levels), 0);
    // A colour is known by what the palette keeps of it: the whole colour for two
    // palettes, the encoded entry otherwise.
    std::map<u32, u16> known;
    // Keys in index order. It grows together with known, so colours[known[key]] is key again, and
    // the palette is written from it.
    std::vector<u32> colours;
    // A working copy of the current level's RGBA bytes, replaced by the next smaller level at the
    // end of each round.
    std::vector<u8> level(rgba, rgba + static_cast<std::size_t>(width) * height * 4);
    u32 w = width, h = height;
    // All levels share one palette, so colours that come from averaging count too: a picture of
    // exactly 16 colours can fit C4 with one level and fail with two.
    for (u32 l = 0; l < levels; ++l) {
        std::vector<u16> indices(static_cast<std::size_t>(w) * h);
        for (std::size_t t = 0; t < indices.size(); ++t) {
            const u8* c = &level[4 * t];
            // An IA8 palette keeps the colour's intensity, as the intensity formats do.
            const u8 red = paletteFormat == GX_TL_IA8 ? GXTexEncode::Intensity(c[0], c[1], c[2]) : c[0];
            // With two palettes the key packs the bytes as R, G, B, A from the top, so 12 34 56 78
            // (hex) becomes 0x12345678. Otherwise it is the 16-bit entry, and colours that encode
            // alike share one index.
            const u32 key = two ? (u32(c[0]) << 24 | u32(c[1]) << 16 | u32(c[2]) << 8 | c[3])
                                : GXTexEncode::EncodeTlutEntry(red, c[1], c[2], c[3], paletteFormat);
            auto it = known.find(key);
            if (it == known.end()) {
                // Reached just for a new colour, so a C8 image may use exactly 256 colours and
                // fails at the 257th.
                if (colours.size() == capacity) return false;
                // The index is the size of colours before the push below; the two steps must keep
                // this order.
                it = known.emplace(key, static_cast<u16>(colours.size())).first;
                colours.push_back(key);
            }
            indices[t] = it->second;
        }
        GXTexEncode::EncodeIndices(indices.data(), w, h, format,
                                   image.texels.data() + GXTexLayout::LevelOffset(width, height, format, l));
        if (l + 1 < levels) {
            // Each side halves, rounding down, but never below 1: 8x2 gives 4x1, then 2x1. The
            // buffer size and the new w and h must follow the same rule.
            std::vector<u8> smaller(static_cast<std::size_t>(w > 1 ? w / 2 : 1) * (h > 1 ? h / 2 : 1) * 4);
            GXTexEncode::Downsample(level.data(), w, h, smaller.data());
            level.swap(smaller);
            w = w > 1 ? w / 2 : 1;
            h = h > 1 ? h / 2 : 1;
        }
    }
    image.hasPalette = true;
    image.paletteFormat = paletteFormat;
    // At least 1, since width and height are not zero; Write refuses a palette without entries.
    image.paletteEntries = static_cast<u16>(colours.size());
    const std::size_t n = colours.size();
    image.palette.assign(n * (two ? 4 : 2), 0);
    for (std::size_t i = 0; i < n; ++i) {
        const u32 c = colours[i];
        // The key is taken apart again: 0x12345678 gives one entry of 0x12 and 0x34 and one of
        // 0x56 and 0x78. The first byte of each pair travels as intensity, the second as alpha.
        if (two) {
            // Red and green entries first, then blue and alpha (IA8: intensity and alpha).
            const u16 rg = GXTexEncode::EncodeTlutEntry(u8(c >> 24), 0, 0, u8(c >> 16), GX_TL_IA8);
            const u16 ba = GXTexEncode::EncodeTlutEntry(u8(c >> 8), 0, 0, u8(c), GX_TL_IA8);
            // Copied byte by byte as it lies in memory, which keeps host order. With n = 3 and i =
            // 1 the red and green entry lands at byte 2 and the blue and alpha one at byte 8 of
            // 12.
            std::copy(reinterpret_cast<const u8*>(&rg), reinterpret_cast<const u8*>(&rg) + 2, &image.palette[2 * i]);
            std::copy(reinterpret_cast<const u8*>(&ba), reinterpret_cast<const u8*>(&ba) + 2,
                      &image.palette[2 * (n + i)]);
        } else {
            const u16 entry = static_cast<u16>(c);
            std::copy(reinterpret_cast<const u8*>(&entry), reinterpret_cast<const u8*>(&entry) + 2,
                      &image.palette[2 * i]);
        }
    }
    *out = std::move(image);
    return true;
}

bool Write(const std::vector<Image>& images, std::vector<u8>* out) {
    // An empty list is accepted and gives a file without images.
    if (!out || images.size() > TPL_MAX_IMAGES) return false;
    const u32 count = static_cast<u32>(images.size());
    u64 end = TPL_FILE_HEADER_SIZE + u64(count) * TPL_DESCRIPTOR_SIZE;
    // clutAt stays 0 for an image without a palette, and that 0 goes into its descriptor.
    std::vector<u32> headerAt(count), clutAt(count, 0), dataAt(count), paletteAt(count, 0);
    for (u32 i = 0; i < count; ++i) {
        const Image& image = images[i];
        u32 bytes = TexelBytes(image);
        if (bytes == 0 || image.texels.size() != bytes || image.width == 0 || image.height == 0) return false;
        if (image.hasPalette && (image.palette.size() != PaletteBytes(image) || image.paletteEntries == 0)) return false;
        // The headers follow the descriptor table in image order, each palette header directly
        // behind its image header.
        headerAt[i] = static_cast<u32>(end);
        end += TPL_IMAGE_HEADER_SIZE;
        if (image.hasPalette) {
            clutAt[i] = static_cast<u32>(end);
            end += TPL_CLUT_HEADER_SIZE;
        }
    }
    // Texel and palette data start on 32-byte boundaries, as the graphics processor reads them.
    for (u32 i = 0; i < count; ++i) {
        dataAt[i] = Align32(end);
        end = u64(dataAt[i]) + images[i].texels.size();
        if (images[i].hasPalette && images[i].paletteFormat == TPL_CLUT_FORMAT_TWO_IA8) {
            // The blue and alpha palette right after the texels, where the reader looks
            // for it; the red and green one where the palette header points.
            end += images[i].palette.size() / 2;
            // Aligned from the end of the blue and alpha half, so the two halves cannot overlap:
            // with 16 entries, 32 bytes follow the texels and the other 32 start here.
            paletteAt[i] = Align32(end);
            end = u64(paletteAt[i]) + images[i].palette.size() / 2;
        } else if (images[i].hasPalette) {
            paletteAt[i] = Align32(end);
            end = u64(paletteAt[i]) + images[i].palette.size();
        }
        // Tested after each image, before the next Align32 cuts the running end to 32 bits.
        if (end > 0x7FFFFFFFu) return false;
    }

    // Zero-filled, so alignment gaps and header bytes that are not stored below read as 0. The
    // vector is not resized afterwards, which keeps the pointers into it valid.
    std::vector<u8> file(Align32(end), 0);
    Host::StoreBE32(&file[0], TPL_VERSION);
    Host::StoreBE32(&file[4], count);
    Host::StoreBE32(&file[8], TPL_FILE_HEADER_SIZE);
    for (u32 i = 0; i < count; ++i) {
        const Image& image = images[i];
        u8* entry = &file[TPL_FILE_HEADER_SIZE + i * TPL_DESCRIPTOR_SIZE];
        Host::StoreBE32(entry, headerAt[i]);
        Host::StoreBE32(entry + 4, clutAt[i]);
        u8* h = &file[headerAt[i]];
        Host::StoreBE16(h, image.height);
        Host::StoreBE16(h + 2, image.width);
        Host::StoreBE32(h + 4, image.format);
        Host::StoreBE32(h + 8, dataAt[i]);
        Host::StoreBE32(h + 12, image.wrapS);
        Host::StoreBE32(h + 16, image.wrapT);
        Host::StoreBE32(h + 20, image.minFilter);
        Host::StoreBE32(h + 24, image.magFilter);
        Host::StoreBEFloat(h + 28, image.lodBias);
        h[32] = image.edgeLODEnable;
        h[33] = 0;                                      // minimum LOD
        // TexelBytes has limited levels to 1 through 255, so this fits a byte: 5 levels give 4.
        h[34] = static_cast<u8>(image.levels - 1);      // maximum LOD
        h[35] = 0;
        // Texel and palette bytes go in unchanged; the header fields are what is stored
        // big-endian.
        std::copy(image.texels.begin(), image.texels.end(), file.begin() + dataAt[i]);
        if (image.hasPalette) {
            u8* c = &file[clutAt[i]];
            Host::StoreBE16(c, image.paletteEntries);
            Host::StoreBE32(c + 4, image.paletteFormat);
            Host::StoreBE32(c + 8, paletteAt[i]);
            if (image.paletteFormat == TPL_CLUT_FORMAT_TWO_IA8) {
                const std::size_t half = image.palette.size() / 2;
                // In memory red and green come first; in the file that half goes to paletteAt and
                // the other directly behind the texels, as the layout pass reserved.
                std::copy(image.palette.begin(), image.palette.begin() + half, file.begin() + paletteAt[i]);
                std::copy(image.palette.begin() + half, image.palette.end(),
                          file.begin() + dataAt[i] + image.texels.size());
            } else {
                std::copy(image.palette.begin(), image.palette.end(), file.begin() + paletteAt[i]);
            }
        }
    }
    out->swap(file);
    return true;
}

}  // namespace TPLWriter
