// The game's flow controller: the state machine of the generic controller with the game
// model inside it, so the whole persistent state of the game lives here. It reads the
// options and the arcade list at its start, builds its graph and enters the root; every
// frame it moves the running race and counts the saving message down.
//
// Main thread only.
#pragma once
#include "Main/Flow/CQW_GDController.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Saves/CDUX_GhostManager.h"
#include "Main/Saves/CDUX_WIISavingSupport.h"

class CFSMGroup;
class CGDSingleEvent;
class CAbsRace;

class CGDController : public CQW_GDController {
public:
    class CZDialogOk;
    class CZDialogNoQuit;
    class CZDialogNoYes;
    class CZTipDialog;
    // The profile slot steps (Flow/Saves/): they empty, read, write and erase the slots of
    // the saving support's slot manager, the one the profile and ghost screens choose in.
    class CSlotReset;
    class CGameLoader;
    class CGameSaver;
    class CGameBrazer;

    // The save device's action states (Flow/Saves): each does one job on entry and
    // reports it with an event.
    class CMCInit;
    class CMCUninit;
    class CMCUpdateMCImage;
    class CMCSettingsLoader;
    class CMCAutoSettingsLoader;
    class CMCSettingsSaver;
    class CMCAutoSettingsSaver;
    class CMCLoadSettings;
    class CMCSaveSettings;
    class CMCDeleteSettings;
    class CMCFormatting;
    class CMCWaitEndMessage;
    class CLoadSettings;
    class CSaveSettings;
    class CEnableAutosave;
    class CDisableAutosave;
    class COpenWiiDataManager;
    class CMCNotEnoughtSpace;
    class CMCSaveHintsDialog;
    class CInitSlotManager;
    class CUninitSlotManager;

    // The saving message stays up at least this long.
    static constexpr float kSavingMessageTime = 0.7f;

    // Race run states.
    enum ERaceRun { eRR_Stopped = 0, eRR_Starting = 1, eRR_Running = 2 };

    // Runs the unit's set-up (StaticSetUp) before anything of the flow can need it.
    CGDController();
    // Releases the arcade list and the ghost headers, the save access, then the model,
    // then the graph. No state's OnExit runs.
    ~CGDController() override;

    // Menu mode none, the options' defaults ("Data\GameConfig.xml") with controller
    // layout 0, music stream 0 stopped, the car templates, the arcade list
    // ("data\ArcadeRaces.dat"), the graph, then the root entered by the next ticks.
    void Init() override;
    // Moves the race while the run state is 2 (1 becomes 2 without a move), then the
    // saving message.
    void Frame(float dt) override;
    // Counts the message's time down; when it runs out the flag clears and a proceed
    // that waited for it is posted ("MCPROCEED").
    void NotifySaving(float dt) override;

    // The settings load starts: the message must stay up kSavingMessageTime from now.
    void StartSavingMessage();
    // The wait after it: "MCPROCEED" now when the message may go, else once it may.
    void ProceedAfterSavingMessage();
    bool IsSavingMessageUp() const { return m_bSaving; }

    int GetRaceRunState() const { return m_iRaceRunState; }
    void SetRaceRunState(int state) { m_iRaceRunState = state; }

    CDUX_GameModel* GetGameModel() { return &m_oGameModel; }
    // The ghost keeper: the best ghost the last time-attack race recorded and the ghost
    // loaded from a slot; the slot manager stores and loads ghosts through it.
    CDUX_GhostManager& GetGhostManager() { return m_oGhosts; }

    // What the flow relies on from the start: the car-selection world in the world
    // registry under 0x167BABEF (the car background makes its world by that id) and the
    // background loader's picture extensions; the loading picture's colour is a constant
    // (opaque white) and the loading thread's record a static of the loading screens.
    // It runs with each controller made rather than before the program's main: the
    // engine's allocator is not up then, and an ended engine empties its registries.
    // Repeating it only registers the world again.
    static void StaticSetUp();

    // The profile groups (Flow/Profiles/). Each builds its group once and answers a new
    // place of it, which the caller names and places in its own graph.
    // The profile manager on the driver-selection screen: exits "PROCEED" (a profile
    // chosen, made or saved) and "BACK".
    CFSMGroup* BuildProfileMng();
    // The name entry of a new profile: exits "PROCEED" (a name confirmed) and "BACK".
    CFSMGroup* BuildProfileNew();
    // The profile save view and the autosave view, which asks before autosave is given
    // up wherever the player backs out: exits "PROCEED", "BACK" and "BACK_MC".
    CFSMGroup* BuildProfileSave();
    CFSMGroup* AutoSaveView();
    // The profile delete view: exits "PROCEED" and "BACK".
    CFSMGroup* BuildProfileDelete();

