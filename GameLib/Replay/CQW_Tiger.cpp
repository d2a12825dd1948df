/*
 * Keeps the last seconds of a race as compressed samples in rings, plus full snapshots at regular
 * intervals, and shows them backwards on demand. Update runs once a step and drives the rest:
 * Record writes samples while driving, Reverse walks back and poses cars and objects between two
 * samples, CheckEndReverse goes on to a snapshot boundary, and EndReverse loads that snapshot.
 * These methods share m_iFrame, which is the next slot to write while driving and the newer of the
 * two samples shown during a rewind. m_iFilled and m_iSnapshot have to move with it, or the rings
 * and the snapshots drift apart.
 */
#include "GameLib/Replay/CQW_Tiger.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Core/NoxNew.h"
#include "GameLib/CarGraphics/CQW_DamageableObj.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/CarGraphics/CQW_SpringModifier.h"
#include "GameLib/Collision/CQW_MobObj.h"
#include "GameLib/Collision/CQW_MobObjMngr.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/SQW_BonusData.h"
#include "GameLib/Race/sRPGSystem_RaceResults.h"
#include "GameLib/Replay/CQW_VehicleReplay.h"
#include "GameLib/Replay/IQW_VehicleReplayOwner.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "GameLib/Sound/DUX_TigerEffectSound.h"
#include "GameLib/Vehicle/CCEngine.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"

using NOX::GQuaternion;
using NOX::GVector3;

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr unsigned int kRecordSize = CQW_PhysicsComponent::kReplaySize;

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// (c + 1) / 2 of the range, c kept to [-1, 1].
uint32_t QuatComponent(float c, uint32_t range) {
    const float u = (std::min(std::max(c, -1.0f), 1.0f) + 1.0f) * 0.5f;
    // Rounds to the nearest code, in double because a 24-bit code plus a half does not fit a
    // float's mantissa. With c = 0 and range 65535 this is 32767.5 + 0.5, code 32768.
    return static_cast<uint32_t>(static_cast<double>(u) * range + 0.5);
}

// The ranges in use are odd, so no code decodes to exactly 0: 32768 of 65535 comes back as about
// 0.000015.
float QuatValue(uint32_t code, uint32_t range) { return static_cast<float>(2.0 * code / range - 1.0); }

// Scaled to unit length; no length at all gives the identity.
void Normalize(GQuaternion& q) {
    const float n2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // The negated test also catches a NaN length, which a plain n2 <= 0 would let through to the
    // division.
    if (!(n2 > 0.0f)) {
        q = GQuaternion(0.0f, 0.0f, 0.0f, 1.0f);
        return;
    }
    const float k = 1.0f / std::sqrt(n2);
    q = GQuaternion(q.x * k, q.y * k, q.z * k, q.w * k);
}

}  // namespace

GQuaternion CQW_Tiger::Slerp(const GQuaternion& a, const GQuaternion& b, float t) {
    float c = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same turn: the blend takes the shorter way.
    GQuaternion to = b;
    if (c < 0.0f) {
        c = -c;
        to = GQuaternion(-b.x, -b.y, -b.z, -b.w);
    }
    float ka = 1.0f - t;
    float kb = t;
    // Nearly equal rotations are blended linearly: the sine would be too small to divide by.
    if (c < 0.9995f) {
        // For unit quaternions c lies in [0, 0.9995) here, so the angle is at least about 0.03 and
        // the division by its sine stays well conditioned.
        const float angle = std::acos(c);
        const float s = std::sin(angle);
        ka = std::sin(ka * angle) / s;
        kb = std::sin(kb * angle) / s;
    }
    GQuaternion q(ka * a.x + kb * to.x, ka * a.y + kb * to.y, ka * a.z + kb * to.z, ka * a.w + kb * to.w);
    // The linear blend cuts across the arc and comes out shorter than 1, so the result is scaled
    // back to unit length.
    Normalize(q);
    return q;
}

namespace {

// w from the other three: quantised components may sum to just over 1, whose root
// would be a NaN written into the body, so the radicand stops at 0.
GQuaternion Rebuild(float x, float y, float z, bool positive) {
    const float r = 1.0f - x * x - y * y - z * z;
    const float w = std::sqrt(std::max(r, 0.0f));
    GQuaternion q(x, y, z, positive ? w : -w);
    // When the radicand was cut to 0 the three stored components alone are slightly longer than 1;
    // this brings them back to a unit rotation.
    Normalize(q);
    return q;
}

uint16_t Condition(float v) {
    // Fractions are dropped (87.6 is kept as 87), and NaN or anything not above 0 becomes 0, so
    // the cast below only sees values that fit 16 bits.
    if (!(v > 0.0f)) return 0;
    if (v >= 65535.0f) return 65535;
    return static_cast<uint16_t>(v);
}

}  // namespace

// Each integer range is the largest code its field can hold: 7 bits for the steering beside the
// sign of w, one byte per wheel for travel and angle, 24 bits for a car's quaternion component and
// 16 for an object's. A larger range needs a wider field, since the packing shifts and masks are
// fixed.
int32_t CQW_Tiger::s_nSteerRange = 127;
float CQW_Tiger::s_fSteerRange = 2.0f;
int32_t CQW_Tiger::s_nTravelRange = 255;
float CQW_Tiger::s_fTravelRange = 2.0f;
int32_t CQW_Tiger::s_nAngleRange = 255;
float CQW_Tiger::s_fAngleRange = kTwoPi;
int32_t CQW_Tiger::s_nCarQuatRange = (1 << 24) - 1;
int32_t CQW_Tiger::s_nMobQuatRange = 65535;
int32_t CQW_Tiger::s_nRpgRange = 65535;
float CQW_Tiger::s_fRpgRange = 65535.0f;

