// Detects swings of a remote or a Nunchuk from its acceleration. A hit answers once per
// swing: after each report the detector stays quiet for a dead time (the input's
// "iNoSense"), so one swing, which lasts several frames, is not counted again.
#pragma once
#include "Core/GVector3.h"
#include "Engine/Base/CTimer.h"
#include "Platform/Types.h"

namespace NOX {

class CWIIHitManager {
public:
    CWIIHitManager();

    // With release: 1 when the acceleration along the axis (the length of the
    // component-wise product) passes threshold while not in a hit, 2 when it passes
    // releaseThreshold while in one, else the last result (1 in a hit, 0 out of one).
    // Within the dead time of the last change, only the last result.
    int GetHit(GVector3* axis, GVector3* acceleration, float threshold, float releaseThreshold, int deadMicroseconds);
    // Without release: 1 when the acceleration's component along the axis reaches
    // threshold, outside the dead time of the last report; else 0. remote tells a
    // remote from a Nunchuk and changes nothing.
    int GetSimpleHit(GVector3& axis, GVector3& acceleration, float threshold, int deadMicroseconds, bool remote);

    bool IsInHit() const { return m_bInHit; }

    // Microseconds since the detector was built, from the console's 64-bit time base
    // (monotonic over the whole run).
    u64 Elapsed() const;

private:
    bool WithinDeadTime(int deadMicroseconds) const;

    // Started on the console's 64-bit time base, so that the elapsed time never wraps.
    CTimer m_oTimer;
    bool m_bInHit;
    u64 m_uiLastChange;
    s32 m_iStoredResult;
};

}  // namespace NOX
