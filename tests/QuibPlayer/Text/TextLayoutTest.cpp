// Text layout in the cell font (glyphs 8 wide, 10 tall, the space 4 wide): EvaluateBBox,
// and the semistatic, static and dynamic blocks.
#include <gtest/gtest.h>

#include "QuibPlayer/Text/CQW_ZGfxDynamicText.h"
#include "QuibPlayer/Text/CQW_ZGfxSemistaticText.h"
#include "QuibPlayer/Text/CQW_ZGfxStaticText.h"
#include "tests/QuibPlayer/Text/FontTestSupport.h"

using namespace QuibTest;

namespace {

class TextLayout : public FontTest {
protected:
    void SetUp() override {
        FontTest::SetUp();
        font = LoadFont("Cells", MetSource(CellGlyphs()));
        ASSERT_NE(font, nullptr);
        ASSERT_EQ(font->GetGlyphCount(), 95u);
    }
    CQW_ZGfxSemistaticText* Semistatic(CQW_ZEditText* field, const QWchar* text,
                                       CQW_ZFont::EAlign vertical = CQW_ZFont::eALIGN_TOP) {
        CQW_ZGfxSemistaticText* block = pools->NewSemistaticText();
        EXPECT_NE(block, nullptr);
        block->SetEditText(field);
        block->Init();
        block->SetText(text, vertical);
        made.push_back(block);
        return block;
    }
    void TearDown() override {
        for (CQW_ZGfxText* block : made) pools->DeleteText(block);
        FontTest::TearDown();
    }
    // The x of each record's first corner.
    static std::vector<float> Xs(const CQW_ZGfxSemistaticText* block) {
        std::vector<float> xs;
        for (u32 i = 0; i < block->GetRecordCount(); ++i) xs.push_back(block->GetRecords()[i].placed[0].x);
        return xs;
    }

    CQW_ZFont* font = nullptr;
    std::vector<CQW_ZGfxText*> made;
};

TEST_F(TextLayout, EvaluateBBoxCases) {
    struct Case {
        const char* what;
        std::u16string text;
        TQW_Rect<float> box;
        int vertical, horizontal;
        bool fits;
        TQW_Rect<float> out;  // x, y, width, height
    } cases[] = {
        {"one word, left: the text object's origin", u"AB", {30, 0, 130, 50}, 3, 0, true, {0, 0, 16, 10}},
        {"centred both ways", u"AB", {30, 0, 130, 50}, 1, 1, true, {72, 20, 16, 10}},
        {"right and bottom", u"AB", {30, 0, 130, 50}, 4, 2, true, {114, 40, 16, 10}},
        {"other horizontal values: the box's left", u"AB", {30, 0, 130, 50}, 3, 3, true, {30, 0, 16, 10}},
        {"a word wider than the box", u"AB CDEFGHIJKLMNOP", {0, 0, 100, 50}, 3, 0, false, {}},
        {"two words on two lines", u"ABCDEFG HIJKLMN", {0, 0, 100, 25}, 3, 0, true, {0, 0, 56, 20}},
        {"two lines need 2 x line height below H", u"ABCDEFG HIJKLMN", {0, 0, 100, 20}, 3, 0, false, {}},
        {"the space glyph between words", u"AB CD", {0, 0, 100, 50}, 3, 0, true, {0, 0, 36, 10}},
        {"a leading line feed starts a second line", u"\nAB", {0, 0, 100, 50}, 3, 0, true, {0, 0, 16, 20}},
        {"the first line is never tested against H", u"AB", {0, 0, 100, 5}, 3, 0, true, {0, 0, 16, 10}},
    };
    for (const Case& c : cases) {
        TQW_Rect<float> out = {-1, -1, -1, -1};
        EXPECT_EQ(CQW_ZGfxText::EvaluateBBox(&out, c.text.c_str(), static_cast<int>(c.text.size()), font, c.box,
                                             static_cast<CQW_ZFont::EAlign>(c.vertical),
                                             static_cast<CQW_ZFont::EAlign>(c.horizontal)),
                  c.fits)
            << c.what;
        if (!c.fits) continue;
        EXPECT_EQ(out.left, c.out.left) << c.what;
        EXPECT_EQ(out.top, c.out.top) << c.what;
        EXPECT_EQ(out.right, c.out.right) << c.what;
        EXPECT_EQ(out.bottom, c.out.bottom) << c.what;
    }
    // A count of 0 fits and writes nothing.
    TQW_Rect<float> untouched = {7, 7, 7, 7};
    EXPECT_TRUE(CQW_ZGfxText::EvaluateBBox(&untouched, u"AB", 0, font, {0, 0, 1, 1}, CQW_ZFont::eALIGN_TOP,
                                           CQW_ZFont::eALIGN_LEFT));
    EXPECT_EQ(untouched.left, 7);
}

TEST_F(TextLayout, SemistaticBlockWrapsAlignsAndDropsWhatDoesNotFit) {
    CQW_ZEditText* left = Field(10, font, {30, 0, 130, 50});
    // Left alignment keeps the box's left edge; the space is a record of its own.
    CQW_ZGfxSemistaticText* a = Semistatic(left, u"AB CD");
    EXPECT_EQ(Xs(a), (std::vector<float>{30, 38, 46, 50, 58}));
    // The word wider than the box and what follows it are dropped.
    CQW_ZGfxSemistaticText* b = Semistatic(left, u"AB CDEFGHIJKLMNOP QR");
    EXPECT_EQ(Xs(b), (std::vector<float>{30, 38}));
    // Two words that do not fit side by side go on two lines.
    CQW_ZEditText* narrow = Field(11, font, {0, 0, 100, 25});
    CQW_ZGfxSemistaticText* c = Semistatic(narrow, u"ABCDEFG HIJKLMN");
    ASSERT_EQ(c->GetRecordCount(), 14u);
    EXPECT_EQ(c->GetRecords()[0].placed[0].y, 0);
    EXPECT_EQ(c->GetRecords()[7].placed[0].y, 10);
    EXPECT_EQ(c->GetRecords()[7].placed[0].x, 0);
    // A leading line feed puts the text on the second line.
    CQW_ZGfxSemistaticText* d = Semistatic(left, u"\nAB");
    ASSERT_EQ(d->GetRecordCount(), 2u);
    EXPECT_EQ(d->GetRecords()[0].placed[0].y, 10);
    // Centred lines: each line in the middle of the widest one.
    CQW_ZEditText* centred = Field(12, font, {0, 0, 100, 25}, CQW_ZFont::eALIGN_CENTER);
    CQW_ZGfxSemistaticText* e = Semistatic(centred, u"ABCDEFG\nHIJ");
    ASSERT_EQ(e->GetRecordCount(), 10u);
    EXPECT_EQ(e->GetRecords()[0].placed[0].x, 22);       // (100 - 56) / 2
    EXPECT_EQ(e->GetRecords()[7].placed[0].x, 22 + 16);  // + (56 - 24) / 2
    // Vertical bottom: one line at the box's bottom.
    CQW_ZGfxSemistaticText* f = Semistatic(left, u"AB", CQW_ZFont::eALIGN_BOTTOM);
    EXPECT_EQ(f->GetRecords()[0].placed[0].y, 40);
    const TQW_Rect<float> rect = f->GetTextRect();
    EXPECT_EQ(rect.left, 0);  // the box always holds the origin
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 46);
    EXPECT_EQ(rect.bottom, 50);
}

