// A car's particle effects: at load it reserves its emitters from the race's particle
// wrapper; each frame it places them at its wheels and exhausts and decides whether
// they emit, how often and how fast. Tyre smoke, sand and water need a particle slot of
// the graphics manager (only the few cars that hold one throw them up); the exhaust
// backfire needs none.
#include <cmath>

#include "Engine/Particles/CParticleSystem.h"
#include "Engine/Particles/CPointEmitter.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/CarGraphics/CQW_GraphicsManager.h"
#include "GameLib/CarGraphics/NOX_LocalParticleAffector.h"
#include "GameLib/CarGraphics/NOX_ParticleWrapper.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/Vehicle/STerrain.h"

using NOX::CPointEmitter;
using NOX::GMatrix;
using NOX::GVector3;

namespace {

constexpr float kStandingRate = 5.0f;     // particles a second of a wheel effect at a standstill
constexpr float kFullSpeedSmoke = 30.0f;  // m/s from which the smoke takes its base rate
constexpr float kSandSpeedMin = 4.0f;     // m/s above which loose ground and water fly
constexpr float kSandSpeedFull = 40.0f;
constexpr float kSandDecay = 0.8f;        // share of the last rate thrown after leaving loose ground
constexpr float kSandLinger = 1.0f;       // seconds the sand emitter runs on
constexpr float kBackFirePeriod = 0.0666667f;  // 15 flames a second

bool IsLooseGround(int terrain) { return terrain == 1 || terrain == 2; }
bool IsWater(int terrain) { return terrain == 0 || terrain == 3 || terrain == 10; }

void Disable(CPointEmitter* emitter) {
    if (emitter) emitter->SetEnabled(false);
}

// The largest of the wheel's slide factors: longitudinal slip, lateral slip and lock.
float SlideIntensity(const CWheel& wheel) {
    float w = wheel.m_oStatus.fSlip;
    if (wheel.m_fLateralSlip > w) w = wheel.m_fLateralSlip;
    if (wheel.m_oStatus.fLockFactor > w) w = wheel.m_oStatus.fLockFactor;
    return w;
}

// The matrix of the wheel's side, up and forward axes standing at p.
GMatrix WheelFrame(const CWheel& wheel, const GVector3& p) {
    GMatrix m(GMatrix::IdentityFlag);
    const GVector3* axes[3] = {&wheel.m_vSide, &wheel.m_vUp, &wheel.m_vForward};
    for (int r = 0; r < 3; ++r) {
        m(r, 0) = axes[r]->x;
        m(r, 1) = axes[r]->y;
        m(r, 2) = axes[r]->z;
        m(r, 3) = 0.0f;
    }
    m.SetTranslation(p);
    return m;
}

int TerrainOf(const CWheel& wheel) { return wheel.GetTerrain()->iTerrainType; }

// The speed share from 4 m/s (0) to 40 m/s (1).
float LooseGroundFactor(float speed) {
    if (speed > kSandSpeedFull) return 1.0f;
    if (speed > kSandSpeedMin) return (speed - kSandSpeedMin) / (kSandSpeedFull - kSandSpeedMin);
    return 0.0f;
}

}  // namespace

void CQW_GraphicsComponent::SetParticleEmitters(NOX_ParticleWrapper* wrapper) {
    if (!wrapper) return;
    const auto take = [wrapper](eEmittersType type) -> CPointEmitter* {
        const int i = wrapper->ReserveEmitter(type);
        return i < 0 ? nullptr : wrapper->GetSystem(type)->GetPointEmitters()[i];
    };
    for (int i = 0; i < kWheels; ++i) m_apSmokeEmitter[i] = take(EMITTERS_SMOKE);
    for (int i = 0; i < kWheels; ++i) m_apSandEmitter[i] = take(EMITTERS_SAND);
    const CAbsRace* race = m_poPhysics ? m_poPhysics->GetRace() : nullptr;
    if (race && race->GetSettings() && race->GetSettings()->m_bWet)
        for (int i = 0; i < kWheels; ++i) m_apWaterEmitter[i] = take(EMITTERS_WATER);
    m_poExhaustEmitterL = take(EMITTERS_EXHAUST);
    m_poExhaustEmitterR = take(EMITTERS_EXHAUST);

    // Each effect's base values come from its first wheel's emitter.
    const auto base = [](const CPointEmitter* e, float& rate, GVector3& direction, float& speed) {
        if (!e) return;
        rate = 1.0f / e->GetEmissionPeriod();
        direction = e->GetEmissionParams().m_Direction;
        const float length = direction.Length();
        direction = length > 0.0f ? direction * (1.0f / length) : GVector3(0.0f, 0.0f, 0.0f);
        speed = e->GetEmissionParams().m_fVelocity;
    };
    base(m_apSmokeEmitter[0], m_fSmokeBaseRate, m_vSmokeBaseDir, m_fSmokeBaseSpeed);
    base(m_apSandEmitter[0], m_fSandBaseRate, m_vSandBaseDir, m_fSandBaseSpeed);
    base(m_apWaterEmitter[0], m_fWaterBaseRate, m_vWaterBaseDir, m_fWaterBaseSpeed);

    // Only an emitter-bound exhaust rule keeps emitter matrices; a world-space one has
    // none to follow.
    const NOX::CParticleSystem* exhaust = wrapper->GetSystem(EMITTERS_EXHAUST);
    m_poExhaustAffector = exhaust && !exhaust->GetAffectors().empty()
                              ? dynamic_cast<NOX::NOX_LocalParticleAffector*>(exhaust->GetAffectors()[0])
                              : nullptr;
}