    // Guards on the slots and the start (Flow/Saves/SlotGuards.cpp), asking the controller
    // whose graph holds the state; outside one a slot guard answers as with nothing loaded.
    // No profile is active: the career's driver has no name.
    static bool IsntProfileInit(CFSMState* state);
    // Loaded, and every driver slot used.
    static bool AreSlotFull(CFSMState* state);
    // Not loaded, or no driver slot used.
    static bool AreSlotEmpty(CFSMState* state);
    // Not loaded, or no ghost slot used.
    static bool AreGhostSlotEmpty(CFSMState* state);
    // Loaded, and the slot the screen picked (driver or ghost, by the list kind) is used;
    // false with no slot picked (index -1 after every reset).
    static bool IsSlotInUse(CFSMState* state);
    // Loaded, and the settings changed since they were last written.
    static bool IsMCSettingsChanged(CFSMState* state);
    // Never: the start does not wait for a pad.
    static bool NoPadConnectedAtStartup(CFSMState* state);
    // The model's start-up phase is below 2 (the start not yet ended).
    static bool IsntStartupFinished(CFSMState* state);

    bool IsEndLoadingRequired() const { return m_bEndLoadingRequired; }
    void SetEndLoadingRequired(bool required) { m_bEndLoadingRequired = required; }
    bool IsAutosaveEnabled() const { return m_bAutosaveEnabled; }
    void SetAutosaveEnabled(bool enabled) { m_bAutosaveEnabled = enabled; }
    // The settings differ from those last written; kept by the saving support, whose
    // completed write clears it.
    bool IsSettingsChanged() const { return m_oSaving.IsSettingsChanged(); }
    void SetSettingsChanged(bool changed) { m_oSaving.SetSettingsChanged(changed); }

    // The save device: the save-game library, its current device, the open save and
    // the slot manager with the save's image.
    CDUX_WIISavingSupport& GetSavingSupport() { return m_oSaving; }
    // The controller whose graph holds state (null outside one).
    static CGDController* Of(CFSMState* state);

    // Guards of the save-device groups.
    static bool IsAutosaveEnabled(CFSMState* state);
    static bool IsAutosaveNotEnabled(CFSMState* state);
    // There is one device: always true.
    static bool IsTheSameMC(CFSMState* state);
    // Starts the save library and follows its first device; always true.
    static bool CanSkipLoadMC(CFSMState* state);
    // A profile is being played: the career's player has a name.
    bool IsProfileActive();
    // Retrying a device check needs nothing reset: always true.
    static bool ResetMCImage(CFSMState* state);

    // The six save-device groups, each built once under its own name; every call makes
    // a new group instance whose transitions the caller adds for the group's exits
    // ("PROCEED_MC", "SKIP_MC", "BACK_MC", "NO_INTERACTION", "GOTO_SAVE"). Null when the
    // group directory or the state pools are full.
    CFSMGroup* SettingsFirstLoad();
    CFSMGroup* SettingsLoadSkipCore();
    CFSMGroup* SettingsLoaderCore();
    CFSMGroup* SettingsSaverCore();
    CFSMGroup* SettingsDeleteSaver();
    CFSMGroup* SetAutoSave();

