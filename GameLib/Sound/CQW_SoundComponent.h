// A car's sound component, the third of its six components. It reads the car's sound
// record (script names, per-view attenuators, microphone distances), has the race sound
// manager load the car's sets, and every race frame carries the car's state into the
// sets the manager has bound to it: engine speed, load and gear, the wheels' terrain,
// slip, brake and bump, the frame's collisions, and position and velocity into the
// effect sounds. For the master car (the one the listener follows) it also places the
// listener, chooses the reverb from the camera view, and hands the other cars that
// view's attenuation through the class-wide values. It also keeps what the car's
// physics, driver and play component reach of its sounds: the backfire sets, the nitro
// sound and the collision queue.
//
// Files by concern: this one (life, binding, balance, loose parts), the record
// (CQW_SoundComponentScripts.cpp) and the frame (CQW_SoundComponentFrame.cpp).
#pragma once
#include <cstdint>
#include <initializer_list>

#include "Core/GVector3.h"
#include "GameLib/Sound/CQW_BackfireSoundSet.h"
#include "IOLib/CRWStruct.h"

class CQW_AIComponent;
class CQW_CameraComponent;
class CQW_CollisionQueue;
class CQW_EnvironmentSoundComponent;
class CQW_GraphicsComponent;
class CQW_NitroSound;
class CQW_PhysicsComponent;
class CQW_PlayComponent;
class CQW_SoundEffect;
class DUX_CarCollisionSoundsManager;
class DUX_CarEngineSound;
class DUX_CarWheelsSoundManager;
class DUX_DamageEffectSound;

class CQW_SoundComponent {
public:
    static constexpr int kBackfireSets = 3;
    static constexpr int kWheels = 4;
    static constexpr int kNameSize = 128;
    // Calls of Update that do nothing after construction.
    static constexpr int32_t kWarmUpLength = 5;
    // The views the camera modes give.
    enum EView : int32_t {
        eView_None = -1,
        eView_NearRear = 1,
        eView_FarRear = 2,
        eView_Cockpit = 3,
        eView_Bonnet = 4,
        eView_TV = 5,
        eView_StartingGrid = 6
    };
    // The engine sets' kinds in the pools.
    enum EEngineKind : int32_t { eKind_Exterior = 0, eKind_AI = 1, eKind_Cockpit = 2 };
    // The view of a camera mode.
    static int32_t ViewOfCameraMode(int mode);

    // A split-screen race: written by the race; the wheel and collision sounds of the car
    // the listener does not follow are carried into the followed car's frame.
    static bool s_bIsSplit;
    // The master car's listener point, velocity and listening direction, written by its
    // component every frame it processes; the other cars read them.
    static NOX::GVector3 m_vPosMaster;
    static NOX::GVector3 m_vVelMaster;
    static NOX::GVector3 s_vListenAt;
    // The master car's view, written when it changes.
    static int32_t s_iCameraMode;
    static bool s_bHasMasterChanged;
    // The master car's processed frames, counted up to 3; every construction resets it.
    static int32_t s_bMasterUpdatesCounter;
    // Set by the flow for an attract race: the next Init treats its car as human.
    static bool s_bForceOneHumanInAttract;
    // The attenuation the master car's view gives every other car.
    static float s_fChosenAttenuation;
    // The ticket the next component takes (0, 1, 2 in turn).
    static int32_t s_iNextTicket;

    CQW_SoundComponent();
    // Forgets every set (they belong to the race sound manager).
    ~CQW_SoundComponent();
    CQW_SoundComponent(const CQW_SoundComponent&) = delete;
    CQW_SoundComponent& operator=(const CQW_SoundComponent&) = delete;

    void SetComponents(CQW_PhysicsComponent* physics, CQW_PlayComponent* play, CQW_AIComponent* ai,
                       CQW_GraphicsComponent* graphics, CQW_CameraComponent* camera);

