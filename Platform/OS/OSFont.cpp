// The stand-in's ROM font (docs/formats/rom-font.md): ISO 8859-1 codes 0x20 to 0xFF in
// 24 x 24 cells on two I4 sheets, rasterised once from a TrueType font with FreeType.
#include "Platform/OS/OSFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/GX/GXEnum.h"
#include "Platform/OS/OS.h"

namespace {

constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

constexpr u16 kFirstChar = 0x20;
constexpr u16 kLastChar = 0xFF;
constexpr u16 kCharCount = kLastChar - kFirstChar + 1;
// 0x7F and the C1 controls 0x80 to 0x9F have no letter: they show the box, as does any
// code outside the font.
constexpr u16 kInvalChar = 0x7F;
constexpr u16 kCell = 24;
constexpr u16 kAscent = 19;
constexpr u16 kDescent = 5;
constexpr u16 kLeading = 27;
constexpr u16 kPixelSize = 20;  // the em of the rasterised face, in pixels
constexpr u16 kColumns = 16;
constexpr u16 kRows = 7;
constexpr u16 kSheetWidth = kColumns * kCell;
constexpr u16 kSheetHeight = kRows * kCell;
constexpr u32 kSheetSize = kSheetWidth * kSheetHeight / 2;  // 4 bits a texel
// Rounded up to whole sheets: 224 codes at 112 cells a sheet give (224 + 111) / 112 = 2.
constexpr u16 kSheetCount = (kCharCount + kColumns * kRows - 1) / (kColumns * kRows);
constexpr u32 kWidthTable = 64;
// The first sheet starts at the next multiple of 32 after the width table: 64 + 224 = 288 is one
// already, so nothing is padded.
constexpr u32 kSheetImage = (kWidthTable + kCharCount + 31) & ~31u;
constexpr u32 kFontBytes = kSheetImage + kSheetCount * kSheetSize;
static_assert(sizeof(OSFontHeader) <= kWidthTable, "the header runs into the width table");
static_assert(kFontBytes <= OS_FONT_SIZE_ANSI, "the font does not fit the ANSI buffer");

// The lock guards the other members. The bytes are a complete font only while made is true.
struct Font {
    std::mutex lock;
    std::string file = kDefaultFontFile;
    bool made = false;
    std::vector<u8> bytes;  // header, widths and sheets, as OSInitFont copies them
};

// Allocated once and never deleted, so that code running while the program's statics are destroyed
// can still use it.
Font& TheFont() {
    static Font* font = new Font();
    return *font;
}

// The font OSInitFont filled last.
std::atomic<const OSFontHeader*> g_current{nullptr};

// Two texels share a byte, the even one in the high half, so the neighbour's half is kept. Texel
// (3, 1) is number 387: the low half of byte 193.
void PutTexel(u8* sheet, u32 x, u32 y, u8 intensity4) {
    const u32 texel = y * kSheetWidth + x;
    u8& byte = sheet[texel / 2];
    if (texel % 2 == 0) byte = static_cast<u8>((byte & 0x0F) | (intensity4 << 4));
    else byte = static_cast<u8>((byte & 0xF0) | intensity4);
}

// The cell of a code: its sheet and its top-left texel.
void CellOf(u32 index, u32& sheet, u32& x, u32& y) {
    // Cells run left to right, then down, then on to the next sheet. Code 0xE9 has index 201:
    // sheet 1, cell 89, column 9 of row 5, so x = 216 and y = 120.
    const u32 perSheet = kColumns * kRows;
    sheet = index / perSheet;
    const u32 at = index % perSheet;
    x = (at % kColumns) * kCell;
    y = (at / kColumns) * kCell;
}

// A hollow box over the whole cell width.
void DrawBox(u8* sheet, u32 x0, u32 y0) {
    const u32 left = 2, right = kCell - 3, top = 3, bottom = kAscent + kDescent - 3;
    for (u32 y = top; y <= bottom; ++y) {
        for (u32 x = left; x <= right; ++x) {
            const bool edge = x == left || x == right || y == top || y == bottom;
            if (edge) PutTexel(sheet, x0 + x, y0 + y, 0xF);
        }
    }
}

// Builds the whole font image in bytes, or leaves it empty and answers false when the face cannot
// be opened or sized. A single glyph that fails to load does not fail the font; it gets the box.
bool Rasterise(const std::string& file, std::vector<u8>& bytes) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return false;
    FT_Face face = nullptr;
    bool ok = FT_New_Face(library, file.c_str(), 0, &face) == 0 && FT_Set_Pixel_Sizes(face, 0, kPixelSize) == 0;
    if (ok) {
        // The sheets start as zeros, so texels no glyph touches stay blank.
        bytes.assign(kFontBytes, 0);
        OSFontHeader header = {};
        header.fontType = OS_FONT_ENCODE_ANSI;
        header.firstChar = kFirstChar;
        header.lastChar = kLastChar;
        header.invalChar = kInvalChar;
        header.ascent = kAscent;
        header.descent = kDescent;
        header.width = kCell;
        header.leading = kLeading;
        header.cellWidth = kCell;
        header.cellHeight = kCell;
        header.sheetSize = kSheetSize;
        header.sheetFormat = GX_TF_I4;
        header.sheetColumn = kColumns;
        header.sheetRow = kRows;
        header.sheetWidth = kSheetWidth;
        header.sheetHeight = kSheetHeight;
        header.sheetCount = kSheetCount;
        header.widthTable = kWidthTable;
        header.sheetImage = kSheetImage;
        header.sheetFullSize = kSheetCount * kSheetSize;
        std::memcpy(bytes.data(), &header, sizeof header);

        for (u32 index = 0; index < kCharCount; ++index) {
            const u32 code = kFirstChar + index;
            u32 sheetIndex, x0, y0;
            CellOf(index, sheetIndex, x0, y0);
            u8* sheet = bytes.data() + kSheetImage + sheetIndex * kSheetSize;
            u8& width = bytes[kWidthTable + index];
            if (code >= 0x7F && code <= 0x9F) {
                DrawBox(sheet, x0, y0);
                width = static_cast<u8>(kCell);
                continue;
            }
            // ISO 8859-1 codes are the Unicode code points of the same number.
            if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0) {
                DrawBox(sheet, x0, y0);
                width = static_cast<u8>(kCell);
                continue;
            }
            const FT_GlyphSlot glyph = face->glyph;
            // FreeType gives the advance in 64ths of a pixel; adding 32 rounds to the nearest: 800
            // (12.5 pixels) becomes 13. The result is then held to 1 to 24, so a glyph moves the
            // pen at least one pixel and at most a cell.
            long advance = (glyph->advance.x + 32) >> 6;
            if (advance < 1) advance = 1;
            if (advance > kCell) advance = kCell;
            width = static_cast<u8>(advance);
            const FT_Bitmap& bitmap = glyph->bitmap;
            // A glyph without a grey bitmap keeps its advance but leaves its cell blank, as the
            // loop below reads one byte a pixel.
            if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) continue;
            // A glyph that reaches left of its origin is shifted right to the cell's edge, since a
            // negative x would land in the neighbouring cell.
            const int left = glyph->bitmap_left < 0 ? 0 : glyph->bitmap_left;
            // bitmap_top counts rows up from the baseline while cell rows count down from the top:
            // a glyph 15 rows high above the baseline starts at row 19 - 15 = 4.
            const int top = static_cast<int>(kAscent) - glyph->bitmap_top;
            for (unsigned int row = 0; row < bitmap.rows; ++row) {
                const int y = top + static_cast<int>(row);
                if (y < 0 || y >= static_cast<int>(kCell)) continue;
                // The pitch is signed, and the cast keeps the product signed too.
                const unsigned char* line = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
                for (unsigned int column = 0; column < bitmap.width; ++column) {
                    const int x = left + static_cast<int>(column);
                    if (x >= static_cast<int>(kCell)) break;
                    // Scales 0 to 255 down to 0 to 15, rounded to the nearest: 128 gives 8, and
                    // anything up to 8 gives 0 and is not drawn.
                    const u8 level = static_cast<u8>((line[column] * 15 + 127) / 255);
                    if (level) PutTexel(sheet, x0 + static_cast<u32>(x), y0 + static_cast<u32>(y), level);
                }
            }
        }
    }
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (!ok) bytes.clear();
    return ok;
}

}  // namespace

