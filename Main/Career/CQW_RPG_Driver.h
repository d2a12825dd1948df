// One career driver: the player's own and every computer opponent alike. It holds the
// driver's level and experience, skills, talent and team, the gear items owned and
// fitted per item type, cars and tracks given, races won and medalled, best positions
// and statistics; derives the race parameters the race set-up hands a car and its
// driver from the fitted items, the equipped car and the career's rule tables; grants
// awards; and writes and reads its save record "000".
//
// The owner (the career system for the player, the opponents for theirs) hands it the
// career's tables: item table, level thresholds, skill levels, parameter rules and their
// stat indices, general parameters, and the career's random generator. A table not
// handed over counts as empty (the general parameters as their defaults).
#pragma once
#include <cstdint>

#include "GameLib/Race/sRPG_GeneralPars.h"
#include "GenericLib/QWChar.h"
#include "Main/Career/CQW_RPG_Award.h"
#include "Main/Career/CQW_RPG_Int.h"
#include "Main/Career/CQW_RPG_Names.h"

class CQW_RPG_Car;
class CQW_RPG_DUX_Items;
class CQW_RPG_DUX_Talents;
class CQW_RPG_DUX_Teams;
class CQW_RPG_Item;
class CQW_RPG_Random;
class CQW_RPG_Talent;
class CQW_RPG_Team;

class CQW_RPG_Driver {
public:
    static constexpr int kMaxLevel = 41;
    static constexpr int kNItemsPerType = 15;  // item indices 0 to 14 have flags
    static constexpr int kMaxRaces = 200;      // race ids 0 to 199
    static constexpr int kNPositions = 8;      // 1st to 8th
    static constexpr int kMaxOwnedCars = 40;
    static constexpr int kMaxOwnedTracks = 40;
    static constexpr int kNameUnits = 32;
    static constexpr int kNoPosition = 99;
    static constexpr int kNGameParRules = 18;
    static constexpr int kNRuleValues = 13;
    // Save record "000" sizes.
    static constexpr int kBufferLen000Player = 2732;
    static constexpr int kBufferLen000Other = 264;

    // Behaviour values of a computer driver ("Opponents.xml"), handed to the race set-up.
    struct SAIParameters {
        bool bDefensive = false;
        bool bIntimidator = false;
        float fDefenseSteerMult = 0.0f;
        float fLeaveDefenseDistance = 0.0f;
        float fAttackAfterKO = 0.0f;
        float fKOCount = 0.0f;
        float fKOSpeedMult = 0.0f;
        float fKOSteerRumorEntity = 0.0f;
        float fSplineThrottleMultTreshold = 0.2f;
        float fRegainCtrSteerMult = 2.0f;
        float fLosedCtrTreshold = 0.1f;
        bool bAvoidAfterOvertake = true;
        float fThrottleTresholdInvRadiusLimit = 0.005f;
        float fErrorFirstPosition = 0.0f;
        float fProbErrFirstPosition = 0.0f;
        float fMaxVelMult = 1.0f;
    };
    // A car given to the driver (the two words after the id stay 0).
    struct SOwnedCar {
        int32_t iCarId;
        int32_t iReserved0;
        int32_t iReserved1;
    };

    CQW_RPG_Driver() { ClearDriver(); }

    // ---- the owner's tables ----
    void SetItems(CQW_RPG_DUX_Items* items) { m_poItems = items; }
    void SetLevelTresholds(const int32_t* thresholds) { m_piLevelTresholds = thresholds; }  // 41 entries
    void SetSkillLevels(const int32_t* levels) { m_piSkillLevels = levels; }
    void SetGameParRules(const float (*rules)[kNRuleValues]) { m_pafGameParRules = rules; }   // 18 rows
    void SetGameParStatIndices(const int32_t* indices) { m_piGameParStatIndices = indices; }  // 18 entries
    void SetGeneralPars(const sRPG_GeneralPars* pars) { m_poGeneralPars = pars; }
    void SetRandom(CQW_RPG_Random* random) { m_poRandom = random; }

