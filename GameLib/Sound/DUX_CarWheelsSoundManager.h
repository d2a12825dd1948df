// The noise of a car's four tyres: rolling and skidding by the terrain under each wheel,
// braking, a bump when a wheel drops back onto the ground, and a gravel noise that lingers
// after the car leaves gravel. A wheel script (docs/formats/wheel-scripts.md) gives one
// block of waveform records per terrain; each of the four wheels (DUX_CarSingleWheelSound)
// holds the same grid of waveform controllers, bound to positional sounds of the script's
// library.
//
// A high-detail car (one the race cameras follow) is sounded wheel by wheel; any other car
// with wheel 0's grid alone, on the terrain that dominates under its wheels. The car's
// sound component owns the set while it is bound, writes the wheels' inputs and the car's
// speed every frame and calls Process.
#pragma once
#include <cstdint>

#include "Core/GVector3.h"
#include "GameLib/Sound/DUX_CarSingleWheelSound.h"
#include "GameLib/Sound/SQW_WaveFormRecord.h"
#include "IOLib/CRWStruct.h"

class CQW_Sound3D;
class CQW_SoundComponent;
class CQW_SoundLib;
class CQW_WaveForm;

class DUX_CarWheelsSoundManager {
public:
    static constexpr int kWheels = 4;
    static constexpr int kNameSize = 128;
    static constexpr int kTerrainKinds = DUX_CarSingleWheelSound::kTerrainKinds;
    static constexpr int kMaxBlocks = DUX_CarSingleWheelSound::kUsedRows;
    static constexpr int kMaxWaveForms = DUX_CarSingleWheelSound::kColumns;
    // Terrains that sound as another: 10 with the rows of 3, 16 (wet) with those of 0.
    static constexpr int32_t kTerrainLikeGravel = 10;
    static constexpr int32_t kTerrainWet = 16;
    static constexpr int32_t kGravelTailStartMs = 1000;
    static constexpr int32_t kGravelTailMaxMs = 3000;
    static constexpr int32_t kBumpQuietMs = 5000;
    static constexpr int32_t kBumpTimerCapMs = 10000;
    static constexpr float kBumpThreshold = 0.005f;
    static constexpr float kBumpFullGain = 0.2f;
    static constexpr float kFullSpeed = 50.0f;  // m/s: speed ratio 1
    static constexpr float kMaxFrequency = 100000.0f;
    static constexpr float kRollAdjuster = 0.2f;
    static constexpr int kWaveFormFields = 37;
    static const char* const kInvalidName;

    // The header record of a wheel script.
    struct SScriptHeader {
        char szFileName[kNameSize];
        int32_t iTerrains;
        int32_t iWaveforms;
        float fMinDist;
        float fMaxDist;
        float fMinDistTV;
        float fMaxDistTV;
        int32_t iBumpIndex;
        float fWetRollAttenuator;
    };
    // A waveform record: the block's terrain priority, then the shared waveform record.
    struct SScriptWaveForm {
        float fPriority;
        SQW_WaveFormRecord oWave;
    };
    static const CRWStruct::SStruct& HeaderDescriptor();
    static const CRWStruct::SStruct& WaveFormDescriptor();
    // The header as a new set starts: the defaults a script's missing keys keep.
    static SScriptHeader DefaultHeader();

    // flag is kept and copied; the race sound manager passes true.
    DUX_CarWheelsSoundManager(const char* name, bool flag);
    // Deletes the wheels (their sounds handed back) and gives the library back.
    ~DUX_CarWheelsSoundManager();
    DUX_CarWheelsSoundManager(const DUX_CarWheelsSoundManager&) = delete;
    DUX_CarWheelsSoundManager& operator=(const DUX_CarWheelsSoundManager&) = delete;

    // Reads a wheel script (an empty name reads the last one again) and, the first time,
    // binds the library; frequencies become hertz. False when it cannot be opened, ends
    // early, has more than 6 blocks or 4 records a block, a block terrain outside 0 to 18,
    // or no usable library name.
    bool ReadScript(const char* fileName, bool flag);
    // Loads the library (once) and binds the waveforms (once); flag is not used.
    bool SetupSounds(const char* libraryName, bool flag);
    // Frequency factors times the bound sound's base frequency, at most 100000 Hz.
    void MakeFreqAbsolute();
    // The frame: audibility, then the wheels (an owner is needed for that).
    void Process(NOX::GVector3 position, NOX::GVector3 velocity, int32_t elapsedMs, bool force);
    // The television-camera distances (true) or the normal ones on every bound sound.
    void ActivateTVDistances(bool tv);
    void SetActive(bool active);
    void Cull(bool culled);
    void Reset();
    // The voice priority of every bound sound; bias is not used.
    void SetPrioritiesAndBias(float priority, float bias);
    // An independent copy with its own sounds; null without memory.
    DUX_CarWheelsSoundManager* Clone();

    // Written by the car sound component.
    DUX_CarSingleWheelSound* GetWheel(int i) const { return i >= 0 && i < kWheels ? m_apoWheels[i] : nullptr; }
    CQW_SoundComponent* GetOwner() const { return m_poOwner; }
    void SetOwner(CQW_SoundComponent* owner) { m_poOwner = owner; }
    float GetCarSpeed() const { return m_fCarSpeed; }
    void SetCarSpeed(float kmh) { m_fCarSpeed = kmh; }
    float GetViewGain() const { return m_fViewGain; }
    void SetViewGain(float gain) { m_fViewGain = gain; }
    float GetBrakeAttenuator() const { return m_fBrakeAttenuator; }
    void SetBrakeAttenuator(float attenuator) { m_fBrakeAttenuator = attenuator; }
    float GetBalanceGain() const { return m_fBalanceGain; }
    void SetBalanceGain(float gain) { m_fBalanceGain = gain; }
    float GetBrakeReference() const { return m_fBrakeReference; }
    void SetBrakeReference(float reference) { m_fBrakeReference = reference; }
    // Kept on the set by the race sound manager.
    bool IsAttached() const { return m_bAttached; }
    void SetAttached(bool attached) { m_bAttached = attached; }
    int32_t GetSetKind() const { return m_iSetKind; }
    void SetSetKind(int32_t kind) { m_iSetKind = kind; }