// When not even the first word fits, nothing is laid out: no record of an earlier
// layout is drawn.
TEST_F(TextLayout, NothingFittingLeavesNoRecord) {
    CQW_ZEditText* field = Field(10, font, {0, 0, 40, 50});
    CQW_ZGfxSemistaticText* block = Semistatic(field, u"AB");
    ASSERT_EQ(block->GetRecordCount(), 2u);
    block->SetText(u"ABCDEFGHIJ", CQW_ZFont::eALIGN_TOP);
    EXPECT_EQ(block->GetRecordCount(), 0u);
    const TQW_Rect<float> rect = block->GetTextRect();
    EXPECT_EQ(rect.right, 0);
    EXPECT_EQ(rect.bottom, 0);
}

TEST_F(TextLayout, StaticBlockKeepsItsFirstLayout) {
    CQW_ZEditText* field = Field(10, font, {0, 0, 100, 50});
    CQW_ZGfxStaticText* block = pools->NewStaticText();
    ASSERT_NE(block, nullptr);
    made.push_back(block);
    block->SetEditText(field);
    block->SetText(u"AB", CQW_ZFont::eALIGN_TOP);
    block->SetText(u"WXYZ", CQW_ZFont::eALIGN_TOP);
    EXPECT_EQ(block->GetRecordCount(), 2u);
    EXPECT_TRUE(block->IsLaidOut());
    EXPECT_EQ(block->GetRecords()[0].uv[0].x, font->GetGlyph('A')->uv[0].x);
}

