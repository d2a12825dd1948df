// The button widgets over written movies: which look of a multi-state button is shown
// and focusable (and drawn) for each state and switch; text fields bound through the
// looks that contain them, each button with its own edit-text character; the sub-menu
// head button's arrows.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Main/FrontEnd/CDUX_MSTextBtn.h"
#include "Main/FrontEnd/CDUX_ZOSubMenuButton.h"
#include "Main/FrontEnd/CDUX_ZView.h"
#include "QuibPlayer/Display/CQW_ZCharacterMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Text/CQW_ZEditText.h"
#include "QuibPlayer/Views/CQW_ZCallbackInterface.h"
#include "tests/Main/Support/MenuApp.h"
#include "tests/Main/Support/MenuMovies.h"

using namespace MenuTest;

namespace {

// A view that offers every object and initialisation to its buttons first.
class ButtonsView : public CDUX_ZView {
public:
    explicit ButtonsView(CQW_ZFlashFile* file) : CDUX_ZView(file, nullptr) {}
    ~ButtonsView() override {
        for (CDUX_ZOAbsMultiStatBtn* b : buttons) NOX::NoxDelete(b, NOX::gmem, __FILE__, __LINE__, __func__);
    }
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override {
        for (CDUX_ZOAbsMultiStatBtn* b : buttons)
            if (b->RegisterObj(obj, name)) return true;
        return CDUX_ZView::RegisterObj(obj, name);
    }
    using CDUX_ZView::RegisterObj;
    void NotifyInit(CQW_ZPlacedObj* obj) override {
        for (CDUX_ZOAbsMultiStatBtn* b : buttons)
            if (b->NotifyInit(obj)) return;
        CDUX_ZView::NotifyInit(obj);
    }
    std::vector<CDUX_ZOAbsMultiStatBtn*> buttons;
};

std::function<void(ButtonsView*)> g_build;

CQW_ZView* ButtonsFactory(CQW_ZFlashFile* file, const char*) {
    ButtonsView* view = NOX_NEW ButtonsView(file);
    if (view && g_build) g_build(view);
    return view;
}

// A button character of one rectangle look.
std::string Button(int id, int shape) {
    return "DefineButton2 id=" + std::to_string(id) + "\nRecord states=normal,focused,pressed,hit id=" +
           std::to_string(shape) + " depth=1\nEndButton\n";
}

class ButtonRig : public MenuAppTest {
protected:
    void TearDown() override {
        MenuAppTest::TearDown();
        g_build = nullptr;
    }
    void Open(const char* name, const std::string& source, std::function<void(ButtonsView*)> build) {
        g_build = std::move(build);
        factory = &ButtonsFactory;
        withCareer = false;
        Serve(name, Movie(source));
        MenuAppTest::SetUp();
        ASSERT_NE(player->Load(name), 0u);
        Step();
        movie = player->GetFirstFile();
        ASSERT_NE(movie, nullptr);
        view = dynamic_cast<ButtonsView*>(movie->GetView());
        ASSERT_NE(view, nullptr);
    }
    void SetUp() override {}
    CQW_ZFlashFile* movie = nullptr;
    ButtonsView* view = nullptr;
};

// Three looks, red, green and blue, of 200 by 200 units at one place.
const char* const kLooks[3] = {"BTN_red", "BTN_green", "BTN_blue"};
const u8 kColours[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

std::string LooksMovie() {
    return "header rate=30 characters=20\n" + Rect(1, 200, 200, "255,0,0,255") + Rect(2, 200, 200, "0,255,0,255") +
           Rect(3, 200, 200, "0,0,255,255") + Button(11, 1) + Button(12, 2) + Button(13, 3) +
           Place(1, 11, kLooks[0], 220, 140) + Place(2, 12, kLooks[1], 220, 140) + Place(3, 13, kLooks[2], 220, 140) +
           "DoAction Stop\nShowFrame\n";
}

class StateLooks : public ButtonRig {
protected:
    void SetUp() override {
        withDevice = true;
        Open("Menu\\looks.vxf", LooksMovie(), [this](ButtonsView* v) {
            button = NOX_NEW CDUX_MSTextBtn(v, kLooks[0], nullptr, 0, nullptr, false);
            button->ConfigureState(CDUX_ZOAbsMultiStatBtn::eSTATE_1, kLooks[1], true, true);
            button->ConfigureState(CDUX_ZOAbsMultiStatBtn::eSTATE_2, kLooks[2], true, true);
            v->buttons.push_back(button);
        });
    }
    CQW_ZNavigationObj* Look(int i) { return dynamic_cast<CQW_ZNavigationObj*>(Find(movie, kLooks[i])); }
    CDUX_MSTextBtn* button = nullptr;
};

struct StateCase {
    const char* what;
    std::function<void(CDUX_MSTextBtn*)> act;
    bool enabled[3];
    bool focusable[3];
    int drawn;  // the look whose colour shows, -1 for the background
};

TEST_F(StateLooks, OnlyTheCurrentLookIsShownAndFocusable) {
    typedef CDUX_ZOAbsMultiStatBtn B;
    const std::vector<StateCase> cases = {
        {"state 0", [](CDUX_MSTextBtn* b) { b->ChangeStatusTo(B::eSTATE_0); }, {1, 0, 0}, {1, 0, 0}, 0},
        {"state 1", [](CDUX_MSTextBtn* b) { b->ChangeStatusTo(B::eSTATE_1); }, {0, 1, 0}, {0, 1, 0}, 1},
        {"state 2", [](CDUX_MSTextBtn* b) { b->ChangeStatusTo(B::eSTATE_2); }, {0, 0, 1}, {0, 0, 1}, 2},
        {"hidden",
         [](CDUX_MSTextBtn* b) {
             b->ChangeStatusTo(B::eSTATE_1);
             b->SetVisible(false);
         },
         {0, 0, 0},
         {0, 0, 0},
         -1},
        {"hidden, another state",
         [](CDUX_MSTextBtn* b) {
             b->SetVisible(false);
             b->ChangeStatusTo(B::eSTATE_2);
         },
         {0, 0, 0},
         {0, 0, 0},
         -1},
        {"shown again",
         [](CDUX_MSTextBtn* b) {
             b->SetVisible(false);
             b->SetVisible(true);
             b->ChangeStatusTo(B::eSTATE_2);
         },
         {0, 0, 1},
         {0, 0, 1},
         2},
        {"no input",
         [](CDUX_MSTextBtn* b) {
             b->ChangeStatusTo(B::eSTATE_1);
             b->EnableInput(false);
         },
         {0, 1, 0},
         {0, 0, 0},
         1},
        // Not navigable: the look keeps the focusability it had.
        {"not navigable, no input",
         [](CDUX_MSTextBtn* b) {
             b->ChangeStatusTo(B::eSTATE_1);
             b->SetNavigable(false);
             b->EnableInput(false);
         },
         {0, 1, 0},
         {0, 1, 0},
         1},
        // The first look, hidden by state 1, kept its own focus flag: shown again, it is
        // focusable through no doing of the button.
        {"not navigable, another state",
         [](CDUX_MSTextBtn* b) {
             b->ChangeStatusTo(B::eSTATE_1);
             b->SetNavigable(false);
             b->ChangeStatusTo(B::eSTATE_0);
         },
         {1, 0, 0},
         {1, 0, 0},
         0},
    };
    for (const StateCase& c : cases) {
        // Every case starts from the button as it was made.
        button->SetNavigable(true);
        button->SetVisible(true);
        button->EnableInput(true);
        button->ChangeStatusTo(CDUX_ZOAbsMultiStatBtn::eSTATE_0);
        c.act(button);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Look(i)->IsEnabled(), c.enabled[i]) << c.what << " look " << i;
            EXPECT_EQ(Look(i)->IsFocusable(), c.focusable[i]) << c.what << " look " << i;
        }
        const std::vector<u8> picture = DrawnFrame();
        const std::vector<u8> want =
            c.drawn < 0 ? ShownColour(0, 0, 0) : ShownColour(kColours[c.drawn][0], kColours[c.drawn][1], kColours[c.drawn][2]);
        // The middle of the looks' square.
        EXPECT_EQ(PixelAt(picture, 320, 240), want) << c.what;
    }
}

