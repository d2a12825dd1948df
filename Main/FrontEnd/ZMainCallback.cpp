/*
 * Chooses and builds the view for a movie by matching the movie's name against a fixed table of
 * name prefixes. ZMainCallback asks the table first, then the replaceable overprint hook, and last
 * the player configuration's dialog models, which share one dialog view; a name that none of them
 * takes gives null. Row numbers run from 1, so that 0 can mean no row in FindRow, GetPrefix and
 * ZMainCallback alike. The hook pointer is the only state that changes here.
 */
#include "Main/FrontEnd/ZMainCallback.h"

#include <cstring>
#include <strings.h>

#include "Core/NoxNew.h"
#include "Main/FrontEnd/CDUX_ZVDialog.h"
#include "Main/FrontEnd/CDUX_ZView.h"
#include "Main/Overlay/CQW_PadDisconnectedAddOn.h"
#include "Main/Overlay/OverprintCallback.h"
#include "Main/Screens/Boot/CDUX_ZVLegals.h"
#include "Main/Screens/Boot/CDUX_ZVSequenceComplete.h"
#include "Main/Screens/Boot/CDUX_ZVSplash.h"
#include "Main/Screens/Boot/CDUX_ZVStartView.h"
#include "Main/Screens/Boot/CDUX_ZVStrapReminder.h"
#include "Main/Screens/Career/CDUX_ZVAwardScreenGear.h"
#include "Main/Screens/Career/CDUX_ZVChallengeMenu.h"
#include "Main/Screens/Career/CDUX_ZVDriverOverview.h"
#include "Main/Screens/Career/CDUX_ZVDriverStats.h"
#include "Main/Screens/Career/CDUX_ZVGearMenu.h"
#include "Main/Screens/Career/CDUX_ZVSeasonOverview.h"
#include "Main/Screens/Career/CDUX_ZVTeamSelection.h"
#include "Main/Screens/Career/CDUX_ZVUnlockChampionship.h"
#include "Main/Screens/Loading/CDUX_ZVEndLoading.h"
#include "Main/Screens/Loading/CDUX_ZVLoadingScreen.h"
#include "Main/Screens/Menus/CDUX_ZVCredits.h"
#include "Main/Screens/Results/CDUX_ZVChallengeResults.h"
#include "Main/Screens/Results/CDUX_ZVQuickRaceResults.h"
#include "Main/Screens/Results/CDUX_ZVRaceResults.h"
#include "Main/Screens/Results/CDUX_ZVTimeAttackResults.h"
#include "Main/Screens/Results/CDUX_ZVVSClockResults.h"
#include "Main/Screens/Menus/CDUX_ZVMainPage.h"
#include "Main/Screens/Menus/CDUX_ZVMultiPlrMenu.h"
#include "Main/Screens/Menus/CDUX_ZVPracticeMenu.h"
#include "Main/Screens/Menus/CDUX_ZVVsClockMenu.h"
#include "Main/Screens/Menus/CQW_ZVDriverSelection.h"
#include "Main/Screens/Menus/CQW_ZVInsertName.h"
#include "Main/Screens/Menus/CQW_ZVWIIAttemptVsGhost.h"
#include "Main/Screens/Menus/CQW_ZVWIIDeleteGhost.h"
#include "Main/Screens/Menus/CQW_ZVWIIViewDriver.h"
#include "Main/Screens/Menus/CQW_ZVWIIViewSaveGhost.h"
#include "Main/Screens/Multiplayer/CQW_ZVMultiPlrSurvivorMenu.h"
#include "Main/Screens/Multiplayer/CQW_ZVMultiplayerTournamentSelection.h"
#include "Main/Screens/Options/CDUX_ZVAudio.h"
#include "Main/Screens/Options/CDUX_ZVControllerSetup.h"
#include "Main/Screens/Options/CDUX_ZVDrivingAids.h"
#include "Main/Screens/Options/CDUX_ZVLanguageSelection.h"
#include "Main/Screens/Options/CDUX_ZVOptions.h"
#include "Main/Screens/Race/CDUX_ZVPauseGameMp.h"
#include "Main/Screens/Race/CDUX_ZVPauseGameSeason.h"
#include "Main/Screens/Race/CDUX_ZVReplay.h"
#include "Main/Screens/Results/CQW_ZVLoadingScreenMPTournament.h"
#include "Main/Screens/Results/CDUX_ZVRaceResult2.h"
#include "Main/Screens/Setup/CDUX_ZVQuickRaceMenu.h"
#include "Main/Screens/Setup/CDUX_ZVGarage.h"
#include "Main/Screens/Setup/CDUX_ZVCarAward.h"
#include "Main/Screens/Setup/CDUX_ZVVsClockAttempMenu.h"
#include "Main/Screens/Setup/CDUX_ZVVsOpponentsMenu.h"
#include "Main/Screens/Setup/CQW_ZVMultiplayerSingleRace.h"
#include "Main/Screens/Setup/CDUX_ZVVsClockScoreboard.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Views/CQW_ZTransitionMng.h"

