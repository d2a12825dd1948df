// The wheel sounds' frame: audibility, the simple (one grid, dominant terrain) and the
// complex (wheel by wheel) processing, the bump and the gravel tail.
#include "GameLib/Sound/DUX_CarWheelsSoundManager.h"

#include "Engine/Sound/ISoundListener.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "GameLib/Sound/QW_MasterCar.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_Sound3D.h"
#include "TonalLib/CQW_WaveForm.h"

namespace {

// Runs one frame of a car's wheel noise, from the audibility test to the waveform updates. Process
// decides whether the car can be heard, then passes a high-detail car to ProcessComplex, which
// drives each wheel's grid, and another car to ProcessSimple, which drives wheel 0's grid on one
// chosen terrain. Both feed waveforms through Drive, which also stores the gravel waveform and its
// inputs, and both finish with PlayGravelTail, which carries on from what Drive stored. The
// wheels' inputs and the car's speed must therefore be set before Process is called.
unsigned int Elapsed(int32_t elapsedMs) { return elapsedMs > 0 ? static_cast<unsigned int>(elapsedMs) : 0u; }

// Callers must rule out a null waveform first. One without a sound counts as not playing.
bool Playing(const CQW_WaveForm* waveForm) { return waveForm->GetSound() && waveForm->GetSound()->IsPlaying(); }

CQW_Sound3D* Positional(CQW_Sound* sound) {
    return sound && sound->GetKind() == CQW_Sound::eKind_Sound3D ? static_cast<CQW_Sound3D*>(sound) : nullptr;
}

// The rows of a terrain: its own, and for wet ground the dry tarmac's.
bool RowMatches(int32_t rowTerrain, int32_t terrain) {
    // Wet ground therefore matches rows of 16 and of 0 together, while dry tarmac, 0, does not
    // match a row of 16.
    return rowTerrain == terrain || (terrain == DUX_CarWheelsSoundManager::kTerrainWet && rowTerrain == 0);
}

}  // namespace

// Dividing by 3.6 turns km/h into m/s: 90 km/h is 25 m/s and gives 0.5, and 180 km/h or more gives
// 1.
float DUX_CarWheelsSoundManager::SpeedRatio() const {
    const float ratio = m_fCarSpeed / 3.6f / kFullSpeed;
    return ratio < 1.0f ? ratio : 1.0f;
}

// The negated comparisons also catch NaN, which fails any comparison, and they keep a zero
// reference out of the division. A brake of 30 against a reference of 120 gives 0.25.
float DUX_CarWheelsSoundManager::BrakeRatio(const DUX_CarSingleWheelSound& wheel) const {
    // Without brake, or without a reference to measure it against, the brakes are silent.
    if (!(wheel.GetBrake() > 0.0f) || !(m_fBrakeReference > 0.0f)) return 0.0f;
    return wheel.GetBrake() < m_fBrakeReference ? wheel.GetBrake() / m_fBrakeReference : 1.0f;
}

// Force drives the wheels even when the car is out of range or the set is inactive. Without an
// owner the set counts as audible and stores its position and velocity, but no wheel is driven.
void DUX_CarWheelsSoundManager::Process(NOX::GVector3 position, NOX::GVector3 velocity, int32_t elapsedMs,
                                        bool force) {
    if (!m_poOwner || m_poOwner->IsHighDetail()) {
        m_bAudible = true;
    } else {
        const CQW_AudioManager* manager = CQW_AudioManager::GetManager();
        const NOX::ISoundListener* listener = manager ? manager->GetListener() : nullptr;
        // Squared lengths are compared, which saves a square root. Without a listener nothing
        // counts as beyond the radius.
        const bool beyond =
            listener && (position - listener->GetPosition()).Length2() > m_fAudibleRadius * m_fAudibleRadius;
        if (beyond && !force) {
            // Raised on the one frame in which the car passes out of range, so the grids are
            // silenced once and later frames out there do no work.
            if (m_bAudible) m_bJustLeft = true;
            m_bAudible = false;
        } else {
            m_bAudible = true;
        }
    }
    if (m_bAudible || force) {
        m_bJustLeft = false;
        if (m_bActive || force) {
            m_vPosition = position;
            m_vVelocity = velocity;
            m_bTailGrown = false;
            if (m_poOwner) {
                if (m_poOwner->IsHighDetail())
                    ProcessComplex(elapsedMs);
                else
                    ProcessSimple(elapsedMs);
            }
        }
    } else if (m_bJustLeft) {
        SilenceAll();
        m_bJustLeft = false;
    }
}

