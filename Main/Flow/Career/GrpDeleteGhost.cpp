// The ghost deletion screen: a used slot picked ("OK") is asked about, then erased from
// the save image and the save written with the delete saver; the screen stays open for
// further deletions. An empty slot picked is said to be empty. A change of the device
// reads the save again with the screen open.
#include "Main/Flow/CGDController.h"
#include "Main/Flow/Career/CGhostBrazer.h"
#include "Main/Flow/Profiles/ProfileGraph.h"
#include "Main/Flow/Saves/CSlotReset.h"
#include "Main/Flow/States/COpenQuibBgn.h"

using namespace ProfileGraph;
using SaveFlow::Builder;

namespace {

typedef CGDController G;

void BuildDeleteGhost(CGDController& c, CFSMState* root) {
    Builder b(root);
    auto* list = b.Make<G::COpenQuibBgn>("GhostList");
    if (!list) return;
    list->m_pszMovie = "Menu\\delete_ghost.vxf";
    b.Entry(list);

    auto* warning = Dialog(b, list, "WarningDelete", Text(), "SAVE_GHOSTDELETE", {"NO", "YES"});
    auto* noSaved = Dialog(b, list, "NoSavedGhost", Text(), "SAVE_GHOSTSLOTSEMPTY", {"OK"});
    auto* erase = b.Make<G::CGhostBrazer>("DeleteGame", list);
    auto* slotReset = b.Make<G::CSlotReset>("SlotReset", list);
    CFSMGroup* reload = Place(list, c.SettingsLoaderCore(), "ReloadGame");
    CFSMGroup* write = Place(list, c.SettingsDeleteSaver(), "WriteOnMC");

    Builder::Exit(list, "EXIT", "BACK");
    Builder::Exit(list, "SAVE_OK", "PROCEED");
    Builder::Exit(list, "PCBTN_BACK", "BACK");
    Builder::Go(list, "OK", warning, &G::IsSlotInUse);
    Builder::Go(list, "OK", noSaved);
    Builder::Go(list, "MC_CHANGED", slotReset);

    Builder::Go(noSaved, "BTN_CHOICE1", list);
    Builder::Go(noSaved, "MC_CHANGED", slotReset);
    Builder::Go(warning, "BTN_CHOICE1", list);
    Builder::Go(warning, "BTN_CHOICE2", erase);
    Builder::Go(warning, "MC_CHANGED", slotReset);
    Builder::Go(erase, "BACK", slotReset);
    Builder::Go(erase, "PROCEED", write);
    Hand(write, "PROCEED_MC", list, "GHOST_FOCUSED");
    Hand(write, "BACK_MC", list, "EXIT");
    Builder::Go(slotReset, "PROCEED", reload);
    Hand(reload, "BACK_MC", list, "EXIT");
    Hand(reload, "SKIP_MC", list, "EXIT");
    Hand(reload, "PROCEED_MC", list, "SAVE_FOCUSED");
}

}  // namespace

CFSMGroup* CGDController::GrpDeleteGhost() { return GroupInstance("GrpDeleteGhost", &BuildDeleteGhost); }
