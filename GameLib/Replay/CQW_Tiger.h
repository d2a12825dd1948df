// The rewind controller of the rewind talent: while a player holds the nitro button with
// enough rewind points the race runs backwards through its last seconds, first faster,
// then slower once the button is released; the cars are shown between the recorded
// samples. When the rewind ends the race is restored from the nearest full snapshot and
// the steps from there to the chosen moment are simulated again with the recorded
// inputs, before a short pause. Update answers the phase for the vehicle manager, which
// turns it into recorder statuses and car flags, and the time factor scales the step.
//
// Phases: 0 driving (one sample a step recorded), 1 rewinding (a sample stepped back),
// 2 rewinding between samples, 3 stepping back to a snapshot, 4 simulating forward
// again, 5 the pause after.
//
// Memory: SetVehicles allocates the rings and snapshots of a race once; nothing is
// allocated while the race runs.
#pragma once
#include <cstdint>

#include "Core/GQuaternion.h"
#include "Core/GVector3.h"
#include "GameLib/CarGraphics/CQW_SimpleDamageInfo.h"
#include "GameLib/Race/SCompetitorRaceData.h"
#include "GameLib/Replay/CQW_StatusData.h"

class CQW_BaseVehicle;
class CQW_GraphicsComponent;
class CQW_MobObjMngr;
class CQW_PhysicsComponent;
class CQW_VehicleReplay;
class DUX_TigerEffectSound;
class IQW_VehicleReplayOwner;
struct SQW_BonusData;

// One car's compact sample of one recorded step.
struct _CQW_TigerCarData_ {
    float afPosition[3];
    // x, y, z in the upper 24 bits; the third word's low byte holds the sign of w (0x80)
    // and the steering (0x7F).
    uint32_t auiRotation[3];
    uint32_t uiTravels;  // four suspension travels, a byte each (wheel 0 lowest)
    uint32_t uiAngles;   // four wheel rotation angles, a byte each
    CQW_SimpleDamageInfo oDamage;
    uint16_t usCarCondition;
    uint16_t usDriverCondition;
};

// One movable object's sample (every second car sample).
struct _CQW_TigerMobData_ {
    float afPosition[3];
    uint16_t ausRotation[3];
    uint16_t usSign;  // 0x8000 when w >= 0
};

class CQW_Tiger {
public:
    enum EState : int32_t {
        eDriving = 0,
        eRewinding = 1,
        eRewindingBetween = 2,
        eStepBack = 3,
        eReplay = 4,
        ePause = 5,
    };
    // The least step budget.
    static constexpr int32_t kMinStepBudget = 5;
    static constexpr int32_t kMaxVehicles = 8;
    static constexpr int32_t kNbSnapshots = 11;
    static constexpr int32_t kAccelSamples = 25;
    // A new rewind needs more samples than this (a rewind already running: more than
    // kAccelSamples).
    static constexpr int32_t kMinSamples = 50;
    // Race steps a second: the sample rate.
    static constexpr int32_t kStepRate = 60;

    // The quantisation of the samples.
    static int32_t s_nSteerRange;
    static float s_fSteerRange;
    static int32_t s_nTravelRange;
    static float s_fTravelRange;
    static int32_t s_nAngleRange;
    static float s_fAngleRange;
    static int32_t s_nCarQuatRange;
    static int32_t s_nMobQuatRange;
    static int32_t s_nRpgRange;
    static float s_fRpgRange;

    // A movable object's full state in a snapshot.
    struct SMobState {
        NOX::GQuaternion qOrientation;
        NOX::GVector3 vPosition;
        NOX::GVector3 vMomentum;
        NOX::GVector3 vAngularMomentum;
        int32_t iPhysicCounter;
    };

    // Makes the race sound manager when there is none and, when it holds no rewind effect
    // yet, the effect from its script ("Sfx\TigerSound.xml"), which the manager then
    // holds; a later rewind talent, or one whose script cannot be read, keeps none.
    CQW_Tiger();
    virtual ~CQW_Tiger();
    CQW_Tiger(const CQW_Tiger&) = delete;
    CQW_Tiger& operator=(const CQW_Tiger&) = delete;

