// The flow's reusable state kinds over the sample disc's movies, entered from a home
// state by "go" and left by "back": what each entry and exit does to the menu player and
// the game model, and what each posts.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "GenericLib/QWHash.h"
#include "Main/Flow/States/COpenQuib.h"
#include "Main/Flow/States/COpenQuibM.h"
#include "Main/Flow/States/COpenQuibMFiles.h"
#include "Main/Flow/States/CProceed.h"
#include "Main/Flow/States/CQibMenuPreload.h"
#include "Main/Flow/States/CQibResources.h"
#include "Main/Flow/States/CRamDriveCleaner.h"
#include "Main/Flow/States/CZDialog.h"
#include "Main/Flow/States/CZDialogNoQuit.h"
#include "Main/Flow/States/CZDialogNoYes.h"
#include "Main/Flow/States/CZDialogOk.h"
#include "Main/Flow/States/CZTipDialog.h"
#include "Main/FrontEnd/CDUX_ZVDialog.h"
#include "Main/FrontEnd/ZMainCallback.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Text/CQW_ZFont.h"
#include "QuibPlayer/Text/CQW_ZFontMng.h"
#include "SaveGameLib/CAbsSaveGameMng.h"
#include "tests/Main/FrontEnd/PreloadTestSupport.h"
#include "tests/Main/Support/FlowRig.h"

using namespace FlowTest;

namespace {

// Each test puts one kind of state into a small machine, enters and leaves it, and checks both the
// log of events and what the state did to the player, the fonts, the game model or the save
// manager. Under builds home, a holder of the dialog movies and the state; Enter starts the
// machine and posts "go", and Leave posts "back". Table tests call Renew for every row, after
// which states and views of the row before must not be used. Dialogs are checked through the view
// found by their movie's handle, and a zero handle means that no movie opened. The preload tests
// have a fixture of their own with its own RAM drive.
typedef CQW_GDController G;
typedef CQW_GDController::CRamDriveCleaner CPlain;

const char* const kDialogMovies[] = {"Menu\\dialog1.vxf", "Menu\\dialog2.vxf", "Menu\\dialog3.vxf"};

class FlowKinds : public FlowRig {
protected:
    void SetUp() override {
        withCareer = false;
        // The dialogs' fonts come with their pages, which need the render device.
        withDevice = true;
        factory = &ZMainCallback;
        FlowRig::SetUp();
    }
    void TearDown() override {
        // The pending name is static and outlives the machine, so one left by a test would reach a
        // dialog of the next test.
        CDUX_ZVDialog::s_szPendingTransition = nullptr;
        FlowRig::TearDown();
    }

    // home --go--> state --back--> home, the state under a holder of the dialog movies.
    template <class TKind>
    TKind* Under(const std::string& name) {
        CPlain* home = Add<CPlain>("home");
        G::COpenQuibMFiles* movies = Add<G::COpenQuibMFiles>("movies");
        for (const char* movie : kDialogMovies) movies->AddFile(movie, true);
        // The state is a child of the holder, so "go" passes through the holder first and the
        // dialog movies are in memory when the state is entered. The log then reads "exit home",
        // "enter movies", "enter" and the state's name.
        TKind* state = Add<TKind>(name, movies);
        Go(home, "go", state);
        Go(state, "back", home);
        return state;
    }
    // Starts, then "go": the log of that frame.
    Log Enter() {
        Start();
        // Drops what the start logged, so the log returned begins with "event go".
        Take();
        PostView("go");
        Frame();
        return Take();
    }
    Log Leave() {
        PostView("back");
        Frame();
        return Take();
    }
    // Null covers a zero handle, a handle without an open movie and a movie whose view is of
    // another class, so the tests can take null to mean that no dialog opened.
    CDUX_ZVDialog* DialogView(u32 handle) {
        CQW_ZFlashFile* movie = handle ? player->GetFile(handle) : nullptr;
        return movie ? dynamic_cast<CDUX_ZVDialog*>(movie->GetView()) : nullptr;
    }
};

}  // namespace

