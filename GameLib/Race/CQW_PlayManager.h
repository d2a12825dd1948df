// The vehicle manager's manager of the cars' play components: the race's bonus record,
// the rank table of the cars, the race's best lap, and the ranking's part of the race
// status snapshot.
//
// The rank table lists the racing cars by rank; each entry names a car, the rank it was
// given last and the race distance it still has to drive. Once a step the manager runs
// every car's career effects, arbitrates the special effect sounds of the car a player
// follows (rewind over crash effect over knock-out) and the nitro screen effect, and
// ranks the cars again, leaving pending overtakes for the play components to confirm.
#pragma once
#include <cstdint>

#include "GameLib/Base/CQW_GenericManager.h"
#include "GameLib/Race/SQW_BonusData.h"
#include "GameLib/Replay/CQW_StatusData.h"

class CQW_SoundEffect;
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
    static_assert(kStatusSize == CQW_StatusData::kPlayStateSize, "the race status snapshot holds the ranking's block");
    // The effect levels, lowest first, and their states.
    enum EEffectLevel { eLevelNitro = 0, eLevelKnockOut = 1, eLevelCrash = 2, eLevelRewind = 3, kNumLevels = 4 };
    enum EEffectState : uint8_t { eEffectIdle = 0, eEffectStopping = 1, eEffectSuspended = 2, eEffectPlaying = 3 };
    // The vehicle message that tells the race the ranks changed.
    static constexpr int kMsgPositions = 2;

    CQW_PlayManager();
    ~CQW_PlayManager() override;

    // The effect arbitration starts idle and no single human car is known. The bonus
    // record read before is kept; every car's AI and play component gets its address.
    virtual void Init();
    // The race's CVehicleCfg pointers, one per car: each car's AI, play and physics
    // components get the career race parameters and the race results of its configuration;
    // the AI component also gets the car's lap record (for the split times).
    virtual void Load(void* vehicleConfigs);
    // One step: the cars' career effects (none with a negative dt, the rewind running),
    // the effect sounds, the ranking (dt > 0), the tutorial's order and the nitro effect.
    virtual void Update(float dt);
    // After the cars' physics: time on the throttle and drafting stints.
    virtual void PostUpdate(float dt);
    // Every car's laps, rank, distance, rumble and collisions back to a start's; the
    // effect arbitration idle.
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
    // The ranking from the grid: the single human car found, then every racing car given
    // its rank (also in its results and play component) before the first step.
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
    // The race world's after-effects (an NOX::IQW_CameraWorld), for the nitro effect.
    virtual void SetAfterFX(void* afterFX);
    virtual void* GetAfterFX() const;

    // The ranking: every car's distance to the finish (counting its laps), the racing
    // cars sorted by it, finishers fixed, ranks given out; a car that moved up makes car 0
    // report the change and, with dt > 0, leaves pending overtakes. dt -1 at set-up.
    void CheckRacePosition(float dt);
    // The order of two rank entries: by distance, equal distances by car index.
    static int RacePosCompare(const void* a, const void* b);
    int GetEffectLevel() const { return m_cEffectLevel; }
    int GetEffectState(int level) const { return level >= 0 && level < kNumLevels ? m_aucEffectState[level] : 0; }
    int GetEffectVehicle(int level) const { return level >= 0 && level < kNumLevels ? m_aucEffectVehicle[level] : -1; }
    int GetHumanVehicle() const { return m_iHumanVehicle; }
    bool IsTutorialOrder() const { return m_bTutorialOrder; }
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
    // A car's laps and its distance to the finish (left alone for a finished car); true
    // when it completed a lap.
    bool CountLaps(int car, float& distance);
    // A completed lap below the race's best becomes the best (not a ghost car's).
    void NoteBestLap(int car);
    // The sound of an effect level for the car that holds it; null when there is none or
    // no viewport follows the car.
    CQW_SoundEffect* LevelSound(int level) const;
    static bool IsSoundIdle(const CQW_SoundEffect* sound);
    // How strongly a level plays for the car that asks for it (0 to 1).
    float LevelIntensity(int level, int car) const;
    void ArbitrateEffects(int level, int car, float intensity);
    void SetupNitroEffect(int level);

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
