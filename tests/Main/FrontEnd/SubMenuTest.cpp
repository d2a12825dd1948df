// The sub-menu: its stepping and window rules as tables, then scripted over a written
// movie (a head button, a panel clip that opens with "FRM_OPENED" and closes with
// "FRM_END", arrows whose pressed look plays the scroll animation ending in "FRM_REST",
// five row clips with their new marks), with a second sub-menu beside it; a text list
// shorter than its window showing each item once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Main/FrontEnd/CDUX_MSTextBtn.h"
#include "Main/FrontEnd/CDUX_ZOSMText.h"
#include "Main/FrontEnd/CDUX_ZOSMTextInfo.h"
#include "Main/FrontEnd/CDUX_ZOSubMenu.h"
#include "Main/FrontEnd/CDUX_ZView.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Parser/CQW_ZBinSpriteBookMark.h"
#include "QuibPlayer/Views/CQW_ZActionPlay.h"
#include "QuibPlayer/Views/CQW_ZActionStop.h"
#include "QuibPlayer/Views/CQW_ZCallbackInterface.h"
#include "QuibPlayer/Views/CQW_ZMovieInterface.h"
#include "tests/Main/Support/MenuApp.h"
#include "tests/Main/Support/MenuMovies.h"

using namespace MenuTest;