TEST_F(FlowKinds, MoviesHeldInMemoryForTheStatesBelow) {
    // Home at the top, the holder entered as the target: its "PROCEED" is taken.
    CPlain* home = Add<CPlain>("home");
    G::COpenQuibMFiles* files = Add<G::COpenQuibMFiles>("files");
    CPlain* after = Add<CPlain>("after", files);
    for (int i = 0; i < 3; ++i) files->AddFile(kDialogMovies[i], true);
    Go(home, "go", files);
    Go(files, "PROCEED", after);
    Go(after, "back", home);
    EXPECT_EQ(Enter(), (Log{"event go", "exit home", "enter files", "event PROCEED", "enter after"}));
    // The ids are copied while the state is current, because they are needed after its exit to
    // show that the resident files are gone.
    u32 ids[3];
    for (int i = 0; i < 3; ++i) {
        ids[i] = files->m_auiMemoryIds[i];
        EXPECT_NE(player->GetResidentFile(ids[i]), nullptr) << i;
    }
    // Three files fill slots 0 to 2, so slot 3 is the first unused one and must still be null.
    EXPECT_EQ(files->m_apszFiles[3], nullptr);
    EXPECT_EQ(Leave(), (Log{"event back", "exit after", "exit files", "enter home"}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(player->GetResidentFile(ids[i]), nullptr) << i;

    // Twenty slots: a 21st file is dropped without a word.
    G::COpenQuibMFiles full;
    const std::string names[21] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k",
                                   "l", "m", "n", "o", "p", "q", "r", "s", "t", "u"};
    for (const std::string& n : names) full.AddFile(n.c_str(), false);
    // Counting from 0, slot 19 is the twentieth and belongs to "t"; finding it there shows that
    // "u", the 21st, did not overwrite the last slot.
    EXPECT_STREQ(full.m_apszFiles[19], "t");
}

TEST_F(FlowKinds, AParentsProceedOnTheWayToADeeperTargetIsDropped) {
    CPlain* home = Add<CPlain>("home");
    G::COpenQuibMFiles* files = Add<G::COpenQuibMFiles>("files");
    CPlain* leaf = Add<CPlain>("leaf", files);
    CPlain* elsewhere = Add<CPlain>("elsewhere");
    files->AddFile(kDialogMovies[0], true);
    Go(home, "go", leaf);
    // A trap: if the holder's "PROCEED" were raised although it is just passed through, the
    // machine would end in "elsewhere" and not in the leaf.
    Go(files, "PROCEED", elsewhere);
    EXPECT_EQ(Enter(), (Log{"event go", "exit home", "enter files", "enter leaf"}));
    // Another frame shows that the event was dropped and not merely put off.
    Frame();
    EXPECT_EQ(Current(), leaf);
}

TEST_F(FlowKinds, FontsHeldOneReferenceEachAndGivenBack) {
    G::CQibResources* fonts = Under<G::CQibResources>("fonts");
    const char* names[] = {"Flow F1", "Flow F2", "Flow F3", "Flow F4", "Flow F5", "Flow F6", "Flow F7"};
    for (const char* n : names) fonts->AddFont(n);
    EXPECT_EQ(Enter(), (Log{"event go", "exit home", "enter movies", "enter fonts", "event PROCEED"}));
    // Seven fonts are asked for but six are held, so the loop stops at index 5 and the seventh
    // name must not be found. A count of 1 means that the state holds the one reference, and its
    // exit can free the font.
    for (int i = 0; i < 6; ++i) {
        CQW_ZFont* font = player->GetFontMng().FindFont(static_cast<s32>(QBID(names[i])));
        ASSERT_NE(font, nullptr) << names[i];
        EXPECT_EQ(font->GetReferences(), 1) << names[i];
    }
    EXPECT_EQ(player->GetFontMng().FindFont(static_cast<s32>(QBID(names[6]))), nullptr);
    Leave();
    // Goes through the seven names again, the one that was not taken included, since none may be
    // left in the font manager.
    for (const char* n : names) EXPECT_EQ(player->GetFontMng().FindFont(static_cast<s32>(QBID(n))), nullptr) << n;
}

TEST_F(FlowKinds, ARamDriveCleanerPostsNothing) {
    Under<CPlain>("cleaner");
    EXPECT_EQ(Enter(), (Log{"event go", "exit home", "enter movies", "enter cleaner"}));
    // The log ends with the entry, with no "PROCEED" as the fonts state has; the empty queue shows
    // that no event waits for the next frame either.
    EXPECT_EQ(Pending(), "");
}

TEST_F(FlowKinds, AMovieThatDoesNotOpenLeavesTheStateWithoutOne) {
    G::COpenQuib* missing = Under<G::COpenQuib>("missing");
    missing->m_pszMovie = "Menu\\no_such_movie.vxf";
    // The open event is raised even though the movie fails to open, so a transition on "QUIBOPEN"
    // still leads on and the flow does not stall.
    missing->m_bOpenEvent = true;
    G::COpenQuibM* notHeld = NOX_NEW Logged<G::COpenQuibM>("notHeld", &log);
    // This file is on the disc, as the next test opens it through COpenQuib, but it is not among
    // those the holder keeps in memory. COpenQuibM therefore ends up without a movie, with its
    // handle at 0.
    notHeld->m_pszMovie = "Menu\\start_page.vxf";
    // Under returns just the state it was asked for, so the holder is fetched by the name it was
    // added with.
    ASSERT_TRUE(named["movies"]->AddState(notHeld));
    Go(missing, "QUIBOPEN", notHeld);
    Go(notHeld, "back", named["home"]);
    // One frame carries the machine through both moves: "go" enters the first state, whose own
    // event at once leads to the second. The holder is entered once, as both states are its
    // children.
    EXPECT_EQ(Enter(), (Log{"event go", "exit home", "enter movies", "enter missing", "event QUIBOPEN",
                            "exit missing", "enter notHeld"}));
    EXPECT_EQ(missing->m_uiHandle, 0u);
    EXPECT_EQ(notHeld->m_uiHandle, 0u);
    EXPECT_EQ(Leave(), (Log{"event back", "exit notHeld", "exit movies", "enter home"}));
}

TEST_F(FlowKinds, AMovieOpensOnEntryAndGoesOnExit) {
    G::COpenQuib* menu = Under<G::COpenQuib>("menu");
    menu->m_pszMovie = "Menu\\start_page.vxf";
    menu->SetBackgroundVisible(false);
    Enter();
    CQW_ZFlashFile* movie = player->GetFile(menu->m_uiHandle);
    ASSERT_NE(movie, nullptr);
    const u32 handle = menu->m_uiHandle;
    Leave();
    // The movie is looked up one frame after the exit, and by a copied handle, so the check does
    // not rely on what the state keeps after leaving.
    Frame();
    EXPECT_EQ(player->GetFile(handle), nullptr);
}

// ---- dialogs --------------------------------------------------------------------------

struct DialogCase {
    const char* what;
    // Called after Renew, so the states it adds belong to the machine of the current row.
    std::function<G::CZDialog*()> make;
    int model;           // -1: no movie
    // The first row sets texts 0 and 2 of the dialog, giving 0b101: view buttons 1 and 3 have a
    // text, and 2, 4, 5 and 6 have none.
    int buttonsShown;    // bit b: view button b+1 has a text
    const char* posted;  // the state's own event on entry, or ""
};

TEST_F(FlowKinds, DialogsChooseTheirModelAndHandTheViewTheirTexts) {
    // A text handed over as characters and not by name, ended by a zero. It is declared outside
    // the rows, so it outlives the dialogs that use it.
    const QWchar literal[] = {'H', 'i', 0};
    const std::vector<DialogCase> cases = {
        {"buttons 0 and 2 only: a model of two buttons, those two shown",
         [&]() {
             G::CZDialog* d = Under<G::CZDialog>("dlg");
             d->m_aoButtons[0].SetText("OK", 0);
             d->m_aoButtons[2].SetText("YES", 0);
             d->m_oText.SetText(literal, true);
             return d;
         },
         1, 0b101, ""},
        {"OK without text says PRESS_OK_TO, which takes the two-button model, its second hidden",
         [this]() { return Under<CGDController::CZDialogOk>("dlg"); }, 1, 0b1, ""},
        {"three buttons: the four-button model, the fourth hidden",
         [&]() {
             G::CZDialog* d = Under<G::CZDialog>("dlg");
             for (int b = 0; b < 3; ++b) d->m_aoButtons[b].SetText("OK", 0);
             return d;
         },
         2, 0b111, ""},
        {"five buttons fit no model: no movie, the opened notice raised by the state",
         [&]() {
             G::CZDialog* d = Under<G::CZDialog>("dlg");
             for (int b = 0; b < 5; ++b) d->m_aoButtons[b].SetText("OK", 0);
             d->m_bOpenedNotice = true;
             // Both a notice and a timer are set here, and the last event of the entry frame has
             // to be the notice.
             d->m_fAutoCloseTime = 2.0f;
             return d;
         },
         -1, 0, "MC_DIALOGOPENED"},
        {"a timed dialog without a movie closes at once",
         [&]() {
             G::CZDialog* d = Under<CGDController::CZDialogNoQuit>("dlg");
             for (int b = 0; b < 5; ++b) d->m_aoButtons[b].SetText("OK", 0);
             // The same five buttons without the notice: the dialog does not wait out its two
             // seconds, as "DLG_TIMEELAPSED" is expected in the entry frame itself.
             d->m_fAutoCloseTime = 2.0f;
             return d;
         },
         -1, 0, "DLG_TIMEELAPSED"},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.what);
        Renew();
        G::CZDialog* dialog = c.make();
        const Log entered = Enter();
        // The last log entry is enough: an event of the state's own follows its entry, and without
        // one the entry itself comes last.
        EXPECT_EQ(entered.back(), *c.posted ? std::string("event ") + c.posted : std::string("enter dlg"));
        CDUX_ZVDialog* view = DialogView(dialog->m_uiHandle);
        // Rows without a movie end here, as there is no view to ask for a model or buttons and
        // nothing to close.
        if (c.model == -1) {
            EXPECT_EQ(view, nullptr);
            continue;
        }
        ASSERT_NE(view, nullptr);
        if (c.model >= 0) {
            EXPECT_EQ(view->GetModel(), c.model);
        }
        // The view counts its buttons from 1 and the dialog's array from 0, so bit b stands for
        // view button b + 1. For 0b101 and b = 2 the shift leaves 1, so button 3 must have a text.
        for (int b = 0; b < 6; ++b) EXPECT_EQ(view->HasButtonText(b + 1), ((c.buttonsShown >> b) & 1) != 0) << b;
        const u32 handle = dialog->m_uiHandle;
        Leave();
        Frame();
        EXPECT_EQ(player->GetFile(handle), nullptr);
    }
}