// A button with only its first look configured.
class UnconfiguredState : public ButtonRig {
protected:
    void SetUp() override {
        withDevice = true;
        Open("Menu\\looks.vxf", LooksMovie(), [this](ButtonsView* v) {
            button = NOX_NEW CDUX_MSTextBtn(v, kLooks[0], nullptr, 0, nullptr, false);
            v->buttons.push_back(button);
        });
    }
    CDUX_MSTextBtn* button = nullptr;
};

TEST_F(UnconfiguredState, ShowsNothingOfTheButton) {
    button->ChangeStatusTo(CDUX_ZOAbsMultiStatBtn::eSTATE_1);
    CQW_ZNavigationObj* red = dynamic_cast<CQW_ZNavigationObj*>(Find(movie, kLooks[0]));
    EXPECT_FALSE(red->IsEnabled());
    EXPECT_FALSE(red->IsFocusable());
    // The other looks belong to no state of the button: the view leaves them alone, so
    // hide them to see the button's part.
    Find(movie, kLooks[1])->SetEnabled(false);
    Find(movie, kLooks[2])->SetEnabled(false);
    EXPECT_EQ(PixelAt(DrawnFrame(), 320, 240), ShownColour(0, 0, 0));
    button->ChangeStatusTo(CDUX_ZOAbsMultiStatBtn::eSTATE_0);
    EXPECT_EQ(PixelAt(DrawnFrame(), 320, 240), ShownColour(255, 0, 0));
}

