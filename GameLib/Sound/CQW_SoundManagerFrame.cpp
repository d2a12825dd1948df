// The race sound manager's frame: the audible cars, the binding of free pooled sets to
// them when that choice changes, each car's component, the ambient song and the balance
// of the computer cars' levels.
#include <cmath>

#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Sound/CQW_AmbientSoundsManager.h"
#include "GameLib/Sound/CQW_EnvironmentSoundComponent.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "GameLib/Sound/DUX_CarCollisionSoundsManager.h"
#include "GameLib/Sound/DUX_CarEngineSound.h"
#include "GameLib/Sound/DUX_CarWheelsSoundManager.h"
#include "GameLib/Sound/DUX_CrashEffectSound.h"
#include "GameLib/Sound/DUX_DamageEffectSound.h"
#include "GameLib/Sound/DUX_StaminaEffectSound.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "TonalLib/CQW_AudioManager.h"
#include "Engine/Sound/ISoundListener.h"

namespace {

// The first pooled object that is not attached (and passes the test), or null.
template <class T, size_t N, class Test>
T* FirstFree(T* const (&pool)[N], Test test) {
    // Slots are searched in order, so with the same pool state the same object is found. Nothing
    // is marked here: the caller must attach the object before the next search, or it is handed
    // out twice.
    for (T* object : pool) {
        if (object && !object->IsAttached() && test(*object)) return object;
    }
    return nullptr;
}
template <class T, size_t N>
T* FirstFree(T* const (&pool)[N]) {
    return FirstFree(pool, [](const T&) { return true; });
}

// The result can be null for a car without a sound component, and the callers test for it.
CQW_SoundComponent* SoundOf(CQW_BaseVehicle* vehicles, int i) {
    return CQW_BaseVehicle::At(vehicles, i).GetSoundComponent();
}

}  // namespace

NOX::GVector3 CQW_SoundManager::ListenerPosition() const {
    const CQW_AudioManager* audio = CQW_AudioManager::GetManager();
    const NOX::ISoundListener* listener = audio ? audio->GetListener() : nullptr;
    // Without audio the master car's listener point stands in: the cars are still chosen
    // and balanced around where the player would hear them.
    return listener ? listener->GetPosition() : CQW_SoundComponent::m_vPosMaster;
}

void CQW_SoundManager::ChooseAudibleCars(const NOX::GVector3& listener) {
    const int c = SoundCars();
    const int h = m_aiHighDetailCounters[eHD_Wheels];
    // With one wheel set counted as high-detail, 11 cars or fewer are all heard. With 12 the
    // selection below runs: the high-detail car and ten others are heard and one stays culled. It
    // relies on Update having set every flag to true first.
    if (c <= h + kAudibleComputerCars) {
        for (int i = 0; i < c; ++i) m_abCulled[i] = false;
        return;
    }
    for (int i = 0; i < c; ++i) {
        const CQW_SoundComponent* sound = SoundOf(m_pVehicles, i);
        if (sound && sound->IsHighDetail()) m_abCulled[i] = false;
    }
    for (int pass = 0; pass < kAudibleComputerCars; ++pass) {
        // This is a squared distance, so only cars nearer than 1000 units compete.
        float best = 1000000.0f;
        int chosen = -1;
        // The first culled car is the fallback, so a pass still picks one when no car has a
        // physics component or lies within range.
        for (int i = 0; i < c && chosen < 0; ++i) {
            if (m_abCulled[i]) chosen = i;
        }
        // Every car already heard: more high-detail cars than counted.
        if (chosen < 0) break;
        for (int i = 0; i < c; ++i) {
            const CQW_SoundComponent* sound = SoundOf(m_pVehicles, i);
            // Cars chosen in earlier passes are no longer culled and drop out here, so each pass
            // finds the next nearest. The strict comparison below lets the lower index win a tie.
            if (!m_abCulled[i] || !sound || sound->IsHighDetail()) continue;
            const CQW_PhysicsComponent* physics = sound->GetPhysicsComponent();
            if (!physics) continue;
            const float d2 = (physics->GetCM() - listener).Length2();
            if (d2 < best) {
                best = d2;
                chosen = i;
            }
        }
        m_abCulled[chosen] = false;
    }
}

// Both ends of each link are cut: first the cars' pointers, then the pools' owners and flags.
// Clearing one end alone would leave a car using a set that Bind gives to another. Nitro sounds
// take no part in this exchange.
void CQW_SoundManager::TakeBackAll() {
    const int c = SoundCars();
    for (int i = 0; i < c; ++i) {
        CQW_SoundComponent* sound = SoundOf(m_pVehicles, i);
        if (!sound) continue;
        sound->SetEngine(nullptr);
        sound->SetCockpitEngine(nullptr);
        sound->SetAIEngine(nullptr);
        sound->SetWheels(nullptr);
        sound->SetAIWheels(nullptr);
        sound->SetCollisions(nullptr);
        sound->SetExtDamage(nullptr);
        sound->SetIntDamage(nullptr);
        sound->SetStaminaEffect(nullptr);
        sound->SetCrashEffect(nullptr);
        sound->SetEnvironment(nullptr);
    }
    DetachPools();
}