CQW_Tiger::CQW_Tiger()
    : m_eState(eDriving),
      m_fTimeScale(1.0f),
      m_iNbVehicles(0),
      m_pVehicles(nullptr),
      m_pVehicleManager(nullptr),
      m_pReplay(nullptr),
      m_pMobObjManager(nullptr),
      m_pBonusData(nullptr),
      m_pSound(nullptr),
      m_iStepBudget(kMinStepBudget),
      m_pMobRing(nullptr),
      m_pMobSnapshots(nullptr),
      m_iNbMobObjects(0),
      m_iRingSize(0),
      m_iMobRingSize(0),
      m_iNbSnapshots(kNbSnapshots),
      m_iSnapshotPeriod(0),
      m_iAccelSamples(kAccelSamples) {
    // FreeRings hands these pointers to delete[], so they must be null before anything can call
    // it.
    for (int k = 0; k < kMaxVehicles; ++k) {
        m_apCarRing[k] = nullptr;
        m_apCarSnapshots[k] = nullptr;
    }
    // Sets the counters that the initialiser list leaves out. m_pSound is still null, so no sound
    // is touched.
    ResetStatus();
    CQW_SoundManager* sounds = CQW_SoundManager::GetManager();
    if (!sounds || sounds->GetTigerEffect()) return;
    DUX_TigerEffectSound* effect = NOX_NEW DUX_TigerEffectSound();
    if (!effect) return;
    sounds->SetTigerEffect(effect);
    m_pSound = effect;
    if (!effect->Load(DUX_TigerEffectSound::kScript, false)) {
        // Taken out of the manager before the delete, so that the manager is not left holding a
        // destroyed effect.
        sounds->SetTigerEffect(nullptr);
        m_pSound = nullptr;
        NOX::NOX_SAFE_DELETE(effect);
    }
}

CQW_Tiger::~CQW_Tiger() { Reset(); }

DUX_TigerEffectSound* CQW_Tiger::GetEffectSound() const {
    // The pointer is only used while the manager still holds this very effect: it is not
    // ours to keep past the manager's UnInit.
    const CQW_SoundManager* sounds = CQW_SoundManager::s_poSoundManager;
    // Compares addresses without dereferencing m_pSound, so a pointer to an effect already
    // destroyed does no harm as long as the manager no longer holds it.
    return m_pSound && sounds && sounds->GetTigerEffect() == m_pSound ? m_pSound : nullptr;
}

void CQW_Tiger::ResetStatus() {
    // -1 marks an empty snapshot, so that EndReverse does not match one by its recorder frame. The
    // rings keep their memory; with m_iFilled at 0 their contents no longer count.
    for (int32_t& f : m_aiSnapshotFrame) f = -1;
    m_eState = eDriving;
    if (DUX_TigerEffectSound* effect = GetEffectSound()) {
        effect->StopEffect();
        effect->Reset();
    }
    m_iFrame = m_iSnapshot = m_iFilled = m_iReplayFrames = m_iPauseFrames = 0;
    m_iSamplesBack = m_iSlowSamples = 0;
    // -1 means "not begun": m_iRewindStep goes to 0 on the first rewound step, m_iSlowStep is 0
    // while the button is held and above 0 once it is released, and m_iMobFrame matches no object
    // sample until one is recorded.
    m_iRewindStep = m_iSlowStep = m_iMobFrame = -1;
    m_fPosition = m_fAccel = m_fReleaseSpeed = m_fFraction = 0.0f;
    m_fSpeed = m_fTimeScale = 1.0f;
}

void CQW_Tiger::FreeRings() {
    for (int k = 0; k < kMaxVehicles; ++k) {
        delete[] m_apCarRing[k];
        delete[] m_apCarSnapshots[k];
        m_apCarRing[k] = nullptr;
        m_apCarSnapshots[k] = nullptr;
    }
    delete[] m_pMobRing;
    delete[] m_pMobSnapshots;
    m_pMobRing = nullptr;
    m_pMobSnapshots = nullptr;
    m_iNbMobObjects = 0;
    // A ring size of 0 is what switches the rewind off: Update and GetCarSample return early on
    // it, which also keeps Wrap from dividing by zero.
    m_iRingSize = m_iMobRingSize = m_iSnapshotPeriod = 0;
}

void CQW_Tiger::Reset() {
    // Leaves the phase and the counters alone; SetVehicles calls ResetStatus after it on both of
    // its paths.
    FreeRings();
    if (DUX_TigerEffectSound* effect = GetEffectSound()) {
        effect->StopEffect();
        effect->Reset();
    }
}

int CQW_Tiger::SnapshotPeriod(float duration) {
    // Whole steps first: the reach over twice the sub-step, in single precision, is
    // 299.99997 for 5 s and would floor to a step short.
    if (!(duration > 0.0f)) return 0;
    const float steps = duration * static_cast<float>(kStepRate);
    // Keeps the cast to int in range for very long or infinite durations.
    if (steps >= 1.0e6f) return 100000;
    return static_cast<int>(steps) / 10;
}

