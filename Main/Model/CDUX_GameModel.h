// The game's state above the engine, one object for the whole run (the flow controller
// embeds it): the career system, the game options, the menu mode that tells which
// front-end branch the player is in, the awards the last race granted, the tip dialogs
// already shown, the attract set-up of a quick race, and the flags the flow routes the
// player with after a race. It answers which in-race overlay, end-race, results and
// gauge movies belong to the selected race.
//
// Arcade mode is made of the race events: the arcade track list the flow controller reads
// at its start (and hands over with SetArcadeTrackList), the human players and the
// computer-driven manufacturers of "data\manufacturers.dat" the model makes and owns
// while the mode is set up (InitArcadeMode to UninitArcadeMode).
//
// Main thread only.
#pragma once
#include <cstdint>

#include "GenericLib/IObject.h"
#include "GenericLib/QWChar.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Model/CDUX_RaceCareer.h"

class CDUXSettings;
class CFSMState;
class CGDArcadePlayer;
class CGDArcadeTrackList;
class CGDComposedEvent;
class CGDCompetitor;
class CGDSingleEvent;
class CQW_RPG_Race;
class CQW_RPG_SpecialEventItem;

// Set by the flow's state that switches autosave off; nothing clears it.
extern bool g_bAutosaveDisabled;
// The flow's guard on it.
bool FSMIsAutosaveDisabled(CFSMState* state);

class CDUX_GameModel : public IObject {
public:
    // The menu mode: one bit per front-end branch; the multiplayer bit's low values also
    // choose the challenge of a multiplayer challenge race.
    enum EMenuMode : int32_t {
        eMM_None = 0,
        eMM_QuickRace = 0x100,
        eMM_Career = 0x200,
        eMM_TimeAttack = 0x400,
        eMM_Multiplayer = 0x800,
        eMM_MultiCleanDrive = 0x801,
        eMM_MultiHTHChase = 0x802,
        eMM_MultiHTHEscape = 0x803,
        eMM_MultiTopLimit = 0x804,
        eMM_MultiSpeedtrap = 0x805,
        eMM_Challenges = 0x1000,
        eMM_Attract = 0x2000,
        eMM_Tutorial = 0x4000,
        eMM_VersusOpponents = 0x8000,
    };
    // Which award a view is showing.
    enum EAwardSource { eAS_None = -1, eAS_Global = 0, eAS_Race = 1 };

    static constexpr int kNAwardTypes = 8;        // CQW_RPG_Award types 0 to 7
    static constexpr int kMaxPendingAwards = 40;  // of one type after one race
    static constexpr int kNCareerTips = 10;
    static constexpr int kNSettingsTips = 4;
    static constexpr int kGaugeNameSize = 16;
    static constexpr int kAttractLaps = 10000;  // an attract race never ends by laps
    static constexpr int kNewDriverNameUnits = 32;
    static constexpr int kMaxArcadePlayers = 4;
    // The competitors the model makes for arcade mode: as many as an event lists.
    static constexpr int kMaxArcadeCompetitors = 32;
    // The name every arcade player shows.
    static const QWchar kArcadePlayerName[];

    // Menu mode 0, every flag clear, award source, kind and unlock view -1, the race
    // sound manager made, new options, one arcade player.
    CDUX_GameModel();
    // Frees the attract flags and the options, releases the race sound manager.
    ~CDUX_GameModel() override;

    CQW_RPG_System* GetRPGSystem() { return &m_oRPGSystem; }
    CDUXSettings* GetSettings() const { return m_poSettings; }

    // ---- menu mode ----
    // Stores the mode and sets the career's race selection for it: the multiplayer list
    // with the multiplayer bit; quick race: Instant Action event 0 against opponents of
    // the player's level (at least 2); time attack, the multiplayer challenges and the
    // challenges their race mode (and challenge event type); attract: InitAttractMode.
    void SetMenuMode(EMenuMode mode);
    EMenuMode GetMenuMode() const { return m_eMenuMode; }

    // ---- awards ----
    // After a race. The first call grants every pending conditional award whose
    // condition holds (again from the first after each grant, since one award can bring
    // another within reach) and lists it by its type: true when one was granted. Later
    // calls answer whether an award of some type is still pending.
    bool AwardsUpdate();
    // Shows the awards of one type: moves the award at index (if any) to the top, stores
    // whether none is pending in *none, takes the top one off with consume, and answers
    // whether there was one.
    bool IsGlobalAwardAvail(int kind, bool* none, bool consume, int index);
    int GetAwardSource() const { return m_iAwardSource; }
    int GetAwardKind() const { return m_iAwardKind; }
    // Pending awards of a type from a source (0 the conditional awards, 1 the race's own),
    // and the index-th listed award of a type (null outside the count).
    int GetNOfPendingAwards(int kind, int source) const;
    CQW_RPG_SpecialEventItem* GetPendingAward(int kind, int index) const;
    bool AreAwardsUpdated() const { return m_bAwardsUpdated; }
    // Cleared by the flow whenever it prepares, restarts or ends a race.
    void SetAwardsUpdated(bool updated) { m_bAwardsUpdated = updated; }
    // Whether the race's own award still waits to be shown (the flow sets it); the gear
    // award screen then names the fixed opponents as its reason.
    bool IsEventAwardPending() const { return m_bEventAwardPending; }
    void SetEventAwardPending(bool pending) { m_bEventAwardPending = pending; }