    // One step, told whether a player asked for the rewind in it: the phase to be in.
    // Without rings (no cars or no bonus record yet) it answers the phase it holds.
    int Update(bool activated);
    // Back to driving with nothing recorded: every snapshot forgotten, indices 0, time
    // factor 1.0; the effect sound is stopped and reset.
    void ResetStatus();
    // Frees the rings and snapshots; the effect sound is stopped and reset.
    void Reset();
    // The race's cars (the ghost car included): the rings and snapshots for them and the
    // movable objects, sized from the bonus record's reach. Give the bonus record and
    // the movable-object manager first.
    void SetVehicles(int count, CQW_BaseVehicle* vehicles);
    // The vehicle manager (status and full car records) and its recorder (the frame
    // numbers of the snapshots).
    void SetVehicleManager(IQW_VehicleReplayOwner* manager) { m_pVehicleManager = manager; }
    void SetReplay(CQW_VehicleReplay* replay) { m_pReplay = replay; }
    void SetMobObjManager(CQW_MobObjMngr* manager) { m_pMobObjManager = manager; }
    void SetStuntsData(const SQW_BonusData* bonus) { m_pBonusData = bonus; }
    // Steps the rewind may take; never fewer than kMinStepBudget.
    void SetStepBudget(int steps) { m_iStepBudget = steps < kMinStepBudget ? kMinStepBudget : steps; }

    EState GetState() const { return m_eState; }
    // The phase Update answers next while there are no rings (the race's tests drive it).
    void SetState(EState state) { m_eState = state; }
    // The factor of the race's step: 1.0 while driving, 0.0 while paused, and during a
    // rewind minus the samples moved in the step.
    float GetTimeScale() const { return m_fTimeScale; }
    int GetNbVehicles() const { return m_iNbVehicles; }
    CQW_BaseVehicle* GetVehicles() const { return m_pVehicles; }
    IQW_VehicleReplayOwner* GetVehicleManager() const { return m_pVehicleManager; }
    CQW_MobObjMngr* GetMobObjManager() const { return m_pMobObjManager; }
    const SQW_BonusData* GetStuntsData() const { return m_pBonusData; }
    int GetStepBudget() const { return m_iStepBudget; }
    // The rewind's effect sound (null while it has none); it is told the time of each
    // step in whole milliseconds. The race sound manager owns it: once the manager has
    // destroyed it (at the end of a race, or with the manager) this answers null.
    DUX_TigerEffectSound* GetEffectSound() const;
    // Another effect (null: none); only one the race sound manager holds is ever used.
    void SetEffectSound(DUX_TigerEffectSound* effect) { m_pSound = effect; }
    // The factor of the race's step (the race's tests drive it).
    void SetTimeScale(float timeScale) { m_fTimeScale = timeScale; }

    // Sizes and progress.
    int GetSnapshotPeriod() const { return m_iSnapshotPeriod; }
    int GetRingSize() const { return m_iRingSize; }
    int GetMobRingSize() const { return m_iMobRingSize; }
    int GetFrame() const { return m_iFrame; }
    int GetFilled() const { return m_iFilled; }
    int GetSamplesBack() const { return m_iSamplesBack; }
    int GetReplayFrames() const { return m_iReplayFrames; }
    float GetSpeed() const { return m_fSpeed; }
    float GetPosition() const { return m_fPosition; }
    const _CQW_TigerCarData_* GetCarSample(int car, int frame) const;

