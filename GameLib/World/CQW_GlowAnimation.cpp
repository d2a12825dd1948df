/*
 * Turns a time into a glow's brightness by finding the position in the cycle, then walking a table
 * of four straight segments, each with a duration, slope and base. SetRandomStep fills the table,
 * and seed 0 leaves it fixed. Under any other seed AnimateAlpha rewrites entry 0 for the glow it
 * is given, from the cycle length that glow stores.
 */
#include "GameLib/World/CQW_GlowAnimation.h"

#include <algorithm>
#include <cmath>

#include "GameLib/Base/QW_Rand.h"
#include "GameLib/World/SQW_Glow.h"

namespace {

float AtLeastShortest(float t) { return t == 0.0f ? CQW_GlowAnimation::kShortestTime : t; }

}  // namespace

CQW_GlowAnimation::CQW_GlowAnimation()
    : m_eAnimType(eAnim_None),
      m_fPeriod(0.0f),
      m_fTOn(0.0f),
      m_fTOff(0.0f),
      m_fTOffOn(0.0f),
      m_fTOnOff(0.0f),
      m_fTMeanOn(0.0f),
      m_iSeed(0),
      m_iRandomState(0),
      m_afDuration(),
      m_afSlope(),
      m_afBase() {}

void CQW_GlowAnimation::SetRandomStep(float tOn, float tOff, float tOffOn, float tOnOff, float tMeanOn, int seed) {
    m_eAnimType = eAnim_RandomStep;
    m_fTOn = tOn;
    m_fTOff = tOff;
    m_fTOffOn = tOffOn;
    m_fTOnOff = tOnOff;
    m_fTMeanOn = tMeanOn;
    m_iSeed = seed;
    m_iRandomState = seed;
    m_fPeriod = tOn + tOff + tOffOn + tOnOff + (seed == 0 ? tMeanOn : 0.0f);
    // The replacement keeps 1 / rise and -1 / fall finite; m_fPeriod is summed from the times as
    // given.
    const float rise = AtLeastShortest(tOffOn), on = AtLeastShortest(tOn), fall = AtLeastShortest(tOnOff);
    // Off: its length is the mean on time of a fixed cycle, each cycle's own otherwise.
    m_afDuration[0] = seed == 0 ? tMeanOn : 0.0f;
    m_afSlope[0] = 0.0f;
    m_afBase[0] = 0.0f;
    m_afDuration[1] = rise;
    m_afSlope[1] = 1.0f / rise;
    m_afBase[1] = 0.0f;
    m_afDuration[2] = on;
    m_afSlope[2] = 0.0f;
    m_afBase[2] = 1.0f;
    m_afDuration[3] = fall;
    m_afSlope[3] = -1.0f / fall;
    m_afBase[3] = 1.0f;
}

float CQW_GlowAnimation::AnimateAlpha(float t, SQW_Glow* glow) {
    if (m_eAnimType == eAnim_None || !glow) return 1.0f;
    float u;
    if (m_iSeed == 0) {
        u = std::fmod(t + glow->m_fTimeOffset, m_fPeriod);
    } else {
        const float m = std::max(m_fPeriod, glow->m_fCycleLength);
        if (t > glow->m_fCycleStart + glow->m_fCycleLength) {
            const float r = QW_Rand(m_iRandomState);
            m_afDuration[0] = 2.0f * m_fTMeanOn * r;
            // The start moves by the old length, so this has to come before the new length is
            // stored.
            glow->m_fCycleStart += glow->m_fCycleLength;
            u = std::fmod(t - glow->m_fCycleStart, m);
            glow->m_fCycleLength = m_fPeriod + m_afDuration[0];
        } else {
            // The group's glows share the table, so entry 0 may hold another glow's off time: a
            // length of 5 with a period of 3 restores 2.
            m_afDuration[0] = glow->m_fCycleLength - m_fPeriod;
            u = std::fmod(t - glow->m_fCycleStart, m);
        }
    }
    for (int s = 0; s < kSegments; ++s) {
        // u counts from the segment's start: falling over 0.5, u = 0.25 gives 1 - 2 * 0.25 = 0.5.
        if (u < m_afDuration[s]) return m_afBase[s] + m_afSlope[s] * u;
        u -= m_afDuration[s];
    }
    return 0.0f;  // the cycle's tOff
}
