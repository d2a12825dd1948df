// Positions on a curve graph moved by arc length, the free normal, and when the main-loop
// distances are recomputed.
#include <gtest/gtest.h>

#include <cmath>

#include "CurveLib/CQW_HermiteCurveCalculator.h"
#include "CurveLib/CQW_HermiteCurveGraphIndex.h"
#include "tests/CurveLib/CurveTestSupport.h"

using namespace CurveTest;

namespace {

// The arc length from the index's start node to its parameter.
float WalkedOnBranch(const CQW_HermiteCurveGraphIndex& index) {
    const CQW_HermiteCurveGraphNode& a = *index.GetStartNode();
    const CQW_HermiteCurveGraphNode& b = *index.GetEndNode();
    // The stretch measured runs from node a's own position at parameter 0 to the point computed at
    // the index's parameter. Both end points are passed in beside the parameters, so they have to
    // belong to 0 and GetTime().
    return CQW_HermiteCurveCalculator::CalculateLengthPrecalculated(
        a, b, 0.0f, index.GetTime(), a.m_vPosition, CQW_HermiteCurveCalculator::CalculatePoint(a, b, index.GetTime()));
}

// Each test starts on a freshly loaded loop 0 -> 1 -> 2 -> 0 whose three segments were measured
// one by one. The expected positions are built from those lengths. The GetSplineLen call in SetUp
// also leaves the main-loop distances computed, which the last test relies on when it expects
// clear flags.
class GraphIndexTest : public CurveFileTest {
protected:
    void SetUp() override {
        CurveFileTest::SetUp();
        loop = LoadOne(Text(ThreeNodeLoop("loop")));
        l01 = SegmentLength(*loop, 0, 1);
        l12 = SegmentLength(*loop, 1, 2);
        l20 = SegmentLength(*loop, 2, 0);
        length = loop->GetSplineLen(0);
    }
    // Puts an index at parameter t of the branch between two nodes of the loop. The index refers
    // to the nodes and the graph held by the fixture, so it must not outlive the test.
    CQW_HermiteCurveGraphIndex At(int start, int end, float t) {
        CQW_HermiteCurveGraphIndex index;
        index.Set(t, loop->GetNode(start), loop->GetNode(end), loop.get());
        return index;
    }
    // Compares nodes by address, so a branch of equal shape elsewhere would not pass. It is called
    // after moves that succeeded, and those leave the cached length at -1.
    void ExpectOn(const CQW_HermiteCurveGraphIndex& index, int start, int end, float walked) {
        EXPECT_EQ(index.GetStartNode(), loop->GetNode(start));
        EXPECT_EQ(index.GetEndNode(), loop->GetNode(end));
        // The parameter starts the 0.01-unit chord in which the length is reached.
        EXPECT_NEAR(WalkedOnBranch(index), walked, 0.011f);
        EXPECT_EQ(index.GetCachedLength(), -1.0f);
    }

    std::unique_ptr<CQW_HermiteCurveGraph> loop;
    float l01 = 0, l12 = 0, l20 = 0, length = 0;
};

}  // namespace

TEST_F(GraphIndexTest, MovesForwardOntoTheNextBranches) {
    CQW_HermiteCurveGraphIndex index = At(0, 1, 0.0f);
    // The move passes node 1 and has 2 units left for branch 1 -> 2. The next one, l12 long, uses
    // up the remaining l12 - 2 there and ends 2 units into 2 -> 0.
    EXPECT_EQ(index.IncrementLengthAlongBranch(l01 + 2.0f, 0), 1);
    ExpectOn(index, 1, 2, 2.0f);
    EXPECT_EQ(index.IncrementLengthAlongBranch(l12, 0), 1);
    ExpectOn(index, 2, 0, 2.0f);
    // From inside a branch: the walked part counts.
    CQW_HermiteCurveGraphIndex mid = At(0, 1, 0.5f);
    // Measured before the move, because the move overwrites the index's parameter.
    const float before = WalkedOnBranch(mid);
    EXPECT_EQ(mid.IncrementLengthAlongBranch(1.0f, 0), 1);
    ExpectOn(mid, 0, 1, before + 1.0f);
}

TEST_F(GraphIndexTest, NegativeLengthWrapsToTheBranchBehind) {
    CQW_HermiteCurveGraphIndex index = At(0, 1, 0.0f);
    // From node 0, going back 1.5 is the same as going forward length - 1.5. That point lies on
    // the closing branch 2 -> 0, l20 - 1.5 after node 2.
    EXPECT_EQ(index.IncrementLengthAlongBranch(-1.5f, 0), 1);
    ExpectOn(index, 2, 0, l20 - 1.5f);
}

