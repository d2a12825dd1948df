/*
 * Runs the program's threads on detached host threads. Creating one only fills its record and a
 * fresh control block; resuming it marks the block running and starts the host thread, which at
 * its end publishes the result and the ended state under the block's lock. Joiners wait on the
 * block's condition variable for that. Cancelling sets a flag that the target checks at its
 * cancellation points, where an exception unwinds its stack back to RunThread.
 */
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "Platform/Host/LockstepSchedule.h"
#include "Platform/OS/OS.h"
#include "Platform/OS/OSThreadControl.h"

namespace {

std::atomic<u32> g_nextThreadId{1};

// The calling thread's record and, for threads the OS created, their control block.
thread_local OSThread* t_current = nullptr;
// Null on threads the OS did not create, which therefore can neither be cancelled nor leave
// through OSExitThread.
thread_local std::shared_ptr<OSThreadControl> t_control;

// Thrown by the cancellation points and OSExitThread; caught where the thread started.
struct ThreadEnd {
    void* value;
};

void RunThread(std::shared_ptr<OSThreadControl> control) {
    t_control = control;
    t_current = control->record;
    void* value = nullptr;
    try {
        // A cancel that arrives between the resume and this check ends the thread without calling
        // func, with a null result.
        if (!control->cancel.load()) value = control->func(control->param);
    } catch (const ThreadEnd& end) {
        value = end.value;
    }
    // The record may be reused or freed once the end is published: only the control
    // block is touched from here on.
    t_current = nullptr;
    {
        std::lock_guard<std::mutex> lock(control->lock);
        control->result = value;
        control->state = OSThreadControl::kEnded;
    }
    control->changed.notify_all();
    t_control.reset();
}

}  // namespace

// A thread the OS did not create gets a record on its first call. The record is freed when that
// thread ends, so the pointer must not be kept beyond it.
OSThread* OSGetCurrentThread() {
    if (t_current) return t_current;
    thread_local std::unique_ptr<OSThread> t_own;
    if (!t_own) {
        t_own.reset(new OSThread());
        t_own->id = g_nextThreadId++;
    }
    t_current = t_own.get();
    return t_current;
}

BOOL OSCreateThread(OSThread* thread, OSThreadStartFunction func, void* param, void*, u32, s32 priority, u16 attr) {
    if (!thread || !func) return FALSE;
    if (thread->control) {
        std::lock_guard<std::mutex> lock(thread->control->lock);
        if (thread->control->state == OSThreadControl::kRunning) return FALSE;
    }
    // A new block for each start: a joiner or host thread still holding the record's previous
    // block is not disturbed by the reuse.
    std::shared_ptr<OSThreadControl> control = std::make_shared<OSThreadControl>();
    control->record = thread;
    control->func = func;
    control->param = param;
    thread->control = control;
    thread->priority = priority;
    thread->attr = attr;
    thread->cancelRequested = false;
    thread->id = g_nextThreadId++;
    return TRUE;
}

s32 OSResumeThread(OSThread* thread) {
    if (!thread || !thread->control) return 0;
    std::shared_ptr<OSThreadControl> control = thread->control;
    {
        std::lock_guard<std::mutex> lock(control->lock);
        if (control->state != OSThreadControl::kCreated) return 0;
        // Set before the host thread exists, so a wait begun right after the resume sees it
        // running, and a second resume answers 0.
        control->state = OSThreadControl::kRunning;
    }
    std::thread(&RunThread, control).detach();
    return 1;
}

void OSCancelThread(OSThread* thread) {
    if (!thread) return;
    thread->cancelRequested = true;
    std::shared_ptr<OSThreadControl> control = thread->control;
    if (!control) return;
    control->cancel = true;
    // A thread cancelling itself ends here and does not return to its caller.
    if (control == t_control) throw ThreadEnd{nullptr};
    std::lock_guard<std::mutex> lock(control->lock);
    // A thread never resumed has no host thread to publish its end, so it is done here; otherwise
    // a joiner would wait forever. A later resume then answers 0.
    if (control->state == OSThreadControl::kCreated) control->state = OSThreadControl::kEnded;
    control->changed.notify_all();
}

// The value becomes the result OSJoinThread hands out. A catch-all handler between here and
// RunThread must rethrow, or the thread carries on.
void OSExitThread(void* value) {
    if (t_control) throw ThreadEnd{value};
    OSPanic(__FILE__, __LINE__, "OSExitThread: not a thread the OS created\n");
}

BOOL OSJoinThread(OSThread* thread, void** value) {
    if (!thread || !thread->control || (thread->attr & OS_THREAD_ATTR_DETACH)) return FALSE;
    std::shared_ptr<OSThreadControl> control = thread->control;
    Host::LockstepSchedule::Blocking blocking;
    std::unique_lock<std::mutex> lock(control->lock);
    while (control->state != OSThreadControl::kEnded) {
        // Waits in slices because a cancel of the joining thread notifies that thread's own block,
        // not this one.
        control->changed.wait_for(lock, std::chrono::milliseconds(5));
        if (control->state != OSThreadControl::kEnded && OSHostIsCancelRequested()) {
            lock.unlock();
            OSHostTestCancel();
            lock.lock();
        }
    }
    if (value) *value = control->result;
    return TRUE;
}

void OSDetachThread(OSThread* thread) {
    if (thread) thread->attr |= OS_THREAD_ATTR_DETACH;
}

BOOL OSIsThreadTerminated(OSThread* thread) {
    if (!thread || !thread->control) return TRUE;
    std::lock_guard<std::mutex> lock(thread->control->lock);
    return thread->control->state == OSThreadControl::kEnded ? TRUE : FALSE;
}

void OSHostWaitForThreadEnd(OSThread* thread) {
    if (!thread || !thread->control) return;
    std::shared_ptr<OSThreadControl> control = thread->control;
    if (control == t_control) return;  // a thread never waits for itself
    Host::LockstepSchedule::Blocking blocking;
    std::unique_lock<std::mutex> lock(control->lock);
    // Unlike OSJoinThread, this returns at once for a thread not yet resumed, and it is no
    // cancellation point.
    control->changed.wait(lock, [&] { return control->state != OSThreadControl::kRunning; });
}

bool OSHostIsCancelRequested() { return t_control && t_control->cancel.load(); }

void OSHostTestCancel() {
    if (OSHostIsCancelRequested()) throw ThreadEnd{nullptr};
}

bool OSHostSleepUntilCancelled(std::chrono::nanoseconds duration) {
    std::shared_ptr<OSThreadControl> control = t_control;
    if (!control) {
        std::this_thread::sleep_for(duration);
        return false;
    }
    std::unique_lock<std::mutex> lock(control->lock);
    // OSCancelThread notifies this same block, which cuts the sleep short; a cancel already
    // requested returns true at once. It only reports the cancel, and the caller does the
    // throwing.
    return control->changed.wait_for(lock, duration, [&] { return control->cancel.load(); });
}
