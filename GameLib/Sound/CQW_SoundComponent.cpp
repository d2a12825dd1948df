/*
 * Binds a car's sound sets to its physics and view, and passes resets, turn-off, culling and gains
 * on to them. SetComponents has to come before Init, which reads wetness, engine data and the
 * human flag from the physics. The sets are optional, so each use tests for null. The static
 * members are shared by the cars' components: listener state, camera mode, the tickets dealt out
 * at construction and a flag that the first Init uses up.
 */
#include "GameLib/Sound/CQW_SoundComponent.h"

#include "GameLib/Sound/CQW_NitroSound.h"
#include "GameLib/Sound/CQW_SoundEffect.h"
#include "GameLib/Sound/DUX_CarCollisionSoundsManager.h"
#include "GameLib/Sound/DUX_CarEngineSound.h"
#include "GameLib/Sound/DUX_CarWheelsSoundManager.h"
#include "GameLib/Sound/DUX_DamageEffectSound.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "TonalLib/CQW_Sound.h"

bool CQW_SoundComponent::s_bIsSplit = false;
NOX::GVector3 CQW_SoundComponent::m_vPosMaster(0.0f, 0.0f, 0.0f);
NOX::GVector3 CQW_SoundComponent::m_vVelMaster(0.0f, 0.0f, 0.0f);
NOX::GVector3 CQW_SoundComponent::s_vListenAt(0.0f, 0.0f, 0.0f);
int32_t CQW_SoundComponent::s_iCameraMode = 1;
bool CQW_SoundComponent::s_bHasMasterChanged = true;
int32_t CQW_SoundComponent::s_bMasterUpdatesCounter = 0;
bool CQW_SoundComponent::s_bForceOneHumanInAttract = true;
float CQW_SoundComponent::s_fChosenAttenuation = 1.0f;
int32_t CQW_SoundComponent::s_iNextTicket = 0;

namespace {
// Engine angular speed (rad/s) to revolutions a minute.
constexpr float kRadPerSecondToRpm = 9.549296f;
}  // namespace

int32_t CQW_SoundComponent::ViewOfCameraMode(int mode) {
    // Modes 0 and 8 share the TV view; 2 and any number not listed fall to the near rear view, so
    // an unknown mode still gets a valid one.
    switch (mode) {
        case 0:
        case 8:
            return eView_TV;
        case 1:
            return eView_StartingGrid;
        case 3:
            return eView_FarRear;
        case 4:
            return eView_Cockpit;
        case 5:
            return eView_Bonnet;
        default:
            return eView_NearRear;
    }
}

CQW_SoundComponent::SRecord CQW_SoundComponent::DefaultRecord() {
    // The rear views are quieter than the inner ones: 0.5 far, 0.8 near, 0.9 bonnet, 1.0 cockpit.
    // Brakes and transmission are weighted in opposite ways, brakes halved inside and transmission
    // halved outside.
    SRecord r{};
    r.fBackFarAIAttenuator = r.fBackFarCollisionAttenuator = r.fBackFarEngineAttenuator =
        r.fBackFarWheelsAttenuator = 0.5f;
    r.fBackNearAIAttenuator = r.fBackNearCollisionAttenuator = r.fBackNearEngineAttenuator =
        r.fBackNearWheelsAttenuator = 0.8f;
    r.fCockpitAIAttenuator = r.fCockpitCollisionAttenuator = r.fCockpitEngineAttenuator =
        r.fCockpitWheelsAttenuator = 1.0f;
    r.fBonnetAIAttenuator = r.fBonnetCollisionAttenuator = r.fBonnetEngineAttenuator =
        r.fBonnetWheelsAttenuator = 0.9f;
    r.fTVEngineAttenuator = r.fTVWheelsAttenuator = r.fTVCollisionAttenuator = 1.0f;
    r.fInternalBrakeAttenuator = 0.5f;
    r.fExternalBrakeAttenuator = 1.0f;
    r.fInternalTransmissionAttenuator = 1.0f;
    r.fExternalTransmissionAttenuator = 0.5f;
    r.fHiLodRange = 5.0f;
    r.fMicrophonePositionBackFar = 4.0f;
    r.fMicrophonePositionBackNear = 2.0f;
    r.fMicrophonePositionBonnnet = 1.0f;
    r.fMicrophonePositionCockpit = 0.3f;
    return r;
}

