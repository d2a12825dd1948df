// Fonts: the player's font manager with its reference counts, the glyph rectangles of
// ".met" files, the spacing of ".spc" files and the glyph rule.
#include <gtest/gtest.h>

#include "Core/Hash64.h"
#include "Engine/Runtime/WIIRegistrations.h"
#include "GenericLib/QWHash.h"
#include "QuibPlayer/Text/CQW_ZGfxSemistaticText.h"
#include "tests/QuibPlayer/Text/FontTestSupport.h"
#include "tools/texwrite/TextureArchiveWriter.h"

using namespace QuibTest;

namespace {

// Both spellings lead to one font because the id is the hash of the upper-case name, so the second
// GetFont finds the first font and adds a reference instead of making another.
TEST_F(FontTest, GetFontTwiceSharesOneFontThatTwoReleasesDestroy) {
    CQW_ZFontMng& fonts = player->GetFontMng();
    CQW_ZFont* a = fonts.GetFont("Big Title");
    CQW_ZFont* b = fonts.GetFont("big title");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->GetReferences(), 2);
    EXPECT_EQ(a->GetId(), static_cast<s32>(QBID("BIG TITLE")));
    // No edit text has given this font a height yet, so it still has the value it starts with.
    EXPECT_EQ(a->GetHeight(), 0xFFFF);
    // Without its files the font has no glyphs and a spacing of 0.
    EXPECT_EQ(a->GetGlyphCount(), 0u);
    EXPECT_EQ(a->GetGlyph('A'), nullptr);
    EXPECT_EQ(a->GetSpacing(), 0.0f);
    // The reference taken through b keeps the font in the manager's list after this release. The
    // second release unlinks it, so from then on only the manager is asked and neither pointer is
    // followed.
    a->Release();
    EXPECT_EQ(fonts.GetFirst(), a);
    b->Release();
    EXPECT_EQ(fonts.GetFirst(), nullptr);
}

// "Big Title" reads Menu\Font\Big_Title.bin, .met and .spc: its page is the archive's
// texture named Big_Title, whatever else the archive holds.
TEST_F(FontTest, NameWithASpaceReadsItsThreeFilesAndFindsItsPageByHash) {
    // The font builds its page from the archive itself here, without MakePage and its registerer,
    // so the platform's classes have to be registered before GetFont.
    NOX::RegisterPlatformClasses();
    // The wanted page stands second and differs in size from the first, so a font that simply took
    // the archive's first texture would fail both the hash and the width check below.
    std::vector<TexWrite::Page> pages(2);
    pages[0].name = "Other";
    pages[0].width = pages[0].height = 4;
    pages[0].rgba.assign(4 * 4 * 4, 9);
    pages[1].name = "Big_Title";
    pages[1].width = 256;
    pages[1].height = 128;
    pages[1].rgba.assign(256 * 128 * 4, 255);
    TexWrite::TextureArchiveFiles files;
    std::string error;
    ASSERT_TRUE(TexWrite::BuildTextureArchive(pages, files, error)) << error;
    disc.Put("Menu\\Font\\Big_Title.bin", files.image);
    disc.Put("Menu\\Font\\Big_Title.ptr", files.pointers);
    disc.Put("Menu\\Font\\Big_Title.res", files.resources);
    disc.Put("Menu\\Font\\Big_Title.met", MetSource({{65, 10, 20, 30, 50}}));
    disc.Put("Menu\\Font\\Big_Title.spc", "Big Title\n0.5\n");
    CQW_ZFont* font = player->GetFontMng().GetFont("Big Title");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetId(), static_cast<s32>(QBID("BIG TITLE")));
    NOX::ITexture* page = font->GetPage(0);
    ASSERT_NE(page, nullptr);
    // The page is matched by the hash of the file name, with its underscore and its case kept,
    // while the font's id above comes from the upper-case name with the space.
    EXPECT_EQ(page->GetId().GetHash(), NOX::Hash64("Big_Title"));
    EXPECT_EQ(page->GetWidth(0), 256u);
    const CQW_ZFont::SQW_Glyph* g = font->GetGlyph('A');
    ASSERT_NE(g, nullptr);
    EXPECT_FLOAT_EQ(g->uv[0].x, 10.0f / 256);
    EXPECT_FLOAT_EQ(g->uv[3].y, 50.1f / 128);
    EXPECT_EQ(g->page, page);
    EXPECT_EQ(font->GetSpacing(), 0.5f);
    font->Release();
}

// Releasing b and then a covers both ways out of the list: b's predecessor must be linked to c,
// and removing the head must make c the first font.
TEST_F(FontTest, ManagerKeepsFontsInLoadingOrderAndUnlinksTheMiddleOne) {
    CQW_ZFontMng& fonts = player->GetFontMng();
    CQW_ZFont* a = fonts.GetFont("a");
    CQW_ZFont* b = fonts.GetFont("b");
    CQW_ZFont* c = fonts.GetFont("c");
    EXPECT_EQ(fonts.GetFirst(), a);
    EXPECT_EQ(a->GetNext(), b);
    b->Release();
    EXPECT_EQ(a->GetNext(), c);
    EXPECT_EQ(fonts.FindFont(static_cast<s32>(QBID("B"))), nullptr);
    a->Release();
    EXPECT_EQ(fonts.GetFirst(), c);
    c->Release();
}

