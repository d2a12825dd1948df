/*
 * Holds the video state and performs the retrace. Setters store pending values under one lock and
 * Flush marks them; the next Retrace makes them current between the pre and post callbacks, then
 * dumps or presents the picture and at last counts itself completed, which releases real-time
 * waiters. In real-time mode the pacer calls Retrace, in lockstep mode the waiting thread that
 * drives the clock does. Callbacks run with the state lock released, so they may call back into
 * the setters and getters here.
 */
#include "Platform/VI/VIDisplay.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "Platform/GX/GX.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/DisplayWindow.h"
#include "Platform/Host/FrameDump.h"
#include "Platform/Host/InterruptLock.h"
#include "Platform/Host/LockstepSchedule.h"
#include "Platform/Host/RetraceHooks.h"
#include "Platform/Host/RetracePacer.h"
#include "Platform/Host/Settings.h"
#include "Platform/Host/XfbFormat.h"
#include "Platform/OS/OS.h"

namespace VIImpl {

namespace {

// What decides the picture on display; Retrace compares it with the last one to learn whether
// anything changed. The generation reveals a new drawing in the same buffer, which the address
// alone would not.
struct Shown {
    const void* xfb = nullptr;
    bool black = true;
    u64 generation = 0;
    u32 width = 640, height = 480;
    bool operator==(const Shown& o) const {
        return xfb == o.xfb && black == o.black && generation == o.generation && width == o.width &&
               height == o.height;
    }
};

// Guarded by lock, except picture, which Retrace fills and reads without it.
struct State {
    std::mutex lock;
    std::condition_variable retraced;
    // Waiters watch this and not the host's retrace count, which already steps before the
    // callbacks run. Reset leaves it alone, so it only grows.
    u64 completed = 0;  // retraces whose callbacks and output are done
    bool configured = false, pendingConfigured = false;
    GXRenderModeObj mode{}, pendingMode{};
    void* xfb = nullptr;
    void* pendingXfb = nullptr;
    bool black = true, pendingBlack = true;
    bool flushed = false;
    u32 field = 1;
    VIRetraceCallback pre = nullptr, post = nullptr;
    std::unordered_map<const void*, u64> writes;
    u64 writeSerial = 0;
    Shown last;
    bool presentedOnce = false;
    std::vector<u8> picture;  // last picture shown, for the window
};

// Created on first use and never destroyed, so a thread still running at program exit does not
// meet a dead mutex.
State& S() {
    static State* s = new State();
    return *s;
}

// Called with the lock held.
Shown CurrentLocked(const State& s) {
    Shown shown;
    shown.xfb = s.xfb;
    // A missing buffer counts as black, which keeps Decode from reading through null.
    shown.black = s.black || !s.xfb;
    auto it = s.writes.find(s.xfb);
    // 0 means no noted write; real serials start at 1.
    shown.generation = it == s.writes.end() ? 0 : it->second;
    if (s.configured) {
        shown.width = s.mode.fbWidth;
        shown.height = s.mode.xfbHeight;
    }
    return shown;
}

void Decode(const Shown& shown, std::vector<u8>& rgb) {
    // The zero fill is already the black picture, three bytes a pixel: 640x480 takes 921600 bytes.
    rgb.assign(static_cast<size_t>(shown.width) * shown.height * 3, 0);
    if (!shown.black) Host::DecodeXfb(static_cast<const u8*>(shown.xfb), shown.width, shown.height, rgb.data());
}

// Called by waits and callback setters too, so real-time retraces come even where VIInit was not
// called.
void EnsurePacer() {
    if (Host::GetSettings().clock == Host::ClockMode::RealTime) Host::RetracePacer::Start(&VIDisplay::Retrace);
}

}  // namespace

void VIDisplay::Configure(const GXRenderModeObj* mode) {
    if (!mode) return;
    State& s = S();
    std::lock_guard<std::mutex> lock(s.lock);
    s.pendingMode = *mode;
    s.pendingConfigured = true;
}

void VIDisplay::Flush() {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.lock);
    // Only a flag: the pending values are copied by the retrace, not here.
    s.flushed = true;
}

void VIDisplay::SetNextFrameBuffer(void* frameBuffer) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.lock);
    s.pendingXfb = frameBuffer;
}

void VIDisplay::SetBlack(bool black) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.lock);
    s.pendingBlack = black;
}

void* VIDisplay::NextFrameBuffer() {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.lock);
    return s.pendingXfb;
}

void* VIDisplay::CurrentFrameBuffer() {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.lock);
    return s.xfb;
}

u32 VIDisplay::ScanMode() {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.lock);
    // The low two bits of viTVmode hold the scan mode. A mode that is still pending does not count
    // yet.
    if (s.configured) return s.mode.viTVmode & 3;
    return Host::GetSettings().progressive ? VI_PROGRESSIVE : VI_INTERLACE;
}

u32 VIDisplay::NextField() {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.lock);
    return s.field;
}

VIRetraceCallback VIDisplay::SetPreCallback(VIRetraceCallback callback) {
    EnsurePacer();
    // The interrupt lock comes before the state lock. Retrace holds it while a callback runs, and
    // that callback may take the state lock; the opposite order here could deadlock the two
    // threads.
    Host::InterruptScope interrupts;
    State& s = S();
    std::lock_guard<std::mutex> lock(s.lock);
    VIRetraceCallback old = s.pre;
    s.pre = callback;
    return old;
}

VIRetraceCallback VIDisplay::SetPostCallback(VIRetraceCallback callback) {
    EnsurePacer();
    Host::InterruptScope interrupts;
    State& s = S();
    std::lock_guard<std::mutex> lock(s.lock);
    VIRetraceCallback old = s.post;
    s.post = callback;
    return old;
}

