// A car sound component's frame: the warm-up, the ticket that spreads the computer cars'
// full updates over three frames, the wheels' and the engine's inputs, the frame's
// collisions, the listener of the master car and the view's attenuations.
#include <cmath>

#include "CameraLib/CCameraItem.h"
#include "Engine/Sound/ISoundListener.h"
#include "GameLib/Camera/CQW_CameraComponent.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Sound/CQW_EnvironmentSoundComponent.h"
#include "GameLib/Sound/CQW_NitroSound.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "GameLib/Sound/DUX_CarCollisionSoundsManager.h"
#include "GameLib/Sound/DUX_CarEngineSound.h"
#include "GameLib/Sound/DUX_CarWheelsSoundManager.h"
#include "GameLib/Sound/DUX_CrashEffectSound.h"
#include "GameLib/Sound/DUX_DamageEffectSound.h"
#include "GameLib/Sound/DUX_StaminaEffectSound.h"
#include "GameLib/Sound/RaceSounds.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/Vehicle/STerrain.h"
#include "GameLib/Vehicle/sQW_RPGGameParameters.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_Mixer.h"
#include "TonalLib/CQW_Sound3D.h"

namespace {

// Sixty over two pi: radians per second to revolutions per minute, so an engine turning at 700
// rad/s reads about 6685 rpm.
constexpr float kRadPerSecondToRpm = 9.549296f;
// Terrain kinds past the wheel sets' table sound as the first.
constexpr int32_t kMaxTerrain = 18;

// Null when there is no audio manager, so callers must test it. ProcessMaster does, and still
// publishes the master values the other cars need.
NOX::ISoundListener* Listener() {
    CQW_AudioManager* audio = CQW_AudioManager::GetManager();
    return audio ? audio->GetListener() : nullptr;
}

// A vector of length zero comes back unchanged instead of being divided by zero, which would put
// NaNs into the listener and every position derived from it.
NOX::GVector3 Normalised(const NOX::GVector3& v) {
    const float length = v.Length();
    return length > 0.0f ? v * (1.0f / length) : v;
}

}  // namespace

// The offset is stored in the car's own axes, so it is turned by the car's current orientation
// before being subtracted; without that the point would drift around the body as the car rotates.
// With no physics component the result is the world origin.
NOX::GVector3 CQW_SoundComponent::ReferencePoint() const {
    if (!m_poPhysics) return NOX::GVector3(0.0f, 0.0f, 0.0f);
    NOX::GVector3 offset;
    m_poPhysics->RotateVector(offset, m_poPhysics->m_vCGOffset);
    return m_poPhysics->GetCM() - offset;
}

