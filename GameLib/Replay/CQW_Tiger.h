// The rewind controller of the rewind talent: while a player holds the nitro button with
// enough rewind points the race runs backwards through its last seconds, then is restored
// from the nearest snapshot and simulated forward again to the chosen moment, before a
// short pause. Update answers the phase for the vehicle manager, which turns it into
// recorder statuses and car flags, and the time factor scales the race's step.
//
// Phases: 0 driving, 1 rewinding (a sample stepped back), 2 rewinding between samples,
// 3 stepping back to a snapshot, 4 simulating forward again, 5 the pause after.
//
// This part keeps the phase, the time factor and what the vehicle manager gives the
// controller; the rewind itself (its samples, snapshots and interpolation) comes with
// the rewind talent, which drives the same phase.
#pragma once
#include <cstdint>

class CQW_BaseVehicle;
class DUX_TigerEffectSound;
struct SQW_BonusData;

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

    // Makes the race sound manager when there is none and, when it holds no rewind effect
    // yet, the effect from its script ("Sfx\TigerSound.xml"), which the manager then
    // holds; a later rewind talent, or one whose script cannot be read, keeps none.
    CQW_Tiger();
    virtual ~CQW_Tiger();

    // One step, told whether a player asked for the rewind in it: the phase to be in.
    int Update(bool requested);
    // Back to driving with nothing saved: phase 0, time factor 1.0; the effect sound is
    // stopped and reset.
    void ResetStatus();
    // Frees what the rewind saved; the effect sound is stopped and reset.
    void Reset();
    // The race's cars (the ghost car included).
    void SetVehicles(int count, CQW_BaseVehicle* vehicles);
    void SetVehicleManager(void* manager) { m_pVehicleManager = manager; }
    void SetStuntsData(const SQW_BonusData* bonus) { m_pBonusData = bonus; }
    // Steps the rewind may take; never fewer than kMinStepBudget.
    void SetStepBudget(int steps) { m_iStepBudget = steps < kMinStepBudget ? kMinStepBudget : steps; }

    EState GetState() const { return m_eState; }
    // The phase Update answers next (the rewind talent drives it; the race's tests too).
    void SetState(EState state) { m_eState = state; }
    // The factor of the race's step: 1.0 while driving, 0.0 while rewinding or paused.
    float GetTimeScale() const { return m_fTimeScale; }
    int GetNbVehicles() const { return m_iNbVehicles; }
    CQW_BaseVehicle* GetVehicles() const { return m_pVehicles; }
    void* GetVehicleManager() const { return m_pVehicleManager; }
    const SQW_BonusData* GetStuntsData() const { return m_pBonusData; }
    int GetStepBudget() const { return m_iStepBudget; }
    // The rewind's effect sound (null while it has none); it is told the time of each
    // step in whole milliseconds. The race sound manager owns it: once the manager has
    // destroyed it (at the end of a race, or with the manager) this answers null.
    DUX_TigerEffectSound* GetEffectSound() const;
    // Another effect (null: none); only one the race sound manager holds is ever used.
    void SetEffectSound(DUX_TigerEffectSound* effect) { m_pSound = effect; }
    // The factor of the race's step (the rewind talent drives it; the race's tests too).
    void SetTimeScale(float timeScale) { m_fTimeScale = timeScale; }

protected:
    EState m_eState;
    float m_fTimeScale;
    int32_t m_iNbVehicles;
    CQW_BaseVehicle* m_pVehicles;
    void* m_pVehicleManager;
    const SQW_BonusData* m_pBonusData;
    DUX_TigerEffectSound* m_pSound;  // not owned: the race sound manager destroys it
    int32_t m_iStepBudget;
};
