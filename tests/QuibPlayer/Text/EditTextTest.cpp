// Static texts and edit texts from written movies: the DefineText and DefineEditText
// bodies, the blocks placed objects get by text mode, the hit tests and clones.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GenericLib/QWHash.h"
#include "IOLib/CEnFile.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Text/CQW_ZGfxSemistaticText.h"
#include "QuibPlayer/Text/CQW_ZGfxStaticText.h"
#include "QuibPlayer/Text/CQW_ZText.h"
#include "QuibPlayer/Text/QUIB.h"
#include "tests/QuibPlayer/Text/FontTestSupport.h"
#include "tests/QuibPlayer/Text/TextTestSupport.h"

using namespace QuibTest;

namespace {

const char kTexts[] =
    "header characters=20\n"
    "DefineText id=1 bounds=0,0,100,20 matrix=1,1,0,0,100,0\n"
    "TextRecord key=title font=\"Cells\" height=20 color=255,0,0,255 x=3 y=4\n"
    "TextRecord key=OTHER\n"
    "TextRecord key=TITLE font=\"Cells\" height=12\n"
    "EndText\n"
    "DefineEditText id=2 bounds=0,0,200,40 font=\"Cells\" height=40 color=255,255,255,255 align=3 text=TITLE\n"
    "DefineEditText id=3 bounds=0,0,100,100 font=\"Cells\" height=20 color=0,255,0,255 align=1 text=TITLE "
    "flags=0x4000\n"
    "DefineEditText id=4 bounds=0,0,100,100 font=\"Cells\" height=20 align=2 margins=1,2 indent=3 leading=4\n"
    "ShowFrame\nShowFrame\n";

class EditText : public FontTest {
protected:
    void SetUp() override {
        FontTest::SetUp();
        font = LoadFont("Cells", MetSource(CellGlyphs()));
        ASSERT_NE(font, nullptr);
        referencesBefore = font->GetReferences();
        disc.Put("Menu\\Text\\t.zti", Dictionary("TITLE\n  Hello\n"));
        disc.Put("Menu\\t.vxf", Movie(kTexts));
        texts = player->GetFile(player->Load("Menu\\t.vxf"));
        ASSERT_NE(texts, nullptr);
        player->Frame(1.0f / 30.0f);
        table = texts->GetCharacterMng();
        ASSERT_NE(table->GetCharacter(2), nullptr);
        field = static_cast<CQW_ZEditText*>(table->GetCharacter(2));
    }
    // An object of the character in the texts movie, its name's prefixes applied.
    CQW_ZPlacedObj* PlaceText(u16 depth, u16 character, const char* name, EQW_ZTextMode mode) {
        CQW_ZPlacedObj* obj = pools->NewPlacedObj(depth, nullptr, texts->GetDisplayList());
        EXPECT_NE(obj, nullptr);
        obj->SetCharacterID(character);
        obj->SetLabel(obj->SetOptions(name));
        obj->SetTextMode(mode, nullptr);
        obj->Init();
        return obj;
    }
    // The character codes a block's records show, told apart by their texture's u.
    std::string Shown(const CQW_ZGfxText* text) const {
        const CQW_ZGfxSemistaticText* block = static_cast<const CQW_ZGfxSemistaticText*>(text);
        std::string out;
        for (u32 i = 0; i < block->GetRecordCount(); ++i)
            out += static_cast<char>(32 + std::lround(block->GetRecords()[i].uv[0].x * 1024 / 8));
        return out;
    }