// A car with ticket -1 gets a full update on every call. One with ticket 0, 1 or 2 gets it when
// the phase matches; on the other frames it only moves its own engine set's sounds, and while
// collisions are pending it takes a short path that handles just those. A full update first writes
// the wheel and engine inputs into the bound sets and then calls Process, which positions and runs
// them.
void CQW_SoundComponent::Update(float frameTime3, int32_t phase, bool force) {
    // Retried on each call until a positive maximum is found, even during the warm-up.
    // ProcessStamina divides by it.
    if (m_fFullCondition <= 0.0f && m_poPlay) {
        if (const sQW_RPGGameParameters* params = m_poPlay->GetRPGParameters())
            m_fFullCondition = params->fDriverConditionMax;
    }
    // The counter goes from 0 to 5 over five calls, so the sixth is the first to get past this
    // point.
    if (m_iWarmUp < kWarmUpLength) {
        ++m_iWarmUp;
        return;
    }
    if (!m_poPhysics) return;
    // The caller passes three frames' worth of time, which suits a car updated once in three
    // frames. A car updated every frame takes a third: with 0.05 s passed in, ticket -1 works with
    // about 0.0167 s (16 ms after truncation) and the others with 50 ms.
    const float dt = m_iTicket == -1 ? frameTime3 / 3.0f : frameTime3;
    const bool pendingCollisions = m_poPlay && m_poPlay->GetNbCollisions() > 0;
    // Pending collisions send a ticketed car down the short path whatever the phase; a car with
    // ticket -1 handles them inside its full update.
    const bool collisionsOnly = pendingCollisions && m_iTicket != -1;
    if (m_iTicket != phase) {
        for (DUX_CarWheelsSoundManager* wheels : {m_poWheels, m_poAIWheels}) {
            // Filled in only while the set has no positive reference, so an existing one is kept.
            // The value is a quarter of the brake force times the first wheel's share: a force of
            // 8000 and a share of 0.6 give 1200.
            if (wheels && wheels->GetBrakeReference() <= 0.0f)
                wheels->SetBrakeReference(0.25f * m_poPhysics->m_fBrakeForce *
                                          m_poPhysics->GetWheel(0).m_fBrakeShare);
        }
        if (m_iTicket != -1 && !pendingCollisions) {
            // Between its full updates a computer car's engine only follows the car.
            if (m_poAIEngine) {
                const NOX::GVector3 point = ReferencePoint();
                for (int i = 0; i < DUX_CarEngineSound::kNumSlots; ++i) {
                    // Slots that yield no positional sound are skipped. Moving the others on these
                    // frames keeps them from standing still for two frames and then jumping.
                    if (CQW_Sound3D* sound = RaceSounds::Positional(m_poAIEngine->GetSound(i))) {
                        sound->SetPos(point);
                        sound->SetVel(m_poPhysics->GetSpeedVector());
                    }
                }
            }
            // Leaving here keeps the balance flag as it was; only full and collision-only updates
            // raise it.
            return;
        }
    }
    m_bBalancePending = true;

    float skid[kWheels] = {};
    int32_t terrain[kWheels] = {};
    // The slip and terrain values are used only by the wheel loop of a full update, so the
    // collision-only path does not gather them.
    if (!collisionsOnly) {
        for (int i = 0; i < kWheels; ++i) {
            const CWheel& wheel = m_poPhysics->GetWheel(i);
            // The larger of the two slips drives the skid sound: 0.2 and 0.5 give 0.5.
            skid[i] = wheel.m_oStatus.fSlip > wheel.m_fLateralSlip ? wheel.m_oStatus.fSlip : wheel.m_fLateralSlip;
            const STerrain* ground = wheel.GetTerrain();
            // A wheel with no ground under it counts as terrain 0. Kind 18 is still accepted; 19
            // or a negative kind falls back to 0.
            int32_t kind = ground ? ground->iTerrainType : 0;
            // A kind from data outside the table sounds as the first terrain.
            if (kind > kMaxTerrain || kind < 0) kind = 0;
            terrain[i] = kind;
        }
    }
    // Must come before either path below, because both hand this frame's queue to the collision
    // set's Process.
    QueueCollisions();
    // The short path runs the collision set alone, at the car's own reference point, without
    // touching views, wheels or engines.
    if (collisionsOnly) {
        if (m_poCollisions) m_poCollisions->Process(ReferencePoint(), static_cast<int32_t>(1000.0f * dt));
        return;
    }
    for (int i = 0; i < kWheels; ++i) {
        const CWheel& wheel = m_poPhysics->GetWheel(i);
        // The old value has to be saved before the new one overwrites it, since the bump is found
        // by comparing the two.
        m_afPrevGroundDistance[i] = m_afGroundDistance[i];
        m_afGroundDistance[i] = wheel.m_oStatus.fTargetCompression;
        float bump = 0.0f;
        const float before = m_afPrevGroundDistance[i], now = m_afGroundDistance[i];
        // A bump is a change of sign between two full updates, and its strength is the distance
        // covered: -0.02 to 0.03 gives 0.05. An exact 0 on either side gives none, so the first
        // full update, where the stored value is still 0, stays quiet.
        if (m_bHighDetail && ((before < 0.0f && now > 0.0f) || (before > 0.0f && now < 0.0f)))
            bump = std::fabs(before - now);
        // Torque over radius gives the braking force at the tyre: 1500 at a radius of 0.3 is 5000.
        // A zero radius gives no brake instead of a division by zero.
        const float brake = wheel.m_fRadius > 0.0f ? wheel.m_fBrakeTorque / wheel.m_fRadius : 0.0f;
        for (DUX_CarWheelsSoundManager* wheels : {m_poWheels, m_poAIWheels}) {
            DUX_CarSingleWheelSound* sound = wheels ? wheels->GetWheel(i) : nullptr;
            if (!sound) continue;
            sound->SetTerrain(terrain[i]);
            sound->SetSkid(skid[i]);
            sound->SetPosition(wheel.m_vMountPoint);
            sound->SetBrake(brake);
            sound->SetBump(bump);
        }
    }
    for (DUX_CarWheelsSoundManager* wheels : {m_poWheels, m_poAIWheels}) {
        // The factor 3.6 turns metres per second into kilometres per hour: 50 becomes 180.
        if (wheels) wheels->SetCarSpeed(3.6f * m_poPhysics->GetSpeed());
    }
    const CCEngine& carEngine = m_poPhysics->m_oEngine;
    const float rpm = carEngine.m_fSpeed * kRadPerSecondToRpm;
    // Inactive sets are given the speed as well, while the load below goes only to active ones.
    ForEachEngine([rpm](DUX_CarEngineSound& engine) { engine.SetEngineSpeedFromCar(rpm); });
    ForEachEngine([&carEngine](DUX_CarEngineSound& engine) {
        if (engine.IsActive()) engine.UpdateLoad(carEngine.m_fTorque);
    });
    // Counted from neutral: neutral is 0, gears above it are positive and gears below it negative.
    const int32_t gear = carEngine.m_cGear - CCEngine::kGearNeutral;
    if (m_poEngine && m_poEngine->IsActive()) m_poEngine->SetGear(gear, m_bHighDetail);
    if (m_poCockpitEngine) m_poCockpitEngine->SetGear(gear, m_bHighDetail);
    if (m_poAIEngine && m_poAIEngine->IsActive()) m_poAIEngine->SetGear(gear, m_bHighDetail);
    // Runs last so that the sets are processed with the inputs written above. The conversion drops
    // fractions of a millisecond.
    Process(static_cast<int32_t>(1000.0f * dt), force);
}

