// Per-frame timing accumulators: for each measured entry a running total, the smallest
// and the largest sample and the number of samples. The frame loop resets it first thing
// in every frame. Nothing in the game adds entries yet, so each reset finds none; the
// accumulator and its reset are part of the frame all the same.
#pragma once
#include "Core/CGrowableArray.h"
#include "Platform/OS/OS.h"

namespace NOX {

class CRTProfilerAcc {
public:
    struct SEntry {
        u64 m_uiTotal = 0;
        u64 m_uiMin = ~u64(0);
        u64 m_uiMax = 0;
        u32 m_uiCount = 0;
        // Not touched by Reset.
        const char* m_szName = nullptr;
    };
    typedef CGrowableArray<SEntry, 8> EntryArray;

    // Room for 5 entries, none in use.
    CRTProfilerAcc();
    virtual ~CRTProfilerAcc();

    // Under the mutex: every entry in use back to total 0, minimum all bits set,
    // maximum 0, count 0.
    void Reset();

    EntryArray& GetEntries() { return m_Entries; }
    bool IsMutexReady() const { return m_bMutexReady; }

private:
    CRTProfilerAcc(const CRTProfilerAcc&) = delete;
    CRTProfilerAcc& operator=(const CRTProfilerAcc&) = delete;

    EntryArray m_Entries;
    OSMutex m_Mutex;
    bool m_bMutexReady;
};

}  // namespace NOX