    // The car's speed in m/s over 50, at most 1.
    float SpeedRatio() const;
    // The wheel's brake over the brake reference, 1 at or above it; 0 without brake or
    // without a reference.
    float BrakeRatio(const DUX_CarSingleWheelSound& wheel) const;
    // The priority of a terrain's block (0.0 without one); 10 and 16 take 3's and 0's.
    float GetTerrainPriority(int32_t terrain) const;
    // The terrain whose rows a wheel on this terrain plays: 3 for 10, else itself.
    static int32_t SoundingTerrain(int32_t terrain) { return terrain == kTerrainLikeGravel ? 3 : terrain; }

    const char* GetName() const { return m_szName; }
    const char* GetScriptFileName() const { return m_szScriptFile; }
    const char* GetFileName() const { return m_szFileName; }
    CQW_SoundLib* GetSoundLib() const { return m_poLibrary; }
    bool IsActive() const { return m_bActive; }
    bool AreSoundsSetUp() const { return m_bSoundsSetUp; }
    bool GetFlag() const { return m_bFlag; }
    int32_t GetTerrains() const { return m_iTerrains; }
    int32_t GetWaveForms() const { return m_iWaveforms; }
    float GetMinDist() const { return m_fMinDist; }
    float GetMaxDist() const { return m_fMaxDist; }
    float GetMinDistTV() const { return m_fMinDistTV; }
    float GetMaxDistTV() const { return m_fMaxDistTV; }
    int32_t GetBumpIndex() const { return m_iBumpIndex; }
    float GetWetRollAttenuator() const { return m_fWetRollAttenuator; }
    float GetAudibleRadius() const { return m_fAudibleRadius; }
    bool IsAudible() const { return m_bAudible; }
    bool IsJustLeft() const { return m_bJustLeft; }
    bool IsCulled() const { return m_bCulled; }
    int32_t GetGravelIndex() const { return m_iGravelIndex; }
    int32_t GetBrakesIndex() const { return m_iBrakesIndex; }
    int32_t GetWetRollIndex() const { return m_iWetRollIndex; }
    int32_t GetWetRoll2Index() const { return m_iWetRoll2Index; }
    CQW_WaveForm* GetGravelTail() const { return m_poTailWaveForm; }
    int32_t GetGravelTailLength() const { return m_iTailLength; }
    int32_t GetGravelTailLeft() const { return m_iTailLeft; }
    int32_t GetBumpTimer() const { return m_iBumpTimer; }
    const NOX::GVector3& GetPosition() const { return m_vPosition; }
    const NOX::GVector3& GetVelocity() const { return m_vVelocity; }

private:
    void ProcessSimple(int32_t elapsedMs);
    void ProcessComplex(int32_t elapsedMs);
    // One waveform of the terrain that sounds, with the wheel's values.
    void Drive(CQW_WaveForm* waveForm, int32_t terrain, float skid, float brakeRatio, const NOX::GVector3& position,
               int32_t elapsedMs);
    void PlayGravelTail(int32_t elapsedMs, bool simple);
    // Every waveform of the four grids in the script's rows and columns made inactive.
    void SilenceAll();
    // The library sound as a fresh positional instance (else none, the other kind handed
    // back), for a wheel: wheels 1 and 2 take the sound named like it with "2" appended
    // when the library has one.
    CQW_Sound3D* PositionalInstance(int32_t index, int wheel) const;
    void Bind(int wheel);
    void CopyScriptValuesTo(DUX_CarWheelsSoundManager& copy) const;

    bool m_bActive;
    DUX_CarSingleWheelSound* m_apoWheels[kWheels];  // owned
    int32_t m_iTerrains;
    int32_t m_iWaveforms;
    float m_fMinDist;
    float m_fMaxDist;
    float m_fMinDistTV;
    float m_fMaxDistTV;
    float m_afPriorities[kTerrainKinds];  // by terrain number
    bool m_bSoundsSetUp;
    bool m_bFlag;
    float m_fCarSpeed;  // km/h
    NOX::GVector3 m_vPosition;
    NOX::GVector3 m_vVelocity;
    char m_szName[kNameSize];
    char m_szScriptFile[kNameSize];
    CQW_SoundLib* m_poLibrary;  // one reference, given back on destruction
    char m_szFileName[kNameSize];
    float m_fViewGain;
    CQW_WaveForm* m_poTailWaveForm;  // one of the grids'
    int32_t m_iTailLength;
    bool m_bTailGrown;  // this frame's time on gravel is counted
    int32_t m_iTailLeft;
    float m_fTailInput;
    float m_fTailWeightInput;
    CQW_SoundComponent* m_poOwner;
    float m_fAudibleRadius;
    bool m_bAudible;
    bool m_bJustLeft;
    bool m_bCulled;
    float m_fBrakeReference;
    int32_t m_iGravelIndex;
    int32_t m_iBrakesIndex;
    int32_t m_iWetRollIndex;
    int32_t m_iWetRoll2Index;
    float m_fBrakeAttenuator;
    float m_fWetRollAttenuator;
    int32_t m_iBumpIndex;
    bool m_bAttached;
    int32_t m_iSetKind;
    int32_t m_iBumpTimer;
    float m_fBalanceGain;
};
