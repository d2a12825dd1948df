// The menu hub: the end of the start (save check, settings, start page), the start and
// main pages, and the mode groups. Its entry test sends the player back, after a race,
// into the group of the mode the race was started from (the tests pass no parameter, so
// the flags stay for the group's own entry test); with no race ended the start goes on.
// A group "PROCEED" raised inside (a confirmed race set-up, the start page's screen
// saver) leaves the hub for the race.
#include <initializer_list>

#include "FSMLib/CFSMGroup.h"
#include "Main/Flow/CGDController.h"
#include "Main/Flow/Menus/CStartupStates.h"
#include "Main/Flow/Menus/HubGraph.h"
#include "Main/Flow/Profiles/ProfileGraph.h"
#include "Main/Flow/Saves/CSettingsStates.h"
#include "Main/Flow/Saves/CSlotManagerStates.h"
#include "Main/Flow/Saves/SaveFlowBuilder.h"
#include "Main/Flow/States/CBackground.h"
#include "Main/Flow/States/COpenQuibBgn.h"
#include "Main/Flow/States/CProceed.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Saves/CDUX_WIISavingSupport.h"
#include "QuibPlayer/Views/CQW_ZView.h"

using HubGraph::ExitEx;
using HubGraph::GoEx;
using ProfileGraph::Place;
using SaveFlow::Builder;

namespace {

typedef CGDController G;

void BuildMenuBefRace(CGDController& c, CFSMState* root) {
    Builder b(root);
    auto* test = b.Make<G::CProceed>("TestRaceEnd");
    b.Entry(test);
    auto* endLoading = b.Make<G::CEndLoading>("ZEndStartLoading");
    auto* language = b.Make<G::CProceed>("ZLanguageMenu");
    auto* dialogs = b.Make<G::CBackground>("ZInitBackground");
    auto* initSlots = dialogs ? b.Make<G::CInitSlotManager>("InitSlots", dialogs) : nullptr;
    CFSMGroup* check = dialogs ? Place(dialogs, c.SettingsFirstLoad(), "CheckSettings") : nullptr;
    auto* loadSettings = dialogs ? b.Make<G::CLoadSettings>("LoadSettings", dialogs) : nullptr;
    auto* uninitSlots = dialogs ? b.Make<G::CUninitSlotManager>("UninitSlots", dialogs) : nullptr;
    auto* endStartup = b.Make<G::CEndStartup>("EndStartup");
    auto* splash = b.Make<G::CBackground>("SplashBackground");
    auto* start = splash ? b.Make<G::COpenQuibBgn>("ZStartView", splash) : nullptr;
    CFSMGroup* profiles = Place(root, c.BuildProfileMng(), "ProfileMng");
    CFSMGroup* startProfile = Place(root, c.BuildProfileMng(), "StartProfile");
    auto* mainBackground = b.Make<G::CBackground>("ZMainBackground");
    auto* mainPage = mainBackground ? b.Make<G::COpenQuibBgn>("ZMainPage", mainBackground) : nullptr;
    CFSMGroup* quickRace = Place(root, c.GrpZInstantAction(), "ZQuickRaceMode");
    CFSMGroup* multiPlayer = Place(root, c.GrpZMultiPlayer(), "ZMultiPlayerMode");
    CFSMGroup* career = Place(root, c.GrpZDynastyMode(), "ZCareerMode");
    CFSMGroup* options = Place(root, c.GrpZOptions(), "ZOptions");
    if (!start || !mainPage || !uninitSlots) return;
    dialogs->m_pszUnderTexture = "dialogbkg";
    splash->m_pszMovie = "SfMenu";
    start->m_pszMovie = "Menu\\start_page.vxf";
    mainBackground->m_pszMovie = "sfmenu";
    mainBackground->m_pszUnderTexture = "background";
    mainBackground->m_pszOverTexture = "mask";
    mainPage->m_pszMovie = "Menu\\main_page.vxf";

    GoEx(test, "PROCEED", &G::IsRaceEndOnTutorial, 0, career);
    GoEx(test, "PROCEED", &G::IsRaceEndOnDynasty, 0, career);
    GoEx(test, "PROCEED", &G::IsRaceEndOnMultiPlayer, 0, multiPlayer);
    GoEx(test, "PROCEED", &G::IsRaceEndOnInstantAction, 0, quickRace);
    GoEx(test, "PROCEED", &G::IsRaceEndOnTimeAssault, 0, career);
    GoEx(test, "PROCEED", &G::IsRaceEndOnVsOpponents, 0, career);
    GoEx(test, "PROCEED", &G::IsRaceEndOnChallenges, 0, career);
    GoEx(test, "PROCEED", &G::IsRaceEndOnAttract, 1, start);
    Builder::Go(test, "PROCEED", endLoading);
    Builder::Go(endLoading, "PROCEED", language);
    Builder::Go(language, "PROCEED", initSlots);
    Builder::Go(initSlots, "SKIP_LOAD", check);
    Builder::Go(initSlots, "PROCEED", check);
    Builder::Go(check, "SKIP_MC", endStartup);
    Builder::Go(check, "PROCEED_MC", endStartup, &CDUX_WIISavingSupport::IsntSettingsLoaded);
    Builder::Go(check, "PROCEED_MC", loadSettings);
    // A start-up dialog nobody answers ends the first load with "NO_INTERACTION": the
    // start goes on as without a save device, rather than waiting on an empty background.
    Builder::Go(check, "NO_INTERACTION", endStartup);
    Builder::Go(loadSettings, "BACK", endStartup);
    Builder::Go(loadSettings, "PROCEED", uninitSlots);
    Builder::Go(uninitSlots, "PROCEED", endStartup);
    Builder::Go(endStartup, "PROCEED", start);
    Builder::Go(start, "BTN_start", test, &G::IsntStartupFinished);
    Builder::Go(start, "BTN_start", startProfile, &G::IsntProfileInit);
    Builder::Go(start, "BTN_start", mainPage);
    ExitEx(start, "ZSCREENSAVER", &G::SetMenuMode, CDUX_GameModel::eMM_Attract, "PROCEED");
    Builder::Go(profiles, "PROCEED", mainPage);
    Builder::Go(profiles, "BACK", mainPage);
    Builder::Go(startProfile, "PROCEED", mainPage);
    Builder::Go(startProfile, "BACK", start);
    ProfileGraph::Hand(mainPage, "BTN_career", mainPage, "GO_TO_CAREER");
    Builder::Go(mainPage, "GO_TO_CAREER", career);
    Builder::Go(mainPage, "BTN_quickrace", quickRace);
    Builder::Go(mainPage, "BTN_multipl", multiPlayer);
    Builder::Go(mainPage, "BTN_options", options);
    Builder::Go(mainPage, "BTN_driver_sel", profiles);
    Builder::Go(mainPage, "PCBTN_back", start);
    Builder::Go(mainPage, "CHECK_OK", career);
    for (CFSMState* mode : std::initializer_list<CFSMState*>{career, quickRace, multiPlayer}) {
        if (!mode) continue;
        Builder::Go(mode, "BACK", mainPage);
        Builder::Exit(mode, "PROCEED", "PROCEED");
    }
    Builder::Go(options, "BACK", mainPage);
}

}  // namespace

CFSMGroup* CGDController::GrpZMenuBefRace() { return GroupInstance("GrpZMenuBefRace", &BuildMenuBefRace); }