    CQW_ZFont* font = nullptr;
    u16 referencesBefore = 0;
    CQW_ZFlashFile* texts = nullptr;
    CQW_ZCharacterMng* table = nullptr;
    CQW_ZEditText* field = nullptr;
    CQW_ZTextEntry entries[2];
};

TEST_F(EditText, DefineTextRecords) {
    CQW_ZCharacter* character = table->GetCharacter(1);
    ASSERT_NE(character, nullptr);
    ASSERT_EQ(character->GetType(), CQW_ZCharacter::eTYPE_TEXT);
    const CQW_ZText* text = static_cast<CQW_ZText*>(character);
    ASSERT_EQ(text->GetRecordCount(), 3);
    const CQW_ZText::SQW_ZTextRecord* r = text->GetRecords();
    // A lower-case key finds the entry.
    EXPECT_EQ(r[0].iTextId, static_cast<s32>(QBID("TITLE")));
    EXPECT_EQ(Narrow(r[0].pwszText), "Hello");
    EXPECT_EQ(r[0].poFont, font);
    EXPECT_EQ(r[0].usHeight, 20);
    EXPECT_EQ(r[0].sXOffset, 3);
    EXPECT_EQ(r[0].sYOffset, 4);
    EXPECT_EQ(r[0].oColor.r, 255);
    EXPECT_EQ(r[0].oColor.g, 0);
    // No font flag: no font and height 0, whatever the record before held.
    EXPECT_EQ(r[1].poFont, nullptr);
    EXPECT_EQ(r[1].usHeight, 0);
    EXPECT_EQ(r[1].pwszText, QUIB::UNDEFINED_TEXT);
    EXPECT_EQ(r[1].oColor.r, 255);
    EXPECT_EQ(r[1].oColor.a, 255);
    EXPECT_EQ(r[2].poFont, font);
    // Two records and three edit texts name the font.
    EXPECT_EQ(font->GetReferences(), referencesBefore + 2 + 3);
}

TEST_F(EditText, DefineEditTextFields) {
    struct Case {
        u16 id;
        CQW_ZFont::EAlign align;
    } cases[] = {{2, CQW_ZFont::eALIGN_LEFT}, {3, CQW_ZFont::eALIGN_RIGHT}, {4, CQW_ZFont::eALIGN_CENTER}};
    for (const Case& c : cases) {
        CQW_ZEditText* f = static_cast<CQW_ZEditText*>(table->GetCharacter(c.id));
        ASSERT_EQ(f->GetType(), CQW_ZCharacter::eTYPE_EDIT_TEXT);
        EXPECT_EQ(f->GetAlign(), c.align) << c.id;
        EXPECT_EQ(f->GetFont(), font);
        EXPECT_EQ(f->GetDictionary(), texts->GetTextDictionary());
    }
    EXPECT_EQ(field->GetTextEntry().m_iTextId, static_cast<s32>(QBID("TITLE")));
    EXPECT_EQ(field->GetRect().right, 200);
    CQW_ZEditText* wrapped = static_cast<CQW_ZEditText*>(table->GetCharacter(3));
    EXPECT_EQ(wrapped->GetFlags().bWordWrap, 1);
    EXPECT_EQ(wrapped->GetColor().g, 255);
    CQW_ZEditText* laid = static_cast<CQW_ZEditText*>(table->GetCharacter(4));
    EXPECT_EQ(laid->GetLeftMargin(), 1);
    EXPECT_EQ(laid->GetRightMargin(), 2);
    EXPECT_EQ(laid->GetIndent(), 3);
    EXPECT_EQ(laid->GetLeading(), 4);
    // The last definition sets the font's height and its shadow (height / 20 + 1).
    EXPECT_EQ(font->GetHeight(), 20);
    EXPECT_EQ(font->GetShadowOffset().x, 2.0f);
    EXPECT_EQ(font->GetShadowOffset().y, 2.0f);
}

TEST_F(EditText, StaticModeSharesOneBlockPerString) {
    CQW_ZPlacedObj* a = PlaceText(1, 2, "a", eTEXTMODE_STATIC);
    CQW_ZPlacedObj* b = PlaceText(2, 2, "b", eTEXTMODE_STATIC);
    CQW_ZGfxText* blockA = field->GetInstantiedText(a);
    ASSERT_NE(blockA, nullptr);
    EXPECT_EQ(Shown(blockA), "Hello");
    // b has no block yet: it finds the one showing the same string.
    EXPECT_EQ(field->GetInstantiedText(b), blockA);
    EXPECT_EQ(field->GetStaticTexts(), blockA);
    EXPECT_EQ(field->GetStaticTexts()->GetNext(), nullptr);
    // A new string appends a second block; the first stays.
    entries[0].SetText(u"NEW", false);
    b->SetTextEntry(&entries[0]);
    CQW_ZGfxText* blockB = field->GetInstantiedText(b);
    EXPECT_NE(blockB, blockA);
    EXPECT_EQ(Shown(blockB), "NEW");
    EXPECT_EQ(field->GetStaticTexts()->GetNext(), blockB);
    EXPECT_EQ(a->GetGfxText(), blockA);
    b->SetTextEntry(nullptr);
}

// An entry's own buffer keeps its address when it is rewritten: the static block found
// by that address is laid out again, by the draw and by CreateText alike.
TEST_F(EditText, RewrittenOwnBufferIsLaidOutAgain) {
    CQW_ZPlacedObj* obj = PlaceText(1, 2, "n", eTEXTMODE_STATIC);
    entries[0].SetInteger(12, 0, 0);
    obj->SetTextEntry(&entries[0]);
    CQW_ZGfxText* block = field->GetInstantiedText(obj);
    EXPECT_EQ(Shown(block), "12");
    const QWchar* buffer = entries[0].m_pwszLiteral;
    entries[0].SetInteger(34, 0, 0);
    ASSERT_EQ(entries[0].m_pwszLiteral, buffer);
    EXPECT_EQ(field->GetInstantiedText(obj), block);
    EXPECT_EQ(Shown(block), "34");

    entries[1].SetInteger(56, 0, 0);
    obj->CreateText(entries[1]);
    CQW_ZGfxStaticText* made = field->GetStaticTexts()->GetNext();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Shown(made), "56");
    entries[1].SetInteger(78, 0, 0);
    obj->CreateText(entries[1]);
    EXPECT_EQ(Shown(made), "78");
    EXPECT_EQ(made->GetNext(), nullptr);
    obj->SetTextEntry(nullptr);
}