    // Before each race: wet weather from the car, the car's engine values into the bound
    // engine sets, the human flag; the nitro sound is asked for nothing.
    void Init();
    // At race start and restart: the effect sounds reset, the nitro sound's loop stops,
    // the engines run again; the car is heard again.
    void Reset();
    // The car's condition ran out: the bound engines switch off.
    void TurnOff();
    // The car's engine as Init writes it into an engine set: idle and limiter speeds, the
    // maximum and engine-braking torques, load and raw torque 0.
    void WriteCarEngine(DUX_CarEngineSound& engine) const;
    // Culled (silent) or audible: every bound set follows.
    void Cull(bool culled);
    // The computer car's engine and wheel levels by its listener distance and the weight.
    void BalanceGains(float weight);
    // A body part came loose with the strength (0.0 resets the damage sound).
    void NotifyCarPartEvent(float strength);

    // ---- the record (CQW_SoundComponentScripts.cpp) ----
    // Reads the car's sound record at path and has the race sound manager load the sets
    // the car's role asks for; true when every requested set was found.
    bool ReadScripts(const char* path, bool readerFlag, bool skipSets);
    // The wheel script name of a wet race: "Wet" before the last four characters unless it
    // is there; a name of fewer than four characters, or one that would not fit, stays.
    static void WetWheelsName(char (&name)[kNameSize]);

    // ---- the frame (CQW_SoundComponentFrame.cpp) ----
    // The race sound manager's call each frame with three times the frame time and its
    // frame phase; force processes inaudible sets too.
    void Update(float frameTime3, int32_t phase, bool force);
    void Process(int32_t elapsedMs, bool force);
    void ProcessViewAttenuators();
    // The play component's collisions of the frame into the bound collision set's queue:
    // up to four for a high-detail car or against another car, else one.
    void QueueCollisions();
    // The milliseconds the last full update (Process) was given; -1 before the first.
    int32_t GetLastElapsedMs() const { return m_iLastElapsedMs; }
    // The car's reference point: its centre of mass less the turned centre-of-gravity
    // offset.
    NOX::GVector3 ReferencePoint() const;

    // One of the three candidate backfire sets (null for another index).
    CQW_BackfireSoundSet* GetBackfireSet(int i);
    // The set a backfire plays from: the first that exists and is enabled, or null.
    CQW_BackfireSoundSet* GetActiveBackfireSet();

    // ---- the bound sets (bound and taken back by the race sound manager) ----
    DUX_CarEngineSound* GetEngine() const { return m_poEngine; }
    void SetEngine(DUX_CarEngineSound* set) { m_poEngine = set; }
    DUX_CarEngineSound* GetCockpitEngine() const { return m_poCockpitEngine; }
    void SetCockpitEngine(DUX_CarEngineSound* set) { m_poCockpitEngine = set; }
    DUX_CarEngineSound* GetAIEngine() const { return m_poAIEngine; }
    void SetAIEngine(DUX_CarEngineSound* set) { m_poAIEngine = set; }
    DUX_CarWheelsSoundManager* GetWheels() const { return m_poWheels; }
    void SetWheels(DUX_CarWheelsSoundManager* set) { m_poWheels = set; }
    DUX_CarWheelsSoundManager* GetAIWheels() const { return m_poAIWheels; }
    void SetAIWheels(DUX_CarWheelsSoundManager* set) { m_poAIWheels = set; }
    DUX_CarCollisionSoundsManager* GetCollisions() const { return m_poCollisions; }
    // The collision set and its queue, which the play component fills too.
    void SetCollisions(DUX_CarCollisionSoundsManager* set);
    DUX_DamageEffectSound* GetExtDamage() const { return m_poExtDamage; }
    void SetExtDamage(DUX_DamageEffectSound* effect) { m_poExtDamage = effect; }
    DUX_DamageEffectSound* GetIntDamage() const { return m_poIntDamage; }
    void SetIntDamage(DUX_DamageEffectSound* effect) { m_poIntDamage = effect; }
    CQW_EnvironmentSoundComponent* GetEnvironment() const { return m_poEnvironment; }
    void SetEnvironment(CQW_EnvironmentSoundComponent* environment) { m_poEnvironment = environment; }

