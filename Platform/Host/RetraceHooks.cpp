#include "Platform/Host/RetraceHooks.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace Host {

namespace {

struct Hooks {
    // Held while the hooks run, so that a removal waits for a running hook to return.
    std::mutex lock;
    std::vector<RetraceHook> list;
};

Hooks& H() {
    static Hooks* h = new Hooks();
    return *h;
}

}  // namespace

void AddRetraceHook(RetraceHook hook) {
    if (!hook) return;
    Hooks& h = H();
    std::lock_guard<std::mutex> lock(h.lock);
    if (std::find(h.list.begin(), h.list.end(), hook) == h.list.end()) h.list.push_back(hook);
}

void RemoveRetraceHook(RetraceHook hook) {
    Hooks& h = H();
    std::lock_guard<std::mutex> lock(h.lock);
    h.list.erase(std::remove(h.list.begin(), h.list.end(), hook), h.list.end());
}

void RunRetraceHooks(uint32_t retraceCount) {
    Hooks& h = H();
    std::lock_guard<std::mutex> lock(h.lock);
    for (RetraceHook hook : h.list) hook(retraceCount);
}

}  // namespace Host