TEST_F(EditText, VerticalSettingTwoPutsTheTextAtTheBottom) {
    CQW_ZEditText* tall = static_cast<CQW_ZEditText*>(table->GetCharacter(3));
    CQW_ZPlacedObj* obj = PlaceText(1, 3, "B_low", eTEXTMODE_SEMISTATIC);
    EXPECT_EQ(obj->GetVAlign(), CQW_ZPlacedObj::eVALIGN_BOTTOM);
    const TQW_Rect<float> rect = tall->GetTextRect(obj);
    EXPECT_EQ(rect.bottom, 100);
    EXPECT_EQ(static_cast<CQW_ZGfxSemistaticText*>(obj->GetGfxText())->GetRecords()[0].placed[0].y, 90);
}

// When both pools of the kind are taken, the object gets no block and draws nothing;
// it tries again at its next draw.
TEST_F(EditText, ExhaustedPoolsDrawNothingUntilASlotFrees) {
    CQW_ZPlacedObj* obj = PlaceText(1, 2, "p", eTEXTMODE_SEMISTATIC);
    std::vector<CQW_ZGfxSemistaticText*> taken;
    while (CQW_ZGfxSemistaticText* block = pools->NewSemistaticText()) taken.push_back(block);
    field->Draw(obj);
    EXPECT_EQ(obj->GetGfxText(), nullptr);
    EXPECT_EQ(field->GetTextEntry().m_bChanged, 1);
    pools->DeleteText(taken.back());
    taken.pop_back();
    field->Draw(obj);
    ASSERT_NE(obj->GetGfxText(), nullptr);
    EXPECT_EQ(Shown(obj->GetGfxText()), "Hello");
    for (CQW_ZGfxSemistaticText* block : taken) pools->DeleteText(block);
}

TEST_F(EditText, StaticTextMatrixMovesIntersectionOnly) {
    CQW_ZText* text = static_cast<CQW_ZText*>(table->GetCharacter(1));
    const NOX::GMatrix2D identity;
    NOX::GVector2 hit;
    // The bounds run from x 0 to 100; the text matrix moves them to 100 to 200.
    EXPECT_TRUE(text->Intersection(identity, NOX::GVector2(150, -10), NOX::GVector2(0, 1), &hit));
    EXPECT_FLOAT_EQ(hit.x, 150);
    EXPECT_FLOAT_EQ(hit.y, 0);
    EXPECT_FALSE(text->Intersection(identity, NOX::GVector2(50, -10), NOX::GVector2(0, 1), nullptr));
    EXPECT_TRUE(text->IsPointInside(identity, NOX::GVector2(50, 10)));
    EXPECT_FALSE(text->IsPointInside(identity, NOX::GVector2(150, 10)));
    EXPECT_TRUE(text->IsPointInside(identity, NOX::GVector2(100, 20)));
    NOX::GVector2 middle;
    text->GetMiddlePoint(identity, &middle);
    EXPECT_EQ(middle.x, 50);
}

TEST_F(EditText, HitTestsOfTheField) {
    const NOX::GMatrix2D identity;
    EXPECT_TRUE(field->IsPointInside(identity, NOX::GVector2(200, 20)));
    EXPECT_FALSE(field->IsPointInside(identity, NOX::GVector2(200.5f, 20)));
    // Turned a quarter: (x, y) shows at (-y, x); the field covers x -40 to 0, y 0 to 200.
    NOX::GMatrix2D turned;
    turned.m[0][0] = 0, turned.m[0][1] = 1, turned.m[1][0] = -1, turned.m[1][1] = 0;
    NOX::GVector2 hit;
    ASSERT_TRUE(field->Intersection(turned, NOX::GVector2(-100, 50), NOX::GVector2(1, 0), &hit));
    EXPECT_FLOAT_EQ(hit.x, -40);
    EXPECT_FLOAT_EQ(hit.y, 50);
    ASSERT_TRUE(field->Intersection(turned, NOX::GVector2(100, 50), NOX::GVector2(-1, 0), &hit));
    EXPECT_FLOAT_EQ(hit.x, 0);
    NOX::GVector2 middle;
    field->GetMiddlePoint(turned, &middle);
    EXPECT_FLOAT_EQ(middle.x, -20);
    EXPECT_FLOAT_EQ(middle.y, 100);
}

