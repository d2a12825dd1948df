// The ROM font stand-in: the header and sizes the debug text relies on, glyph look-up
// (a code outside the font shows the box), glyphs that really have ink, and a missing
// font file refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "Platform/GX/GXEnum.h"
#include "Platform/OS/OSFont.h"

namespace {

struct FontBuffer {
    void* raw = std::aligned_alloc(32, OS_FONT_SIZE_ANSI);
    OSFontHeader* font = static_cast<OSFontHeader*>(raw);
    ~FontBuffer() { std::free(raw); }
};

// Texels of the glyph's cell with ink.
int Ink(const OSFontHeader* font, void* image, s32 x, s32 y) {
    const u8* sheet = static_cast<const u8*>(image);
    int n = 0;
    for (int row = 0; row < font->cellHeight; ++row) {
        for (int column = 0; column < font->cellWidth; ++column) {
            const u32 texel = static_cast<u32>((y + row) * font->sheetWidth + x + column);
            const u8 byte = sheet[texel / 2];
            if ((texel % 2 == 0 ? byte >> 4 : byte & 0xF) != 0) ++n;
        }
    }
    return n;
}

}  // namespace

TEST(RomFont, TheFontFillsItsBufferAndAnswersEveryCode) {
    EXPECT_EQ(OSGetFontEncode(), OS_FONT_ENCODE_ANSI);
    FontBuffer b;
    ASSERT_TRUE(OSInitFont(b.font));
    const OSFontHeader* f = b.font;
    EXPECT_EQ(f->sheetFormat, GX_TF_I4);
    EXPECT_EQ(f->firstChar, 0x20);
    EXPECT_EQ(f->lastChar, 0xFF);
    EXPECT_EQ(f->cellWidth, 24);
    EXPECT_EQ(f->ascent + f->descent, f->cellHeight);
    EXPECT_EQ(f->sheetImage % 32, 0u);
    EXPECT_LE(f->sheetImage + f->sheetFullSize, OS_FONT_SIZE_ANSI);

    void* image = nullptr;
    s32 x = -1, y = -1, width = -1;
    const char* text = "A\xe9";
    const char* next = OSGetFontTexture(text, &image, &x, &y, &width);
    EXPECT_EQ(next, text + 1);
    ASSERT_NE(image, nullptr);
    EXPECT_GT(width, 0);
    EXPECT_LT(width, 24);
    EXPECT_GT(Ink(f, image, x, y), 20);
    // é, one byte of ISO 8859-1, has a glyph of its own on the second sheet.
    void* accented = nullptr;
    s32 ax, ay, aw;
    OSGetFontTexture(next, &accented, &ax, &ay, &aw);
    EXPECT_GT(Ink(f, accented, ax, ay), 20);
    EXPECT_NE(accented, image);
    // A control code shows the box of the invalid code, full width.
    void* box = nullptr;
    s32 bx, by, bw, ix, iy, iw;
    void* inval = nullptr;
    OSGetFontTexture("\x01", &box, &bx, &by, &bw);
    OSGetFontTexture("\x7f", &inval, &ix, &iy, &iw);
    EXPECT_EQ(box, inval);
    EXPECT_EQ(bx, ix);
    EXPECT_EQ(by, iy);
    EXPECT_EQ(bw, 24);
    s32 spaceWidth = 0;
    OSGetFontWidth(" ", &spaceWidth);
    EXPECT_GT(spaceWidth, 0);
}

TEST(RomFont, AMissingFontFileIsRefused) {
    FontBuffer b;
    OSHostSetFontFile("/nonexistent/font.ttf");
    EXPECT_FALSE(OSInitFont(b.font));
    OSHostSetFontFile(nullptr);
    EXPECT_TRUE(OSInitFont(b.font));
    EXPECT_FALSE(OSInitFont(nullptr));
}
