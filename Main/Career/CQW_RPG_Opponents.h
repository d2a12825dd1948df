// The computer drivers of the career: drivers generated at start-up from the name lists
// of "DATA\RandomNames.xml", and drivers defined one by one in "DATA\Opponents.xml" with
// their skills, talent, team and AI parameters. It resolves opponent ids, keeps the
// seven-driver line-up of the current season and renews it season by season, picks
// line-up drivers for teams, and writes and reads the records of the permanent ones.
//
// Ids: generated opponents 1 ... G in creation order, file opponents G + 1 ... G + F in
// file order; any other id resolves to nobody. Scans for the permanent (or the other)
// opponents walk every id, 1 ... G + F.
#pragma once
#include <cstdint>

#include "GameLib/Race/sRPG_GeneralPars.h"
#include "GenericLib/QWChar.h"

class CQW_RPG_DUX_Items;
class CQW_RPG_DUX_Talents;
class CQW_RPG_DUX_Teams;
class CQW_RPG_Driver;
class CQW_RPG_Random;
class CQW_RPG_Team;

class CQW_RPG_Opponents {
public:
    static constexpr int kMaxOpponents = 500;  // of each kind
    static constexpr int kMaxNames = 100;      // of each name list
    static constexpr int kNameUnits = 50;
    static constexpr int kInitialsUnits = 5;
    static constexpr int kLineUp = 7;
    static const char* const kFile;       // "DATA\Opponents.xml"
    static const char* const kNamesFile;  // "DATA\RandomNames.xml"

    // The career's tables every opponent is handed (as the player's driver is).
    struct STables {
        CQW_RPG_DUX_Items* poItems = nullptr;
        const int32_t* piLevelTresholds = nullptr;
        const int32_t* piSkillLevels = nullptr;
        const float (*pafGameParRules)[13] = nullptr;
        const sRPG_GeneralPars* poPars = nullptr;
        const int32_t* piGameParStatIndices = nullptr;
        CQW_RPG_Random* poRandom = nullptr;
    };

    // No opponent; the line-up holds the ids 1 to 7.
    CQW_RPG_Opponents();
    ~CQW_RPG_Opponents();
    CQW_RPG_Opponents(const CQW_RPG_Opponents&) = delete;
    CQW_RPG_Opponents& operator=(const CQW_RPG_Opponents&) = delete;

    void SetTables(const STables& tables) { m_oTables = tables; }

    // The first-name and the surname list (100 at most each; further names are ignored);
    // false when the document cannot be loaded.
    bool LoadRandNamesFromXML(const char* fileName);
    // One generated opponent of a level (41 at most), its name a drawn first name with the
    // surname index mod the surname count, never one a generated opponent has; its items
    // the suitable ones of its level. False, making nobody, when 500 exist, the level is
    // above 41, a name list is empty or no first name is left for the surname.
    bool GenerateNewOpponent(int index, int level, CQW_RPG_DUX_Items* items);
    // The start-up generation: opponent i of n at level 41 x i / n + 1, when n is at most
    // 500; the generated count is the number made.
    void GenerateOpponents(int n, CQW_RPG_DUX_Items* items);
    // The opponents of "Opponents.xml" (500 at most); false when the document cannot be
    // loaded.
    bool LoadFromXML(const char* fileName, CQW_RPG_DUX_Items* items, const CQW_RPG_DUX_Talents* talents,
                     const CQW_RPG_DUX_Teams* teams);

    // The line-up of a season that starts: Rookie takes the first seven permanent
    // opponents at level 1; a later season keeps the three with most XP and brings the
    // next four permanent ones at level + a draw below max(5, 2 (season - 1)).
    void UpdateListOfOpponents(int season, int level, CQW_RPG_DUX_Items* items);
    // A line-up slot for a team, not among the taken ones: the highest whose driver's team
    // shares the team's category, else the highest whose driver favours the team's class,
    // else a drawn one; -1 when every slot is taken.
    int GetCurOpponentForTeam(const CQW_RPG_Team* team, const int* taken, int takenCount);

    // ---- ids ----
    int GetNOfGenerated() const { return m_iNGenerated; }
    int GetNOfFileOpponents() const { return m_iNFile; }
    int GetNOfOpponents() const { return m_iNGenerated + m_iNFile; }
    CQW_RPG_Driver* GetOpponent(int id) const;
    // The id of the k-th (from 0) permanent opponent, of the k-th other one; -1 for none.
    int GetPermanentId(int k) const;
    int GetNonPermanentId(int k) const;
    // The id of the file opponent whose tag is tag, -1 for none.
    int FindFileOpponentByTag(const char* tag) const;
    int GetLineUp(int slot) const { return slot >= 0 && slot < kLineUp ? m_aiLineUp[slot] : -1; }
    void SetLineUp(int slot, int id) {
        if (slot >= 0 && slot < kLineUp) m_aiLineUp[slot] = id;
    }
    CQW_RPG_Driver* GetLineUpDriver(int slot) const { return GetOpponent(GetLineUp(slot)); }
    int GetNOfFirstNames() const { return m_iNFirstNames; }
    int GetNOfSurnames() const { return m_iNSurnames; }

    // ---- save record "000" ----
    // The record of every permanent opponent (264 bytes each), then the line-up.
    int GetBufferLen000() const;
    void SaveOnBuffer000(void* buffer) const;
    void LoadFromBuffer000(const void* buffer, const CQW_RPG_DUX_Talents* talents, const CQW_RPG_DUX_Teams* teams);

private:
    // A new cleared driver with the career's tables; null when there is no memory.
    CQW_RPG_Driver* NewDriver() const;
    // The line-up sorted by XP, most first, neighbours swapped only when the right one
    // has more (an empty slot counts least).
    void SortLineUpByXP();

    int32_t m_iNGenerated = 0;
    CQW_RPG_Driver* m_apoGenerated[kMaxOpponents] = {};
    int32_t m_iNFile = 0;
    CQW_RPG_Driver* m_apoFile[kMaxOpponents] = {};
    int32_t m_iNFirstNames = 0;
    QWchar m_awszFirstNames[kMaxNames][kNameUnits] = {};
    int32_t m_iNSurnames = 0;
    QWchar m_awszSurnames[kMaxNames][kNameUnits] = {};
    QWchar m_awszInitials[kMaxNames][kInitialsUnits] = {};
    STables m_oTables;
    int32_t m_aiLineUp[kLineUp] = {};
};
