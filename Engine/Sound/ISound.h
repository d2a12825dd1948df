// The interface of every engine sound (two- and three-dimensional sounds, disc streams):
// an engine object made by class id through the sound registry. So far it carries the
// volume, which the audio device saves and sets when it mutes every sound and puts back
// afterwards; the playing operations come with the audio library.
#pragma once
#include "Core/Object.h"

namespace NOX {

class ISound : public Object {
public:
    ISound() : m_fVolume(1.0f) {}
    // The sound's volume, 0 (silent) to 1.
    virtual float GetVolume() const { return m_fVolume; }
    virtual void SetVolume(float volume) { m_fVolume = volume; }

private:
    float m_fVolume;
};

}  // namespace NOX
