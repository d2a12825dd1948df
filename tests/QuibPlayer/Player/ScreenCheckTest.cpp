// The screen check over written movies drawn by the drawing world: one small screen per
// fault (an undefined key, a character the font lacks, a text cut by its box, a text off
// the screen, two texts over one another, a button with nothing on its face, focusable or
// pressed by its own pad command) is found and named, and a screen without fault (a
// labelled button, a text in its box, a text over a panel that hides another, a
// transparent text, a command button drawn in no colour or off the screen) is not.
#include <gtest/gtest.h>

#include <string>

#include "QuibPlayer/Player/CQW_Z2dManager.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZScreenCheck.h"
#include "tests/QuibPlayer/Support/PadTestSupport.h"
#include "tests/QuibPlayer/Text/FontTestSupport.h"
#include "tests/QuibPlayer/Text/TextTestSupport.h"
#include "tests/Support/LogCapture.h"

using namespace QuibTest;

namespace {

// Edit texts in the cell font (8 by 10 a glyph): 20 a wide box, 21 a narrow one,
// 22 a wide box showing a literal-free key per placement (the dictionary's).
const char kFields[] =
    "DefineEditText id=20 bounds=0,0,200,20 font=\"Cells\" height=10 color=255,255,255,255 text=HELLO\n"
    "DefineEditText id=21 bounds=0,0,30,20 font=\"Cells\" height=10 color=255,255,255,255 text=LONG\n"
    "DefineEditText id=22 bounds=0,0,200,20 font=\"Cells\" height=10 color=255,255,255,255 text=NOSUCHKEY\n"
    "DefineEditText id=23 bounds=0,0,200,20 font=\"Cells\" height=10 color=255,255,255,255 text=CAFE\n";

// Button 30: its normal face a grey shape and a text, its other states the shapes.
// Button 32: a face in no colour (shape 31, alpha 0), there only to be pressed.
const char kLabelledButton[] =
    "DefineButton2 id=30\n"
    "Record states=normal,hit id=1 depth=1\n"
    "Record states=normal,focused,pressed id=20 depth=2\n"
    "Record states=focused id=2 depth=1\n"
    "Record states=pressed id=3 depth=1\n"
    "EndButton\n"
    "DefineShape id=31 bounds=0,0,16,16\n"
    "FillStyle solid color=0,0,0,0\n"
    "Contour 0,0 16,0 16,16 0,16 close fill0=1\n"
    "EndShape\n"
    "DefineButton2 id=32\n"
    "Record states=normal,focused,pressed,hit id=31 depth=1\n"
    "EndButton\n";

class ScreenCheck : public FontTest {
protected:
    ScreenCheck() { withDevice = true; }
    void SetUp() override {
        m_settings->screenCheck = true;
        FontTest::SetUp();
        ASSERT_NE(LoadFont("Cells", MetSource(CellGlyphs())), nullptr);
        disc.Put("Menu\\Text\\s.zti",
                 Dictionary("HELLO\n  Hello\nLONG\n  A label far too long\nCAFE\n  Caf\xC3\xA9\n"));
        CQW_ZScreenCheck::Instance().Clear();
    }
    void TearDown() override {
        CQW_ZScreenCheck::Instance().Clear();
        FontTest::TearDown();
    }
    // Plays the movie body for two frames and draws the screen; the check's findings.
    // The findings so far are forgotten first unless keep is set.
    std::string Screen(const std::string& body, bool keep = false) {
        if (!keep) CQW_ZScreenCheck::Instance().Clear();
        disc.Put("Menu\\s.vxf", Movie("header characters=40\n" + ButtonDefinitions() + kFields + kLabelledButton +
                                      body + "DoAction Stop\nShowFrame\n"));
        const u32 index = player->Load("Menu\\s.vxf");
        EXPECT_NE(index, 0u);
        player->Frame(1.0f / 60.0f);
        player->Frame(1.0f / 60.0f);
        const float t = 0.0f, dt = 1.0f / 60.0f;
        player->GetDrawingWorld()->Render(device, t, dt);
        player->Unload(index);
        return CQW_ZScreenCheck::Instance().Report();
    }
    static std::string Place(int depth, int id, int x, int y, const char* name) {
        return "PlaceObject2 depth=" + std::to_string(depth) + " id=" + std::to_string(id) + " matrix=1,1,0,0," +
               std::to_string(x) + "," + std::to_string(y) + " name=" + name + "\n";
    }