// Two looks, sprites "BTN_one" and "BTN_two", each holding a "TXT_menu" of the movie's
// one edit text (character 2) and the arrows "BTN_dx" and "BTN_sx"; character 40 is
// another edit text, in green.
std::string TextButtonsMovie() {
    std::string sprite = "DefineSprite id=5\n" + Place(1, 2, "TXT_menu", 10, 10) + Place(2, 4, "BTN_dx", 150, 0) +
                         Place(3, 4, "BTN_sx", 0, 0) + "ShowFrame\nEndSprite\n";
    return "header rate=30 characters=64\n" + EditText(2, "200,200,200,255") + EditText(40, "0,255,0,255") +
           Rect(3, 20, 20, "90,90,90,255") + Button(4, 3) + sprite + Place(1, 5, "BTN_one", 40, 40) +
           Place(2, 5, "BTN_two", 40, 140) + "DoAction Stop\nShowFrame\n";
}

class TextButtons : public ButtonRig {
protected:
    void SetUp() override {
        Open("Menu\\texts.vxf", TextButtonsMovie(), [this](ButtonsView* v) {
            one = NOX_NEW CDUX_ZOSubMenuButton(v, "BTN_one", "TXT_menu", 101, u"A", true);
            two = NOX_NEW CDUX_MSTextBtn(v, "BTN_two", "TXT_menu", 40, u"B", true);
            one->SetReplacementColour(0, 0xFF000080u, true);
            one->AddSubObject("BTN_dx");
            one->AddSubObject("BTN_sx");
            v->buttons.push_back(one);
            v->buttons.push_back(two);
        });
    }
    // The TXT_menu inside a look.
    CQW_ZPlacedObj* TextIn(const char* look) { return Find(Find(movie, look)->GetFirstChild(), "TXT_menu"); }
    CDUX_ZOSubMenuButton* one = nullptr;
    CDUX_MSTextBtn* two = nullptr;
};

TEST_F(TextButtons, EachInstanceIsBoundToTheButtonWhoseLookHoldsIt) {
    CQW_ZPlacedObj* first = TextIn("BTN_one");
    CQW_ZPlacedObj* second = TextIn("BTN_two");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(one->GetCBInterface(0)->GetCallbackObj(), first);
    EXPECT_EQ(two->GetCBInterface(0)->GetCallbackObj(), second);
    EXPECT_EQ(Shown(first->GetTextEntry(), player->GetTextMng()), "A");
    EXPECT_EQ(Shown(second->GetTextEntry(), player->GetTextMng()), "B");
}

TEST_F(TextButtons, EachButtonDrawsWithItsOwnCharacterAndColour) {
    CQW_ZPlacedObj* first = TextIn("BTN_one");
    CQW_ZPlacedObj* second = TextIn("BTN_two");
    // The first got a copy of the movie's edit text under its own number, in its
    // replacement colour; the movie's edit text keeps its colour.
    EXPECT_EQ(first->GetCharacterID(), 101);
    EXPECT_TRUE(movie->GetCharacterMng()->Exist(101));
    const NOX::GColor red = static_cast<CQW_ZEditText*>(first->GetCharacter())->GetColor();
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.g, 0);
    EXPECT_EQ(red.a, 0x80);
    EXPECT_EQ(static_cast<CQW_ZEditText*>(movie->GetCharacterMng()->GetCharacter(2))->GetColor().r, 200);
    EXPECT_EQ(one->GetRegisteredColour(0), 0xC8C8C8FFu);
    // The second's number exists already: it uses that character as it is.
    EXPECT_EQ(second->GetCharacterID(), 40);
    EXPECT_EQ(two->GetRegisteredColour(0), 0x00FF00FFu);
    EXPECT_EQ(static_cast<CQW_ZEditText*>(second->GetCharacter())->GetColor().g, 255);
    // Both are drawn in one frame from their own definitions.
    Step();
    EXPECT_NE(first->GetCharacter(), second->GetCharacter());
}