void CQW_Tiger::SetVehicles(int count, CQW_BaseVehicle* vehicles) {
    // Frees the rings of the race before, so a second call does not leak them.
    Reset();
    m_iNbVehicles = count;
    m_pVehicles = vehicles;
    const int cars = std::min(std::max(count, 0), static_cast<int>(kMaxVehicles));
    const int period = m_pBonusData ? SnapshotPeriod(m_pBonusData->fTigerDuration) : 0;
    // A reach under 10 steps (about 0.17 s) gives period 0 and so no rings.
    if (!vehicles || cars <= 0 || period <= 0) {
        ResetStatus();
        return;
    }
    m_iSnapshotPeriod = period;
    // For 5 s: period 30, 300 car samples and 150 object samples. The ring must be a whole number
    // of periods, so that m_iFrame % m_iSnapshotPeriod stays in step with the snapshots when the
    // index wraps; being even, it also gives each object sample exactly two car samples.
    m_iRingSize = 10 * period;
    m_iMobRingSize = (m_iRingSize - 1) / 2 + 1;
    // One more than the ten periods of the ring, because a full ring rarely starts on a boundary:
    // samples 15 to 314 at period 30 need the snapshots of 0, 30 and so on up to 300, which are
    // eleven.
    m_iNbSnapshots = kNbSnapshots;
    bool ok = true;
    for (int k = 0; k < cars && ok; ++k) {
        m_apCarRing[k] = new (std::nothrow) _CQW_TigerCarData_[m_iRingSize]();
        m_apCarSnapshots[k] = new (std::nothrow) unsigned char[static_cast<size_t>(kNbSnapshots) * kRecordSize]();
        ok = m_apCarRing[k] && m_apCarSnapshots[k];
    }
    const int objects = NbMobObjects();
    if (ok && objects > 0) {
        m_pMobRing = new (std::nothrow) _CQW_TigerMobData_[static_cast<size_t>(objects) * m_iMobRingSize]();
        m_pMobSnapshots = new (std::nothrow) SMobState[static_cast<size_t>(objects) * kNbSnapshots]();
        ok = m_pMobRing && m_pMobSnapshots;
        // The count the arrays were sized for. Later passes compare it with the manager's current
        // count and leave the objects alone when the two differ, since the indices would no longer
        // fit.
        m_iNbMobObjects = objects;
    }
    // Without its memory the race drives on without a rewind.
    if (!ok) FreeRings();
    ResetStatus();
}

int CQW_Tiger::NbMobObjects() const {
    if (!m_pMobObjManager || !m_pMobObjManager->GetMobObjArray()) return 0;
    return std::max(m_pMobObjManager->GetNumObjects(), 0);
}

const _CQW_TigerCarData_* CQW_Tiger::GetCarSample(int car, int frame) const {
    // The pointer returned points into the ring: its sample is overwritten as the race goes on and
    // is gone after FreeRings.
    if (car < 0 || car >= kMaxVehicles || !m_apCarRing[car] || m_iRingSize <= 0) return nullptr;
    return &m_apCarRing[car][Wrap(frame)];
}

// ---- Codes -------------------------------------------------------------------------

uint32_t CQW_Tiger::EncodeSteer(float s) {
    if (!(s > -1.0f)) return 0;
    if (s >= 1.0f) return static_cast<uint32_t>(s_nSteerRange);
    // Truncates: steering 0 gives 63.5, code 63, which decodes to about -0.008. The early returns
    // keep the ends exact and send NaN to code 0.
    return static_cast<uint32_t>((s + 1.0f) * s_nSteerRange / s_fSteerRange);
}

float CQW_Tiger::DecodeSteer(uint32_t code) { return code * s_fSteerRange / s_nSteerRange - 1.0f; }

uint32_t CQW_Tiger::EncodeTravel(float travel) {
    if (!(travel > -1.0f)) return 0;
    if (travel >= 1.0f) return static_cast<uint32_t>(s_nTravelRange);
    // Truncates as the steering does: travel 0 gives 127.5, code 127, which decodes to about
    // -0.004.
    return static_cast<uint32_t>((travel + 1.0f) * s_nTravelRange / s_fTravelRange);
}

float CQW_Tiger::DecodeTravel(uint32_t code) { return code * s_fTravelRange / s_nTravelRange - 1.0f; }

uint32_t CQW_Tiger::EncodeAngle(float angle) {
    if (!std::isfinite(angle)) return 0;
    // Any number of turns is folded into one, and negative angles are moved up by a turn: -pi/2
    // becomes 3pi/2, 191.25, code 191.
    float a = std::fmod(angle, kTwoPi);
    if (a < 0.0f) a += kTwoPi;
    if (a <= 0.0f) return 0;
    // A tiny negative angle can round to exactly a full turn once kTwoPi is added; it takes the
    // top code.
    if (a >= s_fAngleRange) return static_cast<uint32_t>(s_nAngleRange);
    return static_cast<uint32_t>(a * s_nAngleRange / s_fAngleRange);
}

float CQW_Tiger::DecodeAngle(uint32_t code) { return code * s_fAngleRange / s_nAngleRange; }