TEST_F(FontTest, MetLineGivesTextureCoordinatesAndScaledSize) {
    // The logical size is static and shared with other tests. It is put back straight after the
    // load, before the first ASSERT can leave the test, and the font keeps the scale it took: 960
    // / 480 = 2.
    const float saved = CQW_ZPlayerCfg::s_vLogicalSize.y;
    CQW_ZPlayerCfg::s_vLogicalSize.y = 960.0f;  // vertical scale 2 (screen 480)
    CQW_ZFont* font = LoadFont("Met", MetSource({{65, 10, 20, 30, 50}}), 256, 128);
    CQW_ZPlayerCfg::s_vLogicalSize.y = saved;
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetVerticalScale(), 2.0f);
    const CQW_ZFont::SQW_Glyph* g = font->GetGlyph('A');
    ASSERT_NE(g, nullptr);
    EXPECT_FLOAT_EQ(g->uv[0].x, 10.0f / 256);
    // Both v coordinates are shifted by 0.1 texel (20 becomes 20.1, 50 becomes 50.1), while u is
    // the plain pixel column over the page width.
    EXPECT_FLOAT_EQ(g->uv[0].y, 20.1f / 128);
    EXPECT_FLOAT_EQ(g->uv[3].x, 30.0f / 256);
    EXPECT_FLOAT_EQ(g->uv[3].y, 50.1f / 128);
    // Corner 1 is the lower left one: it shares u with corner 0 and v with corner 3.
    EXPECT_FLOAT_EQ(g->uv[1].x, 10.0f / 256);
    EXPECT_FLOAT_EQ(g->uv[1].y, 50.1f / 128);
    // The width stays 30 - 10 = 20. Only the height takes the vertical scale, (50 - 20) * 2 = 60,
    // and the 0.1 shift of v does not enter it.
    EXPECT_FLOAT_EQ(g->w, 20.0f);
    EXPECT_FLOAT_EQ(g->h, 60.0f);
    EXPECT_FLOAT_EQ(g->corners[3].x, 20.0f);
    EXPECT_FLOAT_EQ(g->corners[3].y, 60.0f);
    EXPECT_EQ(g->page, font->GetPage(0));
}

TEST_F(FontTest, GlyphRuleFallsBackToUnderscoreOrGlyphZero) {
    // Dropping code 95 leaves a hole inside the range 32 to 126, and the glyphs before it keep
    // their indexes: 'A' is still 65 - 32 = 33.
    std::vector<MetGlyph> noUnderscore;
    for (const MetGlyph& g : CellGlyphs())
        if (g.code != 95) noUnderscore.push_back(g);
    CQW_ZFont* font = LoadFont("NoUnderscore", MetSource(noUnderscore));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetLowest(), 32u);
    EXPECT_EQ(font->GetHighest(), 126u);
    EXPECT_EQ(font->GetGlyph('A'), font->GlyphAt(33));
    // '_' lies in the range without a glyph of its own: glyph 0 (the space).
    EXPECT_EQ(font->GetGlyphIndex(0xE9), 0);
    EXPECT_EQ(font->GetGlyphIndex('_'), 0);
    EXPECT_EQ(font->GetGlyphIndex(31), 0);

    CQW_ZFont* full = LoadFont("Full", MetSource(CellGlyphs()));
    // 0xE9 lies above the highest code, so it gets the underscore's glyph, index 63. Code 5 below
    // lies under the lowest code and ends at the same glyph.
    EXPECT_EQ(full->GetGlyphIndex(0xE9), 95 - 32);
    EXPECT_EQ(full->GetGlyph(5), full->GetGlyph('_'));
}

// In the first case dropping the line feeds joins "6" and "5" into code 65 and leaves "65 1 2 3
// 4", so two glyphs are read. In the second, code 65 has only three values and 66 a negative one,
// which leaves 67 alone.
TEST_F(FontTest, MetFileReadingRules) {
    struct Case {
        const char* what;
        std::string met;
        u32 glyphs, lowest, highest;
    } cases[] = {
        {"line feeds anywhere are dropped", "6\n5 1\n 2 3 4\r66 0 0 1 1\r", 2, 65, 66},
        {"a negative or missing value skips the line", "65 1 2 3\r66 -1 0 1 1\r67 0 0 1 1\r", 1, 67, 67},
        {"text after the last carriage return does not count", "65 0 0 1 1\r66 0 0 1 1", 1, 65, 65},
        {"codes above 0xFFFF are skipped", "70000 0 0 1 1\r65 0 0 1 1\r", 1, 65, 65},
        {"no valid line: no glyphs", "junk\rx y z\r", 0, 0, 0},
    };
    // Each case needs a name of its own: the fonts are not released in the loop, and GetFont would
    // hand back the earlier font for a repeated name.
    int n = 0;
    for (const Case& c : cases) {
        CQW_ZFont* font = LoadFont("Rules " + std::to_string(n++), c.met);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->GetGlyphCount(), c.glyphs) << c.what;
        EXPECT_EQ(font->GetLowest(), c.lowest) << c.what;
        EXPECT_EQ(font->GetHighest(), c.highest) << c.what;
        if (!c.glyphs) {
            EXPECT_EQ(font->GetGlyph('A'), nullptr) << c.what;
        }
    }
}