void DUX_CarWheelsSoundManager::Drive(CQW_WaveForm* waveForm, int32_t terrain, float skid, float brakeRatio,
                                      const NOX::GVector3& position, int32_t elapsedMs) {
    const int32_t index = waveForm->m_iSampleIndex;
    // The index test matters because an unfound role is -1, which a waveform without a sample
    // could otherwise match.
    const bool brakes = index >= 0 && index == m_iBrakesIndex;
    float weight = m_fViewGain * m_fBalanceGain;
    if (brakes) {
        weight = m_fBalanceGain * m_fViewGain * m_fBrakeAttenuator;
    } else if (index >= 0 && (index == m_iWetRollIndex || index == m_iWetRoll2Index)) {
        // The attenuator applies on wet ground alone. With a balance gain of 0.5, a view gain of
        // 0.8 and an attenuator of 0.5, the weight is 0.2 there and 0.4 elsewhere.
        weight = m_fBalanceGain * m_fViewGain * (terrain == kTerrainWet ? m_fWetRollAttenuator : 1.0f);
    }
    waveForm->SetGainGlobalWeight(weight);
    waveForm->SetActive(true);
    const float speed = SpeedRatio();
    // Brake curves are read at the car's speed and weighted by the brake ratio; the others are
    // read at the skid and weighted by speed.
    if (brakes) {
        waveForm->SetFreqInput(speed);
        waveForm->SetFreqWeightInput(brakeRatio);
        waveForm->SetGainInput(speed);
        waveForm->SetGainWeightInput(brakeRatio);
    } else {
        waveForm->SetFreqInput(skid);
        waveForm->SetFreqWeightInput(speed);
        waveForm->SetGainInput(skid);
        waveForm->SetGainWeightInput(speed);
    }
    if (index >= 0 && index == m_iGravelIndex) {
        // The longer the car stays on gravel, the longer the noise lingers after it: the
        // frame's time counts once, however many wheels are on gravel.
        if (!m_bTailGrown && m_iTailLength < kGravelTailMaxMs) m_iTailLength += elapsedMs > 0 ? elapsedMs : 0;
        m_bTailGrown = true;
        m_poTailWaveForm = waveForm;
        // Each frame on gravel refills the time left, so it runs out only after the car has left.
        // With several wheels on gravel, the one driven last supplies the tail.
        m_iTailLeft = m_iTailLength;
        m_fTailInput = skid;
        m_fTailWeightInput = speed;
    }
    if (CQW_Sound3D* sound = Positional(waveForm->GetSound())) {
        sound->SetPos(position);
        sound->SetVel(m_vVelocity);
    }
    waveForm->Update(Elapsed(elapsedMs));
}

void DUX_CarWheelsSoundManager::ProcessSimple(int32_t elapsedMs) {
    // The dominant terrain: the highest priority under the four wheels, the larger skid
    // deciding between equals; its skid is the mean over the wheels that stand on it.
    int32_t dominant = 0;
    // A terrain of priority 0 can win only through a skid above 0. If no wheel wins, terrain 0 and
    // wheel 0 stand.
    float best = 0.0f;
    float chosenSkid = 0.0f;
    int chosen = 0;
    for (int w = 0; w < kWheels; ++w) {
        const DUX_CarSingleWheelSound& wheel = *m_apoWheels[w];
        const float priority = GetTerrainPriority(wheel.GetTerrain());
        // With priorities 1, 2, 2, 1 and skids 0.9, 0.1, 0.3, 0, wheel 1 replaces wheel 0 on
        // priority and wheel 2 then replaces wheel 1 on skid.
        if (priority > best || (priority == best && wheel.GetSkid() > chosenSkid)) {
            best = priority;
            dominant = wheel.GetTerrain();
            chosen = w;
            chosenSkid = wheel.GetSkid();
        }
    }
    // Mapped before averaging, so wheels on 3 and on 10 are counted together.
    dominant = SoundingTerrain(dominant);
    float sum = 0.0f;
    int count = 0;
    for (const DUX_CarSingleWheelSound* wheel : m_apoWheels) {
        if (SoundingTerrain(wheel->GetTerrain()) != dominant) continue;
        sum += wheel->GetSkid();
        ++count;
    }
    // The count is zero when no wheel won above and none stands on terrain 0; the fallback avoids
    // dividing by zero.
    const float skid = count > 0 ? sum / static_cast<float>(count) : chosenSkid;
    const float brakeRatio = BrakeRatio(*m_apoWheels[chosen]);

    const DUX_CarSingleWheelSound& first = *m_apoWheels[0];
    for (int row = 0; row < m_iTerrains; ++row) {
        for (int column = 0; column < m_iWaveforms; ++column) {
            CQW_WaveForm* waveForm = first.GetWaveForm(row, column);
            if (!waveForm) continue;
            if (RowMatches(first.GetRowTerrain(row), dominant)) {
                Drive(waveForm, dominant, skid, brakeRatio, m_vPosition, elapsedMs);
            } else if (waveForm != m_poTailWaveForm && Playing(waveForm)) {
                // The tail waveform is spared because it may still be fading out; PlayGravelTail
                // decides when it stops.
                waveForm->SetActive(false);
            }
        }
    }
    // The other three grids may still be sounding from an earlier frame in which the car was high
    // detail.
    for (int w = 1; w < kWheels; ++w) {
        for (int row = 0; row < m_iTerrains; ++row) {
            for (int column = 0; column < m_iWaveforms; ++column) {
                CQW_WaveForm* waveForm = m_apoWheels[w]->GetWaveForm(row, column);
                if (waveForm && waveForm != m_poTailWaveForm && Playing(waveForm)) waveForm->SetActive(false);
            }
        }
    }
    PlayGravelTail(elapsedMs, true);
}

