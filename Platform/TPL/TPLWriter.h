// Writes texture files (docs/formats/tpl.md) from images whose texel data is already in
// the graphics stand-in's layout: the project's TPL writer (tools/tplwrite) and tests.
#pragma once
#include <vector>

#include "Platform/Types.h"

namespace TPLWriter {

struct Image {
    u16 width = 0;
    u16 height = 0;
    u32 format = 0;  // GXTexFmt
    u32 levels = 1;  // 1, or a mipmap chain of that many levels
    std::vector<u8> texels;  // GXGetTexBufferSize bytes
    u32 wrapS = 0;
    u32 wrapT = 0;
    u32 minFilter = 1;
    u32 magFilter = 1;
    f32 lodBias = 0.0f;
    u8 edgeLODEnable = 0;
    // A palette for C4, C8 and C14X2 images: entries in its format (host order, as the
    // graphics stand-in reads them). TPL_CLUT_FORMAT_TWO_IA8: the red and green IA8
    // entries, then the blue and alpha ones (the file keeps the two apart).
    bool hasPalette = false;
    u32 paletteFormat = 0;  // GXTlutFmt, or TPL_CLUT_FORMAT_TWO_IA8
    u16 paletteEntries = 0;
    std::vector<u8> palette;
};

// A colour-indexed image (C4, C8 or C14X2) of an RGBA8 picture (rows top to bottom, bytes
// R, G, B, A) with levels box-filtered levels, and its palette: one entry per distinct
// colour of the levels as the palette format holds it (GX_TL_IA8, GX_TL_RGB565,
// GX_TL_RGB5A3, or TPL_CLUT_FORMAT_TWO_IA8 for whole 32-bit colours), in the order the
// colours first appear. False, with *out untouched, when the colours do not fit the
// format's indices, or for another format.
bool MakeIndexedImage(const u8* rgba, u32 width, u32 height, u32 format, u32 levels, u32 paletteFormat, Image* out);

// The file image of the images, in order. False, with *out untouched, when an image's
// texels or palette do not have the size its format and levels give, or there are more
// than TPL_MAX_IMAGES images.
bool Write(const std::vector<Image>& images, std::vector<u8>* out);

}  // namespace TPLWriter
