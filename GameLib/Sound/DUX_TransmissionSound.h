// The whine of a car's gearbox, owned by its engine sound: up to three waveforms driven by
// the car's speed and the engine's torque (the magnitude of an engine-braking torque
// weighted by fNegTorqueWeight), with an optional oscillator that makes the whine pulse
// while the engine brakes. The engine sound reads its script and sets it up.
#pragma once
#include <cstdint>

class CQW_WaveForm;
class DUX_CarEngineSound;

class DUX_TransmissionSound {
public:
    static constexpr int kMaxWaveForms = 3;

    explicit DUX_TransmissionSound(DUX_CarEngineSound* engine);
    // Deletes its waveforms.
    ~DUX_TransmissionSound();
    DUX_TransmissionSound(const DUX_TransmissionSound&) = delete;
    DUX_TransmissionSound& operator=(const DUX_TransmissionSound&) = delete;

    // One frame: the oscillator advanced, then every waveform driven from the engine
    // sound's values (car speed, torque, gear, position).
    void Process(int32_t elapsedMs);
    // Takes the waveform (owned from then on) into the first free slot and makes it
    // active; false, the waveform not taken, when the three are in use.
    bool AddWaveForm(CQW_WaveForm* waveForm);
    CQW_WaveForm* GetWaveForm(int i) const { return i >= 0 && i < kMaxWaveForms ? m_apWaveForms[i] : nullptr; }
    // The oscillator's output for the phase now: 0 while off or without a period.
    float Oscillator() const;
    int32_t GetPhase() const { return m_iPhase; }
    DUX_CarEngineSound* GetEngine() const { return m_poEngine; }

    bool bActive;             // the waveforms sound (bTransmissionActive)
    bool bOscillatorActive;   // the whine pulses while the engine brakes
    int32_t iOscillatorPeriod;  // ms
    float fNegTorqueWeight;
    float fOscillatorAmplitude;
    int32_t iEngineRPMDivisor;  // the engine speed over this advances the phase each frame
    float fGain;                // the waveforms' global gain (the engine sound sets it)

private:
    DUX_CarEngineSound* m_poEngine;
    CQW_WaveForm* m_apWaveForms[kMaxWaveForms];  // owned
    int32_t m_iPhase;                            // ms
};