    // ---- arcade and attract ----
    // The attract flags, one zeroed byte per career track and car (the flow's second
    // career-load step). False without memory.
    bool AllocAttractFlags();
    // One computer-only Instant Action race on a track and car the previous attract races
    // did not use (the last track of the table is never taken, unless it is the only
    // one); laps without end, one opponent more, no human, wet or dry at random. Nothing
    // without a track, a selected race or the flags, nor while an attract race is set up.
    void InitAttractMode();
    // Sets arcade mode up on the arcade track list: the list initialised, its cars of
    // class 0 in races of start mode 1, and made the current event list; with players,
    // the arcade player count's human players named "JV_Player"; the manufacturers of
    // "data\manufacturers.dat"; car level 0; the first selectable race selected.
    // Without a list nothing is set up. An arcade mode already set up is ended first.
    void InitArcadeMode(bool withPlayers);
    // The list's car level (when a list is given), and each arcade player's first
    // unlocked car whose template has that level made its current car.
    void IntSetCarLevel(CGDArcadeTrackList* list, int level);
    // The current event of the current event list; null without a list.
    CGDSingleEvent* GetCurrentRace() const;
    // Ends arcade mode: every competitor the model made is taken off the list and its
    // races and freed, no arcade players; while the menu mode is attract, the attract
    // race gets its lap count, opponent count and human back.
    void UninitArcadeMode();
    int GetArcadePlayerCount() const { return m_iArcadePlayerCount; }
    // Clamped to 0 to kMaxArcadePlayers.
    void SetArcadePlayerCount(int count);
    CGDArcadePlayer* GetArcadePlayer(int index) const;
    // The list the flow controller read at its start (not owned; null takes it away,
    // ending an arcade mode set up on it).
    void SetArcadeTrackList(CGDArcadeTrackList* list);
    CGDArcadeTrackList* GetArcadeTrackList() const { return m_poArcadeTrackList; }
    // The list arcade mode was last set up on (its races keep their records for the
    // results screens after UninitArcadeMode).
    CGDArcadeTrackList* GetArcadeTrackListInUse() const { return m_poArcadeListInUse; }
    CGDComposedEvent* GetCurrentEventList() const { return m_poCurrentEventList; }
    // The manufacturers arcade mode made.
    int GetNumArcadeManufacturers() const { return m_iNumManufacturers; }
    const uint8_t* GetAttractTrackFlags() const { return m_pAttractTrackFlags; }
    const uint8_t* GetAttractCarFlags() const { return m_pAttractCarFlags; }
    int GetSavedLapCount() const { return m_iSavedLapCount; }

    // ---- movies of the selected race (null: none) ----
    // The in-race overlay of a viewport.
    const char* GetGOLayout(int viewport) const;
    // The end-race overlay of a viewport.
    const char* GetGORaceResults(int viewport) const;
    // The movie shown while the race unloads.
    const char* GetLoadingFromRace(bool finished) const;
    // "rpm_gauge_", "mp_" in a multiplayer race, and the first two characters of the
    // gauge the race's car names; null without a selected race.
    const char* GetGaugeName();
    // "Menu\loading_screen#.vxf" with '#' a digit drawn from the OS tick counter; one
    // shared buffer, valid until the next call.
    static const char* GetRandomLoadingScreen();
    // The digit of a tick count: '1', '2' or '3'.
    static char LoadingScreenDigit(uint32_t ticks);

    // ---- the flow's flags ----
    int GetUnlockViewKind() const { return m_iUnlockViewKind; }
    void SetUnlockViewKind(int kind) { m_iUnlockViewKind = kind; }
    bool IsRaceEnded() const { return m_bRaceEnded; }
    void SetRaceEnded(bool ended) { m_bRaceEnded = ended; }
    bool IsExitingFromRace() const { return m_bExitingFromRace; }
    void SetExitingFromRace(bool exiting) { m_bExitingFromRace = exiting; }
    bool IsSeasonUnlockLatched() const { return m_bSeasonUnlockLatched; }
    void SetSeasonUnlockLatched(bool latched) { m_bSeasonUnlockLatched = latched; }
    int GetStartupState() const { return m_iStartupState; }
    void SetStartupState(int state) { m_iStartupState = state; }
    // The name being typed for a new career (null otherwise).
    QWchar* GetNewDriverName() const { return m_pwszNewDriverName; }
    void SetNewDriverName(QWchar* name) { m_pwszNewDriverName = name; }

