// The practice race against chosen opponents, inside the career's selected-car background
// (it has none of its own). Entered from the practice menu it sets the menu mode and opens
// the menu; after its race it clears the race-return flags and runs the automatic save
// over the menu, which a save view follows when no driver slot could take the save.
#include "Main/Flow/CGDController.h"
#include "Main/Flow/Menus/MenuGraph.h"
#include "Main/Flow/Saves/CMCLibraryStates.h"
#include "Main/Flow/States/CProceed.h"

using namespace MenuGraph;

namespace {

typedef CGDController G;

void* Param(intptr_t value) { return reinterpret_cast<void*>(value); }

void BuildVsOpponents(CGDController& c, CFSMState* root) {
    Builder b(root);
    auto* test = b.Make<G::CProceed>("TestRaceEnd");
    if (!test) return;
    b.Entry(test);
    auto* setMode = b.Make<G::CProceed>("SetVsOpponentsMode");
    auto* menu = Screen(b, "ZVsOpponentsMenu", nullptr, "Menu\\vsopponents_menu.vxf");
    if (!setMode || !menu) return;
    CFSMGroup* autosave = Place(menu, c.SetAutoSave(), "VsAutosave");
    CFSMGroup* viewSave = Place(root, c.AutoSaveView(), "VsViewSave");
    auto* uninit = b.Make<G::CMCUninit>("VsUninitSlot");

    test->AddNormalTransitionEx("PROCEED", &G::IsRaceEndOnVsOpponents, autosave, Param(1));
    Builder::Go(test, "PROCEED", setMode);
    setMode->AddNormalTransitionEx("PROCEED", &G::SetMenuMode, menu, Param(CDUX_GameModel::eMM_VersusOpponents));
    Builder::Exit(menu, "PCBTN_confirm", "PROCEED");
    Builder::Exit(menu, "PCBTN_back", "BACK");
    Builder::Go(menu, "GOTO_SAVE", viewSave);
    Builder::Go(autosave, "PROCEED_MC", menu);
    Hand(autosave, "GOTO_SAVE", menu, "GOTO_SAVE");
    Builder::Go(viewSave, "BACK_MC", uninit);
    Builder::Go(viewSave, "BACK", uninit);
    Builder::Go(viewSave, "PROCEED", uninit);
    Builder::Go(uninit, "PROCEED", menu);
}

}  // namespace

CFSMGroup* CGDController::GrpZVsOpponents() { return GroupInstance("GrpZVsOpponents", &BuildVsOpponents); }