void VIDisplay::SetLockstepDriver() { Host::LockstepSchedule::SetDriver(); }

void VIDisplay::WaitForRetrace() {
    OSHostTestCancel();
    if (Host::GetSettings().clock == Host::ClockMode::Lockstep) {
        // The driver performs the retrace itself, so the callbacks run on its thread before the
        // wait returns.
        if (Host::LockstepSchedule::Drives()) {
            Retrace();
            return;
        }
        // The driver's retrace wakes this thread and lets it run to its next wait.
        if (!Host::LockstepSchedule::WaitForRetrace(&OSHostIsCancelRequested)) OSHostTestCancel();
        return;
    }
    EnsurePacer();
    State& s = S();
    Host::LockstepSchedule::Blocking blocking;
    std::unique_lock<std::mutex> lock(s.lock);
    // Read under the lock, so a retrace that completes after this point is not missed.
    const u64 start = s.completed;
    while (s.completed <= start) {
        // In slices, so that a cancelled thread ends here.
        s.retraced.wait_for(lock, std::chrono::milliseconds(5));
        if (s.completed <= start && OSHostIsCancelRequested()) {
            // The cancellation point may not return, so the lock is given up first; if it does
            // return, the wait goes on.
            lock.unlock();
            OSHostTestCancel();
            lock.lock();
        }
    }
}

void VIDisplay::Retrace() {
    // Threads still running for the clock reach their next wait before it moves.
    Host::LockstepSchedule::BeforeRetrace();
    State& s = S();
    u32 count;
    VIRetraceCallback pre;
    {
        std::lock_guard<std::mutex> lock(s.lock);
        // Stepped before the pre callback, so both callbacks receive the new count.
        count = static_cast<u32>(Host::StepRetrace());
        pre = s.pre;
    }
    // Called after the block above has released the lock: the mutex is not recursive, and a
    // callback that sets the frame buffer locks it again.
    if (pre) {
        Host::InterruptScope interrupts;
        pre(count);
    }
    VIRetraceCallback post;
    Shown shown;
    bool changed;
    {
        std::lock_guard<std::mutex> lock(s.lock);
        // Latched after the pre callback, so what that callback sets and flushes shows at this
        // same retrace. A flush from the post callback waits for the next one.
        if (s.flushed) {
            s.flushed = false;
            if (s.pendingConfigured) {
                s.mode = s.pendingMode;
                s.configured = true;
            }
            s.xfb = s.pendingXfb;
            s.black = s.pendingBlack;
        }
        bool interlaced = !s.configured || (s.mode.viTVmode & 3) == VI_INTERLACE;
        // Interlaced modes flip between 1 and 0; the others stay at 1. Before any mode is
        // configured the field flips as well.
        s.field = interlaced ? s.field ^ 1u : 1u;
        shown = CurrentLocked(s);
        // The first retrace, also after Reset, counts as changed since there is nothing to compare
        // with.
        changed = !s.presentedOnce || !(shown == s.last);
        s.last = shown;
        s.presentedOnce = true;
        post = s.post;
    }
    if (post) {
        Host::InterruptScope interrupts;
        post(count);
    }
    // The stand-in's own clocks (lockstep audio, movie frames) follow the game's callbacks.
    Host::RunRetraceHooks(count);

    bool dump = Host::FrameDump::Wanted(count, changed);
    bool window = Host::GetSettings().window;
    // Decoding is skipped when nobody needs it. An unchanged picture is kept and presented to the
    // window again from the last decode.
    if (dump || (window && (changed || s.picture.empty()))) Decode(shown, s.picture);
    if (dump) Host::FrameDump::Write(count, s.picture.data(), shown.width, shown.height);
    if (window && !s.picture.empty()) Host::DisplayWindow::Present(s.picture.data(), shown.width, shown.height);

    {
        std::lock_guard<std::mutex> lock(s.lock);
        // Counted last, so a thread that wakes up finds the callbacks run and the picture written
        // out.
        ++s.completed;
    }
    s.retraced.notify_all();
    Host::LockstepSchedule::AfterRetrace(count);
}

void VIDisplay::NoteFrameBufferWritten(const void* frameBuffer) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.lock);
    // Only a few display buffers exist; forget stale ones rather than grow.
    if (s.writes.size() > 64) s.writes.clear();
    // The serial is not restarted when the map is cleared, so a generation never repeats and a new
    // write cannot pass for an old one.
    s.writes[frameBuffer] = ++s.writeSerial;
}

void VIDisplay::ShownPicture(std::vector<u8>& rgb, u32& width, u32& height) {
    Shown shown;
    {
        State& s = S();
        std::lock_guard<std::mutex> lock(s.lock);
        shown = CurrentLocked(s);
    }
    // Decoded from a snapshot after the lock is released, so the other functions need not wait for
    // it.
    Decode(shown, rgb);
    width = shown.width;
    height = shown.height;
}

void VIDisplay::Reset() {
    // Stopped before anything is cleared: Retrace uses picture without the lock, so the lock alone
    // would not keep the two apart.
    Host::RetracePacer::Stop();
    State& s = S();
    std::lock_guard<std::mutex> lock(s.lock);
    s.configured = s.pendingConfigured = false;
    s.xfb = s.pendingXfb = nullptr;
    s.black = s.pendingBlack = true;
    s.flushed = false;
    s.field = 1;
    s.pre = s.post = nullptr;
    Host::LockstepSchedule::ClearDriver();
    s.writes.clear();
    s.presentedOnce = false;
    s.picture.clear();
}

}  // namespace VIImpl