void DUX_CarWheelsSoundManager::ProcessComplex(int32_t elapsedMs) {
    // Once a frame: bumps stay silent through the set's first five seconds.
    if (m_iBumpTimer < kBumpTimerCapMs) m_iBumpTimer += elapsedMs > 0 ? elapsedMs : 0;
    const bool master = QW_MasterCar::IsMaster(m_poOwner);
    const DUX_CarSingleWheelSound& first = *m_apoWheels[0];
    for (int w = 0; w < kWheels; ++w) {
        DUX_CarSingleWheelSound& wheel = *m_apoWheels[w];
        const int32_t terrain = SoundingTerrain(wheel.GetTerrain());
        const NOX::GVector3 position = QW_MasterCar::SplitScreenPoint(m_poOwner, wheel.GetPosition());

        CQW_Sound3D* bump = wheel.GetBumpSound();
        if (wheel.GetBump() > kBumpThreshold && m_iBumpTimer > kBumpQuietMs && bump) {
            if (!bump->IsPlaying()) {
                // A bump of 0.1 gives half gain, and 0.2 or more gives full gain. The gain is set
                // as the sound starts, so a bump already playing is neither restarted nor made
                // louder.
                const float gain = wheel.GetBump() / kBumpFullGain;
                bump->Play();
                bump->SetGain(gain < 1.0f ? gain : 1.0f, false);
            }
            bump->SetPos(position);
            bump->SetVel(m_vVelocity);
            bump->UpdateProperties(Elapsed(elapsedMs), false);
        }

        // A car other than the master has its wheels shifted by its offset from m_vPosMaster: a
        // wheel at x 2, with the car at 10 and the master at 4, sounds at 8.
        const NOX::GVector3 soundPosition =
            master ? position : position + (m_vPosition - CQW_SoundComponent::m_vPosMaster);
        const float brakeRatio = BrakeRatio(wheel);
        for (int row = 0; row < m_iTerrains; ++row) {
            for (int column = 0; column < m_iWaveforms; ++column) {
                CQW_WaveForm* waveForm = wheel.GetWaveForm(row, column);
                if (!waveForm) continue;
                if (RowMatches(first.GetRowTerrain(row), terrain)) {
                    // The four wheels start their loops at different points of the sample.
                    CQW_Sound* sound = waveForm->GetSound();
                    // For a wave length of 12000 the cursors are 12000, 6000, 4000 and 3000. This
                    // is done before Drive and only while the sound is stopped, so a running loop
                    // does not jump.
                    if (sound && !sound->IsPlaying())
                        sound->SetCursorPosition(sound->GetWaveLength() / static_cast<unsigned int>(w + 1));
                    Drive(waveForm, terrain, wheel.GetSkid(), brakeRatio, soundPosition, elapsedMs);
                } else if (waveForm != m_poTailWaveForm) {
                    waveForm->SetActive(false);
                }
            }
        }
    }
    PlayGravelTail(elapsedMs, false);
}

void DUX_CarWheelsSoundManager::PlayGravelTail(int32_t elapsedMs, bool simple) {
    if (m_iTailLeft > 0) {
        if (CQW_WaveForm* tail = m_poTailWaveForm) {
            tail->SetActive(true);
            // The noise fades in a straight line: with both gains at 1, 500 ms left of 2000 gives
            // 0.25. On gravel itself the time left equals the length, so the fraction is 1.
            float weight = m_fBalanceGain * m_fViewGain * static_cast<float>(m_iTailLeft) /
                           static_cast<float>(m_iTailLength > 0 ? m_iTailLength : 1);
            if (weight > 1.0f) weight = 1.0f;
            tail->SetGainGlobalWeight(weight);
            tail->SetFreqInput(m_fTailInput);
            tail->SetGainInput(m_fTailInput);
            tail->SetFreqWeightInput(m_fTailWeightInput);
            tail->SetGainWeightInput(m_fTailWeightInput);
            if (CQW_Sound3D* sound = Positional(tail->GetSound())) {
                // The tail sounds from the car's position, not from the wheel that last touched
                // gravel.
                sound->SetPos(m_vPosition);
                sound->SetVel(m_vVelocity);
            }
            tail->Update(Elapsed(elapsedMs));
        }
        m_iTailLeft -= elapsedMs > 0 ? elapsedMs : 0;
    }
    // Once the time is used up the length returns to 1000 ms, so the next stretch of gravel starts
    // with a short tail. For a simple car this happens only if the tail is still playing.
    if (m_iTailLeft <= 0 && m_poTailWaveForm && (!simple || Playing(m_poTailWaveForm))) {
        m_poTailWaveForm->SetActive(false);
        m_iTailLength = kGravelTailStartMs;
    }
}