void CQW_Tiger::EncodeCarRotation(const GQuaternion& q, float steer, uint32_t words[3]) {
    const uint32_t range = static_cast<uint32_t>(s_nCarQuatRange);
    words[0] = QuatComponent(q.x, range) << 8;
    words[1] = QuatComponent(q.y, range) << 8;
    // The low byte is full: bit 7 for the sign of w, bits 0 to 6 for the steering. The sign is
    // needed because the square root in Rebuild yields only the size of w.
    words[2] = (QuatComponent(q.z, range) << 8) | (q.w >= 0.0f ? 0x80u : 0u) | (EncodeSteer(steer) & 0x7Fu);
}

GQuaternion CQW_Tiger::DecodeCarRotation(const uint32_t words[3]) {
    const uint32_t range = static_cast<uint32_t>(s_nCarQuatRange);
    return Rebuild(QuatValue(words[0] >> 8, range), QuatValue(words[1] >> 8, range), QuatValue(words[2] >> 8, range),
                   (words[2] & 0x80u) != 0);
}

void CQW_Tiger::EncodeMobRotation(const GQuaternion& q, _CQW_TigerMobData_& sample) {
    const uint32_t range = static_cast<uint32_t>(s_nMobQuatRange);
    sample.ausRotation[0] = static_cast<uint16_t>(QuatComponent(q.x, range));
    sample.ausRotation[1] = static_cast<uint16_t>(QuatComponent(q.y, range));
    sample.ausRotation[2] = static_cast<uint16_t>(QuatComponent(q.z, range));
    sample.usSign = q.w >= 0.0f ? 0x8000u : 0u;
}

GQuaternion CQW_Tiger::DecodeMobRotation(const _CQW_TigerMobData_& s) {
    const uint32_t range = static_cast<uint32_t>(s_nMobQuatRange);
    return Rebuild(QuatValue(s.ausRotation[0], range), QuatValue(s.ausRotation[1], range),
                   QuatValue(s.ausRotation[2], range), (s.usSign & 0x8000u) != 0);
}

// ---- Samples -----------------------------------------------------------------------

namespace {

// A displaced bumper's spring position in the compact damage record (32767 for a drop of
// 0.1, clamped); 0 for a bumper in place or without a spring.
int16_t BumperPosition(const CQW_DamageableObj& bumper) {
    const CQW_SpringModifier* spring = bumper.GetSpringModifier();
    if (bumper.GetPartState() != eQW_PartDisplaced || !spring) return 0;
    // Scaled and then clamped before the cast, since a value outside 16 bits has no defined
    // conversion.
    float v = spring->GetPosition() * CQW_SimpleDamageInfo::kPositionScale;
    if (!(v < 32767.0f)) v = v > 0.0f ? 32767.0f : 0.0f;  // NaN counts as at rest
    if (v < -32767.0f) v = -32767.0f;
    return static_cast<int16_t>(v);
}

}  // namespace

void CQW_Tiger::TakeCarData(CQW_PhysicsComponent& car, _CQW_TigerCarData_& s) {
    s.afPosition[0] = car.m_vPosition.x;
    s.afPosition[1] = car.m_vPosition.y;
    s.afPosition[2] = car.m_vPosition.z;
    EncodeCarRotation(car.m_qOrientation, car.m_oState.fSteer, s.auiRotation);
    // The slot still holds an older sample and the loop only ORs bits in, so both words have to
    // start at 0.
    s.uiTravels = s.uiAngles = 0;
    for (int w = 0; w < CVehicle::kNumWheels; ++w) {
        const CWheel::SBackupable& wheel = car.GetWheel(w).m_oStatus;
        // Codes are at most 255, so wheel w fills byte w without spilling into the next one.
        s.uiTravels |= EncodeTravel(wheel.fCompression) << (8 * w);
        s.uiAngles |= EncodeAngle(wheel.fAngle) << (8 * w);
    }
    s.oDamage.m_sFrontBumper = s.oDamage.m_sRearBumper = 0;
    s.oDamage.m_uiParts = 0;
    // Bits 0 and 1 of the parts word carry neutral gear and the brake pedal beside the damage
    // bits; CarDataInterpolation reads the same two back.
    if (car.m_oEngine.m_cGear == CCEngine::kGearNeutral) s.oDamage.m_uiParts |= 1u;
    if (car.GetPedal(CVehicle::eControl_Brake) != 0) s.oDamage.m_uiParts |= 2u;
    if (const CQW_GraphicsComponent* graphics = car.GetGraphicsComponent()) {
        for (int p = 0; p < CQW_GraphicsComponent::kDamageableParts; ++p)
            if (graphics->GetPart(p).GetPartState() != eQW_PartIntact) s.oDamage.m_uiParts |= CQW_SimpleDamageInfo::PartBit(p);
        // A hanging bumper keeps where its spring swung it, so that the rewound car shows it
        // there rather than at rest.
        s.oDamage.m_sFrontBumper = BumperPosition(graphics->GetPart(eQW_FrontBumper));
        s.oDamage.m_sRearBumper = BumperPosition(graphics->GetPart(eQW_RearBumper));
    }
    const CQW_PlayComponent* play = car.GetPlayComponent();
    // The play component's results come first and the car's own are the fallback.
    // CarDataInterpolation picks in the same order, so the values return to the record they were
    // read from.
    const sRPGSystem_RaceResults* results = play && play->GetRPGResults() ? play->GetRPGResults() : car.m_pRPGResults;
    s.usCarCondition = results ? Condition(results->fCarCondition) : 0;
    s.usDriverCondition = results ? Condition(results->fDriverCondition) : 0;
}