// Copies the hits without removing them from the play component. Needs both the play component and
// a bound collision set, otherwise nothing is queued.
void CQW_SoundComponent::QueueCollisions() {
    if (!m_poPlay || !m_poCollisions) return;
    CQW_CollisionQueue& queue = m_poCollisions->GetQueue();
    for (int i = 0; i < m_poPlay->GetNbCollisions(); ++i) {
        const SQW_CollisionInfo& hit = m_poPlay->GetCollision(i);
        // Value-initialised so that any field not assigned below starts at zero.
        SQW_QueuedCollision record{};
        record.iVehicle = hit.iVehicle;
        record.iOther = hit.iOther;
        record.vPosition = hit.vPoint;
        record.vVelocity = hit.vA;
        record.vNormal = hit.vB;
        record.fImpact = hit.fImpulse;
        // A hit against another vehicle has no terrain to report, so it carries the fixed kind 18.
        record.iSurfaceKind = hit.iKind == SQW_CollisionInfo::kVehicle ? 18 : hit.iTerrain;
        const CQW_SoundComponent* owner = m_poCollisions->GetOwner();
        // The limit is chosen per hit, not per frame: a low-detail car passes 1 for a wall hit,
        // yet the full capacity for a vehicle hit in the same frame. A set without an owner counts
        // as low detail.
        const bool many = (owner && owner->IsHighDetail()) || hit.iKind == SQW_CollisionInfo::kVehicle;
        queue.Append(record, many ? CQW_CollisionQueue::kCapacity : 1);
    }
}