namespace {

// Fires a wheel's emitter: placed at m, emitting every 1 / rate seconds along the base
// direction (its third component turned round for a wheel spinning backwards) at the
// car's speed held between half the base speed and the base speed.
void Fire(CPointEmitter* e, const CWheel& wheel, const GMatrix& m, const GVector3& baseDir, float baseSpeed,
          float carSpeed, float rate) {
    e->SetLocalMatrix(m);
    GVector3 direction = baseDir;
    if (wheel.m_oStatus.fAngularSpeed < 0.0f) direction.z = -direction.z;
    const float length = direction.Length();
    direction = length > 0.0f ? direction * (1.0f / length) : GVector3(0.0f, 0.0f, 0.0f);
    float speed = carSpeed;
    if (speed < 0.5f * baseSpeed) speed = 0.5f * baseSpeed;
    if (speed > baseSpeed) speed = baseSpeed;
    e->SetEnabled(true);
    e->SetEmissionRate(1.0f / rate, 0.0f);
    NOX::SPointEmissionParams& params = e->EditEmissionParams();
    params.m_Direction = direction;
    params.m_fVelocity = speed;
}

}  // namespace

void CQW_GraphicsComponent::UpdateParticleEmitters(bool hide, float dt) {
    if (!m_poPhysics) return;
    if (hide || m_poPhysics->CheckFlags(CVehicle::eFlag_Hidden)) {
        // Hidden: the emitters stop, the slot and a pending backfire stay.
        for (int i = 0; i < kWheels; ++i) {
            if (m_bWet) {
                Disable(m_apWaterEmitter[i]);
            } else {
                Disable(m_apSandEmitter[i]);
                Disable(m_apSmokeEmitter[i]);
            }
        }
        for (int i = 0; i < m_ucNumExhausts && i < kMaxExhausts; ++i) {
            m_amExhaustWorld[i] = m_amExhaust[i] * m_mWorld;
            CPointEmitter* e = i < 2 ? GetExhaustEmitter(i) : nullptr;
            if (!e) continue;
            FollowExhaust(e, m_amExhaustWorld[i]);
            e->SetLocalMatrix(m_amExhaustWorld[i]);
            e->SetEnabled(false);
        }
        return;
    }
    // A slot another car wrote itself into is lost; a car without one takes the first
    // free slot, and owns it once a wheel effect writes it.
    CQW_GCPrioritySlotManager& slots = CQW_GraphicsManager::s_oParticleSlotManager;
    if (m_poParticleSlot && m_poParticleSlot->m_poOwner != this) m_poParticleSlot = nullptr;
    for (int i = 0; !m_poParticleSlot && i < slots.GetNumSlots(); ++i)
        if (!slots.GetSlot(i).m_poOwner) m_poParticleSlot = &slots.GetSlot(i);

    float w[kWheels];
    for (int i = 0; i < kWheels; ++i) w[i] = SlideIntensity(m_poPhysics->GetWheel(i));
    float sf = m_poPhysics->GetSpeed() / kFullSpeedSmoke;
    if (sf > 1.0f) sf = 1.0f;
    const float k = 0.3f * sf + 0.7f * (1.0f - sf);
    if (m_bWet) {
        ParticleUpdateWater(w, sf, k, dt);
    } else {
        ParticleUpdateSmoke(w, sf, k, dt);
        ParticleUpdateSand(w, sf, k, dt);
    }
    ParticleUpdateExhaust(w, sf, k, dt);
}

void CQW_GraphicsComponent::ParticleUpdateSmoke(const float* w, float sf, float k, float) {
    if (!m_poParticleSlot) {
        for (int i = 0; i < kWheels; ++i) Disable(m_apSmokeEmitter[i]);
        return;
    }
    const float rate = kStandingRate * (1.0f - sf) + m_fSmokeBaseRate * sf;
    for (int i = 0; i < kWheels; ++i) {
        const CWheel& wheel = m_poPhysics->GetWheel(i);
        if (!(w[i] > k) || IsLooseGround(TerrainOf(wheel))) {
            Disable(m_apSmokeEmitter[i]);
            continue;
        }
        m_poParticleSlot->m_poOwner = this;
        if (m_apSmokeEmitter[i])
            Fire(m_apSmokeEmitter[i], wheel, WheelFrame(wheel, wheel.m_oColliInfo.m_vHitPoint), m_vSmokeBaseDir,
                 m_fSmokeBaseSpeed, m_poPhysics->GetSpeed(), rate);
    }
}