    // ---- set-up and bookkeeping ----
    // Every field to its default; the tables handed over stay.
    void ClearDriver();
    // A new career: cleared, then the level (taken as 1 to 41) with the XP at which it
    // starts, the skill points, the cars and tracks the general parameters own, talent
    // and team, and each type's base item owned and fitted.
    void Init(int level, int skillPoints, CQW_RPG_Talent* talent, CQW_RPG_Team* team);
    // Zeroes the statistics and the won and medalled lists; every best position 99.
    void ResetDriverStats();
    // An opponent set to a level (taken as 1 to 41): the XP at which it starts, skills 0.
    void ResetToLevel(int level);
    // Adds XP and gains the levels it reaches (never past 41), with
    // RPG_LEVELING_SKILLPOINTS skill points each; true when a level was gained.
    bool IncXP(int xp);
    bool HasLeveled(bool clear);
    void SetBestPos(int raceId, int position);
    int GetBestPos(int raceId) const;
    int GetPrevBestPos(int raceId) const;
    // The previous best of the race becomes its best (before a race's result is applied,
    // so that finishing as well again earns no position XP).
    void KeepBestAsPrevious(int raceId);
    int GetNOfTimesInPosition(int position) const;
    void SetLastPosition(int position);
    bool SetEquipedCar(CQW_RPG_Car* car);
    CQW_RPG_Car* GetEquipedCar() const { return m_poEquipedCar; }
    bool HasWonRace(int raceId) const;
    bool AddWonRace(int raceId);
    bool AddMedaledRace(int raceId);
    bool HasMedaledRace(int raceId) const;
    void SetLastXPInGame(int xp);
    // The statistics a race adds to; a count stops at the end of its range.
    void IncOpponentPsycheOutCount(int n) { m_iPsycheOutCount = CQW_RPG_Int::Add(m_iPsycheOutCount, n); }
    void IncTotalVictories(int n) { m_iVictories = CQW_RPG_Int::Add(m_iVictories, n); }
    void IncNOfRacesDone() { m_iRacesDone = CQW_RPG_Int::Add(m_iRacesDone, 1); }
    void IncTotalKM(int metres) { m_iDistance = CQW_RPG_Int::Add(m_iDistance, metres); }
    void IncTotalTime(float seconds) { m_fTotalTime += seconds; }
    void IncTotalTiger(float seconds) { m_fTigerTime += seconds; }
    void IncTotalOvertakes(int n) { m_iOvertakes = CQW_RPG_Int::Add(m_iOvertakes, n); }
    void IncTotalCleanLaps(int n) { m_iCleanLaps = CQW_RPG_Int::Add(m_iCleanLaps, n); }
    void IncPlayerKO(int n) { m_iKOCount = CQW_RPG_Int::Add(m_iKOCount, n); }
    void IncTotalWrecks(int n) { m_iWrecks = CQW_RPG_Int::Add(m_iWrecks, n); }
    void SaveTmpSkills();
    void RestoreTmpSkills();
    // Applies one award; a random-item award becomes the item award it gave.
    void GiveAward(CQW_RPG_Award* award);

    // ---- items ----
    // True when RPG_ALL_ITEMS is set, else the owned flag (false outside the flags).
    bool AlreadyGotItem(int type, int index) const;
    bool IsItemOwned(int type, int index) const { return Flag(type, index, 0); }
    bool IsItemFitted(int type, int index) const { return Flag(type, index, 1); }
    void SetItemOwned(int type, int index, bool owned) { SetFlag(type, index, 0, owned); }
    void SetItemFitted(int type, int index, bool fitted) { SetFlag(type, index, 1, fitted); }
    // The fitted item of a type: the lowest index fitted, -1 for none.
    int GetFittedItem(int type) const;
    // The record of the item table of that type and index, null when none.
    const CQW_RPG_Item* GetItemRecord(int type, int index) const;
    // Fits the item in place of the type's fitted one, moving the XP multiplier from the
    // old item's XP bonus to the new one's; UnfitItem takes the fitted item off.
    void FitItem(int type, int index);
    void UnfitItem(int type);

