// A track that keeps its motion as a list of keys over time.
#pragma once
#include "Engine/Animation/IAnimTrack.h"

namespace NOX {

class IAnimTrackKeyFramed : public IAnimTrack {
public:
    bool IsKeyFramed() const override { return true; }

    // Takes out the key at the index: later keys move down, start and end become the
    // first and last remaining key times (0.0 with no key left) and the key search starts
    // again from the first key. An index not below the count changes nothing.
    virtual void RemoveKeyFrame(unsigned int index) = 0;
    virtual unsigned int GetKeyFramesNumber() const = 0;
    // The time of the key at the index; 0.0 for an index not below the count.
    virtual float GetKeyFrameTime(unsigned int index) const = 0;
};

}  // namespace NOX
