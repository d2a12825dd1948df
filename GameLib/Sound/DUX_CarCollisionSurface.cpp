/*
 * Turns one surface contact into sound: Take stores the kind, inputs, position and velocity, and
 * Process plays them or, with no contact, lets the last sounds run out. Both inputs are mapped
 * through the record's ranges onto a gain and a frequency. Process does not clear the contact, so
 * it plays again on the next call until the kind is changed. The sounds are borrowed, so
 * HandBackSounds has to run while their library is alive.
 */
#include "GameLib/Sound/DUX_CarCollisionSurface.h"

#include <climits>

#include "Core/GMath.h"
#include "GameLib/Sound/RaceSounds.h"

#include "TonalLib/CQW_Sound3D.h"

namespace {

unsigned int Elapsed(int32_t elapsedMs) { return elapsedMs > 0 ? static_cast<unsigned int>(elapsedMs) : 0u; }

bool Playing(const CQW_Sound3D* sound) { return sound && sound->IsPlaying(); }

}  // namespace

SQW_CollisionSurfaceRecord SQW_CollisionSurfaceRecord::Blank() {
    // The braces zero the name, the kind and the ranges; an index of -1 means no sample.
    SQW_CollisionSurfaceRecord record{};
    record.m_iSampleIndexImpact = -1;
    record.m_iSampleIndexImpactMed = -1;
    record.m_iSampleIndexImpactHard = -1;
    record.m_iSampleIndexScratch = -1;
    record.m_fSoilLow = 0.1f;
    record.m_fSoilHigh = 0.8f;
    return record;
}

DUX_CarCollisionSurface::DUX_CarCollisionSurface()
    : m_apSounds(),
      m_oRecord(SQW_CollisionSurfaceRecord::Blank()),
      m_iCollision(eNone),
      m_fGainInput(0.0f),
      m_fFreqInput(0.0f),
      m_vPosition(0.0f, 0.0f, 0.0f),
      m_vVelocity(0.0f, 0.0f, 0.0f),
      m_iHoldTime(kScratchHoldMs),
      m_iSinceScratch(0),
      m_bActive(false),
      m_fViewGain(1.0f),
      m_bSounding(false) {}

DUX_CarCollisionSurface::~DUX_CarCollisionSurface() {
    // Only the pointers are dropped; nothing is stopped or handed back, so HandBackSounds comes
    // first where that is wanted.
    for (CQW_Sound3D*& sound : m_apSounds) sound = nullptr;
}

void DUX_CarCollisionSurface::HandBackSounds() {
    for (CQW_Sound3D*& sound : m_apSounds) RaceSounds::HandBack(sound);
}

void DUX_CarCollisionSurface::SetSound(CQW_Sound3D* sound, bool scratch, int impact) {
    if (scratch) {
        m_apSounds[eScratchSound] = sound;
        if (sound) sound->SetLooping(true);
    } else if (impact >= eLight && impact <= eHard) {
        m_apSounds[impact] = sound;
        if (sound) sound->SetLooping(false);
    }
}

float DUX_CarCollisionSurface::Lerp(float x, float x0, float x1, float y0, float y1) {
    // From (1, 0.2) to (5, 1.0), x = 3 gives 0.2 + 2 * 0.8 / 4 = 0.6. An x below x0 is not held at
    // y0, so the callers turn it away first.
    if (x > x1 || x1 == x0) return y1;
    return y0 + (x - x0) * (y1 - y0) / (x1 - x0);
}

float DUX_CarCollisionSurface::Strength() const {
    const float low = m_oRecord.m_fMinGainImpactInput;
    const float high = m_oRecord.m_fMaxGainImpactInput;
    // Not limited to 1: over a range of 10 to 20, an input of 15 gives 0.5 and one of 25 gives
    // 1.5.
    return high == low ? 1.0f : (m_fGainInput - low) / (high - low);
}

void DUX_CarCollisionSurface::Take(ECollision kind, float gainInput, float freqInput, const NOX::GVector3& position,
                                   const NOX::GVector3& velocity) {
    m_iCollision = kind;
    // The hold starts over even if the scratch then proves too weak to play.
    if (kind == eScratch) m_iSinceScratch = 0;
    m_bActive = true;
    m_fGainInput = gainInput;
    m_fFreqInput = freqInput;
    m_vPosition = position;
    m_vVelocity = velocity;
}

void DUX_CarCollisionSurface::Process(int32_t elapsedMs) {
    // A kind other than none and impact plays as a scratch.
    if (m_iCollision == eImpact)
        PlayImpact(elapsedMs);
    else if (m_iCollision != eNone)
        PlayScratch(elapsedMs);
    else
        Idle(elapsedMs);
}