TEST_F(FlowKinds, OkKeepsATextOfItsOwnAndSaysPressOkWithout) {
    CGDController::CZDialogOk* ok = Under<CGDController::CZDialogOk>("dlg");
    Enter();
    EXPECT_EQ(ok->m_oText.m_iTextId, static_cast<s32>(QBID("PRESS_OK_TO")));
    EXPECT_EQ(ok->m_aoButtons[0].m_iTextId, static_cast<s32>(QBID("OK")));

    Renew();
    // The pointer is taken anew because Renew did away with the machine that the first dialog
    // belonged to.
    ok = Under<CGDController::CZDialogOk>("dlg");
    // Set before the entry, which fills in "PRESS_OK_TO" when the dialog has no text and must
    // leave this one alone.
    ok->m_oText.SetText("TIP_DIALOG", 2);
    Enter();
    EXPECT_EQ(ok->m_oText.m_iTextId, static_cast<s32>(QBID("TIP_DIALOG")));
}

TEST_F(FlowKinds, NoYesAnswersNoWithItsFirstButton) {
    CGDController::CZDialogNoYes* question = Under<CGDController::CZDialogNoYes>("dlg");
    CPlain* no = Add<CPlain>("no");
    CPlain* yes = Add<CPlain>("yes");
    Go(question, "BTN_CHOICE1", no);
    // The second answer has a target of its own, so a press that reached the wrong button would
    // end in "yes" and fail the last check.
    Go(question, "BTN_CHOICE2", yes);
    Enter();
    EXPECT_EQ(question->m_aoButtons[0].m_iTextId, static_cast<s32>(QBID("NO")));
    EXPECT_EQ(question->m_aoButtons[1].m_iTextId, static_cast<s32>(QBID("YES")));
    CDUX_ZVDialog* view = DialogView(question->m_uiHandle);
    ASSERT_NE(view, nullptr);
    // Steps until the dialog reports opening state 3 before pressing anything. The limit of 30
    // frames keeps a dialog that never gets there from hanging the test, and the assertion below
    // then fails.
    for (int i = 0; i < 30 && view->GetOpeningState() != 3; ++i) Frame();
    ASSERT_EQ(view->GetOpeningState(), 3);
    Frame();
    Frame();
    // The focus starts on the first button.
    Next("remote0 hold A");
    Frame();
    // A press needs a frame with the button held and another with it released, so each change of
    // the input is followed by its own Frame.
    Next("remote0 hold none");
    Frame();
    // The answer does not have to arrive in the frame of the release, so up to 60 frames are
    // allowed and the loop ends as soon as the state changes.
    for (int i = 0; i < 60 && Current() == question; ++i) Frame();
    EXPECT_EQ(Current(), no);
}

