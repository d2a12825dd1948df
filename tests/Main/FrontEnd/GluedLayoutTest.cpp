// The glued layouts over a written movie whose texts are laid out in a font the test
// builds (every glyph 8 wide, the space 4): the second of two texts starts a gap after
// the end of the first as it is laid out; a shape stands a gap after the end of one of
// two texts, or of whichever ends further right.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Main/FrontEnd/CQW_ZOGluedShape2Text.h"
#include "Main/FrontEnd/CQW_ZOGluedTexts.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Shapes/CQW_ZShape.h"
#include "QuibPlayer/Text/CQW_ZGfxSemistaticText.h"
#include "QuibPlayer/Text/CQW_ZTextEntry.h"
#include "QuibPlayer/Views/CQW_ZMovieInterface.h"
#include "tests/QuibPlayer/Text/FontTestSupport.h"
#include "tests/QuibPlayer/Text/TextTestSupport.h"

using namespace QuibTest;

namespace {

// Text 1 has its left bound at 0 and shows "NAME" ("Hello"); text 2 its left bound at 10;
// text 4 is 25 high from its top bound 15, room for two lines; text 5 is right-aligned
// in 100; shape 3 is 8 wide from its left bound 4. "TXT_far" ends left of the movie's
// origin.
const char kMovie[] =
    "header characters=20\n"
    "DefineEditText id=1 bounds=0,0,300,20 font=\"Cells\" height=20 text=NAME\n"
    "DefineEditText id=2 bounds=10,0,300,20 font=\"Cells\" height=20 text=NAME\n"
    "DefineEditText id=4 bounds=0,15,300,40 font=\"Cells\" height=20 text=NAME\n"
    "DefineEditText id=5 bounds=0,0,100,20 font=\"Cells\" height=20 align=1 text=NAME\n"
    "DefineShape id=3 bounds=4,0,12,10\nFillStyle solid color=255,0,0,255\n"
    "Contour 4,0 12,0 12,10 4,10 close fill0=1\nEndShape\n"
    "PlaceObject2 depth=1 id=1 name=TXT_name matrix=1,1,0,0,100,50\n"
    "PlaceObject2 depth=2 id=2 name=TXT_score matrix=1,1,0,0,300,50\n"
    "PlaceObject2 depth=3 id=1 name=TXT_other matrix=1,1,0,0,40,90\n"
    "PlaceObject2 depth=4 id=1 name=TXT_far matrix=1,1,0,0,-200,90\n"
    "PlaceObject2 depth=5 id=3 name=IMG_mark matrix=1,1,0,0,20,120\n"
    "PlaceObject2 depth=6 id=4 name=TXT_lines matrix=1,1,0,0,60,150\n"
    "PlaceObject2 depth=7 id=5 name=TXT_right matrix=1,1,0,0,0,200\n"
    "ShowFrame\nShowFrame\n";

const char* const kNames[] = {"TXT_name",  "TXT_score", "TXT_other", "TXT_far",
                              "IMG_mark", "TXT_lines", "TXT_right"};
constexpr int kObjects = 7;

// The width of a string in the font: 8 a glyph, 4 a space.
float Width(const std::string& text) {
    float w = 0.0f;
    for (char c : text) w += c == ' ' ? 4.0f : 8.0f;
    return w;
}

class Glued : public FontTest {
protected:
    void SetUp() override {
        FontTest::SetUp();
        ASSERT_NE(LoadFont("Cells", MetSource(CellGlyphs())), nullptr);
        disc.Put("Menu\\Text\\g.zti", Dictionary("NAME\n  Hello\n"));
        disc.Put("Menu\\g.vxf", Movie(kMovie));
        glued = player->GetFile(player->Load("Menu\\g.vxf"));
        ASSERT_NE(glued, nullptr);
        player->Frame(1.0f / 30.0f);
        for (int i = 0; i < kObjects; ++i) {
            objs[i] = Find(kNames[i]);
            ASSERT_NE(objs[i], nullptr) << kNames[i];
            ASSERT_TRUE(interfaces[i].SetCallbackObj(objs[i])) << kNames[i];
        }
    }
    void TearDown() override {
        // The objects let go of the widgets' transforms before the widgets go.
        for (CQW_ZPlacedObj* obj : objs)
            if (obj) obj->SetUserTransform(nullptr);
        FontTest::TearDown();
    }
    CQW_ZPlacedObj* Find(const char* name) const {
        for (CQW_ZPlacedObj* o = glued->GetDisplayList()->GetFirstObj(); o; o = o->GetNext())
            if (std::string(o->GetName()) == name) return o;
        return nullptr;
    }
    // The object shows this literal text (laid out again when next measured).
    void Show(int object, const std::string& text) {
        std::u16string wide(text.begin(), text.end());
        entries[object].SetText(wide.c_str(), true);
        objs[object]->SetTextEntry(&entries[object]);
    }
    float X(int object) { return objs[object]->GetTransformRec().m[3][0]; }
    // The object's laid-out text block.
    const CQW_ZGfxSemistaticText* Laid(int object) {
        CQW_ZEditText* text = static_cast<CQW_ZEditText*>(objs[object]->GetCharacter());
        return static_cast<const CQW_ZGfxSemistaticText*>(text->GetInstantiedText(objs[object]));
    }
    // Where the object's first laid-out glyph starts, in the movie's x.
    float FirstGlyphX(int object) {
        const CQW_ZGfxSemistaticText* block = Laid(object);
        EXPECT_TRUE(block && block->GetRecordCount() > 0) << kNames[object];
        return block && block->GetRecordCount() ? X(object) + block->GetRecords()[0].placed[0].x : -1.0e6f;
    }