// Only the pools are walked, not the vehicle list, so SetVehicles can call this when the old cars
// may already be gone.
void CQW_SoundManager::DetachPools() {
    for (int i = 0; i < kPoolSize; ++i) {
        if (DUX_CarEngineSound* set = m_apoEngine[i]) {
            set->SetOwner(nullptr);
            set->SetAttached(false);
        }
        if (DUX_CarWheelsSoundManager* set = m_apoWheels[i]) {
            set->SetOwner(nullptr);
            set->SetAttached(false);
        }
        if (DUX_CarCollisionSoundsManager* set = m_apoCollisions[i]) {
            set->SetOwner(nullptr);
            set->SetAttached(false);
            set->ClearPreviousPosition();
        }
        if (m_apoExtDamage[i]) m_apoExtDamage[i]->SetAttached(false);
    }
    for (int i = 0; i < kSmallPoolSize; ++i) {
        if (m_apoIntDamage[i]) m_apoIntDamage[i]->SetAttached(false);
        // Environment components carry an in-use flag in place of the attached one, which is why
        // Bind searches them with its own loop.
        if (m_apoEnvironment[i]) m_apoEnvironment[i]->SetInUse(false);
    }
    if (m_poStamina) m_poStamina->SetAttached(false);
    if (m_poCrash) m_poCrash->SetAttached(false);
}

// Expects the car to hold no sets, as after TakeBackAll; otherwise the old ones would stay marked
// as attached with no car using them. When a pool has no free set of the right kind the car gets
// null, so cars earlier in the list are served first.
void CQW_SoundManager::Bind(CQW_SoundComponent& car) {
    auto engineOfKind = [this, &car](int32_t kind) -> DUX_CarEngineSound* {
        DUX_CarEngineSound* set =
            FirstFree(m_apoEngine, [kind](const DUX_CarEngineSound& s) { return s.GetKind() == kind; });
        if (!set) return nullptr;
        set->SetOwner(&car);
        set->SetAttached(true);
        // A set keeps the engine values of the car whose Init wrote them: this car's own
        // go in, or it would rev on another car's idle and limiter.
        car.WriteCarEngine(*set);
        return set;
    };
    auto wheelsOfKind = [this, &car](int32_t kind) -> DUX_CarWheelsSoundManager* {
        DUX_CarWheelsSoundManager* set =
            FirstFree(m_apoWheels, [kind](const DUX_CarWheelsSoundManager& s) { return s.GetSetKind() == kind; });
        if (!set) return nullptr;
        set->SetOwner(&car);
        set->SetAttached(true);
        return set;
    };
    auto collisions = [this, &car]() -> DUX_CarCollisionSoundsManager* {
        DUX_CarCollisionSoundsManager* set = FirstFree(m_apoCollisions);
        if (!set) return nullptr;
        set->SetOwner(&car);
        set->SetAttached(true);
        set->ClearPreviousPosition();
        return set;
    };
    // Null passes through unchanged, so an empty search result can go straight into the car's
    // setter.
    auto effect = [](auto* object) {
        if (object) object->SetAttached(true);
        return object;
    };
    // A multiplayer race of the career would serve every car as a player's; without a
    // career no race is one.
    if (car.IsHighDetail()) {
        car.SetEngine(engineOfKind(CQW_SoundComponent::eKind_Exterior));
        car.SetCockpitEngine(engineOfKind(CQW_SoundComponent::eKind_Cockpit));
        car.SetWheels(wheelsOfKind(CQW_SoundComponent::eKind_Exterior));
        car.SetCollisions(collisions());
        car.SetExtDamage(effect(FirstFree(m_apoExtDamage)));
        car.SetIntDamage(effect(FirstFree(m_apoIntDamage)));
        // There is one stamina and one crash effect for all cars. The attached flag is not tested,
        // so two high-detail cars share the same object.
        if (!car.GetStaminaEffect() && m_poStamina) car.SetStaminaEffect(effect(m_poStamina));
        if (!car.GetCrashEffect() && m_poCrash) car.SetCrashEffect(effect(m_poCrash));
        for (CQW_EnvironmentSoundComponent* environment : m_apoEnvironment) {
            if (environment && !environment->IsInUse()) {
                environment->SetInUse(true);
                car.SetEnvironment(environment);
                break;
            }
        }
    } else {
        car.SetAIEngine(engineOfKind(CQW_SoundComponent::eKind_AI));
        car.SetAIWheels(wheelsOfKind(CQW_SoundComponent::eKind_AI));
        car.SetCollisions(collisions());
        car.SetExtDamage(effect(FirstFree(m_apoExtDamage)));
    }
}