struct TipCase {
    const char* what;
    int tip;
    int level;
    // Written into the game model before the entry, as if an earlier visit had already shown the
    // tip.
    bool shownBefore;
    bool opens;        // the dialog's movie opens
    // Stays true when it was true before, as in the second row; a tip that did not open for want
    // of level stays unmarked and can still be shown later.
    bool markedAfter;  // shown flag after the exit
};

TEST_F(FlowKinds, ATipShowsOnce) {
    const TipCase cases[] = {
        {"tip 3, first visit: shown, marked on exit", 3, 4, false, true, true},
        {"tip 3 again: PROCEED, nothing opens", 3, 4, true, false, true},
        {"tip 5 at level 1: PROCEED, not marked", 5, 1, false, false, false},
        {"tip 5 at level 2: shown, marked", 5, 2, false, true, true},
    };
    for (const TipCase& c : cases) {
        SCOPED_TRACE(c.what);
        Renew();
        model->ClearTipDialogs();
        model->SetTipDialogAlreadyShown(c.tip, c.shownBefore);
        // The level decides for tip 5: at level 1 the state posts "PROCEED" without opening, at
        // level 2 the dialog opens.
        model->GetRPGSystem()->GetPlayerDriver()->SetLevel(c.level);
        CGDController::CZTipDialog* tip = Under<CGDController::CZTipDialog>("tip");
        tip->m_iTipIndex = c.tip;
        const Log entered = Enter();
        // Ties the two outcomes together: "PROCEED" comes last exactly in the rows where no dialog
        // opens.
        EXPECT_EQ(entered.back() == "event PROCEED", !c.opens);
        EXPECT_EQ(DialogView(tip->m_uiHandle) != nullptr, c.opens);
        // The text is chosen even when nothing opens: its id is the hash of "TIP_DIALOG" and its
        // row is the tip's index, so tip 5 reads row 5.
        EXPECT_EQ(tip->m_oText.m_iTextId, static_cast<s32>(QBID("TIP_DIALOG")));
        EXPECT_EQ(tip->m_oText.m_usRow, c.tip);
        Leave();
        EXPECT_EQ(model->IsTipDialogAlreadyShown(c.tip), c.markedAfter);
    }
    // Clears the mark the last row left in the model.
    model->ClearTipDialogs();
}

