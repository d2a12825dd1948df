// One hypothesis of a curve follower: the sample it stands on, linked into the
// follower's active or free list.
#pragma once
#include "Core/GVector3.h"

class CQW_SplineInfo;

class CQW_CurveFollowerNode {
public:
    CQW_CurveFollowerNode();

    // Walks from the node's sample towards pos over single links, stepping only onto a
    // sample strictly nearer pos than the one it stands on. 1: it stands on a fork (two
    // or more successors); -1: walking back, on a merge (two or more predecessors); 0:
    // it stopped, nearest where it is, or at a sample without a successor (walking
    // forward) or predecessor (walking back), where a net that is not a loop ends.
    int FollowSpline(const NOX::GVector3& pos);

    CQW_CurveFollowerNode* m_poNext;
    CQW_CurveFollowerNode* m_poPrev;
    CQW_SplineInfo* m_poSample;
};
