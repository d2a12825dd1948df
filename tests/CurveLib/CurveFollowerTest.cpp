// The curve follower over sample nets built in code: stepping, forks, merges, the pool of
// 15 hypotheses, the parameter t, nets that end, and the saved state.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "CurveLib/CQW_CurveFollower.h"
#include "tests/CurveLib/SampleNet.h"

using namespace CurveTest;
using NOX::GVector3;

namespace {

// The samples the active hypotheses stand on, by index.
std::set<int> Held(const CQW_CurveFollower& follower, const SampleNet& net) {
    std::set<int> held;
    for (const CQW_CurveFollowerNode* h = follower.GetFirstActive(); h; h = h->m_poNext) {
        held.insert(net.IndexOf(h->m_poSample));
    }
    return held;
}

// Samples 0..4 along +z every 5 units; at sample 4 (z = 20) three branches of 30 samples
// each: straight on (5..34), to the left (35..64) and to the right (65..94).
void ThreeWayFork(SampleNet& net) {
    net.Line(0, 4, GVector3(0, 0, 0), GVector3(0, 0, 5));
    const float d = 5.0f * std::sqrt(0.5f);
    net.Line(5, 34, GVector3(0, 0, 25), GVector3(0, 0, 5));
    net.Line(35, 64, GVector3(-d, 0, 20 + d), GVector3(-d, 0, d));
    net.Line(65, 94, GVector3(d, 0, 20 + d), GVector3(d, 0, d));
    net.Link(4, 5);
    net.Link(4, 35);
    net.Link(4, 65);
    net.Apply();
}

bool SameSave(const CQW_CurveFollowerSave& a, const CQW_CurveFollowerSave& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

TEST(CurveFollowerTest, NeverStepsOntoASampleOnlyAsNearAsItsOwn) {
    SampleNet net(4);
    net.Line(0, 3, GVector3(0, 0, 0), GVector3(10, 0, 0));
    net.Apply();
    CQW_CurveFollower follower;
    follower.Initialize(net.samples, net.Count(), GVector3(0, 0, 0));
    follower.SetNearestSplineInfo(GVector3(5, 0, 0));
    EXPECT_EQ(follower.GetCurrentSplineInfo(), &net.samples[0]);
    follower.SetNearestSplineInfo(GVector3(5.01f, 0, 0));
    EXPECT_EQ(follower.GetCurrentSplineInfo(), &net.samples[1]);
    // The same going back.
    follower.SetNearestSplineInfo(GVector3(5, 0, 0));
    EXPECT_EQ(follower.GetCurrentSplineInfo(), &net.samples[1]);
    follower.SetNearestSplineInfo(GVector3(4.99f, 0, 0));
    EXPECT_EQ(follower.GetCurrentSplineInfo(), &net.samples[0]);
}

TEST(CurveFollowerTest, ForkOfThreeMakesThreeHypothesesAndFarOnesArePruned) {
    SampleNet net(95);
    ThreeWayFork(net);
    CQW_CurveFollower follower;
    follower.Initialize(net.samples, net.Count(), GVector3(0, 0, 0));
    EXPECT_EQ(follower.GetActiveCount(), 1);
    // Until the car is past the fork the hypotheses spawned there walk back onto it and
    // merge again; past it they stay on their branches.
    float z = 0.0f;
    for (; z <= 24.0f; z += 1.5f) follower.SetNearestSplineInfo(GVector3(0, 0, z));
    EXPECT_EQ(follower.GetActiveCount(), 3);
    const std::set<int> held = Held(follower, net);
    EXPECT_EQ(held.count(5), 1u);
    EXPECT_EQ(held.count(35), 1u);
    EXPECT_EQ(held.count(65), 1u);
    EXPECT_EQ(follower.GetCurrentSplineInfo(), &net.samples[5]);

    // Down the straight branch: the side ones come nearest at 45 degrees, so they stay
    // until the car is about 85 units past the fork.
    for (; z <= 20.0f + 80.0f; z += 1.5f) follower.SetNearestSplineInfo(GVector3(0, 0, z));
    EXPECT_EQ(follower.GetActiveCount(), 3);
    for (; z <= 20.0f + 90.0f; z += 1.5f) follower.SetNearestSplineInfo(GVector3(0, 0, z));
    EXPECT_EQ(follower.GetActiveCount(), 1);
    const float last = z - 1.5f;
    EXPECT_EQ(follower.GetCurrentSplineInfo(), &net.samples[5 + int((last - 25.0f) / 5.0f + 0.5f)]);
}

TEST(CurveFollowerTest, HypothesesThatMeetAfterAMergeBecomeOne) {
    // A fork at sample 4 into two lanes 4 units apart that merge again at sample 15.
    SampleNet net(21);
    net.Line(0, 4, GVector3(0, 0, 0), GVector3(0, 0, 5));
    net.Line(5, 9, GVector3(2, 0, 25), GVector3(0, 0, 5));
    net.Line(10, 14, GVector3(-2, 0, 25), GVector3(0, 0, 5));
    net.Line(15, 20, GVector3(0, 0, 50), GVector3(0, 0, 5));
    net.Link(4, 5);
    net.Link(4, 10);
    net.Link(9, 15);
    net.Link(14, 15);
    net.Apply();
    CQW_CurveFollower follower;
    follower.Initialize(net.samples, net.Count(), GVector3(0, 0, 0));
    float z = 0.0f;
    for (; z <= 30.0f; z += 2.0f) follower.SetNearestSplineInfo(GVector3(0, 0, z));
    ASSERT_EQ(follower.GetActiveCount(), 2);
    CQW_CurveFollowerSave save;
    follower.SaveCurveFollower(&save);
    // The hypothesis spawned at the fork stands first in the list; the one that forked
    // (node 0) went on along the first lane.
    EXPECT_EQ(save.m_iActiveHead, 1);
    EXPECT_EQ(save.m_aNodes[0].m_iSample, 6);
    for (; z <= 60.0f; z += 2.0f) follower.SetNearestSplineInfo(GVector3(0, 0, z));
    EXPECT_EQ(follower.GetActiveCount(), 1);
    follower.SaveCurveFollower(&save);
    EXPECT_EQ(save.m_iActiveHead, 0);  // the earlier one went
    EXPECT_EQ(save.m_iFreeHead, 1);
}

TEST(CurveFollowerTest, FifteenHypothesesAtMostAndTheForkingOneMovesOn) {
    // Sample 0 forks to 20 dead-end samples, 1..20, spread on a line ahead of it.
    SampleNet net(21);
    net.Place(0, GVector3(0, 0, 0));
    for (int i = 1; i <= 20; ++i) {
        net.Place(i, GVector3(float(i - 11), 0, 10));
        net.Link(0, i);
    }
    net.Apply();
    CQW_CurveFollower follower;
    follower.Initialize(net.samples, net.Count(), GVector3(0, 0, 1));
    follower.SetNearestSplineInfo(GVector3(0, 0, 10));
    EXPECT_EQ(follower.GetActiveCount(), 15);
    std::set<int> expected;
    for (int i = 1; i <= 15; ++i) expected.insert(i);
    EXPECT_EQ(Held(follower, net), expected);
    CQW_CurveFollowerSave save;
    follower.SaveCurveFollower(&save);
    EXPECT_EQ(save.m_aNodes[0].m_iSample, 1);  // the forking hypothesis took the first successor
    EXPECT_EQ(save.m_iFreeHead, -1);
    EXPECT_EQ(follower.GetCurrentSplineInfo(), &net.samples[11]);
}

TEST(CurveFollowerTest, ParameterIsMeasuredFromThePredecessor) {
    SampleNet net(5);
    net.Line(0, 2, GVector3(0, 0, 0), GVector3(10, 0, 0));
    net.Place(3, GVector3(50, 0, 0));  // 3 and 4 coincide
    net.Place(4, GVector3(50, 0, 0));
    net.Link(2, 3);
    net.Link(3, 4);
    net.Apply();
    CQW_CurveFollower follower;
    // Behind sample 1: negative.
    follower.Initialize(net.samples, net.Count(), GVector3(9, 0, 0));
    EXPECT_EQ(follower.GetCurrentSplineInfo(), &net.samples[1]);
    EXPECT_FLOAT_EQ(follower.GetCurrentSplineTime(), -0.1f);
    EXPECT_EQ(follower.GetPreviusSplineInfo(), &net.samples[0]);
    follower.SetNearestSplineInfo(GVector3(12, 3, 0));
    EXPECT_FLOAT_EQ(follower.GetCurrentSplineTime(), 0.2f);
    // The first sample has no predecessor, and a sample on top of its predecessor gives
    // no direction: t is 0 there.
    follower.Reset(&net.samples[0], GVector3(-4, 0, 0));
    EXPECT_EQ(follower.GetCurrentSplineTime(), 0.0f);
    EXPECT_EQ(follower.GetPreviusSplineInfo(), nullptr);
    follower.Reset(&net.samples[4], GVector3(52, 0, 0));
    EXPECT_EQ(follower.GetCurrentSplineInfo(), &net.samples[4]);
    EXPECT_EQ(follower.GetCurrentSplineTime(), 0.0f);
    // The lateral distance is measured along the sample's side direction (+x by default).
    EXPECT_EQ(follower.GetDistanceFromSpline(GVector3(53, 0, 1)), 3.0f);
}

TEST(CurveFollowerTest, NetThatEndsHoldsTheFollowerAtItsEnds) {
    SampleNet net(4);
    net.Line(0, 3, GVector3(0, 0, 0), GVector3(0, 0, 10));
    net.Apply();
    CQW_CurveFollower follower;
    follower.Initialize(net.samples, net.Count(), GVector3(0, 0, 12));
    for (float z : {40.0f, 90.0f, 500.0f}) follower.SetNearestSplineInfo(GVector3(0, 0, z));
    EXPECT_EQ(follower.GetCurrentSplineInfo(), &net.samples[3]);
    for (float z : {5.0f, -30.0f}) follower.SetNearestSplineInfo(GVector3(0, 0, z));
    EXPECT_EQ(follower.GetCurrentSplineInfo(), &net.samples[0]);
    EXPECT_EQ(follower.GetActiveCount(), 1);
}

TEST(CurveFollowerTest, InitializeFindsTheNearestSample) {
    SampleNet net(3);
    net.Place(0, GVector3(0, 0, 0));
    net.Place(1, GVector3(10, 0, 0));
    net.Place(2, GVector3(-10, 0, 0));
    net.Apply();
    CQW_CurveFollower follower;
    EXPECT_FALSE(follower.IsInitialized());
    follower.SetNearestSplineInfo(GVector3(1, 0, 0));  // unbound: nothing happens
    follower.Initialize(nullptr, 3, GVector3(0, 0, 0));
    follower.Initialize(net.samples, 0, GVector3(0, 0, 0));
    EXPECT_FALSE(follower.IsInitialized());
    EXPECT_EQ(follower.GetCurrentSplineInfo(), nullptr);
    EXPECT_EQ(follower.GetDistanceFromSpline(GVector3(1, 0, 0)), 0.0f);

    follower.Initialize(net.samples, 3, GVector3(0, 0, 10));  // 1 and 2 equally far
    EXPECT_TRUE(follower.IsInitialized());
    EXPECT_EQ(follower.GetCurrentSplineInfo(), &net.samples[0]);
    follower.Initialize(net.samples, 3, GVector3(5, 0, 0));  // 0 and 1 equally near: the first
    EXPECT_EQ(follower.GetCurrentSplineInfo(), &net.samples[0]);
    follower.Initialize(net.samples, 3, GVector3(-6, 0, 0));
    EXPECT_EQ(follower.GetCurrentSplineInfo(), &net.samples[2]);
    // Farther than the search's start from every sample, or no position at all: the
    // first sample, never no hypothesis.
    for (float x : {1e6f, std::nanf("")}) {
        follower.Initialize(net.samples, 3, GVector3(x, 0, 0));
        EXPECT_EQ(follower.GetCurrentSplineInfo(), &net.samples[0]);
        follower.SetNearestSplineInfo(GVector3(x, 0, 0));
        EXPECT_EQ(follower.GetActiveCount(), 1);
    }
    follower.Reset(nullptr, GVector3(0, 0, 0));
    EXPECT_EQ(follower.GetCurrentSplineInfo(), &net.samples[0]);
    EXPECT_EQ(follower.GetSelectionMode(), 0);
}

TEST(CurveFollowerTest, SavedStateComesBackWithItsNulls) {
    SampleNet net(95);
    ThreeWayFork(net);
    CQW_CurveFollower unbound;
    CQW_CurveFollowerSave save;
    unbound.SaveCurveFollower(&save);
    EXPECT_EQ(save.m_iActiveCount, 0);
    EXPECT_EQ(save.m_iActiveHead, -1);
    EXPECT_EQ(save.m_iCurrentSample, -1);
    EXPECT_EQ(save.m_aNodes[14].m_iNext, -1);
    EXPECT_EQ(save.m_aNodes[0].m_iSample, -1);

    CQW_CurveFollower follower;
    follower.Initialize(net.samples, net.Count(), GVector3(0, 0, 0));
    for (float z = 0.0f; z <= 24.0f; z += 1.5f) follower.SetNearestSplineInfo(GVector3(0, 0, z));
    ASSERT_EQ(follower.GetActiveCount(), 3);
    follower.SaveCurveFollower(&save);
    // A null next link and a null current sample are -1 and come back as null.
    save.m_iCurrentSample = -1;
    CQW_CurveFollower copy;
    copy.Initialize(net.samples, net.Count(), GVector3(0, 0, 60));
    ASSERT_TRUE(copy.RestoreCurveFollower(&save));
    EXPECT_EQ(copy.GetCurrentSplineInfo(), nullptr);
    EXPECT_EQ(copy.GetActiveCount(), 3);
    CQW_CurveFollowerSave again;
    copy.SaveCurveFollower(&again);
    EXPECT_TRUE(SameSave(again, save));
    int nullNext = 0;
    for (const CQW_CurveFollowerNode* h = copy.GetFirstActive(); h; h = h->m_poNext) nullNext += h->m_poNext == nullptr;
    EXPECT_EQ(nullNext, 1);

    // Restored whole, the copy goes on exactly as the original.
    follower.SaveCurveFollower(&save);
    ASSERT_TRUE(copy.RestoreCurveFollower(&save));
    for (float z = 24.0f; z <= 130.0f; z += 3.0f) {
        const GVector3 pos(0.3f * z - 10.0f, 0, z);
        follower.SetNearestSplineInfo(pos);
        copy.SetNearestSplineInfo(pos);
        EXPECT_EQ(copy.GetCurrentSplineInfo(), follower.GetCurrentSplineInfo());
        EXPECT_EQ(copy.GetCurrentSplineTime(), follower.GetCurrentSplineTime());
        EXPECT_EQ(copy.GetActiveCount(), follower.GetActiveCount());
    }

    // An unbound state restores too.
    unbound.SaveCurveFollower(&save);
    ASSERT_TRUE(copy.RestoreCurveFollower(&save));
    EXPECT_FALSE(copy.IsInitialized());
    EXPECT_EQ(copy.GetCurrentSplineInfo(), nullptr);
}

TEST(CurveFollowerTest, StateWithLinksOutsideTheFollowerRestoresNothing) {
    SampleNet net(95);
    ThreeWayFork(net);
    CQW_CurveFollower follower;
    follower.Initialize(net.samples, net.Count(), GVector3(0, 0, 0));
    for (float z = 0.0f; z <= 24.0f; z += 1.5f) follower.SetNearestSplineInfo(GVector3(0, 0, z));
    CQW_CurveFollowerSave good;
    follower.SaveCurveFollower(&good);
    ASSERT_EQ(good.m_iActiveCount, 3);
    ASSERT_TRUE(follower.RestoreCurveFollower(&good));
    const int head = good.m_iActiveHead;
    const int second = good.m_aNodes[head].m_iNext;
    const int third = good.m_aNodes[second].m_iNext;

    struct Case {
        const char* what;
        void (*edit)(CQW_CurveFollowerSave&, int head, int second, int third);
    };
    const Case cases[] = {
        {"sample past the array", [](CQW_CurveFollowerSave& s, int h, int, int) { s.m_aNodes[h].m_iSample = 95; }},
        {"sample below -1", [](CQW_CurveFollowerSave& s, int, int, int) { s.m_aNodes[7].m_iSample = -2; }},
        {"current past the array", [](CQW_CurveFollowerSave& s, int, int, int) { s.m_iCurrentSample = 1000; }},
        {"next node 15", [](CQW_CurveFollowerSave& s, int, int, int t) { s.m_aNodes[t].m_iNext = 15; }},
        {"free node's link", [](CQW_CurveFollowerSave& s, int, int, int) { s.m_aNodes[9].m_iPrev = -7; }},
        {"active head 15", [](CQW_CurveFollowerSave& s, int, int, int) { s.m_iActiveHead = 15; }},
        {"free head 20", [](CQW_CurveFollowerSave& s, int, int, int) { s.m_iFreeHead = 20; }},
        {"count 16", [](CQW_CurveFollowerSave& s, int, int, int) { s.m_iActiveCount = 16; }},
        {"count -1", [](CQW_CurveFollowerSave& s, int, int, int) { s.m_iActiveCount = -1; }},
        {"count short of the list", [](CQW_CurveFollowerSave& s, int, int, int) { s.m_iActiveCount = 2; }},
        {"active list loops", [](CQW_CurveFollowerSave& s, int h, int, int t) { s.m_aNodes[t].m_iNext = h; }},
        {"node in both lists", [](CQW_CurveFollowerSave& s, int h, int, int) { s.m_iFreeHead = h; }},
        {"active node without sample", [](CQW_CurveFollowerSave& s, int, int sec, int) { s.m_aNodes[sec].m_iSample = -1; }},
        {"back link astray", [](CQW_CurveFollowerSave& s, int h, int, int t) { s.m_aNodes[t].m_iPrev = h; }},
        {"free list loops", [](CQW_CurveFollowerSave& s, int, int, int) { s.m_aNodes[14].m_iNext = s.m_iFreeHead; }},
    };
    for (const Case& c : cases) {
        CQW_CurveFollowerSave bad = good;
        c.edit(bad, head, second, third);
        EXPECT_FALSE(follower.RestoreCurveFollower(&bad)) << c.what;
        CQW_CurveFollowerSave after;
        follower.SaveCurveFollower(&after);
        EXPECT_TRUE(SameSave(after, good)) << c.what;
    }
    CQW_CurveFollower unbound;
    EXPECT_FALSE(unbound.RestoreCurveFollower(&good));  // no samples to point into
    EXPECT_FALSE(follower.RestoreCurveFollower(nullptr));
}