// ---- the menu preload --------------------------------------------------------------------

namespace {

class FlowPreload : public FlowRig {
protected:
    void SetUp() override {
        withCareer = false;
        // Asks for a RAM drive of the rig's own, whose contents the test compares before and after
        // the preload. It has to be set before the base SetUp builds the rig.
        ownRamDrive = true;
        FlowRig::SetUp();
    }
};

}  // namespace

TEST_F(FlowPreload, TakesItsStepsAndGivesAllBackButTheAlbum) {
    CPlain* home = Add<CPlain>("home");
    G::CQibMenuPreload* preload = Add<G::CQibMenuPreload>("preload");
    preload->m_pszFilesList = CQW_QuibPreloader::kMenuFilesList;
    preload->m_pszPagesList = CQW_QuibPreloader::kMenuPagesList;
    preload->m_pszTexturesList = CQW_QuibPreloader::kMenuTexturesList;
    preload->m_bHoldSaveManager = true;
    Go(home, "go", preload);
    Go(preload, "back", home);
    Start();
    Take();
    // Taken after the start and before the entry, so a difference seen later comes from the
    // preload state, and the same snapshot must be matched again on leaving.
    const PreloadTest::DriveState before = PreloadTest::Snapshot();
    // The save manager's count is checked against this starting value and not against a fixed
    // number, so other holders would not disturb the test.
    const int references = CAbsSaveGameMng::m_iRef;

    PostView("go");
    Frame();
    EXPECT_EQ(Take(), (Log{"event go", "exit home", "enter preload", "event PROCEED"}));
    EXPECT_EQ(preload->m_oPreloader.GetFiles().GetCount(), 6);
    EXPECT_EQ(preload->m_oPreloader.GetPages().GetCount(), 4);
    EXPECT_EQ(preload->m_oPreloader.GetTextureLibs().GetCount(), 1);
    EXPECT_NE(PreloadTest::Snapshot(), before);
    EXPECT_NE(preload->m_poSaveManager, nullptr);
    EXPECT_EQ(CAbsSaveGameMng::m_iRef, references + 1);
    // The extra pool gets the configured capacity for as long as the state is current and is back
    // at 0 after the exit.
    EXPECT_EQ(player->GetAllocator().GetExtraPlacedObjPool().usCapacity, CQW_ZPlayerCfg::s_uiExtraPlacedObj);

    PostView("back");
    Frame();
    EXPECT_EQ(preload->m_oPreloader.GetFiles().GetCount(), 0);
    EXPECT_EQ(preload->m_oPreloader.GetPages().GetCount(), 0);
    EXPECT_EQ(preload->m_oPreloader.GetTextureLibs().GetCount(), 0);
    EXPECT_EQ(PreloadTest::Snapshot(), before);
    EXPECT_EQ(CAbsSaveGameMng::m_iRef, references);
    EXPECT_EQ(player->GetAllocator().GetExtraPlacedObjPool().usCapacity, 0);
}

