// The ghost list of the time attack: the save read (or the one held) with the list open,
// a saved ghost picked and loaded by the screen, the notice of the load (and of autosave
// switched back on), then the slots and the save library given back and "PROCEED" (a
// race against the ghost). A ghost of a locked track or car is refused with a notice;
// the delete button reads the save again and opens the ghost deletion when some ghost is
// stored; "EXIT" or back give everything back and leave with "BACK".
#include "Main/Flow/CGDController.h"
#include "Main/Flow/Profiles/ProfileGraph.h"
#include "Main/Flow/Saves/CSettingsStates.h"
#include "Main/Flow/Saves/CSlotManagerStates.h"
#include "Main/Flow/Saves/CSlotReset.h"
#include "Main/Flow/States/COpenQuibBgn.h"
#include "Main/Flow/States/CProceed.h"

using namespace ProfileGraph;
using SaveFlow::Builder;

namespace {

typedef CGDController G;

void BuildLoadGhost(CGDController& c, CFSMState* root) {
    Builder b(root);
    auto* init = b.Make<G::CInitSlotManager>("InitSlot");
    auto* list = b.Make<G::COpenQuibBgn>("GhostList");
    if (!init || !list) return;
    list->m_pszMovie = "Menu\\attemp_vsghost.vxf";
    b.Entry(init);

    auto* noGame = b.Make<G::CProceed>("InitSlot_NoGame", list);
    auto* refresh = b.Make<G::CProceed>("InitSlot_Refresh", list);
    CFSMGroup* load = Place(list, c.SettingsLoaderCore(), "Load");
    auto* noSaved = Dialog(b, list, "NoSavedGhost", Text(), "SAVE_GHOSTSLOTSEMPTY", {"OK"});
    auto* loaded = Dialog(b, list, "LoadSuccessful", Text(), "SAVE_LOADCOMPLETED", {}, SaveFlow::eTimed);
    auto* autosaveOn = b.Make<G::CEnableAutosave>("AutoSEnab", list);
    auto* autosaveOnNotice = Dialog(b, list, "AutoSEnabDlg", Text(), "SAVE_ASENABLED", {}, SaveFlow::eTimed);
    auto* trackLocked = Dialog(b, list, "TrackLocked", Text(), Text("OL_UNPLAYABLE_GHOST", 1), {"OK"});
    auto* carLocked = Dialog(b, list, "CarLocked", Text(), Text("OL_UNPLAYABLE_GHOST", 2), {"OK"});
    auto* resetSlot4 = b.Make<G::CSlotReset>("ResetSlot4", list);
    CFSMGroup* load4 = Place(list, c.SettingsLoaderCore(), "LoadSettings4");
    auto* noDelete = Dialog(b, list, "NoDeleteGhost", Text(), "SAVE_GHOSTSLOTSEMPTY", {"OK"});
    auto* slotReset = b.Make<G::CSlotReset>("SlotReset", list);
    CFSMGroup* deletion = Place(root, c.GrpDeleteGhost(), "GhostDelete");
    auto* uninit = b.Make<G::CUninitSlotManager>("UninitSlotMng");
    auto* failedUninit = b.Make<G::CUninitSlotManager>("FailedUninitSlotMng");

    Builder::Go(init, "SKIP_LOAD", noGame, &G::AreGhostSlotEmpty);
    Builder::Go(init, "SKIP_LOAD", list);
    Builder::Go(init, "PROCEED", refresh);
    Hand(noGame, "PROCEED", list, "NO_GAME");
    Hand(refresh, "PROCEED", list, "MC_CHANGED");
    Hand(load, "BACK_MC", list, "EXIT");
    Hand(load, "SKIP_MC", list, "EXIT");
    Builder::Go(load, "PROCEED_MC", noSaved, &G::AreGhostSlotEmpty);
    Hand(load, "PROCEED_MC", list, "GHOST_FOCUSED");
    Hand(noSaved, "BTN_CHOICE1", list, "EXIT");
    Builder::Go(noSaved, "MC_CHANGED", slotReset);

    Builder::Go(list, "EXIT", failedUninit);
    Builder::Go(list, "PCBTN_Back", failedUninit);
    Builder::Go(list, "LOAD_SUCCESSFUL", loaded);
    Builder::Go(list, "GO_TO_RACE", uninit);
    Builder::Go(list, "MC_CHANGED", slotReset);
    Builder::Go(list, "NO_GAME", noSaved);
    Builder::Go(list, "DELETE_PROFILE", deletion);
    Builder::Go(list, "BTN_delete", resetSlot4);
    Builder::Go(list, "TRACK_LOCKED", trackLocked);
    Builder::Go(list, "CAR_LOCKED", carLocked);

    Builder::Go(loaded, "DLG_TIMEELAPSED", autosaveOn, &G::IsAutosaveNotEnabled);
    Hand(loaded, "DLG_TIMEELAPSED", list, "GO_TO_RACE");
    Builder::Go(autosaveOn, "PROCEED", autosaveOnNotice);
    Hand(autosaveOnNotice, "DLG_TIMEELAPSED", list, "GO_TO_RACE");
    Hand(trackLocked, "BTN_CHOICE1", list, "GHOST_FOCUSED");
    Hand(carLocked, "BTN_CHOICE1", list, "GHOST_FOCUSED");

    Builder::Go(resetSlot4, "PROCEED", load4);
    Hand(load4, "BACK_MC", list, "EXIT");
    Hand(load4, "SKIP_MC", list, "EXIT");
    Builder::Go(load4, "PROCEED_MC", noDelete, &G::AreGhostSlotEmpty);
    Hand(load4, "PROCEED_MC", list, "DELETE_PROFILE");
    Hand(noDelete, "BTN_CHOICE1", list, "GHOST_FOCUSED");
    Builder::Go(noDelete, "MC_CHANGED", resetSlot4);

    Builder::Go(deletion, "BACK", list);
    Builder::Go(deletion, "PROCEED", list);
    Builder::Go(slotReset, "PROCEED", load);
    Builder::Exit(uninit, "PROCEED", "PROCEED");
    Builder::Exit(failedUninit, "PROCEED", "BACK");
}

}  // namespace

CFSMGroup* CGDController::GrpLoadGhost() { return GroupInstance("GrpLoadGhost", &BuildLoadGhost); }