void CQW_Tiger::CarDataInterpolation(float t, CQW_PhysicsComponent* car, CQW_GraphicsComponent* graphics,
                                     const _CQW_TigerCarData_* to, const _CQW_TigerCarData_* from) {
    if (!car || !to || !from) return;
    // Damage, gear and brake cannot be blended, so they are taken whole from the newer sample.
    if (graphics) graphics->SetSimpleDamageInfo(&to->oDamage);
    // Only neutral or not was recorded, so a car in any other gear is shown in the one after
    // neutral.
    car->m_oEngine.m_cGear = (to->oDamage.m_uiParts & 1u) ? CCEngine::kGearNeutral : CCEngine::kGearNeutral + 1;
    car->SetPedal(CVehicle::eControl_Brake, (to->oDamage.m_uiParts & 2u) ? 1 : 0);
    // Practically on the sample: its values are shown as decoded, without the work of a second
    // decode and a Slerp.
    const bool exact = t < 0.0001f;
    const float u = exact ? 0.0f : t;
    GQuaternion q = DecodeCarRotation(to->auiRotation);
    if (!exact) q = Slerp(q, DecodeCarRotation(from->auiRotation), u);
    car->m_qOrientation = q;
    car->m_vPosition = GVector3(Lerp(to->afPosition[0], from->afPosition[0], u),
                                Lerp(to->afPosition[1], from->afPosition[1], u),
                                Lerp(to->afPosition[2], from->afPosition[2], u));
    car->UpdateAuxVars();
    car->m_oState.fSteer = Lerp(DecodeSteer(to->auiRotation[2] & 0x7Fu), DecodeSteer(from->auiRotation[2] & 0x7Fu), u);
    car->GetWheel(0).m_fSteerAngle = car->m_oState.fSteer;
    for (int w = 0; w < CVehicle::kNumWheels; ++w) {
        const int shift = 8 * w;
        CWheel::SBackupable& wheel = car->GetWheel(w).m_oStatus;
        wheel.fCompression = Lerp(DecodeTravel((to->uiTravels >> shift) & 0xFFu), DecodeTravel((from->uiTravels >> shift) & 0xFFu), u);
        wheel.fAngle = Lerp(DecodeAngle((to->uiAngles >> shift) & 0xFFu), DecodeAngle((from->uiAngles >> shift) & 0xFFu), u);
    }
    CQW_PlayComponent* play = car->GetPlayComponent();
    sRPGSystem_RaceResults* results = play && play->GetRPGResults() ? play->GetRPGResults() : car->m_pRPGResults;
    if (results) {
        // With 80 in the newer sample, 90 in the older and t = 0.25 this writes 82.5, so the
        // conditions run back along with the car.
        results->fCarCondition = Lerp(to->usCarCondition, from->usCarCondition, u);
        results->fDriverCondition = Lerp(to->usDriverCondition, from->usDriverCondition, u);
    }
}

// ---- Update ------------------------------------------------------------------------

int CQW_Tiger::RecorderFrame() const {
    if (!m_pReplay) return 0;
    const EQW_ReplayStatus status = m_pReplay->GetStatus();
    // Record stamps each snapshot with this number and EndReverse looks it up again, so both must
    // count the same way: a recorder that plays or steps back answers its cursor, not its length.
    const bool cursor = m_pReplay->GetMode() == CQW_VehicleReplay::kModePlaying || status == RS_PLAY ||
                        status == RS_PLAY_REWOUND || status == RS_STEP_BACK;
    return cursor ? m_pReplay->GetCurFrame() : m_pReplay->GetNbFrames();
}

int CQW_Tiger::Update(bool activated) {
    // Without rings there is nothing to rewind: the phase stays as it was set.
    if (m_iRingSize <= 0) return m_eState;
    // Taken before anything moves m_iFrame: 0 means that this step starts on a snapshot boundary.
    // CheckEndReverse and Record both rely on this earlier value.
    const int phase = m_iFrame % m_iSnapshotPeriod;
    const bool running = m_eState == eRewinding || m_eState == eRewindingBetween;
    // Once the slowing has begun (m_iSlowStep above 0) a new press is ignored until the rewind is
    // over. A running rewind that gets down to m_iAccelSamples samples counts as released, which
    // leaves it samples to slow down over.
    const bool allowed = m_iSlowStep <= 0 && ((m_eState == eDriving && m_iFilled > kMinSamples) ||
                                              (running && m_iFilled > m_iAccelSamples));
    const bool pressed = allowed && activated;
    m_fTimeScale = 1.0f;
    // The slowing goes on without the button. In the step back to the snapshot m_iSlowStep is -1
    // again, so Reverse is not called and the cars stay as last shown.
    const bool reversing = pressed || m_iSlowStep >= 0;
    bool stepped = false;
    bool ended = false;
    if (reversing) stepped = Reverse(pressed);
    // The rewind is still under way, so nothing may be recorded in this step.
    if (CheckEndReverse(pressed, reversing, phase, stepped, ended) == 1) return m_eState;
    if (ended) EndReverse(stepped);
    // Also reached in the very step that loaded the snapshot, so the first step is simulated again
    // at once. Only the indices advance: the ring keeps the samples of the first pass.
    if (m_eState == eReplay && m_iReplayFrames > 0) {
        --m_iReplayFrames;
        m_iFrame = Wrap(m_iFrame + 1);
        m_iFilled = std::min(m_iFilled + 1, m_iRingSize);
        // The steps simulated again count as they did the first time: the restore put
        // the race clock and the lap times back to the snapshot, and a still clock would
        // leave them behind the race by the steps replayed.
        m_fTimeScale = 1.0f;
        return eReplay;
    }
    // Either the replay has used up its steps, or the rewind stopped right on a snapshot and has
    // none to replay.
    if (ended || m_eState == eReplay) {
        m_iReplayFrames = 0;
        m_iRewindStep = m_iSlowStep = -1;
        m_iSamplesBack = m_iSlowSamples = m_iPauseFrames = 0;
        m_eState = ePause;
    }
    if (m_eState == ePause) {
        const int stop = m_pBonusData ? m_pBonusData->iTigerStopFrames : 0;
        // With iTigerStopFrames at 3, three updates answer ePause with the time stopped and the
        // fourth falls through to driving and records again.
        if (m_iPauseFrames < stop) {
            ++m_iPauseFrames;
            m_fTimeScale = 0.0f;
            return ePause;
        }
        m_eState = eDriving;
    }
    Record(phase, ended);
    return eDriving;
}

