// The two-player menu: a single race, a tournament or a survivor run, each with its
// set-up screen in the car-selection world; the menu's buttons set the menu mode the race
// is started in, and backing out of the menu clears it. After a two-player race the
// entry clears the race-return flags and the menu opens again.
#include "Main/Flow/CGDController.h"
#include "Main/Flow/Menus/MenuGraph.h"
#include "Main/Flow/States/CProceed.h"

using namespace MenuGraph;

namespace {

typedef CGDController G;

void* Param(intptr_t value) { return reinterpret_cast<void*>(value); }

void BuildMultiPlayer(CGDController&, CFSMState* root) {
    Builder b(root);
    auto* test = b.Make<G::CProceed>("TestRaceEnd");
    if (!test) return;
    b.Entry(test);
    auto* menuBackground = Background(b, "MultiBackground", "SfMenu", true);
    auto* menu = Screen(b, "ZMultiPlayerMenu", menuBackground, "Menu\\multiplayer_menu.vxf");
    auto* survivorMenu = Screen(b, "ZSurvivorMenu", menuBackground, "Menu\\survivor_Menu.vxf");
    auto* listBackground = Background(b, "TourSelBackground", "SfMenu", true);
    auto* tournaments = Screen(b, "ZTournamentSelection", listBackground, "Menu\\tournament_selection.vxf");
    auto* carBackground = Background(b, "CarBackground", "sfmenu", true, "Tracks\\CarSel\\CarSel.rws");
    auto* single = Screen(b, "ZQuickRaceFormation", carBackground, "Menu\\single_race_mode.vxf");
    auto* tournament = Screen(b, "ZTournamentFormation", carBackground, "Menu\\tournament_mode.vxf");
    auto* survivor = Screen(b, "ZSurvivor", carBackground, "Menu\\survivor_selection.vxf");
    if (!menu || !survivorMenu || !tournaments || !single || !tournament || !survivor) return;

    test->AddNormalTransitionEx("PROCEED", &G::IsRaceEndOnMultiPlayer, menu, Param(1));
    Builder::Go(test, "PROCEED", menu);
    menu->AddNormalTransitionEx("BTN_pro1", &G::SetMenuMode, single, Param(0x900));
    menu->AddNormalTransitionEx("BTN_pro2", &G::SetMenuMode, tournaments, Param(0x807));
    menu->AddNormalTransitionEx("BTN_pro3", &G::SetMenuMode, survivorMenu, Param(0x806));
    menu->AddGroupTransitionEx("PCBTN_back", &G::SetMenuMode, "BACK", Param(0));
    Builder::Go(tournaments, "PCBTN_Confirm", tournament);
    Builder::Go(tournaments, "PCBTN_back", menu);
    Builder::Go(survivorMenu, "PCBTN_Confirm", survivor);
    Builder::Go(survivorMenu, "PCBTN_back", menu);
    Builder::Exit(survivor, "PCBTN_Confirm", "PROCEED");
    Builder::Go(survivor, "PCBTN_back", survivorMenu);
    Builder::Exit(single, "PCBTN_Confirm", "PROCEED");
    Builder::Go(single, "PCBTN_back", menu);
    Builder::Exit(tournament, "PCBTN_Confirm", "PROCEED");
    Builder::Go(tournament, "PCBTN_back", tournaments);
}

}  // namespace

CFSMGroup* CGDController::GrpZMultiPlayer() { return GroupInstance("GrpZMultiPlayer", &BuildMultiPlayer); }