    // ---- veteran medals ----
    // Recomputed when a profile is loaded: both cleared, then the Veteran Season races of
    // championships 0 to 5 whose ids are in the player's medalled list are counted; the
    // first flag is set when that count equals the number of those races in
    // championships 0 to 4, the second when it equals the number in 0 to 5.
    void UpdateVeteranMedals();
    bool HasVeteranMedals() const { return m_bVeteranMedals; }
    bool HasVeteranMedalsWithHidden() const { return m_bVeteranMedalsWithHidden; }

    // ---- the career flow's award and veteran steps (Flow/Career/) ----
    // The veteran view's flag: set by the flow once the view was shown, so it shows once
    // per loaded career.
    void SetVeteranMedals(bool shown) { m_bVeteranMedals = shown; }
    // The global award of a type on show: the one last taken off its list since the
    // update, or with none taken the top of the list; null when neither exists.
    CQW_RPG_SpecialEventItem* GetShownGlobalAward(int kind) const;
    // ---- end of the career flow's steps ----

    // ---- tip dialogs ----
    void SetTipDialogAlreadyShown(int tip, bool shown);
    bool IsTipDialogAlreadyShown(int tip) const;
    void ClearTipDialogs();
    // The tips kept with the options rather than the career.
    uint8_t* GetSettingsTipFlags() { return m_auiSettingsTips; }
    uint8_t& GetSettingsTipFlag() { return m_uiSettingsTip; }

    // ---- the race events' career ----
    // The career the race events read their race from and write its results to: the
    // embedded career's selected race. The flow controller's start hands it to them; it
    // takes itself away when the model goes.
    CDUX_RaceCareer* GetRaceCareer() { return &m_oRaceCareer; }
    // ---- end of the race events' career ----

    CDUX_GameModel(const CDUX_GameModel&) = delete;
    CDUX_GameModel& operator=(const CDUX_GameModel&) = delete;

private:
    // What InitAttractMode changed on the attract race, so that it is undone once.
    struct SAttractRace {
        CQW_RPG_Race* poRace = nullptr;
        bool bOpponentAdded = false;  // false when the grid was full already
    };

    // The career's selected race (null when none).
    CQW_RPG_Race* SelectedRace() const;
    // Index of an attract track (-1 none) and car (-1 none), marking it used.
    int ChooseAttractTrack();
    int ChooseAttractCar();
    bool IsAttractCarEligible(int car) const;
    // Lists a granted award under its type (while the type's list has room).
    void AddPendingAward(CQW_RPG_SpecialEventItem* item);
    // Adds a competitor the model made to the list in use; deletes it when the list
    // refuses it. True when it was added.
    bool AddArcadeCompetitor(CGDCompetitor* competitor);
    // Reads the manufacturers' file into the list in use.
    void LoadArcadeManufacturers();
    // Frees the players and manufacturers, taking them off the list in use and its races.
    void FreeArcadeCompetitors();

    CQW_RPG_System m_oRPGSystem;
    QWchar* m_pwszNewDriverName;
    int32_t m_iAwardSource;
    int32_t m_iAwardKind;
    CQW_RPG_SpecialEventItem* m_aapoPending[kNAwardTypes][kMaxPendingAwards];
    int32_t m_aaiPendingCount[kNAwardTypes][2];
    bool m_bAwardsUpdated;
    bool m_bEventAwardPending = false;
    bool m_bRaceEnded;
    bool m_bExitingFromRace;
    int32_t m_iUnlockViewKind;
    bool m_bSeasonUnlockLatched;
    bool m_bVeteranMedals;
    bool m_bVeteranMedalsWithHidden;
    uint8_t* m_pAttractTrackFlags;
    uint8_t* m_pAttractCarFlags;
    int32_t m_iNAttractTracks;
    int32_t m_iNAttractCars;
    int32_t m_iSavedLapCount;
    SAttractRace m_oAttract;
    EMenuMode m_eMenuMode;
    uint8_t m_auiCareerTips[kNCareerTips];
    uint8_t m_auiSettingsTips[kNSettingsTips];
    uint8_t m_uiSettingsTip;
    int32_t m_iStartupState;
    char m_szGaugeName[kGaugeNameSize];
    CDUXSettings* m_poSettings;
    CGDComposedEvent* m_poCurrentEventList = nullptr;
    CGDArcadePlayer* m_apoArcadePlayers[kMaxArcadePlayers] = {};
    int32_t m_iArcadePlayerCount;
    CGDArcadeTrackList* m_poArcadeListInUse = nullptr;
    CGDArcadeTrackList* m_poArcadeTrackList = nullptr;
    CGDCompetitor* m_apoManufacturers[kMaxArcadeCompetitors] = {};
    int32_t m_iNumManufacturers = 0;
    // The race events' career (after the career it reads, so that it goes first).
    CDUX_RaceCareer m_oRaceCareer{&m_oRPGSystem};
};
