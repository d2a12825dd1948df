// The engine noise of one car in a race: up to twenty looping samples of the engine's wave
// pack driven by waveform controllers whose inputs are the engine speed (on the script's
// own scale) and the engine load. Three sets of up to twelve waveforms stand for neutral,
// a forward gear and reverse; a change of gear selects another set and, heard from inside
// the car, plays the car kit's "GearUp" or "GearDown". The car kit's "Exhaust" sounds are
// kept up to date, the engine library's "TurnOff" plays when the engine is switched off,
// and the transmission (owned) adds the gearbox whine.
//
// Built from an engine script (a record file, docs/formats/engine-scripts.md). The race
// sound manager creates and owns these; a car sound component owns up to three (exterior,
// cockpit, computer driver), writes the car's engine values into them and processes them
// every frame. Without an owner (a new or cloned sound) the sound is always audible, the
// car's speed keeps the value last given and the nitro does not attenuate it.
#pragma once
#include <cstdint>

#include "Core/GVector3.h"

class CQW_Sound;
class CQW_SoundComponent;
class CQW_SoundLib;
class CQW_WaveForm;
class DUX_TransmissionSound;
struct SQW_EngineScriptHeader;

class DUX_CarEngineSound {
public:
    static constexpr int kNumSets = 3;
    static constexpr int kMaxWaveForms = 12;
    static constexpr int kNumSlots = 20;
    static constexpr int kMaxExhausts = 5;
    static constexpr int kNameSize = 128;
    // Frequencies in hertz never go past this.
    static constexpr float kMaxFrequency = 100000.0f;
    // The sets of waveforms by gearbox state.
    enum ESet : int32_t { eSet_Neutral = 0, eSet_Forward = 1, eSet_Reverse = 2 };
    // View kinds the car sound component gives: the gear sounds play in the last two.
    enum EView : int32_t { eView_NearRear = 1, eView_FarRear = 2, eView_Cockpit = 3, eView_Bonnet = 4 };
    // Processed frames a set that was left keeps sounding.
    static constexpr int32_t kSwitchOffFrames = 2;

    // The race sound manager passes the name "Engine" and flag true.
    DUX_CarEngineSound(const char* name, bool flag);
    // Stops the sounds, gives both libraries back, deletes the waveforms and the
    // transmission.
    ~DUX_CarEngineSound();
    DUX_CarEngineSound(const DUX_CarEngineSound&) = delete;
    DUX_CarEngineSound& operator=(const DUX_CarEngineSound&) = delete;

    // ---- the script (DUX_CarEngineSoundScript.cpp) ----
    // Reads an engine script (an empty name reads the last one again) and sets the sounds
    // up. False when it cannot be opened, is cut short, holds a value that is not a number
    // or counts beyond the tables (more than 12 waveforms a set, more than 3 transmission
    // waveforms, a negative count), or when the engine library cannot be bound.
    bool ReadScript(const char* fileName, bool flag);
    // Loads the engine library (once) and binds its sounds: false for "InvalidName!" and,
    // with flag false, for a library of more than 20 sounds. The flag is the library's
    // first creation flag.
    bool SetupSounds(const char* libraryName, bool flag);
    // Loads the car kit into the free slots of the sound table: false for "InvalidName!".
    bool SetupCarKitSounds(const char* libraryName, bool flag);
    // Every waveform's frequency factors become hertz (factor x the base frequency of its
    // sound, or of the waveform itself without one), at most 100000.
    void MakeFreqAbsolute();
    // A new engine sound ("Cloned Engine") with this one's script data and state, instances
    // of its own of the same libraries and no owner; null without memory.
    DUX_CarEngineSound* Clone();

    // ---- the frame (DUX_CarEngineSound.cpp) ----
    // The per-frame update at the car's position: audibility, then while audible (or
    // forced) and active (or forced) the sounds placed, the waveforms of the current set
    // driven, the transmission, the car-kit sounds, and a requested turn-off carried out.
    void Process(const NOX::GVector3& position, const NOX::GVector3& velocity, int32_t elapsedMs, bool force);
    // The waveforms of the current set driven from the engine speed and load.
    void ProcessRPMSamples(int32_t elapsedMs);
    // The gearbox state: -1 reverse, 0 neutral, 1 and up the forward gears. With play, in
    // the cockpit and bonnet views, a higher gear plays "GearUp" and a lower "GearDown".
    void SetGear(int32_t gear, bool play);
    // The view's gain of the engine and of the transmission; nothing when both are as they
    // were.
    void SetAttenuationMode(float viewGain, float transmissionGain);
    // Switches the sound on or off; every sound stops.
    void SetActive(bool active);
    // Culled from outside: the waveforms switched off once.
    void Cull(bool culled);
    // The waveforms switched off; "TurnOff" plays once for a high-detail car that asked
    // for it.
    void RealTurnOff();