namespace {

// The builders give the table one signature over view constructors that differ: some take a second
// argument, some the file alone. The movie's name is not passed on, so a view reached from several
// rows cannot tell them apart by its arguments.
typedef CQW_ZView* (*RowBuilder)(CQW_ZFlashFile* file);

// The Nunchuk notice over everything (its view puts it on layer 3).
CQW_ZView* PadDisconnected(CQW_ZFlashFile* file) { return NOX_NEW CQW_PadDisconnectedAddOn(file); }

// Serves rows 1 and 2, so fmv_intro gets the same view class as splash.
CQW_ZView* Splash(CQW_ZFlashFile* file) { return NOX_NEW CDUX_ZVSplash(file, nullptr); }
CQW_ZView* StrapReminder(CQW_ZFlashFile* file) { return NOX_NEW CDUX_ZVStrapReminder(file, nullptr); }
CQW_ZView* Legals(CQW_ZFlashFile* file) { return NOX_NEW CDUX_ZVLegals(file); }
CQW_ZView* StartPage(CQW_ZFlashFile* file) { return NOX_NEW CDUX_ZVStartView(file); }
// The class behind season_complete is CDUX_ZVSequenceComplete; look there when changing that page.
CQW_ZView* SeasonComplete(CQW_ZFlashFile* file) { return NOX_NEW CDUX_ZVSequenceComplete(file); }
CQW_ZView* Credits(CQW_ZFlashFile* file) { return NOX_NEW CDUX_ZVCredits(file); }
CQW_ZView* InsertName(CQW_ZFlashFile* file) { return NOX_NEW CQW_ZVInsertName(file); }
CQW_ZView* AttemptVsGhost(CQW_ZFlashFile* file) { return NOX_NEW CQW_ZVWIIAttemptVsGhost(file); }
CQW_ZView* DeleteGhost(CQW_ZFlashFile* file) { return NOX_NEW CQW_ZVWIIDeleteGhost(file); }
CQW_ZView* SaveGhost(CQW_ZFlashFile* file) { return NOX_NEW CQW_ZVWIIViewSaveGhost(file); }
CQW_ZView* DriverSelection(CQW_ZFlashFile* file) { return NOX_NEW CQW_ZVDriverSelection(file, nullptr); }
CQW_ZView* SaveDriver(CQW_ZFlashFile* file) { return NOX_NEW CQW_ZVWIIViewDriver(file); }
CQW_ZView* AwardGear(CQW_ZFlashFile* file) { return NOX_NEW CDUX_ZVAwardScreenGear(file, nullptr); }
CQW_ZView* GearMenu(CQW_ZFlashFile* file) { return NOX_NEW CDUX_ZVGearMenu(file, nullptr); }
CQW_ZView* DriverStats(CQW_ZFlashFile* file) { return NOX_NEW CDUX_ZVDriverStats(file, nullptr); }
CQW_ZView* RaceResult2(CQW_ZFlashFile* file) { return NOX_NEW CDUX_ZVRaceResult2(file, nullptr); }
CQW_ZView* DriverOverview(CQW_ZFlashFile* file) { return NOX_NEW CDUX_ZVDriverOverview(file, nullptr); }
CQW_ZView* SeasonOverview(CQW_ZFlashFile* file) { return NOX_NEW CDUX_ZVSeasonOverview(file, nullptr); }
CQW_ZView* ChallengeMenu(CQW_ZFlashFile* file) { return NOX_NEW CDUX_ZVChallengeMenu(file, nullptr); }
CQW_ZView* TeamSelection(CQW_ZFlashFile* file) { return NOX_NEW CDUX_ZVTeamSelection(file, nullptr); }
CQW_ZView* UnlockChampionship(CQW_ZFlashFile* file) { return NOX_NEW CDUX_ZVUnlockChampionship(file, nullptr); }
// No include above is named after CQW_ZVWIIDeleteDriver: its declaration arrives through another
// header, so removing an include that looks unused can break this line.
CQW_ZView* DeleteDriver(CQW_ZFlashFile* file) { return NOX_NEW CQW_ZVWIIDeleteDriver(file); }
CQW_ZView* MainPage(CQW_ZFlashFile* file) { return NOX_NEW CDUX_ZVMainPage(file, nullptr); }
CQW_ZView* MultiplayerMenu(CQW_ZFlashFile* file) { return NOX_NEW CDUX_ZVMultiPlrMenu(file, nullptr); }
CQW_ZView* PracticeMenu(CQW_ZFlashFile* file) { return NOX_NEW CDUX_ZVPracticeMenu(file, nullptr); }
CQW_ZView* VsClockMenu(CQW_ZFlashFile* file) { return NOX_NEW CDUX_ZVVsClockMenu(file, nullptr); }
CQW_ZView* Options(CQW_ZFlashFile* file) { return NOX_NEW CDUX_ZVOptions(file, nullptr); }
// Four rows lead here: language_menu and language_selection, each with a _US variant (8, 9, 54 and
// 55).
CQW_ZView* Language(CQW_ZFlashFile* file) { return NOX_NEW CDUX_ZVLanguageSelection(file, nullptr); }
CQW_ZView* DrivingAids(CQW_ZFlashFile* file) { return NOX_NEW CDUX_ZVDrivingAids(file, nullptr); }
CQW_ZView* Audio(CQW_ZFlashFile* file) { return NOX_NEW CDUX_ZVAudio(file, nullptr); }
CQW_ZView* ControllerSetup(CQW_ZFlashFile* file) { return NOX_NEW CDUX_ZVControllerSetup(file, nullptr); }
CQW_ZView* QuickRaceMenu(CQW_ZFlashFile* file) { return NOX_NEW CDUX_ZVQuickRaceMenu(file, nullptr); }
CQW_ZView* Garage(CQW_ZFlashFile* file) { return NOX_NEW CDUX_ZVGarage(file, nullptr); }
CQW_ZView* CarAward(CQW_ZFlashFile* file) { return NOX_NEW CDUX_ZVCarAward(file, nullptr); }
CQW_ZView* VsClockAttemp(CQW_ZFlashFile* file) { return NOX_NEW CDUX_ZVVsClockAttempMenu(file, nullptr); }
CQW_ZView* VsOpponentsMenu(CQW_ZFlashFile* file) { return NOX_NEW CDUX_ZVVsOpponentsMenu(file, nullptr); }
// Builds the view of three movies: single_race_mode, survivor_selection and tournament_mode (rows
// 20, 21 and 24). The similarly named survivor_menu and tournament_selection have view classes of
// their own.
CQW_ZView* MultiplayerSingleRace(CQW_ZFlashFile* file) { return NOX_NEW CQW_ZVMultiplayerSingleRace(file, nullptr); }
CQW_ZView* PauseMultiplayer(CQW_ZFlashFile* file) { return NOX_NEW CDUX_ZVPauseGameMp(file, nullptr); }
CQW_ZView* PauseSeason(CQW_ZFlashFile* file) { return NOX_NEW CDUX_ZVPauseGameSeason(file, nullptr); }
CQW_ZView* Replay(CQW_ZFlashFile* file) { return NOX_NEW CDUX_ZVReplay(file, nullptr); }
CQW_ZView* VsClockScoreboard(CQW_ZFlashFile* file) { return NOX_NEW CDUX_ZVVsClockScoreboard(file, nullptr); }
CQW_ZView* SurvivorMenu(CQW_ZFlashFile* file) { return NOX_NEW CQW_ZVMultiPlrSurvivorMenu(file, nullptr); }
CQW_ZView* TournamentSelection(CQW_ZFlashFile* file) {
    return NOX_NEW CQW_ZVMultiplayerTournamentSelection(file, nullptr);
}
// Row 39's prefix has no closing dot, so a longer name such as "Menu\loading_screen2.vxf" comes
// here too.
CQW_ZView* LoadingScreen(CQW_ZFlashFile* file) { return NOX_NEW CDUX_ZVLoadingScreen(file); }
// The results screens: they become the loading picture when the flow closes them.
CQW_ZView* QuickRaceResults(CQW_ZFlashFile* file) { return NOX_NEW CDUX_ZVQuickRaceResults(file, nullptr); }
// Row 26 sends race_result_vsclock here, while vsclock_results goes to VSClockResults (row 33);
// the two are easily swapped when editing the table.
CQW_ZView* TimeAttackResults(CQW_ZFlashFile* file) { return NOX_NEW CDUX_ZVTimeAttackResults(file, nullptr); }
CQW_ZView* ChallengeResults(CQW_ZFlashFile* file) { return NOX_NEW CDUX_ZVChallengeResults(file, nullptr); }
CQW_ZView* VSClockResults(CQW_ZFlashFile* file) { return NOX_NEW CDUX_ZVVSClockResults(file, nullptr); }
// Serves race_results and multiplayerrace_result (rows 36 and 41). The dot that ends row 41's
// prefix keeps it from also taking multiplayerrace_results1 to 3, which belong to
// TournamentStandings.
CQW_ZView* RaceResults(CQW_ZFlashFile* file) { return NOX_NEW CDUX_ZVRaceResults(file, nullptr); }
CQW_ZView* TournamentStandings(CQW_ZFlashFile* file) { return NOX_NEW CQW_ZVLoadingScreenMPTournament(file, nullptr); }
// Its transitions never wait for an exit animation.
CQW_ZView* EndLoading(CQW_ZFlashFile* file) {
    CQW_ZView* view = NOX_NEW CDUX_ZVEndLoading(file);
    // The setting belongs to the file's transition manager, not to the view, so a failed
    // allocation leaves the manager untouched. Nothing in this builder turns exit animations on
    // again.
    if (view && file && file->GetTransitionMng()) file->GetTransitionMng()->SetExitAnimations(false);
    return view;
}

// The table is declared with kRows elements. A shorter list would leave its last rows with a null
// prefix, which FindRow hands to strlen, so kRows must change together with the rows.
struct SRow {
    // The closing dot marks the end of the movie's name: "Menu\options." does not take
    // "Menu\options_US.vxf", which is why such variants have rows of their own.
    const char* szPrefix;
    // Called without a null check, so a row must have one.
    RowBuilder pfnBuild;
};

// In this order; no prefix begins another, so the order never changes the choice.
const SRow kTable[ZMainCallbackTable::kRows] = {
    {"Menu\\splash.", Splash},                             // 1
    {"Menu\\fmv_intro.", Splash},                          // 2
    {"Menu\\strap_reminder.", StrapReminder},              // 3
    {"Menu\\legal.", Legals},                              // 4
    {"Menu\\licensee_titles.", Legals},                    // 5
    {"Menu\\gear_menu.", GearMenu},                        // 6
    {"Menu\\start_page.", StartPage},                      // 7
    {"Menu\\language_menu.", Language},                    // 8
    {"Menu\\language_menu_US.", Language},                 // 9
    {"Menu\\Main_page.", MainPage},                        // 10
    {"Menu\\insert_name.", InsertName},                    // 11
    {"Menu\\garage.", Garage},                             // 12
    {"Menu\\gear_award.", AwardGear},                      // 13
    {"Menu\\season_complete.", SeasonComplete},           // 14
    {"Menu\\unlock_award.", UnlockChampionship},           // 15
    {"Menu\\unlock_caraward.", CarAward},                  // 16
    {"Menu\\Driver_stats.", DriverStats},                  // 17
    {"Menu\\quick_race_menu.", QuickRaceMenu},             // 18
    {"Menu\\vsopponents_menu.", VsOpponentsMenu},          // 19
    {"Menu\\single_race_mode.", MultiplayerSingleRace},    // 20
    {"Menu\\survivor_selection.", MultiplayerSingleRace},  // 21
    {"Menu\\survivor_menu.", SurvivorMenu},                // 22
    {"Menu\\tournament_selection.", TournamentSelection},  // 23
    {"Menu\\tournament_mode.", MultiplayerSingleRace},     // 24
    {"Menu\\quickrace_results.", QuickRaceResults},        // 25
    {"Menu\\race_result_vsclock.", TimeAttackResults},     // 26
    {"Menu\\multiplayer_menu.", MultiplayerMenu},          // 27
    {"Menu\\pause_game_multiplayer.", PauseMultiplayer},   // 28
    {"Menu\\pause_game_season.", PauseSeason},             // 29
    {"Menu\\NunchukDisconnected1.", PadDisconnected},      // 30
    {"Menu\\NunchukDisconnected2.", PadDisconnected},      // 31
    {"Menu\\challenge_result.", ChallengeResults},         // 32
    {"Menu\\vsclock_results.", VSClockResults},            // 33
    {"Menu\\vs_clock_scoreboard.", VsClockScoreboard},     // 34
    {"Menu\\vs_clock_attemp.", VsClockAttemp},             // 35
    {"Menu\\race_results.", RaceResults},                  // 36
    {"Menu\\race_result2.", RaceResult2},                  // 37
    {"Menu\\end_loading.", EndLoading},                    // 38
    {"Menu\\loading_screen", LoadingScreen},               // 39
    {"Menu\\loading_start.", LoadingScreen},               // 40
    {"Menu\\multiplayerrace_result.", RaceResults},        // 41
    {"Menu\\multiplayerrace_results1.", TournamentStandings},  // 42
    {"Menu\\multiplayerrace_results2.", TournamentStandings},  // 43
    {"Menu\\multiplayerrace_results3.", TournamentStandings},  // 44
    {"Menu\\vs_clock_menu.", VsClockMenu},                 // 45
    {"Menu\\Attemp_VsGhost.", AttemptVsGhost},             // 46
    {"Menu\\delete_ghost.", DeleteGhost},                  // 47
    {"Menu\\view_save_ghost.", SaveGhost},                 // 48
    {"Menu\\driver_selection.", DriverSelection},          // 49
    {"Menu\\view_driver.", SaveDriver},                     // 50
    {"Menu\\delete_driver.", DeleteDriver},                 // 51
    {"Menu\\credits.", Credits},                           // 52
    {"Menu\\audio.", Audio},                               // 53
    {"Menu\\language_selection.", Language},               // 54
    {"Menu\\language_selection_US.", Language},            // 55
    {"Menu\\controller_setup.", ControllerSetup},          // 56
    {"Menu\\driving_aids.", DrivingAids},                  // 57
    {"Menu\\options.", Options},                           // 58
    {"Menu\\options_US.", Options},                        // 59
    {"Menu\\options_PC.", Options},                        // 60
    {"Menu\\replay_screen.", Replay},                      // 61
    {"Menu\\challenge_menu.", ChallengeMenu},              // 62
    {"Menu\\season_overview", SeasonOverview},             // 63
    {"Menu\\team_selection.", TeamSelection},              // 64
    {"Menu\\driver_overview.", DriverOverview},            // 65
    {"Menu\\practice_menu.", PracticeMenu},                // 66
};

// A function's address is a constant, so the hook is in place before dynamic initialisation, even
// for a lookup made from a static object's constructor.
ZViewFactory s_pfnOverprint = &OverprintCallback;

}  // namespace