    // ---- menu mode and race-return guards (Flow/MenuModeGuards.cpp) ----
    // An extended guard's parameter is the menu mode to set, or for a race-end test
    // whether the race-return flags are cleared when it passes (null: only test).
    // Sets the menu mode to the parameter; passes.
    static bool SetMenuMode(CFSMState* state, const char* event, void* user);
    // Sets the menu mode all the same, then refuses: the next transition is tried.
    static bool SetMenuModeNoTransition(CFSMState* state, const char* event, void* user);
    // The player quits the race: the model's exiting flag set; passes.
    static bool SetExitingFromRace(CFSMState* state);
    static bool IsOnDynastyMode(CFSMState* state);       // bit 0x200
    static bool IsOnTutorialMode(CFSMState* state);      // bit 0x4000
    static bool IsOnMPTournamentMode(CFSMState* state);  // exactly 0x807
    static bool IsOnMultiPlayerMode(CFSMState* state);   // bit 0x800
    static bool IsOnChallengesMode(CFSMState* state);    // bit 0x1000
    static bool IsOnTimeAssaultMode(CFSMState* state);   // bit 0x400
    static bool IsOnAttractMode(CFSMState* state);       // bit 0x2000
    // The career's selected race mode is time attack (2).
    static bool IsVsClock(CFSMState* state);
    // A race has ended and the menu mode has the branch's bit.
    static bool IsRaceEndOnInstantAction(CFSMState* state, const char* event, void* user);
    static bool IsRaceEndOnDynasty(CFSMState* state, const char* event, void* user);
    static bool IsRaceEndOnTimeAssault(CFSMState* state, const char* event, void* user);
    static bool IsRaceEndOnMultiPlayer(CFSMState* state, const char* event, void* user);
    static bool IsRaceEndOnChallenges(CFSMState* state, const char* event, void* user);
    static bool IsRaceEndOnAttract(CFSMState* state, const char* event, void* user);
    static bool IsRaceEndOnTutorial(CFSMState* state, const char* event, void* user);
    static bool IsRaceEndOnVsOpponents(CFSMState* state, const char* event, void* user);
    // The race-return flags cleared, as a race set-up and a passed race-end test do:
    // race ended, exiting from race, awards computed and the race's pending award false;
    // the season-unlock-shown flag takes the career's new-season flag (left as it is),
    // so a season unlocked before now does not show its unlock view again.
    void ClearRaceReturnFlags();
    // ---- career, challenges and awards (Flow/Career/) ----
    class CZDialogNewSeason;
    // The career hub, the challenge menu, the screens after a career or a challenge race
    // and the gear-award sequence both of those contain; each built once under its name.
    // The hub and the challenge menu exit "PROCEED" (a race set up) and "BACK"; the
    // after-race groups and the awards exit "PROCEED".
    CFSMGroup* GrpZDynastyMode();
    CFSMGroup* GrpZChallenges();
    CFSMGroup* GrpZMenuAftRaceDynasty();
    CFSMGroup* GrpZMenuAftRaceChallenge();
    CFSMGroup* GrpAwards();
    // Every guard acts when it is tried, also when it answers false.
    // A season became unlocked in the race just run and its view was not shown yet; it
    // is marked shown.
    static bool IsUnlockSeasonViewNeeded(CFSMState* state);
    // Every race of the Veteran season medalled, once per loaded career (the model's
    // veteran flag is set); never for a season without races.
    static bool IsVeteranSeasonMedaledViewNeeded(CFSMState* state);
    // The race just run completed the last challenge; the notice is consumed.
    static bool IsUnlockChallengeDialogNeeded(CFSMState* state);
    // No award of any kind waits and a championship was unlocked; the flag is consumed.
    static bool IsUnlockChampionshipViewNeeded(CFSMState* state);
    // The award condition goes back to 7; the model's award update answers (the first
    // call after a race grants its awards).
    static bool IsAwardAvailable(CFSMState* state);
    // Takes the next gear award off its list: the first of the current condition type
    // while the condition is 12 or less, else the last listed.
    static bool IsGearAwardAvail(CFSMState* state, const char* event, void* form);
    // The next condition type, until past 12.
    static bool SetAwardNewKindCondition(CFSMState* state);
    // The career's mode becomes the argument (event id 0 for time attack, instant action,
    // practice and survivor); always true.
    static bool SetDynastySubMode(CFSMState* state, const char* event, void* mode);
    // The player has no racing team yet.
    static bool IsNewRookieSeason(CFSMState* state);
    // The current championship holds exactly 4 races.
    static bool HasManyRacePerChamp(CFSMState* state);
    // A season above the player's team's is open (season 0: no team yet).
    static bool IsNewSeason(CFSMState* state);
    int GetAwardCondition() const { return m_iAwardCondition; }
    void SetAwardCondition(int condition) { m_iAwardCondition = condition; }
    // ---- end of career, challenges and awards ----

