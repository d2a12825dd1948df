// The player options file: sections read from the last to the first and stopping at the
// first that fails, empty pad sections, pointer times, and dialog models whose fonts and
// text sizes come from the movie beside them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "GenericLib/QWHash.h"
#include "QuibPlayer/Config/CQW_ZPadDialogMng.h"
#include "QuibPlayer/Config/CQW_ZPadLayoutMng.h"
#include "QuibPlayer/Config/CQW_ZPadMessageMng.h"
#include "tests/QuibPlayer/Support/PadTestSupport.h"

using namespace QuibTest;

namespace {

// Writes small options files and movies to a test disc, loads them through CQW_ZPlayerCfg, and
// checks both the returned result and the static state left behind. The fixture wraps each XML
// fragment in a root element, so a test supplies just the sections it needs and their order, which
// matters because reading runs backwards. Dialog models draw on a second source, the movie named
// by the model, so a test that checks fonts or sizes must put that movie on the disc before it
// loads. The last test skips the options file and hands raw movie bytes straight to the scanner.
const char kModel[] = "<Dialog><Group><Model Name=\"Menu\\dlg.xml\" NButtons=\"2\" StartLabel=\"in\" ExitAnimation=\"1\" "
                      "MainText=\"Body\" Title=\"Head\" SubTitle=\"Sub\" Attrib=\"3\" ButtonPrefix=\"BTN_\"/></Group></Dialog>";
// The number 7 ties the dialog to its layout. Messages stands last inside the pad section, so it
// is the first of the three groups to be read.
const char kPads[] =
    "<DisconnectedPad>"
    "<Layouts><Layout ID=\"7\"><Area PosX=\"10\" PosY=\"20\" SizeX=\"300\" SizeY=\"200\"/></Layout></Layouts>"
    "<Dialogs><Dialog Name=\"Menu\\pad.vxf\" Layout=\"7\" TxtItem=\"msg\"/></Dialogs>"
    "<Messages><Message Name=\"pad_one\" NPads=\"1\"/><Message Name=\"pad_other\" NPads=\"-1\"/></Messages>"
    "</DisconnectedPad>";

class PlayerOptions : public PadPlayerTest {
protected:
    // Each call replaces the same file, and the loader's result is passed back unasserted so that
    // tests can also expect failure.
    bool Load(const std::string& xml) {
        disc.Put("Data\\ZOptions.xml", "<?xml version=\"1.0\"?>\n<Options>" + xml + "</Options>");
        return CQW_ZPlayerCfg::LoadOptions("Data\\ZOptions.xml");
    }
    OptionsScope options;
};

TEST_F(PlayerOptions, EverySectionReadsAndPadNotificationIsConfigured) {
    // The model sits inside a Group element here but directly under Dialog in a later test, and
    // both forms must be found.
    ASSERT_TRUE(Load(std::string(kModel) + kPads +
                     "<Mouse><FadeIn Time=\"0.25\"/><FadeOut Time=\"1.5\"/><Standby Time=\"4\"/></Mouse>"));
    ASSERT_EQ(CQW_ZPlayerCfg::GetNrDialogModel(), 1);
    const CQW_ZPlayerCfg::SCfgDialogData* m = CQW_ZPlayerCfg::GetDialogModelInfo(0);
    EXPECT_STREQ(m->szName, "Menu\\dlg.xml");
    EXPECT_EQ(m->iButtons, 2);
    EXPECT_STREQ(m->szStartLabel, "in");
    EXPECT_EQ(m->iExitAnimation, 1);
    EXPECT_STREQ(m->szMainTextName, "Body");
    EXPECT_STREQ(m->szTitleName, "Head");
    EXPECT_STREQ(m->szSubTitleName, "Sub");
    EXPECT_EQ(m->iAttributes, 3);
    EXPECT_STREQ(m->szButtonPrefix, "BTN_");
    EXPECT_EQ(CQW_ZPlayerCfg::GetDialogModelInfo(1), nullptr);
    const CQW_ZPadLayoutMng::SLayout* layout = CQW_ZPlayerCfg::s_poPadLayoutMng->FindLayout(7);
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->iAreaCount, 1);
    EXPECT_EQ(layout->pAreas[0].fPosX, 10.0f);
    EXPECT_EQ(layout->pAreas[0].fSizeY, 200.0f);
    const CQW_ZPadDialogMng::SDialog* dialog = CQW_ZPlayerCfg::s_poPadDialogMng->FindByLayout(7);
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(dialog->szName, "Menu\\pad.vxf");
    EXPECT_STREQ(dialog->szTxtItem, "msg");
    const CQW_ZPadMessageMng::SMessage* another = CQW_ZPlayerCfg::s_poPadMessageMng->FindByPads(-1);
    ASSERT_NE(another, nullptr);
    // The file spells the name pad_other, so equality with the upper-case id shows that letter
    // case does not affect the stored id.
    EXPECT_EQ(another->uiTextId, QBID("PAD_OTHER"));
    EXPECT_EQ(CQW_ZPlayerCfg::s_poPadMessageMng->FindByPads(0), nullptr);
    EXPECT_FLOAT_EQ(CQW_ZPlayerCfg::s_fMouseFadeInTime, 0.25f);
    EXPECT_FLOAT_EQ(CQW_ZPlayerCfg::s_fMouseStandbyTime, 4.0f);
    CQW_ZInputMng fresh;
    EXPECT_TRUE(fresh.IsNotificationConfigured());
}

