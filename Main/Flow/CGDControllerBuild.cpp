// The top level of the game's flow: the boot chain (strap reminder, legal notice, the two
// logo films with the career's two loading steps between them), the parents that hold the
// fonts, the dialog movies, the RAM drive and the preloaded menus for everything below
// them, the menu hub, and the chain around a race. Each state's transitions are added in
// the order they are tried.
#include "FSMLib/CFSMGroup.h"
#include "Main/Flow/CGDController.h"
#include "Main/Flow/Menus/CStartupStates.h"
#include "Main/Flow/Profiles/ProfileGraph.h"
#include "Main/Flow/Race/CRaceChainStates.h"
#include "Main/Flow/Saves/SaveFlowBuilder.h"
#include "Main/Flow/States/CBackground.h"
#include "Main/Flow/States/COpenQuib.h"
#include "Main/Flow/States/COpenQuibBgn.h"
#include "Main/Flow/States/COpenQuibMFiles.h"
#include "Main/Flow/States/CProceed.h"
#include "Main/Flow/States/CQibMenuPreload.h"
#include "Main/Flow/States/CQibResources.h"
#include "Main/Flow/States/CRamDriveCleaner.h"

using ProfileGraph::Place;
using SaveFlow::Builder;

namespace {

// Builds the whole state tree once, then wires it with named events and guards. Nesting decides
// what stays active: states under the menu preload share its menus, while the states that create
// and run a race hang one level further out, beside the RAM drive. After boot, control circles
// from the hub through race creation, the race and its aftermath back to the hub. Guards on the
// controller pick the way after a race, so the order in which transitions are added is part of the
// logic.
typedef CGDController G;

// The menus' fonts, in their slots.
const char* const kFonts[] = {"Euromode14", "Euromode15b", "Euromode19b", "Euromode16", "Euromode17b", "Euromode24b"};
// The dialogs' movies, kept in memory from the start on.
const char* const kDialogMovies[] = {"Menu\\dialog1.vxf", "Menu\\dialog2.vxf", "Menu\\dialog3.vxf"};

// A state of kind T named name, at the top of the machine or under parent.
template <class T>
T* Make(CFSMMachine& machine, const char* name, CFSMState* parent = nullptr) {
    T* state = NOX_NEW T;
    if (!state) return nullptr;
    state->SetName(name);
    // A null parent means the top of the machine, not an error. A caller whose parent may have
    // failed to allocate must test it first, or the child would silently land at the top level.
    if (parent)
        parent->AddState(state);
    else
        machine.AddState(state);
    return state;
}

}  // namespace

