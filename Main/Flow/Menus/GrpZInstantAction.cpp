// The quick-race menu: straight back to the menu after a quick race, otherwise through
// the step that sets the quick-race menu mode. A confirmed set-up leaves the group with
// "PROCEED" (the race starts), going back with "BACK".
#include "FSMLib/CFSMGroup.h"
#include "Main/Flow/CGDController.h"
#include "Main/Flow/Menus/HubGraph.h"
#include "Main/Flow/Saves/SaveFlowBuilder.h"
#include "Main/Flow/States/CBackground.h"
#include "Main/Flow/States/COpenQuibBgn.h"
#include "Main/Flow/States/CProceed.h"
#include "Main/Model/CDUX_GameModel.h"

using HubGraph::GoEx;
using SaveFlow::Builder;

namespace {

typedef CGDController G;

void BuildInstantAction(CGDController&, CFSMState* root) {
    Builder b(root);
    auto* test = b.Make<G::CProceed>("TestRaceEnd");
    b.Entry(test);
    auto* setMode = b.Make<G::CProceed>("SetInstantActionMode");
    auto* background = b.Make<G::CBackground>("Background");
    auto* menu = background ? b.Make<G::COpenQuibBgn>("ZQuickRaceMenu", background) : nullptr;
    if (!menu) return;
    background->m_pszMovie = "sfmenu";
    background->m_pszUnderTexture = "background";
    background->m_pszOverTexture = "mask";
    background->m_pszScene = "Tracks\\CarSel\\CarSel.rws";
    menu->m_pszMovie = "Menu\\quick_race_menu.vxf";

    GoEx(test, "PROCEED", &G::IsRaceEndOnInstantAction, 1, menu);
    Builder::Go(test, "PROCEED", setMode);
    GoEx(setMode, "PROCEED", &G::SetMenuMode, CDUX_GameModel::eMM_QuickRace, menu);
    Builder::Exit(menu, "PCBTN_confirm", "PROCEED");
    Builder::Exit(menu, "PCBTN_back", "BACK");
}

}  // namespace

CFSMGroup* CGDController::GrpZInstantAction() { return GroupInstance("GrpZInstantAction", &BuildInstantAction); }