    // ---- what the car sound component writes ----
    // The car's engine at set-up: idle and limiter speeds (rpm), maximum torque and
    // engine-braking torque (negative); load and raw torque 0.
    void SetCarEngine(int32_t idleRpm, int32_t limiterRpm, float maxTorque, float minTorque);
    // The car's engine speed (rpm) onto the script's scale: capped fOverRevPercent past the
    // limiter, then mapped from idle..limiter onto uiMinRpm..uiMaxRpm; a limiter not above
    // idle gives uiMinRpm.
    void SetEngineSpeedFromCar(float carRpm);
    // The engine's torque of the frame, for an active sound: the raw torque, and the load
    // smoothed below nine tenths of uiMaxRpm, 0 without drive, within the car's range.
    void UpdateLoad(float torque);
    // The car's condition ran out: the engine is switched off at the next processed frame.
    void TurnOff();
    // A new start: the engine runs again.
    void ResetTurnOff();
    // The set the waveforms play from starts again from neutral (the race's reset).
    void ResetCurrentSet() { m_iCurrentSet = eSet_Neutral; }
    // The race's television-camera distances or the normal ones for the engine library's
    // positional sounds; the audible radius becomes the maximum distance applied.
    void ActivateTVDistances(bool tv);

    void SetOwner(CQW_SoundComponent* owner) { m_poOwner = owner; }
    CQW_SoundComponent* GetOwner() const { return m_poOwner; }
    void SetViewKind(int32_t view) { m_iViewKind = view; }
    int32_t GetViewKind() const { return m_iViewKind; }
    void SetBalanceGain(float gain) { m_fBalanceGain = gain; }
    float GetBalanceGain() const { return m_fBalanceGain; }
    void SetEngineSpeed(int32_t rpm) { m_iEngineSpeed = rpm; }
    int32_t GetEngineSpeed() const { return m_iEngineSpeed; }
    void SetLoad(float load) { m_fLoad = load; }
    float GetLoad() const { return m_fLoad; }
    void SetRawTorque(float torque) { m_fRawTorque = torque; }
    float GetRawTorque() const { return m_fRawTorque; }
    float GetMaxTorque() const { return m_fMaxTorque; }
    float GetMinTorque() const { return m_fMinTorque; }
    int32_t GetIdleRpm() const { return m_iIdleRpm; }
    int32_t GetLimiterRpm() const { return m_iLimiterRpm; }
    // The car's speed in km/h: taken from the owner's car every processed frame.
    void SetCarSpeed(float kmh) { m_fCarSpeed = kmh; }
    float GetCarSpeed() const { return m_fCarSpeed; }
    void SetAudibleRadius(float radius) { m_fAudibleRadius = radius; }
    float GetAudibleRadius() const { return m_fAudibleRadius; }
    // Kept by the race sound manager: bound to a car, and the script's kind (0 exterior,
    // 1 computer driver, 2 cockpit; -1 none).
    void SetAttached(bool attached) { m_bAttached = attached; }
    bool IsAttached() const { return m_bAttached; }
    void SetKind(int32_t kind) { m_iKind = kind; }
    int32_t GetKind() const { return m_iKind; }

    int32_t GetGear() const { return m_iGear; }
    int32_t GetCurrentSet() const { return m_iCurrentSet; }
    int32_t GetPreviousSet() const { return m_iPreviousSet; }
    // The set left at the last change that still sounds, or -1.
    int32_t GetSwitchingOffSet() const { return m_iSwitchOffSet; }
    bool IsActive() const { return m_bActive; }
    bool IsAudible() const { return m_bAudible; }
    bool IsCulled() const { return m_bCulled; }
    bool IsRunning() const { return m_bRunning; }
    bool IsTurningOff() const { return m_bTurningOff; }
    bool AreSoundsSetUp() const { return m_bSoundsSetUp; }
    bool IsCarKitSetUp() const { return m_bCarKitSetUp; }
    float GetViewGain() const { return m_fViewGain; }
    float GetTransmissionGainFactor() const { return m_fTransmissionGainFactor; }
    const char* GetName() const { return m_szName; }
    const char* GetScriptName() const { return m_szScriptFile; }
    CQW_SoundLib* GetSoundLib() const { return m_poSoundLib; }
    CQW_SoundLib* GetCarKitLib() const { return m_poCarKitLib; }
    CQW_Sound* GetSound(int slot) const { return slot >= 0 && slot < kNumSlots ? m_apSounds[slot] : nullptr; }
    CQW_WaveForm* GetWaveForm(int set, int i) const;
    DUX_TransmissionSound* GetTransmission() const { return m_poTransmission; }
    bool IsTransmissionGenerated() const { return m_bTransmissionGenerated; }
    int GetExhaustCount() const { return m_iExhaustCount; }
    // Slots of the car kit's and the engine library's named sounds, -1 when absent.
    int32_t GetExhaustSlot(int i) const { return i >= 0 && i < kMaxExhausts ? m_aiExhaust[i] : -1; }
    int32_t GetGearUpSlot() const { return m_iGearUpSlot; }
    int32_t GetGearDownSlot() const { return m_iGearDownSlot; }
    int32_t GetTurnOffSlot() const { return m_iTurnOffSlot; }
    const NOX::GVector3& GetPosition() const { return m_vPosition; }
    const NOX::GVector3& GetVelocity() const { return m_vVelocity; }

