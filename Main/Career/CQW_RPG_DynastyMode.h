// Every race of "DATA\Races.xml" in two lists (career: seasons, challenges, time attacks,
// instant action, practice, tutorial; multiplayer: two-player races, tournaments, survivor
// runs), the lookups by mode, season, championship, challenge type, tournament type and
// event number, the current selection, the championships and seasons the player has
// unlocked, the XP table of "DATA\XPTable.xml", the multiplayer players' names and car
// choices, the standings of a tournament, and the progression record "000".
//
// A race's id is its position among the race elements of the file (the drivers keep 200
// races, so the file's first 200 are read); its event id counts the races before it in
// its list that share its mode and keys: a Season race's season and championship, a
// Challenge race's challenge type (in the multiplayer list its challenge event type), a
// Tournament race's tournament type.
#pragma once
#include <cstdint>

#include "GameLib/Race/sRPG_GeneralPars.h"
#include "GenericLib/QWChar.h"
#include "Main/Career/CQW_RPG_Race.h"

class CQW_RPG_Accomplishments;
class CQW_RPG_DUX_Cars;
class CQW_RPG_DUX_Items;
class CQW_RPG_DUX_Tracks;
class CQW_RPG_Driver;
class CQW_RPG_Opponents;
class CQW_RPG_Random;
class CQW_RPG_Trophies;

class CQW_RPG_DynastyMode {
public:
    static constexpr int kMaxRaces = 200;  // of each list, and in the whole file
    static constexpr int kNSeasons = 4;
    static constexpr int kNChampionships = CQW_RPG_Race::kNChampionships;
    static constexpr int kNPlayers = CQW_RPG_Race::kMaxHumans;
    static constexpr int kNameUnits = 32;
    static constexpr int kNXPKinds = CQW_RPG_Race::kNXPKinds;
    static constexpr int kMaxTournamentRaces = 20;
    static constexpr int kHeaderLen000 = 112;
    static constexpr int kEntryLen000 = 136;
    static const char* const kFile;        // "DATA\Races.xml"
    static const char* const kXPTableFile;  // "DATA\XPTable.xml"

    // The menus' choice: the race the lookups by "current" find.
    struct SSelection {
        int32_t iMode = 0;
        int32_t iSeason = 0;
        int32_t iChampionship = 0;
        int32_t iChallengeType = 0;
        int32_t iChallengeEventType = 0;
        int32_t iTournamentType = 0;
        int32_t iTournamentRaceIndex = 0;
        int32_t iEventId = 0;
    };
    // The multiplayer screens' car choice: the car, and each player's look.
    struct SMultiplayerCars {
        int32_t iCarId = 0;
        CQW_RPG_Race::SCarChoice aoPlayers[kNPlayers];
    };

    CQW_RPG_DynastyMode();
    ~CQW_RPG_DynastyMode();
    CQW_RPG_DynastyMode(const CQW_RPG_DynastyMode&) = delete;
    CQW_RPG_DynastyMode& operator=(const CQW_RPG_DynastyMode&) = delete;

    void SetGeneralPars(const sRPG_GeneralPars* pars) { m_poGeneralPars = pars; }
    // The career's random generator and the season grid shuffle's, handed to every race.
    void SetRandom(CQW_RPG_Random* random, CQW_RPG_Random* gridRandom) {
        m_poRandom = random;
        m_poGridRandom = gridRandom;
    }

    // Reads the races; false when the document cannot be loaded (the lists keep what they
    // had). The career list is selected afterwards.
    bool LoadFromXML(const char* fileName, CQW_RPG_Driver* player, CQW_RPG_Opponents* opponents,
                     CQW_RPG_DUX_Cars* cars, CQW_RPG_DUX_Items* items, CQW_RPG_Trophies* trophies,
                     CQW_RPG_DUX_Tracks* tracks, CQW_RPG_Accomplishments* accomplishments);
    // The first four children are the seasons' rows, the first 19 children of each the
    // XP of the event kinds; false when the document cannot be loaded.
    bool LoadXPTableFromXML(const char* fileName);

    // ---- lookups ----
    void SetMultiplayerMode(bool multiplayer) { m_bMultiplayer = multiplayer; }
    bool IsMultiplayerMode() const { return m_bMultiplayer; }
    // The first race of the selected list of the mode, keys and event id; null when none.
    CQW_RPG_Race* GetRaceByModeAndEventId(int mode, int season, int championship, int challengeType,
                                          int tournamentType, int eventId) const;
    int GetNOfEventsForModality(int mode, int season, int championship, int challengeType, int tournamentType) const;
    // The same with the current selection (in the multiplayer list its challenge event
    // type stands for the challenge type).
    CQW_RPG_Race* GetRaceByEventId(int eventId) const;
    int GetCurNOfEvents() const;
    CQW_RPG_Race* GetSelectedRace() const;
    // The race of that tag, the career list first; -1 when none.
    int FindRaceIdByTag(const char* tag) const;
    int GetNOfCareerRaces() const { return m_iNCareer; }
    CQW_RPG_Race* GetCareerRace(int i) const { return i >= 0 && i < m_iNCareer ? m_apoCareer[i] : nullptr; }
    int GetNOfMultiplayerRaces() const { return m_iNMultiplayer; }
    CQW_RPG_Race* GetMultiplayerRace(int i) const {
        return i >= 0 && i < m_iNMultiplayer ? m_apoMultiplayer[i] : nullptr;
    }