    // ---- options, two-player, versus and the career's car (Flow/Menus/, Flow/Career/) ----
    // "PROCEED", then the options' language applied and the options marked changed.
    class CLanguageMenuApply;
    // The career's background with the equipped car turning in it, and one that hides
    // the car while a screen that must not show it is open (they nest).
    class CSelectedCarBackground;
    class CHideSelectedCarBackground;
    // The career's pre-race set-up of the chosen race, then "PROCEED".
    class CPreRaceInit;
    // The options page with its seven screens, the confirmation and the autosave after a
    // confirmed change: exits "BACK".
    CFSMGroup* GrpZOptions();
    // The two-player menu and its set-up screens: exits "PROCEED" (a race) and "BACK".
    CFSMGroup* GrpZMultiPlayer();
    // The practice race against chosen opponents, with the autosave after its race:
    // exits "PROCEED" and "BACK".
    CFSMGroup* GrpZVsOpponents();
    // What a race set-up does before the race chain: the career's set-up of the selected
    // race, the race-return flags cleared, the number of human players, and whether an
    // attract race plays one human's sounds.
    void PreRaceSetUp(int humans, bool attractSound);

    // ---- The time-attack and ghost groups (Flow/Career/) ----
    // The action states of the ghost screens, each working on the ghost slot the screen
    // picked: the recorded ghost stored there, the slot erased, both ghosts discarded.
    class CGhostSaver;
    class CGhostBrazer;
    class CGhostMngReset;
    // The time-attack hub after a race and from the practice menu: the race against the
    // clock, against a saved ghost, the scoreboard, and the offer to store the race's best
    // ghost. Exits "PROCEED" (a race) and "BACK".
    CFSMGroup* GrpTimeAssault();
    // The race against the clock's track and car choice: exits "PROCEED" and "BACK".
    CFSMGroup* GrpTimeAssaultMenu();
    // The ghost list: a saved ghost picked and loaded ("PROCEED") or nothing ("BACK").
    CFSMGroup* GrpLoadGhost();
    // The ghost deletion screen: exits "PROCEED" and "BACK".
    CFSMGroup* GrpDeleteGhost();
    // The recorded ghost into a slot of the save, the save library and the slots given
    // back at the end: exit "BACK" only.
    CFSMGroup* GrpSaveGhost();
    CFSMGroup* GrpSaveGhostCore();
    // The last race recorded a best ghost.
    static bool IsABestGhost(CFSMState* state);
    // Loaded, and the ghost slot the screen picked is used; false with no slot picked
    // (index -1 after every reset).
    static bool IsGhostSlotInUse(CFSMState* state);

    // ---- the top-level graph, the start and the menu hub (Flow/Menus/) ----
    // The start's action states.
    class CStartGame;
    class CInitRPG_1;
    class CInitRPG_2;
    class CEndSplash;
    class CEndIntro;
    class CEndStartup;
    class CEndLoading;
    // The menu hub (entered after the start's loading movie and after every race) and
    // the quick-race menu; each builds its group once and answers a new place of it.
    // The hub's exit: "PROCEED" (a race to start). The quick-race menu's: "PROCEED"
    // (the set-up confirmed) and "BACK".
    CFSMGroup* GrpZMenuBefRace();
    CFSMGroup* GrpZInstantAction();
    // A multiplayer tournament has run its last race, or its next race cannot be found.
    // Otherwise the selection moves to the next race, which takes the tournament's car
    // and the players' looks, and the guard refuses.
    static bool IsMPTournamentOver(CFSMState* state);
    // The players confirmed leaving the tournament on its end screen: in a tournament, the
    // next evaluation ends it instead of racing its next race. Always refuses (the
    // transitions after it carry the leave out).
    static bool LeaveMPTournament(CFSMState* state);
    // The selected race is a multiplayer one and neither player 0's nor player 1's car
    // of the running race broke down.
    static bool DoesPlayerEndedProperlyMP(CFSMState* state);