void DUX_CarCollisionSurface::PlayImpact(int32_t elapsedMs) {
    const SQW_CollisionSurfaceRecord& r = m_oRecord;
    if (m_fGainInput < r.m_fMinGainImpactInput || m_fFreqInput < r.m_fMinFreqImpactInput) {
        // One input below its minimum is enough to drop the contact; a sound already playing is
        // left alone.
        m_bActive = false;
        return;
    }
    const float gain =
        Lerp(m_fGainInput, r.m_fMinGainImpactInput, r.m_fMaxGainImpactInput, r.m_fMinGainImpact, r.m_fMaxGainImpact);
    const float frequency = static_cast<float>(NOX::TruncToInt32(
        Lerp(m_fFreqInput, r.m_fMinFreqImpactInput, r.m_fMaxFreqImpactInput, r.m_fMinFreqImpact, r.m_fMaxFreqImpact)));
    const float strength = Strength();
    // Light is the fallback: with soils of 0.1 and 0.8, a strength of 0.5 asks for medium and 0.9
    // for hard, but if that one is missing, light plays.
    CQW_Sound3D* sound = m_apSounds[eLight];
    if (m_apSounds[eMedium] && strength > r.m_fSoilLow && strength <= r.m_fSoilHigh)
        sound = m_apSounds[eMedium];
    else if (m_apSounds[eHard] && strength > r.m_fSoilHigh)
        sound = m_apSounds[eHard];
    if (!sound) return;
    // A sound still playing is not started again; it only takes the new values.
    if (!sound->IsPlaying()) {
        sound->Play();
        sound->SetLooping(false);
    }
    sound->SetPos(m_vPosition);
    sound->SetGain(gain * m_fViewGain, false);
    sound->SetFreq(frequency);
    sound->SetVel(m_vVelocity);
    // Its gain reaches the voice now: the medium and hard sounds get no later update.
    sound->UpdateProperties(Elapsed(elapsedMs), false);
}

void DUX_CarCollisionSurface::PlayScratch(int32_t elapsedMs) {
    const SQW_CollisionSurfaceRecord& r = m_oRecord;
    if (m_fGainInput < r.m_fMinGainScratchInput || m_fFreqInput < r.m_fMinFreqScratchInput) {
        m_bActive = false;
        return;
    }
    const float gain = Lerp(m_fGainInput, r.m_fMinGainScratchInput, r.m_fMaxGainScratchInput, r.m_fMinGainScratch,
                            r.m_fMaxGainScratch);
    const float frequency = static_cast<float>(NOX::TruncToInt32(Lerp(
        m_fFreqInput, r.m_fMinFreqScratchInput, r.m_fMaxFreqScratchInput, r.m_fMinFreqScratch, r.m_fMaxFreqScratch)));
    CQW_Sound3D* sound = m_apSounds[eScratchSound];
    if (sound) {
        if (!sound->IsPlaying()) sound->Play();
        sound->SetPos(m_vPosition);
        sound->SetGain(gain * m_fViewGain, false);
        sound->SetFreq(frequency);
        sound->SetVel(m_vVelocity);
        sound->UpdateProperties(Elapsed(elapsedMs), false);
    }
    m_iSinceScratch = 0;
}

void DUX_CarCollisionSurface::Idle(int32_t elapsedMs) {
    // Summed in 64 bits and capped, since without a scratch sound idle frames never set the count
    // back.
    const int64_t since = static_cast<int64_t>(m_iSinceScratch) + (elapsedMs > 0 ? elapsedMs : 0);
    m_iSinceScratch = since > INT32_MAX ? INT32_MAX : static_cast<int32_t>(since);
    CQW_Sound3D* scratch = m_apSounds[eScratchSound];
    CQW_Sound3D* light = m_apSounds[eLight];
    // The hold must be passed, not just met: at 16 ms a frame, the 18th idle frame stands at 288
    // and the 19th, at 304, stops the scratch.
    if (scratch && m_iSinceScratch > m_iHoldTime) {
        if (scratch->IsPlaying()) scratch->Stop();
        m_iSinceScratch = 0;
    } else {
        if (scratch) scratch->UpdateProperties(Elapsed(elapsedMs), false);
        if (light) light->UpdateProperties(Elapsed(elapsedMs), false);
    }
    m_bSounding = Playing(light) || Playing(scratch);
    if (!m_bSounding) m_bActive = false;
}

// The sounds and the record are left out, so the copy plays this contact with its own samples.
void DUX_CarCollisionSurface::CopyStateFrom(const DUX_CarCollisionSurface& other) {
    m_iCollision = other.m_iCollision;
    m_fGainInput = other.m_fGainInput;
    m_fFreqInput = other.m_fFreqInput;
    m_vPosition = other.m_vPosition;
    m_vVelocity = other.m_vVelocity;
    m_iHoldTime = other.m_iHoldTime;
    m_iSinceScratch = other.m_iSinceScratch;
    m_bActive = other.m_bActive;
    m_fViewGain = other.m_fViewGain;
    m_bSounding = other.m_bSounding;
}
