// The profile manager on the driver-selection screen: pick, create, load, save over and
// delete a driver profile. The slots are read first unless the save is held already; the
// nested views (name entry, save, delete) close the screen while they run and reopen it
// when they return. Every exit gives the save library back.
#include "Main/Flow/CGDController.h"
#include "Main/Flow/Profiles/ProfileGraph.h"
#include "Main/Flow/Saves/CGameLoader.h"
#include "Main/Flow/Saves/CMCNotEnoughtSpace.h"
#include "Main/Flow/Saves/CSettingsStates.h"
#include "Main/Flow/Saves/CSlotManagerStates.h"
#include "Main/Flow/Saves/CSlotReset.h"
#include "Main/Flow/States/CBackground.h"
#include "Main/Flow/States/COpenQuibBgn.h"
#include "Main/Flow/States/CProceed.h"

using namespace ProfileGraph;
using SaveFlow::Builder;

namespace {

typedef CGDController G;

// The states are made first and wired afterwards, since the transitions form loops. Where an event
// is wired twice from one state, the guarded transition is added first and the plain one after it
// is the fallback, so their order must be kept.
void BuildManager(CGDController& c, CFSMState* root) {
    Builder b(root);
    auto* background = b.Make<G::CBackground>("ProfileBackground");
    auto* screen = background ? b.Make<G::COpenQuibBgn>("ProfileMng", background) : nullptr;
    auto* init = b.Make<G::CInitSlotManager>("InitSlot");
    auto* failed = b.Make<G::CUninitSlotManager>("Failed");
    if (!screen || !init) return;
    // The menus' film under the name every menu background gives it, without an
    // extension, so that the film already playing goes on.
    background->m_pszMovie = "SfMenu";
    background->m_pszUnderTexture = "background";
    background->m_pszOverTexture = "mask";
    screen->m_pszMovie = "Menu\\driver_selection.vxf";
    b.Entry(init);
    // These hang under the background, beside the screen and not inside it: entering one leaves
    // the screen but keeps the film running.
    CFSMGroup* insertName = Place(background, c.BuildProfileNew(), "InsertName");
    CFSMGroup* profileSave = Place(background, c.BuildProfileSave(), "ProfileSave");
    CFSMGroup* profileDelete = Place(background, c.BuildProfileDelete(), "ProfileDelete");
    auto* uninit = b.Make<G::CUninitSlotManager>("UninitSlot", background);

    // From here on the states are children of the screen, which therefore stays open under the
    // dialogs and save operations.
    auto* held = b.Make<G::CProceed>("InitSlot1", screen);
    auto* refresh = b.Make<G::CProceed>("InitSlot2", screen);
    CFSMGroup* firstLoad = Place(screen, c.SettingsLoadSkipCore(), "FirstLoad");
    auto* reset = b.Make<G::CSlotReset>("Reset", screen);
    auto* reRefresh = b.Make<G::CSlotReset>("ReRefresh", screen);
    auto* replace1 = Dialog(b, screen, "ReplaceCurrent1", Text(), "SAVE_REPLACEPROF", {"NO", "YES"});
    CFSMGroup* load1 = Place(screen, c.SettingsLoadSkipCore(), "LoadSettings1");
    auto* skipLoad1 = b.Make<G::CProceed>("SkipLoadSettings1", screen);
    auto* hints = Dialog<G::CMCSaveHintsDialog>(b, screen, "SaveHints", Text(), Text(), {"OK"});
    SaveFlow::SetHintTexts(hints);
    auto* resetSlot1 = b.Make<G::CSlotReset>("ResetSlot1", screen);
    auto* slotFull =
        Dialog(b, screen, "SlotFull", Text(), "SAVE_SLOTFULL", {"NO", "YES", SaveFlow::Answer(1)});
    auto* replace2 = Dialog(b, screen, "ReplaceCurrent2", "SAVE_LOADSET", "SAVE_REPLACEPROF", {"NO", "YES"});
    auto* loadGame = b.Make<G::CGameLoader>("LoadGame", screen);
    auto* loadSettings = b.Make<G::CLoadSettings>("LoadSettings", screen);
    auto* autosaveOn = b.Make<G::CEnableAutosave>("AutoSEnab", screen);
    // It has no buttons; DLG_TIMEELAPSED is its way out.
    auto* autosaveOnNotice = Dialog(b, screen, "AutoSEnabDlg", Text(), "SAVE_ASENABLED", {}, SaveFlow::eTimed);
    auto* resetSlot3 = b.Make<G::CSlotReset>("ResetSlot3", screen);
    CFSMGroup* load3 = Place(screen, c.SettingsLoaderCore(), "LoadSettings3");
    auto* resetSlot4 = b.Make<G::CSlotReset>("ResetSlot4", screen);
    CFSMGroup* load4 = Place(screen, c.SettingsLoaderCore(), "LoadSettings4");
    auto* nothingToDelete = Dialog(b, screen, "NoDeleteSavedGame", Text(), "SAVE_SLOTSEMPTY", {"OK"});

    // A button such as BTN_save starts the preparation, and its result is handed to the screen's
    // view under a second name, here SAVE_PROFILE, which opens the nested view. SAVE_FOCUSED has
    // no transition here, so with it the player stays on the screen.
    Builder::Go(screen, "REPLACE_RQ", replace1);
    Builder::Go(screen, "NEW_PROFILE", insertName);
    Builder::Go(screen, "BTN_new", skipLoad1, &G::CanSkipLoadMC);
    Builder::Go(screen, "BTN_new", resetSlot1);
    Builder::Go(screen, "SAVE_PROFILE", profileSave);
    Builder::Go(screen, "BTN_save", resetSlot3);
    Builder::Go(screen, "REFRESH", reRefresh);
    Builder::Go(screen, "EXIT", failed);
    Builder::Go(screen, "PCBTN_back", failed);
    Builder::Go(screen, "DELETE_PROFILE", profileDelete);
    Builder::Go(screen, "BTN_delete", resetSlot4);
    Builder::Go(screen, "LOAD_PROFILE_RQ", replace2);
    Builder::Go(screen, "LOAD_PROFILE", loadGame);
    Builder::Go(screen, "LOADED", uninit);

    // When the load can be skipped the screen reopens at once; otherwise reset hands it REFRESH
    // and the slots are read again.
    Builder::Go(insertName, "BACK", screen, &G::CanSkipLoadMC);
    Builder::Go(insertName, "BACK", reset);
    Builder::Go(insertName, "PROCEED", uninit);
    Builder::Go(profileSave, "BACK_MC", reset);
    Builder::Go(profileSave, "BACK", screen);
    Builder::Go(profileSave, "PROCEED", uninit);
    Builder::Go(profileDelete, "BACK", screen);
    Builder::Go(profileDelete, "PROCEED", screen);

    // A held save only gives the view SAVE_FOCUSED. A fresh start goes refresh, REFRESH,
    // reRefresh, firstLoad, and reaches SAVE_FOCUSED after the read. If that ends in BACK_MC, EXIT
    // leads through failed and the group ends with BACK.
    Builder::Go(init, "SKIP_LOAD", held);
    Builder::Go(init, "PROCEED", refresh);
    Hand(held, "PROCEED", screen, "SAVE_FOCUSED");
    Hand(refresh, "PROCEED", screen, "REFRESH");
    Hand(firstLoad, "BACK_MC", screen, "EXIT");
    Hand(firstLoad, "SKIP_MC", screen, "SAVE_FOCUSED");
    Hand(firstLoad, "PROCEED_MC", screen, "SAVE_FOCUSED");
    // Two uninit states are needed because the group's result differs: a loaded, new or saved
    // profile ends with PROCEED, leaving the screen with BACK. The hub's StartProfile relies on
    // this, opening the main page on the first and the start page on the second.
    Builder::Exit(uninit, "PROCEED", "PROCEED");
    Builder::Exit(failed, "PROCEED", "BACK");
    Hand(reset, "PROCEED", screen, "REFRESH");
    // The only way into firstLoad, which so serves every later refresh as well as the first read.
    Builder::Go(reRefresh, "PROCEED", firstLoad);

    Builder::Go(replace1, "BTN_CHOICE1", screen);
    // YES joins the path of BTN_new: past the read through skipLoad1, or through resetSlot1 and
    // load1.
    Builder::Go(replace1, "BTN_CHOICE2", skipLoad1, &G::CanSkipLoadMC);
    Builder::Go(replace1, "BTN_CHOICE2", resetSlot1);
    Builder::Go(load1, "BACK_MC", reset);
    // Without a read the hints are shown and NEW_PROFILE follows with no test for full slots;
    // after a read that test comes first.
    Builder::Go(load1, "SKIP_MC", hints);
    Builder::Go(load1, "PROCEED_MC", slotFull, &G::AreSlotFull);
    Hand(load1, "PROCEED_MC", screen, "NEW_PROFILE");
    Builder::Go(skipLoad1, "PROCEED", slotFull, &G::AreSlotFull);
    Hand(skipLoad1, "PROCEED", screen, "NEW_PROFILE");
    Hand(hints, "BTN_CHOICE1", screen, "NEW_PROFILE");
    Builder::Go(resetSlot1, "PROCEED", load1);
    Hand(slotFull, "BTN_CHOICE1", screen, "SAVE_FOCUSED");
    Hand(slotFull, "BTN_CHOICE2", screen, "NEW_PROFILE");
    // The third answer reads the slots again, as a changed save device does: resetSlot1, load1,
    // then this dialog once more if they are still full.
    Builder::Go(slotFull, "BTN_CHOICE3", resetSlot1);
    Builder::Go(slotFull, "MC_CHANGED", resetSlot1);
    Hand(replace2, "BTN_CHOICE1", screen, "SAVE_FOCUSED");
    Hand(replace2, "BTN_CHOICE2", screen, "LOAD_PROFILE");
    Builder::Go(replace2, "MC_CHANGED", reRefresh);
    Builder::Go(loadGame, "BACK", reRefresh);
    Builder::Go(loadGame, "PROCEED", loadSettings);
    Builder::Go(loadSettings, "BACK", reRefresh);
    // With autosave off it is switched on and the notice shown before LOADED; with it on, LOADED
    // is handed over directly. Both end in uninit and PROCEED.
    Builder::Go(loadSettings, "PROCEED", autosaveOn, &G::IsAutosaveNotEnabled);
    Hand(loadSettings, "PROCEED", screen, "LOADED");
    Builder::Go(autosaveOn, "PROCEED", autosaveOnNotice);
    Hand(autosaveOnNotice, "DLG_TIMEELAPSED", screen, "LOADED");
    Builder::Go(resetSlot3, "PROCEED", load3);
    Builder::Go(load3, "BACK_MC", reset);
    // Unlike load1, a skipped read does not go on here: saving and deleting both return through
    // reset to a refresh.
    Builder::Go(load3, "SKIP_MC", reset);
    Hand(load3, "PROCEED_MC", screen, "SAVE_PROFILE");
    Builder::Go(resetSlot4, "PROCEED", load4);
    Builder::Go(load4, "BACK_MC", reset);
    Builder::Go(load4, "SKIP_MC", reset);
    // When AreSlotEmpty holds the player is told so and the delete view stays closed; otherwise
    // DELETE_PROFILE opens it.
    Builder::Go(load4, "PROCEED_MC", nothingToDelete, &G::AreSlotEmpty);
    Hand(load4, "PROCEED_MC", screen, "DELETE_PROFILE");
    Hand(nothingToDelete, "BTN_CHOICE1", screen, "SAVE_FOCUSED");
    Builder::Go(nothingToDelete, "MC_CHANGED", load4);
}

}  // namespace

CFSMGroup* CGDController::BuildProfileMng() { return GroupInstance("BuildProfileMng", &BuildManager); }
