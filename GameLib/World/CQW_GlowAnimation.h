// The alpha animation of a glow group: none (always 1), or a "random step" cycle of four
// segments, off (0), rising (0 to 1 over tOffOn), on (1 for tOn) and falling (1 to 0 over
// tOnOff), followed by tOff at 0. With seed 0 the cycle is fixed: its off segment lasts
// tMeanOn and every glow runs it from its own time offset. With any other seed each glow
// draws the length of its off segment anew every cycle, 2 tMeanOn times a number of the
// race's minimal-standard generator (QW_Rand) on the group's own state, so a seeded group
// flickers the same way in every run while its glows keep their own cycles.
#pragma once
#include <cstdint>

struct SQW_Glow;

class CQW_GlowAnimation {
public:
    enum EAnimType { eAnim_None = 0, eAnim_RandomStep = 1 };
    // The segments: 0 off, 1 rising, 2 on, 3 falling.
    static constexpr int kSegments = 4;
    // A rising, on or falling time of 0 lasts this long instead.
    static constexpr float kShortestTime = 0.001f;

    // No animation.
    CQW_GlowAnimation();

    void SetNone() { m_eAnimType = eAnim_None; }
    // A random step cycle of the five times (seconds) and the seed (also the generator's
    // state from now on); tOff is taken as given.
    void SetRandomStep(float tOn, float tOff, float tOffOn, float tOnOff, float tMeanOn, int seed);

    // The animation value in [0, 1] at time t for the glow: 1 without animation. A seeded
    // cycle moves the glow's own cycle on (at most one cycle per call) and draws its next
    // off time when t has passed the cycle's end.
    float AnimateAlpha(float t, SQW_Glow* glow);

    int32_t GetAnimType() const { return m_eAnimType; }
    // tOn + tOff + tOffOn + tOnOff, plus tMeanOn with seed 0.
    float GetPeriod() const { return m_fPeriod; }
    int32_t GetSeed() const { return m_iSeed; }
    float GetTOn() const { return m_fTOn; }
    float GetTOff() const { return m_fTOff; }
    float GetTOffOn() const { return m_fTOffOn; }
    float GetTOnOff() const { return m_fTOnOff; }
    float GetTMeanOn() const { return m_fTMeanOn; }

private:
    int32_t m_eAnimType;
    float m_fPeriod;
    float m_fTOn;
    float m_fTOff;
    float m_fTOffOn;
    float m_fTOnOff;
    float m_fTMeanOn;
    int32_t m_iSeed;
    int32_t m_iRandomState;
    float m_afDuration[kSegments];
    float m_afSlope[kSegments];
    float m_afBase[kSegments];
};
