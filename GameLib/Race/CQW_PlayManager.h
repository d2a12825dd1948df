// The vehicle manager's manager of the cars' play components: the race's bonus record,
// the rank table of the cars, the race's best lap, and the ranking's part of the race
// status snapshot.
//
// The rank table lists the racing cars by rank; each entry names a car, the rank it was
// given last and the race distance it still has to drive. The race start lists the cars
// in vehicle order, the ranking keeps it sorted as the race runs. The per-step career
// effects, the effect sounds and the ranking itself come with the race (they walk the
// play components), which completes this class.
#pragma once
#include <cstdint>

#include "GameLib/Base/CQW_GenericManager.h"
#include "GameLib/Race/SQW_BonusData.h"

class CQW_Tiger;

struct SQW_RankEntry {
    int32_t iVehicle;   // the car's index
    int32_t iPosition;  // the rank it was given last
    float fDistance;    // the race distance it still has to drive
};

class CQW_PlayManager : public virtual CQW_GenericManager {
public:
    static constexpr int kMaxVehicles = 8;
    // The ranking's part of the race status snapshot: the rank table (12 bytes an entry)
    // and the best lap, big-endian.
    static constexpr unsigned int kRankTableSize = kMaxVehicles * 12;
    static constexpr unsigned int kStatusSize = kRankTableSize + 4;

    CQW_PlayManager();
    ~CQW_PlayManager() override;

    // The effect arbitration starts idle and no single human car is known. The bonus
    // record read before is kept; every car's AI component gets its address.
    virtual void Init();
    // The race's CVehicleCfg pointers, one per car: each car's AI, play and physics
    // components get the career race parameters and the race results of its configuration;
    // the AI component also gets the car's lap record (for the split times).
    virtual void Load(void* vehicleConfigs);
    virtual void Update(float dt);
    virtual void PostUpdate(float dt);
    virtual void Reset();
    // Reads the ranking's part of a snapshot (kStatusSize bytes) unless skip.
    virtual void SetStatusData(const void* status, bool skip);
    virtual void GetStatusData(void* status) const;
    // The rank table, kMaxVehicles entries; the entries of the racing cars are in use.
    virtual SQW_RankEntry* GetVehicleRanks();
    virtual void SetTutorialStartOrder(int human);
    // The defaults, then "Data\Bonus.dat" over them (nothing read when it does not
    // open), then the bounds.
    virtual void LoadBonusInfo();
    virtual SQW_BonusData* GetStuntsData();
    virtual void SetObstacleManager(void* obstacleManager);
    // The cars' entries in vehicle order: entry c names car c with rank c.
    virtual void SetInitialRacePosition();
    virtual void SetBestLapTime(float time);
    // out[car] = the car's rank, for every racing car.
    virtual void GetRacePositions(int* out) const;
    virtual void ResetCollisionInfo();
    // The car one rank behind car; past the last rank the leader with wrap, else -1.
    // -1 for a car the table does not rank.
    virtual int GetNextVehicle(int car, bool wrap) const;
    // The car one rank ahead; before the leader the last racing car with wrap, else -1.
    virtual int GetPrevVehicle(int car, bool wrap) const;
    virtual void SetTiger(void* tiger);
    virtual void SetAfterFX(void* afterFX);
    virtual void* GetAfterFX() const;

    // 28 bytes into the bonus record (nothing for null), then the bounds.
    void SetStuntsData(const void* data);
    float GetBestLapTime() const { return m_fBestLapTime; }
    void* GetObstacleManager() const { return m_pObstacleManager; }
    CQW_Tiger* GetTiger() const { return m_pTiger; }

private:
    // The number of cars the table ranks (the racing cars, at most kMaxVehicles).
    int RankedCount() const;
    // The rank of the car in the table, or -1.
    int FindRank(int car) const;
    void ResetEffects();

    void* m_pObstacleManager;
    float m_fBestLapTime;
    SQW_BonusData m_oBonus;
    SQW_RankEntry m_aRanks[kMaxVehicles];
    int32_t m_iHumanVehicle;  // the single human car, -1 unless exactly one races
    bool m_bTutorialOrder;
    int8_t m_cEffectLevel;  // -1 none
    uint8_t m_aucEffectState[4];
    uint8_t m_aucEffectVehicle[4];
    CQW_Tiger* m_pTiger;
    void* m_pAfterFX;
};