// Brings culling into line with the physics' hidden flag, refreshes the view, then hands over to
// the routine for the car's role. The elapsed time is recorded before the culling test, so it also
// advances for a silent car.
void CQW_SoundComponent::Process(int32_t elapsedMs, bool force) {
    m_iLastElapsedMs = elapsedMs;
    // Cull is called only when the two states differ. The flag has the last word: a car culled
    // from elsewhere but not hidden becomes audible again here.
    const bool hidden = m_poPhysics && m_poPhysics->CheckFlags(CVehicle::eFlag_Hidden);
    if (hidden && !m_bCulled)
        Cull(true);
    else if (!hidden && m_bCulled)
        Cull(false);
    if (m_bCulled || !m_poPhysics) return;
    const NOX::GVector3 velocity = m_poPhysics->GetSpeedVector();
    // Has to precede the role routines, which choose microphone distances from the view it sets.
    ProcessViewAttenuators();
    if (m_bHighDetail && m_bMaster)
        ProcessMaster(elapsedMs, force, velocity);
    else if (m_bHighDetail)
        ProcessSecondPlayer(elapsedMs, force);
    else
        ProcessOther(elapsedMs, force, velocity);
}

// Feeds the driver's condition to the stamina effect as a fraction of the maximum when the rounded
// condition has just dropped, and as -1 when it is steady, rising or full. Returns at once if the
// bound effect is missing or of another type.
void CQW_SoundComponent::ProcessStamina(int32_t elapsedMs) {
    DUX_StaminaEffectSound* stamina = dynamic_cast<DUX_StaminaEffectSound*>(m_poStaminaEffect);
    if (!stamina) return;
    m_iPrevCondition = m_iCondition;
    const float c = m_poPlay ? m_poPlay->GetDriverCondition() : 0.0f;
    // Rounded to a whole number, so small changes between updates do not count as a drop: 61.6 and
    // 62.4 are both 62.
    m_iCondition = static_cast<int32_t>(c + 0.5f);
    const bool tiger = m_poCamera && m_poCamera->IsTigerActive();
    const float full = m_fFullCondition;
    // With a maximum of 80, a fall from 41 to 40 sends 0.5. An empty condition sends 0.0 on every
    // update, drop or not. The television view sends nothing, and a drop while the tiger is active
    // matches neither branch.
    if ((m_iCondition < m_iPrevCondition && !tiger && m_iCondition < full) || (c < 0.001f && !tiger)) {
        if (m_iView != eView_TV)
            stamina->DoIntimidation(elapsedMs, c < 0.001f ? 0.0f : (full > 0.0f ? m_iCondition / full : 0.0f));
    } else if (m_iCondition == full || m_iCondition >= m_iPrevCondition) {
        stamina->DoIntimidation(elapsedMs, -1.0f);
    }
    stamina->Process(elapsedMs);
}