    // The script's scale, counts and distances.
    int32_t uiMinRpm;
    int32_t uiMaxRpm;
    int32_t uiWaveForms;
    float fMinDist;
    float fMaxDist;
    float fMinDistTV;
    float fMaxDistTV;
    float fOverRevPercent;
    int32_t iTransmissionWaveforms;
    char szFileName[kNameSize];
    char szCarKitFileName[kNameSize];

private:
    // A bounded copy of a name into a 128-character field; false, the field untouched, for
    // a name that does not fit.
    static bool CopyName(char (&field)[kNameSize], const char* name);
    // The nitro's attenuation while the owner's nitro sounds, else 1.0.
    float NitroFactor() const;
    // The global weight of every waveform of the three sets: nitro x view x balance.
    float EngineGain() const;
    // Every waveform of the three sets switched on or off.
    void SetAllWaveForms(bool active);
    void SwitchOffSet(int32_t set);
    // The sound of a slot that holds one, else null.
    CQW_Sound* Slot(int32_t slot) const;
    // Plays a sound of a slot once at the gain.
    void PlayOnce(int32_t slot, float gain, bool setGain);
    // The first slot whose sound is named name (any case), or -1.
    int32_t FindSlot(const char* name) const;
    // The transmission's settings from the header, with a new transmission.
    void MakeTransmission(const SQW_EngineScriptHeader& header);
    // Every waveform bound to the sound of its sample's slot.
    void BindWaveForms();
    bool OwnerIsHighDetail() const;

    int32_t m_iIdleRpm;
    int32_t m_iLimiterRpm;
    bool m_bActive;
    bool m_bSoundsSetUp;
    bool m_bCarKitSetUp;
    bool m_bFlag;
    CQW_Sound* m_apSounds[kNumSlots];  // not owned: the libraries' templates hold them
    CQW_WaveForm* m_apWaveForms[kNumSets][kMaxWaveForms];  // owned
    char m_szName[kNameSize];
    char m_szScriptFile[kNameSize];
    int32_t m_iEngineSpeed;
    int32_t m_iCurrentSet;
    int32_t m_iGear;
    int32_t m_iPreviousSet;
    int32_t m_iViewKind;
    CQW_SoundLib* m_poSoundLib;   // one reference held
    CQW_SoundLib* m_poCarKitLib;  // one reference held
    float m_fLoad;
    float m_fRawTorque;
    float m_fMaxTorque;
    float m_fMinTorque;
    int32_t m_iExhaustCount;
    int32_t m_aiExhaust[kMaxExhausts];
    int32_t m_iGearUpSlot;
    int32_t m_iGearDownSlot;
    float m_fViewGain;
    CQW_SoundComponent* m_poOwner;  // not owned
    float m_fAudibleRadius;
    bool m_bAudible;
    bool m_bJustLeft;
    bool m_bCulled;
    float m_fCarSpeed;
    float m_fTransmissionGainFactor;
    bool m_bTurningOff;
    int32_t m_iTurnOffSlot;
    int32_t m_iTurnOffDelay;
    int32_t m_iTurnOffElapsed;
    bool m_bPlayTurnOff;
    bool m_bRunning;
    bool m_bAttached;
    int32_t m_iKind;
    float m_fBalanceGain;
    float m_fPrevBalanceGain;
    NOX::GVector3 m_vPosition;
    NOX::GVector3 m_vVelocity;
    DUX_TransmissionSound* m_poTransmission;  // owned
    bool m_bTransmissionGenerated;
    int32_t m_iSwitchOffSet;
    int32_t m_iSwitchOffCountdown;
};
