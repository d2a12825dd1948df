// A curve follower's state with every link as an index, so that it can be copied into
// the AI driver's replay record: node links are positions in the follower's 15 nodes,
// samples positions in the sample array, and -1 stands for null.
#pragma once
#include <cstdint>

struct CQW_CurveFollowerSave {
    static constexpr int kNumNodes = 15;

    struct SNode {
        int32_t m_iNext;
        int32_t m_iPrev;
        int32_t m_iSample;
    };

    int32_t m_iActiveCount;
    SNode m_aNodes[kNumNodes];
    int32_t m_iActiveHead;
    int32_t m_iFreeHead;
    float m_fT;
    int32_t m_iCurrentSample;
    int32_t m_iSelectionMode;
};