// Writes the class-wide listening direction, velocity and listener point that the other cars read.
// A car processed earlier in the same frame therefore still sees the values of the master's
// previous update.
void CQW_SoundComponent::ProcessMaster(int32_t elapsedMs, bool force, const NOX::GVector3& velocity) {
    CCameraItem* item = m_poCamera ? m_poCamera->GetCameraItem() : nullptr;
    // Once a camera has given a direction, losing the camera keeps the last one; the fallback
    // along the car applies only before that.
    if (item) {
        s_vListenAt = Normalised(item->GetNormalizedDirection());
        m_bHasListenDirection = true;
    } else if (!m_bHasListenDirection) {
        // No camera has looked yet: the listener faces along the car rather than nowhere.
        NOX::GVector3 forward;
        m_poPhysics->RotateVector(forward, NOX::GVector3(0.0f, 0.0f, 1.0f));
        s_vListenAt = Normalised(forward);
    }
    if (m_poEnvironment) m_poEnvironment->Process(elapsedMs);
    ProcessStamina(elapsedMs);
    if (m_poCrashEffect) m_poCrashEffect->Process(elapsedMs);
    if (HasCockpitView()) {
        if (m_poIntDamage) m_poIntDamage->Reset();
    } else if (m_poExtDamage) {
        m_poExtDamage->Reset();
    }
    NOX::GVector3 p = ReferencePoint();
    // On the starting grid the listener is placed from the camera instead of the car, looking from
    // the camera towards the car.
    if (m_iView == eView_StartingGrid && item) {
        p = item->GetPosition();
        s_vListenAt = Normalised(ReferencePoint() - item->GetPosition());
    }
    m_vVelMaster = velocity;
    if (m_poNitro) m_poNitro->Process(m_poPhysics->GetSpeed(), m_poPhysics->GetRpm() * kRadPerSecondToRpm, p, velocity);
    const float m = MicrophoneDistance(m_iView);
    // The listener stands behind the point along its own line of sight: a point at z 100, looking
    // along +z with a distance of 4, puts it at z 96.
    const NOX::GVector3 listenerPoint = p - s_vListenAt * m;
    if (NOX::ISoundListener* listener = Listener()) {
        listener->SetPosition(listenerPoint);
        listener->SetAt(s_vListenAt);
        listener->SetVelocity(velocity);
    }
    // Written even when there is no listener object, because the other cars measure their distance
    // from it.
    m_vPosMaster = listenerPoint;
    // The camera position served only to place the listener; the sounds processed below belong at
    // the car.
    if (m_iView == eView_StartingGrid) p = ReferencePoint();
    for (DUX_DamageEffectSound* damage : {m_poIntDamage, m_poExtDamage}) {
        if (!damage) continue;
        damage->SetPos(p);
        damage->SetSpeed(velocity);
        damage->Process(elapsedMs);
    }
    if (m_poCollisions) m_poCollisions->Process(p, elapsedMs);
    for (DUX_CarWheelsSoundManager* wheels : {m_poWheels, m_poAIWheels}) {
        if (wheels) wheels->Process(p, velocity, elapsedMs, force);
    }
    ForEachEngine([&](DUX_CarEngineSound& engine) { engine.Process(p, velocity, elapsedMs, force); });
}

// Places this car's sounds around the master's listener rather than where the car is, so the
// second player hears them as if the listener followed that car too.
void CQW_SoundComponent::ProcessSecondPlayer(int32_t elapsedMs, bool force) {
    const NOX::GVector3 own = ReferencePoint();
    if (m_poEnvironment) {
        m_poEnvironment->Displace(m_vPosMaster - own);
        m_poEnvironment->Process(elapsedMs);
    }
    // Races with television distances start from the car's real position instead of the listener
    // point.
    NOX::GVector3 p = m_bTVDistances ? own : m_vPosMaster;
    // Using the master's velocity means sound and listener move alike, with no relative motion
    // between them.
    const NOX::GVector3 v = m_vVelMaster;
    const float m = (m_iView == eView_TV || m_iView == eView_StartingGrid) ? 1.0f : MicrophoneDistance(m_iView);
    // The sounds are put ahead of the listener by this car's own microphone distance: a listener
    // at z 96 looking along +z with a distance of 3 puts them at z 99.
    p = p + s_vListenAt * m;
    for (DUX_DamageEffectSound* damage : {m_poIntDamage, m_poExtDamage}) {
        if (!damage) continue;
        damage->SetPos(p);
        damage->SetSpeed(v);
        damage->Process(elapsedMs);
    }
    if (m_poNitro) m_poNitro->Process(m_poPhysics->GetSpeed(), m_poPhysics->GetRpm() * kRadPerSecondToRpm, p, v);
    if (m_poCollisions) m_poCollisions->Process(p, elapsedMs);
    ForEachEngine([&](DUX_CarEngineSound& engine) { engine.Process(p, v, elapsedMs, force); });
    for (DUX_CarWheelsSoundManager* wheels : {m_poWheels, m_poAIWheels}) {
        if (wheels) wheels->Process(p, v, elapsedMs, force);
    }
}

