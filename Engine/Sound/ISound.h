// The interface of every engine sound (two- and three-dimensional sounds, disc streams):
// an engine object made by class id through the sound registry (CSoundManager::Create).
//
// Parameters are linear and clamped: volume 0 to 1, pitch 0.01 to 4 (a factor of the
// wave's own rate), pan -1 (left) to 1 (right), priority 0 to 1 (1 is never taken away
// by another sound).
#pragma once
#include "Core/Object.h"
#include "Platform/Types.h"

namespace NOX {

class IWave;

// What GetStatus answers.
enum eSoundStatus : u32 {
    SOUND_STATUS_STOPPED = 0,  // ready to play
    SOUND_STATUS_PAUSED = 1,
    SOUND_STATUS_PLAYING = 2,
    SOUND_STATUS_NO_WAVE = 4,  // not initialised
};

class ISound : public Object {
public:
    // 1 on success, 0 on failure.
    virtual int Initialize(IWave* wave) = 0;
    virtual int Initialize(IWave* first, IWave* second) = 0;
    virtual int InitializeFromFile(const char* fileName) = 0;
    // Brings the voice up to date with the sound's parameters; the audio device calls it
    // once a frame for every voice the sound holds.
    virtual int Update() = 0;
    // Stops and lets go of the wave: back to SOUND_STATUS_NO_WAVE.
    virtual int Terminate() = 0;
    virtual int Play() = 0;
    virtual int Stop() = 0;
    virtual int Pause() = 0;
    virtual eSoundStatus GetStatus() const = 0;
    virtual void SetLoop(bool loop) = 0;
    virtual bool GetLoop() const = 0;
    virtual void SetVolume(float volume) = 0;
    virtual float GetVolume() const = 0;
    virtual void SetPitch(float pitch) = 0;
    virtual float GetPitch() const = 0;
    virtual void SetPriority(float priority) = 0;
    virtual float GetPriority() const = 0;
    virtual void SetPan(float pan) = 0;
    virtual float GetPan() const = 0;
    // The wave's sample rate, Hz.
    virtual u32 GetBaseFrequency() const = 0;
    virtual u32 GetChannelsCount() const = 0;
};

}  // namespace NOX
