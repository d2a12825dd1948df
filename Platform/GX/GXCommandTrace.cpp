/*
 * Delivers traced commands and whole drawings to observers set through GXHost. A drawing is
 * gathered in one shared record: DrawBegin opens it, DrawBytes appends raw vertex bytes, and
 * DrawEnd closes it and makes the call. Bytes that arrive while no drawing is open are dropped.
 */
#include "Platform/GX/GXCommandTrace.h"

#include <vector>

#include "Platform/GX/GXHost.h"

namespace GXImpl {

namespace {
void* g_observerUser = nullptr;
void* g_drawObserverUser = nullptr;

// The drawing being gathered for the draw observer.
struct PendingDraw {
    bool open = false;
    u32 primitive = 0;
    u32 format = 0;
    u32 count = 0;
    std::vector<u8> bytes;
};
PendingDraw& Pending() {
    static PendingDraw* p = new PendingDraw();
    return *p;
}
}  // namespace

void GXCommandTrace::Set(GXHost::CommandObserver observer, void* user) {
    // Stored before the release store below, so a thread whose acquire load sees the new observer
    // also sees its user pointer.
    g_observerUser = user;
    Observer().store(observer, std::memory_order_release);
}

void GXCommandTrace::Deliver(const char* name, const char* text) {
    GXHost::CommandObserver observer = Observer().load(std::memory_order_acquire);
    if (observer) observer(g_observerUser, name, text);
}

void GXCommandTrace::SetDraw(GXHost::DrawObserver observer, void* user) {
    g_drawObserverUser = user;
    // Drops a half-gathered drawing, so a new observer is not handed one begun before it was set.
    Pending() = PendingDraw{};
    DrawObserver().store(observer, std::memory_order_release);
}

void GXCommandTrace::DrawBegin(u32 primitive, u32 format, u32 count) {
    // A drawing still open is handed over before its record is reused.
    DrawEnd();
    PendingDraw& p = Pending();
    p.open = true;
    p.primitive = primitive;
    p.format = format;
    p.count = count;
    p.bytes.clear();
}

void GXCommandTrace::DrawBytes(const void* data, u32 size) {
    PendingDraw& p = Pending();
    if (!p.open) return;
    const u8* b = static_cast<const u8*>(data);
    p.bytes.insert(p.bytes.end(), b, b + size);
}

void GXCommandTrace::DrawEnd() {
    PendingDraw& p = Pending();
    if (!p.open) return;
    // Closed before the call, so a second DrawEnd delivers nothing.
    p.open = false;
    GXHost::DrawObserver observer = DrawObserver().load(std::memory_order_acquire);
    if (observer) observer(g_drawObserverUser, p.primitive, p.format, p.count, p.bytes.data(), static_cast<u32>(p.bytes.size()));
}

}  // namespace GXImpl

namespace GXHost {

void SetCommandObserver(CommandObserver observer, void* user) { GXImpl::GXCommandTrace::Set(observer, user); }
void SetDrawObserver(DrawObserver observer, void* user) { GXImpl::GXCommandTrace::SetDraw(observer, user); }

}  // namespace GXHost
