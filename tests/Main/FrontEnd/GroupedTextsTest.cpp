// Widgets that bind objects by the clip that holds them: the five-row box takes only
// objects inside its named box, the multi text only fields whose owner clip at its
// depth carries its name.
#include <gtest/gtest.h>

#include <functional>

#include "Main/FrontEnd/CDUX_ZOBoxDx.h"
#include "Main/FrontEnd/CDUX_ZOMultiText.h"
#include "Main/FrontEnd/CDUX_ZView.h"
#include "QuibPlayer/Views/CQW_ZMovieInterface.h"
#include "tests/Main/Support/MenuApp.h"
#include "tests/Main/Support/MenuMovies.h"

using namespace MenuTest;

namespace {

// The view factory is a plain function taking only the movie and a name, so the test and its view
// exchange data through these globals. The constructor reads g_boxName, which must therefore be
// set before the movie loads; the two widget pointers can be used once the view exists.
CDUX_ZOBoxDx* g_box = nullptr;
CDUX_ZOMultiText* g_digits = nullptr;
const char* g_boxName = nullptr;

// Owns both widgets under test and offers each object to them ahead of the common view, so a test
// can tell which of them took it.
class GroupsView : public CDUX_ZView {
public:
    explicit GroupsView(CQW_ZFlashFile* file) : CDUX_ZView(file, nullptr) {
        g_box = NOX_NEW CDUX_ZOBoxDx(this);
        g_box->SetName(g_boxName);
        g_digits = NOX_NEW CDUX_ZOMultiText("CLIP_time", 0, true);
        g_digits->AddField("TXT_d0");
        g_digits->AddField("TXT_d1");
        // Field numbers follow the order of the AddField calls: "TXT_d0" is field 0 and shows "4",
        // "TXT_d1" is field 1 and shows "2".
        g_digits->GetField(0)->SetText(u"4", false);
        g_digits->GetField(1)->SetText(u"2", false);
    }
    ~GroupsView() override {
        // The box was built with a pointer to this view, so it goes here, before the base
        // destructor runs.
        NOX::NOX_SAFE_DELETE(g_box);
        NOX::NOX_SAFE_DELETE(g_digits);
    }
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override {
        // The first taker ends the chain. An object refused by the box and the digits still
        // reaches the common view.
        return g_box->RegisterObj(obj, name) || g_digits->RegisterObj(obj, name) || CDUX_ZView::RegisterObj(obj, name);
    }
    using CDUX_ZView::RegisterObj;
};
CQW_ZView* GroupsFactory(CQW_ZFlashFile* file, const char*) { return NOX_NEW GroupsView(file); }

// "BOX_info" holds the row "BTN_Time1" with its number and time; another "BTN_Time1"
// stands outside the box. "CLIP_time" holds the digits; "CLIP_other" a digit field too.
std::string GroupsMovie() {
    // Sprites are defined from the inside out: the row (3) places text 1, and the box (4) then
    // places the row.
    const std::string row = "DefineSprite id=3\n" + Place(1, 1, "TXT_num") + Place(2, 1, "TXT_best_time", 40) +
                            "ShowFrame\nEndSprite\n";
    const std::string box = "DefineSprite id=4\n" + Place(1, 3, "BTN_Time1") + "ShowFrame\nEndSprite\n";
    const std::string clip = "DefineSprite id=5\n" + Place(1, 1, "TXT_d0") + Place(2, 1, "TXT_d1", 20) +
                             "ShowFrame\nEndSprite\n";
    // Characters 3 and 5 are each placed under two owners, so the copies have equal names and
    // content and differ only in the clip around them.
    return "header rate=30 characters=64\n" + EditText(1) + row + box + clip + Place(1, 4, "BOX_info") +
           Place(2, 3, "BTN_Time1", 0, 200) + Place(3, 5, "CLIP_time", 0, 300) + Place(4, 5, "CLIP_other", 0, 400) +
           "DoAction Stop\nShowFrame\n";
}

class Groups : public MenuAppTest {
protected:
    // The globals, factory and served movie are set before the base SetUp and the load, because
    // loading builds the view from them.
    void Open(const char* boxName) {
        g_boxName = boxName;
        factory = &GroupsFactory;
        withCareer = false;
        Serve("Menu\\groups.vxf", Movie(GroupsMovie()));
        MenuAppTest::SetUp();
        ASSERT_NE(player->Load("Menu\\groups.vxf"), 0u);
        Step();
        movie = player->GetFirstFile();
        ASSERT_NE(movie, nullptr);
    }
    // Left empty so that nothing starts before a test passes its box name to Open.
    void SetUp() override {}
    // Looks only below the named clip, which must exist in the movie, since its first child is
    // read unchecked.
    CQW_ZPlacedObj* In(const char* clip, const char* name) { return Find(Find(movie, clip)->GetFirstChild(), name); }
    std::string Text(CQW_ZPlacedObj* obj) { return Shown(obj->GetTextEntry(), player->GetTextMng()); }
    CQW_ZFlashFile* movie = nullptr;
};

TEST_F(Groups, TheBoxIsHiddenAndItsRowsTakeOnlyWhatItHolds) {
    Open("BOX_info");
    CQW_ZPlacedObj* box = Find(movie, "BOX_info");
    EXPECT_FALSE(box->IsVisible());
    EXPECT_EQ(g_box->GetCallbackObj(), box);
    CQW_ZPlacedObj* inside = In("BOX_info", "BTN_Time1");
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(g_box->GetRow(0)->GetCBInterface()->GetCallbackObj(), inside);
    EXPECT_EQ(Text(Find(inside->GetFirstChild(), "TXT_num")), "1");
    // The row outside the box is not the box's.
    CQW_ZPlacedObj* outside = nullptr;
    // Walking the movie's own display list stays at the top level, so the row of the same name
    // inside the box cannot be picked up.
    for (CQW_ZPlacedObj* o = movie->GetDisplayList()->GetFirstObj(); o; o = o->GetNext())
        if (std::string(o->GetName()) == "BTN_Time1") outside = o;
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(outside->GetCallbackInterface(), nullptr);
}

TEST_F(Groups, ABoxWithoutNameGivesNothingToItsRows) {
    Open("");
    EXPECT_EQ(g_box->GetRow(0)->GetCBInterface()->GetCallbackObj(), nullptr);
    // The row is present in the movie, so its null interface means that no widget took it.
    EXPECT_EQ(In("BOX_info", "BTN_Time1")->GetCallbackInterface(), nullptr);
}

TEST_F(Groups, DigitsAreBoundOnlyUnderTheirOwnerClip) {
    Open("BOX_info");
    CQW_ZPlacedObj* d0 = In("CLIP_time", "TXT_d0");
    CQW_ZPlacedObj* d1 = In("CLIP_time", "TXT_d1");
    EXPECT_EQ(g_digits->GetInterface(0)->GetCallbackObj(), d0);
    EXPECT_EQ(g_digits->GetInterface(1)->GetCallbackObj(), d1);
    EXPECT_EQ(Text(d0), "4");
    EXPECT_EQ(Text(d1), "2");
    // The fields' glyphs are prepared in advance (the dynamic text mode).
    EXPECT_EQ(d0->GetTextMode(), eTEXTMODE_DYNAMIC);
    CQW_ZPlacedObj* other = In("CLIP_other", "TXT_d0");
    EXPECT_EQ(other->GetCallbackInterface(), nullptr);
    // Compares the text entry too: an object without an interface could still have been given the
    // digit's text.
    EXPECT_NE(other->GetTextEntry(), g_digits->GetField(0));
}

}  // namespace