    TestSupport::SettingsScope m_settings;
};

TEST_F(ScreenCheck, EachFaultIsFoundAndNamed) {
    struct Case {
        const char* what;
        std::string body;
        std::string finding;  // what the report must hold
    } cases[] = {
        {"a key no dictionary has", Place(1, 22, 100, 100, "title"),
         "movie \"Menu\\s.vxf\" object \"title\": undefined text: #UNDEF#"},
        {"a character the font has no glyph for", Place(1, 23, 100, 100, "menu"),
         "object \"menu\": no glyph: 1 in \"Caf\xC3\xA9\", first U+00E9"},
        {"a label its box cuts", Place(1, 21, 100, 100, "label"),
         "object \"label\": outside its box: \"A label far too long\" cut short"},
        {"a text running off the screen's right", Place(1, 20, 620, 100, "edge"),
         "object \"edge\": off the screen: \"Hello\""},
        {"two texts on one another", Place(1, 20, 100, 100, "first") + Place(2, 20, 110, 102, "second"),
         "object \"second\": over another text: \"Hello\" at 110,107-150,117 over \"Hello\" of \"Menu\\s.vxf\" object "
         "\"first\" at 100,105-140,115"},
        {"a button with only a shape on its face", PlaceButton(1, 100, 100, "BTN_ok"),
         "object \"BTN_ok\": button without label"},
        // The pad presses these by their names; the focus never reaches them, yet the
        // player sees a box and cannot tell which pad button it stands for.
        {"a back button pressed by its own command, a bare shape", PlaceButton(1, 40, 400, "PCBTN_back"),
         "object \"PCBTN_back\": button without label"},
        {"a confirm button named in another case, partly on the screen",
         PlaceButton(1, 600, 460, "pcbtn_Confirm"), "object \"pcbtn_Confirm\": button without label"},
    };
    for (const Case& c : cases) {
        const std::string report = Screen(c.body);
        EXPECT_NE(report.find(c.finding), std::string::npos) << c.what << "\n" << report;
        EXPECT_EQ(CQW_ZScreenCheck::Instance().GetFindings().size(), 1u) << c.what << "\n" << report;
    }
}

TEST_F(ScreenCheck, ScreensWithoutFaultFindNothing) {
    struct Case {
        const char* what;
        std::string body;
    } cases[] = {
        {"a text in its box, a button labelled by a text",
         Place(1, 20, 100, 50, "title") + "PlaceObject2 depth=2 id=30 matrix=1,1,0,0,100,100 name=BTN_ok\n"},
        {"texts side by side", Place(1, 20, 100, 100, "left") + Place(2, 20, 160, 100, "right")},
        {"a command button labelled by a text", "PlaceObject2 depth=1 id=30 matrix=1,1,0,0,40,400 name=PCBTN_back\n"},
        {"a command button drawn in no colour (there only to be pressed)",
         "PlaceObject2 depth=1 id=32 matrix=1,1,0,0,0,0 name=PCBTN_confirm\n"},
        {"a command button parked below the screen", PlaceButton(1, 480, 500, "PCBTN_back")},
        {"a command button faded out whole",
         "PlaceObject2 depth=1 id=10 matrix=1,1,0,0,40,400 cxform=256,256,256,0,0,0,0,0 name=PCBTN_back\n"},
        {"a text wholly off the screen (a menu sliding in)", Place(1, 20, 700, 100, "away")},
        {"a panel between two texts hides the first (a dialog over a menu)",
         Place(1, 20, 100, 100, "menu") + Rect(35, 0, 0, 200, 40, 60) + Place(2, 35, 90, 90, "panel") +
             Place(3, 20, 100, 100, "dialog")},
        {"a button faded out whole, its label with it",
         "PlaceObject2 depth=1 id=30 matrix=1,1,0,0,100,100 cxform=256,256,256,0,0,0,0,0 name=BTN_ok\n"},
        {"a transparent text over another",
         Place(1, 20, 100, 100, "shown") +
             "PlaceObject2 depth=2 id=20 matrix=1,1,0,0,100,100 cxform=256,256,256,0,0,0,0,0 name=faded\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Screen(c.body), "") << c.what;
}

// The log's line names the frame, the movie and the object in the form the game runs'
// tests look for; a fault seen again in later frames is written once.
TEST_F(ScreenCheck, FindingIsLoggedOnceInItsFixedForm) {
    std::string text;
    {
        TestSupport::LogCapture capture;
        m_settings->screenCheck = true;
        Screen(Place(1, 22, 100, 100, "title"));
        Screen(Place(1, 22, 100, 100, "title"), true);
        text = capture.Text();
    }
    const std::string line = "movie \"Menu\\s.vxf\" object \"title\": undefined text: #UNDEF#\n";
    const size_t at = text.find(line);
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.rfind("ScreenCheck: frame ", at), text.rfind("ScreenCheck: ")) << text;
    EXPECT_EQ(text.find("ScreenCheck:", at), std::string::npos) << "written once\n" << text;
}

// Switched off, nothing is looked at.
TEST_F(ScreenCheck, OffByDefault) {
    m_settings->screenCheck = false;
    EXPECT_EQ(Screen(Place(1, 22, 100, 100, "title")), "");
}

}  // namespace
