// The time-attack hub of the career's practice menu: the race against the clock, the
// race against a saved ghost, the scoreboard. After a time-attack race (autosave on) the
// race-return flags are cleared and the autosave runs over the hub; then, when the race
// recorded a best ghost, the player is offered to store it in a ghost slot; every end of
// the offer discards both current ghosts before the hub shows again. With autosave given
// up the hub opens at once, the flags kept and nothing offered.
#include <cstdint>

#include "Main/Flow/CGDController.h"
#include "Main/Flow/Career/CGhostMngReset.h"
#include "Main/Flow/Career/CSelectedCarBackground.h"
#include "Main/Flow/Profiles/ProfileGraph.h"
#include "Main/Flow/Saves/CMCLibraryStates.h"
#include "Main/Flow/States/CBackground.h"
#include "Main/Flow/States/COpenQuibBgn.h"
#include "Main/Flow/States/CProceed.h"
#include "Main/Model/CDUX_GameModel.h"

using namespace ProfileGraph;
using SaveFlow::Builder;

namespace {

typedef CGDController G;

void SetBackground(G::CBackground* background, const char* movie, const char* scene) {
    background->m_pszMovie = movie;
    background->m_pszUnderTexture = "background";
    background->m_pszOverTexture = "mask";
    background->m_pszScene = scene;
}

void BuildTimeAssault(CGDController& c, CFSMState* root) {
    Builder b(root);
    auto* test = b.Make<G::CProceed>("TestRaceEnd");
    auto* carBackground = b.Make<G::CSelectedCarBackground>("TA_Background");
    auto* hub = carBackground ? b.Make<G::COpenQuibBgn>("VS_Clock_Menu", carBackground) : nullptr;
    if (!test || !hub) return;
    SetBackground(carBackground, "SfMenu", "Tracks\\CarSel\\CarSel.rws");
    hub->m_pszMovie = "Menu\\VS_Clock_Menu.vxf";
    b.Entry(test);

    CFSMGroup* vsClock = Place(carBackground, c.GrpTimeAssaultMenu(), "TA_Menu");
    CFSMGroup* autosave = Place(hub, c.SetAutoSave(), "TAAutosave");
    auto* offer = Dialog(b, hub, "TA_Record", Text(), Text("TA_SAVE_GHOST", 0), {"YES", "NO"});
    auto* sure = Dialog(b, hub, "TA_Record_Sure", Text(), Text("TA_SAVE_GHOST", 1), {"NO", "YES"});
    auto* offerDone = b.Make<G::CProceed>("TA_RecordDone", hub);
    auto* noCarBackground = b.Make<G::CHideSelectedCarBackground>("ZNoCarBackground");
    auto* scoreboard = noCarBackground ? b.Make<G::COpenQuibBgn>("TA_Scoreboard", noCarBackground) : nullptr;
    if (noCarBackground) SetBackground(noCarBackground, "sfmenu", nullptr);
    if (scoreboard) scoreboard->m_pszMovie = "Menu\\vs_clock_scoreboard.vxf";
    CFSMGroup* loadGhost = noCarBackground ? Place(noCarBackground, c.GrpLoadGhost(), "TA_LoadGhost") : nullptr;
    CFSMGroup* viewSave = Place(root, c.AutoSaveView(), "TAViewSave");
    auto* uninit = b.Make<G::CMCUninit>("TAUninitSlot");
    CFSMGroup* saveGhost = Place(root, c.GrpSaveGhost(), "TA_SaveGhost");
    auto* reset = b.Make<G::CGhostMngReset>("TA_RecordReset");

    Builder::Go(test, "PROCEED", hub, &FSMIsAutosaveDisabled);
    test->AddNormalTransitionEx("PROCEED", &G::IsRaceEndOnTimeAssault, autosave, reinterpret_cast<void*>(uintptr_t{1}));
    Builder::Go(test, "PROCEED", hub);

    Builder::Exit(hub, "PCBTN_BACK", "BACK");
    Builder::Go(hub, "BTN_at_ghost", loadGhost);
    Builder::Go(hub, "BTN_vs_clock_at", vsClock);
    Builder::Go(hub, "BTN_vs_clsc", scoreboard);
    Builder::Go(hub, "GOTO_SAVE", viewSave);
    Builder::Go(hub, "SAVE_GHOST", saveGhost);
    Builder::Go(scoreboard, "PCBTN_BACK", hub);
    Builder::Go(loadGhost, "BACK", hub);
    Builder::Exit(loadGhost, "PROCEED", "PROCEED");
    Builder::Exit(vsClock, "PROCEED", "PROCEED");
    Builder::Go(vsClock, "BACK", hub);

    Builder::Go(autosave, "PROCEED_MC", offerDone);
    Hand(autosave, "GOTO_SAVE", hub, "GOTO_SAVE");
    Builder::Go(viewSave, "BACK_MC", uninit);
    Builder::Go(viewSave, "BACK", uninit);
    Builder::Go(viewSave, "PROCEED", uninit);
    Builder::Go(uninit, "PROCEED", offerDone);
    Builder::Go(offerDone, "PROCEED", offer, &G::IsABestGhost);
    Builder::Go(offerDone, "PROCEED", reset);
    Hand(offer, "BTN_CHOICE1", hub, "SAVE_GHOST");
    Builder::Go(offer, "BTN_CHOICE2", sure);
    Builder::Go(sure, "BTN_CHOICE1", offer);
    Builder::Go(sure, "BTN_CHOICE2", reset);
    Builder::Go(saveGhost, "BACK", reset);
    Builder::Go(reset, "PROCEED", hub);
}

}  // namespace

CFSMGroup* CGDController::GrpTimeAssault() { return GroupInstance("GrpTimeAssault", &BuildTimeAssault); }