CQW_SoundComponent::CQW_SoundComponent()
    : m_poAI(nullptr),
      m_poGraphics(nullptr),
      m_poPlay(nullptr),
      m_poPhysics(nullptr),
      m_poCamera(nullptr),
      m_bHuman(false),
      m_bHighDetail(false),
      m_bRewindSound(false),
      m_oRecord(DefaultRecord()),
      m_iTicket(s_iNextTicket),
      m_aoBackfire(),
      m_poNitro(nullptr),
      m_poCollisionQueue(nullptr) {
    // Tickets run 0, 1, 2, 0 in order of construction, so the fourth component has the same one as
    // the first.
    s_iNextTicket = (s_iNextTicket + 1) % 3;
    s_bMasterUpdatesCounter = 0;
    for (CQW_BackfireSoundSet& set : m_aoBackfire) {
        for (int32_t& index : set.m_aiSoundIndex) index = -1;
        set.m_fGain = 1.0f;
    }
}

CQW_SoundComponent::~CQW_SoundComponent() {
    // Lets go of the sets without deleting them; this component does not own them.
    m_poEngine = m_poCockpitEngine = m_poAIEngine = nullptr;
    m_poWheels = m_poAIWheels = nullptr;
    m_poCollisions = nullptr;
    m_poCollisionQueue = nullptr;
}

void CQW_SoundComponent::SetComponents(CQW_PhysicsComponent* physics, CQW_PlayComponent* play, CQW_AIComponent* ai,
                                       CQW_GraphicsComponent* graphics, CQW_CameraComponent* camera) {
    m_poPhysics = physics;
    m_poPlay = play;
    m_poAI = ai;
    m_poGraphics = graphics;
    m_poCamera = camera;
}

void CQW_SoundComponent::SetCollisions(DUX_CarCollisionSoundsManager* set) {
    m_poCollisions = set;
    // Points into the set itself, so the two are changed together; a null set clears both.
    m_poCollisionQueue = set ? &set->GetQueue() : nullptr;
}

void CQW_SoundComponent::WriteCarEngine(DUX_CarEngineSound& engine) const {
    // Without physics the engine sound keeps the values it has.
    if (!m_poPhysics) return;
    const SEngineProperties& p = m_poPhysics->m_oEngine.m_oProperties;
    // The casts cut off the fraction: 800 rad/s is 7639.4 and is passed as 7639. The engine brake
    // goes over with its sign turned.
    engine.SetCarEngine(static_cast<int32_t>(p.fRpmIdle * kRadPerSecondToRpm),
                        static_cast<int32_t>(p.fRpmLimiter * kRadPerSecondToRpm), p.fMaxTorque, -p.fEngineBrake);
}

void CQW_SoundComponent::Init() {
    if (m_poPhysics) m_bWet = m_poPhysics->IsWet();
    ForEachEngine([this](DUX_CarEngineSound& engine) { WriteCarEngine(engine); });
    const bool humanFlag = m_poPhysics && m_poPhysics->CheckFlags(CVehicle::eFlag_Human);
    // While the shared flag is up, the first component to get here counts as human whatever its
    // car is. The flag is then cleared, so later ones go by their car's own flag until it is
    // raised again.
    m_bHuman = humanFlag || s_bForceOneHumanInAttract;
    s_bForceOneHumanInAttract = false;
    if (m_poNitro) m_poNitro->SetAmount(0.0f);
}

void CQW_SoundComponent::Reset() {
    m_bSilenced = false;
    for (CQW_SoundEffect* effect : {m_poStaminaEffect, m_poCrashEffect}) {
        if (effect) effect->Reset();
    }
    if (m_poExtDamage) m_poExtDamage->Reset();
    if (m_poIntDamage) m_poIntDamage->Reset();
    CQW_Sound* loop = m_poNitro ? m_poNitro->GetMainSound() : nullptr;
    // Only the loop needs stopping, as the on and off sounds are one-shots that end by themselves.
    if (loop) loop->Stop();
    ForEachEngine([](DUX_CarEngineSound& engine) { engine.ResetTurnOff(); });
    if (m_poCockpitEngine) m_poCockpitEngine->ResetCurrentSet();
}