TEST_F(GraphIndexTest, LengthsBeyondOneLoopWrapWhole) {
    struct Case {
        float move;
        float same;
    };
    // Each long move is paired with the short one left after whole loops are taken off: 2 * length
    // + 3 must land where 3 lands, and -(length + 3) where -3 lands. The parameters are compared
    // loosely because taking loops off a large float loses some low bits.
    const Case cases[] = {{2 * length + 3.0f, 3.0f}, {-(length + 3.0f), -3.0f}, {5 * length + 3.0f, 3.0f}};
    for (const Case& c : cases) {
        CQW_HermiteCurveGraphIndex far = At(0, 1, 0.0f), near = At(0, 1, 0.0f);
        EXPECT_EQ(far.IncrementLengthAlongBranch(c.move, 0), 1) << c.move;
        EXPECT_EQ(near.IncrementLengthAlongBranch(c.same, 0), 1) << c.move;
        EXPECT_EQ(far.GetStartNode(), near.GetStartNode()) << c.move;
        EXPECT_NEAR(far.GetTime(), near.GetTime(), 2e-3) << c.move;
    }
}

TEST_F(GraphIndexTest, GraphWithoutLoopLengthAnswersZero) {
    Writer::SGraph one = ThreeNodeLoop("one");
    // With one node and no branches the loop length is 0, so there is nothing to wrap a distance
    // by. The move must answer 0 and leave the parameter as it was.
    one.nodes.resize(1);
    one.nodes[0].adjacencies.clear();
    auto single = LoadOne(Text(one));
    CQW_HermiteCurveGraphIndex index;
    index.Set(0.25f, single->GetNode(0), single->GetNode(0), single.get());
    EXPECT_EQ(index.IncrementLengthAlongBranch(1.0f, 0), 0);
    EXPECT_EQ(index.GetTime(), 0.25f);
    // An index that was never set has no graph or nodes to move on: the move answers 0 and the
    // point asked for is the origin.
    CQW_HermiteCurveGraphIndex unset;
    EXPECT_EQ(unset.IncrementLengthAlongBranch(1.0f, 0), 0);
    EXPECT_EQ(loop->CalculatePoint(unset), GVector3(0.0f, 0.0f, 0.0f));
}

TEST_F(GraphIndexTest, BranchNumberChoosesTheWayAndAMissingOneStops) {
    // 0 -> 1; node 1 forks to 2 (branch 0) and 3 (branch 1); both come back to 0. The main
    // loop takes the last branches: 0 -> 1 -> 3 -> 0.
    Writer::SGraph fork = ThreeNodeLoop("fork");
    // The order in this list gives the branch numbers used below: 0 leads to node 2, 1 leads to
    // node 3.
    fork.nodes[1].adjacencies = {2, 3};
    fork.nodes.push_back(Node(GVector3(14.0f, 0.0f, 12.0f), GVector3(-6.0f, 0.0f, 6.0f), {0}));
    auto g = LoadOne(Text(fork));
    const float l13 = SegmentLength(*g, 1, 3);
    EXPECT_EQ(g->GetSplineLen(0), SegmentLength(*g, 0, 1) + l13 + SegmentLength(*g, 3, 0));
    CQW_HermiteCurveGraphIndex index;
    index.Set(0.0f, g->GetNode(0), g->GetNode(1), g.get());
    EXPECT_EQ(index.IncrementLengthAlongBranch(SegmentLength(*g, 0, 1) + 1.0f, 1), 1);
    EXPECT_EQ(index.GetStartNode(), g->GetNode(1));
    EXPECT_EQ(index.GetEndNode(), g->GetNode(3));

    // Node 1 has no branch 2: the position cannot go on and stays where it got to.
    index.Set(0.5f, g->GetNode(0), g->GetNode(1), g.get());
    // Starting halfway, a move of one full segment must leave node 1 by the branch asked for. The
    // failed move changes neither the nodes nor the parameter.
    EXPECT_EQ(index.IncrementLengthAlongBranch(SegmentLength(*g, 0, 1), 2), 0);
    EXPECT_EQ(index.GetStartNode(), g->GetNode(0));
    EXPECT_EQ(index.GetEndNode(), g->GetNode(1));
    EXPECT_EQ(index.GetTime(), 0.5f);
}

TEST_F(GraphIndexTest, OpenChainEndsTheSearch) {
    auto chain = LoadOne(Text(ThreeNodeChain("chain")));
    const float total = chain->GetSplineLen(0);
    CQW_HermiteCurveGraphIndex index;
    index.Set(0.5f, chain->GetNode(1), chain->GetNode(2), chain.get());
    // Wrapped past the chain's length the distance lies before this branch, 0.5 from
    // node 0; the search forward meets node 2, which leads nowhere.
    const float here = SegmentLength(*chain, 0, 1) + WalkedOnBranch(index);
    // With both segments 10 long and the index 5 into the second, for example, here is 15 and the
    // move is 20 - 15 + 0.5 = 5.5. The sum 20.5 wraps to 0.5, which is on branch 0 -> 1.
    EXPECT_EQ(index.IncrementLengthAlongBranch(total - here + 0.5f, 0), 0);
    EXPECT_EQ(index.GetStartNode(), chain->GetNode(1));
    EXPECT_EQ(index.GetEndNode(), chain->GetNode(2));
}