TEST_F(PlayerOptions, AnEmptyLayoutsSectionFailsAndTheDialogBeforeItIsNotRead) {
    EXPECT_FALSE(Load(std::string(kModel) +
                      "<DisconnectedPad><Layouts/><Messages><Message Name=\"m\" NPads=\"1\"/></Messages></DisconnectedPad>"));
    // A failed load is not rolled back: the messages read earlier stay, while no layout manager
    // remains.
    EXPECT_EQ(CQW_ZPlayerCfg::s_poPadLayoutMng, nullptr);
    EXPECT_NE(CQW_ZPlayerCfg::s_poPadMessageMng, nullptr) << "read before the failing section (last to first)";
    EXPECT_EQ(CQW_ZPlayerCfg::GetNrDialogModel(), 0);
    // Messages alone are not enough for a new input manager to report the notification as
    // configured.
    CQW_ZInputMng fresh;
    EXPECT_FALSE(fresh.IsNotificationConfigured());
}

// An unknown element directly under the root is skipped and the load still succeeds, but unknown
// children inside Mouse, Dialog or DisconnectedPad make it fail.
TEST_F(PlayerOptions, FailingAndIgnoredSections) {
    struct Case {
        const char* xml;
        bool result;
    } cases[] = {
        {"<Mouse><Pointer Time=\"1\"/><Cursor Time=\"2\"/></Mouse>", false},
        {"<Elsewhere/><Mouse><Standby Time=\"2\"/></Mouse>", true},
        {"<Dialog><NoModel/></Dialog>", false},
        {"<DisconnectedPad><Unknown/></DisconnectedPad>", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Load(c.xml), c.result) << c.xml;
        // Unloads after failed cases too, since a failed load can leave sections behind that would
        // leak into the next case.
        CQW_ZPlayerCfg::UnloadOptions();
    }
    // The last case left its file on the disc, so it has to go before the missing-file result can
    // be checked.
    disc.Remove("Data\\ZOptions.xml");
    EXPECT_FALSE(CQW_ZPlayerCfg::LoadOptions("Data\\ZOptions.xml"));
    EXPECT_FALSE(CQW_ZPlayerCfg::LoadOptions("Data\\Missing.xml"));
}

