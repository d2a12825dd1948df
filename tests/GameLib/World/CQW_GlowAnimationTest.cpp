// The alpha animation of static glows: the fixed random-step cycle (a rise of 0.001 s for a
// time of 0, the on time, the fall, the off time), counted from each glow's time offset;
// the animation scaling a static glow's size and alpha on the race clock; and the seeded
// cycles, whose off times come from the race's minimal-standard generator on the group's
// seed, the same in every run, each glow keeping its own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "GameLib/Base/QW_Rand.h"
#include "GameLib/World/CQW_GlowAnimation.h"
#include "GameLib/World/SQW_Glow.h"
#include "tests/GameLib/World/GlowRig.h"

using namespace GlowTest;

namespace {

SQW_Glow Glow(float timeOffset = 0.0f) {
    SQW_Glow glow;
    std::memset(static_cast<void*>(&glow), 0, sizeof glow);
    glow.m_fTimeOffset = timeOffset;
    return glow;
}

}  // namespace

TEST(GlowAnimation, AFixedCycleRisesHoldsFallsAndRestsOff) {
    const struct {
        const char* what;
        float tOff;
        float period;
        float at;  // seconds into the cycle
        float value;
    } cases[] = {
        {"on 1: the rise of 0.001 s, half way", 0.0f, 1.0f, 0.0005f, 0.5f},
        {"on 1: on once risen", 0.0f, 1.0f, 0.0011f, 1.0f},
        {"on 1: on to the cycle's end", 0.0f, 1.0f, 0.9999f, 1.0f},
        {"on 1, off 1: still on at 1.0", 1.0f, 2.0f, 1.0f, 1.0f},
        {"on 1, off 1: falling", 1.0f, 2.0f, 1.0015f, 0.5f},
        {"on 1, off 1: off from 1.002", 1.0f, 2.0f, 1.0021f, 0.0f},
        {"on 1, off 1: off to the cycle's end", 1.0f, 2.0f, 1.999f, 0.0f},
        {"on 1, off 1: the next cycle rises again", 1.0f, 2.0f, 2.0005f, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQW_GlowAnimation animation;
        animation.SetRandomStep(1.0f, c.tOff, 0.0f, 0.0f, 0.0f, 0);
        EXPECT_EQ(animation.GetPeriod(), c.period);
        // Counted from the glow's time offset.
        SQW_Glow glow = Glow(0.25f);
        EXPECT_NEAR(animation.AnimateAlpha(c.at - 0.25f, &glow), c.value, 2e-3f);
    }
    CQW_GlowAnimation none;
    SQW_Glow glow = Glow();
    EXPECT_EQ(none.AnimateAlpha(0.7f, &glow), 1.0f);
}

// With a seed each cycle's off time is 2 tMeanOn r, r the generator's next number on the
// group's state; the glows draw in the order they come to the end of their cycles.
TEST(GlowAnimation, ASeededCycleDrawsEachGlowsOffTimeFromTheGenerator) {
    const auto run = []() {
        CQW_GlowAnimation animation;
        animation.SetRandomStep(0.5f, 0.25f, 0.0f, 0.0f, 1.0f, 1234);
        SQW_Glow a = Glow(), b = Glow();
        std::vector<float> lengths;
        // a reaches the end of its cycles at every step, b every other step.
        for (int step = 1; step <= 6; ++step) {
            const float t = 10.0f * static_cast<float>(step);
            animation.AnimateAlpha(t, &a);
            lengths.push_back(a.m_fCycleLength);
            if (step % 2 == 0) {
                animation.AnimateAlpha(t, &b);
                lengths.push_back(b.m_fCycleLength);
            }
        }
        return lengths;
    };
    const std::vector<float> first = run();
    EXPECT_EQ(run(), first);
    int32_t state = 1234;
    ASSERT_EQ(first.size(), 9u);
    for (float length : first) EXPECT_EQ(length, 0.75f + 2.0f * 1.0f * QW_Rand(state));
}

TEST(GlowAnimation, EachGlowKeepsItsOwnCycle) {
    CQW_GlowAnimation animation;
    animation.SetRandomStep(1.0f, 1.0f, 0.0f, 0.0f, 2.0f, 99);
    SQW_Glow a = Glow(), b = Glow();
    animation.AnimateAlpha(0.01f, &a);  // each draws its first off time
    animation.AnimateAlpha(0.01f, &b);
    const float offA = a.m_fCycleLength - 2.0f, offB = b.m_fCycleLength - 2.0f;
    ASSERT_GT(std::fabs(offA - offB), 0.01f);
    // In turn, each rises after its own off time, within its own cycle.
    for (int k = 0; k < 2; ++k) {
        EXPECT_NEAR(animation.AnimateAlpha(offB + 0.0005f, &b), 0.5f, 1e-3f);
        EXPECT_NEAR(animation.AnimateAlpha(offA + 0.0005f, &a), 0.5f, 1e-3f);
    }
    EXPECT_EQ(a.m_fCycleLength - 2.0f, offA);
    EXPECT_EQ(b.m_fCycleLength - 2.0f, offB);
}

// A static glow at the animation's half way point is drawn at half its size and alpha,
// on the running race's clock; without a race the clock stands at 0.
TEST_F(GlowView, TheAnimationScalesAStaticGlowsSizeAndAlpha) {
    GlwWrite::SGroup steady = OneGlow("Steady", 0, GlwWrite::SVector{0.0f, 0.0f, 10.0f});
    GlwWrite::SGroup pulsing = steady;
    pulsing.name = "Pulsing";
    pulsing.animation = "RandomStep";
    pulsing.timing = GlwWrite::STiming{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0};
    GlwWrite::SFile file;
    file.groups = {steady, pulsing};
    Put("Track.glw", file);
    CQW_GlowGroup* a = Read("Track.glw");
    CQW_GlowGroup* b = world->GetGlowManager()->GetGroup(1);
    ASSERT_TRUE(a && b);
    RaceClock clock(0.0005f);
    Update();
    const float value = b->GetAnimation().AnimateAlpha(0.0005f, b->GetGlow(0));
    ASSERT_NEAR(value, 0.5f, 1e-3f);
    const float full = Corner(*a, 0, 2).x - Corner(*a, 0, 0).x;
    EXPECT_NEAR(Corner(*b, 0, 2).x - Corner(*b, 0, 0).x, value * full, 1e-5f);
    EXPECT_NEAR(Corner(*a, 0, 0).a, 1.0f, 1e-6f);
    EXPECT_NEAR(Corner(*b, 0, 0).a, static_cast<int>(value * 255.0f) / 255.0f, 1e-6f);
    // No race: the rise has not begun.
    CQW_RunningRace::s_poRace = nullptr;
    Update();
    EXPECT_EQ(Corner(*b, 0, 0).a, 0.0f);
    EXPECT_NEAR(Corner(*a, 0, 0).a, 1.0f, 1e-6f);
}
