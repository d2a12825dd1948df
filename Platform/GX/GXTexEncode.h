// Turns RGBA8 pictures into the stand-in's texel layout (GXTexLayout.h) and back, for
// tests, tools (the TPL writer) and the texture copy.
// Pictures are rows top to bottom of texels of four bytes R, G, B, A.
#pragma once
#include "Platform/Types.h"

namespace GXTexEncode {

// Intensity of a colour (full-range luma, rounded).
u8 Intensity(u8 r, u8 g, u8 b);
// Encodes one level of a direct-colour format (I4, I8, IA4, IA8, RGB565, RGB5A3, RGBA8)
// into dst (GXTexLayout::LevelSize bytes). Colour bits are truncated. False for any other
// format (nothing is written).
bool EncodeLevel(const u8* rgba, u32 width, u32 height, u32 format, u8* dst);
// Encodes palette indices, one per texel, into a C4, C8 or C14X2 level. False otherwise.
bool EncodeIndices(const u16* indices, u32 width, u32 height, u32 format, u8* dst);
// One palette entry (GX_TL_IA8 takes the intensity from r and the alpha from a).
u16 EncodeTlutEntry(u8 r, u8 g, u8 b, u8 a, u32 tlutFormat);
// A palette of count RGBA8 entries as host-order 16-bit words.
void EncodeTlut(const u8* rgba, u32 count, u32 tlutFormat, u16* dst);
// Decodes one level back to RGBA8; colour-indexed levels read the palette (entries past
// its end decode as 0, 0, 0, 0). False for an unknown format.
bool DecodeLevel(const u8* src, u32 width, u32 height, u32 format, u8* rgba, const u16* tlut = nullptr,
                 u32 tlutEntries = 0, u32 tlutFormat = 0);
// Half-size picture by a 2 x 2 box filter (sizes rounded down, at least 1).
void Downsample(const u8* rgba, u32 width, u32 height, u8* out);
// Encodes levels 0 to levels - 1 of a picture, each level box-filtered from the one above,
// into dst (GXTexLayout::BufferSize bytes). Direct-colour formats only.
bool EncodeMipChain(const u8* rgba, u32 width, u32 height, u32 format, u32 levels, u8* dst);

}  // namespace GXTexEncode
