// The race sound singleton: created on first use (the first vehicle manager or the game
// model), it outlives every race. It reads "sfx\AudioConfig.xml" once (the mixer's
// category volumes, the weight that balances the computer cars, six reverb presets),
// owns fixed pools of car sound sets that the loaders fill from the cars' sound scripts,
// and every race frame chooses the audible cars (the high-detail ones and the ten
// computer cars nearest the listener), binds free sets to them, runs each car's sound
// component and the ambient song, and balances the computer cars' levels by distance.
// It also holds the volume switches of the race, replay and end-of-race screens and keeps
// the menu sound library ("Win") open during races.
//
// Files by concern: this one (life, configuration, volume switches), the loaders
// (CQW_SoundManagerLoad.cpp) and the frame (CQW_SoundManagerFrame.cpp).
#pragma once
#include <cstdint>

#include "Core/GVector3.h"

class CQW_AmbientSoundsManager;
class CQW_BaseVehicle;
class CQW_EnvironmentSoundComponent;
class CQW_NitroSound;
class CQW_Sound;
class CQW_SoundComponent;
class CQW_SoundLib;
struct CVehicleCfg;
class DUX_CarCollisionSoundsManager;
class DUX_CarEngineSound;
class DUX_CarWheelsSoundManager;
class DUX_CrashEffectSound;
class DUX_DamageEffectSound;
class DUX_StaminaEffectSound;
class DUX_TigerEffectSound;

class CQW_SoundManager {
public:
    static constexpr int kPathSize = 260;
    static constexpr float kDefaultAIWeight = 0.3f;
    // The race never has more cars with sounds; cars past these are never heard.
    static constexpr int kMaxCars = 20;
    static constexpr int kPoolSize = 20;
    static constexpr int kSmallPoolSize = 2;
    // Computer cars heard at once besides the high-detail ones.
    static constexpr int kAudibleComputerCars = 10;
    // The four high-detail counters and their limits: engine sets, wheel sets, collision
    // sets, exterior damage effects.
    enum EHighDetail : int { eHD_Engine = 0, eHD_Wheels = 1, eHD_Collisions = 2, eHD_ExtDamage = 3 };
    static constexpr int32_t kHighDetailLimits[4] = {4, 2, 2, 2};
    // The reverb presets in file order.
    enum EReverb : int {
        eReverb_Int = 0,
        eReverb_Ext,
        eReverb_TV,
        eReverb_IntTunnel,
        eReverb_ExtTunnel,
        eReverb_TVTunnel,
        eReverb_Count
    };
    // The music usage MusicMutex starts from.
    static constexpr int32_t kNoMusicUsage = -1;

    static CQW_SoundManager* s_poSoundManager;
    // Update does nothing while this is false.
    static bool s_bInit;

    // The singleton; the first call makes it and has it load "sfx\AudioConfig.xml".
    // Null without memory.
    static CQW_SoundManager* GetManager();
    // Destroys the singleton; nothing when there is none.
    static void ReleaseManager();

    // Opens the menu library "sfx\GameMenu.rws" and takes an instance of its "Win".
    CQW_SoundManager();
    // UnInit, then the menu library is given back.
    virtual ~CQW_SoundManager();
    // The race's sounds are on.
    virtual void Init();
    // The race's sounds are off: every pooled set, the rewind talent's effect and the
    // ambient sounds manager are destroyed; the counters return to their start and the
    // AI weight to the configured value.
    virtual void UnInit();
    // Every car's sounds from its configuration's sound record (cars: one per car, in
    // vehicle order; null loads nothing), and the track's environment script for the
    // human cars.
    virtual void Load(CVehicleCfg** cars, const char* environmentScript);
    // Every car's collision sounds stop and its exterior wheel set is reset.
    virtual void Reset();
    // The race frame, in seconds.
    virtual void Update(float frameTime);

    // The game's sound categories of the audio mixer (effects, environment, engines and
    // their effects) on or off; music and menu sounds are left alone. Switching also
    // releases the effects' hold and hands it to the engines. Nothing without a mixer.
    void ActivateGameSounds(bool on);
    // 1: the current volumes and volumes of the six categories are saved and the four
    // game categories ducked under the music (halved with the music at full volume);
    // 0: both are restored as saved; other values do nothing. Held categories are left.
    void ActivateVolumesPreset(int preset);
    // Pushes pending volume and state changes to the sounds while no race frame runs.
    void ForceApplyLoop();
    // Keeps the music usage the flow asks for.
    void MusicMutex(int32_t usage);

    // Reads the audio configuration (the path is kept when it fits); false when the
    // file cannot be opened or read, which changes nothing.
    bool LoadAudioGeneralSettings(const char* fileName, bool force);
    const char* GetAudioConfigPath() const { return m_szAudioConfig; }

    // ---- the loaders (CQW_SoundManagerLoad.cpp): a new set from a script, or null ----
    DUX_CarEngineSound* LoadEngine(const char* script, bool flag, bool highDetail);
    DUX_CarWheelsSoundManager* LoadWheels(const char* script, bool flag, bool highDetail);
    DUX_CarCollisionSoundsManager* LoadCollisions(const char* script, bool flag, bool highDetail);
    DUX_DamageEffectSound* LoadExtDamage(const char* script, bool flag, bool highDetail);
    DUX_DamageEffectSound* LoadIntDamage(const char* script, bool flag);
    CQW_NitroSound* LoadNitroSound(const char* script, bool flag);
    CQW_EnvironmentSoundComponent* LoadEnvironment(const char* script, bool flag);
    // The shared stamina and crash effects, made by the first human car's component.
    DUX_StaminaEffectSound* GetStaminaEffect() const { return m_poStamina; }
    void SetStaminaEffect(DUX_StaminaEffectSound* effect) { m_poStamina = effect; }
    DUX_CrashEffectSound* GetCrashEffect() const { return m_poCrash; }
    void SetCrashEffect(DUX_CrashEffectSound* effect) { m_poCrash = effect; }