    // ---- the in-race pause, its options and rumble (Flow/Race/Pause*, BuildInRaceOptions) ----
    // The event's pause around the pause screens, and the race's own pause around the
    // end-race dialogs and the replay's options; each posts "PROCEED".
    class CSetPause;
    class CRemovePause;
    class CRacePause;
    class CSetReplayPause;
    class CRemoveReplayPause;
    // The race event started again from its grid, its results no longer recorded.
    class CRestartRace;
    // The pause dialogs, whose texts are chosen on every entry.
    class CZDialogPause;
    class CZDialogConfirmRestartGame;
    class CZDialogConfirmExitGame;
    class CZReplayPause;
    // The pause over the running race: exits "CONTINUE" (the event goes on), "RESTART"
    // and "EXIT" (the race view is handed the same name). Built once under its name.
    CFSMGroup* InRaceOptions();
    // The pause screen of the mode: exits "RESUME_RACE", "RESTART_RACE", "VIBRATION_CFG"
    // and "EXIT_RACE".
    CFSMGroup* GrpInRacePause();
    // The menu mode has 0x800 and the selected race mode is 3, 6 or 7.
    static bool IsMultiplayerPauseDialogNeeded(CFSMState* state);
    // The menu mode has 0x200, 0x100 or 0x8000.
    static bool IsSeasonPauseDialogNeeded(CFSMState* state);
    // The player whose rumble is being set becomes the parameter; passes.
    static bool SetPlayerSelected(CFSMState* state, const char* event, void* user);
    // The rumble choice becomes (parameter not 0); passes.
    static bool SetRumble(CFSMState* state, const char* event, void* user);
    // Snapshot of the options taken; the selected player's rumble is on.
    static bool ChooseYesNoDialogForRumble(CFSMState* state);
    // The choice into the selected player's option, the options marked changed when that
    // changed them, then applied; passes.
    static bool ApplyRumbleChoice(CFSMState* state);
    int GetPlayerSelected() const { return m_iPlayerSelected; }
    bool IsRumbleOn() const { return m_bRumbleOn; }
    // The race of the current race event (null without one).
    CAbsRace* GetRunningRace();
    // ---- end of the in-race pause ----

    // ---- the race group and the race chain (Flow/Race/) ----
    // The chain around the race: the set-up of the mode's race and its event tree, the
    // menu music stopped, and the race's event tree destroyed with the loading thread ended.
    class CCreateQuickRace;
    class CSafeStopMusic;
    class CDestroyQuickRace;
    // The race group's own states (see BuildQuickRace).
    class CRaceGroup;
    class CEnableAntialias;
    class COpenQuibLoadingToRace;
    class COpenQuibMOverprint;
    class CInArcadeRace;
    class CGame;
    class COpenQuibLoadingFromRace;
    // The race from its loading screen to its results or its interruption: exits
    // "PROCEED" (the race left normally: EndLoading when a results screen is up) and
    // "RACE_INTERRUPTD". Each call makes a new CRaceGroup place of the one group.
    CFSMGroup* BuildQuickRace();
    // The end-loading flag (a results screen is up over the unloading race).
    static bool IsEndLoadingRequired(CFSMState* state);
    // Clears it; passes.
    static bool SetNoEndLoadingRequired(CFSMState* state);
    // The selected race's results are not recorded yet.
    static bool IsRaceActive(CFSMState* state);
    // The human players of the running race came home: see DoesPlayerEndedProperly.cpp.
    static bool DoesPlayerEndedProperly(CFSMState* state);
    // Leaving asks first, except in a season or tutorial race and a challenge already won.
    static bool IsConfirmExitNeeded(CFSMState* state);
    // A season race, or a challenge whose result is set, cannot be restarted from the
    // replay.
    static bool IsRestartNotAllowed(CFSMState* state);
    // ---- end of the race group ----
    // ---- shutdown (Flow/CGDControllerShutdown.cpp) ----
    // No state's OnExit runs when the game ends, so a race still loaded (the window
    // closed mid-race or on a results screen) is freed here, while the menu player, the
    // audio library and the file layer it uses still stand: the current event's
    // resources freed, the race no longer moved, the running race forgotten.
    void FreeRunningRace();
    // ---- end of shutdown ----

protected:
    // Makes every group and state and sets the root (StartGame); tests give a graph of
    // their own.
    virtual void Build();
    // The race Frame moves: the current event of the model's current event list.
    virtual CGDSingleEvent* CurrentRaceEvent();

private:
    void ReadArcadeTrackList();
    // A new instance of the named group, whose states build adds under its root the
    // first time.
    CFSMGroup* GroupInstance(const char* name, void (*build)(CGDController&, CFSMState* root));

    int m_iRaceRunState = eRR_Stopped;
    CDUX_GameModel m_oGameModel;
    CDUX_GhostManager m_oGhosts{m_oGameModel.GetRPGSystem()};
    CDUX_WIISavingSupport m_oSaving{nullptr, m_oGameModel, &m_oGhosts};
    bool m_bEndLoadingRequired = false;
    int m_iAwardCondition = -123;
    int m_iAwardNewKind = 0;
    bool m_bAutosaveEnabled = true;
    bool m_bPendingProceed = false;
    // A tournament left from its end screen, ended by the next evaluation.
    bool m_bMPTournamentLeft = false;
    // The in-race pause's rumble dialogs: whose setting, and the choice made.
    int m_iPlayerSelected = 0;
    bool m_bRumbleOn = false;
};