// Uses the car's true position and velocity, so it is heard approaching, passing and leaving. Of
// the two damage sounds only the external one is run.
void CQW_SoundComponent::ProcessOther(int32_t elapsedMs, bool force, const NOX::GVector3& velocity) {
    const NOX::GVector3 p = ReferencePoint();
    if (m_poExtDamage) {
        m_poExtDamage->SetPos(p);
        m_poExtDamage->SetSpeed(velocity);
        m_poExtDamage->Process(elapsedMs);
    }
    if (m_poCollisions) m_poCollisions->Process(p, elapsedMs);
    if (m_poNitro)
        m_poNitro->Process(m_poPhysics->GetSpeed(), m_poPhysics->GetRpm() * kRadPerSecondToRpm, p, velocity);
    ForEachEngine([&](DUX_CarEngineSound& engine) { engine.Process(p, velocity, elapsedMs, force); });
    for (DUX_CarWheelsSoundManager* wheels : {m_poWheels, m_poAIWheels}) {
        if (wheels) wheels->Process(p, velocity, elapsedMs, force);
    }
}

// The previous view and tunnel state are saved before the new ones are read; the routines called
// at the end compare the pairs to detect a change. A high-detail car takes the view from its own
// camera, any other car copies the shared view.
void CQW_SoundComponent::ProcessViewAttenuators() {
    CQW_SoundManager* manager = CQW_SoundManager::s_poSoundManager;
    if (m_bHighDetail) {
        m_iPrevView = m_iView;
        m_iView = ViewOfCameraMode(m_poCamera ? m_poCamera->GetCurrentCameraMode() : 8);
    } else {
        m_iPrevView = m_iView;
        m_iView = s_iCameraMode;
    }
    m_iPrevTunnel = m_iTunnel;
    m_iTunnel = manager ? manager->GetTunnelState() : 0;
    if (m_bHighDetail)
        ApplyHighDetailView();
    else
        ApplyComputerView();
}

