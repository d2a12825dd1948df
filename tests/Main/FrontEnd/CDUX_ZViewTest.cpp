// The common view over written movies: associations bound by name, the text of each
// field, the confirm button, the filtered pictures, the refresh of fields.
#include <gtest/gtest.h>

#include "Main/FrontEnd/CDUX_ZView.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Shapes/CQW_ZShape.h"
#include "QuibPlayer/Views/CQW_ZCallbackInterface.h"
#include "tests/Main/Support/MenuApp.h"
#include "tests/Main/Support/MenuMovies.h"

using namespace MenuTest;

namespace {

// Checks how a view binds declared names to the objects of a movie and keeps their text and
// states. Each fixture installs a factory, serves a movie written in the test, loads it and steps
// one frame, so the view has declared its associations before a test looks at the objects. Two
// text getters count their calls in these globals, and the associations hand interfaces back
// through the pointers beside them; the tests read both to see what the view did. The globals
// outlive a test, so each SetUp clears the ones it uses before the load.
int g_staticCalls = 0;
int g_frameCalls = 0;
CQW_ZCallbackInterface* g_button = nullptr;
CQW_ZCallbackInterface* g_object = nullptr;
CQW_ZCallbackInterface* g_overflowButton = nullptr;
CQW_ZCallbackInterface* g_overflowField = nullptr;

// A getter that gives no text at all (its entry has neither key nor literal).
const CDUX_ZOTextEntry& NoText(CDUX_ZView*, float) {
    // The getter returns a reference, so the entry is static; a local one would be gone by the
    // time the view reads it.
    static CDUX_ZOTextEntry entry;
    return entry;
}

const CDUX_ZOTextEntry& CountedStatic(CDUX_ZView*, float) {
    static CDUX_ZOTextEntry entry;
    ++g_staticCalls;
    entry.SetText(u"fixed", false);
    return entry;
}

// The frame count as text, so that a refresh shows.
const CDUX_ZOTextEntry& FrameCounter(CDUX_ZView*, float) {
    static CDUX_ZOTextEntry entry;
    // Sixteen cells hold the longest 32-bit int, eleven characters with its sign, and the closing
    // zero. Being static, the text stays in place after the getter returns.
    static QWchar text[16];
    ++g_frameCalls;
    const std::string n = std::to_string(g_frameCalls);
    size_t i = 0;
    for (; i < n.size(); ++i) text[i] = static_cast<QWchar>(n[i]);
    text[i] = 0;
    entry.SetText(text, false);
    return entry;
}

// Four text fields and two buttons reserved; one more of each declared past the room.
class FieldsView : public CDUX_ZView {
public:
    explicit FieldsView(CQW_ZFlashFile* file) : CDUX_ZView(file, nullptr) {
        // Room for four fields and three others. BTN_a, IMG_obj and PCBTN_confirm use up the
        // three, as a plain object takes a place like a button does, so BTN_extra and the fifth
        // field, TXT_frame, come too late. Adding or moving a declaration changes which ones
        // overflow, and can change the index that TXT_nothing shows.
        InitAssociations(4, 3);
        AssociateTextField("TXT_pl_name", &GetPlayerNameText, true, nullptr);
        AssociateTextField("TXT_plain", nullptr, false, nullptr);
        AssociateTextField("TXT_nothing", &NoText, true, nullptr);
        // With the third argument true the getter runs once; with false, as in LiveView, it runs
        // again every frame.
        AssociateTextField("TXT_static", &CountedStatic, true, nullptr);
        AssociateTextField("TXT_frame", &FrameCounter, false, &g_overflowField);
        AssociateButton("BTN_a", &g_button, false, false);
        AssociateObject("IMG_obj", &g_object, false);
        AssociateButton("PCBTN_confirm", nullptr, true, true);
        AssociateButton("BTN_extra", &g_overflowButton, true, true);
    }
};

CQW_ZView* FieldsFactory(CQW_ZFlashFile* file, const char*) { return NOX_NEW FieldsView(file); }

// A button of one grey shape.
std::string Button(int id, int shape) {
    return "DefineButton2 id=" + std::to_string(id) + "\nRecord states=normal,focused,pressed,hit id=" +
           std::to_string(shape) + " depth=1\nEndButton\n";
}

class CommonView : public MenuAppTest {
protected:
    void SetUp() override {
        g_staticCalls = g_frameCalls = 0;
        g_button = g_object = g_overflowButton = g_overflowField = nullptr;
        factory = &FieldsFactory;
        // Characters 2 and 4 are equal rectangles under separate ids. Filtering is read from the
        // character, not from the placed object, so IMG_other can stay unfiltered only because it
        // does not share character 2 with IMG_x.
        Serve("Menu\\fields.vxf",
              Movie("header rate=30 characters=20\n" + EditText(1) + Rect(2, 40, 20, "90,90,90,255") + Button(3, 2) +
                    Rect(4, 40, 20, "90,90,90,255") +
                    Place(1, 1, "TXT_pl_name") + Place(2, 1, "TXT_plain", 0, 40) + Place(3, 1, "TXT_nothing", 0, 80) +
                    Place(4, 1, "TXT_static", 0, 120) + Place(5, 1, "TXT_frame", 0, 160) +
                    Place(6, 3, "BTN_a", 300, 0) + Place(7, 2, "IMG_obj", 300, 40) +
                    Place(8, 3, "pcbtn_confirm", 300, 80) + Place(9, 2, "IMG_x", 300, 120) +
                    Place(10, 4, "IMG_other", 300, 160) + Place(11, 1, "TXT_unknown", 0, 200) +
                    Place(12, 3, "BTN_extra", 300, 200) + "DoAction Stop\nShowFrame\n"));
        MenuAppTest::SetUp();
        // The name has to be set before the load: TXT_pl_name is declared static, so a later
        // change would not reach the field.
        model->GetRPGSystem()->GetPlayerDriver()->SetName(u"Jo Ridge");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use movie
        // and view without checking them again.
        ASSERT_NE(player->Load("Menu\\fields.vxf"), 0u);
        Step();
        movie = player->GetFirstFile();
        ASSERT_NE(movie, nullptr);
        view = dynamic_cast<FieldsView*>(movie->GetView());
        ASSERT_NE(view, nullptr);
    }
    // The name must be one the movie places, as the result of Find is used directly.
    std::string Text(const char* name) { return Shown(Find(movie, name)->GetTextEntry(), player->GetTextMng()); }

