// The career hub: the driver overview over the player's car, the first and later racing
// team choice, the new-season offer, the season overviews and their championship warning,
// the garage, the gear, the statistics, the practice menu (time attack and versus
// opponents) and the challenges. After a career race the career is saved before the
// overview takes over; after a practice or challenge race the hub goes straight back into
// that group. Exits "PROCEED" (a race set up) and "BACK".
#include <cstdint>

#include "Core/NoxNew.h"

#include "Main/Flow/Career/CPreRaceInit.h"
#include "Main/Flow/Career/CSelectedCarBackground.h"
#include "Main/Flow/Career/CZDialogNewSeason.h"
#include "Main/Flow/Career/CareerGraph.h"
#include "Main/Flow/Saves/CMCLibraryStates.h"
#include "Main/Flow/States/CProceed.h"
#include "Main/Flow/States/CZDialogNoYes.h"

using namespace CareerGraph;
using ProfileGraph::Place;
using SaveFlow::Builder;
using SaveFlow::Text;

namespace {

typedef CGDController G;

void* Arg(intptr_t value) { return reinterpret_cast<void*>(value); }

void GoEx(CFSMState* from, const char* event, CFSMState::GuardEx guard, intptr_t argument, CFSMState* to) {
    if (from && to) from->AddNormalTransitionEx(event, guard, to, Arg(argument));
}

// A season overview (announcing) with its tip: confirm sets the race up, back returns to
// the driver overview, "NO_CHAMP" opens the floating warning under it.
CFSMState* SeasonOverview(Builder& b, const char* name, const char* tipName, CFSMState* background,
                          const char* movie, CFSMState* preRace, CFSMState* overview, CFSMState* warning) {
    auto* screen = Screen(b, name, background, movie, true);
    Builder::Go(screen, "PCBTN_confirm", preRace);
    Builder::Go(screen, "PCBTN_back", overview);
    Builder::Go(screen, "NO_CHAMP", warning);
    Tip(b, tipName, screen, 4);
    return screen;
}

// A racing-team choice (announcing) with its confirmation.
CFSMState* TeamChoice(Builder& b, const char* name, const char* confirmName, CFSMState* background) {
    auto* screen = Screen(b, name, background, "Menu\\team_selection.vxf", true);
    auto* confirm = Question(b, confirmName, screen, "CONFIRM_TEAM");
    Builder::Go(screen, "PCBTN_confirm", confirm);
    // The view takes the chosen team over and hands "ZCONFIRM" back as an event.
    Post(confirm, "BTN_Choice2", screen, "ZCONFIRM");
    Builder::Go(confirm, "BTN_Choice1", screen);
    return screen;
}

void BuildHub(CGDController& c, CFSMState* root) {
    Builder b(root);
    auto* testEnd = b.Make<G::CProceed>("TestEndRace");
    // The player's car turns in the car-selection world behind every screen of the hub.
    auto* background = b.Make<G::CSelectedCarBackground>("DynBackground");
    SetBackground(background, {kPicture, kMask, kCarScene});
    if (!testEnd || !background) return;
    b.Entry(testEnd);

    auto* overview = Screen(b, "ZDriverOverview", background, "Menu\\driver_overview.vxf", true);
    if (!overview) return;
    auto* testNewSeason = b.Make<G::CProceed>("TestIsNewSeason", overview);
    auto* newSeason = b.Make<G::CZDialogNewSeason>("ZDlgNewSeason", overview);
    auto* confirmNewSeason = Question(b, "ZDlgConfirmNewSeason", overview, "CONFIRM_NEWSEASON");
    CFSMGroup* autosave = Place(overview, c.SetAutoSave(), "DynAutosave");

    auto* firstTeam = TeamChoice(b, "ZFirstTeamSelection", "ZDlgConfirmFirstTeamSel", background);
    auto* team = TeamChoice(b, "ZTeamSelection", "ZDlgConfirmTeamSel", background);
    auto* seasonOverview = b.Make<G::CProceed>("ZSeasonOverview", background);
    auto* preRace = b.Make<G::CPreRaceInit>("PreRaceInit", background);

    // The warning floats: each visit places it under the season overview that raised it,
    // and its button returns there.
    auto* warning = NOX_NEW G::CZDialog;
    if (warning) {
        warning->SetName("ZDlgUnavailableChampWarning");
        Builder::Setup(*warning, Text(), Text(), Text("DIALOG_CHAMPIONSHIP_NOT_AVAILABLE"), {Text("OK")},
                       SaveFlow::eNone);
        if (c.AddState(warning)) {
            warning->SetEnteredFromAnywhere(true);
            warning->AddNormalTransition("BTN_Choice1", nullptr, nullptr);
        } else {
            NOX::NOX_SAFE_DELETE(warning);
        }
    }
    auto* season1 = SeasonOverview(b, "ZSeasonOverview1", "TipZSeasonOverview1", background,
                                   "Menu\\season_overview.vxf", preRace, overview, warning);
    auto* season2 = SeasonOverview(b, "ZSeasonOverview2", "TipZSeasonOverview2", background,
                                   "Menu\\season_overview_2.vxf", preRace, overview, warning);
    auto* garage = Screen(b, "ZGarage", background, "Menu\\garage.vxf");
    auto* practice = Screen(b, "ZPracticeMenu", background, "Menu\\practice_menu.vxf");
    auto* gear = Screen(b, "ZGearMenu", background, "Menu\\Gear_menu.vxf", true);
    auto* gearChanged = Question(b, "ZDlgGearChanged", gear, "CONFIRM_GEAR");
    auto* stats = Screen(b, "ZDriverStats", background, "Menu\\Driver_stats.vxf");
    CFSMGroup* viewSave = Place(background, c.AutoSaveView(), "DynViewSave");
    auto* uninitSlot = b.Make<G::CMCUninit>("DynUninitSlot", background);
    CFSMGroup* clockMenu = Place(background, c.GrpTimeAssault(), "VS_Clock_Menu");
    CFSMGroup* opponentsMenu = Place(background, c.GrpZVsOpponents(), "VS_Opponents_Menu");
    auto* challengeTest = b.Make<G::CProceed>("CHTestRaceEnd");
    auto* challengesDone = b.Make<G::CProceed>("ZChallFinished");
    CFSMGroup* challenges = Place(root, c.GrpZChallenges(), "CH_Main");

    // After a race: back into the group it was started from, the career saved after a
    // career race, a driver without team to the first team choice.
    GoEx(testEnd, "PROCEED", &G::IsRaceEndOnChallenges, 0, challengeTest);
    GoEx(testEnd, "PROCEED", &G::IsRaceEndOnTimeAssault, 0, clockMenu);
    GoEx(testEnd, "PROCEED", &G::IsRaceEndOnVsOpponents, 0, opponentsMenu);
    GoEx(testEnd, "PROCEED", &G::IsRaceEndOnDynasty, 1, autosave);
    Builder::Go(testEnd, "PROCEED", firstTeam, &G::IsNewRookieSeason);
    Builder::Go(testEnd, "PROCEED", overview);

    GoEx(overview, "BTN_season", &G::SetDynastySubMode, 0, testNewSeason);
    GoEx(overview, "BTN_season_new", &G::SetDynastySubMode, 0, testNewSeason);
    Builder::Go(overview, "ZNEWSEASON", team);
    Builder::Go(overview, "ZOLDSEASON", seasonOverview);
    GoEx(overview, "BTN_challenge", &G::SetDynastySubMode, 1, challengeTest);
    Builder::Go(overview, "BTN_practice", practice);
    Builder::Go(overview, "BTN_skill", garage);
    Builder::Go(overview, "BTN_skill_new", garage);
    Builder::Go(overview, "BTN_gear", gear);
    Builder::Go(overview, "BTN_gear_new", gear);
    GoEx(overview, "BTN_stats", &G::SetDynastySubMode, 0, stats);
    Builder::Exit(overview, "PCBTN_back", "BACK");
    // Never taken: the career's menu mode is set each time the overview opens.
    GoEx(overview, "QUIBOPEN", &G::SetMenuModeNoTransition, CDUX_GameModel::eMM_Career, overview);
    Builder::Go(overview, "GOTO_SAVE", viewSave);
    Tip(b, "TipZDriverOverview", overview, 5);

    // The save ends under the overview, whose view hands the name back as an event.
    Post(autosave, "PROCEED_MC", overview, "QUIBOPEN");
    Post(autosave, "GOTO_SAVE", overview, "GOTO_SAVE");

    Builder::Go(garage, "PCBTN_confirm", overview);
    Builder::Go(garage, "PCBTN_back", overview);
    GoEx(practice, "BTN_vs_clock", &G::SetDynastySubMode, 2, clockMenu);
    GoEx(practice, "BTN_vs_opp", &G::SetDynastySubMode, 4, opponentsMenu);
    Builder::Go(practice, "PCBTN_back", overview);

    Builder::Go(gear, "ZGEAR_CHANGED", gearChanged);
    Builder::Go(gear, "ZCONFIRM", overview);
    Builder::Go(gear, "PCBTN_confirm", overview);
    Builder::Go(gear, "PCBTN_back", overview);
    Tip(b, "TipZGearMenu", gear, 2);
    Builder::Go(stats, "PCBTN_confirm", overview);
    Builder::Go(stats, "PCBTN_back", overview);
    Post(gearChanged, "BTN_Choice2", gear, "ZCONFIRM");
    Builder::Go(gearChanged, "BTN_Choice1", gear);

    Builder::Go(testNewSeason, "PROCEED", team, &G::IsNewRookieSeason);
    Builder::Go(testNewSeason, "PROCEED", newSeason, &G::IsNewSeason);
    Builder::Go(testNewSeason, "PROCEED", seasonOverview);
    Post(newSeason, "BTN_choice1", overview, "ZOLDSEASON");
    Builder::Go(newSeason, "BTN_choice2", confirmNewSeason);
    Builder::Go(confirmNewSeason, "BTN_choice1", newSeason);
    Post(confirmNewSeason, "BTN_choice2", overview, "ZNEWSEASON");

    // A driver still without team goes to the overview once the view took the team.
    Builder::Go(team, "ZCONFIRM", overview, &G::IsNewRookieSeason);
    Builder::Go(team, "ZCONFIRM", seasonOverview);
    Builder::Exit(team, "PCBTN_back", "BACK", &G::IsNewRookieSeason);
    Builder::Go(team, "PCBTN_back", overview);
    Tip(b, "TipZTeamSelection", team, 3);
    Builder::Go(firstTeam, "ZCONFIRM", overview);
    Builder::Exit(firstTeam, "PCBTN_back", "BACK");
    Tip(b, "TipZFirstTeamSelection", firstTeam, 3);

    Builder::Go(seasonOverview, "PROCEED", season1, &G::HasManyRacePerChamp);
    Builder::Go(seasonOverview, "PROCEED", season2);

    Builder::Go(clockMenu, "BACK", practice);
    Builder::Exit(clockMenu, "PROCEED", "PROCEED");
    Builder::Go(opponentsMenu, "BACK", practice);
    Builder::Exit(opponentsMenu, "PROCEED", "PROCEED");

    Builder::Go(challengeTest, "PROCEED", challengesDone, &G::IsUnlockChallengeDialogNeeded);
    GoEx(challengeTest, "PROCEED", &G::IsRaceEndOnChallenges, 1, autosave);
    Builder::Go(challengeTest, "PROCEED", challenges);
    GoEx(challengesDone, "PROCEED", &G::IsRaceEndOnChallenges, 1, autosave);
    Builder::Go(challengesDone, "PROCEED", overview);
    Builder::Go(challenges, "BACK", overview);
    Builder::Exit(challenges, "PROCEED", "PROCEED");
    Builder::Exit(preRace, "PROCEED", "PROCEED");

    Builder::Go(viewSave, "BACK_MC", uninitSlot);
    Builder::Go(viewSave, "BACK", uninitSlot);
    Builder::Go(viewSave, "PROCEED", uninitSlot);
    Builder::Go(uninitSlot, "PROCEED", overview);
}

}  // namespace

CFSMGroup* CGDController::GrpZDynastyMode() { return GroupInstance("GrpZDynastyMode", &BuildHub); }