    // ---- the current selection ----
    SSelection& GetSelection() { return m_oSelection; }
    const SSelection& GetSelection() const { return m_oSelection; }
    int GetCurSeasonType() const { return m_oSelection.iSeason; }
    void SetCurSeasonType(int season) { m_oSelection.iSeason = season; }
    int GetCurChampionshipType() const { return m_oSelection.iChampionship; }
    void SetCurChampionshipType(int championship) { m_oSelection.iChampionship = championship; }
    int GetCurEquipedCarId() const { return m_iCurEquipedCarId; }
    void SetCurEquipedCarId(int carId) { m_iCurEquipedCarId = carId; }
    int GetCurEquipedCarColor() const { return m_iCurEquipedCarColor; }
    void SetCurEquipedCarColor(int color) { m_iCurEquipedCarColor = color; }
    // Championships 0 ... 4 of the current season with a Season event, and Hidden when it
    // is unlocked there and has events.
    int GetCurNOfChampionships() const;
    // The index-th championship (ids in order) of the current season with a Season event.
    int GetCurChampionshipIdAtIndex(int index) const;

    // ---- progression ----
    int GetUnlockedEvents(int season, int championship) const;
    void SetUnlockedEvents(int season, int championship, int events);
    // After a Season race of the career list: the next event, the next championship and
    // the next season open as the player medals. False in other modes or lists.
    bool UpdateUnlockedEvents();
    int GetLatestUnlockedSeason() const;
    int GetLatestUnlockedChampionshipType(int season) const;
    // A new career: the first championship of Rookie with events gets one event (or, with
    // everything unlocked, every championship all its events).
    void ResetSeasonProgression();
    bool IsNewChampionshipUnlocked(bool clear);
    bool IsNewSeasonUnlocked(bool clear);
    bool IsEverythingUnlocked() const { return m_bEverythingUnlocked; }
    void SetEverythingUnlocked(bool on) { m_bEverythingUnlocked = on; }
    // Every Challenge race of the type (of every type) won by the player.
    bool AllChallengesOfTypeWon(int type) const;
    bool AllChallengesCompleted() const;
    bool AreAllChallengesJustCompleted() const { return m_bAllChallengesJustCompleted; }
    void SetAllChallengesJustCompleted(bool on) { m_bAllChallengesJustCompleted = on; }

    // ---- multiplayer ----
    const QWchar* GetMultiplayerName(int player) const;
    // Copies a name, cut to 31 units.
    void SetMultiplayerName(int player, const QWchar* name);
    SMultiplayerCars& GetMultiplayerCars() { return m_oMultiplayerCars; }
    void InitTournament();
    // The winner of the current tournament race counts; a race run again takes back the
    // win it gave before.
    void UpdateTournamentResults();
    int GetTournamentWins(int player) const;
    bool HasWonTournamentRace(int player, int race) const;

    const int32_t* GetXPRow(int season) const;

    // ---- progression record "000" ----
    // 112 + 136 x the number of Season races of the career list.
    int GetBufferLen000() const;
    void SaveOnBuffer000(void* buffer) const;
    void LoadFromBuffer000(const void* buffer);

private:
    // The selected list.
    CQW_RPG_Race* const* List() const { return m_bMultiplayer ? m_apoMultiplayer : m_apoCareer; }
    int ListCount() const { return m_bMultiplayer ? m_iNMultiplayer : m_iNCareer; }
    int CountIn(CQW_RPG_Race* const* list, int n, bool multiplayer, int mode, int season, int championship,
                int challengeType, int tournamentType) const;
    int CurChallengeType() const;
    bool IsMedaled(int season, int championship, int eventId) const;
    bool AllMedaled(int season, int championship, int events) const;
    bool IsWon(const CQW_RPG_Race* race) const;

    bool m_bMultiplayer = false;
    int32_t m_iNCareer = 0;
    int32_t m_iNMultiplayer = 0;
    CQW_RPG_Race* m_apoCareer[kMaxRaces] = {};
    CQW_RPG_Race* m_apoMultiplayer[kMaxRaces] = {};
    SSelection m_oSelection;
    int32_t m_aaiUnlocked[kNSeasons][kNChampionships] = {};
    CQW_RPG_Driver* m_poPlayer = nullptr;
    QWchar m_aawszNames[kNPlayers][kNameUnits] = {};
    int32_t m_aiTournamentWins[kNPlayers] = {};
    int32_t m_aaiXPTable[kNSeasons][kNXPKinds] = {};
    bool m_bNewChampionship = false;
    bool m_bNewSeason = false;
    bool m_bEverythingUnlocked = false;
    const sRPG_GeneralPars* m_poGeneralPars = nullptr;
    SMultiplayerCars m_oMultiplayerCars;
    int32_t m_aaiTournamentResults[kNPlayers][kMaxTournamentRaces] = {};
    bool m_bAllChallengesJustCompleted = false;
    int32_t m_iCurEquipedCarId = 0;
    int32_t m_iCurEquipedCarColor = 0;
    CQW_RPG_Random* m_poRandom = nullptr;
    CQW_RPG_Random* m_poGridRandom = nullptr;
};