// Applies a view in three stages: shared mixer state for the master alone, priorities once per
// set-up, and gains and active sets when the view changes or the car is newly set up. Ends by
// signalling the computer cars.
void CQW_SoundComponent::ApplyHighDetailView() {
    const bool viewChanged = m_iView != m_iPrevView;
    // Entering or leaving a tunnel changes the reverb without a change of view, so either triggers
    // this. Only the master may do it, as the mixer is shared.
    if ((viewChanged || m_iTunnel != m_iPrevTunnel) && m_bMaster) {
        CQW_AudioManager* audio = CQW_AudioManager::GetManager();
        CQW_Mixer* mixer = audio ? audio->GetMixer() : nullptr;
        const CQW_SoundManager* manager = CQW_SoundManager::s_poSoundManager;
        if (mixer) {
            mixer->SetSendGain(1.0f);
            const int32_t reverb = manager ? manager->ReverbFor(m_iView, m_iTunnel) : -1;
            // A negative result means no reverb was chosen and leaves the current environment in
            // place.
            if (reverb >= 0) mixer->SetEnvironment(reverb);
        }
        s_iCameraMode = m_iView;
    }
    // Skipped once the car is set up. ApplyComputerView clears the flag, so a car that becomes
    // high-detail again gets these priorities back: 0.9 for engines against a computer car's 0.5.
    if (!m_bPlayerSetUp) {
        for (DUX_CarEngineSound* engine : {m_poEngine, m_poCockpitEngine}) {
            for (int i = 0; engine && i < DUX_CarEngineSound::kNumSlots; ++i) {
                if (CQW_Sound* sound = engine->GetSound(i)) sound->SetPriority(0.9f);
            }
        }
        if (m_poWheels) m_poWheels->SetPrioritiesAndBias(0.7f, 1.0f);
        if (m_poCollisions) m_poCollisions->SetPriorities(0.8f);
    }
    if (m_poEnvironment) m_poEnvironment->SetActive(true);
    if (viewChanged || !m_bPlayerSetUp) {
        const SRecord& r = m_oRecord;
        // One row of settings per view, so the code after the switch is the same for every view.
        // cockpitSet picks the engine set that takes the attenuation; kind goes to both engine
        // sets.
        struct SViewGains {
            bool cockpitSet;
            float engine, transmission, wheels, brake, collision, ai;
            int32_t kind;
        } g{};
        switch (m_iView) {
            case eView_FarRear:
                g = {false, r.fBackFarEngineAttenuator, r.fExternalTransmissionAttenuator, r.fBackFarWheelsAttenuator,
                     r.fExternalBrakeAttenuator, r.fBackFarCollisionAttenuator, r.fBackFarAIAttenuator, 2};
                break;
            case eView_Cockpit:
                g = {true, r.fCockpitEngineAttenuator, r.fInternalTransmissionAttenuator, r.fCockpitWheelsAttenuator,
                     r.fInternalBrakeAttenuator, r.fCockpitCollisionAttenuator, r.fCockpitAIAttenuator, 3};
                break;
            case eView_Bonnet:
                g = {true, r.fBonnetEngineAttenuator, r.fInternalTransmissionAttenuator, r.fBonnetWheelsAttenuator,
                     r.fInternalBrakeAttenuator, r.fBonnetCollisionAttenuator, r.fBonnetAIAttenuator, 4};
                break;
            case eView_TV:
                // The record has no television value for other cars, so the engine attenuator
                // serves for them too.
                g = {false, r.fTVEngineAttenuator, r.fExternalTransmissionAttenuator, r.fTVWheelsAttenuator,
                     r.fExternalBrakeAttenuator, r.fTVCollisionAttenuator, r.fTVEngineAttenuator, 2};
                break;
            default:  // near rear and starting grid
                g = {false, r.fBackNearEngineAttenuator, r.fExternalTransmissionAttenuator,
                     r.fBackNearWheelsAttenuator, r.fExternalBrakeAttenuator, r.fBackNearCollisionAttenuator,
                     r.fBackNearAIAttenuator, 1};
                break;
        }
        if (DUX_CarEngineSound* engine = g.cockpitSet ? m_poCockpitEngine : m_poEngine)
            engine->SetAttenuationMode(g.engine, g.transmission);
        if (m_poWheels && (m_poWheels->GetViewGain() != g.wheels || m_poWheels->GetBrakeAttenuator() != g.brake)) {
            m_poWheels->SetViewGain(g.wheels);
            m_poWheels->SetBrakeAttenuator(g.brake);
        }
        if (m_poCollisions && m_poCollisions->GetViewGain() != g.collision) m_poCollisions->SetViewGain(g.collision);
        // Picked up by ApplyComputerView, which uses it for a computer car's engines, wheels and
        // collisions.
        s_fChosenAttenuation = g.ai;
        if (m_poEngine) m_poEngine->SetViewKind(g.kind);
        if (m_poCockpitEngine) m_poCockpitEngine->SetViewKind(g.kind);
        if (!HasCockpitView()) {
            if (m_poEngine) m_poEngine->SetActive(true);
            if (m_poWheels) m_poWheels->SetActive(true);
            if (m_poCockpitEngine) m_poCockpitEngine->SetActive(false);
            if (m_poAIEngine) m_poAIEngine->SetActive(false);
            if (m_poAIWheels) m_poAIWheels->SetActive(false);
        } else {
            if (m_poCockpitEngine) {
                m_poCockpitEngine->SetActive(true);
                // The exterior engine is silenced only if a cockpit set exists to replace it;
                // without one it stays on, so the car is not left without an engine sound.
                if (m_poEngine) m_poEngine->SetActive(false);
            } else if (m_poEngine) {
                m_poEngine->SetActive(true);
            }
            if (m_poWheels) m_poWheels->SetActive(true);
            if (m_poAIEngine) m_poAIEngine->SetActive(false);
            if (m_poAIWheels) m_poAIWheels->SetActive(false);
        }
    }
    // The flag is raised on the update that sets a car up and lowered by the next high-detail
    // update. While it is up, computer cars reapply their whole view.
    if (!m_bPlayerSetUp) {
        s_bHasMasterChanged = true;
        m_bPlayerSetUp = true;
    } else {
        s_bHasMasterChanged = false;
    }
    // Stops at 3. ApplyComputerView looks for the value 1, so the count must not wrap or restart
    // during a race.
    if (s_bMasterUpdatesCounter <= 2) ++s_bMasterUpdatesCounter;
}