    // ---- race parameters ----
    float GetCondition() const;
    float GetConditionRegenRate() const;
    float GetVisionPoints() const;
    float GetVisionRegenRate() const;
    float GetCarCondition() const;
    float GetCarConditionDamage() const;
    float GetGearFinalRatio() const;
    float GetSpringStifness() const;
    float GetCarBrakingForce() const;
    float GetCarGrip() const;
    float GetCarSteering() const;
    float GetCarTorque() const;
    float GetShiftGearsTime() const;
    float GetDTSlipstream() const;
    float GetConditionDamageMult() const;
    float GetOppConditionView() const { return 1.0f; }
    float GetVisionClarity() const { return 0.0f; }
    float GetCrashEffect() const { return 3.0f; }
    float GetCrashIntensity() const { return 0.0f; }
    // The value of rule row p for the fitted items' stat (the rows' shared evaluation).
    float GetLevelValue(int p) const;
    // 1 for the player; for an opponent below RPG_AI_HAEVEN_LEVEL_FOR_PHYSIC_MULT the
    // braking force and torque are scaled up from RPG_AI_PHYSIC_PAR_MULT_START.
    float GetAIPhysicsFactor() const;

    // ---- save record "000" ----
    int GetBufferLen000() const { return m_iId == 0 ? kBufferLen000Player : kBufferLen000Other; }
    // The record of GetBufferLen000() bytes, big-endian.
    void SaveOnBuffer000(void* buffer) const;
    // Reads a record of GetBufferLen000() bytes; talent and team are found by id in the
    // tables (none when not found).
    void LoadFromBuffer000(const void* buffer, const CQW_RPG_DUX_Talents* talents, const CQW_RPG_DUX_Teams* teams);

    // ---- plain getters and setters ----
    int GetId() const { return m_iId; }
    void SetId(int id) { m_iId = id; }
    const QWchar* GetName() const { return m_wszName; }
    // Copies a name, cut to 31 units.
    void SetName(const QWchar* name);
    int GetXP() const { return m_iXP; }
    int GetLevel() const { return m_iLevel; }
    void SetLevel(int level) { m_iLevel = level; }
    int GetSkill(int skill) const { return skill >= 0 && skill < CQW_RPG_Names::kNSkills ? m_aiSkills[skill] : 0; }
    void SetSkill(int skill, int value) {
        if (skill >= 0 && skill < CQW_RPG_Names::kNSkills) m_aiSkills[skill] = value;
    }
    int GetSkillPoints() const { return m_iSkillPoints; }
    float GetXPMult() const { return m_fXPMult; }
    void SetXPMult(float mult) { m_fXPMult = mult; }
    CQW_RPG_Talent* GetTalent() const { return m_poTalent; }
    CQW_RPG_Team* GetTeam() const { return m_poTeam; }
    void SetTeam(CQW_RPG_Team* team) { m_poTeam = team; }
    int GetTeamPalette() const { return m_iTeamPalette; }
    void SetTeamPalette(int palette) { m_iTeamPalette = palette; }
    int GetNOfOwnedCars() const { return m_iNOwnedCars; }
    int GetOwnedCar(int i) const { return i >= 0 && i < m_iNOwnedCars ? m_aoOwnedCars[i].iCarId : -1; }
    int GetNOfOwnedTracks() const { return m_iNOwnedTracks; }
    int GetOwnedTrack(int i) const { return i >= 0 && i < m_iNOwnedTracks ? m_aiOwnedTracks[i] : -1; }
    int GetNOfWonRaces() const { return m_iNWonRaces; }
    int GetNOfMedaledRaces() const { return m_iNMedaledRaces; }
    int GetMaxInGameXPWon() const { return m_iMaxInGameXP; }
    int GetPsycheOutCount() const { return m_iPsycheOutCount; }
    int GetTotalKM() const { return m_iDistance / 1000; }
    int GetKOCount() const { return m_iKOCount; }
    float GetTotalTime() const { return m_fTotalTime; }
    float GetTigerTime() const { return m_fTigerTime; }
    int GetNOfWrecks() const { return m_iWrecks; }
    int GetNOfRacesDone() const { return m_iRacesDone; }
    int GetNOfOvertakes() const { return m_iOvertakes; }
    int GetNOfCleanLaps() const { return m_iCleanLaps; }
    int GetNOfVictories() const { return m_iVictories; }
    SAIParameters& GetAIParameters() { return m_oAIParams; }
    const SAIParameters& GetAIParameters() const { return m_oAIParams; }
    bool IsPermanent() const { return m_bPermanent; }
    void SetPermanent(bool permanent) { m_bPermanent = permanent; }
    // The tag of an opponent of "Opponents.xml" (cut to 49 characters).
    const char* GetTag() const { return m_szTag; }
    void SetTag(const char* tag);
    const QWchar* GetInitials() const { return m_wszInitials; }
    // Copies initials, cut to 4 units.
    void SetInitials(const QWchar* initials);
    float GetOppSkillValue(int skill) const {
        return skill >= 0 && skill < CQW_RPG_Names::kNSkills ? m_afOppSkillValues[skill] : 0.0f;
    }
    void SetOppSkillValue(int skill, float value) {
        if (skill >= 0 && skill < CQW_RPG_Names::kNSkills) m_afOppSkillValues[skill] = value;
    }
    int GetFavTeamClass() const { return m_iFavTeamClass; }
    void SetFavTeamClass(int cls) { m_iFavTeamClass = cls; }
    void SetTalent(CQW_RPG_Talent* talent) { m_poTalent = talent; }
    // The look of the driver's car on the grid.
    int GetCarPaintwork() const { return m_iCarPaintwork; }
    void SetCarPaintwork(int paintwork) { m_iCarPaintwork = paintwork; }
    int GetCarColor() const { return m_iCarColor; }
    void SetCarColor(int color) { m_iCarColor = color; }

private:
    bool Flag(int type, int index, int which) const;
    void SetFlag(int type, int index, int which, bool on);
    const sRPG_GeneralPars& Pars() const;
    bool AllItems() const { return Pars().bAllItems; }
    // Sums of one stat, or one bonus, over the fitted items of the four types.
    int StatSum(int stat) const;
    float BonusSum(float CQW_RPG_Item::*bonus) const;
    void AddOwnedCar(int carId);
    void AddOwnedTrack(int trackId);
    // Owns and fits each type's base item where none is fitted, as a new driver has them.
    void FitBaseItems();
    void GiveRandomItem(CQW_RPG_Award& award);

