/*
 * Turns the engine sound's values into inputs for up to three waveforms. Process advances the
 * oscillator's phase, works out a torque weight from 0 to 1, and hands it with the car's speed to
 * each waveform before updating it. The engine pointer is used unchecked, so the engine sound must
 * exist whenever Process runs.
 */
#include "GameLib/Sound/DUX_TransmissionSound.h"

#include <cmath>

#include "Core/NoxNew.h"
#include "GameLib/Sound/DUX_CarEngineSound.h"
#include "GameLib/Sound/RaceSounds.h"
#include "TonalLib/CQW_Sound3D.h"
#include "TonalLib/CQW_WaveForm.h"

DUX_TransmissionSound::DUX_TransmissionSound(DUX_CarEngineSound* engine)
    : bActive(true),
      bOscillatorActive(true),
      iOscillatorPeriod(1000),
      fNegTorqueWeight(1.0f),
      fOscillatorAmplitude(1.0f),
      iEngineRPMDivisor(0),
      fGain(1.0f),
      m_poEngine(engine),
      m_apWaveForms(),
      m_iPhase(0) {}

DUX_TransmissionSound::~DUX_TransmissionSound() {
    for (CQW_WaveForm*& w : m_apWaveForms) NOX::NOX_SAFE_DELETE(w);
}

bool DUX_TransmissionSound::AddWaveForm(CQW_WaveForm* waveForm) {
    for (CQW_WaveForm*& slot : m_apWaveForms) {
        if (slot) continue;
        slot = waveForm;
        // The waveform is used at once, so it must not be null.
        slot->SetActive(true);
        return true;
    }
    return false;
}

float DUX_TransmissionSound::Oscillator() const {
    // A period of 0 or below has no phase to turn.
    if (!bOscillatorActive || iOscillatorPeriod <= 0) return 0.0f;
    // 6.28 is about one full turn: with a period of 1000, phase 250 gives about 1 and phase 750
    // about -1.
    return std::sin(6.28f * static_cast<float>(m_iPhase) / static_cast<float>(iOscillatorPeriod));
}

void DUX_TransmissionSound::Process(int32_t elapsedMs) {
    const DUX_CarEngineSound& e = *m_poEngine;
    const float torque = e.GetRawTorque();
    const bool braking = torque < 0.0f;
    const float drive = braking ? -torque * fNegTorqueWeight : torque;

    // The phase runs with time and with the engine speed; without a period or a divisor
    // the oscillator stands still and gives nothing.
    if (bOscillatorActive && iOscillatorPeriod > 0 && iEngineRPMDivisor > 0) {
        int64_t phase = static_cast<int64_t>(m_iPhase) + (elapsedMs > 0 ? elapsedMs : 0);
        // The engine's share is added after the wrap. With a period of 1000, a divisor of 1000 and
        // an engine speed of 3000, phase 990 plus 16 ms passes the period, restarts at 0 and ends
        // at 3.
        if (phase > iOscillatorPeriod) phase = 0;
        phase += e.GetEngineSpeed() / iEngineRPMDivisor;
        // The sum is made in 64 bits and limited here, so it cannot overflow the 32-bit phase.
        m_iPhase = phase > INT32_MAX ? INT32_MAX : phase < INT32_MIN ? INT32_MIN : static_cast<int32_t>(phase);
    }
    const float o = iEngineRPMDivisor > 0 ? Oscillator() : 0.0f;

    // The weight of the torque against the engine's range, 0 without a range.
    const float range = braking ? -e.GetMinTorque() : e.GetMaxTorque();
    // Torque -50 with a weight of 0.5 and a minimum torque of -100 gives 25 / 100 = 0.25.
    float a = range > 0.0f ? drive / range : 0.0f;
    if (a > 1.0f) a = 1.0f;
    if (braking && bOscillatorActive) {
        a += o * fOscillatorAmplitude;
        // The oscillator swings both ways, so both ends need a limit: 0.25 with a swing of -1
        // becomes 0, and with +1 becomes 1.
        a = a < 0.0f ? 0.0f : a > 1.0f ? 1.0f : a;
    }
    const float speed = e.GetCarSpeed();
    for (CQW_WaveForm* w : m_apWaveForms) {
        if (!w) continue;
        w->SetActive(bActive);
        w->SetFreqInput(speed);
        w->SetFreqWeightInput(a);
        w->SetGainGlobalWeight(fGain);
        // Gear 0 sends a gain input of 0, while the frequency input still follows the car's speed.
        w->SetGainInput(e.GetGear() == 0 ? 0.0f : speed);
        w->SetGainWeightInput(a);
        if (CQW_Sound3D* placed = RaceSounds::Positional(w->GetSound())) {
            placed->SetPos(e.GetPosition());
            placed->SetVel(e.GetVelocity());
        }
        w->Update(0);
    }
}
