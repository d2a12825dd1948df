// The console's ROM font: a bitmap font the boot ROM carries, copied into a buffer of the
// caller's by OSInitFont and read glyph by glyph with OSGetFontTexture. On the host the
// font is the stand-in's own (docs/formats/rom-font.md): its glyph sheets are rasterised
// once, on the first OSInitFont, with FreeType from a DejaVu font of the host, in the
// graphics stand-in's I4 texel format.
#pragma once
#include "Platform/Types.h"

// Encodings (OSGetFontEncode).
#define OS_FONT_ENCODE_ANSI 0u
#define OS_FONT_ENCODE_SJIS 1u

// Bytes a caller sets aside for the font of an encoding.
#define OS_FONT_SIZE_ANSI 131360u
#define OS_FONT_SIZE_SJIS 1183488u

// The font's header, first in the buffer OSInitFont fills. Offsets count from the header's
// first byte. Sizes are in the cell's pixels.
struct OSFontHeader {
    u16 fontType;       // OS_FONT_ENCODE_*
    u16 firstChar;      // first character code with a glyph
    u16 lastChar;       // last one
    u16 invalChar;      // the glyph shown for a code outside firstChar..lastChar
    u16 ascent;         // rows above the baseline
    u16 descent;        // rows below it
    u16 width;          // advance of the widest glyph
    u16 leading;        // distance between two baselines
    u16 cellWidth;
    u16 cellHeight;
    u32 sheetSize;      // bytes of one glyph sheet
    u16 sheetFormat;    // texel format of the sheets (GX_TF_I4)
    u16 sheetColumn;    // cells in a sheet's row
    u16 sheetRow;       // rows of cells in a sheet
    u16 sheetWidth;     // texels
    u16 sheetHeight;
    u16 sheetCount;
    u32 widthTable;     // offset of one advance byte per code from firstChar on
    u32 sheetImage;     // offset of the first sheet (32-byte aligned); sheets follow each other
    u32 sheetFullSize;  // bytes of all the sheets
};

// The encoding of the console's font: ANSI on the host (the stand-in carries no
// Shift-JIS glyphs).
u16 OSGetFontEncode();
// Copies the font into fontData (at least OS_FONT_SIZE_ANSI bytes, 32-byte aligned) and
// makes it the font OSGetFontTexture reads. FALSE when the font cannot be made (the host
// font file is missing or unreadable).
BOOL OSInitFont(OSFontHeader* fontData);
// The glyph of the string's first character in the font OSInitFont filled last: the
// sheet image holding it, the cell's texel position (x, y) in that sheet and the glyph's
// advance. Answers the next character of the string. Without a font, *image is null and
// the rest 0.
char* OSGetFontTexture(const char* string, void** image, s32* x, s32* y, s32* width);
// The advance of the string's first character; answers the next character.
char* OSGetFontWidth(const char* string, s32* width);

// Host additions.
// OSInitFont without making the copy the font OSGetFontTexture reads (code that keeps a
// font of its own, such as the HOME menu).
BOOL OSHostFillFont(OSFontHeader* fontData);
// OSGetFontTexture in the given font.
char* OSHostGetGlyph(const OSFontHeader* font, const char* string, void** image, s32* x, s32* y, s32* width);
// The font file the glyphs are rasterised from (the next OSInitFont reads it again).
// Null puts back the default, the host's DejaVu Sans.
void OSHostSetFontFile(const char* path);
