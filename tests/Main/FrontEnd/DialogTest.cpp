// The dialog view over the sample disc's three dialog models (the movies the start holds
// in memory): the model choice as a table, over the disc's models and over a set of
// models the test writes to reach every branch of the rule, then dialogs opened over a
// menu movie by a test dialog state that takes the flow's steps in their order (choose,
// open from memory, configure the view).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IOLib/CEnFile.h"
#include "Main/FrontEnd/CDUX_ZOTextEntry.h"
#include "Main/FrontEnd/CDUX_ZVDialog.h"
#include "Main/FrontEnd/ZMainCallback.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Parser/CQW_ZBinParser.h"
#include "QuibPlayer/Player/CQW_ZScreenCheck.h"
#include "QuibPlayer/Text/CQW_ZEditText.h"
#include "QuibPlayer/Views/CQW_ZTransitionMng.h"
#include "tests/Main/Support/MenuApp.h"
#include "tests/Main/Support/MenuMovies.h"
#include "tests/Support/SettingsScope.h"

using namespace MenuTest;

namespace {

// The disc's models, in the order of "Data\ZOptions.xml": "Menu\dialog1" (no button),
// "dialog2" (two), "dialog3" (four, in a wider box).
enum { kDialog1 = 0, kDialog2 = 1, kDialog3 = 2 };

// count words of four letters, as a literal text.
std::u16string Words(int count) {
    std::u16string text;
    for (int i = 0; i < count; ++i) text += i ? u" word" : u"word";
    return text;
}

// What the flow's dialog state is given.
struct DialogRequest {
    std::u16string title, subtitle, text;
    std::vector<const char*> buttons;  // text keys
    unsigned int kind = 0;
    float timeout = 0.0f;
    bool idle = false;
    bool announce = false;
};

class DialogRig : public MenuAppTest {
protected:
    void SetUp() override {
        factory = &ZMainCallback;
        withCareer = false;
        // The menu font's glyphs come with its pages, which need the render device.
        withDevice = true;
        states = {"menu"};
        Serve("Menu\\dlgtest_menu.vxf", Movie(MenuMovie()));
        MenuAppTest::SetUp();
        menuIndex = player->Load("Menu\\dlgtest_menu.vxf");
        ASSERT_NE(menuIndex, 0u);
        Step(2);
    }
    void TearDown() override {
        CDUX_ZVDialog::s_iEnabledPad = -1;
        CDUX_ZVDialog::s_szPendingTransition = nullptr;
        MenuAppTest::TearDown();
    }
    // A menu with one button that keeps the focus.
    static std::string MenuMovie() {
        return "header rate=30 characters=8 stage=0,0,640,520\n" + Rect(1, 100, 40, "0,120,0,255") +
               "DefineButton2 id=2\nRecord states=normal,focused,pressed,hit id=1 depth=1\nEndButton\n" +
               Place(1, 2, "BTN_menu", 20, 20) + "DoAction Stop\nShowFrame\n";
    }
    static void Literal(CDUX_ZOTextEntry* entry, const std::u16string& text) {
        if (!text.empty()) entry->SetText(reinterpret_cast<const QWchar*>(text.c_str()), true);
    }
    // The dialog state's steps; the view, or null when no model fits.
    CDUX_ZVDialog* OpenDialog(const DialogRequest& r) {
        CDUX_ZOTextEntry title, subtitle, text;
        Literal(&title, r.title);
        Literal(&subtitle, r.subtitle);
        Literal(&text, r.text);
        choice = CDUX_ZVDialog::ChooseDialogModel(title, subtitle, text, static_cast<unsigned char>(r.buttons.size()),
                                                  r.kind);
        if (choice.iModel < 0) return nullptr;
        const CQW_ZPlayerCfg::SCfgDialogData* model = CQW_ZPlayerCfg::GetDialogModelInfo(choice.iModel);
        const std::string name = std::string(model->szName) + ".vxf";
        EXPECT_NE(player->LoadInMemory(name.c_str(), true), 0u);
        dialogIndex = player->ExecuteFromMemory(name.c_str(), true);
        dialog = dialogIndex ? player->GetFile(dialogIndex) : nullptr;
        CDUX_ZVDialog* view = dialog ? dynamic_cast<CDUX_ZVDialog*>(dialog->GetView()) : nullptr;
        if (!view) return nullptr;
        struct {
            CDUX_ZOText* widget;
            const CDUX_ZOTextEntry* entry;
            const char* name;
        } texts[] = {{&view->GetTitle(), &title, model->szTitleName},
                     {&view->GetSubTitle(), &subtitle, model->szSubTitleName},
                     {&view->GetMainText(), &text, model->szMainTextName}};
        for (auto& t : texts) {
            t.widget->CopyText(*t.entry);
            t.widget->SetName(t.name);
        }
        view->SetModel(choice.iModel);
        view->SetSizes(static_cast<int>(choice.fTitleHeight), static_cast<int>(choice.fSubTitleHeight),
                       static_cast<int>(choice.fSpacing));
        for (size_t b = 0; b < r.buttons.size(); ++b) {
            CQW_ZTextEntry key;
            key.SetText(r.buttons[b], 0);
            view->SetButtonText(static_cast<int>(b) + 1, &key);
        }
        view->SetTimeout(r.timeout);
        view->SetIdleTimer(r.idle);
        view->SetAnnounce(r.announce);
        return view;
    }
    // The view of the open dialog (null once its movie has gone).
    CDUX_ZVDialog* View() {
        CQW_ZFlashFile* file = dialogIndex ? player->GetFile(dialogIndex) : nullptr;
        return file ? dynamic_cast<CDUX_ZVDialog*>(file->GetView()) : nullptr;
    }
    CQW_ZFlashFile* Menu() { return player->GetFile(menuIndex); }
    // The open dialog's movie unloaded, as its close leaves the player.
    void EndDialog() {
        if (dialogIndex && player->GetFile(dialogIndex)) player->Unload(dialogIndex);
        dialogIndex = 0;
        dialog = nullptr;
        Step();
    }
    int Events(const std::string& name) {
        int n = 0;
        for (const std::string& line : log) n += line == "event " + name;
        return n;
    }
    // Frames until the dialog is open (at most 30); whether it opened.
    bool StepUntilOpen() {
        for (int i = 0; i < 30 && View() && View()->GetOpeningState() != 3; ++i) Step();
        return View() && View()->GetOpeningState() == 3;
    }
    bool StepUntilGone() {
        for (int i = 0; i < 60 && View(); ++i) Step();
        return !View();
    }
    void Press(const char* button, int remote = 0) {
        Next("remote" + std::to_string(remote) + " hold " + button);
        Step();
        Next("remote" + std::to_string(remote) + " hold none");
        Step();
    }
    std::string Focus(CQW_ZFlashFile* movie) {
        CQW_ZNavigationObj* f = movie ? movie->GetNavigationMng()->GetFocus() : nullptr;
        return f && f->GetName() ? f->GetName() : "(none)";
    }

