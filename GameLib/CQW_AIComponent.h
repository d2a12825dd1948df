// The driver of one car, the second of its six components: for a computer car it drives,
// for a human car it passes the player's steering through the steering assistance. This
// part holds the driver's data (state, target, nitro, counters, its place on the
// guidance samples, check points) with its construction, the sibling wiring and the
// driver's part of the car's replay record. The driving states, the path and speed
// computations and the steering assistance complete the class.
#pragma once
#include <cstdint>

#include "Core/GMatrix.h"
#include "Core/GVector3.h"
#include "CurveLib/CQW_CurveFollower.h"

class CQW_BaseVehicle;
class CQW_CameraComponent;
class CQW_GraphicsComponent;
class CQW_HermiteCurveGraph;
class CQW_PhysicsComponent;
class CQW_PlayComponent;
class CQW_SoundComponent;
class CQW_SplineInfo;
struct CQW_NewAI_Parameters;
struct SQW_BonusData;
struct sQW_RPGGameParameters;
struct sRPGSystem_RaceResults;

class CQW_AIComponent {
public:
    // The driver's part of the car's replay record (353 bytes used).
    static constexpr unsigned int kReplaySize = 356;
    static constexpr unsigned int kReplayUsed = 353;
    static constexpr int kNumCounters = 10;
    static constexpr int kMaxGaps = 8;
    static constexpr int kNumStates = 18;  // 0 to 17 (7 is never entered)
    static constexpr uint8_t kNoCheckPoint = 255;

    // State 0, no check point (255), no vehicle index (-1), steering blend 1.0, the side
    // probes' rotations about y by -45 and +45 degrees; everything else 0 or null.
    CQW_AIComponent();
    // Frees the gap array.
    ~CQW_AIComponent();
    CQW_AIComponent(const CQW_AIComponent&) = delete;
    CQW_AIComponent& operator=(const CQW_AIComponent&) = delete;

    void SetComponents(CQW_PlayComponent* play, CQW_PhysicsComponent* physics, CQW_GraphicsComponent* graphics,
                       CQW_SoundComponent* sound, CQW_CameraComponent* camera);
    CQW_PhysicsComponent* GetPhysicsComponent() const { return m_pPhysics; }
    CQW_PlayComponent* GetPlayComponent() const { return m_pPlay; }
    CQW_GraphicsComponent* GetGraphicsComponent() const { return m_pGraphics; }
    CQW_SoundComponent* GetSoundComponent() const { return m_pSound; }
    CQW_CameraComponent* GetCameraComponent() const { return m_pCamera; }
    void SetVehicleIndex(int index) { m_iVehicleIndex = index; }
    int GetVehicleIndex() const { return m_iVehicleIndex; }
    // The race's cars as the AI manager shares them (the target vehicle is one of them).
    void SetVehicles(CQW_BaseVehicle* vehicles, int count) {
        m_pVehicles = vehicles;
        m_iNumVehicles = count;
    }
    // The guidance samples the driver follows (the first one of the array) and their count.
    void SetSamples(CQW_SplineInfo* samples, int count);
    // One gap per race car (at most kMaxGaps), all 0; false without memory.
    bool AllocateGaps(int raceCars);
    // The configuration's career blocks (not owned).
    void SetRPGRecords(sQW_RPGGameParameters* params, sRPGSystem_RaceResults* results) {
        m_pRPGParams = params;
        m_pRPGResults = results;
    }
    void SetBonusData(const SQW_BonusData* bonus) { m_pBonus = bonus; }

    int GetCurrentState() const { return m_sState; }
    CQW_BaseVehicle* GetTargetVehicle() const { return m_pTargetVehicle; }
    void SetTargetVehicle(CQW_BaseVehicle* vehicle) { m_pTargetVehicle = vehicle; }
    CQW_CurveFollower& GetCurveFollower() { return m_oFollower; }
    CQW_SplineInfo* GetCurrentSplineInfo() const { return m_pCurrentSample; }

    // The driver's replay part, kReplaySize bytes, big-endian, the last three bytes left
    // alone. Set refuses (false, with a log line, the driver unchanged) a record whose
    // sample, target, state or check points lie outside what the race has.
    void GetReplayDataBuffer(void* record) const;
    bool SetReplayDataBuffer(const void* record);

    uint8_t m_ucOvertakeDir;       // 1: pass on the opponent's minus side
    uint8_t m_ucParkSearch;
    float m_fStartAccelTime;
    NOX::GVector3 m_vParkPosition;
    NOX::GVector3 m_vParkDirection;
    int16_t m_sState;
    CQW_BaseVehicle* m_pTargetVehicle;
    float m_fLastKOTime;
    int32_t m_aiCounters[kNumCounters];
    const CQW_NewAI_Parameters* m_pParams;
    NOX::GMatrix m_amProbeRotation[2];  // about y by -45 and +45 degrees
    float m_fOwnBorderRoom;
    float m_fRaceTime;
    uint8_t m_ucStartOvertakeDir;
    CQW_BaseVehicle* m_pVehicles;
    int32_t m_iNumVehicles;
    uint8_t m_ucOnStraight;
    float m_fSpeedErrorScale;
    float m_fNitro;
    float m_fFrameTime;
    sQW_RPGGameParameters* m_pRPGParams;
    sRPGSystem_RaceResults* m_pRPGResults;
    const SQW_BonusData* m_pBonus;
    void* m_pObstacleManager;
    const void* m_pProfile;  // the driving-style profile

    // The driver's place on the guidance samples.
    CQW_HermiteCurveGraph* m_pGraph;
    CQW_SplineInfo* m_pSamples;
    int32_t m_iNumSamples;
    float m_fTrackLength;
    float m_fHalfTrackLength;
    CQW_SplineInfo* m_pCurrentSample;
    CQW_CurveFollower m_oFollower;
    float* m_pfOwnSpeed;
    int32_t m_iVehicleIndex;
    float m_fMeanLapSpeed;
    float m_fStartLineDistance;
    float m_fDistFromSpline;
    float m_fLapDistance;
    float m_fPrevLapDistance;
    float* m_pfGaps;  // owned, one per race car
    int32_t m_iNumRaceCars;
    NOX::GVector3 m_vTargetPoint;
    uint8_t m_ucWrongWay;  // 0 to 4
    int16_t m_sPendingSample;
    uint8_t m_ucStepFlag;

    // The steering assistance's blend.
    float m_fSteerBlend;

    // Check points.
    uint8_t m_ucNextCheckPoint;
    uint8_t m_ucCurrentCheckPoint;
    uint8_t m_ucNumCheckPoints;
    uint8_t m_ucCheckPointsPassed;
    bool m_bCheckPointReached;
    float m_fChallengeTimer;

private:
    int SampleIndex(const CQW_SplineInfo* sample) const;
    int VehicleIndex(const CQW_BaseVehicle* vehicle) const;
    bool CheckPointOk(uint8_t next, uint8_t passed) const;

    CQW_PlayComponent* m_pPlay;
    CQW_PhysicsComponent* m_pPhysics;
    CQW_GraphicsComponent* m_pGraphics;
    CQW_SoundComponent* m_pSound;
    CQW_CameraComponent* m_pCamera;
};