// Works in three passes: create and nest the states, fill in their movies and lists, then add the
// transitions. The transitions come last because they need the pointers to both ends.
void CGDController::Build() {
    CFSMMachine& m = *this;
    auto* startGame = Make<CStartGame>(m, "StartGame");
    if (!startGame) return;
    SetInitialState(startGame);
    auto* strap = Make<COpenQuibBgn>(m, "ZStrapReminder");
    auto* legals = Make<COpenQuib>(m, "ZSLegals");
    auto* copperfox = Make<CBackground>(m, "Copperfox");
    // The splash is nested in its background, and the boot chain targets the splash rather than
    // the background. The loading step that follows sits at the top of the machine, outside that
    // background.
    auto* copperfoxSplash = copperfox ? Make<COpenQuibBgn>(m, "ZSCopperfox", copperfox) : nullptr;
    auto* initRPG1 = Make<CInitRPG_1>(m, "InitRPG_1");
    auto* varnholte = Make<CBackground>(m, "Varnholte");
    auto* varnholteSplash = varnholte ? Make<COpenQuibBgn>(m, "ZSVarnholte", varnholte) : nullptr;
    auto* initRPG2 = Make<CInitRPG_2>(m, "InitRPG_2");
    auto* endSplash = Make<CEndSplash>(m, "EndSplash");
    auto* endIntro = Make<CEndIntro>(m, "EndIntro");

    auto* fonts = Make<CQibResources>(m, "QIBFonts");
    auto* dialogs = fonts ? Make<COpenQuibMFiles>(m, "QibFileCaching", fonts) : nullptr;
    auto* ramDrive = dialogs ? Make<CRamDriveCleaner>(m, "RamDriveCache", dialogs) : nullptr;
    auto* startLoading = ramDrive ? Make<COpenQuib>(m, "ZStartLoading", ramDrive) : nullptr;
    auto* menus = ramDrive ? Make<CQibMenuPreload>(m, "QibMenuPreload", ramDrive) : nullptr;
    // Testing the innermost states is enough for their ancestors: a non-null startLoading proves
    // that ramDrive, dialogs and fonts exist, and a non-null copperfoxSplash proves copperfox. The
    // field assignments below rely on this.
    if (!strap || !legals || !copperfoxSplash || !varnholteSplash || !startLoading || !menus) return;

    CFSMGroup* hub = Place(menus, GrpZMenuBefRace(), "ZMenuBefRace");
    auto* stopMusic = hub ? Make<CProceed>(m, "StopMusic", hub) : nullptr;
    auto* tournament = Make<CProceed>(m, "MPTournamentEvaluation", menus);
    auto* endLoading = Make<CEndLoading>(m, "EndLoading", menus);
    // This state, SafeStopMusic and the race hang under dialogs, not menus, so going to a race
    // leaves the preloaded menus and the RAM drive state while fonts and dialog movies stay.
    // DestroyQuickRace is under menus, so the way back enters them again.
    auto* createRace = Make<CCreateQuickRace>(m, "CreateQuickRace", dialogs);
    auto* safeStopMusic = Make<CSafeStopMusic>(m, "SafeStopMusic", dialogs);
    CFSMGroup* race = Place(dialogs, BuildQuickRace(), "QuickRace");
    auto* destroyRace = Make<CDestroyQuickRace>(m, "DestroyQuickRace", menus);
    CFSMGroup* afterCareer = Place(menus, GrpZMenuAftRaceDynasty(), "ZMenuAftRaceDynasty");
    CFSMGroup* afterChallenge = Place(menus, GrpZMenuAftRaceChallenge(), "ZMenuAftRaceChallenge");

    strap->m_pszMovie = "Menu\\Strap_Reminder.vxf";
    legals->m_pszMovie = "Menu\\legal.vxf";
    copperfox->m_pszMovie = "Copperfo";
    copperfox->m_bPlayOnce = true;
    copperfoxSplash->m_pszMovie = "Menu\\splash.vxf";
    varnholte->m_pszMovie = "Varnholt";
    varnholte->m_bPlayOnce = true;
    varnholteSplash->m_pszMovie = "Menu\\splash.vxf";
    for (const char* font : kFonts) fonts->AddFont(font);
    for (const char* movie : kDialogMovies) dialogs->AddFile(movie, true);
    startLoading->m_pszMovie = "Menu\\loading_start.vxf";
    menus->m_pszFilesList = "data\\menufiles.xml";
    menus->m_pszPagesList = "data\\menupages.xml";
    menus->m_pszTexturesList = "data\\menutextures.xml";
    menus->m_bHoldSaveManager = true;

    Builder::Go(startGame, "SKIPINTRO", strap);
    Builder::Go(startGame, "PROCEED", strap);
    Builder::Go(strap, "PROCEED", legals);
    Builder::Go(legals, "PROCEED", copperfoxSplash);
    Builder::Go(copperfoxSplash, "PROCEED", initRPG1);
    Builder::Go(initRPG1, "PROCEED", varnholteSplash);
    Builder::Go(varnholteSplash, "PROCEED", initRPG2);
    Builder::Go(initRPG2, "PROCEED", endSplash);
    Builder::Go(endSplash, "PROCEED", endIntro);
    Builder::Go(endIntro, "PROCEED", startLoading);
    // This step leaves on MOVIEEND, unlike the PROCEED steps before it; a PROCEED here matches no
    // transition added in this function.
    Builder::Go(startLoading, "MOVIEEND", hub);
    Builder::Go(hub, "PROCEED", stopMusic);
    Builder::Go(stopMusic, "PROCEED", createRace);
    Builder::Go(createRace, "PROCEED", safeStopMusic);
    Builder::Go(safeStopMusic, "PROCEED", race);
    Builder::Go(destroyRace, "PROCEED", hub);
    Builder::Go(tournament, "PROCEED", destroyRace, &G::IsMPTournamentOver);
    // Reached only when the guard above fails: an unfinished tournament goes straight to the next
    // race, passing neither DestroyQuickRace nor the hub.
    Builder::Go(tournament, "PROCEED", createRace);
    // The first guard that passes wins. With the tournament guard false and the tutorial guard
    // true, the second line leads to destroyRace and the career and challenge menus are not tried.
    // The unguarded line must stay last, or it would hide the guarded ones.
    Builder::Go(endLoading, "PROCEED", tournament, &G::IsOnMPTournamentMode);
    Builder::Go(endLoading, "PROCEED", destroyRace, &G::IsOnTutorialMode);
    Builder::Go(endLoading, "PROCEED", afterCareer, &G::IsOnDynastyMode);
    Builder::Go(endLoading, "PROCEED", afterChallenge, &G::IsOnChallengesMode);
    Builder::Go(endLoading, "PROCEED", destroyRace);
    // Must precede the unguarded PROCEED from the race below, which otherwise would always win and
    // skip EndLoading with its after-race menus.
    Builder::Go(race, "PROCEED", endLoading, &G::IsEndLoadingRequired);
    // An interrupted race goes directly to destruction, whatever the mode, so no after-race menu
    // or tournament evaluation runs.
    Builder::Go(race, "RACE_INTERRUPTD", destroyRace);
    Builder::Go(race, "PROCEED", destroyRace);
    Builder::Go(afterCareer, "PROCEED", destroyRace);
    Builder::Go(afterChallenge, "PROCEED", destroyRace);
}