TEST_F(GraphIndexTest, FreeNormalTurnsBetweenTheNodeNormals) {
    struct Case {
        GVector3 a, b;
        float t;
        GVector3 expected;
    };
    const float h = std::sqrt(0.5f);
    // The lengths of the node normals must not weigh in the turn. Mixed as they stand, (0, 2, 0)
    // and (0, 0, 3) would give (0, 1, 1.5) at 0.5, which leans to z as (0, 0.555, 0.832) instead
    // of (0, h, h).
    const Case cases[] = {
        {GVector3(0, 1, 0), GVector3(0, 1, 0), 0.0f, GVector3(0, 1, 0)},
        {GVector3(0, 1, 0), GVector3(0, 1, 0), 0.5f, GVector3(0, 1, 0)},
        {GVector3(0, 1, 0), GVector3(0, 1, 0), 1.0f, GVector3(0, 1, 0)},
        {GVector3(1, 0, 0), GVector3(0, 0, 1), 0.0f, GVector3(1, 0, 0)},
        {GVector3(1, 0, 0), GVector3(0, 0, 1), 1.0f, GVector3(0, 0, 1)},
        {GVector3(1, 0, 0), GVector3(0, 0, 1), 0.5f, GVector3(h, 0, h)},
        {GVector3(0, 2, 0), GVector3(0, 0, 3), 0.5f, GVector3(0, h, h)},  // normalised first
        {GVector3(0, -1, 0), GVector3(0, -1, 0), 0.3f, GVector3(0, -1, 0)},
    };
    for (const Case& c : cases) {
        CQW_HermiteCurveGraphNode& a = *loop->GetNode(0);
        CQW_HermiteCurveGraphNode& b = *loop->GetNode(1);
        a.m_vNormal = c.a;
        b.m_vNormal = c.b;
        const GVector3 n = loop->CalculateFreeNormal(At(0, 1, c.t));
        EXPECT_NEAR(n.x, c.expected.x, 1e-5f) << c.t;
        EXPECT_NEAR(n.y, c.expected.y, 1e-5f) << c.t;
        EXPECT_NEAR(n.z, c.expected.z, 1e-5f) << c.t;
    }
    EXPECT_EQ(loop->CalculateFreeNormal(CQW_HermiteCurveGraphIndex()), GVector3(0.0f, 1.0f, 0.0f));
}

TEST_F(GraphIndexTest, DistancesAreKeptUntilMarkedStale) {
    EXPECT_EQ(loop->GetDirtyFlags(), 0u);
    CQW_HermiteCurveGraphNode& moved = *loop->GetNode(1);
    // Written through the node itself, so the graph is not told of it. Only the two segments that
    // touch node 1 change, which is why l20 can still be used in the sums below.
    moved.m_vPosition.x += 5.0f;
    const float fresh = SegmentLength(*loop, 0, 1) + SegmentLength(*loop, 1, 2) + l20;
    // If the move left the length the same, a kept answer could not be told from a recomputed one.
    ASSERT_NE(fresh, length);
    // Nothing said the node moved: the kept distances answer.
    EXPECT_EQ(loop->GetSplineLen(0), length);
    EXPECT_EQ(loop->GetSplineLen(0x08), length);
    // Whatever the flags of the marking and of the query, the next query recomputes, as
    // it would had the flags never been cleared.
    for (unsigned int mark : {0u, 1u, 2u, 4u, 8u, 0x10u, 0x20u, 0x80000000u}) {
        for (unsigned int query : {0u, 8u, 0x10u, 0x20u}) {
            // Brings the distances up to date first, so that only the mark made in this round can
            // cause the recomputing. The step of 1 unit after it gives each round a new length to
            // find.
            loop->GetSplineLen(0);
            moved.m_vPosition.x += 1.0f;
            const float expected = SegmentLength(*loop, 0, 1) + SegmentLength(*loop, 1, 2) + l20;
            loop->SetDirtySpline(mark);
            EXPECT_EQ(loop->GetSplineLen(query), expected) << mark << " " << query;
            // The query refreshes the distances stored in the nodes as well as the total.
            EXPECT_EQ(loop->GetNode(2)->GetLoopDistance(), SegmentLength(*loop, 0, 1) + SegmentLength(*loop, 1, 2));
        }
    }
    loop->SetDirtySpline(0x08);
    EXPECT_EQ(loop->GetNodeDistance(loop->GetNode(0), loop->GetNode(1)), SegmentLength(*loop, 0, 1));
    loop->Clear();
    // 26 is 0x1A, the bits 0x02, 0x08 and 0x10 together: a cleared graph is stale again, and its
    // next query finds no nodes and gives 0.
    EXPECT_EQ(loop->GetDirtyFlags(), 26u);
    EXPECT_EQ(loop->GetSplineLen(0x10), 0.0f);
}