void CQW_Tiger::StepBack() {
    m_eState = eRewinding;
    // While driving m_iFrame is the slot to be written next, so the first step back lands on the
    // newest sample. m_iFilled drops too, because the samples ahead will be overwritten once
    // driving resumes.
    m_iFrame = Wrap(m_iFrame - 1);
    if (m_iFilled > 0) --m_iFilled;
}

bool CQW_Tiger::Reverse(bool pressed) {
    // Both are speeds in samples per step: S at the start and end of the rewind, F at full pace.
    // Without a bonus record 0.05 and 0.3 are used.
    const float S = m_pBonusData ? m_pBonusData->fTigerStartTimeCoeff : 0.05f;
    const float F = m_pBonusData ? m_pBonusData->fTigerFinalTimeCoeff : 0.3f;
    const int n = m_iAccelSamples;
    bool stepped = false;
    const float previous = m_fPosition;
    if (pressed) {
        m_iSlowStep = 0;
        ++m_iRewindStep;
        if (m_iRewindStep == 0) {
            // From v² = S² + 4ax, chosen so that the speed reaches F after n samples. With 0.05,
            // 0.3 and 25 this is 0.0875 / 100 = 0.000875, so the speed gains 0.00175 a step and
            // arrives after about 143 steps.
            m_fAccel = (F - S) * (F + S) / (4.0f * n);
            m_iSamplesBack = m_iSlowSamples = 0;
            m_fPosition = S;
            m_fSpeed = F;
            StepBack();
            stepped = true;
            // Set outright, because previous still holds the position where an earlier rewind
            // ended.
            m_fTimeScale = 0.0f;
            m_fFraction = 0.0f;
        } else {
            m_fSpeed = m_iSamplesBack >= n ? F : S + 2.0f * m_iRewindStep * m_fAccel;
            m_fPosition += m_fSpeed;
            // m_fPosition is the distance rewound in samples and m_iSamplesBack its whole part, so
            // the difference says how far the view is from the current sample towards the older
            // one.
            m_fFraction = m_fPosition - m_iSamplesBack;
            // With 3 samples back and the position going from 3.9 to 4.2, the index steps back
            // once, m_iSamplesBack becomes 4 and the fraction 0.2.
            if (m_fPosition >= m_iSamplesBack + 1) {
                StepBack();
                stepped = true;
                ++m_iSamplesBack;
                m_fFraction -= 1.0f;
            } else {
                m_eState = eRewindingBetween;
            }
            m_fTimeScale = previous - m_fPosition;
        }
    } else {
        if (m_iSlowStep == 0) {
            // The slowing takes as many samples as were rewound, at most n, and the same formula
            // brings the speed from its value at release down to S over them. The release values
            // are fixed here, on the first step without the button.
            m_iSlowSamples = std::min(m_iSamplesBack + 1, n);
            m_fReleaseSpeed = m_fSpeed;
            m_fAccel = (m_fSpeed - S) * (m_fSpeed + S) / (4.0f * m_iSlowSamples);
        }
        ++m_iSlowStep;
        m_fSpeed = m_fReleaseSpeed - 2.0f * m_iSlowStep * m_fAccel;
        // Held at 0 so that a speed gone negative cannot move the view forward again.
        m_fPosition += std::max(m_fSpeed, 0.0f);
        m_fFraction = m_fPosition - m_iSamplesBack;
        // Once the speed is down to S, whole samples are stepped even if the position has not
        // reached them. This makes m_iSlowSamples run out, which is what lets CheckEndReverse
        // finish.
        if (m_fPosition >= m_iSamplesBack + 1 || m_iSlowSamples <= 0 || m_fSpeed <= S) {
            StepBack();
            stepped = true;
            --m_iSlowSamples;
            ++m_iSamplesBack;
            // A forced step back shows the sample itself, never a point past it.
            if (m_fPosition < m_iSamplesBack) m_fPosition = static_cast<float>(m_iSamplesBack);
            m_fFraction = m_fPosition - m_iSamplesBack;
        } else {
            m_eState = eRewindingBetween;
        }
        m_fTimeScale = previous - m_fPosition;
    }
    const float t = std::min(std::max(m_fFraction, 0.0f), 1.0f);
    // The cars are shown between m_iFrame, the newer sample, and the one recorded before it.
    const int older = Wrap(m_iFrame - 1);
    for (int k = 0; k < m_iNbVehicles && k < kMaxVehicles && m_pVehicles; ++k) {
        if (!m_apCarRing[k]) continue;
        CQW_BaseVehicle& v = CQW_BaseVehicle::At(m_pVehicles, k);
        CarDataInterpolation(t, v.GetPhysicsComponent(), v.GetGraphicsComponent(), &m_apCarRing[k][m_iFrame],
                             &m_apCarRing[k][older]);
    }
    SetMobileData(t, older);
    return stepped;
}

