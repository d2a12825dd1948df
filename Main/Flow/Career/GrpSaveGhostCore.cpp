// The ghost save screen: the save read (unless held) with the list open, a slot picked
// ("SAVE"), asked about when it holds a ghost, the recorded ghost stored there and the
// save written, stored or not; a finished write closes the screen ("EXIT"), which ends
// the group with "BACK", its only exit. Backing out asks before the ghost is given up.
#include "Main/Flow/CGDController.h"
#include "Main/Flow/Career/CGhostSaver.h"
#include "Main/Flow/Profiles/ProfileGraph.h"
#include "Main/Flow/Saves/CSlotManagerStates.h"
#include "Main/Flow/Saves/CSlotReset.h"
#include "Main/Flow/States/COpenQuibBgn.h"
#include "Main/Flow/States/CProceed.h"

using namespace ProfileGraph;
using SaveFlow::Builder;

namespace {

typedef CGDController G;

void BuildSaveGhostCore(CGDController& c, CFSMState* root) {
    Builder b(root);
    auto* init = b.Make<G::CInitSlotManager>("InitSlot");
    auto* list = b.Make<G::COpenQuibBgn>("GhostList");
    if (!init || !list) return;
    list->m_pszMovie = "Menu\\view_save_ghost.vxf";
    b.Entry(init);

    auto* refresh = b.Make<G::CProceed>("InitSlot_Refresh", list);
    CFSMGroup* load = Place(list, c.SettingsLoaderCore(), "Load");
    auto* loseData = Dialog(b, list, "LoseData", Text(), "SAVE_GHOST_EXIT", {"NO", "YES"});
    auto* overwrite = Dialog(b, list, "WarningOverwrite", Text(), "SAVE_GHOSTOVERWRITE", {"NO", "YES"});
    auto* store = b.Make<G::CGhostSaver>("SaveGhost", list);
    CFSMGroup* write = Place(list, c.SettingsSaverCore(), "SaveOnMC");
    auto* slotReset = b.Make<G::CSlotReset>("SlotReset", list);

    Builder::Go(init, "SKIP_LOAD", list);
    Builder::Go(init, "PROCEED", refresh);
    Hand(refresh, "PROCEED", list, "MC_CHANGED");
    Hand(load, "BACK_MC", list, "EXIT");
    Hand(load, "SKIP_MC", list, "GHOST_FOCUSED");
    Hand(load, "PROCEED_MC", list, "GHOST_FOCUSED");

    Builder::Exit(list, "EXIT", "BACK");
    Builder::Go(list, "PCBTN_Back", loseData);
    Builder::Go(list, "SAVE", overwrite, &G::IsGhostSlotInUse);
    Builder::Go(list, "SAVE", store);
    Builder::Go(list, "MC_CHANGED", slotReset);

    Hand(loseData, "BTN_CHOICE1", list, "GHOST_FOCUSED");
    Hand(loseData, "BTN_CHOICE2", list, "EXIT");
    Hand(overwrite, "BTN_CHOICE1", list, "GHOST_FOCUSED");
    Builder::Go(overwrite, "BTN_CHOICE2", store);
    Builder::Go(overwrite, "MC_CHANGED", slotReset);
    // A store that failed still writes the save: what the image holds is kept on the
    // device either way.
    Builder::Go(store, "PROCEED", write);
    Builder::Go(store, "BACK", write);
    Hand(write, "PROCEED_MC", list, "EXIT");
    Builder::Go(write, "BACK_MC", slotReset);
    Builder::Go(slotReset, "PROCEED", load);
}

}  // namespace

CFSMGroup* CGDController::GrpSaveGhostCore() { return GroupInstance("GrpSaveGhostCore", &BuildSaveGhostCore); }