u16 OSGetFontEncode() { return OS_FONT_ENCODE_ANSI; }

// The first call that succeeds rasterises the font and later ones only copy it. A failure is not
// remembered, so the next call tries the file again.
BOOL OSHostFillFont(OSFontHeader* fontData) {
    if (!fontData) return FALSE;
    Font& font = TheFont();
    std::lock_guard<std::mutex> guard(font.lock);
    if (!font.made) {
        if (!Rasterise(font.file, font.bytes)) {
            OSReport("OSInitFont: no font at \"%s\"\n", font.file.c_str());
            return FALSE;
        }
        font.made = true;
    }
    std::memcpy(fontData, font.bytes.data(), font.bytes.size());
    return TRUE;
}

// Keeps the caller's pointer, not a copy: the buffer must stay alive and unchanged while glyphs
// are read from it. If filling fails, the font set before stays current.
BOOL OSInitFont(OSFontHeader* fontData) {
    if (!OSHostFillFont(fontData)) return FALSE;
    g_current.store(fontData);
    return TRUE;
}

// Each output may be null and is zeroed first, so the early returns leave defined values. Without
// a font the string still advances, so a caller's loop over it ends as usual. The terminator is
// not special: it gets the box and the answer points past it, so callers must test for it first.
char* OSHostGetGlyph(const OSFontHeader* font, const char* string, void** image, s32* x, s32* y, s32* width) {
    if (image) *image = nullptr;
    if (x) *x = 0;
    if (y) *y = 0;
    if (width) *width = 0;
    if (!string) return nullptr;
    if (!font) return const_cast<char*>(string + 1);
    // Through u8, because a signed char such as 0xE9 would otherwise widen to a huge code and show
    // the box.
    u32 code = static_cast<u8>(*string);
    if (code < font->firstChar || code > font->lastChar) code = font->invalChar;
    const u32 index = code - font->firstChar;
    u32 sheet, cx, cy;
    CellOf(index, sheet, cx, cy);
    const u8* base = reinterpret_cast<const u8*>(font);
    if (image) *image = const_cast<u8*>(base + font->sheetImage + sheet * font->sheetSize);
    if (x) *x = static_cast<s32>(cx);
    if (y) *y = static_cast<s32>(cy);
    if (width) *width = base[font->widthTable + index];
    return const_cast<char*>(string + 1);
}

char* OSGetFontTexture(const char* string, void** image, s32* x, s32* y, s32* width) {
    return OSHostGetGlyph(g_current.load(), string, image, x, y, width);
}

char* OSGetFontWidth(const char* string, s32* width) { return OSGetFontTexture(string, nullptr, nullptr, nullptr, width); }

// Only drops the cached image; the new file is opened at the next fill, which is where a bad path
// shows. Buffers filled earlier keep their old glyphs.
void OSHostSetFontFile(const char* path) {
    Font& font = TheFont();
    std::lock_guard<std::mutex> guard(font.lock);
    font.file = path ? path : kDefaultFontFile;
    font.made = false;
    font.bytes.clear();
}