    // Samples between full snapshots for a reach of duration seconds: the whole steps in
    // it (kStepRate a second) over 10.
    static int SnapshotPeriod(float duration);
    // The codes of the samples.
    static uint32_t EncodeSteer(float steer);
    static float DecodeSteer(uint32_t code);
    static uint32_t EncodeTravel(float travel);
    static float DecodeTravel(uint32_t code);
    static uint32_t EncodeAngle(float angle);
    static float DecodeAngle(uint32_t code);
    // The rotation into three words (steering in the third's low byte) and back,
    // normalised; w is rebuilt from the other three and the sign.
    static void EncodeCarRotation(const NOX::GQuaternion& q, float steer, uint32_t words[3]);
    static NOX::GQuaternion DecodeCarRotation(const uint32_t words[3]);
    static void EncodeMobRotation(const NOX::GQuaternion& q, _CQW_TigerMobData_& sample);
    static NOX::GQuaternion DecodeMobRotation(const _CQW_TigerMobData_& sample);
    // The rotation at fraction t from a towards b along the shorter arc, normalised.
    static NOX::GQuaternion Slerp(const NOX::GQuaternion& a, const NOX::GQuaternion& b, float t);
    // A car's sample of its current state, and the state shown at fraction t from the
    // sample to towards the older sample from.
    static void TakeCarData(CQW_PhysicsComponent& car, _CQW_TigerCarData_& sample);
    static void CarDataInterpolation(float t, CQW_PhysicsComponent* car, CQW_GraphicsComponent* graphics,
                                     const _CQW_TigerCarData_* to, const _CQW_TigerCarData_* from);

protected:
    void Record(int phase, bool ended);
    bool Reverse(bool pressed);
    int CheckEndReverse(bool pressed, bool reversing, int phase, bool& stepped, bool& ended);
    void EndReverse(bool stepped);
    void SetMobileData(float t, int sample);
    // One sample back (state 1).
    void StepBack();
    // The recorder's frame number: its cursor while it plays or steps back, else the
    // frames it recorded.
    int RecorderFrame() const;
    int NbMobObjects() const;
    void FreeRings();
    int Wrap(int frame) const { return (frame % m_iRingSize + m_iRingSize) % m_iRingSize; }

    EState m_eState;
    float m_fTimeScale;
    int32_t m_iNbVehicles;
    CQW_BaseVehicle* m_pVehicles;
    IQW_VehicleReplayOwner* m_pVehicleManager;
    CQW_VehicleReplay* m_pReplay;
    CQW_MobObjMngr* m_pMobObjManager;
    const SQW_BonusData* m_pBonusData;
    DUX_TigerEffectSound* m_pSound;  // not owned: the race sound manager destroys it
    int32_t m_iStepBudget;

    // Rings and snapshots (owned).
    _CQW_TigerCarData_* m_apCarRing[kMaxVehicles];
    unsigned char* m_apCarSnapshots[kMaxVehicles];  // kNbSnapshots full records each
    int32_t m_aiSnapshotFrame[kNbSnapshots];
    CQW_StatusData m_aoSnapshotStatus[kNbSnapshots];
    // The race's lap records whole: the status record keeps only a part of them.
    SCompetitorRaceData m_aoSnapshotLaps[kNbSnapshots][kMaxVehicles];
    _CQW_TigerMobData_* m_pMobRing;     // m_iMobRingSize samples per object
    SMobState* m_pMobSnapshots;         // kNbSnapshots states per object
    int32_t m_iNbMobObjects;

    int32_t m_iFrame;
    int32_t m_iSnapshot;
    int32_t m_iMobFrame;
    int32_t m_iReplayFrames;
    int32_t m_iFilled;
    int32_t m_iRingSize;
    int32_t m_iMobRingSize;
    int32_t m_iNbSnapshots;
    int32_t m_iSnapshotPeriod;
    int32_t m_iRewindStep;
    int32_t m_iSlowStep;
    int32_t m_iPauseFrames;
    int32_t m_iSamplesBack;
    int32_t m_iSlowSamples;
    int32_t m_iAccelSamples;
    float m_fPosition;
    float m_fAccel;
    float m_fSpeed;
    float m_fReleaseSpeed;
    float m_fFraction;
};
