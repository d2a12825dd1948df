// Pad messages with options written for the test: a needed pad that is missing, two
// missing pads, three enabled pads all missing, and notification switched off. The
// dialog movie shows in layer 3 at the area that overlaps the menu most.
#include <gtest/gtest.h>

#include <string>

#include "GenericLib/QWHash.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Navigation/CQW_ZVPadMessage.h"
#include "tests/QuibPlayer/Support/PadTestSupport.h"

using namespace QuibTest;

namespace {

const char kOptions[] =
    "<?xml version=\"1.0\"?>\n<Options><DisconnectedPad>"
    // Area 0 overlaps a 640 by 480 menu far more than area 1 does.
    "<Layouts><Layout ID=\"3\"><Area PosX=\"10\" PosY=\"20\" SizeX=\"400\" SizeY=\"300\"/>"
    "<Area PosX=\"600\" PosY=\"450\" SizeX=\"100\" SizeY=\"50\"/></Layout></Layouts>"
    "<Dialogs><Dialog Name=\"Menu\\pad.vxf\" Layout=\"3\" TxtItem=\"msg\"/></Dialogs>"
    "<Messages><Message Name=\"pad_one\" NPads=\"1\"/><Message Name=\"pad_other\" NPads=\"-1\"/>"
    "<Message Name=\"pad_any\" NPads=\"0\"/></Messages>"
    "</DisconnectedPad></Options>";

class PadMessages : public PadPlayerTest {
protected:
    void SetUp() override {
        PadPlayerTest::SetUp();
        disc.Put("Data\\ZOptions.xml", kOptions);
        ASSERT_TRUE(CQW_ZPlayerCfg::LoadOptions("Data\\ZOptions.xml"));
        player->GetInputMng().UpdateNotificationConfigured();
        CQW_ZPlayerCfg::s_bPadNotificationEnabled = 1;
        disc.Put("Menu\\pad.vxf", Movie("header rate=60 stage=0,0,200,100\nDoAction Stop\nShowFrame\n"));
        disc.Put("Menu\\menu.vxf", Movie("header rate=60 stage=0,0,640,480\nDoAction Stop\nShowFrame\n"));
    }
    CQW_ZFlashFile* Menu() {
        const u32 index = player->Load("Menu\\menu.vxf");
        EXPECT_NE(index, 0u);
        return player->GetFile(index);
    }
    const CQW_ZInputMng::SPadDisplay& Display(int kind) { return player->GetInputMng().GetDisplay(kind); }
    CQW_ZVPadMessage* View(int kind) {
        CQW_ZFlashFile* movie = Display(kind).poMovie;
        return movie ? dynamic_cast<CQW_ZVPadMessage*>(movie->GetView()) : nullptr;
    }
    // How many movies of the play list are pad messages.
    int Showing() {
        int n = 0;
        for (CQW_ZFlashFile* m = player->GetFirstFile(); m; m = m->GetNext())
            n += dynamic_cast<CQW_ZVPadMessage*>(m->GetView()) != nullptr && !m->IsCloseRequested();
        return n;
    }
    OptionsScope options;
};

TEST_F(PadMessages, ANeededMissingPadShowsItsMessageInLayerThreeAtTheChosenArea) {
    CQW_ZFlashFile* menu = Menu();
    menu->GetNavigationMng()->SetNeededOnlyPad(1);
    menu->GetNavigationMng()->SetPadEnabled(0, true);
    for (int frame = 0; frame < 3; ++frame) {
        Step();
        const CQW_ZInputMng::SPadRequest& r = player->GetInputMng().GetRequest(CQW_ZInputMng::eMSG_SINGLE_PAD0 + 1);
        EXPECT_TRUE(r.bActive) << frame;
        EXPECT_EQ(r.cPad, 1) << "the request names its pad";
        EXPECT_EQ(r.iLayoutId, 3);
        EXPECT_EQ(r.iAreaIndex, 0);
    }
    CQW_ZFlashFile* shown = Display(CQW_ZInputMng::eMSG_SINGLE_PAD0 + 1).poMovie;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetLayer(), CQW_ZFlashFile::eLAYER_3);
    EXPECT_EQ(shown->GetNext(), nullptr) << "drawn last";
    EXPECT_EQ(shown->GetDisplayList()->GetOffsetX(), 10.0f);
    EXPECT_EQ(shown->GetDisplayList()->GetOffsetY(), 20.0f);
    CQW_ZVPadMessage* view = View(CQW_ZInputMng::eMSG_SINGLE_PAD0 + 1);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetText().m_iTextId, static_cast<s32>(QBID("PAD_ONE")));
    EXPECT_EQ(view->GetText().m_usRow, 1) << "the text row of pad 1";
    EXPECT_EQ(view->GetPadNumber(), 1);
    EXPECT_FALSE(shown->GetNavigationMng()->IsPadEnabled(0)) << "the message takes no input";
    EXPECT_EQ(Showing(), 1);
    // The pad comes: the message goes.
    Next("remote1 probe ok core");
    Step();
    EXPECT_EQ(Display(CQW_ZInputMng::eMSG_SINGLE_PAD0 + 1).poMovie, nullptr);
    Step();
    EXPECT_EQ(Showing(), 0);
}

