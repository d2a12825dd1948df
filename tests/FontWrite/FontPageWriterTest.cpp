// The menu font writer: font sources read or refused, a page drawn from the face the sample
// disc's font is drawn from (DejaVu Sans Bold), and the ".met" and ".spc" texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tools/fontwrite/FontPageWriter.h"

namespace {

using FontWrite::FontPage;
using FontWrite::FontSource;
using FontWrite::Glyph;

TEST(FontSourceRead, TheKeysAndTheCharactersInAscendingOrderEachOnce) {
    FontSource source;
    std::string error;
    ASSERT_TRUE(FontWrite::ReadSource("# a comment\nname Big Title\npixels 13  # the em\noutline 1\nspacing 0.25\n"
                                      "page 256\nchars 41-43 20\nchars 42 5F\n",
                                      source, error))
        << error;
    EXPECT_EQ(source.name, "Big Title");
    EXPECT_EQ(FontWrite::FileName(source), "Big_Title");
    EXPECT_EQ(source.pixels, 13);
    EXPECT_EQ(source.outline, 1);
    EXPECT_EQ(source.spacing, "0.25");
    EXPECT_EQ(source.pageWidth, 256u);
    EXPECT_EQ(source.codes, (std::vector<uint32_t>{0x20, 0x41, 0x42, 0x43, 0x5F}));
}

TEST(FontSourceRead, RefusesWhatCannotMakeAFont) {
    const struct {
        const char* source;
        const char* because;  // a part of the reason
    } cases[] = {
        {"name F\npixels 13\nchars 41\ncolour red\n", "unknown key \"colour\""},
        {"name F\npixels big\nchars 41\n", "\"pixels\" wants a whole number"},
        {"name F\npixels 13\nspacing wide\nchars 41\n", "\"spacing\" wants a number"},
        {"name F\npixels 13\nchars 41-\n", "\"41-\" is not a code"},
        {"name F\npixels 13\nchars 20\nchars 43-41\n", "line 4: \"43-41\" is not a code or a range"},
        {"name F\npixels 13\nchars 10000\n", "\"10000\" is not a code"},
        {"pixels 13\nchars 41\n", "needs \"name\""},
        {"name F\nchars 41\n", "needs \"name\", \"pixels\""},
        {"name F\npixels 13\n", "\"chars\""},
        {"name F\npixels 13\npage 300\nchars 41\n", "power of two"},
        {"name F\npixels 13\npage 2048\nchars 41\n", "up to 1024"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        FontSource source;
        std::string error;
        EXPECT_FALSE(FontWrite::ReadSource(c.source, source, error));
        EXPECT_NE(error.find(c.because), std::string::npos) << error;
    }
}

class FontPageDrawn : public ::testing::Test {
protected:
    static FontSource Source(const std::string& chars, int outline = 1, const char* page = "512") {
        FontSource source;
        std::string error;
        EXPECT_TRUE(FontWrite::ReadSource("name Menu Font\npixels 13\noutline " + std::to_string(outline) + "\npage " +
                                              page + "\nchars " + chars + "\n",
                                          source, error))
            << error;
        return source;
    }
    static const Glyph& Of(const FontPage& page, uint32_t code) {
        static const Glyph none;
        for (const Glyph& g : page.glyphs)
            if (g.code == code) return g;
        ADD_FAILURE() << "no glyph for " << code;
        return none;
    }
    static const uint8_t* Texel(const FontPage& page, int x, int y) {
        return &page.rgba[(static_cast<size_t>(y) * page.width + static_cast<size_t>(x)) * 4];
    }
    // The texels of a glyph with some alpha: how many, and how many of them white ink or
    // black edge.
    struct Ink {
        int covered = 0, white = 0, black = 0;
    };
    static Ink InkOf(const FontPage& page, const Glyph& g) {
        Ink ink;
        for (int y = g.top; y < g.bottom; ++y)
            for (int x = g.left; x < g.right; ++x) {
                const uint8_t* t = Texel(page, x, y);
                if (t[3] == 0) continue;
                ++ink.covered;
                ink.white += t[0] == 255 && t[3] == 255;
                ink.black += t[0] == 0;
            }
        return ink;
    }
};

// Every glyph in a rectangle of its own on the page, all as tall as the line, a texel apart
// (nothing outside them drawn); narrow letters narrower than wide ones; a space without ink;
// a letter's white ink inside a black edge.
TEST_F(FontPageDrawn, EachCharacterInARectangleOfItsOwnAsTallAsTheLine) {
    FontPage page;
    std::string error;
    ASSERT_TRUE(FontWrite::DrawPage(Source("20 41 57 67 69 C9 2E"), RR_MENU_FONT_FACE, page, error)) << error;
    ASSERT_EQ(page.glyphs.size(), 7u);
    EXPECT_EQ(page.width, 512u);
    EXPECT_EQ(page.rgba.size(), static_cast<size_t>(page.width) * page.height * 4);
    std::vector<bool> inside(static_cast<size_t>(page.width) * page.height, false);
    for (const Glyph& g : page.glyphs) {
        SCOPED_TRACE(g.code);
        EXPECT_EQ(g.bottom - g.top, page.glyphs[0].bottom - page.glyphs[0].top);
        ASSERT_TRUE(g.left >= 0 && g.right <= static_cast<int>(page.width) && g.top >= 0 &&
                    g.bottom <= static_cast<int>(page.height) && g.left < g.right);
        for (int y = g.top; y < g.bottom; ++y)
            for (int x = g.left; x < g.right; ++x) {
                EXPECT_FALSE(inside[static_cast<size_t>(y) * page.width + x]) << "overlap at " << x << ", " << y;
                inside[static_cast<size_t>(y) * page.width + x] = true;
            }
    }
    for (size_t i = 0; i < inside.size(); ++i)
        if (!inside[i]) {
            ASSERT_EQ(page.rgba[i * 4 + 3], 0) << "ink outside every glyph at texel " << i;
        }
    // Thirteen pixels to the em, with an accented capital and a descender: a line of some
    // 16 to 19 rows with its edge, the baseline inside it.
    const int line = page.glyphs[0].bottom - page.glyphs[0].top;
    EXPECT_GE(line, 16);
    EXPECT_LE(line, 19);
    EXPECT_GT(page.baseline, 0);
    EXPECT_LT(page.baseline, line);

    const Glyph &space = Of(page, 0x20), &w = Of(page, 0x57), &i = Of(page, 0x69), &a = Of(page, 0x41);
    EXPECT_EQ(InkOf(page, space).covered, 0);
    EXPECT_LT(i.right - i.left, w.right - w.left);
    const Ink ink = InkOf(page, a);
    EXPECT_GT(ink.white, 10);
    EXPECT_GT(ink.black, 10);
    // Every glyph stands on the one baseline: nothing of "." in the line's upper half.
    const Glyph& dot = Of(page, 0x2E);
    int high = 0;
    for (int y = dot.top; y < dot.top + page.baseline / 2; ++y)
        for (int x = dot.left; x < dot.right; ++x) high += Texel(page, x, y)[3] != 0;
    EXPECT_EQ(high, 0);
}

// Without an edge the ink is white wherever it is drawn (its coverage in the alpha).
TEST_F(FontPageDrawn, WithoutAnEdgeTheInkIsWhite) {
    FontPage page;
    std::string error;
    ASSERT_TRUE(FontWrite::DrawPage(Source("41", 0), RR_MENU_FONT_FACE, page, error)) << error;
    const Ink ink = InkOf(page, Of(page, 0x41));
    EXPECT_GT(ink.covered, 20);
    EXPECT_EQ(ink.black, 0);
    for (int y = 0; y < static_cast<int>(page.height); ++y)
        for (int x = 0; x < static_cast<int>(page.width); ++x)
            if (Texel(page, x, y)[3] != 0) {
                ASSERT_EQ(Texel(page, x, y)[0], 255) << x << ", " << y;
            }
}

// Rows wrap at the page's width; the page is as tall as the power of two they need.
TEST_F(FontPageDrawn, RowsWrapAtThePagesWidth) {
    FontPage page;
    std::string error;
    ASSERT_TRUE(FontWrite::DrawPage(Source("41-5A", 1, "64"), RR_MENU_FONT_FACE, page, error)) << error;
    EXPECT_EQ(page.width, 64u);
    int bottom = 0;
    for (const Glyph& g : page.glyphs) {
        EXPECT_LE(g.right, 64);
        bottom = std::max(bottom, g.bottom);
    }
    EXPECT_GT(Of(page, 0x5A).top, 0) << "Z on the first row";
    EXPECT_GE(page.height, static_cast<uint32_t>(bottom));
    EXPECT_LT(page.height, static_cast<uint32_t>(2 * bottom));
    EXPECT_EQ(page.height & (page.height - 1), 0u);
}

TEST_F(FontPageDrawn, RefusesACharacterTheFaceLacksAFaceThatDoesNotLoadAndAGlyphWiderThanThePage) {
    FontPage page;
    std::string error;
    EXPECT_FALSE(FontWrite::DrawPage(Source("41 4E00"), RR_MENU_FONT_FACE, page, error));
    EXPECT_NE(error.find("U+4E00"), std::string::npos) << error;
    EXPECT_FALSE(FontWrite::DrawPage(Source("41"), "/nonexistent/face.ttf", page, error));
    EXPECT_NE(error.find("cannot load the face"), std::string::npos) << error;
    EXPECT_FALSE(FontWrite::DrawPage(Source("57", 1, "8"), RR_MENU_FONT_FACE, page, error));
    EXPECT_NE(error.find("wider than the page"), std::string::npos) << error;
}

// The ".met" lines as the font reads them (code, left, top, right, bottom, then CR LF) and
// the ".spc" comment line before the spacing.
TEST(FontFilesText, MetLinesAndSpacing) {
    FontPage page;
    page.glyphs = {{65, 10, 20, 30, 38}, {233, 31, 20, 40, 38}};
    EXPECT_EQ(FontWrite::MetText(page), "65 10 20 30 38\r\n233 31 20 40 38\r\n");
    FontSource source;
    source.name = "Menu Font";
    source.spacing = "0";
    EXPECT_EQ(FontWrite::SpcText(source), "Menu Font: advance = width + height x spacing\n0\n");
}

}  // namespace
