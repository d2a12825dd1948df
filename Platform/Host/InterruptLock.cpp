#include "Platform/Host/InterruptLock.h"

#include <mutex>

namespace Host {
namespace {
std::recursive_mutex& Lock() {
    static std::recursive_mutex m;
    return m;
}
thread_local int t_depth = 0;
}  // namespace

int InterruptLockAcquire() {
    Lock().lock();
    return t_depth++;
}

void InterruptLockRelease() {
    if (t_depth <= 0) return;
    --t_depth;
    Lock().unlock();
}

int InterruptLockDepth() { return t_depth; }

}  // namespace Host
