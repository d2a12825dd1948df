/*
 * Turns acceleration readings into hit reports, in two forms that share one last-change time, so a
 * report from either starts the dead time for both. Each form asks WithinDeadTime first, then
 * measures the acceleration against the axis. GetSimpleHit leaves the in-hit flag and the stored
 * result alone.
 */
#include "Engine/Input/CWIIHitManager.h"

#include <cmath>

#include "Platform/OS/OS.h"

namespace NOX {

CWIIHitManager::CWIIHitManager()
    : m_bInHit(false),
      m_uiLastChange(0),
      m_iStoredResult(0) {
    m_oTimer.m_uiStartTick = static_cast<u64>(OSGetTime());
    m_uiLastChange = Elapsed();
}

u64 CWIIHitManager::Elapsed() const {
    const u64 ticks = static_cast<u64>(OSGetTime()) - m_oTimer.m_uiStartTick;
    // Whole seconds and left-over ticks are converted apart: at 100 ticks a second, 250 ticks give
    // 2000000 + 500000.
    const u64 rate = m_oTimer.m_uiTicksPerSecond;
    // In two steps, so that the product cannot overflow however long the run.
    return ticks / rate * 1000000u + ticks % rate * 1000000u / rate;
}

bool CWIIHitManager::WithinDeadTime(int deadMicroseconds) const {
    // Compared unsigned: a negative dead time means none.
    const u64 dead = deadMicroseconds > 0 ? static_cast<u64>(deadMicroseconds) : 0u;
    return Elapsed() - m_uiLastChange <= dead;
}

int CWIIHitManager::GetHit(GVector3* axis, GVector3* acceleration, float threshold, float releaseThreshold,
                           int deadMicroseconds) {
    if (WithinDeadTime(deadMicroseconds)) return m_iStoredResult;
    const float x = axis->x * acceleration->x;
    const float y = axis->y * acceleration->y;
    const float z = axis->z * acceleration->z;
    // Squaring loses the direction: with axis (0, 0, 1), an acceleration of -0.5 along z measures
    // 0.5 here, while GetSimpleHit rejects it as negative.
    const float m = std::sqrt(x * x + y * y + z * z);
    if (!m_bInHit) {
        if (m > threshold) {
            m_bInHit = true;
            m_iStoredResult = 1;
            m_uiLastChange = Elapsed();
            return 1;
        }
        return m_iStoredResult;
    }
    if (m > releaseThreshold) {
        m_bInHit = false;
        m_iStoredResult = 0;
        m_uiLastChange = Elapsed();
        return 2;
    }
    return m_iStoredResult;
}

int CWIIHitManager::GetSimpleHit(GVector3& axis, GVector3& acceleration, float threshold, int deadMicroseconds,
                                 bool) {
    if (WithinDeadTime(deadMicroseconds)) return 0;
    const float d = axis.Dot(acceleration);
    if (d < 0.0f) return 0;
    // The length of d times the axis: d itself for a unit axis.
    const float length = d * std::sqrt(axis.Length2());
    // Written as a negated test so that a length that is not a number also reads as no hit.
    if (!(length >= threshold)) return 0;
    m_uiLastChange = Elapsed();
    return 1;
}

}  // namespace NOX