void CQW_SoundManager::Update(float frameTime) {
    if (!s_bInit) return;
    const int c = SoundCars();
    // Every car starts the frame as culled and ChooseAudibleCars clears the flags of those to be
    // heard. The previous flags must be copied first for the comparison below.
    for (int i = 0; i < c; ++i) {
        m_abPrevCulled[i] = m_abCulled[i];
        m_abCulled[i] = true;
    }
    const NOX::GVector3 listener = ListenerPosition();
    ChooseAudibleCars(listener);

    m_apoPrevHighDetail[0] = m_apoHighDetail[0];
    m_apoPrevHighDetail[1] = m_apoHighDetail[1];
    m_apoHighDetail[0] = m_apoHighDetail[1] = nullptr;
    // Only the first two high-detail cars in vehicle order are tracked.
    for (int i = 0, n = 0; i < c && n < 2; ++i) {
        CQW_SoundComponent* sound = SoundOf(m_pVehicles, i);
        if (sound && sound->IsHighDetail()) m_apoHighDetail[n++] = sound;
    }
    bool changed = m_apoHighDetail[0] != m_apoPrevHighDetail[0] || m_apoHighDetail[1] != m_apoPrevHighDetail[1];
    for (int i = 0; i < c && !changed; ++i) changed = m_abCulled[i] != m_abPrevCulled[i];
    // Everything is taken back before anything is bound, so that a set freed by a late car can go
    // to an earlier one in the loop below. In a frame without a change the cars keep their sets.
    if (changed) TakeBackAll();

    for (int i = 0; i < c; ++i) {
        CQW_SoundComponent* sound = SoundOf(m_pVehicles, i);
        if (!sound) continue;
        if (changed) {
            if (m_abCulled[i]) {
                sound->Cull(true);
            } else {
                Bind(*sound);
                sound->Cull(false);
            }
        }
        // The phase lets a component spread its work over three frames, so it is given the time of
        // three: a frame of 0.02 s is passed as 0.06.
        sound->Update(3.0f * frameTime, m_iFramePhase, false);
    }
    // Copied only after the components have run, so during their updates a change of tunnel state
    // still shows as a difference between the two values.
    m_iPrevTunnel = m_iTunnel;
    m_iFramePhase = (m_iFramePhase + 1) % 3;
    // The fraction of a millisecond is dropped: 0.0167 s becomes 16.
    if (m_poAmbient) m_poAmbient->Process(static_cast<int32_t>(1000.0f * frameTime));
    Balance();
}

void CQW_SoundManager::Balance() {
    m_fWorkingAIWeight = m_fAIWeight;
    const NOX::GVector3 listener = ListenerPosition();
    const int c = SoundCars();
    float sum = 0.0f;
    for (int i = 0; i < c; ++i) {
        CQW_SoundComponent* sound = SoundOf(m_pVehicles, i);
        if (!sound) continue;
        float d = (listener - sound->ReferencePoint()).Length();
        // The floor avoids a division by zero and limits one car's share of the sum to 0.1.
        if (d < 10.0f) d = 10.0f;
        sound->SetListenerDistance(d);
        // Computer cars beyond 100 units add nothing to the sum, though they are still passed the
        // weight below.
        if (!sound->IsHighDetail() && d <= 100.0f) sum += 1.0f / d;
    }
    // Four computer cars at 10 units give a sum of 0.4, and a weight of 0.3 then yields 0.75. Two
    // at 20 and 50 give 0.07, and the result of about 4.3 is cut to 1. With no computer car in
    // range the result is 1, unless the weight itself is 0, which stays 0.
    float w = m_fWorkingAIWeight == 0.0f && sum == 0.0f ? 0.0f : (sum > 0.0f ? m_fWorkingAIWeight / sum : 1.0f);
    if (w > 1.0f) w = 1.0f;
    // A weight of 1 would change no level, so the gains are left as they are; the distances have
    // already been stored.
    if (w == 1.0f) return;
    for (int i = 0; i < c; ++i) {
        if (CQW_SoundComponent* sound = SoundOf(m_pVehicles, i)) sound->BalanceGains(w);
    }
}

// Works through the cars, so a pooled set that no car holds is not reached. The bindings stay as
// they are.
void CQW_SoundManager::Reset() {
    const int c = SoundCars();
    for (int i = 0; i < c; ++i) {
        CQW_SoundComponent* sound = SoundOf(m_pVehicles, i);
        if (!sound) continue;
        if (DUX_CarCollisionSoundsManager* collisions = sound->GetCollisions()) collisions->StopAll();
        if (DUX_CarWheelsSoundManager* wheels = sound->GetWheels()) wheels->Reset();
    }
}