int CQW_Tiger::CheckEndReverse(bool pressed, bool reversing, int phase, bool& stepped, bool& ended) {
    ended = false;
    // Outside a rewind there is nothing to end and Update goes on (0); between two samples the
    // step is already complete (1).
    if (!pressed && m_eState != eRewinding && m_eState != eStepBack) return m_eState == eRewindingBetween ? 1 : 0;
    // On the way to the snapshot Reverse no longer runs, so the step back is made here.
    if (!pressed && !stepped) {
        m_iFrame = Wrap(m_iFrame - 1);
        if (m_iFilled > 0) --m_iFilled;
        stepped = true;
    }
    // Stepping back from a boundary slot undoes the Record that took a snapshot there, so the
    // index returns to that snapshot. Going from slot 30 to 29 at period 30, it points to the one
    // taken at 30.
    if (phase == 0 && (m_eState == eRewinding || m_eState == eStepBack))
        m_iSnapshot = (m_iSnapshot + m_iNbSnapshots - 1) % m_iNbSnapshots;
    if (!pressed && (m_iSlowSamples <= 0 || !reversing || m_eState == eStepBack)) {
        m_eState = eStepBack;
        m_fTimeScale = 0.0f;
        m_iRewindStep = m_iSlowStep = -1;
        // Each step short of the boundary is one to simulate again. If the slowing ends by
        // stepping from slot 35 to 34, the steps from 35 down to 31 count five and the one from 30
        // ends the rewind; five replayed steps lead from 30 back to 35.
        if (phase == 0) ended = true;
        else ++m_iReplayFrames;
    }
    return ended ? 0 : 1;
}

void CQW_Tiger::EndReverse(bool stepped) {
    const int frame = RecorderFrame();
    // The recorder's frame number decides which snapshot is loaded; the index kept by
    // CheckEndReverse serves only when no stamp matches.
    for (int i = 0; i < m_iNbSnapshots; ++i) {
        if (m_aiSnapshotFrame[i] == frame) {
            m_iSnapshot = i;
            break;
        }
    }
    const int s = m_iSnapshot;
    const int cars = std::min(m_iNbVehicles, static_cast<int>(kMaxVehicles));
    for (int k = 0; k < cars && m_pVehicleManager; ++k) {
        if (m_apCarSnapshots[k])
            m_pVehicleManager->SetCarState(k, m_apCarSnapshots[k] + static_cast<size_t>(s) * kRecordSize, kRecordSize);
    }
    if (m_pMobSnapshots && NbMobObjects() == m_iNbMobObjects) {
        CQW_MobObj** objects = m_pMobObjManager->GetMobObjArray();
        for (int o = 0; o < m_iNbMobObjects; ++o) {
            CQW_MobObj* obj = objects[o];
            if (!obj) continue;
            const SMobState& saved = m_pMobSnapshots[static_cast<size_t>(o) * kNbSnapshots + s];
            CIReference& body = obj->GetRef();
            body.m_qOrientation = saved.qOrientation;
            body.m_vPosition = saved.vPosition;
            body.m_vMomentum = saved.vMomentum;
            body.m_vAngularMomentum = saved.vAngularMomentum;
            body.UpdateAuxVars();
            obj->UpdateVertices();
            // An object that was awake goes back among the awake ones at the head of
            // the list, one that slept to the tail.
            obj->SetPhysicCounter(saved.iPhysicCounter);
            obj->SetGraphicUpdate();
        }
    }
    if (m_pVehicleManager) {
        m_pVehicleManager->SetLapRecords(m_aoSnapshotLaps[s], cars);
        m_pVehicleManager->SetStatusData(&m_aoSnapshotStatus[s], false);
    }
    // The step that ended the rewind went one slot past the boundary, from 30 to 29; this returns
    // to 30, the slot the snapshot belongs to.
    if (stepped) {
        m_iFrame = Wrap(m_iFrame + 1);
        m_iFilled = std::min(m_iFilled + 1, m_iRingSize);
    }
    // The restored snapshot stays valid for another rewind; the next one goes into the slot after
    // it.
    m_iSnapshot = (m_iSnapshot + 1) % m_iNbSnapshots;
    m_eState = eReplay;
}

