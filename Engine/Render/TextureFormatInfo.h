// What the engine knows of each texel format: one record per eTEXTUREFORMAT value.
#pragma once
#include "Engine/Render/ITexture.h"

namespace NOX {

struct STextureFormatInfo {
    int iFormat;          // the format's own value
    int iBitsPerTexel;
    int iPalettised;      // 1 for the palette formats (18 to 22)
    int iAlpha;           // 1 has alpha, 0 has none, -1 does not apply
};

constexpr int kTextureFormatCount = 51;
extern const STextureFormatInfo g_aTextureFormatInfo[kTextureFormatCount];

// The record of a format, or null for a value outside the table (eTEXTUREFORMAT_INVALID
// included).
const STextureFormatInfo* GetTextureFormatInfo(int format);
// Bits per texel of a format; 0 for a value outside the table.
int GetTextureFormatBits(int format);

}  // namespace NOX