// Does the full work only when something changed: the car was high-detail until now, the view
// differs, a high-detail car was just set up, or the counter stands at 1. Otherwise only the
// choice by distance is repeated, since the cars keep moving.
void CQW_SoundComponent::ApplyComputerView() {
    if (m_poEnvironment) m_poEnvironment->SetActive(false);
    if (!m_bPlayerSetUp && m_iView == m_iPrevView && !s_bHasMasterChanged && s_bMasterUpdatesCounter != 1) {
        ChooseEngineByDistance();
        return;
    }
    // Makes ApplyHighDetailView run its set-up again should this car later become high-detail.
    m_bPlayerSetUp = false;
    for (int i = 0; m_poAIEngine && i < DUX_CarEngineSound::kNumSlots; ++i) {
        if (CQW_Sound* sound = m_poAIEngine->GetSound(i)) sound->SetPriority(0.5f);
    }
    if (m_poAIWheels) m_poAIWheels->SetPrioritiesAndBias(0.4f, 1.0f);
    if (m_poCollisions) m_poCollisions->SetPriorities(0.8f);
    const float a = s_fChosenAttenuation;
    const float transmission = m_oRecord.fExternalTransmissionAttenuator;
    const float brake = m_oRecord.fExternalBrakeAttenuator;
    if (m_poEngine) m_poEngine->SetAttenuationMode(a, transmission);
    for (DUX_CarWheelsSoundManager* wheels : {m_poWheels, m_poAIWheels}) {
        // The setters are called only if a value differs, so repeated passes leave the wheel sets
        // alone.
        if (wheels && (wheels->GetViewGain() != a || wheels->GetBrakeAttenuator() != brake)) {
            wheels->SetViewGain(a);
            wheels->SetBrakeAttenuator(brake);
        }
    }
    if (m_poCollisions) m_poCollisions->SetViewGain(a);
    if (m_poAIEngine) m_poAIEngine->SetAttenuationMode(a, transmission);
    if (m_poEngine) m_poEngine->SetViewKind(eView_NearRear);
    if (m_poCockpitEngine) {
        m_poCockpitEngine->SetViewKind(eView_NearRear);
        m_poCockpitEngine->SetActive(false);
    }
    ChooseEngineByDistance();
}

// The gap between the two thresholds stops a car near the limit from flipping between sets. With a
// range of 50 the car's own set takes over beyond 55 and the exterior one at 45 or less; at 50
// neither branch runs. Distance is measured from the master's listener point, not from its car.
void CQW_SoundComponent::ChooseEngineByDistance() {
    // Switching a set stops its sounds: only a set whose state changes is switched.
    auto activate = [](auto* set, bool active) {
        if (set && set->IsActive() != active) set->SetActive(active);
    };
    const float range = m_oRecord.fHiLodRange;
    const float d = (m_vPosMaster - ReferencePoint()).Length();
    if (m_poAIEngine) {
        if (d > 1.1f * range) {
            activate(m_poEngine, false);
            activate(m_poAIEngine, true);
        } else if (d <= 0.9f * range) {
            activate(m_poEngine, true);
            activate(m_poAIEngine, false);
        }
    } else {
        // With no set of its own, the car uses the exterior engine at any distance.
        activate(m_poEngine, true);
    }
    // Wheels do not depend on distance: the computer car's own wheel set is preferred whenever it
    // is bound.
    if (m_poAIWheels) {
        activate(m_poWheels, false);
        activate(m_poAIWheels, true);
    } else {
        activate(m_poWheels, true);
    }
}