// The model names dlg.xml, yet the texts come from dlg.vxf, so the extension is swapped. Names
// match without regard to case, as BODY does for Body.
TEST_F(PlayerOptions, AModelReadsItsMovieForTheFontsAndSizesOfItsTexts) {
    // "o_Head" names the title; "Body" inside a sprite the main text; the subtitle's edit
    // text has no font.
    disc.Put("Menu\\dlg.vxf", Movie("header rate=30 characters=40\n" + EditText(5, 0, 0, 200, 30, "Title Font") +
                                    EditText(6, 10, 10, 310, 110, "Body Font") + EditText(8, 0, 0, 50, 20, nullptr) +
                                    "PlaceObject2 depth=1 id=5 name=o_Head\n"
                                    "DefineSprite id=9\nPlaceObject2 depth=1 id=6 name=BODY\nShowFrame\nEndSprite\n"
                                    "PlaceObject2 depth=2 id=8 name=Sub\nShowFrame\n"));
    ASSERT_TRUE(Load(kModel));
    const CQW_ZPlayerCfg::SCfgDialogData* m = CQW_ZPlayerCfg::GetDialogModelInfo(0);
    EXPECT_STREQ(m->szTitleFont, "Title Font");
    EXPECT_EQ(m->afTitleSize[0], 200.0f);
    EXPECT_EQ(m->afTitleSize[1], 30.0f);
    EXPECT_STREQ(m->szMainTextFont, "Body Font");
    // Sizes are differences between the edges of the text's bounds, not the far edges: 310 - 10 =
    // 300 wide and 110 - 10 = 100 high.
    EXPECT_EQ(m->afMainTextSize[0], 300.0f);
    EXPECT_EQ(m->afMainTextSize[1], 100.0f);
    // A text without a font leaves the font name empty but still supplies its size.
    EXPECT_STREQ(m->szSubTitleFont, "");
    EXPECT_EQ(m->afSubTitleSize[0], 50.0f);
}

TEST_F(PlayerOptions, LongValuesAreCutAndANameWithoutDotGetsTheMovieExtension) {
    const std::string longLabel(100, 'L');
    disc.Put("Menu\\plain.vxf", Movie("header rate=30 characters=40\n" + EditText(5, 0, 0, 64, 32, "F") +
                                      "PlaceObject2 depth=1 id=5 name=Head\nShowFrame\n"));
    ASSERT_TRUE(Load("<Dialog><Model Name=\"Menu\\plain\" Title=\"Head\" StartLabel=\"" + longLabel + "\"/></Dialog>"));
    const CQW_ZPlayerCfg::SCfgDialogData* m = CQW_ZPlayerCfg::GetDialogModelInfo(0);
    // Of the 100 characters given, the first 63 are kept and the load still succeeds.
    EXPECT_EQ(std::string(m->szStartLabel), longLabel.substr(0, 63));
    EXPECT_EQ(m->afTitleSize[0], 64.0f);
    EXPECT_STREQ(m->szTitleFont, "F");
}

TEST(PlayerOptionsScan, TheMovieScanNeverReadsPastTheImage) {
    CQW_ZPlayerCfg::SCfgDialogData model = {};
    std::strcpy(model.szTitleName, "Head");
    // A movie cut inside a PlaceObject2 that announces a name, and one whose edit text's
    // font name claims more bytes than the tag holds: each copied to a buffer of its own
    // size so that a read past it is seen.
    const std::string whole = Movie("header rate=30\n" + EditText(5, 0, 0, 64, 32, "Font") +
                                    "PlaceObject2 depth=1 id=5 name=Head\nShowFrame\n");
    // Tries every prefix from zero bytes up to the whole movie. The bound is inclusive because the
    // font check after the loop relies on the final, uncut pass.
    for (size_t size = 0; size <= whole.size(); ++size) {
        // For size 0 the vector is empty and data() may be null, so the scan must accept a zero
        // length.
        std::vector<u8> image(whole.begin(), whole.begin() + static_cast<long>(size));
        CQW_ZPlayerCfg::ProcessVXFImage(image.data(), static_cast<u32>(image.size()), &model);
    }
    EXPECT_STREQ(model.szTitleFont, "Font");
    // The array stops at the H that begins the title Head, with no terminator, so completing the
    // match would take bytes beyond its end.
    const u8 shortName[] = {0x20, 1, 0, 0xFF, 0x7F, 'H'};
    u16 main = 0xFFFF, sub = 0xFFFF, title = 0xFFFF;
    CQW_ZPlayerCfg::CheckVXFIds(shortName, sizeof shortName, &model, &main, &sub, &title);
    // The title id keeps its starting value, so the cut name was not taken as a match.
    EXPECT_EQ(title, 0xFFFF);
}

}  // namespace