void CQW_GraphicsComponent::ParticleUpdateSand(const float* w, float, float k, float dt) {
    if (!m_poParticleSlot) {
        for (int i = 0; i < kWheels; ++i) Disable(m_apSandEmitter[i]);
        return;
    }
    const float speed = m_poPhysics->GetSpeed();
    const float g = LooseGroundFactor(speed);
    for (int i = 0; i < kWheels; ++i) {
        const CWheel& wheel = m_poPhysics->GetWheel(i);
        float rate = 0.0f;
        if (IsLooseGround(TerrainOf(wheel))) {
            // Sliding and speed each add their share.
            if (w[i] > k) {
                const float f = (w[i] - k) / (1.0f - k);
                rate += kStandingRate * (1.0f - f) + m_fSandBaseRate * f;
            }
            if (g > 0.0f) rate += kStandingRate * (1.0f - g) + m_fSandBaseRate * g;
        } else {
            rate = kSandDecay * m_afSandRate[i];
        }
        if (rate > 0.001f && wheel.m_oColliInfo.IsHit()) {
            m_poParticleSlot->m_poOwner = this;
            m_afSandRate[i] = rate > 1.0f ? rate : 0.0f;
            if (m_apSandEmitter[i]) {
                GMatrix m = m_mWorld;
                m.SetTranslation(wheel.m_oColliInfo.m_vHitPoint);
                Fire(m_apSandEmitter[i], wheel, m, m_vSandBaseDir, m_fSandBaseSpeed, speed, rate);
                m_afSandLinger[i] = kSandLinger;
            }
        } else if (m_afSandLinger[i] <= 0.0f) {
            m_afSandRate[i] = 0.0f;
            Disable(m_apSandEmitter[i]);
        } else {
            m_afSandLinger[i] -= dt;  // runs on as it was
        }
    }
}

void CQW_GraphicsComponent::ParticleUpdateWater(const float*, float, float, float) {
    if (!m_poParticleSlot) {
        for (int i = 0; i < kWheels; ++i) Disable(m_apWaterEmitter[i]);
        return;
    }
    const float speed = m_poPhysics->GetSpeed();
    const float g = LooseGroundFactor(speed);
    // The rate adds up over the wheels that touch the ground.
    float rate = 0.0f;
    for (int i = 0; i < kWheels; ++i) {
        const CWheel& wheel = m_poPhysics->GetWheel(i);
        if (!wheel.m_oColliInfo.IsHit()) continue;  // in the air: left as it was
        if (g > 0.0f) rate += kStandingRate * (1.0f - g) + m_fWaterBaseRate * g;
        m_poParticleSlot->m_poOwner = this;
        if (IsWater(TerrainOf(wheel)) && rate > 0.0f && m_apWaterEmitter[i]) {
            const GVector3 p = wheel.m_oColliInfo.m_vHitPoint + GVector3(0.0f, m_poPhysics->m_fHeightOffset, 0.0f);
            Fire(m_apWaterEmitter[i], wheel, WheelFrame(wheel, p), m_vWaterBaseDir, m_fWaterBaseSpeed, speed, rate);
        } else {
            Disable(m_apWaterEmitter[i]);
        }
    }
}

void CQW_GraphicsComponent::ParticleUpdateExhaust(const float*, float, float, float) {
    for (int i = 0; i < m_ucNumExhausts && i < kMaxExhausts; ++i) {
        m_amExhaustWorld[i] = m_amExhaust[i] * m_mWorld;
        // Exhausts 2 and 3 have no emitter.
        CPointEmitter* e = i < 2 ? GetExhaustEmitter(i) : nullptr;
        if (!e) continue;
        FollowExhaust(e, m_amExhaustWorld[i]);
        e->SetLocalMatrix(m_amExhaustWorld[i]);
        if (m_bBackFire) {
            e->SetEnabled(true);
            e->SetEmissionRate(kBackFirePeriod, 0.0f);
            NOX::SPointEmissionParams& params = e->EditEmissionParams();
            params.m_Direction = GVector3(0.0f, 0.0f, 0.0f);
            params.m_fVelocity = 0.0f;
        } else {
            e->SetEnabled(false);
        }
    }
    // Started with kBackFireFrames, the flames show for one update more than that.
    if (m_bBackFire) {
        if (m_iBackFireFrames > 0)
            --m_iBackFireFrames;
        else
            m_bBackFire = false;
    }
}

void CQW_GraphicsComponent::FollowExhaust(const CPointEmitter* emitter, const GMatrix& world) {
    if (!m_poExhaustAffector) return;
    const int j = m_poExhaustAffector->FindEmitter(emitter);
    if (j < 0) return;
    m_poExhaustAffector->m_oPrevEmitterMatrices[j] = m_poExhaustAffector->m_oEmitterMatrices[j];
    m_poExhaustAffector->m_oEmitterMatrices[j] = world;
}
