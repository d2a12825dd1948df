// The profile save view and the autosave view: the driver slots of the save on one
// screen; a slot chosen ("OK") is warned about when the settings changed since the last
// write and when it is in use, then the career and the settings go into the save image
// and the save is written. A failed store empties the slots and reads the save again. The
// autosave view asks, wherever the player backs out, whether autosave is to be given up.
#include "Main/Flow/CGDController.h"
#include "Main/Flow/Profiles/ProfileGraph.h"
#include "Main/Flow/Saves/CGameSaver.h"
#include "Main/Flow/Saves/CSettingsStates.h"
#include "Main/Flow/Saves/CSlotReset.h"
#include "Main/Flow/States/COpenQuibBgn.h"

using namespace ProfileGraph;
using SaveFlow::Builder;

namespace {

typedef CGDController G;

void BuildView(CGDController& c, CFSMState* root, bool autosave) {
    Builder b(root);
    auto* select = b.Make<G::COpenQuibBgn>("SelectGame");
    if (!select) return;
    select->m_pszMovie = "Menu\\view_driver.vxf";
    b.Entry(select);

    auto* overwrite = Dialog(b, select, "WarningOverwrite", Text(), "SAVE_OVERWRITE", {"NO", "YES"});
    auto* record = Dialog(b, select, "WarningRecord", Text(), "SAVE_SETMCCNGOWR", {"NO", "YES"});
    auto* saveGame = b.Make<G::CGameSaver>("SaveGame", select);
    auto* saveSettings = b.Make<G::CSaveSettings>("SaveSettings", select);
    auto* slotReset = b.Make<G::CSlotReset>("SlotReset", select);
    CFSMGroup* reload = Place(select, c.SettingsLoaderCore(), "ReloadGame");
    CFSMGroup* write = Place(select, c.SettingsSaverCore(), "WriteOnMC");
    G::CZDialog* warn =
        autosave ? Dialog(b, select, "WarnAutosaveDis", Text(), "SAVE_ASDISABLERQ", {"NO", "YES"}) : nullptr;

    Builder::Exit(select, "EXIT", "BACK");
    Builder::Exit(select, "EXIT_MC", "BACK_MC");
    if (autosave)
        Builder::Go(select, "PCBTN_BACK", warn);
    else
        Builder::Exit(select, "PCBTN_BACK", "BACK");
    Builder::Exit(select, "SAVE_OK", "PROCEED");
    Builder::Go(select, "OK", record, &G::IsMCSettingsChanged);
    Builder::Go(select, "OK", overwrite, &G::IsSlotInUse);
    Builder::Go(select, "OK", saveGame);
    Builder::Go(select, "MC_CHANGED", slotReset);

    Builder::Go(overwrite, "BTN_CHOICE1", select);
    Builder::Go(overwrite, "BTN_CHOICE2", saveGame);
    Hand(overwrite, "MC_CHANGED", select, "MC_CHANGED");
    Builder::Go(record, "BTN_CHOICE1", select);
    Builder::Go(record, "BTN_CHOICE2", overwrite, &G::IsSlotInUse);
    Builder::Go(record, "BTN_CHOICE2", saveGame);
    Hand(record, "MC_CHANGED", select, "MC_CHANGED");

    Builder::Go(saveGame, "BACK", slotReset);
    Builder::Go(saveGame, "PROCEED", saveSettings);
    Builder::Go(saveSettings, "BACK", slotReset);
    Builder::Go(saveSettings, "PROCEED", write);
    Builder::Go(slotReset, "PROCEED", reload);

    if (autosave)
        Builder::Go(reload, "BACK_MC", warn);
    else
        Hand(reload, "BACK_MC", select, "EXIT");
    Hand(reload, "SKIP_MC", select, "SAVE_FOCUSED");
    Hand(reload, "PROCEED_MC", select, "SAVE_FOCUSED");
    Hand(write, "PROCEED_MC", select, "SAVE_OK");
    if (autosave)
        Builder::Go(write, "BACK_MC", warn);
    else
        Hand(write, "BACK_MC", select, "EXIT_MC");
    if (!autosave) return;

    auto* off = b.Make<G::CDisableAutosave>("AutosaveDis", select);
    auto* offNotice = Dialog(b, select, "AutoSDisDlg", Text(), "SAVE_ASDISABLED", {}, SaveFlow::eTimed);
    Hand(warn, "BTN_CHOICE1", select, "SAVE_FOCUSED");
    Builder::Go(warn, "BTN_CHOICE2", off);
    Builder::Go(off, "PROCEED", offNotice);
    Hand(offNotice, "DLG_TIMEELAPSED", select, "EXIT_MC");
}

void BuildSave(CGDController& c, CFSMState* root) { BuildView(c, root, false); }
void BuildAutoSave(CGDController& c, CFSMState* root) { BuildView(c, root, true); }

}  // namespace

CFSMGroup* CGDController::BuildProfileSave() { return GroupInstance("BuildProfileSave", &BuildSave); }
CFSMGroup* CGDController::AutoSaveView() { return GroupInstance("AutoSaveView", &BuildAutoSave); }
