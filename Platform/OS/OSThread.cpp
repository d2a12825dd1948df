#include <atomic>
#include <memory>

#include "Platform/OS/OS.h"

namespace {
std::atomic<u32> g_nextThreadId{1};
}

OSThread* OSGetCurrentThread() {
    thread_local std::unique_ptr<OSThread> t_thread;
    if (!t_thread) {
        t_thread.reset(new OSThread());
        t_thread->id = g_nextThreadId++;
    }
    return t_thread.get();
}