TEST_F(EditText, CloneOwnsACopyOfABorrowedLiteral) {
    QWchar borrowed[] = u"borrowed";
    field->GetTextEntry().SetText(borrowed, false);
    const u16 before = font->GetReferences();
    CQW_ZEditText* clone = NOX_NEW CQW_ZEditText(500, *field);
    ASSERT_EQ(table->GetCharacter(500), clone);
    EXPECT_NE(clone->GetTextEntry().m_pwszLiteral, borrowed);
    EXPECT_NE(clone->GetTextEntry().m_usCapacity, 0);
    borrowed[0] = u'X';
    EXPECT_EQ(Narrow(clone->GetTextEntry().m_pwszLiteral), "borrowed");
    EXPECT_EQ(clone->GetFont(), font);
    EXPECT_EQ(font->GetReferences(), before + 1);
    EXPECT_EQ(clone->GetRect().right, 200);
    EXPECT_EQ(clone->GetStaticTexts(), nullptr);
    field->GetTextEntry().SetText("TITLE", 0);
}

}  // namespace

// A change of language while the texts movie shows texts from its own dictionary and from
// the shared one, in every text mode: each text shows the new language at its next draw,
// and nothing reads the dictionaries the reload replaced after they are gone (the address
// sanitizer build checks the blocks laid out before the change and the field's dictionary).
TEST_F(EditText, ALanguageChangeSwitchesEveryShownText) {
    struct Language {
        std::string saved = CEnFile::GetLanguageDirectory();
        ~Language() { CEnFile::SetLanguageDirectory(saved.c_str()); }
    } language;
    disc.Put("Menu\\Text\\Common.zti", Dictionary("SHARED\n  Yes\n"));
    disc.Put("Menu\\Text\\FR\\Common.zti", Dictionary("SHARED\n  Oui\n"));
    disc.Put("Menu\\Text\\FR\\t.zti", Dictionary("TITLE\n  Bonjour\n"));
    player->GetTextMng().LoadDictionary("Menu\\Text\\Common.xml");
    struct Case {
        EQW_ZTextMode mode;
        bool shared;
        const char* before;
        const char* after;
        CQW_ZPlacedObj* obj;
    } cases[] = {
        {eTEXTMODE_STATIC, false, "Hello", "Bonjour", nullptr},
        {eTEXTMODE_SEMISTATIC, false, "Hello", "Bonjour", nullptr},
        {eTEXTMODE_DYNAMIC, false, "Hello", "Bonjour", nullptr},
        {eTEXTMODE_STATIC, true, "Yes", "Oui", nullptr},
        {eTEXTMODE_SEMISTATIC, true, "Yes", "Oui", nullptr},
    };
    // A dynamic block's glyphs come from the font's dynamic table: it is read by the
    // string it laid out.
    auto shows = [this](const Case& c) {
        const CQW_ZGfxText* block = c.obj->GetGfxText();
        return c.mode == eTEXTMODE_DYNAMIC ? Narrow(block->GetLayoutReport().pwszText) : Shown(block);
    };
    CQW_ZTextEntry shared[2];
    int nShared = 0;
    u16 depth = 1;
    for (Case& c : cases) {
        c.obj = PlaceText(depth++, 2, "t", c.mode);
        if (c.shared) {
            shared[nShared].SetText("SHARED", 0);
            c.obj->SetTextEntry(&shared[nShared++]);
        }
        field->Draw(c.obj);
        ASSERT_NE(c.obj->GetGfxText(), nullptr);
        EXPECT_EQ(shows(c), c.before) << c.mode << c.shared;
    }

    CEnFile::SetLanguageDirectory("FR");
    player->ReloadTextDictionaries();
    EXPECT_EQ(field->GetDictionary(), texts->GetTextDictionary());
    for (Case& c : cases) {
        field->Draw(c.obj);
        ASSERT_NE(c.obj->GetGfxText(), nullptr);
        EXPECT_EQ(shows(c), c.after) << c.mode << c.shared;
    }
    // And back: the blocks laid out in French make way for English ones.
    CEnFile::SetLanguageDirectory(language.saved.c_str());
    player->ReloadTextDictionaries();
    for (Case& c : cases) {
        field->Draw(c.obj);
        EXPECT_EQ(shows(c), c.before) << c.mode << c.shared;
        if (c.shared) c.obj->SetTextEntry(nullptr);
    }
}