    // The level balance of the computer cars by their distance from the listener.
    void Balance();

    // The race's cars, shared with the vehicle manager: those with sounds, all of them
    // (a ghost car included), and their entities.
    void SetVehicles(int count, int total, CQW_BaseVehicle* vehicles);
    int GetNumVehicles() const { return m_iNbVehicles; }
    int GetNumTotalVehicles() const { return m_iNbTotalVehicles; }
    CQW_BaseVehicle* GetVehicles() const { return m_pVehicles; }
    float GetAIWeight() const { return m_fAIWeight; }
    float GetWorkingAIWeight() const { return m_fWorkingAIWeight; }
    int32_t GetReverb(int preset) const { return preset >= 0 && preset < eReverb_Count ? m_aiReverb[preset] : 0; }
    // The preset of a car component's view (1 to 6) and tunnel state; -1 when the
    // tunnel state is neither 0 nor 1 or the view unknown.
    int32_t ReverbFor(int32_t view, int32_t tunnel) const;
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
    // The race's ambient song, owned from now on (a previous one is destroyed).
    void SetAmbientSoundsManager(CQW_AmbientSoundsManager* ambient);
    CQW_AmbientSoundsManager* GetAmbientSoundsManager() const { return m_poAmbient; }
    int32_t GetHighDetailCount(int counter) const { return m_aiHighDetailCounters[counter]; }
    int32_t GetFramePhase() const { return m_iFramePhase; }
    // The car's culled flag of the last frame (true past the cars).
    bool IsCulled(int car) const { return car < 0 || car >= kMaxCars || m_abCulled[car]; }
    CQW_Sound* GetWinSound() const { return m_poWin; }
    int32_t GetMusicUsage() const { return m_iMusicUsage; }

    // The pools, for the tests and the benchmarks (null past a pool's end).
    DUX_CarEngineSound* GetEngineSlot(int i) const { return i >= 0 && i < kPoolSize ? m_apoEngine[i] : nullptr; }
    DUX_CarWheelsSoundManager* GetWheelsSlot(int i) const { return i >= 0 && i < kPoolSize ? m_apoWheels[i] : nullptr; }
    DUX_CarCollisionSoundsManager* GetCollisionsSlot(int i) const {
        return i >= 0 && i < kPoolSize ? m_apoCollisions[i] : nullptr;
    }
    // The car count the pools and the frame work with: at most kMaxCars.
    int SoundCars() const;

private:
    // The listener's position, or the master car's listener point without a listener.
    NOX::GVector3 ListenerPosition() const;
    // Every set taken back from every car, and every pooled object free.
    void TakeBackAll();
    // Every pooled object free (no owner, not attached), the cars left alone.
    void DetachPools();
    // The audible car gets free sets of its kinds from the pools.
    void Bind(CQW_SoundComponent& car);
    // The culled flags of the frame: the high-detail cars and the nearest computer cars.
    void ChooseAudibleCars(const NOX::GVector3& listener);
    // Pool slots a loader searches, and the slot's counter step of a high-detail load.
    bool CountHighDetail(int counter, bool highDetail);
    void UncountHighDetail(int counter, bool highDetail);
    void DestroyPools();

    int32_t m_iNbVehicles;
    int32_t m_iNbTotalVehicles;
    CQW_BaseVehicle* m_pVehicles;
    float m_fWorkingAIWeight;
    bool m_abCulled[kMaxCars];
    bool m_abPrevCulled[kMaxCars];
    CQW_SoundComponent* m_apoPrevHighDetail[2];
    CQW_SoundComponent* m_apoHighDetail[2];
    float m_fAIWeight;
    // The value the file gave (or the default): what UnInit gives back for the next race.
    float m_fConfiguredAIWeight;
    int32_t m_aiReverb[eReverb_Count];
    int32_t m_iPrevTunnel;
    int32_t m_iTunnel;
    DUX_CarEngineSound* m_apoEngine[kPoolSize];
    DUX_CarWheelsSoundManager* m_apoWheels[kPoolSize];
    DUX_CarCollisionSoundsManager* m_apoCollisions[kPoolSize];
    DUX_DamageEffectSound* m_apoExtDamage[kPoolSize];
    DUX_DamageEffectSound* m_apoIntDamage[kSmallPoolSize];
    CQW_EnvironmentSoundComponent* m_apoEnvironment[kSmallPoolSize];
    DUX_StaminaEffectSound* m_poStamina;
    DUX_CrashEffectSound* m_poCrash;
    CQW_NitroSound* m_apoNitro[kPoolSize];
    DUX_TigerEffectSound* m_poTigerEffect;  // owned
    CQW_SoundComponent* m_poMasterComponent;
    int32_t m_aiHighDetailCounters[4];
    CQW_AmbientSoundsManager* m_poAmbient;  // owned
    CQW_SoundLib* m_poMenuLib;              // one reference held
    CQW_Sound* m_poWin;
    int32_t m_iFramePhase;
    // Saved by preset 1: the volumes and the current volumes, in category order.
    float m_afSavedVolume[6];
    float m_afSavedCurrentVolume[6];
    bool m_bVolumesSaved;
    int32_t m_iMusicUsage;
    bool m_bMusicFlag;
    char m_szAudioConfig[kPathSize];
};
