// A force-feedback driver the virtual pad tells when a player's devices go away.
#pragma once

class IQW_FeedBackDriver {
public:
    virtual ~IQW_FeedBackDriver() = default;
    // The device that a lost player's element was bound to first: stop its feedback.
    virtual void StopDevice(int device) = 0;
};