TEST_F(FlowPreload, AMachineTornDownOnTheMenusGivesTheSaveManagerBack) {
    // The game closed on a menu: the preload state is destroyed without leaving.
    CPlain* home = Add<CPlain>("home");
    G::CQibMenuPreload* preload = Add<G::CQibMenuPreload>("preload");
    preload->m_bHoldSaveManager = true;
    Go(home, "go", preload);
    Start();
    const int references = CAbsSaveGameMng::m_iRef;
    PostView("go");
    Frame();
    ASSERT_NE(preload->m_poSaveManager, nullptr);
    EXPECT_EQ(CAbsSaveGameMng::m_iRef, references + 1);

    // Renew destroys the machine with the preload state still current, so its exit does not run.
    // The reference must be given back all the same, or the count would stay one too high for
    // later tests.
    Renew();
    EXPECT_EQ(CAbsSaveGameMng::m_iRef, references);
}

TEST_F(FlowKinds, AChildHandsItsDialogATransitionThatComesBackAsTheDialogsEvent) {
    G::CZDialog* dialog = Under<CGDController::CZDialogNoQuit>("dlg");
    dialog->m_aoButtons[0].SetText("OK", 0);
    CPlain* ask = Add<CPlain>("ask", dialog);
    CPlain* answered = Add<CPlain>("answered");
    // The transition has no target state; it calls SetDlgTransition with the dialog and the name
    // to hand over. Taking it ends the child and leaves its parent, the dialog, current.
    ASSERT_TRUE(ask->AddNormalTransitionEx("done", &CQW_GDController::SetDlgTransition, dialog,
                                           const_cast<char*>("BTN_CHOICE1")));
    Go(dialog, "BTN_CHOICE1", answered);
    // Home leads straight to the child, so the dialog is entered on the way and stays open beneath
    // it.
    named["home"]->AddNormalTransition("ask", nullptr, ask);
    Start();
    Take();
    PostView("ask");
    Frame();
    EXPECT_EQ(Take(), (Log{"event ask", "exit home", "enter movies", "enter dlg", "enter ask"}));
    CDUX_ZVDialog* view = DialogView(dialog->m_uiHandle);
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 30 && view->GetOpeningState() != 3; ++i) Frame();
    ASSERT_EQ(view->GetOpeningState(), 3);
    Take();

    // Back to the dialog without entering it again; the name waits for the view.
    PostState("done");
    Frame();
    EXPECT_EQ(Take(), (Log{"event done", "exit ask"}));
    EXPECT_EQ(Current(), dialog);
    // The handed name becomes an event once the view is done with it, which may take several
    // frames; the loop stops when the dialog is left.
    for (int i = 0; i < 60 && Current() == dialog; ++i) Frame();
    EXPECT_EQ(Current(), answered);
    const Log rest = Take();
    ASSERT_FALSE(rest.empty());
    EXPECT_EQ(rest.front(), "event BTN_CHOICE1");
}

