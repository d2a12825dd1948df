/*
 * Records which thread may send graphics commands and counts calls from the others. A thread gets
 * its key on first use and keeps it; SetCurrent stores the caller's key as owner, and Check
 * compares keys before it counts and reports.
 */
#include "Platform/GX/GXThreadOwner.h"

#include <atomic>

#include "Platform/OS/OS.h"

namespace GXImpl {

namespace {

// Starts at 1 because an owner of 0 means that no thread was chosen.
std::atomic<u64> g_nextThreadKey{1};
std::atomic<u64> g_owner{0};
std::atomic<u64> g_ownerChanges{0};
std::atomic<u32> g_foreignCalls{0};

u64 ThreadKey() {
    thread_local u64 key = g_nextThreadKey++;
    return key;
}

}  // namespace

void GXThreadOwner::SetCurrent() {
    g_owner.store(ThreadKey());
    ++g_ownerChanges;
}

bool GXThreadOwner::IsCurrent() {
    u64 owner = g_owner.load(std::memory_order_relaxed);
    return owner == 0 || owner == ThreadKey();
}

void GXThreadOwner::Check() {
    if (IsCurrent()) return;
    ++g_foreignCalls;
    // One report per thread and hand-over, so a stray loop does not flood the log.
    thread_local u64 reportedAt = ~0ull;
    u64 changes = g_ownerChanges.load();
    if (reportedAt != changes) {
        reportedAt = changes;
        OSReport("GX: graphics command from thread %u, which is not the graphics thread\n",
                 OSGetCurrentThread()->id);
    }
}

u32 GXThreadOwner::ForeignCalls() { return g_foreignCalls.load(); }

}  // namespace GXImpl