// A list row's two looks, "BTN_row" and its locked look "BTN_row_dis", each a sprite
// with a "TXT_menu" of its own edit text: white in the plain look, grey in the locked one.
std::string RowLooksMovie() {
    auto look = [](int id, int text) {
        return "DefineSprite id=" + std::to_string(id) + "\n" + Place(1, text, "TXT_menu", 10, 10) +
               "ShowFrame\nEndSprite\n";
    };
    return "header rate=30 characters=64\n" + EditText(2, "255,255,255,255") + EditText(3, "160,160,160,255") +
           look(5, 2) + look(6, 3) + Place(1, 6, "BTN_row_dis", 40, 40) + Place(2, 5, "BTN_row", 40, 40) +
           "DoAction Stop\nShowFrame\n";
}

// The looks share the field's one character: the field takes the colour of the look shown
// (a row that scrolled from a locked item to an owned one kept the grey of the locked look,
// and the other way round).
class RowLooks : public ButtonRig {};

TEST_F(RowLooks, EachLookShowsTheFieldInItsOwnColour) {
    CDUX_MSTextBtn* row = nullptr;
    Open("Menu\rows.vxf", RowLooksMovie(), [&row](ButtonsView* v) {
        row = NOX_NEW CDUX_MSTextBtn(v, "BTN_row", "TXT_menu", 50, u"Body 1", true);
        row->ConfigureState(CDUX_ZOAbsMultiStatBtn::eSTATE_1, "BTN_row_dis", true, false);
        v->buttons.push_back(row);
    });
    ASSERT_NE(row, nullptr);
    CQW_ZEditText* field = static_cast<CQW_ZEditText*>(movie->GetCharacterMng()->GetCharacter(50));
    ASSERT_NE(field, nullptr);
    const struct {
        CDUX_ZOAbsMultiStatBtn::EState state;
        u8 grey;
    } steps[] = {{CDUX_ZOAbsMultiStatBtn::eSTATE_0, 255},
                 {CDUX_ZOAbsMultiStatBtn::eSTATE_1, 160},
                 {CDUX_ZOAbsMultiStatBtn::eSTATE_0, 255}};
    for (const auto& step : steps) {
        row->ChangeStatusTo(step.state);
        Step();
        EXPECT_EQ(field->GetColor().r, step.grey) << "state " << step.state;
        EXPECT_EQ(field->GetColor().b, step.grey) << "state " << step.state;
    }
}

TEST_F(TextButtons, NullTextChangesNothing) {
    CQW_ZPlacedObj* first = TextIn("BTN_one");
    one->SetText(nullptr, 0);
    EXPECT_EQ(Shown(first->GetTextEntry(), player->GetTextMng()), "A");
    one->SetText(u"C", 0);
    EXPECT_EQ(Shown(first->GetTextEntry(), player->GetTextMng()), "C");
}

TEST_F(TextButtons, ArrowsOfTheHeadButtonNeverTakeTheFocus) {
    CQW_ZPlacedObj* look = Find(movie, "BTN_one");
    CQW_ZNavigationObj* right = dynamic_cast<CQW_ZNavigationObj*>(Find(look->GetFirstChild(), "BTN_dx"));
    CQW_ZNavigationObj* left = dynamic_cast<CQW_ZNavigationObj*>(Find(look->GetFirstChild(), "BTN_sx"));
    ASSERT_NE(right, nullptr);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(one->GetRightArrow(), right->GetCallbackInterface());
    EXPECT_EQ(one->GetLeftArrow(), left->GetCallbackInterface());
    EXPECT_FALSE(right->CanHaveFocus());
    EXPECT_FALSE(left->CanHaveFocus());
    // The arrows under the plain text button are not its sub-objects: they keep theirs.
    CQW_ZPlacedObj* other = Find(movie, "BTN_two");
    EXPECT_TRUE(dynamic_cast<CQW_ZNavigationObj*>(Find(other->GetFirstChild(), "BTN_dx"))->CanHaveFocus());
}

TEST(MultiObjBtn, AnEleventhSubObjectIsRefused) {
    CDUX_MultiObjBtn button(nullptr);
    for (int i = 0; i < CDUX_MultiObjBtn::kSubObjects; ++i) EXPECT_EQ(button.AddSubObject("TXT_x"), i);
    EXPECT_EQ(button.AddSubObject("TXT_x"), -1);
    EXPECT_EQ(button.GetSubObjectCount(), CDUX_MultiObjBtn::kSubObjects);
}

}  // namespace