void CQW_SoundComponent::TurnOff() {
    ForEachEngine([](DUX_CarEngineSound& engine) { engine.TurnOff(); });
}

void CQW_SoundComponent::Cull(bool culled) {
    m_bPrevCulled = culled;
    if (m_bCulled != culled) m_bCulled = culled;
    // Engines, collisions and both wheel sets get the new state on every call, even an unchanged
    // one.
    ForEachEngine([culled](DUX_CarEngineSound& engine) { engine.Cull(culled); });
    if (m_poCollisions) m_poCollisions->Cull(culled);
    if (m_poWheels) m_poWheels->Cull(culled);
    if (m_poAIWheels) m_poAIWheels->Cull(culled);
    // Reset both on culling and on coming back, so an outside damage sound does not carry over
    // from one state to the other.
    if (m_poExtDamage) m_poExtDamage->Reset();
}

void CQW_SoundComponent::BalanceGains(float weight) {
    if (!m_bBalancePending) return;
    // Each request is used up by one call, also when the car is in high detail and its gains are
    // left alone.
    m_bBalancePending = false;
    if (m_bHighDetail) return;
    const float d = m_fListenerDistance;
    float gain = 1.0f;
    // With a weight of 0.4 the gain is 1.0 up to a distance of 10, 1 - 0.5 * 0.4 = 0.8 at 55, and
    // 0.4 from 100 on.
    if (d >= 100.0f)
        gain = weight;
    else if (d > 10.0f)
        gain = 1.0f - ((d - 10.0f) / 90.0f) * weight;
    // The AI set goes first when it is bound, and the other stands in only without it, so a single
    // engine set and a single wheel set are balanced.
    if (DUX_CarEngineSound* engine = m_poAIEngine ? m_poAIEngine : m_poEngine) engine->SetBalanceGain(gain);
    if (DUX_CarWheelsSoundManager* wheels = m_poAIWheels ? m_poAIWheels : m_poWheels) wheels->SetBalanceGain(gain);
}

void CQW_SoundComponent::NotifyCarPartEvent(float strength) {
    DUX_DamageEffectSound* effect = nullptr;
    // A car not in high detail is heard from outside whatever the view; a high-detail one uses the
    // outside set only in the rear views and the inside set when HasCockpitView holds. Otherwise
    // the event makes no sound.
    if (!m_bHighDetail || m_iView == eView_NearRear || m_iView == eView_FarRear)
        effect = m_poExtDamage;
    else if (HasCockpitView())
        effect = m_poIntDamage;
    if (!effect) return;
    // Zero means reset, so it is handled before the threshold, which would otherwise drop it as
    // too weak.
    if (strength == 0.0f) {
        effect->Reset();
        return;
    }
    CQW_Sound* part = effect->GetPartSound();
    if (!part || strength < effect->GetPartThreshold()) return;
    // A part sound still running is not started again by a further event, only brought back to
    // full gain. A strength equal to the threshold is enough.
    if (!part->IsPlaying()) part->Play();
    part->SetGain(1.0f, false);
}

float CQW_SoundComponent::MicrophoneDistance(int32_t view) const {
    switch (view) {
        case eView_Cockpit:
            return m_oRecord.fMicrophonePositionCockpit;
        case eView_FarRear:
            return m_oRecord.fMicrophonePositionBackFar;
        case eView_NearRear:
            return m_oRecord.fMicrophonePositionBackNear;
        case eView_Bonnet:
            return m_oRecord.fMicrophonePositionBonnnet;
        default:
            // The TV and starting grid views have no distance of their own and give 0.
            return 0.0f;
    }
}

CQW_BackfireSoundSet* CQW_SoundComponent::GetBackfireSet(int i) {
    return i >= 0 && i < kBackfireSets ? &m_aoBackfire[i] : nullptr;
}

CQW_BackfireSoundSet* CQW_SoundComponent::GetActiveBackfireSet() {
    for (CQW_BackfireSoundSet& set : m_aoBackfire) {
        // The first set in array order that exists and is enabled wins, so with several enabled
        // the lower index is used; the caller gets null when there is none.
        if (set.Exists() && set.m_bEnabled) return &set;
    }
    return nullptr;
}