// A busy dialog whose movie cannot open (no copy held in memory): its child's handed
// outcome still becomes the dialog's event, on the next frame, and is not left over for
// the next dialog view that opens.
TEST_F(FlowKinds, AChildOfADialogWithoutAMovieStillHandsItsOutcome) {
    // The states are added without the holder of the dialog movies, and this is what leaves the
    // dialog without a movie.
    CPlain* home = Add<CPlain>("home");
    G::CZDialog* dialog = Add<CGDController::CZDialogNoQuit>("dlg");
    dialog->m_oText.SetText("SAVE_SETLOADING", 0);
    // With no movie to announce itself, the state raises the notice, and "MC_DIALOGOPENED" is what
    // starts the child's work in the same frame.
    dialog->m_bOpenedNotice = true;
    CPlain* work = Add<CPlain>("work", dialog);
    CPlain* answered = Add<CPlain>("answered");
    Go(home, "go", dialog);
    Go(dialog, "MC_DIALOGOPENED", work);
    ASSERT_TRUE(work->AddNormalTransitionEx("done", &CQW_GDController::SetDlgTransition, dialog,
                                            const_cast<char*>("MCPROCEED")));
    Go(dialog, "MCPROCEED", answered);
    Start();
    Take();
    PostView("go");
    Frame();
    EXPECT_EQ(Take(), (Log{"event go", "exit home", "enter dlg", "event MC_DIALOGOPENED", "enter work"}));
    EXPECT_EQ(DialogView(dialog->m_uiHandle), nullptr);

    PostState("done");
    Frame();
    EXPECT_EQ(Take(), (Log{"event done", "exit work"}));
    EXPECT_EQ(Current(), dialog);
    // The static name is already empty in the frame that ended the child: the dialog state has
    // taken it over, and no view opened later can pick it up.
    EXPECT_EQ(CDUX_ZVDialog::s_szPendingTransition, nullptr);
    Frame();
    EXPECT_EQ(Take(), (Log{"event MCPROCEED", "exit dlg", "enter answered"}));
    EXPECT_EQ(Current(), answered);
}

// A question whose movie cannot open: nobody sees it, so nobody can press its buttons. It
// is answered on the next frame as an unattended dialog would be: "NO_INTERACTION" with
// the idle timer, else its first button; a dialog without buttons still waits (its opened
// notice or timed close is another case).
TEST_F(FlowKinds, AQuestionWithoutAMovieIsAnsweredOnTheNextFrame) {
    struct SCase {
        // False expects "BTN_CHOICE1", the first button, which leads to "no"; true expects
        // "NO_INTERACTION", which leads to "unanswered".
        bool noInteraction;
        const char* answer;
    };
    for (const SCase& c : {SCase{false, "no"}, SCase{true, "unanswered"}}) {
        SCOPED_TRACE(c.answer);
        Renew();
        CPlain* home = Add<CPlain>("home");
        G::CZDialog* dialog = Add<G::CZDialog>("dlg");
        dialog->m_oText.SetText("OPT_CONF_CHANGES", 0);
        dialog->m_aoButtons[0].SetText("NO", 0);
        dialog->m_aoButtons[1].SetText("YES", 0);
        dialog->m_bNoInteraction = c.noInteraction;
        Go(home, "go", dialog);
        // The targets are named after the answers, so the last log entry alone tells which event
        // was raised.
        Go(dialog, "BTN_CHOICE1", Add<CPlain>("no"));
        Go(dialog, "BTN_CHOICE2", Add<CPlain>("yes"));
        Go(dialog, "NO_INTERACTION", Add<CPlain>("unanswered"));
        Start();
        Take();
        PostView("go");
        Frame();
        // The entry frame must not answer yet: the log stops at the dialog's entry, and the answer
        // belongs to the frame after it.
        EXPECT_EQ(Take(), (Log{"event go", "exit home", "enter dlg"}));
        ASSERT_EQ(DialogView(dialog->m_uiHandle), nullptr);
        Frame();
        const Log answered = Take();
        ASSERT_FALSE(answered.empty()) << "the dialog still waits";
        EXPECT_EQ(answered.back(), std::string("enter ") + c.answer);
    }
}