// In the last case the line feed comes after 270 spaces, so the 260 bytes read hold no second line
// and the spacing stays 0.
TEST_F(FontTest, SpacingFromTheSecondLineOfTheSpcFile) {
    struct Case {
        std::string spc;
        float spacing;
    } cases[] = {
        {"spacing\n0.25\n", 0.25f},
        {"-1.5", 0.0f},  // the number on the first line only
        {"head\nnot a number", 0.0f},
        {std::string(270, ' ') + "\n2.0", 0.0f},  // past the 260 bytes read
    };
    int n = 0;
    for (const Case& c : cases) {
        // The page size only repeats the defaults to reach the spc argument. LoadFont stores that
        // file before it calls GetFont, as a font already made would not pick it up.
        CQW_ZFont* font = LoadFont("Spc " + std::to_string(n++), MetSource(CellGlyphs()), 1024, 16, c.spc);
        ASSERT_NE(font, nullptr);
        // The constructor read the ".spc" file.
        EXPECT_EQ(font->GetSpacing(), c.spacing) << c.spc;
    }
}

// A code given twice keeps its first record unused: the glyph indexes run past the code
// range, and the dynamic glyph table must hold one entry per record.
TEST_F(FontTest, DynamicGlyphTableHoldsEveryRecordWhenCodesRepeat) {
    // Three records cover only two codes, 65 and 66. 'A' resolves to the later record, index 1,
    // and 'B' to index 2, which a table of one entry per code would not reach.
    CQW_ZFont* font = LoadFont("Repeat", MetSource({{65, 0, 0, 8, 10}, {65, 8, 0, 16, 10}, {66, 16, 0, 24, 10}}));
    ASSERT_EQ(font->GetGlyphCount(), 3u);
    EXPECT_EQ(font->GetGlyphIndex('A'), 1);
    EXPECT_EQ(font->GetGlyphIndex('B'), 2);
    // The first user brings the dynamic table into being, PrepareDynamicGlyphs then fills in the
    // string's glyphs, and removing the last user drops the table again.
    ASSERT_TRUE(font->AddDynamicUser());
    font->PrepareDynamicGlyphs(u"AB");
    EXPECT_EQ(font->GetDynamicGlyph('B'), font->GlyphAt(2));
    EXPECT_EQ(font->GetDynamicGlyph('A'), font->GlyphAt(1));
    font->RemoveDynamicUser();
    EXPECT_FALSE(font->HasDynamicTable());
}

// The page's size gives the texture coordinates: a font whose page did not load has no
// glyphs, and a text in it lays out nothing.
TEST_F(FontTest, FontWithoutPageHasNoGlyphsAndDrawsNothing) {
    // LoadFont would supply a page, so the file is stored by hand and the font fetched directly.
    // The ".met" source is valid, which leaves the absent page as the only reason for having no
    // glyphs.
    disc.Put("Menu\\Font\\NoPage.met", MetSource(CellGlyphs()));
    CQW_ZFont* font = player->GetFontMng().GetFont("NoPage");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetPage(0), nullptr);
    EXPECT_EQ(font->GetGlyphCount(), 0u);
    EXPECT_EQ(font->GetGlyph('A'), nullptr);
    // Field adds a reference for the edit text, so the Release at the end gives up only the one
    // that GetFont took.
    CQW_ZEditText* field = Field(10, font, {0, 0, 200, 50});
    CQW_ZGfxSemistaticText* block = pools->NewSemistaticText();
    ASSERT_NE(block, nullptr);
    block->SetEditText(field);
    block->SetText(u"HELLO", CQW_ZFont::eALIGN_TOP);
    EXPECT_EQ(block->GetRecordCount(), 0u);
    TQW_Rect<float> box;
    // With no glyph to measure, the result is false, and box is not read afterwards.
    EXPECT_FALSE(CQW_ZGfxText::EvaluateBBox(&box, u"HELLO", 5, font, {0, 0, 200, 50}, CQW_ZFont::eALIGN_TOP,
                                            CQW_ZFont::eALIGN_LEFT));
    pools->DeleteText(block);
    font->Release();
}

}  // namespace
