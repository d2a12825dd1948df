/*
 * Sets up the timing entries and their mutex, and clears the samples under that mutex.
 */
#include "Core/CRTProfilerAcc.h"

namespace NOX {

CRTProfilerAcc::CRTProfilerAcc() : m_bMutexReady(false) {
    m_Entries.reserve(5);
    OSInitMutex(&m_Mutex);
    m_bMutexReady = true;
}

CRTProfilerAcc::~CRTProfilerAcc() { m_bMutexReady = false; }

void CRTProfilerAcc::Reset() {
    OSLockMutex(&m_Mutex);
    for (SEntry& e : m_Entries) {
        e.m_uiTotal = 0;
        // The largest u64, so no sample can compare above it.
        e.m_uiMin = ~u64(0);
        e.m_uiMax = 0;
        e.m_uiCount = 0;
    }
    OSUnlockMutex(&m_Mutex);
}

}  // namespace NOX
