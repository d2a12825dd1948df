// One entry of a car's collision sounds: a surface kind of the collision script with its
// light, medium and hard impact sounds and its looping scratch sound, and the contact it
// plays this frame. An impact picks its sound by the contact's strength; a scratch goes on
// while contacts go on and falls silent 300 ms after the last one.
#pragma once
#include <cstdint>

#include "Core/GVector3.h"

class CQW_Sound3D;

// The values of one surface record of the collision script.
struct SQW_CollisionSurfaceRecord {
    static constexpr int kNameSize = 128;

    char m_szName[kNameSize];
    int32_t m_iKind;
    int32_t m_iSampleIndexImpact;
    int32_t m_iSampleIndexImpactMed;
    int32_t m_iSampleIndexImpactHard;
    int32_t m_iSampleIndexScratch;
    float m_fSoilLow;
    float m_fSoilHigh;
    float m_fMinGainImpact, m_fMaxGainImpact;
    float m_fMinGainScratch, m_fMaxGainScratch;
    float m_fMinFreqImpact, m_fMaxFreqImpact;
    float m_fMinFreqScratch, m_fMaxFreqScratch;
    float m_fMinGainImpactInput, m_fMaxGainImpactInput;
    float m_fMinGainScratchInput, m_fMaxGainScratchInput;
    float m_fMinFreqImpactInput, m_fMaxFreqImpactInput;
    float m_fMinFreqScratchInput, m_fMaxFreqScratchInput;

    // As an entry starts: no samples, soils 0.1 and 0.8, every range 0.
    static SQW_CollisionSurfaceRecord Blank();
};

class DUX_CarCollisionSurface {
public:
    enum ECollision : int32_t {
        eNone = 0,
        eImpact = 1,
        eScratch = 2,
    };
    enum ESound : int {
        eLight = 0,
        eMedium = 1,
        eHard = 2,
        eScratchSound = 3,
        kSounds = 4,
    };
    static constexpr int32_t kScratchHoldMs = 300;

    DUX_CarCollisionSurface();
    // Forgets its sounds.
    ~DUX_CarCollisionSurface();
    DUX_CarCollisionSurface(const DUX_CarCollisionSurface&) = delete;
    DUX_CarCollisionSurface& operator=(const DUX_CarCollisionSurface&) = delete;

    // The scratch sound (set looping) with scratch; otherwise impact 0, 1 or 2 (light,
    // medium, hard; set not looping). Any other index does nothing.
    void SetSound(CQW_Sound3D* sound, bool scratch, int impact);
    CQW_Sound3D* GetSound(int which) const { return which >= 0 && which < kSounds ? m_apSounds[which] : nullptr; }
    // Stops its sounds and hands them back to their templates (while the library that
    // holds them is alive).
    void HandBackSounds();

    // The frame: plays this frame's contact, or lets a scratch run out.
    void Process(int32_t elapsedMs);

    // Gives the entry this frame's contact: an impact or a scratch with its two inputs.
    void Take(ECollision kind, float gainInput, float freqInput, const NOX::GVector3& position,
              const NOX::GVector3& velocity);
    // The straight line from (x0, y0) to (x1, y1) at x, and y1 above x1. A range of no width
    // gives y1 (its inputs below x0 play nothing).
    static float Lerp(float x, float x0, float x1, float y0, float y1);

    SQW_CollisionSurfaceRecord& Record() { return m_oRecord; }
    const SQW_CollisionSurfaceRecord& Record() const { return m_oRecord; }
    int32_t GetCollision() const { return m_iCollision; }
    void SetCollision(int32_t kind) { m_iCollision = kind; }
    float GetGainInput() const { return m_fGainInput; }
    float GetFreqInput() const { return m_fFreqInput; }
    const NOX::GVector3& GetPosition() const { return m_vPosition; }
    void SetPosition(const NOX::GVector3& position) { m_vPosition = position; }
    const NOX::GVector3& GetVelocity() const { return m_vVelocity; }
    int32_t GetHoldTime() const { return m_iHoldTime; }
    int32_t GetTimeSinceScratch() const { return m_iSinceScratch; }
    bool IsActive() const { return m_bActive; }
    float GetViewGain() const { return m_fViewGain; }
    void SetViewGain(float gain) { m_fViewGain = gain; }
    bool IsSounding() const { return m_bSounding; }
    // The state a copy takes over.
    void CopyStateFrom(const DUX_CarCollisionSurface& other);
    // The strength of this frame's impact: where its gain input lies in the input range
    // (1 for a range of no width).
    float Strength() const;

private:
    void PlayImpact(int32_t elapsedMs);
    void PlayScratch(int32_t elapsedMs);
    void Idle(int32_t elapsedMs);

    CQW_Sound3D* m_apSounds[kSounds];  // not owned: instances of the manager's library
    SQW_CollisionSurfaceRecord m_oRecord;
    int32_t m_iCollision;
    float m_fGainInput;
    float m_fFreqInput;
    NOX::GVector3 m_vPosition;
    NOX::GVector3 m_vVelocity;
    int32_t m_iHoldTime;
    int32_t m_iSinceScratch;
    bool m_bActive;
    float m_fViewGain;
    bool m_bSounding;
};