// The game unloads every movie while a pad message shows (the sample menu's flow does so
// when it leaves for the world): the message's movie is gone, and the next frames neither
// read it nor count it as shown; the pad's message comes back in a movie of its own.
TEST_F(PadMessages, AMessageUnloadedByTheGameIsForgotten) {
    CQW_ZFlashFile* menu = Menu();
    menu->GetNavigationMng()->SetNeededOnlyPad(1);
    Step(2);
    CQW_ZFlashFile* shown = Display(CQW_ZInputMng::eMSG_SINGLE_PAD0 + 1).poMovie;
    ASSERT_NE(shown, nullptr);
    while (CQW_ZFlashFile* movie = player->GetFirstFile()) {
        player->Unload(movie->GetLoadIndex());
        if (player->GetFirstFile() == movie) break;
    }
    ASSERT_EQ(player->GetFirstFile(), nullptr);
    Step();  // reads nothing of the freed movie (the sanitizer watches)
    EXPECT_EQ(Display(CQW_ZInputMng::eMSG_SINGLE_PAD0 + 1).poMovie, nullptr);
    Menu()->GetNavigationMng()->SetNeededOnlyPad(1);
    Step(2);
    EXPECT_NE(Display(CQW_ZInputMng::eMSG_SINGLE_PAD0 + 1).poMovie, nullptr);
    EXPECT_EQ(Showing(), 1);
}

TEST_F(PadMessages, OfTwoMissingPadsTheLowerShowsAndTheOtherOnceItGoes) {
    CQW_ZFlashFile* a = Menu();
    a->GetNavigationMng()->SetNeededOnlyPad(2);
    CQW_ZFlashFile* b = Menu();
    b->GetNavigationMng()->SetNeededOnlyPad(1);
    Step(2);
    EXPECT_NE(Display(CQW_ZInputMng::eMSG_SINGLE_PAD0 + 1).poMovie, nullptr);
    EXPECT_EQ(Display(CQW_ZInputMng::eMSG_SINGLE_PAD0 + 2).poMovie, nullptr);
    EXPECT_EQ(Showing(), 1);
    Next("remote1 probe ok core");
    Step();
    EXPECT_EQ(Display(CQW_ZInputMng::eMSG_SINGLE_PAD0 + 1).poMovie, nullptr);
    ASSERT_NE(Display(CQW_ZInputMng::eMSG_SINGLE_PAD0 + 2).poMovie, nullptr);
    EXPECT_EQ(View(CQW_ZInputMng::eMSG_SINGLE_PAD0 + 2)->GetPadNumber(), 2);
    EXPECT_EQ(View(CQW_ZInputMng::eMSG_SINGLE_PAD0 + 2)->GetText().m_usRow, 2);
    Step();
    EXPECT_EQ(Showing(), 1);
}

TEST_F(PadMessages, ThreeEnabledUnneededMissingPadsGiveTheAnyPadMessage) {
    CQW_ZFlashFile* menu = Menu();
    menu->GetNavigationMng()->SetEnabledOnlyPad(1);
    menu->GetNavigationMng()->SetPadEnabled(2, true);
    menu->GetNavigationMng()->SetPadEnabled(3, true);
    Step(2);
    EXPECT_TRUE(player->GetInputMng().GetRequest(CQW_ZInputMng::eMSG_ANY_PAD).bActive);
    CQW_ZVPadMessage* view = View(CQW_ZInputMng::eMSG_ANY_PAD);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetPadNumber(), -1);
    EXPECT_EQ(view->GetText().m_iTextId, static_cast<s32>(QBID("PAD_ANY")));
    EXPECT_EQ(Showing(), 1);
}

TEST_F(PadMessages, AnotherPadMessageWhenANeededPadIsThereButNoOtherIs) {
    CQW_ZFlashFile* menu = Menu();
    // Pad 0 needed and connected; pads 1 and 2 enabled for a second player, both missing.
    menu->GetNavigationMng()->SetNeededOnlyPad(0);
    menu->GetNavigationMng()->SetEnabledOnlyPad(1);
    menu->GetNavigationMng()->SetPadEnabled(2, true);
    Step(2);
    CQW_ZVPadMessage* view = View(CQW_ZInputMng::eMSG_ANOTHER_PAD);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetText().m_iTextId, static_cast<s32>(QBID("PAD_OTHER")));
}

TEST_F(PadMessages, WithNotificationDisabledEveryMessageClosesAtOnce) {
    CQW_ZFlashFile* menu = Menu();
    menu->GetNavigationMng()->SetNeededOnlyPad(1);
    Step(2);
    CQW_ZFlashFile* shown = Display(CQW_ZInputMng::eMSG_SINGLE_PAD0 + 1).poMovie;
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(View(CQW_ZInputMng::eMSG_SINGLE_PAD0 + 1)->PreDraw(kDt));
    CQW_ZPlayerCfg::s_bPadNotificationEnabled = 0;
    EXPECT_FALSE(View(CQW_ZInputMng::eMSG_SINGLE_PAD0 + 1)->PreDraw(kDt));
    Step();
    for (int kind = 0; kind < CQW_ZInputMng::eMSG_KINDS; ++kind) EXPECT_EQ(Display(kind).poMovie, nullptr) << kind;
    Step();
    EXPECT_EQ(Showing(), 0);
}

}  // namespace