    // The car's nitro sound; null while none is.
    CQW_NitroSound* GetNitroComponent() const { return m_poNitro; }
    void SetNitroComponent(CQW_NitroSound* nitro) { m_poNitro = nitro; }
    // The queue of the collision sounds bound to the car; null while none is.
    CQW_CollisionQueue* GetCollisionQueue() const { return m_poCollisionQueue; }
    void SetCollisionQueue(CQW_CollisionQueue* queue) { m_poCollisionQueue = queue; }
    // The driver's knock-out (stamina) and crash effect sounds (not owned); null while
    // none is. The play manager plays them for the car a viewport follows.
    CQW_SoundEffect* GetStaminaEffect() const { return m_poStaminaEffect; }
    void SetStaminaEffect(CQW_SoundEffect* effect) { m_poStaminaEffect = effect; }
    CQW_SoundEffect* GetCrashEffect() const { return m_poCrashEffect; }
    void SetCrashEffect(CQW_SoundEffect* effect) { m_poCrashEffect = effect; }
    // A broken-down car falls silent; Reset lets it be heard again.
    bool IsSilenced() const { return m_bSilenced; }
    void SetSilenced(bool silenced) { m_bSilenced = silenced; }

    CQW_PhysicsComponent* GetPhysicsComponent() const { return m_poPhysics; }
    CQW_PlayComponent* GetPlayComponent() const { return m_poPlay; }
    CQW_AIComponent* GetAIComponent() const { return m_poAI; }
    CQW_GraphicsComponent* GetGraphicsComponent() const { return m_poGraphics; }
    CQW_CameraComponent* GetCameraComponent() const { return m_poCamera; }

    bool IsHuman() const { return m_bHuman; }
    void SetHuman(bool human) { m_bHuman = human; }
    // A car a race camera follows gets the full sound sets.
    bool IsHighDetail() const { return m_bHighDetail; }
    void SetHighDetail(bool highDetail) { m_bHighDetail = highDetail; }
    // The car whose camera the listener follows.
    bool IsMaster() const { return m_bMaster; }
    void SetMaster(bool master) { m_bMaster = master; }
    // The race uses its television-camera distances.
    bool HasTVDistances() const { return m_bTVDistances; }
    void SetTVDistances(bool tv) { m_bTVDistances = tv; }
    bool IsPlayerSetUp() const { return m_bPlayerSetUp; }
    // The rewind's effect sound follows this car.
    bool HasRewindSound() const { return m_bRewindSound; }
    void SetRewindSound(bool rewindSound) { m_bRewindSound = rewindSound; }
    bool IsCulled() const { return m_bCulled; }
    bool IsWet() const { return m_bWet; }
    void SetWet(bool wet) { m_bWet = wet; }
    int32_t GetTicket() const { return m_iTicket; }
    void SetTicket(int32_t ticket) { m_iTicket = ticket; }
    int32_t GetView() const { return m_iView; }
    float GetListenerDistance() const { return m_fListenerDistance; }
    void SetListenerDistance(float distance) { m_fListenerDistance = distance; }
    bool IsBalancePending() const { return m_bBalancePending; }
    void SetBalancePending(bool pending) { m_bBalancePending = pending; }
    const char* GetScriptName() const { return m_szScript; }

