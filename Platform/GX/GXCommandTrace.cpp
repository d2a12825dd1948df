#include "Platform/GX/GXCommandTrace.h"

#include "Platform/GX/GXHost.h"

namespace GXImpl {

namespace {
void* g_observerUser = nullptr;
}

std::atomic<GXHost::CommandObserver>& GXCommandTrace::Observer() {
    static std::atomic<GXHost::CommandObserver> observer{nullptr};
    return observer;
}

void GXCommandTrace::Set(GXHost::CommandObserver observer, void* user) {
    g_observerUser = user;
    Observer().store(observer, std::memory_order_release);
}

void GXCommandTrace::Deliver(const char* name, const char* text) {
    GXHost::CommandObserver observer = Observer().load(std::memory_order_acquire);
    if (observer) observer(g_observerUser, name, text);
}

}  // namespace GXImpl

namespace GXHost {

void SetCommandObserver(CommandObserver observer, void* user) { GXImpl::GXCommandTrace::Set(observer, user); }

}  // namespace GXHost