    CQW_ZFlashFile* movie = nullptr;
    FieldsView* view = nullptr;
};

TEST_F(CommonView, FieldsShowTheirGettersTextsAndTheIndexWithoutText) {
    EXPECT_EQ(Text("TXT_pl_name"), "Jo Ridge");
    // The third declared field: its getter gives no text.
    EXPECT_EQ(Text("TXT_nothing"), "[2]");
    // A field without getter takes no text and disables its object.
    EXPECT_FALSE(Find(movie, "TXT_plain")->IsEnabled());
    EXPECT_TRUE(Find(movie, "TXT_pl_name")->IsEnabled());
    // The shared buffer is emptied after each field.
    EXPECT_EQ(CDUX_ZView::s_wszTxtTmpBuffer[0], 0);
}

TEST_F(CommonView, ButtonsAndObjectsTakeTheirDeclaredStates) {
    CQW_ZPlacedObj* button = Find(movie, "BTN_a");
    // The view writes this through the address given in the declaration, so a pointer that is no
    // longer null shows that BTN_a was bound.
    ASSERT_NE(g_button, nullptr);
    EXPECT_EQ(g_button->GetCallbackObj(), button);
    // The two false flags of the declaration come out as a disabled object that cannot take the
    // focus. IMG_obj has a single flag, which disables it.
    EXPECT_FALSE(button->IsEnabled());
    EXPECT_FALSE(dynamic_cast<CQW_ZNavigationObj*>(button)->CanHaveFocus());
    ASSERT_NE(g_object, nullptr);
    EXPECT_EQ(g_object->GetCallbackObj(), Find(movie, "IMG_obj"));
    EXPECT_FALSE(Find(movie, "IMG_obj")->IsEnabled());
}

TEST_F(CommonView, DeclarationsPastTheRoomBindNothing) {
    EXPECT_EQ(g_overflowField, nullptr);
    EXPECT_EQ(g_overflowButton, nullptr);
    EXPECT_EQ(Find(movie, "TXT_frame")->GetCallbackInterface(), nullptr);
    EXPECT_EQ(Find(movie, "BTN_extra")->GetCallbackInterface(), nullptr);
    // TXT_frame is declared as not static, so a bound field would have run its getter by now; zero
    // calls show that the overflowing declaration was dropped whole.
    EXPECT_EQ(g_frameCalls, 0);
}

TEST_F(CommonView, ConfirmButtonAdoptsTheInterfaceItsObjectHas) {
    // The lower-case object is the confirm button; declared as a button too, it already
    // carries the button's interface, which the view uses.
    CQW_ZPlacedObj* confirm = Find(movie, "pcbtn_confirm");
    ASSERT_NE(confirm->GetCallbackInterface(), nullptr);
    EXPECT_EQ(view->GetConfirmInterface(), confirm->GetCallbackInterface());
    EXPECT_EQ(view->GetConfirmInterface()->GetCallbackObj(), confirm);
}

TEST_F(CommonView, SelectionChangesShowAndHideTheConfirmButton) {
    CQW_ZPlacedObj* confirm = Find(movie, "pcbtn_confirm");
    // Hiding comes first, so that the later checks see a real change back and not merely the state
    // the button started in.
    view->NotifySMSelChange(1, 0, false);
    EXPECT_FALSE(confirm->IsVisible());
    EXPECT_FALSE(confirm->IsEnabled());
    EXPECT_FALSE(view->IsConfirmVisible());
    view->NotifySMSelChange(1, 0, true);
    EXPECT_TRUE(confirm->IsVisible());
    EXPECT_TRUE(confirm->IsEnabled());
}

TEST_F(CommonView, ScaledPicturesAreFilteredAndUnknownNamesUntouched) {
    // The cast is unchecked, so pass only names placed from a shape, not a button or a text field.
    auto filtered = [&](const char* name) {
        return static_cast<CQW_ZShape*>(Find(movie, name)->GetCharacter())->IsFilteringEnabled();
    };
    EXPECT_TRUE(filtered("IMG_x"));
    EXPECT_FALSE(filtered("IMG_other"));
    CQW_ZPlacedObj* unknown = Find(movie, "TXT_unknown");
    EXPECT_EQ(unknown->GetCallbackInterface(), nullptr);
    EXPECT_TRUE(unknown->IsEnabled());
    EXPECT_EQ(unknown->GetTextEntry(), nullptr);
}

TEST_F(CommonView, OnlyFieldsThatAreNotStaticRefreshEachFrame) {
    // The load and the first step have already taken the text, so the count stands at 1 here and
    // must still be 1 after three more frames.
    const int staticCalls = g_staticCalls;
    EXPECT_EQ(staticCalls, 1);
    Step(3);
    EXPECT_EQ(g_staticCalls, staticCalls);
    EXPECT_EQ(Text("TXT_static"), "fixed");
}

// A view whose one field is refreshed every frame.
class LiveView : public CDUX_ZView {
public:
    explicit LiveView(CQW_ZFlashFile* file) : CDUX_ZView(file, nullptr) {
        // With room for one field, the same declaration that overflows in FieldsView is bound
        // here.
        InitAssociations(1, 0);
        AssociateTextField("TXT_frame", &FrameCounter, false, nullptr);
    }
};
CQW_ZView* LiveFactory(CQW_ZFlashFile* file, const char*) { return NOX_NEW LiveView(file); }

class LiveField : public MenuAppTest {
protected:
    void SetUp() override {
        g_frameCalls = 0;
        factory = &LiveFactory;
        Serve("Menu\\live.vxf", Movie("header rate=30\n" + EditText(1) + Place(1, 1, "TXT_frame") +
                                      "DoAction Stop\nShowFrame\n"));
        MenuAppTest::SetUp();
        ASSERT_NE(player->Load("Menu\\live.vxf"), 0u);
        Step();
    }
};

TEST_F(LiveField, TakesItsTextAgainEveryFrame) {
    CQW_ZPlacedObj* text = Find(player->GetFirstFile(), "TXT_frame");
    ASSERT_NE(text, nullptr);
    const int before = g_frameCalls;
    Step(4);
    // Exactly one call per frame: if the count was 1 before, it is 5 after four steps. A second
    // refresh within a frame would fail this too.
    EXPECT_EQ(g_frameCalls, before + 4);
    // The count alone would pass if the new text never reached the object, so the shown text is
    // compared with the latest count.
    EXPECT_EQ(Shown(text->GetTextEntry(), player->GetTextMng()), std::to_string(g_frameCalls));
}

}  // namespace