    // ---- the sound record's fields, in file order ----
    struct SRecord {
        char szEngineScript[kNameSize];
        char szCockpitEngineScript[kNameSize];
        char szAIEngineScript[kNameSize];
        char szWheelsScript[kNameSize];
        char szAIWheelsScript[kNameSize];
        char szCollisionsScript[kNameSize];
        float fBackFarAIAttenuator;
        float fBackFarCollisionAttenuator;
        float fBackFarEngineAttenuator;
        float fBackFarWheelsAttenuator;
        float fBackNearAIAttenuator;
        float fBackNearCollisionAttenuator;
        float fBackNearEngineAttenuator;
        float fBackNearWheelsAttenuator;
        float fCockpitAIAttenuator;
        float fCockpitCollisionAttenuator;
        float fCockpitEngineAttenuator;
        float fCockpitWheelsAttenuator;
        float fBonnetAIAttenuator;
        float fBonnetCollisionAttenuator;
        float fBonnetEngineAttenuator;
        float fBonnetWheelsAttenuator;
        float fTVEngineAttenuator;
        float fTVWheelsAttenuator;
        float fTVCollisionAttenuator;
        float fInternalBrakeAttenuator;
        float fExternalBrakeAttenuator;
        float fInternalTransmissionAttenuator;
        float fExternalTransmissionAttenuator;
        float fHiLodRange;
        float fMicrophonePositionBackFar;
        float fMicrophonePositionBackNear;
        float fMicrophonePositionBonnnet;
        float fMicrophonePositionCockpit;
    };
    static SRecord DefaultRecord();
    // The record's 34 fields in file order.
    static const CRWStruct::SStruct& RecordDescriptor();
    const SRecord& GetRecord() const { return m_oRecord; }
    SRecord& EditRecord() { return m_oRecord; }
    // The microphone distance of a view: how far behind the listener point stands.
    float MicrophoneDistance(int32_t view) const;

private:
    // The engine sets bound, in the order exterior, cockpit, computer driver.
    template <class F>
    void ForEachEngine(F f) const {
        for (DUX_CarEngineSound* engine : {m_poEngine, m_poCockpitEngine, m_poAIEngine}) {
            if (engine) f(*engine);
        }
    }
    bool HasCockpitView() const { return m_iView == eView_Cockpit || m_iView == eView_Bonnet; }
    // The attenuations of the master car's view applied to this high-detail car.
    void ApplyHighDetailView();
    // The attenuation of the master car's view applied to this computer car.
    void ApplyComputerView();
    // A computer car near the master car sounds with its exterior engine set, a far one
    // with its own; between nine and eleven tenths of the range it keeps the one it has.
    void ChooseEngineByDistance();
    // The sounds' positions and velocities after the listener moved (master, other
    // high-detail, other cars).
    void ProcessMaster(int32_t elapsedMs, bool force, const NOX::GVector3& velocity);
    void ProcessSecondPlayer(int32_t elapsedMs, bool force);
    void ProcessOther(int32_t elapsedMs, bool force, const NOX::GVector3& velocity);
    void ProcessStamina(int32_t elapsedMs);

    CQW_AIComponent* m_poAI;
    CQW_GraphicsComponent* m_poGraphics;
    CQW_PlayComponent* m_poPlay;
    CQW_PhysicsComponent* m_poPhysics;
    CQW_CameraComponent* m_poCamera;
    DUX_CarEngineSound* m_poEngine = nullptr;
    DUX_CarEngineSound* m_poCockpitEngine = nullptr;
    DUX_CarEngineSound* m_poAIEngine = nullptr;
    DUX_CarWheelsSoundManager* m_poWheels = nullptr;
    DUX_CarWheelsSoundManager* m_poAIWheels = nullptr;
    DUX_CarCollisionSoundsManager* m_poCollisions = nullptr;
    int32_t m_iView = eView_None;
    int32_t m_iPrevView = eView_None;
    char m_szScript[kNameSize] = {};
    bool m_bHuman;
    bool m_bHighDetail;
    bool m_bPlayerSetUp = false;
    bool m_bMaster = false;
    bool m_bTVDistances = false;
    bool m_bRewindSound;
    SRecord m_oRecord;
    bool m_bCulled = false;
    bool m_bPrevCulled = false;
    CQW_EnvironmentSoundComponent* m_poEnvironment = nullptr;
    CQW_SoundEffect* m_poStaminaEffect = nullptr;  // not owned: the race sound manager's
    CQW_SoundEffect* m_poCrashEffect = nullptr;
    DUX_DamageEffectSound* m_poExtDamage = nullptr;
    DUX_DamageEffectSound* m_poIntDamage = nullptr;
    float m_afGroundDistance[kWheels] = {};
    float m_afPrevGroundDistance[kWheels] = {};
    int32_t m_iTunnel = 0;
    int32_t m_iPrevTunnel = 0;
    int32_t m_iTicket;
    int32_t m_iWarmUp = 0;
    int32_t m_iCondition = 0;
    int32_t m_iPrevCondition = 0;
    bool m_bBalancePending = false;
    float m_fListenerDistance = 0.0f;
    bool m_bWet = false;
    float m_fFullCondition = 0.0f;
    CQW_BackfireSoundSet m_aoBackfire[kBackfireSets];
    CQW_NitroSound* m_poNitro;               // not owned: the race sound manager's
    CQW_CollisionQueue* m_poCollisionQueue;  // not owned: the bound collision sounds'
    bool m_bSilenced = false;
    // The listening direction last taken from a camera.
    bool m_bHasListenDirection = false;
    int32_t m_iLastElapsedMs = -1;
};
