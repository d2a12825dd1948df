// The two walks over a whole sample net.
#include <gtest/gtest.h>

#include <vector>

#include "CurveLib/CQW_CurveFollower.h"
#include "tests/CurveLib/SampleNet.h"

using namespace CurveTest;
using NOX::GVector3;

namespace {

// Runs the forward and the backward-waiting walk of CQW_CurveFollower over hand-linked nets and
// checks the order in which samples are reached. The walks get Record as callback, which appends
// the index to the Visits passed as user pointer. Record also compares the walk's first pointer
// with Visits::first, so a test must set that field to its net's array before walking.
struct Visits {
    std::vector<int> order;
    CQW_SplineInfo* first = nullptr;
};

void Record(CQW_SplineInfo* sample, void* user, CQW_SplineInfo* first, int index) {
    Visits& visits = *static_cast<Visits*>(user);
    EXPECT_EQ(first, visits.first);
    EXPECT_EQ(sample, first + index);
    visits.order.push_back(index);
}

// Both ends are included and may run downwards: Range(25, 21) gives 25, 24, 23, 22, 21.
std::vector<int> Range(int from, int to) {
    std::vector<int> r;
    for (int i = from; from <= to ? i <= to : i >= to; from <= to ? ++i : --i) r.push_back(i);
    return r;
}

std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A lap whose only fork is at sample 10: branches 11..15 and 16..20 merge at 21, and
// 21..25 lead back to 0. Sample 26 hangs off nothing and is never reached.
void ForkedLap(SampleNet& net) {
    net.Chain(0, 10);
    // Link order matters to the expected results: 11 comes before 16 here, and 15 before 20 into
    // sample 21 below, so the branch 11..15 is walked first in both directions.
    net.Link(10, 11);
    net.Link(10, 16);
    net.Chain(11, 15);
    net.Chain(16, 20);
    net.Link(15, 21);
    net.Link(20, 21);
    net.Chain(21, 25);
    net.Link(25, 0);
    for (int i = 0; i < net.Count(); ++i) net.Place(i, GVector3(float(i), 0, 0));
    net.Apply();
}

}  // namespace

TEST(SampleWalksTest, ForwardWalkTakesEachForkBranchInTurn) {
    SampleNet net(27);
    ForkedLap(net);
    Visits visits;
    visits.first = net.samples;
    CQW_CurveFollower::ExecuteFunctionOnSamplesOnForward(&Record, &visits, net.samples, net.Count());
    // After 25 the walk meets 0 again, then returns for the waiting branch at 16, which ends at 20
    // because 21 is already visited.
    EXPECT_EQ(visits.order, Join({Range(0, 15), Range(21, 25), Range(16, 20)}));
}

TEST(SampleWalksTest, BackwardWalkProcessesAForkAfterBothBranchesBehindIt) {
    SampleNet net(27);
    ForkedLap(net);
    Visits visits;
    visits.first = net.samples;
    CQW_CurveFollower::ExecuteFunctionOnSamplesOnBackwardWaiting(&Record, &visits, net.samples, net.Count());
    // After 15..11 the walk can't go on to 10, whose other successor 16 is still open; once 20..16
    // is done, 10 down to 1 follow.
    EXPECT_EQ(visits.order, Join({{0}, Range(25, 21), Range(15, 11), Range(20, 16), Range(10, 1)}));
}

TEST(SampleWalksTest, WalksOverNetsThatEndOrAreEmpty) {
    // 0 -> 1 -> 2, with 1 also forking to a dead end 3; nothing leads into 0.
    SampleNet net(4);
    net.Link(0, 1);
    net.Link(1, 2);
    net.Link(1, 3);
    net.Apply();
    Visits visits;
    visits.first = net.samples;
    CQW_CurveFollower::ExecuteFunctionOnSamplesOnForward(&Record, &visits, net.samples, net.Count());
    EXPECT_EQ(visits.order, (std::vector<int>{0, 1, 2, 3}));
    visits.order.clear();
    CQW_CurveFollower::ExecuteFunctionOnSamplesOnBackwardWaiting(&Record, &visits, net.samples, net.Count());
    // Sample 0 has no predecessor, so the backward walk ends where it starts.
    EXPECT_EQ(visits.order, (std::vector<int>{0}));
    visits.order.clear();
    // A zero count, a null array and a null callback must each end the walk without a visit.
    CQW_CurveFollower::ExecuteFunctionOnSamplesOnForward(&Record, &visits, net.samples, 0);
    CQW_CurveFollower::ExecuteFunctionOnSamplesOnBackwardWaiting(&Record, &visits, nullptr, 4);
    CQW_CurveFollower::ExecuteFunctionOnSamplesOnForward(nullptr, &visits, net.samples, 4);
    EXPECT_TRUE(visits.order.empty());
}

TEST(SampleWalksTest, LongChainsOfForksWalkWithoutDeepRecursion) {
    // 20000 forks in a row, each with a one-sample side branch that rejoins the chain.
    const int forks = 20000;
    SampleNet net(2 * forks + 1);
    for (int f = 0; f < forks; ++f) {
        // The chain link is added before the side link, so side branches pile up as waiting work
        // while the walk follows the chain.
        net.Link(2 * f, 2 * f + 2);
        net.Link(2 * f, 2 * f + 1);
        net.Link(2 * f + 1, 2 * f + 2);
    }
    net.Apply();
    Visits visits;
    visits.first = net.samples;
    CQW_CurveFollower::ExecuteFunctionOnSamplesOnForward(&Record, &visits, net.samples, net.Count());
    EXPECT_EQ(visits.order.size(), size_t(net.Count()));

    // The same the other way round, ending at sample 0: walking back from it, every sample
    // comes after all of its successors.
    SampleNet back(2 * forks + 1);
    // Sample 2, for instance, leads to 0 both directly and through 1, so it has to wait for 1.
    for (int f = 0; f < forks; ++f) {
        back.Link(2 * f + 2, 2 * f);
        back.Link(2 * f + 2, 2 * f + 1);
        back.Link(2 * f + 1, 2 * f);
    }
    back.Apply();
    visits.order.clear();
    visits.first = back.samples;
    CQW_CurveFollower::ExecuteFunctionOnSamplesOnBackwardWaiting(&Record, &visits, back.samples, back.Count());
    ASSERT_EQ(visits.order.size(), size_t(back.Count()));
    // Maps a sample to its place in the visiting order; -1 marks one not visited, which fails the
    // comparison below if it has successors.
    std::vector<int> when(back.Count(), -1);
    for (size_t k = 0; k < visits.order.size(); ++k) when[visits.order[k]] = int(k);
    for (int i = 0; i < back.Count(); ++i) {
        for (int n = 0; n < back.samples[i].GetNumNext(); ++n) {
            EXPECT_LT(when[back.samples[i].GetNext(n, back.samples) - back.samples], when[i]) << i;
        }
    }
}
