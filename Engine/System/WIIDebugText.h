// Debug text: strings drawn with the console's ROM font straight into the graphics
// command stream, as 16-bit fixed-point quads, without textures of the engine's own. The
// disc-error thread writes its messages with it. The font is loaded by the first
// CWIIDebugText::GetFontSize and stays until the engine ends (the CDebugText singleton's
// release gives it back).
//
// The caller sets up everything but the glyph sheet and its colour: projection, position
// matrix, channels, number of texture-environment stages, blending and depth. Nothing
// here is locked: one thread at a time draws text, the one that holds the graphics
// processor.
#pragma once
#include "Core/GColor.h"
#include "Platform/GX/GXStruct.h"
#include "Platform/OS/OSFont.h"
#include "Platform/Types.h"

namespace NOX {

// The debug-text singleton (TSingleton<CDebugText>): its life is the font's.
class CDebugText {
public:
    CDebugText() {}
    // Gives the font back (unless it lies in locked memory) and forgets it.
    virtual ~CDebugText();
    CDebugText(const CDebugText&) = delete;
    CDebugText& operator=(const CDebugText&) = delete;
};

class CWIIDebugText {
public:
    // Loads the font on first use; then the glyph width in pixels (FontSize / 16, 16)
    // through width and the line height (twice that, 32) through lineHeight, either of
    // which may be null. Without memory for the font, or without a font on the console,
    // the console stops (OSPanic). With the singleton already released nothing is loaded.
    static void GetFontSize(int* width, int* lineHeight);
    // Whether the font is loaded.
    static bool IsFontLoaded();
};

// The ROM font (header, widths, sheets), 32-byte aligned; null until loaded.
extern OSFontHeader* s_pFontData;
// The glyph sheet last loaded into the graphics processor, or null.
extern void* s_pLastSheet;
// Glyph size and extra advance between glyphs, in sixteenths of a pixel.
extern s16 FontSize;
extern s16 FontSpace;
// The text window's texture object over the static 64 x 96 font bitmap, and its shift.
extern GXTexObj fontTexObj;
extern u32 fontShift;
extern u8 s_aFontBitmap[64 * 96 / 2];

// Draws the text (zero-terminated, in the font's encoding) with its first glyph's origin
// at (x, y) and depth z, in pixels. A line feed starts a new line one leading lower; a
// tab moves on to the next stop every eight full glyphs (120 pixels). Returns the width
// of the last line in pixels, rounded up. The font must be loaded.
int WII_RFPuts(s16 x, s16 y, s16 z, const char* text, const GColor& color);
// One glyph quad at (x, y, z) in sixteenths of a pixel, its cell at texel (s, t) of the
// sheet loaded.
void WII_DrawFontChar(s16 x, s16 y, s16 z, s16 s, s16 t);
// Loads a glyph sheet into the texture map and the stage that colours it, unless that
// sheet is the one loaded last.
void LoadSheet(void* image, u32 textureMap, const GColor& color);
// The graphics processor's colour for an engine colour: the same four bytes.
GXColor GetNativeColor(const GColor& color);

}  // namespace NOX
