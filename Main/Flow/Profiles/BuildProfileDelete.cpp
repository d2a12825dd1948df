// The profile delete view: a used slot chosen ("OK") is asked about, then erased from the
// save image and the save written with the delete saver; the view stays open for further
// deletions. An empty slot chosen is said to be empty.
#include "Main/Flow/CGDController.h"
#include "Main/Flow/Profiles/ProfileGraph.h"
#include "Main/Flow/Saves/CGameBrazer.h"
#include "Main/Flow/Saves/CSlotReset.h"
#include "Main/Flow/States/COpenQuibBgn.h"

using namespace ProfileGraph;
using SaveFlow::Builder;

namespace {

typedef CGDController G;

void BuildDeleteView(CGDController& c, CFSMState* root) {
    Builder b(root);
    auto* select = b.Make<G::COpenQuibBgn>("SelectGame");
    if (!select) return;
    select->m_pszMovie = "Menu\\delete_driver.vxf";
    b.Entry(select);

    auto* warning = Dialog(b, select, "WarningDelete", Text(), "SAVE_SLOTDELETE", {"NO", "YES"});
    auto* noGame = Dialog(b, select, "NoGame", Text(), "SAVE_SLOTEMPTY", {"OK"});
    auto* erase = b.Make<G::CGameBrazer>("DeleteGame", select);
    auto* slotReset = b.Make<G::CSlotReset>("SlotReset", select);
    CFSMGroup* reload = Place(select, c.SettingsLoaderCore(), "ReloadGame");
    CFSMGroup* write = Place(select, c.SettingsDeleteSaver(), "WriteOnMC");

    Builder::Exit(select, "EXIT", "BACK");
    Builder::Exit(select, "SAVE_OK", "PROCEED");
    Builder::Exit(select, "PCBTN_BACK", "BACK");
    Builder::Go(select, "OK", warning, &G::IsSlotInUse);
    Builder::Go(select, "OK", noGame);
    Builder::Go(select, "MC_CHANGED", slotReset);

    Builder::Go(warning, "BTN_CHOICE1", select);
    Builder::Go(warning, "BTN_CHOICE2", erase);
    Builder::Go(warning, "MC_CHANGED", slotReset);
    Builder::Go(noGame, "BTN_CHOICE1", select);
    Builder::Go(noGame, "MC_CHANGED", slotReset);
    Builder::Go(erase, "BACK", slotReset);
    Builder::Go(erase, "PROCEED", write);
    Builder::Go(slotReset, "PROCEED", reload);

    Hand(reload, "BACK_MC", select, "EXIT");
    Hand(reload, "SKIP_MC", select, "EXIT");
    Hand(reload, "PROCEED_MC", select, "SAVE_FOCUSED");
    Hand(write, "PROCEED_MC", select, "SAVE_FOCUSED");
    Hand(write, "BACK_MC", select, "EXIT");
}

}  // namespace

CFSMGroup* CGDController::BuildProfileDelete() { return GroupInstance("BuildProfileDelete", &BuildDeleteView); }
