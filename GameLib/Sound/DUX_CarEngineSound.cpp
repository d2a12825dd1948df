/*
 * Keeps a car's engine noise in step with its speed, load and gear. The setters store these values
 * between frames, and Process then decides whether the car can be heard, places the sounds and
 * drives the waveforms of the current set. A set that was left is silenced a little later, through
 * a countdown shared by SetGear and ProcessRPMSamples. Switching the engine off is also only
 * requested by TurnOff and carried out in a processed frame, after which the waveforms stay off
 * until ResetTurnOff.
 */
#include "GameLib/Sound/DUX_CarEngineSound.h"

#include <cmath>
#include <cstring>

#include "Core/NoxNew.h"
#include "Engine/Sound/ISoundListener.h"
#include "GameLib/Sound/CQW_NitroSound.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "GameLib/Sound/DUX_TransmissionSound.h"
#include "GameLib/Sound/RaceSounds.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_Sound3D.h"
#include "TonalLib/CQW_SoundLib.h"
#include "TonalLib/CQW_WaveForm.h"

namespace {

// A float as a whole number of the 32-bit range, truncated toward zero (not a number: 0).
int32_t Whole(float v) {
    if (!(v == v)) return 0;
    // 2147483520 is the largest float below 2^31. Both bounds are tested before the cast, whose
    // result is undefined for a value outside the range.
    if (v >= 2147483520.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace

bool DUX_CarEngineSound::CopyName(char (&field)[kNameSize], const char* name) {
    if (!name) return false;
    const size_t length = std::strlen(name);
    // The terminator needs a place too: 127 characters fit, 128 are refused.
    if (length >= sizeof field) return false;
    std::memcpy(field, name, length + 1);
    return true;
}

DUX_CarEngineSound::DUX_CarEngineSound(const char* name, bool flag)
    : uiMinRpm(500),
      uiMaxRpm(5000),
      uiWaveForms(0),
      fMinDist(1.0f),
      fMaxDist(50.0f),
      fMinDistTV(50.0f),
      fMaxDistTV(150.0f),
      fOverRevPercent(0.1f),
      iTransmissionWaveforms(0),
      szFileName("InvalidName!"),
      szCarKitFileName("InvalidName!"),
      m_iIdleRpm(500),
      m_iLimiterRpm(5000),
      m_bActive(true),
      m_bSoundsSetUp(false),
      m_bCarKitSetUp(false),
      m_bFlag(flag),
      m_apSounds(),
      m_apWaveForms(),
      m_szName(),
      m_szScriptFile("InvalidName!"),
      m_iEngineSpeed(1000),
      m_iCurrentSet(eSet_Neutral),
      m_iGear(0),
      m_iPreviousSet(eSet_Neutral),
      m_iViewKind(eView_NearRear),
      m_poSoundLib(nullptr),
      m_poCarKitLib(nullptr),
      m_fLoad(0.0f),
      m_fRawTorque(0.0f),
      m_fMaxTorque(100.0f),
      m_fMinTorque(0.0f),
      m_iExhaustCount(0),
      m_aiExhaust{-1, -1, -1, -1, -1},
      m_iGearUpSlot(-1),
      m_iGearDownSlot(-1),
      m_fViewGain(1.0f),
      m_poOwner(nullptr),
      m_fAudibleRadius(100.0f),
      m_bAudible(true),
      m_bJustLeft(false),
      m_bCulled(false),
      m_fCarSpeed(0.0f),
      m_fTransmissionGainFactor(1.0f),
      m_bTurningOff(false),
      m_iTurnOffSlot(-1),
      m_iTurnOffDelay(0),
      m_iTurnOffElapsed(0),
      m_bPlayTurnOff(false),
      m_bRunning(true),
      m_bAttached(false),
      m_iKind(-1),
      m_fBalanceGain(1.0f),
      m_fPrevBalanceGain(0.0f),
      m_vPosition(),
      m_vVelocity(),
      m_poTransmission(nullptr),
      m_bTransmissionGenerated(false),
      m_iSwitchOffSet(-1),
      m_iSwitchOffCountdown(0) {
    // A null or overlong name leaves the sound with an empty one. The previous balance gain starts
    // at 0, unlike the balance gain of 1, so the first processed frame hands a transmission its
    // gain.
    if (!CopyName(m_szName, name)) m_szName[0] = '\0';
}

DUX_CarEngineSound::~DUX_CarEngineSound() {
    // The instances go with their libraries; a library a closed manager already freed
    // took its instances with it.
    const bool held = (!m_poSoundLib || RaceSounds::IsHeld(m_poSoundLib)) &&
                      (!m_poCarKitLib || RaceSounds::IsHeld(m_poCarKitLib));
    // The sounds are stopped before the libraries that hold them are released. A slot does not
    // tell which library its sound came from, so one library no longer held is enough to leave
    // them all untouched.
    for (CQW_Sound*& sound : m_apSounds) {
        if (sound && held) sound->Stop();
        sound = nullptr;
    }
    RaceSounds::ReleaseLibrary(m_poSoundLib);
    RaceSounds::ReleaseLibrary(m_poCarKitLib);
    for (auto& set : m_apWaveForms) {
        for (CQW_WaveForm*& w : set) NOX::NOX_SAFE_DELETE(w);
    }
    m_poOwner = nullptr;
    NOX::NOX_SAFE_DELETE(m_poTransmission);
}

CQW_WaveForm* DUX_CarEngineSound::GetWaveForm(int set, int i) const {
    return set >= 0 && set < kNumSets && i >= 0 && i < kMaxWaveForms ? m_apWaveForms[set][i] : nullptr;
}

CQW_Sound* DUX_CarEngineSound::Slot(int32_t slot) const {
    return slot >= 0 && slot < kNumSlots ? m_apSounds[slot] : nullptr;
}

bool DUX_CarEngineSound::OwnerIsHighDetail() const { return m_poOwner && m_poOwner->IsHighDetail(); }

float DUX_CarEngineSound::NitroFactor() const {
    // A nitro component with nothing flowing counts as none, so the engine keeps its full gain.
    const CQW_NitroSound* nitro = m_poOwner ? m_poOwner->GetNitroComponent() : nullptr;
    return nitro && nitro->GetCurrentAmount() > 0.0f ? nitro->fEngineAttenuator : 1.0f;
}

float DUX_CarEngineSound::EngineGain() const { return NitroFactor() * m_fViewGain * m_fBalanceGain; }

void DUX_CarEngineSound::SetAllWaveForms(bool active) {
    for (auto& set : m_apWaveForms) {
        for (CQW_WaveForm* w : set) {
            if (w) w->SetActive(active);
        }
    }
}

void DUX_CarEngineSound::SwitchOffSet(int32_t set) {
    // The current set is refused here, so no caller can silence the set being driven.
    if (set < 0 || set >= kNumSets || set == m_iCurrentSet || m_iCurrentSet < 0 || m_iCurrentSet >= kNumSets) return;
    // Sets may play the same samples: a sound the current set plays is left to it (the
    // waveforms of a set that is not current are not driven anyway).
    auto usedNow = [this](const CQW_Sound* sound) {
        for (const CQW_WaveForm* w : m_apWaveForms[m_iCurrentSet]) {
            if (w && w->GetSound() == sound) return true;
        }
        return false;
    };
    for (CQW_WaveForm* w : m_apWaveForms[set]) {
        // A waveform without a sound is switched off as well; only a sound shared with the current
        // set spares it.
        if (w && !(w->GetSound() && usedNow(w->GetSound()))) w->SetActive(false);
    }
}

// ---- the frame ----------------------------------------------------------------------------

void DUX_CarEngineSound::Process(const NOX::GVector3& position, const NOX::GVector3& velocity, int32_t elapsedMs,
                                 bool force) {
    m_vPosition = position;
    m_vVelocity = velocity;
    // A sound without an owner or with a high-detail one skips the distance test.
    if (!m_poOwner || OwnerIsHighDetail()) {
        m_bAudible = true;
    } else {
        // Without a listener there is nothing to measure from: the car counts as near.
        CQW_AudioManager* manager = CQW_AudioManager::GetManager();
        const NOX::ISoundListener* listener = manager ? manager->GetListener() : nullptr;
        // Squared lengths are compared, which saves the root: a radius of 100 is tested as 10000,
        // and a car exactly on it is still heard.
        const bool beyond =
            listener && (position - listener->GetPosition()).Length2() > m_fAudibleRadius * m_fAudibleRadius;
        if (beyond && !force) {
            // Only the step from heard to unheard sets the mark, so the waveforms are switched off
            // once and not in every distant frame.
            if (m_bAudible) {
                m_bAudible = false;
                m_bJustLeft = true;
            }
        } else {
            m_bAudible = true;
        }
    }

    if (m_bAudible || force) {
        m_bJustLeft = false;
        if (m_bActive || force) {
            m_iPreviousSet = m_iCurrentSet;
            // SetEngineSpeedFromCar may leave a value below the script's scale when the car turns
            // slower than idle; it is raised here before the waveforms read it.
            if (m_iEngineSpeed < uiMinRpm) m_iEngineSpeed = uiMinRpm;
            // The set indexes the waveform table, so it is brought into 0 to 2 before use.
            if (m_iCurrentSet < eSet_Neutral) m_iCurrentSet = eSet_Neutral;
            if (m_iCurrentSet > eSet_Reverse) m_iCurrentSet = eSet_Reverse;
            for (CQW_Sound* sound : m_apSounds) {
                CQW_Sound3D* placed = RaceSounds::Positional(sound);
                if (!placed) continue;
                placed->SetPos(position);
                placed->SetVel(velocity);
            }
            // ProcessRPMSamples switches its waveforms on each time, so it must not run once the
            // engine is off, or the noise would come back.
            if (m_bRunning) ProcessRPMSamples(elapsedMs);
            if (m_poTransmission) {
                const CQW_PhysicsComponent* car = m_poOwner ? m_poOwner->GetPhysicsComponent() : nullptr;
                // From metres per second to km/h: 25 becomes 90. Without a car the last speed
                // given stays.
                if (car) m_fCarSpeed = 3.6f * car->GetSpeed();
                m_poTransmission->Process(elapsedMs);
                if (m_fBalanceGain != m_fPrevBalanceGain)
                    m_poTransmission->fGain = m_fTransmissionGainFactor * m_fBalanceGain;
            }
            for (int i = 0; i < m_iExhaustCount; ++i) {
                if (CQW_Sound* exhaust = Slot(m_aiExhaust[i])) exhaust->UpdateProperties(0, false);
            }
            for (int32_t slot : {m_iGearUpSlot, m_iGearDownSlot, m_iTurnOffSlot}) {
                if (CQW_Sound* sound = Slot(slot)) sound->UpdateProperties(0, false);
            }
            if (m_bTurningOff) {
                // Added in 64 bits and capped, so a long wait cannot overflow; a negative frame
                // time adds nothing. The count grows only in processed frames, so a car out of
                // earshot waits with its turn-off.
                const int64_t elapsed = static_cast<int64_t>(m_iTurnOffElapsed) + (elapsedMs > 0 ? elapsedMs : 0);
                m_iTurnOffElapsed = elapsed > INT32_MAX ? INT32_MAX : static_cast<int32_t>(elapsed);
                // With a delay of 0 the first processed frame after the request is enough.
                // Clearing m_bRunning afterwards keeps the turn-off from being repeated in the
                // next frame.
                if (m_iTurnOffElapsed >= m_iTurnOffDelay && m_bRunning) {
                    RealTurnOff();
                    m_bRunning = false;
                }
            }
        }
    } else if (m_bJustLeft) {
        SetAllWaveForms(false);
        m_bJustLeft = false;
    }
    m_fPrevBalanceGain = m_fBalanceGain;
}

void DUX_CarEngineSound::ProcessRPMSamples(int32_t elapsedMs) {
    const unsigned int elapsed = elapsedMs > 0 ? static_cast<unsigned int>(elapsedMs) : 0u;
    const float rpm = static_cast<float>(m_iEngineSpeed);
    // The load's share of the engine's maximum torque; a car without torque has none.
    float w = 0.0f;
    if (m_fMaxTorque > 0.0f) {
        const float load = m_fLoad < 0.0f ? 0.0f : m_fLoad;
        // A load of 100 against a maximum of 400 gives 0.25; anything from 400 up gives 1.
        w = load < m_fMaxTorque ? load / m_fMaxTorque : 1.0f;
    }
    const float gain = EngineGain();
    const int32_t set = m_iCurrentSet < 0 ? 0 : m_iCurrentSet >= kNumSets ? kNumSets - 1 : m_iCurrentSet;
    // The set left at the last change sounds on for a frame beside the new one, so that
    // the change leaves no gap, and falls silent in the second processed frame after it.
    // Coming back to it before then keeps it.
    if (m_iSwitchOffSet == set) {
        m_iSwitchOffSet = -1;
    } else if (m_iSwitchOffSet >= 0 && --m_iSwitchOffCountdown <= 0) {
        // The countdown starts at 2: the first frame brings it to 1 and the set sounds on, the
        // second brings it to 0 and ends it.
        SwitchOffSet(m_iSwitchOffSet);
        m_iSwitchOffSet = -1;
    }
    // The count is a public field, so it is held to the table's 12 places; a negative one drives
    // nothing.
    const int32_t count = uiWaveForms < kMaxWaveForms ? uiWaveForms : kMaxWaveForms;
    for (int32_t i = 0; i < count; ++i) {
        CQW_WaveForm* wf = m_apWaveForms[set][i];
        if (!wf) continue;
        // Repeated every frame because leaving earshot, culling and SetActive(false) switch the
        // waveforms off; this is what brings them back.
        wf->SetActive(true);
        // Engine speed is the input for both pitch and gain, and the load share w weights both.
        wf->SetFreqInput(rpm);
        wf->SetGainWeightInput(w);
        wf->SetGainInput(rpm);
        wf->SetFreqWeightInput(w);
        wf->Update(elapsed);
        // Set after the update: it counts from the next frame.
        wf->SetGainGlobalWeight(gain);
    }
}

void DUX_CarEngineSound::PlayOnce(int32_t slot, float gain, bool setGain) {
    CQW_Sound* sound = Slot(slot);
    if (!sound) return;
    sound->SetLooping(false);
    // Without setGain the sound keeps the gain it has and the argument is ignored.
    if (setGain) sound->SetGain(gain, false);
    sound->Play();
    sound->UpdateProperties(0, false);
}

void DUX_CarEngineSound::SetGear(int32_t gear, bool play) {
    if (play && (m_iViewKind == eView_Cockpit || m_iViewKind == eView_Bonnet)) {
        // Compared with the old gear, so m_iGear may only be overwritten below: 3 to 4 plays the
        // up sound, 0 to -1 the down sound.
        if (gear > m_iGear) PlayOnce(m_iGearUpSlot, m_fViewGain, true);
        if (gear < m_iGear) PlayOnce(m_iGearDownSlot, m_fViewGain, true);
    }
    m_iGear = gear;
    // A change from 1 to 2 stays in the forward set and starts no switch-off. The new set must be
    // stored before SwitchOffSet is called, as that spares the sounds the current set uses.
    m_iCurrentSet = gear < 0 ? eSet_Reverse : gear == 0 ? eSet_Neutral : eSet_Forward;
    if (m_iCurrentSet != m_iPreviousSet) {
        // A set still sounding from an earlier change falls silent now.
        if (m_iSwitchOffSet >= 0 && m_iSwitchOffSet != m_iCurrentSet) SwitchOffSet(m_iSwitchOffSet);
        // Only one left set can wait at a time. Going from neutral to forward to reverse within a
        // frame silences neutral at once and leaves forward waiting.
        m_iSwitchOffSet = m_iPreviousSet;
        m_iSwitchOffCountdown = kSwitchOffFrames;
    }
    // A further call with the same gear then finds no change and does not restart the countdown.
    m_iPreviousSet = m_iCurrentSet;
}

void DUX_CarEngineSound::SetAttenuationMode(float viewGain, float transmissionGain) {
    if (viewGain == m_fViewGain && transmissionGain == m_fTransmissionGainFactor) return;
    m_fViewGain = viewGain;
    m_fTransmissionGainFactor = transmissionGain;
    if (m_poTransmission) m_poTransmission->fGain = transmissionGain * m_fBalanceGain;
    const float gain = EngineGain();
    // All three sets get the weight, not just the current one: ProcessRPMSamples sets it only
    // after its update, so a newly chosen set would otherwise play its first frame with an old
    // gain.
    for (auto& set : m_apWaveForms) {
        for (CQW_WaveForm* w : set) {
            if (w) w->SetGainGlobalWeight(gain);
        }
    }
}

void DUX_CarEngineSound::SetActive(bool active) {
    m_bActive = active;
    SetAllWaveForms(active);
    // The sounds stop when switching on, too; the current set is driven again from the next
    // processed frame.
    for (CQW_Sound* sound : m_apSounds) {
        if (!sound) continue;
        sound->Stop();
        sound->UpdateProperties(0, false);
    }
}

void DUX_CarEngineSound::Cull(bool culled) {
    if (!culled) {
        m_bCulled = false;
        return;
    }
    // Clearing both marks keeps Process from taking this for a car that has just left earshot.
    // Process does not look at m_bCulled, so a culled sound stays silent only while it is not
    // processed.
    m_bAudible = false;
    m_bJustLeft = false;
    if (!m_bCulled) SetAllWaveForms(false);
    m_bCulled = true;
}

void DUX_CarEngineSound::RealTurnOff() {
    SetAllWaveForms(false);
    // The gain of 0 is not applied, since setGain is false.
    if (m_bPlayTurnOff && OwnerIsHighDetail()) PlayOnce(m_iTurnOffSlot, 0.0f, false);
}

// ---- what the car sound component writes ------------------------------------------------

void DUX_CarEngineSound::SetCarEngine(int32_t idleRpm, int32_t limiterRpm, float maxTorque, float minTorque) {
    m_iIdleRpm = idleRpm;
    m_iLimiterRpm = limiterRpm;
    m_fMaxTorque = maxTorque;
    m_fMinTorque = minTorque;
    m_fLoad = 0.0f;
    m_fRawTorque = 0.0f;
    // With a negative minimum and a positive maximum the load stays 0; only a range without 0
    // moves it.
    if (m_fLoad > m_fMaxTorque) m_fLoad = m_fMaxTorque;
    if (m_fLoad < m_fMinTorque) m_fLoad = m_fMinTorque;
}

void DUX_CarEngineSound::SetEngineSpeedFromCar(float carRpm) {
    // In float from a speed of at least 0: below idle the scale is left downwards (the
    // frame raises it to uiMinRpm), and a car range without width maps nowhere.
    const float idle = static_cast<float>(m_iIdleRpm);
    const float limiter = static_cast<float>(m_iLimiterRpm);
    if (limiter <= idle) {
        m_iEngineSpeed = uiMinRpm;
        return;
    }
    // A negative speed, or one that is not a number, fails the test and counts as 0.
    float speed = carRpm > 0.0f ? std::trunc(carRpm) : 0.0f;
    const float cap = limiter + fOverRevPercent * limiter;
    if (speed > cap) speed = std::trunc(cap);
    const float low = static_cast<float>(uiMinRpm);
    const float span = static_cast<float>(uiMaxRpm) - low;
    // With idle 1000, limiter 7000 and a scale of 500 to 5000, 4000 rpm gives 500 + 4500 * 3000 /
    // 6000 = 2750. An over-rev of 0.1 caps the car at 7700, which gives 5525, past the top of the
    // scale; 700 rpm gives 275.
    m_iEngineSpeed = Whole(low + span * (speed - idle) / (limiter - idle));
}

// The smoothing depends on the engine speed last stored, so that should be written first. At a
// uiMaxRpm of 5000 it applies below 4500: an old load of 100 and a torque of 200 give 140 + 30 =
// 170. From 4500 up the load follows the torque directly. An inactive sound keeps its old values.
void DUX_CarEngineSound::UpdateLoad(float torque) {
    if (!m_bActive) return;
    m_fRawTorque = torque;
    if (torque <= 0.0f)
        m_fLoad = 0.0f;
    else if (static_cast<float>(m_iEngineSpeed) < 0.9f * static_cast<float>(uiMaxRpm))
        m_fLoad = 0.7f * torque + 0.3f * m_fLoad;
    else
        m_fLoad = torque;
    if (m_fLoad > m_fMaxTorque) m_fLoad = m_fMaxTorque;
    if (m_fLoad < m_fMinTorque) m_fLoad = m_fMinTorque;
}

void DUX_CarEngineSound::TurnOff() {
    m_bTurningOff = true;
    m_iTurnOffElapsed = 0;
    // Whether the turn-off sound may play is settled at the moment of the request, not when the
    // delay has passed.
    m_bPlayTurnOff = m_bActive;
}

void DUX_CarEngineSound::ResetTurnOff() {
    m_bTurningOff = false;
    m_bPlayTurnOff = false;
    // Lets Process drive the waveforms again; the elapsed time is left, as TurnOff zeroes it.
    m_bRunning = true;
}

void DUX_CarEngineSound::ActivateTVDistances(bool tv) {
    const float maxDist = tv ? fMaxDistTV : fMaxDist;
    const float minDist = tv ? fMinDistTV : fMinDist;
    const int count = m_poSoundLib ? m_poSoundLib->GetSoundsNumber() : 0;
    // Only as many slots as the engine library has sounds are visited, so car-kit sounds in later
    // slots keep their distances.
    for (int i = 0; i < count && i < kNumSlots; ++i) {
        CQW_Sound3D* placed = RaceSounds::Positional(m_apSounds[i]);
        if (!placed) continue;
        placed->SetMaxDist(maxDist);
        placed->SetMinDist(minDist);
    }
    // Follows the distance applied, so the test in Process agrees with the sounds: 50 normally and
    // 150 for television with the constructor's values.
    m_fAudibleRadius = maxDist;
}