    int32_t m_iId;
    QWchar m_wszName[kNameUnits];
    char m_szTag[50];
    QWchar m_wszInitials[5];
    int32_t m_aiPrevBestPos[kMaxRaces];
    int32_t m_iXP;
    int32_t m_iLevel;
    int32_t m_aiSkills[CQW_RPG_Names::kNSkills];
    int32_t m_aiSavedSkills[CQW_RPG_Names::kNSkills];
    float m_afOppSkillValues[CQW_RPG_Names::kNSkills];
    int32_t m_iSkillPoints;
    // Per type and index: [0] owned, [1] fitted.
    uint8_t m_aucItemFlags[CQW_RPG_Names::kNItemTypes][kNItemsPerType][2];
    float m_fXPMult;
    bool m_bHasLeveled;
    CQW_RPG_Car* m_poEquipedCar;
    int32_t m_iNOwnedCars;
    SOwnedCar m_aoOwnedCars[kMaxOwnedCars];
    int32_t m_aiBestPos[kMaxRaces];
    int32_t m_iNWonRaces;
    int32_t m_aiWonRaces[kMaxRaces];
    int32_t m_iNMedaledRaces;
    int32_t m_aiMedaledRaces[kMaxRaces];
    int32_t m_iMaxInGameXP;
    int32_t m_iPsycheOutCount;
    int32_t m_aiTimesInPos[kNPositions];
    int32_t m_iDistance;
    int32_t m_iKOCount;
    float m_fTotalTime;
    float m_fTigerTime;
    int32_t m_iWrecks;
    int32_t m_iRacesDone;
    int32_t m_iOvertakes;
    int32_t m_iCleanLaps;
    int32_t m_iVictories;
    CQW_RPG_DUX_Items* m_poItems = nullptr;  // the driver marks items it is given as new
    int32_t m_iNOwnedTracks;
    int32_t m_aiOwnedTracks[kMaxOwnedTracks];
    int32_t m_iCarPaintwork;
    int32_t m_iCarColor;
    const int32_t* m_piLevelTresholds = nullptr;
    const int32_t* m_piSkillLevels = nullptr;
    const float (*m_pafGameParRules)[kNRuleValues] = nullptr;
    const sRPG_GeneralPars* m_poGeneralPars = nullptr;
    const int32_t* m_piGameParStatIndices = nullptr;
    CQW_RPG_Talent* m_poTalent;
    CQW_RPG_Team* m_poTeam;
    SAIParameters m_oAIParams;
    bool m_bPermanent;
    int32_t m_iTeamPalette;
    int32_t m_iFavTeamClass;
    CQW_RPG_Random* m_poRandom = nullptr;
};