    u32 menuIndex = 0;
    u32 dialogIndex = 0;
    CQW_ZFlashFile* dialog = nullptr;
    CDUX_ZVDialog::SChoice choice = {-1, 0.0f, 0.0f, 0.0f};
};

// ---- the model choice --------------------------------------------------------------------

struct ChoiceCase {
    const char* what;
    int titleWords, textWords, buttons;
    unsigned int kind;
    int model;
};

// The choice for a case's texts and buttons, checked against the case's model.
void CheckChoice(const ChoiceCase& c) {
    CDUX_ZOTextEntry title, subtitle, text;
    const std::u16string titleText = Words(c.titleWords), body = Words(c.textWords);
    if (!titleText.empty()) title.SetText(reinterpret_cast<const QWchar*>(titleText.c_str()), true);
    if (!body.empty()) text.SetText(reinterpret_cast<const QWchar*>(body.c_str()), true);
    const CDUX_ZVDialog::SChoice got =
        CDUX_ZVDialog::ChooseDialogModel(title, subtitle, text, static_cast<unsigned char>(c.buttons), c.kind);
    EXPECT_EQ(got.iModel, c.model) << c.what;
    if (c.model < 0) {
        EXPECT_EQ(got.fTitleHeight, 0.0f) << c.what;
        EXPECT_EQ(got.fSubTitleHeight, 0.0f) << c.what;
        EXPECT_EQ(got.fSpacing, 0.0f) << c.what;
    } else {
        // A title's height is its measured height and 8 units more.
        EXPECT_EQ(got.fTitleHeight > 8.0f, c.titleWords > 0) << c.what;
    }
}

class DialogChoice : public DialogRig, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(DialogChoice, TheFewestButtonsThenTheSmallestBoxThatHoldsTheTexts) { CheckChoice(GetParam()); }

// The disc's boxes: main texts 360 wide, 155 high (480 by 235 for the four buttons), each
// from the title's top, so a title and a subtitle take their heights from it; titles 360
// wide on one line (480 for the four). Seven words of four letters fill a line of 360, nine
// one of 480; a line of the menu font is about 19.5 units high (the boxes' heights are
// drawn 420 / 388 taller): about eight lines in 155, twelve in 235.
INSTANTIATE_TEST_SUITE_P(
    DiscModels, DialogChoice,
    ::testing::Values(ChoiceCase{"a message without buttons", 0, 5, 0, 0, kDialog1},
                      ChoiceCase{"one button: the question's box, its second button hidden", 0, 5, 1, 0, kDialog2},
                      ChoiceCase{"two buttons: the question, not the larger box", 0, 5, 2, 0, kDialog2},
                      ChoiceCase{"three buttons: the four's box, its fourth button hidden", 0, 5, 3, 0, kDialog3},
                      ChoiceCase{"four buttons", 0, 5, 4, 0, kDialog3},
                      ChoiceCase{"a long question fits the larger box only", 0, 80, 2, 0, kDialog3},
                      ChoiceCase{"a long message too: the larger box, its buttons hidden", 0, 80, 0, 0, kDialog3},
                      ChoiceCase{"a title fits the question's", 6, 5, 2, 0, kDialog2},
                      ChoiceCase{"a title too long for every title box rules them all out", 14, 90, 2, 0, -1},
                      ChoiceCase{"more buttons than any model has", 0, 5, 5, 0, -1},
                      ChoiceCase{"no model of another kind", 0, 5, 0, 1, -1},
                      ChoiceCase{"a text no box holds", 0, 400, 0, 0, -1}));

// Six models the test writes, served in place of the disc's options: a message (no
// button), a notice of kind 1, a question (two), three choices in a larger box under a
// narrower title, the notice again as kind 0 and four choices in a wider box; the movies
// hold only the three text boxes the choice measures.
std::string BoxesMovie(int titleWidth, int width, int mainHeight) {
    const std::string box = " font=\"Menu Font\" height=40 color=255,255,255,255\n";
    return "header rate=30 characters=8 stage=0,0,640,520\n"
           "DefineEditText id=2 bounds=0,0," + std::to_string(titleWidth) + ",24" + box +
           "DefineEditText id=3 bounds=0,0," + std::to_string(width) + ",24" + box +
           "DefineEditText id=4 bounds=0,0," + std::to_string(width) + "," + std::to_string(mainHeight) + box +
           Place(1, 2, "TXT_title") + Place(2, 3, "TXT_subtitle") + Place(3, 4, "TXT_main") + "ShowFrame\n";
}

std::string RuleModel(const char* name, int buttons, int kind) {
    return std::string("<Model Name=\"Menu\\") + name + "\" NButtons=\"" + std::to_string(buttons) +
           "\" StartLabel=\"\" ExitAnimation=\"1\" MainText=\"TXT_main\" Title=\"TXT_title\" "
           "SubTitle=\"TXT_subtitle\" Attrib=\"" + std::to_string(kind) + "\" ButtonPrefix=\"BTN_CHOICE\"/>\n";
}

enum { kRuleMsg = 0, kRuleOk = 1, kRuleYesNo = 2, kRuleChoice3 = 3, kRuleOkKind0 = 4, kRuleChoice4 = 5 };

class DialogRuleChoice : public DialogRig, public ::testing::WithParamInterface<ChoiceCase> {
protected:
    void SetUp() override {
        Serve("Data\\ZOptions.xml", "<?xml version=\"1.0\"?>\n<Options><Dialog>\n" + RuleModel("rule_msg", 0, 0) +
                                         RuleModel("rule_ok", 1, 1) + RuleModel("rule_yesno", 2, 0) +
                                         RuleModel("rule_choice3", 3, 0) + RuleModel("rule_ok", 1, 0) +
                                         RuleModel("rule_choice4", 4, 0) + "</Dialog></Options>\n");
        for (const char* name : {"rule_msg", "rule_ok", "rule_yesno"})
            Serve(std::string("Menu\\") + name + ".vxf", Movie(BoxesMovie(360, 360, 100)));
        Serve("Menu\\rule_choice3.vxf", Movie(BoxesMovie(200, 360, 180)));
        Serve("Menu\\rule_choice4.vxf", Movie(BoxesMovie(480, 480, 180)));
        DialogRig::SetUp();
        ASSERT_EQ(CQW_ZPlayerCfg::GetNrDialogModel(), 6);
    }
};

TEST_P(DialogRuleChoice, TheFewestButtonsThenTheSmallestBoxThatHoldsTheTexts) { CheckChoice(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    WrittenModels, DialogRuleChoice,
    ::testing::Values(ChoiceCase{"a message without buttons", 0, 5, 0, 0, kRuleMsg},
                      ChoiceCase{"two buttons: the question, not the larger choice", 0, 5, 2, 0, kRuleYesNo},
                      ChoiceCase{"one button: the notice, not the question's box of the same size", 0, 5, 1, 0,
                                 kRuleOkKind0},
                      ChoiceCase{"another kind is skipped", 0, 5, 0, 1, kRuleOk},
                      ChoiceCase{"a long text fits the larger box only", 0, 60, 2, 0, kRuleChoice3},
                      ChoiceCase{"a title too long for the larger box's title: the four choices' wider box", 6,
                                 60, 2, 0, kRuleChoice4},
                      ChoiceCase{"a title too long for every title box rules them all out", 14, 90, 2, 0, -1},
                      ChoiceCase{"the same title fits the question's", 6, 5, 2, 0, kRuleYesNo},
                      ChoiceCase{"four buttons: the four choices", 0, 5, 4, 0, kRuleChoice4},
                      ChoiceCase{"more buttons than any model has", 0, 5, 5, 0, -1},
                      ChoiceCase{"a text no box holds", 0, 400, 0, 0, -1}));

TEST_F(DialogRig, NoModelFitsNoMovieOpens) {
    DialogRequest r;
    r.text = Words(400);
    EXPECT_EQ(OpenDialog(r), nullptr);
    EXPECT_EQ(choice.iModel, -1);
    EXPECT_EQ(dialogIndex, 0u);
}

// ---- the dialog end to end ------------------------------------------------------------------

TEST_F(DialogRig, QuestionAnsweredByItsSecondButtonAfterItsExit) {
    DialogRequest r;
    r.title = u"SAVE";
    r.text = Words(5);
    r.buttons = {"DLG_YES", "DLG_NO"};
    r.announce = true;
    CDUX_ZVDialog* view = OpenDialog(r);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(choice.iModel, kDialog2);
    EXPECT_EQ(dialog->GetLayer(), CQW_ZFlashFile::eLAYER_2);
    // A request before the dialog has opened is refused.
    CQW_ZTransitionMng::SQW_ZTransition early;
    early.Set("BTN_CHOICE1", CQW_ZTransitionMng::ePRIORITY_BUTTON, nullptr);
    EXPECT_EQ(view->TransitionRequest(&early), 0);
    // The menu underneath takes no pad while the dialog is open.
    EXPECT_FALSE(Menu()->GetNavigationMng()->IsActive());
    ASSERT_TRUE(StepUntilOpen());
    EXPECT_FALSE(Menu()->GetNavigationMng()->IsActive());
    // The button texts: "YES" and "NO".
    CQW_ZPlacedObj* texts[2] = {};
    for (int b = 0; b < 2; ++b) {
        CQW_ZPlacedObj* button = Find(dialog, b ? "BTN_CHOICE2" : "BTN_CHOICE1");
        ASSERT_NE(button, nullptr) << b;
        texts[b] = Find(button->GetFirstChild(), "TXT_BUTTON");
        ASSERT_NE(texts[b], nullptr) << b;
        EXPECT_EQ(Shown(texts[b]->GetTextEntry(), player->GetTextMng()), b ? "NO" : "YES");
    }
    Step(2);
    EXPECT_EQ(Focus(dialog), "BTN_CHOICE1");
    Press("RIGHT");
    ASSERT_EQ(Focus(dialog), "BTN_CHOICE2");
    Press("A");
    // The release raises the button's name; it goes to the flow only after the exit
    // animation and the movie's end.
    for (int i = 0; i < 5 && View()->GetClosingState() == 0; ++i) Step();
    EXPECT_EQ(Events("BTN_CHOICE2"), 0);
    ASSERT_EQ(View()->GetClosingState(), 1);
    ASSERT_TRUE(StepUntilGone());
    Step();
    EXPECT_EQ(Events("BTN_CHOICE2"), 1);
    EXPECT_EQ(Events("BTN_CHOICE1"), 0);
    EXPECT_EQ(Events("MC_DIALOGOPENED"), 1);
    // The menu has its pads back.
    EXPECT_TRUE(Menu()->GetNavigationMng()->IsActive());
}

// "MC_DIALOGOPENED", raised once: at once on "FRM_OPENED", in the second frame after the
// one that heard "FRM_OPENED1" (no buttons) or "FRM_OPENED2" (buttons); never without
// the announce flag. The flow hears an event at its next tick, one frame later.
struct AnnounceCase {
    const char* what;
    bool openedAtOnce;  // the message movie rewritten to open on "FRM_OPENED"
    bool buttons;
    bool announce;
    int heardAfter;  // frames from the label's frame to the flow's hearing; -1 never
};

// The message model's movie with its opening label replaced by "FRM_OPENED".
std::string OpenedAtOnceMovie() {
    return "header rate=30 characters=8 stage=0,0,640,520\n" + Rect(1, 400, 240, "40,60,120,255") +
           "DefineEditText id=2 bounds=0,0,360,24 font=\"Menu Font\" height=40 color=255,255,255,255\n"
           "DefineEditText id=3 bounds=0,0,360,24 font=\"Menu Font\" height=40 color=255,255,255,255\n"
           "DefineEditText id=4 bounds=0,0,360,100 font=\"Menu Font\" height=40 color=255,255,255,255\n" +
           Place(1, 1, "panel", 120, 100) + Place(2, 2, "TXT_title", 140, 110) + Place(3, 3, "TXT_subtitle", 140, 140) +
           Place(4, 4, "TXT_main", 140, 170) +
           "FrameLabel FRM_OPENED\nDoAction Stop\nShowFrame\nFrameLabel FRM_END\nShowFrame\nShowFrame\n";
}

class DialogAnnounce : public DialogRig, public ::testing::WithParamInterface<AnnounceCase> {
protected:
    void SetUp() override {
        if (GetParam().openedAtOnce) Serve("Menu\\dialog1.vxf", Movie(OpenedAtOnceMovie()));
        DialogRig::SetUp();
    }
};

TEST_P(DialogAnnounce, TheOpeningIsAnnouncedOnce) {
    const AnnounceCase c = GetParam();
    DialogRequest r;
    r.text = Words(3);
    if (c.buttons) r.buttons = {"DLG_YES", "DLG_NO"};
    r.announce = c.announce;
    CDUX_ZVDialog* view = OpenDialog(r);
    ASSERT_NE(view, nullptr) << c.what;
    int labelFrame = -1, heardFrame = -1;
    for (int frame = 0; frame < 20; ++frame) {
        Step();
        if (labelFrame < 0 && View() && View()->GetOpeningState() != 0) labelFrame = frame;
        if (heardFrame < 0 && Events("MC_DIALOGOPENED") > 0) heardFrame = frame;
    }
    ASSERT_GE(labelFrame, 0) << c.what;
    EXPECT_EQ(heardFrame < 0 ? -1 : heardFrame - labelFrame, c.heardAfter) << c.what;
    EXPECT_LE(Events("MC_DIALOGOPENED"), 1) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Labels, DialogAnnounce,
                         ::testing::Values(AnnounceCase{"FRM_OPENED", true, false, true, 1},
                                           AnnounceCase{"FRM_OPENED1 without buttons", false, false, true, 3},
                                           AnnounceCase{"FRM_OPENED2 with buttons", false, true, true, 3},
                                           AnnounceCase{"no announce flag", false, true, false, -1}));

// Which pads answer: s_iEnabledPad 1 only pad 1; -2 pads 0 and 1, both needed.
struct PadCase {
    int enabledPad;
    bool pad0, pad1, needed0, needed1;
};

class DialogPads : public DialogRig, public ::testing::WithParamInterface<PadCase> {};

TEST_P(DialogPads, OnlyTheChosenPadsAnswer) {
    const PadCase c = GetParam();
    // Remote 1 connected beside remote 0.
    Next("remote1 probe ok core");
    Step(2);
    CDUX_ZVDialog::s_iEnabledPad = c.enabledPad;
    DialogRequest r;
    r.text = Words(3);
    r.buttons = {"DLG_OK"};
    ASSERT_NE(OpenDialog(r), nullptr);
    ASSERT_TRUE(StepUntilOpen());
    const CQW_ZNavigationMng* navigation = dialog->GetNavigationMng();
    EXPECT_EQ(navigation->IsPadEnabled(0), c.pad0);
    EXPECT_EQ(navigation->IsPadEnabled(1), c.pad1);
    EXPECT_EQ(navigation->IsPadNeeded(0), c.needed0);
    EXPECT_EQ(navigation->IsPadNeeded(1), c.needed1);
    EXPECT_FALSE(navigation->IsPadEnabled(2));
    Step(2);
    // A press of a pad that does not answer leaves the dialog open; pad 1 answers.
    if (!c.pad0) {
        Press("A", 0);
        Step(5);
        ASSERT_NE(View(), nullptr);
        EXPECT_EQ(View()->GetClosingState(), 0);
    }
    Press("A", 1);
    for (int i = 0; i < 5 && View() && View()->GetClosingState() == 0; ++i) Step();
    ASSERT_TRUE(StepUntilGone());
    Step();
    EXPECT_EQ(Events("BTN_CHOICE1"), 1);
}

INSTANTIATE_TEST_SUITE_P(EnabledPad, DialogPads,
                         ::testing::Values(PadCase{1, false, true, false, true}, PadCase{-2, true, true, true, true}));

TEST_F(DialogRig, TextsLaidOutBelowTheTitleAndSubtitle) {
    DialogRequest r;
    r.title = u"TITLE";
    r.subtitle = u"SUBTITLE";
    r.text = Words(5);
    r.buttons = {"DLG_YES", "DLG_NO"};
    ASSERT_NE(OpenDialog(r), nullptr);
    EXPECT_GT(choice.fTitleHeight, 8.0f);
    EXPECT_GT(choice.fSubTitleHeight, 8.0f);
    EXPECT_EQ(choice.fSpacing, 2.0f);
    ASSERT_TRUE(StepUntilOpen());
    ASSERT_TRUE(View()->IsLayoutDone());
    auto rect = [this](const char* name) {
        CQW_ZPlacedObj* obj = Find(dialog, name);
        EXPECT_NE(obj, nullptr) << name;
        return obj ? static_cast<CQW_ZEditText*>(obj->GetCharacter())->GetRect() : TQW_Rect<float>{0, 0, 0, 0};
    };
    const int title = static_cast<int>(choice.fTitleHeight), sub = static_cast<int>(choice.fSubTitleHeight);
    // The movie's boxes: main 360 x 155, title and subtitle 360 x 24, all from (0, 0).
    EXPECT_EQ(rect("TXT_main").top, static_cast<float>(title + sub - 2));
    EXPECT_EQ(rect("TXT_main").bottom, 155.0f);
    EXPECT_EQ(rect("TXT_title").bottom, static_cast<float>(title));
    EXPECT_EQ(rect("TXT_subtitle").top, -(24.0f - static_cast<float>(title)));
    EXPECT_EQ(rect("TXT_subtitle").bottom, -(24.0f - static_cast<float>(title)) + static_cast<float>(sub));
}

// Where each disc model's texts stand on the stage once laid out: the title at the top,
// the subtitle right under what the title takes, and the main text's box right under
// what both take (the spacing between them), whichever of the two is given. The main
// text stood 60 units lower before: under a title alone it began far below the title.
TEST_F(DialogRig, TheMainTextStartsUnderWhatTheTitleAndSubtitleTake) {
    struct {
        const char* what;
        bool title, subtitle;
        int buttons;
        int model;
    } cases[] = {
        {"a message with a title", true, false, 0, kDialog1},
        {"a question with a title", true, false, 2, kDialog2},
        {"a question with a title and a subtitle", true, true, 2, kDialog2},
        {"a question with neither", false, false, 2, kDialog2},
        {"a choice with a title", true, false, 4, kDialog3},
        {"a choice with a subtitle alone", false, true, 4, kDialog3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DialogRequest r;
        if (c.title) r.title = u"TITLE";
        if (c.subtitle) r.subtitle = u"SUBTITLE";
        r.text = Words(5);
        for (int b = 0; b < c.buttons; ++b) r.buttons.push_back(b % 2 ? "DLG_NO" : "DLG_YES");
        ASSERT_NE(OpenDialog(r), nullptr);
        ASSERT_EQ(choice.iModel, c.model);
        ASSERT_TRUE(StepUntilOpen());
        ASSERT_TRUE(View()->IsLayoutDone());
        // An object's box on the stage: its placement's offset and its laid-out rectangle.
        auto stage = [this](const char* name) {
            CQW_ZPlacedObj* obj = Find(dialog, name);
            EXPECT_NE(obj, nullptr) << name;
            if (!obj) return TQW_Rect<float>{0, 0, 0, 0};
            TQW_Rect<float> box = static_cast<CQW_ZEditText*>(obj->GetCharacter())->GetRect();
            const NOX::GMatrix2D& m = obj->GetTransform();
            box.left += m.m[3][0];
            box.right += m.m[3][0];
            box.top += m.m[3][1];
            box.bottom += m.m[3][1];
            return box;
        };
        const float title = static_cast<float>(static_cast<int>(choice.fTitleHeight));
        const float sub = static_cast<float>(static_cast<int>(choice.fSubTitleHeight));
        const float spacing = static_cast<float>(static_cast<int>(choice.fSpacing));
        const float top = stage("TXT_title").top;
        EXPECT_EQ(stage("TXT_title").bottom, top + title);
        if (c.subtitle) {
            EXPECT_EQ(stage("TXT_subtitle").top, top + title);
        }
        EXPECT_EQ(stage("TXT_main").top, top + title + sub - spacing);
        // The main text's box still ends above the buttons.
        if (c.buttons) {
            CQW_ZPlacedObj* button = Find(dialog, "BTN_CHOICE1");
            ASSERT_NE(button, nullptr);
            EXPECT_LT(stage("TXT_main").bottom, button->GetTransform().m[3][1]);
        }
        EndDialog();
    }
}

TEST_F(DialogRig, ATimeoutQueuesItsTransitionOnce) {
    DialogRequest r;
    r.text = Words(3);
    r.timeout = 2.0f;
    ASSERT_NE(OpenDialog(r), nullptr);
    ASSERT_TRUE(StepUntilOpen());
    // 2 s of 1/60 s frames, and the exit.
    Step(125);
    EXPECT_EQ(View(), nullptr);
    Step();
    EXPECT_EQ(Events("DLG_TIMEELAPSED"), 1);
}

// "NO_INTERACTION" after 40 s idle only at start-up stage 1; a button press moves the
// stage on to 2.
struct IdleCase {
    int stage;
    bool press;
    int expectedStage;
    int events;
};

class DialogIdle : public DialogRig, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(DialogIdle, TheIdlePromptBelongsToTheStartUp) {
    const IdleCase c = GetParam();
    model->SetStartupState(c.stage);
    DialogRequest r;
    r.text = Words(3);
    r.buttons = {"DLG_OK"};
    r.idle = true;
    ASSERT_NE(OpenDialog(r), nullptr);
    ASSERT_TRUE(StepUntilOpen());
    if (c.press) {
        Step(2);
        Press("A");
        for (int i = 0; i < 5 && View()->GetClosingState() == 0; ++i) Step();
        EXPECT_EQ(model->GetStartupState(), c.expectedStage);
        ASSERT_TRUE(StepUntilGone());
        return;
    }
    // 39 s: nothing; 41 s: the prompt.
    for (int i = 0; i < 39; ++i) {
        ReadControllers();
        flow.Tick();
        player->Frame(1.0f);
    }
    EXPECT_EQ(View()->GetClosingState(), 0);
    Step(130);
    Step(30);
    EXPECT_EQ(Events("NO_INTERACTION"), c.events);
    EXPECT_EQ(model->GetStartupState(), c.expectedStage);
}

INSTANTIATE_TEST_SUITE_P(Stages, DialogIdle,
                         ::testing::Values(IdleCase{1, false, 1, 1}, IdleCase{0, false, 0, 0},
                                           IdleCase{1, true, 2, 0}));

TEST_F(DialogRig, TheFlowsPendingTransitionIsRaisedAtPriority60) {
    DialogRequest r;
    r.text = Words(3);
    r.buttons = {"DLG_YES", "DLG_NO"};
    ASSERT_NE(OpenDialog(r), nullptr);
    ASSERT_TRUE(StepUntilOpen());
    CDUX_ZVDialog::s_szPendingTransition = "FLOW_CLOSES";
    Step();
    EXPECT_EQ(CDUX_ZVDialog::s_szPendingTransition, nullptr);
    bool queued = false;
    const CQW_ZTransitionMng* transitions = dialog->GetTransitionMng();
    for (unsigned int i = 0; i < CQW_ZTransitionMng::kSlots; ++i) {
        const CQW_ZTransitionMng::SQW_ZTransition& slot = transitions->GetSlot(i);
        if (slot.bActive && std::string(slot.szName) == "FLOW_CLOSES") {
            queued = true;
            EXPECT_EQ(slot.ePriority, CQW_ZTransitionMng::ePRIORITY_VIEW_HIGH);
        }
    }
    EXPECT_TRUE(queued);
    ASSERT_TRUE(StepUntilGone());
    Step();
    EXPECT_EQ(Events("FLOW_CLOSES"), 1);
}

// The state's close conditions and transition function, asked each frame once the
// dialog is open; their transitions reach the flow after the exit.
int g_asked = 0;
bool CloseByTime(float dt) { return ++g_asked > 3 && dt > 0.0f; }
bool CloseByState(CFSMState* state) { return ++g_asked > 3 && state != nullptr; }
const char* CloseByFunction(CDUX_ZVDialog*, float dt) { return ++g_asked > 3 && dt > 0.0f ? "BY_FUNCTION" : nullptr; }

struct CloseCase {
    int kind;  // 0 time condition, 1 state condition, 2 transition function
    const char* event;
};

class DialogClose : public DialogRig, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(DialogClose, ConditionsCloseTheOpenDialog) {
    const CloseCase c = GetParam();
    g_asked = 0;
    DialogRequest r;
    r.text = Words(3);
    r.buttons = {"DLG_YES", "DLG_NO"};
    CDUX_ZVDialog* view = OpenDialog(r);
    ASSERT_NE(view, nullptr);
    if (c.kind == 0) view->SetCloseCondition(&CloseByTime, "BY_TIME");
    if (c.kind == 1) view->SetCloseCondition(&CloseByState, "BY_STATE");
    if (c.kind == 2) view->SetTransitionFunction(&CloseByFunction);
    ASSERT_TRUE(StepUntilOpen());
    // Not asked before the dialog was open.
    EXPECT_LE(g_asked, 1);
    ASSERT_TRUE(StepUntilGone());
    Step();
    EXPECT_EQ(Events(c.event), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DialogClose,
                         ::testing::Values(CloseCase{0, "BY_TIME"}, CloseCase{1, "BY_STATE"},
                                           CloseCase{2, "BY_FUNCTION"}));

// A long question given two texts in the four-button box: the third and fourth buttons
// and their texts are hidden, and the panel shows at their places.
using DialogImage = DialogRig;

TEST_F(DialogImage, AButtonWithoutTextShowsThePanelAtItsPlace) {
    DialogRequest r;
    r.text = Words(90);
    r.buttons = {"DLG_YES", "DLG_NO"};
    ASSERT_NE(OpenDialog(r), nullptr);
    ASSERT_EQ(choice.iModel, kDialog3);
    ASSERT_TRUE(StepUntilOpen());
    for (const char* hidden : {"BTN_CHOICE3", "BTN_CHOICE4"}) {
        CQW_ZPlacedObj* button = Find(dialog, hidden);
        ASSERT_NE(button, nullptr) << hidden;
        EXPECT_FALSE(button->IsVisible()) << hidden;
        EXPECT_FALSE(button->IsEnabled()) << hidden;
    }
    EXPECT_TRUE(Find(dialog, "BTN_CHOICE2")->IsVisible());
    // Button 1's strip is found down its left edge (x 33 in logical units), grey or
    // amber; at the same rows buttons 3's and 4's (x 325 and 471) show the panel.
    const std::vector<u8> frame = DrawnFrame();
    const NOX::GVector2 ratio = CQW_ZPlayerCfg::s_vSizeRatio;
    const int x1 = static_cast<int>(33.0f * ratio.x), x3 = static_cast<int>(325.0f * ratio.x),
              x4 = static_cast<int>(471.0f * ratio.x);
    const std::vector<u8> grey = ShownColour(90, 90, 90), amber = ShownColour(220, 150, 40);
    const std::vector<u8> panel = ShownColour(40, 60, 120);
    int rows = 0;
    for (int y = 0; y < 480; ++y) {
        const std::vector<u8> first = PixelAt(frame, x1, y);
        if (first != grey && first != amber) continue;
        ++rows;
        EXPECT_EQ(PixelAt(frame, x3, y), panel) << y;
        EXPECT_EQ(PixelAt(frame, x4, y), panel) << y;
    }
    // The button's 30 units, less its text's rows.
    EXPECT_GE(rows, 10);
}

// A notice with one answer stands its button in the middle of the panel, under the
// centred text: it took the question's box with the second button hidden and showed its
// OK at the left, beside an empty place. A question keeps its two buttons where they were.
TEST_F(DialogImage, ALoneButtonStandsInTheMiddleOfThePanel) {
    const NOX::GVector2 ratio = CQW_ZPlayerCfg::s_vSizeRatio;
    const std::vector<u8> grey = ShownColour(90, 90, 90), amber = ShownColour(220, 150, 40);
    const std::vector<u8> panel = ShownColour(40, 60, 120);
    const struct {
        const char* what;
        std::vector<const char*> buttons;
        int words;
        int model;
    } cases[] = {
        {"a notice in the question's box", {"DLG_OK"}, 5, kDialog2},
        {"a long notice in the four-button box", {"DLG_OK"}, 90, kDialog3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DialogRequest r;
        r.text = Words(c.words);
        r.buttons = c.buttons;
        ASSERT_NE(OpenDialog(r), nullptr);
        ASSERT_EQ(choice.iModel, c.model);
        ASSERT_TRUE(StepUntilOpen());
        const std::vector<u8> frame = DrawnFrame();
        // On the rows of the button, its strip and the panel's around it.
        int rows = 0;
        for (int y = 0; y < 480; ++y) {
            int panelLeft = -1, panelRight = -1, buttonLeft = -1, buttonRight = -1, buttonPixels = 0;
            for (int x = 0; x < 640; ++x) {
                const std::vector<u8> p = PixelAt(frame, x, y);
                if (p == grey || p == amber) {
                    if (buttonLeft < 0) buttonLeft = x;
                    buttonRight = x;
                    ++buttonPixels;
                }
                if (p == panel || p == grey || p == amber) {
                    if (panelLeft < 0) panelLeft = x;
                    panelRight = x;
                }
            }
            // The text's smoothed edges may take the button's colours at a few pixels.
            if (buttonPixels < static_cast<int>(80.0f * ratio.x)) continue;
            ++rows;
            EXPECT_NEAR(buttonLeft + buttonRight, panelLeft + panelRight, 3) << y;
        }
        EXPECT_GE(rows, 10);
        EndDialog();
    }
    // A question's first button stays at the left of its row.
    DialogRequest r;
    r.text = Words(5);
    r.buttons = {"DLG_YES", "DLG_NO"};
    ASSERT_NE(OpenDialog(r), nullptr);
    ASSERT_EQ(choice.iModel, kDialog2);
    ASSERT_TRUE(StepUntilOpen());
    CQW_ZPlacedObj* first = Find(dialog, "BTN_CHOICE1");
    CQW_ZPlacedObj* second = Find(dialog, "BTN_CHOICE2");
    ASSERT_TRUE(first && second);
    EXPECT_LT(first->GetTransform().m[3][0] + 200.0f, second->GetTransform().m[3][0]);
    EndDialog();
}

// The save questions' answers show whole on their buttons, in English and in French, in
// the question's box and in the four-button one: the buttons were 110 units wide and one
// line high, and showed the first word alone ("Data", "Play", "Continue" for "Data
// Management", "Play without saving", "Continue without saving").
TEST_F(DialogImage, TheSaveAnswersShowWholeOnTheirButtons) {
    TestSupport::SettingsScope check;
    check->screenCheck = true;
    const std::string saved = CEnFile::GetLanguageDirectory();
    struct SAnswer {
        const char* key;
        u16 row;
    };
    const struct {
        int model;
        std::vector<SAnswer> answers;
    } cases[] = {
        {kDialog2, {{"SAVE_OPEN_DATAMANAGER", 0}, {"SAVE_DISABLE", 0}}},
        {kDialog2, {{"SAVE_ANSWER", 1}, {"SAVE_ANSWER", 6}}},
        {kDialog2, {{"SAVE_ANSWER", 0}, {"SAVE_ANSWER", 7}}},
        {kDialog3, {{"SAVE_ANSWER", 1}, {"SAVE_ANSWER", 6}, {"SAVE_ANSWER", 4}}},
        {kDialog3, {{"SAVE_ANSWER", 1}, {"SAVE_ANSWER", 0}, {"SAVE_ANSWER", 4}}},
        {kDialog3, {{"SAVE_ANSWER", 1}, {"SAVE_ANSWER", 4}, {"SAVE_ANSWER", 6}, {"SAVE_ANSWER", 5}}},
        {kDialog3, {{"SAVE_ANSWER", 7}, {"SAVE_ANSWER", 2}, {"SAVE_ANSWER", 3}, {"SAVE_ANSWER", 0}}},
    };
    for (const char* language : {"USEnglish", "USFrench"}) {
        SCOPED_TRACE(language);
        CEnFile::SetLanguageDirectory(language);
        player->GetTextMng().ReloadDictionary();
        for (const auto& c : cases) {
            DialogRequest r;
            r.text = u"The saved data is damaged.";
            r.buttons.assign(c.answers.size(), "DLG_YES");
            ASSERT_NE(OpenDialog(r), nullptr);
            ASSERT_EQ(choice.iModel, c.model);
            std::string answers;
            for (size_t b = 0; b < c.answers.size(); ++b) {
                CQW_ZTextEntry key;
                key.SetText(c.answers[b].key, c.answers[b].row);
                View()->SetButtonText(static_cast<int>(b) + 1, &key);
                answers += std::string(" ") + c.answers[b].key + ":" + std::to_string(c.answers[b].row);
            }
            SCOPED_TRACE(answers);
            ASSERT_TRUE(StepUntilOpen());
            CQW_ZScreenCheck::Instance().Clear();
            DrawnFrame();
            EXPECT_EQ(CQW_ZScreenCheck::Instance().Report(), "");
            CQW_ZScreenCheck::Instance().Clear();
            EndDialog();
        }
    }
    CEnFile::SetLanguageDirectory(saved.c_str());
    player->GetTextMng().ReloadDictionary();
}

// Button numbers outside 1 to 6 read from names show nothing: "TXT_BUTTON7" on its own,
// "BTN_CHOICE0" and the "TXT_BUTTON" inside it, beside a good button 1.
class DialogButtonNumbers : public DialogRig {
protected:
    void SetUp() override {
        std::string source = OpenedAtOnceMovie();
        const std::string opened = "FrameLabel FRM_OPENED\n";
        const std::string buttons =
            Rect(10, 110, 30, "90,90,90,255") + EditText(12) + "DefineSprite id=13\n" + Place(1, 12, "TXT_BUTTON", 5, 8) +
            "ShowFrame\nEndSprite\nDefineButton2 id=14\nRecord states=normal,focused,pressed,hit id=10 depth=1\n"
            "Record states=normal,focused,pressed id=13 depth=2\nEndButton\n" +
            Place(10, 14, "BTN_CHOICE1", 140, 300) + Place(11, 14, "BTN_CHOICE0", 265, 300) +
            Place(12, 12, "TXT_BUTTON7", 400, 300);
        source.replace(source.find(opened), opened.size(), buttons + "FrameLabel FRM_OPENED1\nDoAction Stop\nShowFrame\n");
        // The message model's movie: no button prefix of its own to rely on but the
        // disc's "BTN_CHOICE".
        Serve("Menu\\dialog1.vxf", Movie(source));
        DialogRig::SetUp();
    }
};

TEST_F(DialogButtonNumbers, NumbersOutsideTheSixButtonsShowNothing) {
    DialogRequest r;
    r.text = Words(3);
    ASSERT_NE(OpenDialog(r), nullptr);
    ASSERT_EQ(choice.iModel, kDialog1);
    CDUX_ZVDialog* view = View();
    CQW_ZTextEntry ok;
    ok.SetText("DLG_OK", 0);
    for (int b : {0, 7, -1}) {
        view->SetButtonText(b, &ok);
        EXPECT_FALSE(view->HasButtonText(b)) << b;
    }
    view->SetButtonText(1, &ok);
    Step(3);
    CQW_ZPlacedObj* one = Find(dialog, "BTN_CHOICE1");
    CQW_ZPlacedObj* zero = Find(dialog, "BTN_CHOICE0");
    CQW_ZPlacedObj* seven = Find(dialog, "TXT_BUTTON7");
    ASSERT_TRUE(one && zero && seven);
    EXPECT_TRUE(one->IsVisible());
    EXPECT_EQ(Shown(Find(one->GetFirstChild(), "TXT_BUTTON")->GetTextEntry(), player->GetTextMng()), "OK");
    EXPECT_FALSE(zero->IsVisible());
    EXPECT_FALSE(zero->IsEnabled());
    EXPECT_FALSE(seven->IsVisible());
}

// The message model with exit animation 2: its movie gains "FRM_NAV_EXIT2", a frame
// that shows "MOV_exit2".
class DialogExitAnimation : public DialogRig {
protected:
    void SetUp() override {
        std::string source = OpenedAtOnceMovie();
        const std::string opened = "FrameLabel FRM_OPENED\n", end = "FrameLabel FRM_END\nShowFrame\nShowFrame\n";
        source.replace(source.find(opened), opened.size(), "FrameLabel FRM_OPENED1\n");
        source.replace(source.find(end), end.size(),
                       "FrameLabel FRM_END\nShowFrame\nFrameLabel FRM_NAV_EXIT2\n" + Rect(9, 10, 10, "255,0,0,255") +
                           Place(9, 9, "MOV_exit2") + "ShowFrame\nShowFrame\n");
        Serve("Menu\\dialog1.vxf", Movie(source));
        DialogRig::SetUp();
        m_model = const_cast<CQW_ZPlayerCfg::SCfgDialogData*>(CQW_ZPlayerCfg::GetDialogModelInfo(kDialog1));
        ASSERT_NE(m_model, nullptr);
        m_savedExit = m_model->iExitAnimation;
        m_model->iExitAnimation = 2;
    }
    void TearDown() override {
        if (m_model) m_model->iExitAnimation = m_savedExit;
        DialogRig::TearDown();
    }
    CQW_ZPlayerCfg::SCfgDialogData* m_model = nullptr;
    s32 m_savedExit = 0;
};

TEST_F(DialogExitAnimation, AModelWithoutButtonsClosesThroughItsNumberedExit) {
    DialogRequest r;
    r.text = Words(3);
    ASSERT_NE(OpenDialog(r), nullptr);
    ASSERT_TRUE(StepUntilOpen());
    EXPECT_EQ(View()->GetIndex(), 2);
    CDUX_ZVDialog::s_szPendingTransition = "CLOSE";
    bool exitShown = false;
    for (int i = 0; i < 30 && View(); ++i) {
        Step();
        exitShown = exitShown || (View() && Find(dialog, "MOV_exit2"));
    }
    EXPECT_TRUE(exitShown);
    EXPECT_EQ(View(), nullptr);
    Step();
    EXPECT_EQ(Events("CLOSE"), 1);
}

}  // namespace
