// One message of the overlay message queue: a kind of in-race achievement, how many
// times it happened and the XP it earned, with its display times copied from the kind's
// properties. The queue keeps a fixed pool of them and links the waiting ones.
#pragma once
#include <cstdint>

struct CQW_OverprintMessage {
    // Puts the message back in the free state.
    void Free() {
        iKind = -1;
        fDesiredTime = 1000.0f;
        fMinimumTime = 500.0f;
        fLifeTime = 0.0f;
        iPriority = 2;
        fEnqueueTime = 0.0f;
        fStartTime = 0.0f;
        poPrev = poNext = nullptr;
        uCount = 0;
        uValue = 0;
        bAccumulate = true;
        fMultiplier = 1.0f;
    }
    bool IsFree() const { return iKind < 0; }

    int32_t iKind = -1;
    float fDesiredTime = 1000.0f;
    float fMinimumTime = 500.0f;
    float fLifeTime = 0.0f;
    int32_t iPriority = 2;
    float fEnqueueTime = 0.0f;
    float fStartTime = 0.0f;
    CQW_OverprintMessage* poPrev = nullptr;
    CQW_OverprintMessage* poNext = nullptr;
    uint32_t uCount = 0;
    uint32_t uValue = 0;
    bool bAccumulate = true;
    float fMultiplier = 1.0f;
};
