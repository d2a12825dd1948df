// The credits screen: the sample disc's movie built by the view factory over a test
// dictionary, the two lists read from it, the roll on "FRM_swap", BACK to the flow;
// the reader's limit.
#include <gtest/gtest.h>

#include <algorithm>

#include "GenericLib/QWHash.h"
#include "Main/FrontEnd/ZMainCallback.h"
#include "Main/Screens/Menus/CDUX_ZVCredits.h"
#include "QuibPlayer/Views/CQW_ZCallbackInterface.h"
#include "tests/Main/Support/MenuApp.h"
#include "tests/Main/Support/MenuMovies.h"

using namespace MenuTest;

namespace {

// Section 1: group 0 of 3 rows (its row 0 is not shown), group 1 of 2; section 2 has
// no group 0, its group 1 two rows.
const char kCredits[] =
    "C_MAIN1\n  Title one\n"
    "C_GROUP1_0\n  hidden\n  g10r1\n  g10r2\n"
    "C_GROUP1_1\n  g11r0\n  g11r1\n"
    "C_MAIN2\n  Title two\n"
    "C_GROUP2_1\n  g21r0\n  g21r1\n"
    "EMPTY_STRING2\n  \"\"\n";

class Credits : public MenuAppTest {
protected:
    void Open(const std::string& dictionary) {
        Serve("Menu\\Text\\Common.zti", Dictionary(dictionary));
        factory = &ZMainCallback;
        withCareer = false;
        states = {"credits", "back"};
        MenuAppTest::SetUp();
        flow.AddTransition("credits", "PCBTN_back", "back");
        ASSERT_NE(player->Load("Menu\\credits.vxf"), 0u);
        Step();
        movie = player->GetFirstFile();
        ASSERT_NE(movie, nullptr);
        view = dynamic_cast<CDUX_ZVCredits*>(movie->GetView());
        ASSERT_NE(view, nullptr);
    }
    void SetUp() override {}
    // What a list holds, row by row: the texts, "" for an empty row.
    std::vector<std::string> Rows(const CQW_ZListWalker& list) {
        std::vector<std::string> rows;
        for (int i = 0; i < list.GetCount(); ++i) {
            // Window row 6 shows the current row.
            CQW_ZListWalker& walker = const_cast<CQW_ZListWalker&>(list);
            const int current = walker.GetCurrent();
            walker.SetRowPtr(i);
            const CQW_ZTextEntry* item = static_cast<const CQW_ZTextEntry*>(walker.GetRowPtr(6, nullptr));
            rows.push_back(item ? Shown(item, player->GetTextMng()) : "");
            walker.SetRowPtr(current);
        }
        return rows;
    }
    std::string Row(const char* prefix, int n) {
        const std::string name = prefix + std::to_string(n);
        return Shown(Find(movie, name.c_str())->GetTextEntry(), player->GetTextMng());
    }
    // Frames until the lists' current row is at least that.
    void StepUntil(int current) {
        for (int frame = 0; frame < 200 && view->GetTitleList().GetCurrent() < current; ++frame) Step();
        ASSERT_EQ(view->GetTitleList().GetCurrent(), current);
        ASSERT_EQ(view->GetLineList().GetCurrent(), current);
    }
    CQW_ZFlashFile* movie = nullptr;
    CDUX_ZVCredits* view = nullptr;
};

TEST_F(Credits, ListsHoldTheSectionsBesideTheirLines) {
    Open(kCredits);
    std::vector<std::string> titles(8, ""), lines(8, "");
    for (const char* t : {"Title one", "", "", "", ""}) titles.push_back(t);
    for (const char* l : {"g10r1", "g10r2", "g11r0", "g11r1", ""}) lines.push_back(l);
    for (const char* t : {"Title two", "", ""}) titles.push_back(t);
    for (const char* l : {"g21r0", "g21r1", ""}) lines.push_back(l);
    for (int i = 0; i < 8; ++i) titles.push_back(""), lines.push_back("");
    EXPECT_EQ(Rows(view->GetTitleList()), titles);
    EXPECT_EQ(Rows(view->GetLineList()), lines);
}

TEST_F(Credits, StartsEmptyAndRollsTwoRowsOnEachSwap) {
    Open(kCredits);
    for (int n = 1; n <= CDUX_ZVCredits::kRows; ++n) {
        EXPECT_EQ(Row("TXT_tit_riga", n), "") << n;
        EXPECT_EQ(Row("TXT_riga", n), "") << n;
        // Every row is bound to its widget and shows the empty text's key.
        EXPECT_EQ(Find(movie, ("TXT_riga" + std::to_string(n)).c_str())->GetCallbackInterface(),
                  &view->GetLineWidget(n - 1));
        EXPECT_EQ(view->GetLineWidget(n - 1).GetText().m_iTextId, static_cast<s32>(QBID("EMPTY_STRING2")));
    }
    StepUntil(2);
    EXPECT_EQ(Row("TXT_tit_riga", 13), "Title one");
    EXPECT_EQ(Row("TXT_riga", 13), "g10r1");
    EXPECT_EQ(Row("TXT_riga", 12), "");
    StepUntil(4);
    EXPECT_EQ(Row("TXT_tit_riga", 11), "Title one");
    EXPECT_EQ(Row("TXT_riga", 11), "g10r1");
    EXPECT_EQ(Row("TXT_riga", 13), "g11r0");
}

TEST_F(Credits, TheSwapLabelInAnyCaseRollsAndOthersDoNot) {
    Open(kCredits);
    const int before = view->GetTitleList().GetCurrent();
    view->FrameLabel("frm_SWAP");
    EXPECT_EQ(view->GetTitleList().GetCurrent(), before + 2);
    view->FrameLabel("FRM_other");
    EXPECT_EQ(view->GetTitleList().GetCurrent(), before + 2);
    // Past the last of the 24 rows the lists start again at the top.
    ASSERT_EQ(view->GetTitleList().GetCount(), 24);
    for (int swap = 0; swap < 10; ++swap) view->FrameLabel("FRM_swap");
    EXPECT_EQ(view->GetTitleList().GetCurrent(), 22);
    view->FrameLabel("FRM_swap");
    EXPECT_EQ(view->GetTitleList().GetCurrent(), 0);
    EXPECT_EQ(view->GetLineList().GetCurrent(), 0);
}

TEST_F(Credits, BackReachesTheFlow) {
    Open(kCredits);
    log.clear();
    Next("remote0 hold B");
    Step(2);
    Next("remote0 hold none");
    Step(4);
    EXPECT_NE(std::find(log.begin(), log.end(), "event PCBTN_back"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "enter back"), log.end());
}

TEST_F(Credits, RowNamesOutsideOneToThirteenBindNothing) {
    Open(kCredits);
    CQW_ZPlacedObj* panel = Find(movie, "panel");
    ASSERT_NE(panel, nullptr);
    for (const char* name : {"TXT_riga0", "TXT_riga14", "TXT_tit_riga0", "TXT_tit_riga99", "TXT_riga-1", "TXT_riga"}) {
        view->RegisterObj(panel, name);
        EXPECT_EQ(panel->GetCallbackInterface(), nullptr) << name;
    }
    // The lower-case name of a real row binds it.
    view->RegisterObj(panel, "txt_riga13");
    EXPECT_EQ(panel->GetCallbackInterface(), &view->GetLineWidget(12));
}

TEST_F(Credits, ReadingStopsWhenTheReadersEntriesAreUsedUp) {
    // One section of 600 lines.
    std::string source = "C_MAIN1\n  Title\nC_GROUP1_0\n  hidden\n";
    for (int i = 0; i < 600; ++i) source += "  line" + std::to_string(i) + "\n";
    Open(source);
    EXPECT_EQ(view->GetReader().GetUsed(), CQW_ZCreditsSupport::kEntries);
    EXPECT_EQ(view->GetTitleList().GetCount(), CDUX_ZVCredits::kListCapacity);
    EXPECT_EQ(view->GetLineList().GetCount(), CDUX_ZVCredits::kListCapacity);
}

TEST_F(Credits, WithoutCreditsTheListsHoldOnlyEmptyRows) {
    Open("EMPTY_STRING2\n  \"\"\n");
    EXPECT_EQ(view->GetTitleList().GetCount(), 16);
    EXPECT_EQ(view->GetLineList().GetCount(), 16);
    EXPECT_EQ(view->GetReader().GetUsed(), 0);
}

}  // namespace