namespace ZMainCallbackTable {

// Gives the position of the first matching prefix plus one. For "Menu\garage.vxf" the 12
// characters of "Menu\garage." match at i = 11, and the answer is 12, the number beside that row.
int FindRow(const char* name) {
    if (!name) return 0;
    for (int i = 0; i < kRows; ++i) {
        const char* prefix = kTable[i].szPrefix;
        // Only the prefix's length is compared, ignoring case, so what follows the dot does not
        // matter. A name shorter than the prefix fails at its terminating zero.
        if (strncasecmp(name, prefix, std::strlen(prefix)) == 0) return i + 1;
    }
    return 0;
}

// Takes FindRow's answer as it is: 0, for a name without a row, gives null.
const char* GetPrefix(int row) { return row >= 1 && row <= kRows ? kTable[row - 1].szPrefix : nullptr; }

// Searches the dialog models by the part of the name before its first dot. The answer is an index
// from 0, unlike FindRow's, so callers must test for >= 0 and not for non-zero.
int FindDialogModel(const char* name) {
    if (!name) return -1;
    const char* dot = std::strchr(name, '.');
    // In "Menu\ask.vxf" the dot stands at index 8, so eight characters are compared; a name
    // without a dot is compared at its full length.
    const size_t stem = dot ? static_cast<size_t>(dot - name) : std::strlen(name);
    const int models = CQW_ZPlayerCfg::GetNrDialogModel();
    for (int i = 0; i < models; ++i) {
        const CQW_ZPlayerCfg::SCfgDialogData* model = CQW_ZPlayerCfg::GetDialogModelInfo(i);
        // A missing model is skipped without ending the search. The first match wins, so the
        // configuration's order decides when several match.
        if (model && strncasecmp(name, model->szName, stem) == 0) return i;
    }
    return -1;
}

// Null switches the overprint step off, while the table and the dialogs go on working. The former
// hook is not handed back: a caller that means to restore it must fetch it with
// GetOverprintCallback first.
void SetOverprintCallback(ZViewFactory overlay) { s_pfnOverprint = overlay; }

ZViewFactory GetOverprintCallback() { return s_pfnOverprint; }

}  // namespace ZMainCallbackTable

// A null name is not stopped here: FindRow answers 0, so the hook is called with null and must
// cope with it, and FindDialogModel then answers -1.
CQW_ZView* ZMainCallback(CQW_ZFlashFile* file, const char* name) {
    // A matching row settles the choice: its builder's result is returned even when null, and the
    // hook cannot replace a view the table provides.
    if (const int row = ZMainCallbackTable::FindRow(name)) return kTable[row - 1].pfnBuild(file);
    if (s_pfnOverprint) {
        // Null from the hook means it does not take the name, and the search goes on to the
        // dialogs.
        if (CQW_ZView* overlay = s_pfnOverprint(file, name)) return overlay;
    }
    if (ZMainCallbackTable::FindDialogModel(name) >= 0) return NOX_NEW CDUX_ZVDialog(file);
    return nullptr;
}
