// The race sound singleton: created on first use (the first vehicle manager or the game
// model), it outlives every race. It reads the audio configuration once, shares the
// race's car list with the vehicle manager and is switched on (Init) and off (UnInit)
// around each race. The pools of car sound sets, their loading from the cars' sound
// scripts and the per-frame choice of the audible cars come with the race sounds,
// which complete this class.
#pragma once
#include <cstdint>

class CQW_BaseVehicle;
class CQW_SoundComponent;
class DUX_TigerEffectSound;

class CQW_SoundManager {
public:
    static constexpr int kPathSize = 260;
    static constexpr float kDefaultAIWeight = 0.3f;

    static CQW_SoundManager* s_poSoundManager;
    // Update does nothing while this is false.
    static bool s_bInit;

    // The singleton; the first call makes it and has it load "sfx\AudioConfig.xml".
    // Null without memory.
    static CQW_SoundManager* GetManager();
    // Destroys the singleton; nothing when there is none.
    static void ReleaseManager();

    CQW_SoundManager();
    virtual ~CQW_SoundManager();
    // The race's sounds are on.
    virtual void Init();
    // The race's sounds are off: the rewind talent's effect is destroyed and the counters
    // return to their start.
    virtual void UnInit();
    // The race's car configurations (CVehicleCfg pointers, in vehicle order) and the
    // track's environment sound script, kept for the cars' sound loading.
    virtual void Load(void* cars, char* environmentScript);
    virtual void Reset();
    // The race frame, in seconds.
    virtual void Update(float frameTime);
    // The game's sound categories of the audio mixer (effects, environment, engines and
    // their effects) on or off; music and menu sounds are left alone. Switching also
    // releases the effects' hold and hands it to the engines. Nothing without a mixer.
    void ActivateGameSounds(bool on);

    // The audio configuration file: its path is kept (false for a path that does not
    // fit, which keeps the previous one). The file's mixer volumes and presets are read
    // by the race sounds.
    bool LoadAudioGeneralSettings(const char* fileName, bool force);
    const char* GetAudioConfigPath() const { return m_szAudioConfig; }

    // The race's cars, shared with the vehicle manager: those with sounds, all of them
    // (a ghost car included), and their entities.
    void SetVehicles(int count, int total, CQW_BaseVehicle* vehicles);
    int GetNumVehicles() const { return m_iNbVehicles; }
    int GetNumTotalVehicles() const { return m_iNbTotalVehicles; }
    CQW_BaseVehicle* GetVehicles() const { return m_pVehicles; }
    void* GetCars() const { return m_pCars; }
    const char* GetEnvironmentScript() const { return m_szEnvironmentScript; }
    float GetAIWeight() const { return m_fAIWeight; }
    // 1 while the race's camera target is inside a tunnel, 0 outside; written by the race
    // when it changes. The frame keeps the previous frame's.
    void SetTunnelState(int state) { m_iTunnel = state; }
    int GetTunnelState() const { return m_iTunnel; }
    int GetPrevTunnelState() const { return m_iPrevTunnel; }
    // The rewind talent's effect sound: the first rewind talent of a race makes it and
    // hands it over; the manager destroys it (UnInit). Null while there is none.
    DUX_TigerEffectSound* GetTigerEffect() const { return m_poTigerEffect; }
    void SetTigerEffect(DUX_TigerEffectSound* effect) { m_poTigerEffect = effect; }
    // The sound component of the car the listener follows (the master car), named by the
    // race; null until it names one. Not owned.
    CQW_SoundComponent* GetMasterComponent() const { return m_poMasterComponent; }
    void SetMasterComponent(CQW_SoundComponent* component) { m_poMasterComponent = component; }

private:
    int32_t m_iNbVehicles;
    int32_t m_iNbTotalVehicles;
    CQW_BaseVehicle* m_pVehicles;
    float m_fAIWeight;
    int32_t m_iPrevTunnel;
    int32_t m_iTunnel;
    int32_t m_aiHighDetailCounters[4];
    int32_t m_iFramePhase;
    void* m_pCars;
    char m_szEnvironmentScript[kPathSize];
    char m_szAudioConfig[kPathSize];
    DUX_TigerEffectSound* m_poTigerEffect;  // owned
    CQW_SoundComponent* m_poMasterComponent;
};