void CQW_Tiger::Record(int phase, bool ended) {
    const int cars = std::min(m_iNbVehicles, static_cast<int>(kMaxVehicles));
    CQW_MobObj** objects = m_pMobRing && NbMobObjects() == m_iNbMobObjects ? m_pMobObjManager->GetMobObjArray() : nullptr;
    // ended is still true here only when the rewind stopped on this boundary with no replay and no
    // pause. EndReverse has then already moved past the snapshot, and taking it again would store
    // it twice.
    if (phase == 0 && !ended) {
        const int s = m_iSnapshot;
        m_aiSnapshotFrame[s] = RecorderFrame();
        for (int k = 0; k < cars && m_pVehicleManager; ++k) {
            if (m_apCarSnapshots[k])
                m_pVehicleManager->GetCarState(k, m_apCarSnapshots[k] + static_cast<size_t>(s) * kRecordSize, kRecordSize);
        }
        for (int o = 0; objects && o < m_iNbMobObjects; ++o) {
            if (!objects[o]) continue;
            const CIReference& body = objects[o]->GetRef();
            // All snapshots of one object lie together, kNbSnapshots apart from the next object's;
            // EndReverse uses the same index.
            SMobState& saved = m_pMobSnapshots[static_cast<size_t>(o) * kNbSnapshots + s];
            saved.qOrientation = body.m_qOrientation;
            saved.vPosition = body.m_vPosition;
            saved.vMomentum = body.m_vMomentum;
            saved.vAngularMomentum = body.m_vAngularMomentum;
            saved.iPhysicCounter = objects[o]->GetPhysicCounter();
        }
        if (m_pVehicleManager) {
            m_pVehicleManager->GetLapRecords(m_aoSnapshotLaps[s], cars);
            m_pVehicleManager->GetStatusData(&m_aoSnapshotStatus[s]);
        }
        m_iSnapshot = (m_iSnapshot + 1) % m_iNbSnapshots;
    }
    for (int k = 0; k < cars && m_pVehicles; ++k) {
        CQW_PhysicsComponent* car = CQW_BaseVehicle::At(m_pVehicles, k).GetPhysicsComponent();
        if (car && m_apCarRing[k]) TakeCarData(*car, m_apCarRing[k][m_iFrame]);
    }
    // Objects are sampled on even car slots only: car slot 40 is object sample 20, which for
    // object 2 in a ring of 150 is entry 320.
    if (m_iFrame % 2 == 0) {
        m_iMobFrame = m_iFrame / 2;
        for (int o = 0; objects && o < m_iNbMobObjects; ++o) {
            if (!objects[o]) continue;
            const CIReference& body = objects[o]->GetRef();
            _CQW_TigerMobData_& sample = m_pMobRing[static_cast<size_t>(o) * m_iMobRingSize + m_iMobFrame];
            sample.afPosition[0] = body.m_vPosition.x;
            sample.afPosition[1] = body.m_vPosition.y;
            sample.afPosition[2] = body.m_vPosition.z;
            EncodeMobRotation(body.m_qOrientation, sample);
        }
    }
    m_iFilled = std::min(m_iFilled + 1, m_iRingSize);
    m_iFrame = Wrap(m_iFrame + 1);
}

void CQW_Tiger::SetMobileData(float t, int s) {
    CQW_MobObj** objects = m_pMobRing && NbMobObjects() == m_iNbMobObjects ? m_pMobObjManager->GetMobObjArray() : nullptr;
    if (!objects || m_iMobRingSize <= 0) return;
    // For s = 7 and t = 0.5 the cars are at 7.5: k is 3 (car sample 6), next is 4 (car sample 8)
    // and u is 0.25, a quarter of the way from 8 back to 6.
    const int k = s / 2;
    const int next = (k + 1) % m_iMobRingSize;
    // Object sample k is car sample 2k: the car is shown at car sample s + 1 - t, which
    // is the fraction u from object sample k + 1 towards k.
    const float u = (t + 1.0f - static_cast<float>(s % 2)) * 0.5f;
    // Sample k is the latest one recorded, so the slot after it holds nothing newer yet. It is
    // filled from the objects as they stand, before they are moved below. Advancing m_iMobFrame
    // makes this happen once; a second pass would store poses already rewound.
    const bool fresh = m_iMobFrame == k;
    if (fresh) m_iMobFrame = next;
    for (int o = 0; o < m_iNbMobObjects; ++o) {
        CQW_MobObj* obj = objects[o];
        if (!obj) continue;
        CIReference& body = obj->GetRef();
        _CQW_TigerMobData_* ring = m_pMobRing + static_cast<size_t>(o) * m_iMobRingSize;
        if (fresh) {
            _CQW_TigerMobData_& latest = ring[next];
            latest.afPosition[0] = body.m_vPosition.x;
            latest.afPosition[1] = body.m_vPosition.y;
            latest.afPosition[2] = body.m_vPosition.z;
            EncodeMobRotation(body.m_qOrientation, latest);
        }
        const _CQW_TigerMobData_& a = ring[next];
        const _CQW_TigerMobData_& b = ring[k];
        // a is the newer sample and b the older, in the same direction as CarDataInterpolation, so
        // u grows as the rewind goes on.
        body.m_qOrientation = Slerp(DecodeMobRotation(a), DecodeMobRotation(b), u);
        body.m_vPosition = GVector3(Lerp(a.afPosition[0], b.afPosition[0], u), Lerp(a.afPosition[1], b.afPosition[1], u),
                                    Lerp(a.afPosition[2], b.afPosition[2], u));
        body.UpdateAuxVars();
        obj->UpdateVertices();
        obj->SetGraphicUpdate();
    }
}