namespace {

// ---- the rules, without a movie --------------------------------------------------------

struct ListCase {
    int items, rows, cursor, current;
    bool wrap;
    int up, down;  // the item after a step, -2 when the step is not possible
};

class SubMenuSteps : public ::testing::TestWithParam<ListCase> {};

TEST_P(SubMenuSteps, StepsAndTheirLimits) {
    const ListCase c = GetParam();
    CDUX_ZOSubMenu menu(1, nullptr, "MC_panel", nullptr);
    menu.SetList(c.items, c.rows, c.cursor);
    menu.SetWrap(c.wrap);
    menu.SetStartItem(c.current);
    EXPECT_EQ(menu.CanStep(-1) ? menu.SteppedItem(-1) : -2, c.up);
    EXPECT_EQ(menu.CanStep(1) ? menu.SteppedItem(1) : -2, c.down);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, SubMenuSteps,
    ::testing::Values(
        // Wrapping: up from 0 is the last item, down from the last the first.
        ListCase{5, 5, 0, 0, true, 4, 1}, ListCase{5, 5, 0, 4, true, 3, 0},
        // Not wrapping, 10 items in 4 rows: the item stops at 6, and at 0.
        ListCase{10, 4, 0, 6, false, 5, -2}, ListCase{10, 4, 0, 0, false, -2, 1}, ListCase{10, 4, 0, 5, false, 4, 6},
        // A list shorter than its window never steps below item 0.
        ListCase{3, 5, 0, 0, false, -2, -2},
        // An empty list steps nothing, wrapping or not.
        ListCase{0, 5, 0, 0, true, -2, -2}, ListCase{0, 5, 0, 0, false, -2, -2}));

TEST(SubMenuRows, WindowAroundTheCursorRow) {
    CDUX_ZOSubMenu menu(1, nullptr, "MC_panel", nullptr);
    menu.SetList(5, 4, 2);
    // Cursor row 2 on item 0 of a wrapping list of 5: items 3, 4, 0, 1.
    const int expected[] = {3, 4, 0, 1};
    for (int r = 0; r < 4; ++r) EXPECT_EQ(menu.ItemInRow(r), expected[r]) << r;
    EXPECT_EQ(menu.ItemInRow(-1), 0);
    // An empty list shows no item in any row.
    CDUX_ZOSubMenu empty(2, nullptr, "MC_panel", nullptr);
    empty.SetList(0, 4, 2);
    for (int r = -1; r < 4; ++r) EXPECT_EQ(empty.ItemInRow(r), -1) << r;
}

// A list shorter than its window shows each item in one row only, around the cursor row,
// whichever item is current (the rows past its items repeated them: two events read 1, 2,
// 1, 2, 1, 2 down the panel); a list as long as its window, or an empty one, keeps every row.
TEST(SubMenuRows, AShortListShowsEachItemOnce) {
    const struct {
        int items, rows, cursor;
        std::vector<int> shown;
    } cases[] = {
        {2, 6, 1, {0, 1}}, {2, 6, 4, {3, 4}}, {1, 5, 2, {2}}, {3, 5, 0, {0, 1, 2}},
        {5, 5, 2, {0, 1, 2, 3, 4}}, {7, 5, 2, {0, 1, 2, 3, 4}}, {0, 4, 2, {0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.items) + " items, " + std::to_string(c.rows) + " rows, cursor " +
                     std::to_string(c.cursor));
        for (int current = 0; current < std::max(c.items, 1); ++current) {
            CDUX_ZOSubMenu menu(1, nullptr, "MC_panel", nullptr);
            menu.SetList(c.items, c.rows, c.cursor);
            menu.SetStartItem(current);
            std::vector<int> shown, items;
            for (int r = 0; r < c.rows; ++r)
                if (menu.IsRowInWindow(r)) {
                    shown.push_back(r);
                    items.push_back(menu.ItemInRow(r));
                }
            EXPECT_EQ(shown, c.shown) << current;
            EXPECT_TRUE(menu.IsRowInWindow(-1));
            if (c.items == 0 || c.items > c.rows) continue;
            // Each item once, the current one in the cursor row.
            std::sort(items.begin(), items.end());
            for (int i = 0; i < c.items; ++i) EXPECT_EQ(items[static_cast<size_t>(i)], i) << current;
            EXPECT_EQ(menu.ItemInRow(c.cursor), current);
        }
    }
}

TEST(SubMenuMarks, NewFlagsPerItemAndAFourthColumnRefused) {
    CDUX_ZOSubMenu menu(1, nullptr, "MC_panel", nullptr);
    for (int k = 0; k < 4; ++k) menu.SetList(5, 3, 1);
    EXPECT_EQ(menu.GetMarkColumns(), 3);
    menu.SetNew(1, true);
    menu.SetNew(3, true);
    menu.SetNew(7, true);
    menu.SetNew(-1, true);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(menu.IsNew(i), i == 1 || i == 3) << i;
    menu.SetNew(1, false);
    EXPECT_FALSE(menu.IsNew(1));
    CDUX_ZOSubMenu plain(2, nullptr, "MC_panel", nullptr);
    plain.SetMarksEnabled(false);
    plain.SetList(5, 3, 1);
    EXPECT_EQ(plain.GetMarkColumns(), 0);
    plain.SetNew(1, true);
    EXPECT_FALSE(plain.IsNew(1));
}

// ---- scripted over a movie ------------------------------------------------------------

// A view with two sub-menus: "MC_panel" beside "BTN_head" (5 items, 5 rows, cursor row
// 0, items 1 and 3 new) and "MC_panel2" beside "BTN_head2". It logs what it hears.
struct SubMenuRig {
    CDUX_ZOSubMenu* menus[2] = {};
    CQW_ZMovieInterface* heads[2] = {};
    std::vector<std::string> heard;
    // Arrows, and marks, that reached the view's own objects past the sub-menus.
    int arrowsPast = 0;
    int marksPast = 0;
};
SubMenuRig* g_rig = nullptr;
// Replaces the first sub-menu's list and marks when set.
std::function<void(CDUX_ZOSubMenu*)> g_configureFirst;
// Called with each frame label before the sub-menus hear it, when set.
std::function<void(const char*)> g_beforeLabel;

class SubMenuView : public CDUX_ZView {
public:
    explicit SubMenuView(CQW_ZFlashFile* file) : CDUX_ZView(file, nullptr) {
        m_oRig.heads[0] = NOX_NEW CQW_ZMovieInterface("BTN_head");
        m_oRig.heads[1] = NOX_NEW CQW_ZMovieInterface("BTN_head2");
        m_oRig.menus[0] = NOX_NEW CDUX_ZOSubMenu(1, this, "MC_panel", m_oRig.heads[0]);
        m_oRig.menus[1] = NOX_NEW CDUX_ZOSubMenu(2, this, "MC_panel2", m_oRig.heads[1]);
        for (CDUX_ZOSubMenu* menu : m_oRig.menus) {
            if (menu == m_oRig.menus[0] && g_configureFirst) {
                g_configureFirst(menu);
                continue;
            }
            menu->SetList(5, 5, 0);
            menu->SetStartItem(0);
        }
        if (!g_configureFirst) {
            m_oRig.menus[0]->SetNew(1, true);
            m_oRig.menus[0]->SetNew(3, true);
        }
        g_rig = &m_oRig;
    }
    ~SubMenuView() override {
        for (CDUX_ZOSubMenu*& menu : m_oRig.menus) NOX::NOX_SAFE_DELETE(menu);
        for (CQW_ZMovieInterface*& head : m_oRig.heads) {
            if (head && head->GetCallbackObj()) head->GetCallbackObj()->SetHooks(nullptr, nullptr, nullptr);
            NOX::NOX_SAFE_DELETE(head);
        }
        g_rig = nullptr;
    }
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override {
        if (CDUX_ZView::RegisterObj(obj, name)) return true;
        for (CQW_ZMovieInterface* head : m_oRig.heads)
            if (head->SetCallbackObj(obj)) return true;
        const std::string n = name;
        if (n == "BTN_UP" || n == "BTN_DOWN") ++m_oRig.arrowsPast;
        if (n == "MOV_new_sm") ++m_oRig.marksPast;
        return false;
    }
    using CDUX_ZView::RegisterObj;
    void FrameLabel(const char* label) override {
        if (g_beforeLabel) g_beforeLabel(label);
        CDUX_ZView::FrameLabel(label);
    }
    void NotifySMOpen(unsigned int id, int sel, bool flag) override {
        Hear("open", id, sel);
        CDUX_ZView::NotifySMOpen(id, sel, flag);
    }
    void NotifySMClose(unsigned int id, int sel, bool flag) override {
        Hear("close", id, sel);
        CDUX_ZView::NotifySMClose(id, sel, flag);
    }
    void NotifySMSelChange(unsigned int id, int sel, bool flag) override {
        Hear("change", id, sel);
        CDUX_ZView::NotifySMSelChange(id, sel, flag);
    }
    void NotifySMSelStable(unsigned int id, int sel, bool) override { Hear("stable", id, sel); }

private:
    void Hear(const char* what, unsigned int id, int sel) {
        m_oRig.heard.push_back(std::string(what) + " " + std::to_string(id) + " " + std::to_string(sel));
    }
    SubMenuRig m_oRig;
};
CQW_ZView* SubMenuFactory(CQW_ZFlashFile* file, const char*) { return NOX_NEW SubMenuView(file); }

// The panel: frame 1 empty (the panel is placed closed); frame 2 the arrows, the row
// clips and a row button, "FRM_OPENED" and a stop; frame 3 "FRM_END" and a stop. The
// arrows' pressed look places the scroll animation, whose only frame carries
// "FRM_REST". Two clips whose names carry no row (too short) or a row past the window.
std::string SubMenuMovie() {
    std::string m = "header rate=30 characters=20\n" + Rect(1, 40, 20, "90,90,90,255") +
                    "DefineButton2 id=2\nRecord states=normal,focused,pressed,hit id=1 depth=1\nEndButton\n"
                    "DefineSprite id=3\nFrameLabel FRM_REST\nDoAction Stop\nShowFrame\nEndSprite\n"
                    "DefineButton2 id=4\nRecord states=normal,focused,hit id=1 depth=1\n"
                    "Record states=pressed id=3 depth=2\nEndButton\n" +
                    Rect(5, 10, 10, "255,255,0,255") + "DefineSprite id=6\n" + Place(1, 5, "MOV_new_sm") +
                    "ShowFrame\nEndSprite\nDefineSprite id=7\nShowFrame\n" + Place(1, 4, "BTN_UP", 150, 0) +
                    Place(2, 4, "BTN_DOWN", 150, 100) + Place(3, 2, "BTN_row");
    for (int r = 0; r < 5; ++r) m += Place(10 + r, 6, "SM_ROW_CLIP_" + std::to_string(r), 60, 20 * r);
    m += Place(20, 6, "SM_ROW", 100, 0) + Place(21, 6, "SM_ROW_CLIP_7", 100, 20);
    m += "FrameLabel FRM_OPENED\nDoAction Stop\nShowFrame\nFrameLabel FRM_END\nDoAction Stop\nShowFrame\nEndSprite\n";
    m += Place(1, 2, "BTN_head", 100, 100) + Place(2, 7, "MC_panel", 300, 100) + Place(3, 2, "BTN_head2", 100, 300) +
         Place(4, 7, "MC_panel2", 300, 300);
    return m + "DoAction Stop\nShowFrame\n";
}

// A movie with sub-menu panels scripted by pads.
class PanelRig : public MenuAppTest {
protected:
    void Start(CQW_ZPlayer::ViewFactory viewFactory, const char* file, const std::string& source) {
        factory = viewFactory;
        withCareer = false;
        Serve(file, Movie(source));
        MenuAppTest::SetUp();
        ASSERT_NE(player->Load(file), 0u);
        Step(2);
        movie = player->GetFirstFile();
    }
    void SetUp() override {}
    void Press(const char* button) {
        Next(std::string("remote0 hold ") + button);
        Step();
        Next("remote0 hold none");
        Step();
    }
    // Frames until the condition holds (at most 30).
    template <class F>
    bool StepUntil(F done) {
        for (int i = 0; i < 30 && !done(); ++i) Step();
        return done();
    }
    std::string Focus() {
        CQW_ZNavigationObj* f = movie->GetNavigationMng()->GetFocus();
        return f && f->GetName() ? f->GetName() : "(none)";
    }
    bool Open() {
        Press("RIGHT");
        return StepUntil([this] { return menu->IsOpen(); });
    }
    CQW_ZFlashFile* movie = nullptr;
    CDUX_ZOSubMenu* menu = nullptr;
};

class SubMenuScript : public PanelRig {
protected:
    void SetUp() override {
        Start(&SubMenuFactory, "Menu\\submenu.vxf", SubMenuMovie());
        ASSERT_NE(g_rig, nullptr);
        menu = g_rig->menus[0];
    }
    int Heard(const std::string& what) {
        int n = 0;
        for (const std::string& h : g_rig->heard) n += h == what;
        return n;
    }
};

TEST_F(SubMenuScript, OpensOnRightAndClosesOnLeftGivingTheFocusBack) {
    CQW_ZPlacedObj* panel = Find(movie, "MC_panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->IsVisible());
    ASSERT_EQ(Focus(), "BTN_head");
    menu->SetStartItem(2);
    Next("remote0 hold RIGHT");
    Step();
    Next("remote0 hold none");
    // Opening: the navigation waits for the panel.
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_FALSE(movie->GetNavigationMng()->IsActive());
    ASSERT_TRUE(StepUntil([this] { return menu->IsOpen(); }));
    EXPECT_TRUE(movie->GetNavigationMng()->IsActive());
    EXPECT_EQ(Focus(), "BTN_row");
    EXPECT_EQ(menu->GetCurrent(), 2);
    EXPECT_EQ(Heard("open 1 2"), 1);
    // The first frame of the open panel settles the selection once.
    Step(3);
    EXPECT_EQ(Heard("stable 1 2"), 1);
    // The panel's arrows and marks never reach the view's own objects; only the two
    // marks of the misnamed row clips do.
    EXPECT_EQ(g_rig->arrowsPast, 0);
    EXPECT_EQ(g_rig->marksPast, 2);
    Press("LEFT");
    ASSERT_TRUE(StepUntil([this] { return !menu->IsOpen(); }));
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_EQ(Focus(), "BTN_head");
    EXPECT_EQ(Heard("close 1 2"), 1);
    EXPECT_EQ(Heard("stable 1 2"), 1);
}

TEST_F(SubMenuScript, StepsApplyAtRestAndSettleAfterTheLastOne) {
    ASSERT_TRUE(Open());
    Step(3);
    g_rig->heard.clear();
    // Up from 0 of a wrapping list of 5: item 4, applied at "FRM_REST"; the change
    // carries the item before the step.
    Next("remote0 hold UP");
    Step();
    Next("remote0 hold none");
    EXPECT_EQ(menu->GetCurrent(), 0);
    EXPECT_FALSE(menu->IsReady());
    // A second step before the rest only restarts the timer.
    Next("remote0 hold UP");
    Step();
    Next("remote0 hold none");
    ASSERT_TRUE(StepUntil([this] { return menu->IsReady(); }));
    EXPECT_EQ(menu->GetCurrent(), 4);
    EXPECT_EQ(Heard("change 1 0"), 1);
    EXPECT_EQ(Heard("stable 1 4"), 0);
    // 0.2 s after the last step (12 frames of 1/60 s), once.
    Step(14);
    EXPECT_EQ(Heard("stable 1 4"), 1);
    Step(5);
    EXPECT_EQ(Heard("stable 1 4"), 1);
}

TEST_F(SubMenuScript, ClosingUnsettledSettlesAtOnce) {
    ASSERT_TRUE(Open());
    Step(3);
    g_rig->heard.clear();
    Press("DOWN");
    EXPECT_FALSE(menu->IsSettled());
    Press("LEFT");
    EXPECT_EQ(Heard("stable 1 0") + Heard("stable 1 1"), 1);
    ASSERT_TRUE(StepUntil([this] { return !menu->IsOpen(); }));
    EXPECT_EQ(Heard("stable 1 0") + Heard("stable 1 1"), 1);
}

TEST_F(SubMenuScript, MarksFollowTheirItemsAndMisnamedRowsBindNothing) {
    ASSERT_TRUE(Open());
    // Cursor row 0 on item 0: rows 1 and 3 show the new items 1 and 3.
    for (int r = 0; r < 5; ++r) {
        CQW_ZMovieInterface* mark = menu->GetMarkRow(0, r);
        ASSERT_NE(mark->GetCallbackObj(), nullptr) << r;
        EXPECT_EQ(mark->GetCallbackObj()->IsEnabled(), r == 1 || r == 3) << r;
    }
    for (const char* clip : {"SM_ROW", "SM_ROW_CLIP_7"}) {
        CQW_ZPlacedObj* mark = Find(movie, clip)->GetFirstChild();
        ASSERT_NE(mark, nullptr) << clip;
        EXPECT_EQ(mark->GetCallbackInterface(), nullptr) << clip;
    }
    // Down one: rows 0 and 2 show items 1 and 3.
    Step(3);
    Press("DOWN");
    ASSERT_TRUE(StepUntil([this] { return menu->IsReady() && menu->GetCurrent() == 1; }));
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(menu->GetMarkRow(0, r)->GetCallbackObj()->IsEnabled(), r == 0 || r == 2) << r;
}

TEST_F(SubMenuScript, TheOtherHeadIsLockedWhileOneIsOpen) {
    CQW_ZNavigationObj* other = dynamic_cast<CQW_ZNavigationObj*>(Find(movie, "BTN_head2"));
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(other->CanHaveFocus());
    ASSERT_TRUE(Open());
    EXPECT_FALSE(other->CanHaveFocus());
    Press("LEFT");
    ASSERT_TRUE(StepUntil([this] { return !menu->IsOpen(); }));
    EXPECT_TRUE(other->CanHaveFocus());
}

TEST_F(SubMenuScript, TheClosedPanelReleasesTheHeldTransition) {
    ASSERT_TRUE(Open());
    Step(3);
    // Something held the movie while the panel was open: the view's pending transition
    // waits, and "FRM_END" lets it go.
    CQW_ZNavigationMng* navigation = movie->GetNavigationMng();
    navigation->SetHold(true);
    CQW_ZView::s_szViewTransition = "GO_ON";
    Step(2);
    EXPECT_STREQ(CQW_ZView::s_szViewTransition, "GO_ON");
    Press("LEFT");
    ASSERT_TRUE(StepUntil([this] { return !menu->IsOpen(); }));
    EXPECT_FALSE(navigation->IsHeld());
    Step();
    EXPECT_EQ(CQW_ZView::s_szViewTransition, nullptr);
    CQW_ZView::s_szViewTransition = nullptr;
}

// "FRM_OPENED" with an action already queued on the panel's timeline: a play action for
// that timeline follows it in the queue; with none queued, none is added.
class SubMenuOpenedAction : public SubMenuScript, public ::testing::WithParamInterface<bool> {
protected:
    void TearDown() override {
        SubMenuScript::TearDown();
        g_beforeLabel = nullptr;
    }
    // The actions queued on the timeline, in queue order: "stop", "play", "other".
    std::vector<std::string> Queued(const CQW_ZBinSpriteBookMark* timeline) {
        std::vector<std::string> kinds;
        for (CQW_ZAction* a = movie->GetFirstAction(); a; a = a->GetNext()) {
            if (a->GetTimeline() != timeline) continue;
            kinds.push_back(dynamic_cast<CQW_ZActionStop*>(a)   ? "stop"
                            : dynamic_cast<CQW_ZActionPlay*>(a) ? "play"
                                                                : "other");
        }
        return kinds;
    }
};

TEST_P(SubMenuOpenedAction, APendingActionOnThePanelIsFollowedByAPlay) {
    const bool pending = GetParam();
    CQW_ZPlacedObj* panel = Find(movie, "MC_panel");
    ASSERT_NE(panel, nullptr);
    CQW_ZBinSpriteBookMark* timeline = panel->GetBookMark();
    ASSERT_NE(timeline, nullptr);
    std::vector<std::string> atLabel;
    g_beforeLabel = [&](const char* label) {
        if (std::string(label) != "FRM_OPENED") return;
        if (pending) movie->AddAction(movie->GetAllocator()->NewAction<CQW_ZActionStop>(timeline));
        atLabel = Queued(timeline);
    };
    Press("RIGHT");
    // The frame that hears "FRM_OPENED" leaves its actions queued for the next one.
    for (int i = 0; i < 30 && !menu->IsOpen(); ++i) {
        ReadControllers();
        flow.Tick();
        player->Frame(kDt);
    }
    ASSERT_TRUE(menu->IsOpen());
    const std::vector<std::string> queued = Queued(timeline);
    ASSERT_GE(queued.size(), atLabel.size());
    if (pending) {
        ASSERT_EQ(atLabel, std::vector<std::string>{"stop"});
        ASSERT_GE(queued.size(), 2u);
        EXPECT_EQ(queued[1], "play");
    } else {
        EXPECT_TRUE(atLabel.empty());
        for (const std::string& k : queued) EXPECT_NE(k, "play");
    }
}

INSTANTIATE_TEST_SUITE_P(Queue, SubMenuOpenedAction, ::testing::Bool());

// A list of 10 items in 4 rows that does not wrap: the up arrow is off at item 0, the
// down arrow off at item 6, each back on once a step that way is possible again.
class SubMenuArrows : public SubMenuScript {
protected:
    void SetUp() override {
        g_configureFirst = [](CDUX_ZOSubMenu* m) {
            m->SetList(10, 4, 0);
            m->SetWrap(false);
            m->SetStartItem(0);
        };
        SubMenuScript::SetUp();
    }
    void TearDown() override {
        SubMenuScript::TearDown();
        g_configureFirst = nullptr;
    }
    bool Enabled(const char* arrow) { return Find(movie, arrow)->IsEnabled(); }
    void StepTo(const char* button, int item) {
        Press(button);
        ASSERT_TRUE(StepUntil([this, item] { return menu->IsReady() && menu->GetCurrent() == item; })) << item;
        Step(2);
    }
};

TEST_F(SubMenuArrows, TurnOffAtTheEndsOfANonWrappingList) {
    ASSERT_TRUE(Open());
    Step(3);
    EXPECT_FALSE(Enabled("BTN_UP"));
    EXPECT_TRUE(Enabled("BTN_DOWN"));
    for (int item = 1; item <= 6; ++item) {
        StepTo("DOWN", item);
        EXPECT_TRUE(Enabled("BTN_UP")) << item;
        EXPECT_EQ(Enabled("BTN_DOWN"), item < 6) << item;
    }
    // Down at the end consumes the press and starts nothing.
    Press("DOWN");
    Step(10);
    EXPECT_EQ(menu->GetCurrent(), 6);
    EXPECT_TRUE(menu->IsReady());
    StepTo("UP", 5);
    EXPECT_TRUE(Enabled("BTN_DOWN"));
}

// Marks drawn: items 1 and 3 of 5 new, 3 rows around cursor row 1, start item 2. The
// yellow squares are found in the frame: their rows and colour.
class SubMenuMarksImage : public SubMenuScript {
protected:
    void SetUp() override {
        withDevice = true;
        g_configureFirst = [](CDUX_ZOSubMenu* m) {
            m->SetList(5, 3, 1);
            m->SetStartItem(2);
            m->SetNew(1, true);
            m->SetNew(3, true);
        };
        SubMenuScript::SetUp();
    }
    void TearDown() override {
        SubMenuScript::TearDown();
        g_configureFirst = nullptr;
    }
    // The screen rows holding yellow pixels in the column through the marks, as runs
    // (first row of each run).
    std::vector<int> YellowRuns() {
        const std::vector<u8> frame = DrawnFrame(), yellow = ShownColour(255, 255, 0);
        std::vector<int> runs;
        int column = -1;
        for (int x = 0; x < 640 && column < 0; ++x)
            for (int y = 0; y < 480 && column < 0; ++y)
                if (PixelAt(frame, x, y) == yellow) column = x + 2;
        bool inside = false;
        for (int y = 0; y < 480 && column >= 0; ++y) {
            const bool now = PixelAt(frame, column, y) == yellow;
            if (now && !inside) runs.push_back(y);
            inside = now;
        }
        return runs;
    }
};

TEST_F(SubMenuMarksImage, NewSquaresShowOnTheRowsOfTheirItemsAndFollowThem) {
    ASSERT_TRUE(Open());
    EXPECT_EQ(menu->GetCurrent(), 2);
    // Rows 0, 1, 2 show items 1, 2, 3: squares on rows 0 and 2, row 1 shows what lies
    // behind (nothing: black). The clips of rows 3 and 4 lie outside the window of 3:
    // they bind nothing and keep their squares.
    const std::vector<int> before = YellowRuns();
    ASSERT_EQ(before.size(), 4u);
    // The row pitch on screen (20 movie units scaled to the screen), from rows 0 and 4.
    const float top = static_cast<float>(before[0]);
    const float pitch = static_cast<float>(before[3] - before[0]) / 4.0f;
    ASSERT_GT(pitch, 10.0f);
    // Each square within a pixel of its row (rounding of the scaled rows).
    auto expectRows = [&](const std::vector<int>& runs, std::vector<int> rows) {
        ASSERT_EQ(runs.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_NEAR(static_cast<float>(runs[i]), top + pitch * static_cast<float>(rows[i]), 1.0f) << rows[i];
    };
    expectRows(before, {0, 2, 3, 4});
    // Down one: rows show items 2, 3, 4: the square moves to row 1.
    Step(3);
    Press("DOWN");
    ASSERT_TRUE(StepUntil([this] { return menu->IsReady() && menu->GetCurrent() == 3; }));
    expectRows(YellowRuns(), {1, 3, 4});
}

// ---- the text sub-menu ----------------------------------------------------------------

// Items "I0" to "I4" in five rows around cursor row 2, item 3 disabled, confirming only
// enabled items; a second column "J0" to "J4".
struct TextRig {
    CDUX_ZOSMText* menu = nullptr;
    std::vector<std::string> changes;
};
TextRig* g_text = nullptr;
const QWchar* const kItems[] = {u"I0", u"I1", u"I2", u"I3", u"I4"};
const QWchar* const kSecond[] = {u"J0", u"J1", u"J2", u"J3", u"J4"};
// The items the text rig's list holds (the first ones of the five).
int g_textItems = 5;

class TextSubMenuView : public CDUX_ZView {
public:
    explicit TextSubMenuView(CQW_ZFlashFile* file) : CDUX_ZView(file, nullptr), m_oHead("BTN_head") {
        for (int i = 0; i < 5; ++i) {
            m_aoInfos[i].SetText(kItems[i], true);
            m_aoSecond[i].SetText(kSecond[i], false);
        }
        m_aoInfos[3].SetState(false);
        m_oRig.menu = NOX_NEW CDUX_ZOSMText(1, this, "MC_panel", &m_oHead);
        const unsigned int items = static_cast<unsigned int>(g_textItems);
        m_oRig.menu->SetList(g_textItems, 5, 2);
        m_oRig.menu->SetConfirmOnlyEnabled(true);
        m_oRig.menu->SetText(m_aoInfos, items, "ROW_", "TXT_item", 300, false);
        m_oRig.menu->SetNextText(m_aoSecond, items, "ROW_", "TXT_second", 310, false);
        g_text = &m_oRig;
    }
    ~TextSubMenuView() override {
        NOX::NOX_SAFE_DELETE(m_oRig.menu);
        if (m_oHead.GetCallbackObj()) m_oHead.GetCallbackObj()->SetHooks(nullptr, nullptr, nullptr);
        g_text = nullptr;
    }
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override {
        return CDUX_ZView::RegisterObj(obj, name) || m_oHead.SetCallbackObj(obj);
    }
    using CDUX_ZView::RegisterObj;
    void NotifySMSelChange(unsigned int id, int sel, bool flag) override {
        m_oRig.changes.push_back(std::to_string(sel) + (flag ? " on" : " off"));
        CDUX_ZView::NotifySMSelChange(id, sel, flag);
    }

private:
    CQW_ZMovieInterface m_oHead;
    CDUX_ZOSMTextInfo m_aoInfos[5];
    CDUX_ZOSMTextInfo m_aoSecond[5];
    TextRig m_oRig;
};
CQW_ZView* TextSubMenuFactory(CQW_ZFlashFile* file, const char*) { return NOX_NEW TextSubMenuView(file); }

// The rows: buttons whose look holds the two text fields, each with a disabled look
// at the same place.
std::string TextSubMenuMovie() {
    std::string m = "header rate=30 characters=20\n" + EditText(10) + Rect(1, 40, 20, "90,90,90,255") +
                    "DefineButton2 id=2\nRecord states=normal,focused,pressed,hit id=1 depth=1\nEndButton\n"
                    "DefineSprite id=3\nFrameLabel FRM_REST\nDoAction Stop\nShowFrame\nEndSprite\n"
                    "DefineButton2 id=4\nRecord states=normal,focused,hit id=1 depth=1\n"
                    "Record states=pressed id=3 depth=2\nEndButton\nDefineSprite id=8\n" +
                    Place(1, 10, "TXT_item") + Place(2, 10, "TXT_second", 100) + "ShowFrame\nEndSprite\n" +
                    "DefineButton2 id=9\nRecord states=normal,focused,pressed,hit id=8 depth=1\nEndButton\n"
                    "DefineSprite id=7\nShowFrame\n" + Place(1, 4, "BTN_UP", 250, 0) + Place(2, 4, "BTN_DOWN", 250, 200);
    for (int r = 0; r < 5; ++r) {
        m += Place(10 + 2 * r, 9, "ROW_" + std::to_string(r), 0, 40 * r);
        m += Place(11 + 2 * r, 9, "ROW_" + std::to_string(r) + "_dis", 0, 40 * r);
    }
    m += "FrameLabel FRM_OPENED\nDoAction Stop\nShowFrame\nFrameLabel FRM_END\nDoAction Stop\nShowFrame\nEndSprite\n";
    return m + Place(1, 2, "BTN_head", 20, 100) + Place(2, 7, "MC_panel", 200, 20) + "DoAction Stop\nShowFrame\n";
}

class TextSubMenuScript : public PanelRig {
protected:
    void SetUp() override {
        Start(&TextSubMenuFactory, "Menu\\textsubmenu.vxf", TextSubMenuMovie());
        ASSERT_NE(g_text, nullptr);
        menu = g_text->menu;
    }
    // The texts row r shows, and whether its disabled look is the one shown.
    std::string Row(int r) {
        CDUX_MSTextBtn* row = g_text->menu->GetRow(r);
        std::string out = Narrow(row->GetText(0)->GetText(&player->GetTextMng())) + "/" +
                          Narrow(row->GetText(1)->GetText(&player->GetTextMng()));
        return out + (row->GetStatus() == CDUX_ZOAbsMultiStatBtn::eSTATE_1 ? " dis" : "");
    }
};

TEST_F(TextSubMenuScript, RowsShowTheirItemsTextsAndDisabledLooks) {
    EXPECT_EQ(g_text->menu->GetTextColumns(), 2);
    EXPECT_EQ(Narrow(g_text->menu->GetText(1, 4)), "J4");
    EXPECT_EQ(g_text->menu->GetText(2, 0), nullptr);
    EXPECT_EQ(g_text->menu->GetText(0, 5), nullptr);
    ASSERT_TRUE(Open());
    const char* const rows[] = {"I3/J3 dis", "I4/J4", "I0/J0", "I1/J1", "I2/J2"};
    for (int r = 0; r < 5; ++r) EXPECT_EQ(Row(r), rows[r]) << r;
    EXPECT_FALSE(g_text->menu->IsEnabled(3));
    EXPECT_TRUE(g_text->menu->IsEnabled(0));
}

TEST_F(TextSubMenuScript, StepTellsTheItemAfterItAndFocusesTheCursorRow) {
    ASSERT_TRUE(Open());
    Step(3);
    // While the list scrolls no row has the focus.
    Next("remote0 hold UP");
    bool unfocused = false;
    for (int i = 0; i < 10 && !(unfocused && menu->IsReady()); ++i) {
        Step();
        Next("remote0 hold none");
        unfocused = unfocused || Focus() == "(none)";
    }
    EXPECT_TRUE(unfocused);
    ASSERT_TRUE(StepUntil([this] { return menu->IsReady(); }));
    ASSERT_EQ(g_text->changes.size(), 1u);
    EXPECT_EQ(g_text->changes[0], "4 on");
    EXPECT_EQ(Row(2), "I4/J4");
    EXPECT_EQ(Focus(), "ROW_2");
}

TEST_F(TextSubMenuScript, LeftOnADisabledItemPressesTheRowAndKeepsThePanelOpen) {
    ASSERT_TRUE(Open());
    Step(3);
    // Up twice to item 3 (disabled).
    for (int i = 0; i < 2; ++i) {
        Press("UP");
        ASSERT_TRUE(StepUntil([this] { return menu->IsReady(); })) << i;
        Step(2);
    }
    ASSERT_EQ(menu->GetCurrent(), 3);
    EXPECT_EQ(Row(2), "I3/J3 dis");
    EXPECT_EQ(g_text->changes.back(), "3 off");
    Press("LEFT");
    Step(10);
    EXPECT_TRUE(menu->IsOpen());
    // An enabled item closes it.
    Press("DOWN");
    ASSERT_TRUE(StepUntil([this] { return menu->IsReady(); }));
    Press("LEFT");
    EXPECT_TRUE(StepUntil([this] { return !menu->IsOpen(); }));
}

TEST_F(TextSubMenuScript, TheViewsTransitionWaitsWhileTheListScrolls) {
    ASSERT_TRUE(Open());
    Step(3);
    // Requested as the rows start to scroll: held until the cursor row has the focus
    // again.
    CQW_ZView::s_szViewTransition = "GO_ON";
    Next("remote0 hold UP");
    Step();
    Next("remote0 hold none");
    ASSERT_FALSE(menu->IsReady());
    EXPECT_TRUE(movie->GetNavigationMng()->IsHeld());
    EXPECT_STREQ(CQW_ZView::s_szViewTransition, "GO_ON");
    ASSERT_TRUE(StepUntil([this] { return menu->IsReady(); }));
    EXPECT_EQ(Focus(), "ROW_2");
    EXPECT_FALSE(movie->GetNavigationMng()->IsHeld());
    Step();
    EXPECT_EQ(CQW_ZView::s_szViewTransition, nullptr);
    CQW_ZView::s_szViewTransition = nullptr;
}

// Two items in five rows around cursor row 2: rows 1 and 2 show them, once each, before
// and after a step; the other three rows stand empty (their looks not drawn).
class ShortTextSubMenuScript : public TextSubMenuScript {
protected:
    void SetUp() override {
        g_textItems = 2;
        TextSubMenuScript::SetUp();
    }
    void TearDown() override {
        TextSubMenuScript::TearDown();
        g_textItems = 5;
    }
    std::vector<int> DrawnRows() {
        std::vector<int> drawn;
        for (int r = 0; r < 5; ++r) {
            CQW_ZCallbackInterface* look = g_text->menu->GetRow(r)->GetCBInterface();
            CQW_ZPlacedObj* obj = look ? look->GetCallbackObj() : nullptr;
            if (obj && obj->IsEnabled()) drawn.push_back(r);
        }
        return drawn;
    }
};

TEST_F(ShortTextSubMenuScript, EachItemStandsInOneRow) {
    ASSERT_TRUE(Open());
    Step(3);
    EXPECT_EQ(DrawnRows(), (std::vector<int>{1, 2}));
    EXPECT_EQ(Row(1), "I1/J1");
    EXPECT_EQ(Row(2), "I0/J0");
    EXPECT_EQ(Focus(), "ROW_2");
    Press("DOWN");
    ASSERT_TRUE(StepUntil([this] { return menu->IsReady() && menu->GetCurrent() == 1; }));
    Step(2);
    EXPECT_EQ(DrawnRows(), (std::vector<int>{1, 2}));
    EXPECT_EQ(Row(1), "I0/J0");
    EXPECT_EQ(Row(2), "I1/J1");
    EXPECT_EQ(Focus(), "ROW_2");
}

TEST_F(TextSubMenuScript, ASixthTextColumnIsRefused) {
    for (int k = 0; k < 4; ++k) g_text->menu->SetNextText(nullptr, 0, "ROW_", "TXT_more", 400, false);
    EXPECT_EQ(g_text->menu->GetTextColumns(), 5);
    for (int r = 0; r < 5; ++r) EXPECT_EQ(g_text->menu->GetRow(r)->GetSubObjectCount(), 5) << r;
    EXPECT_EQ(g_text->menu->GetText(5, 0), nullptr);
}

TEST(TextSubMenuInfo, CopiedTextsAreOwnedAndBorrowedOnesAreNot) {
    QWchar text[] = u"abc";
    CDUX_ZOSMTextInfo copied, borrowed;
    copied.SetText(text, true);
    borrowed.SetText(text, false);
    text[0] = u'x';
    EXPECT_EQ(Narrow(copied.GetText()), "abc");
    EXPECT_EQ(Narrow(borrowed.GetText()), "xbc");
    // Replacing an owned text frees it (the address sanitizer reports a leak else).
    copied.SetText(u"de", true);
    EXPECT_EQ(Narrow(copied.GetText()), "de");
    EXPECT_TRUE(copied.GetState());
}

}  // namespace