TEST_F(TextLayout, DynamicBlockShowsTenPreparedCharactersFromTheOrigin) {
    CQW_ZEditText* field = Field(10, font, {30, 0, 130, 50});
    field->UseDynamicGlyphs(u"0123456789AB");
    CQW_ZGfxDynamicText* block = pools->NewDynamicText();
    ASSERT_NE(block, nullptr);
    made.push_back(block);
    block->SetEditText(field);
    block->Init();
    block->SetText(u"0123456789AB", CQW_ZFont::eALIGN_TOP);
    EXPECT_EQ(block->GetCount(), 10u);
    EXPECT_EQ(block->GetMatrix(0).m[3][0], 0);  // left: the text object's origin
    EXPECT_EQ(block->GetMatrix(9).m[3][0], 72);
    // Characters not prepared take no room and are not drawn.
    block->SetText(u"0Z1", CQW_ZFont::eALIGN_TOP);
    EXPECT_EQ(block->GetGlyph(1), nullptr);
    EXPECT_EQ(block->GetMatrix(2).m[3][0], 8);
    const TQW_Rect<float> rect = block->GetTextRect();
    EXPECT_EQ(rect.right, 16);
    EXPECT_EQ(rect.bottom, 10);
}

TEST_F(TextLayout, SameColourTransformIsAppliedOnce) {
    CQW_ZEditText* field = Field(10, font, {0, 0, 100, 50});
    field->SetColor(200, 100, 50, 255);
    CQW_ZGfxSemistaticText* block = Semistatic(field, u"AB");
    CQW_ZCXForm half = CQW_ZCXForm::Identity();
    half.sAlphaMult = 128;
    const NOX::GMatrix2D m;
    block->Draw(m, true, half);
    block->Draw(m, true, half);
    EXPECT_EQ(block->GetRecolours(), 1u);
    block->Draw(m, false, half);
    EXPECT_EQ(block->GetRecolours(), 1u);
    half.sRedAdd = 10;
    block->Draw(m, true, half);
    EXPECT_EQ(block->GetRecolours(), 2u);
}

}  // namespace

// Each layout reports the characters the font has no glyph of its own for (the fallback
// glyph stands in), and whether the box cut the string short; the ink box is the quads'
// alone, without the origin.
TEST_F(TextLayout, LayoutReportsMissingGlyphsAndCuts) {
    struct Case {
        const char* what;
        std::u16string text;
        TQW_Rect<float> box;
        u32 missing;
        QWchar first;
        bool cut;
    } cases[] = {
        {"every glyph there, all fits", u"AB CD", {30, 0, 130, 50}, 0, 0, false},
        {"two characters beyond the font", u"A\u00e9B\u4e2d", {30, 0, 130, 50}, 2, 0xE9, false},
        {"a line feed, a tab and a return are no glyphs", u"A\tB\r\nC", {30, 0, 130, 50}, 0, 0, false},
        {"a word wider than the box", u"AB CDEFGHIJKLMNOP", {30, 0, 130, 50}, 0, 0, true},
        {"a second line that does not fit", u"AB\nCD", {30, 0, 130, 15}, 0, 0, true},
        {"trailing spaces after the last word", u"AB  ", {30, 0, 130, 50}, 0, 0, false},
    };
    u16 id = 10;
    for (const Case& c : cases) {
        CQW_ZGfxSemistaticText* block = Semistatic(Field(id++, font, c.box), c.text.c_str());
        const CQW_ZGfxText::SLayoutReport& report = block->GetLayoutReport();
        EXPECT_EQ(report.pwszText, c.text.c_str()) << c.what;
        EXPECT_EQ(report.uiMissing, c.missing) << c.what;
        EXPECT_EQ(report.wFirstMissing, c.first) << c.what;
        EXPECT_EQ(report.bCut, c.cut) << c.what;
    }
    TQW_Rect<float> ink;
    ASSERT_TRUE(Semistatic(Field(id++, font, {30, 0, 130, 50}), u"AB")->GetInkRect(&ink));
    EXPECT_EQ(ink.left, 30);
    EXPECT_EQ(ink.right, 46);
    EXPECT_EQ(ink.bottom, 10);
    // The dynamic block counts what it has no prepared glyph for, and cuts after ten.
    CQW_ZEditText* field = Field(id++, font, {0, 0, 200, 50});
    field->UseDynamicGlyphs(u"0123456789");
    CQW_ZGfxDynamicText* dynamic = pools->NewDynamicText();
    ASSERT_NE(dynamic, nullptr);
    made.push_back(dynamic);
    dynamic->SetEditText(field);
    dynamic->Init();
    dynamic->SetText(u"0Z1", CQW_ZFont::eALIGN_TOP);
    EXPECT_EQ(dynamic->GetLayoutReport().uiMissing, 1u);
    EXPECT_EQ(dynamic->GetLayoutReport().wFirstMissing, u'Z');
    dynamic->SetText(u"0123456789012", CQW_ZFont::eALIGN_TOP);
    EXPECT_TRUE(dynamic->GetLayoutReport().bCut);
    EXPECT_EQ(dynamic->GetLayoutReport().uiMissing, 0u);
}