    enum { kName, kScore, kOther, kFar, kMark, kLines, kRight };
    CQW_ZFlashFile* glued = nullptr;
    CQW_ZPlacedObj* objs[kObjects] = {};
    CQW_ZMovieInterface interfaces[kObjects];
    CQW_ZTextEntry entries[kObjects];
};

TEST_F(Glued, TheSecondTextStartsAGapAfterTheEndOfTheFirst) {
    struct Case {
        const char* what;
        int first, second;
        std::string firstText;  // empty: the movie's own text ("Hello")
        int gap;                // negative: the default 5
        float end;              // where the first text ends, in the movie's x
    } cases[] = {
        {"the movie's own text", kName, kScore, "", 12, 100 + Width("Hello")},
        {"two words, the default gap", kName, kScore, "AB CD", -1, 100 + Width("AB CD")},
        {"no gap", kName, kScore, "A", 0, 100 + 8},
        {"the first's left bound counts", kScore, kOther, "XYZ", 5, 300 + 10 + Width("XYZ")},
        {"an empty first text ends at its object", kName, kOther, " ", 5, 100},
        {"a right-aligned first text ends at its right bound", kRight, kOther, "AB", 5, 0 + 100},
    };
    for (const Case& c : cases) {
        if (!c.firstText.empty()) Show(c.first, c.firstText);
        Show(c.second, "QR");
        CQW_ZOGluedTexts texts;
        texts.SetField(kNames[c.first], 0);
        texts.SetField(kNames[c.second], 1);
        if (c.gap >= 0) texts.SetGap(static_cast<unsigned>(c.gap));
        ASSERT_TRUE(texts.RegisterCBInterface(&interfaces[c.first])) << c.what;
        ASSERT_TRUE(texts.RegisterCBInterface(&interfaces[c.second])) << c.what;
        const float gap = c.gap >= 0 ? static_cast<float>(c.gap) : 5.0f;
        const float origin = X(kName) - 100;  // the movie's origin on the screen
        texts.Update();
        EXPECT_FLOAT_EQ(FirstGlyphX(c.second), origin + c.end + gap) << c.what;
        // Computed again, the layout stays.
        texts.Update();
        EXPECT_FLOAT_EQ(FirstGlyphX(c.second), origin + c.end + gap) << c.what;
        objs[c.second]->SetUserTransform(nullptr);
        objs[c.first]->SetTextEntry(nullptr);
    }
}

TEST_F(Glued, TheSecondTextFollowsTheFirstWhenItChanges) {
    CQW_ZOGluedTexts texts;
    texts.SetField("txt_NAME", 0);  // names compare without regard to case
    texts.SetField(kNames[kScore], 1);
    ASSERT_TRUE(texts.RegisterCBInterface(&interfaces[kScore]));
    ASSERT_TRUE(texts.RegisterCBInterface(&interfaces[kName]));
    const float origin = X(kName) - 100;
    for (const std::string text : {"A", "ABCDEFGH IJ", "AB"}) {
        Show(kName, text);
        texts.Update();
        EXPECT_FLOAT_EQ(FirstGlyphX(kScore), origin + 100 + Width(text) + 5) << text;
    }
}

TEST_F(Glued, TextsStayWhileDisabledUnboundOrNotTexts) {
    const float before = FirstGlyphX(kScore);
    struct Case {
        const char* what;
        const char* first;
        int bound;  // how many of first, second are offered
        bool enabled;
    } cases[] = {
        {"disabled", "TXT_name", 2, false},
        {"only the first bound", "TXT_name", 1, true},
        {"the first is a shape", "IMG_mark", 2, true},
    };
    for (const Case& c : cases) {
        CQW_ZOGluedTexts texts;
        texts.SetField(c.first, 0);
        texts.SetField(kNames[kScore], 1);
        texts.SetEnabled(c.enabled);
        const int first = std::string(c.first) == "IMG_mark" ? kMark : kName;
        EXPECT_TRUE(texts.RegisterCBInterface(&interfaces[first])) << c.what;
        if (c.bound == 2) {
            EXPECT_TRUE(texts.RegisterCBInterface(&interfaces[kScore])) << c.what;
        }
        texts.Update();
        EXPECT_FLOAT_EQ(FirstGlyphX(kScore), before) << c.what;
        objs[kScore]->SetUserTransform(nullptr);
    }
}

TEST_F(Glued, OnlyTheTwoNamedObjectsAreTaken) {
    CQW_ZOGluedTexts texts;
    texts.SetField(kNames[kName], 0);
    texts.SetField(kNames[kScore], 1);
    // Only names 0 and 1 exist.
    texts.SetField(kNames[kOther], 2);
    EXPECT_FALSE(texts.RegisterCBInterface(&interfaces[kOther]));
    EXPECT_FALSE(texts.RegisterCBInterface(nullptr));
    CQW_ZMovieInterface unbound;
    EXPECT_FALSE(texts.RegisterCBInterface(&unbound));
    // A name is compared whole.
    CQW_ZOGluedTexts prefix;
    prefix.SetField("TXT_nam", 0);
    EXPECT_FALSE(prefix.RegisterCBInterface(&interfaces[kName]));
}

TEST_F(Glued, TheShapeStandsAGapAfterTheChosenText) {
    struct Case {
        const char* what;
        int text0, text1;
        std::string shown0, shown1;
        int index;
        bool widest;
        int gap;
        float start;  // where the shape's left edge goes, less the gap, in the movie's x
    } cases[] = {
        {"text 0", kName, kOther, "AB", "ABCDEFGH", 0, false, 5, 100 + Width("AB")},
        {"text 1", kName, kOther, "AB", "ABCDEFGH", 1, false, 5, 40 + Width("ABCDEFGH")},
        {"widest: text 1 ends further right", kName, kOther, "AB", "ABCDEFGHIJKLMNOPQRSTU", 0, true, 3,
         40 + Width("ABCDEFGHIJKLMNOPQRSTU")},
        {"widest: text 0 ends further right", kName, kOther, "AB CD", "A", 1, true, 0, 100 + Width("AB CD")},
        {"the text's left bound counts", kScore, kOther, "XY", "", 0, false, 5, 300 + 10 + Width("XY")},
        {"the movie's own text", kOther, kName, "", "", 0, false, 5, 40 + Width("Hello")},
        {"widest: both end left of the origin", kFar, kFar, "AB", "AB", 0, true, 5, 0},
    };
    const float origin = X(kName) - 100;
    for (const Case& c : cases) {
        if (!c.shown0.empty()) Show(c.text0, c.shown0);
        if (!c.shown1.empty()) Show(c.text1, c.shown1);
        CQW_ZOGluedShape2Text mark;
        mark.SetInterface(CQW_ZOGluedShape2Text::eTEXT_0, &interfaces[c.text0]);
        mark.SetInterface(CQW_ZOGluedShape2Text::eTEXT_1, &interfaces[c.text1]);
        mark.SetInterface(CQW_ZOGluedShape2Text::eSHAPE, &interfaces[kMark]);
        mark.SetTextIndex(c.index);
        mark.SetUseWidest(c.widest);
        mark.SetGap(static_cast<unsigned>(c.gap));
        // Where the measured text would end, from the movie's origin.
        const float expected = c.start + static_cast<float>(c.gap);
        mark.Update();
        // The shape's left edge is its bound 4 from its object.
        EXPECT_FLOAT_EQ(X(kMark) + 4 - origin, expected) << c.what;
        // Computed again with the same texts, it stays.
        mark.Update();
        EXPECT_FLOAT_EQ(X(kMark) + 4 - origin, expected) << c.what;
        // Its height stays where the movie put it.
        EXPECT_FLOAT_EQ(objs[kMark]->GetTransform().m[3][1], 120.0f) << c.what;
        for (int i : {c.text0, c.text1}) objs[i]->SetTextEntry(nullptr);
    }
}

TEST_F(Glued, StartingXMeasuresTheTextItsObjectShows) {
    const float origin = X(kName) - 100;
    EXPECT_FLOAT_EQ(CQW_ZOGluedShape2Text::CalculateStartingX(objs[kName]) - origin, 100 + Width("Hello"));
    Show(kName, "AB CD EF");
    EXPECT_FLOAT_EQ(CQW_ZOGluedShape2Text::CalculateStartingX(objs[kName]) - origin, 100 + Width("AB CD EF"));
    // Two lines measure as the wider, in the field's own height (from its top bound).
    Show(kLines, "AB\nCDEF");
    // The field shows both lines.
    ASSERT_NE(Laid(kLines), nullptr);
    EXPECT_EQ(Laid(kLines)->GetRecordCount(), 6u);
    EXPECT_FLOAT_EQ(CQW_ZOGluedShape2Text::CalculateStartingX(objs[kLines]) - origin, 60 + Width("CDEF"));
    // A shape is no text, and there may be no object.
    EXPECT_EQ(CQW_ZOGluedShape2Text::CalculateStartingX(objs[kMark]), 0.0f);
    EXPECT_EQ(CQW_ZOGluedShape2Text::CalculateStartingX(nullptr), 0.0f);
}

TEST_F(Glued, TheShapeStaysWhileDisabledOrUnbound) {
    const NOX::GMatrix2D before = objs[kMark]->GetTransform();
    for (bool enabled : {false, true}) {
        CQW_ZOGluedShape2Text mark;
        mark.SetInterface(CQW_ZOGluedShape2Text::eTEXT_0, &interfaces[kName]);
        mark.SetInterface(CQW_ZOGluedShape2Text::eSHAPE, &interfaces[kMark]);
        // Enabled, text 1 is missing: nothing either.
        if (!enabled) mark.SetInterface(CQW_ZOGluedShape2Text::eTEXT_1, &interfaces[kOther]);
        mark.SetEnabled(enabled);
        mark.Update();
        EXPECT_TRUE(objs[kMark]->GetTransform() == before) << enabled;
    }
    // An interface whose object went away counts as missing.
    CQW_ZMovieInterface unbound;
    CQW_ZOGluedShape2Text mark;
    mark.SetInterface(CQW_ZOGluedShape2Text::eTEXT_0, &interfaces[kName]);
    mark.SetInterface(CQW_ZOGluedShape2Text::eTEXT_1, &interfaces[kOther]);
    mark.SetInterface(CQW_ZOGluedShape2Text::eSHAPE, &unbound);
    mark.Update();
    EXPECT_TRUE(objs[kMark]->GetTransform() == before);
}

}  // namespace
