#include "Platform/AI/AI.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "Platform/AI/AIHost.h"
#include "Platform/AX/AX.h"
#include "Platform/Host/AudioSink.h"
#include "Platform/Host/RetraceHooks.h"
#include "Platform/Host/Settings.h"

namespace {

// Real time, SDL output: frames kept queued ahead of the sound card (24 ms).
constexpr int64_t kQueuedFramesWanted = 8;
// Real time, other outputs: the most frames run at once to catch up after a stall.
constexpr u64 kMostFramesBehind = 32;

struct Interface {
    // Serialises the frames: one runs at a time, whoever's clock it is.
    std::mutex frameLock;
    // Threads other than the audio thread waiting for frameLock (see FrameLockGuard).
    std::atomic<int> frameLockWaiters{0};
    std::unique_ptr<Host::AudioSink> sink;  // guarded by frameLock
    u64 framesRun = 0;                      // guarded by frameLock

    // The rest is guarded by stateLock, never held while a frame runs.
    std::mutex stateLock;
    bool initialised = false;
    AIDCallback callback = nullptr;
    const void* dmaStart = nullptr;
    u32 dmaLength = 0;
    u32 sampleRate = AI_SAMPLERATE_32KHZ;
    bool running = false;
    bool lockstep = false;
    u64 retraces = 0;  // since AIStartDMA, lockstep

    std::thread thread;
    std::condition_variable wake;
    bool stopThread = false;
};

Interface& I() {
    static Interface* i = new Interface();
    return *i;
}

// frameLock for every thread but the real-time audio thread. That thread, when its mixing
// falls behind real time, runs batch after batch; a plain mutex lets it take the lock again
// before a woken waiter runs, so a game thread asking how many frames ran (or resetting the
// output) could wait for minutes. It lets those waiting in first.
class FrameLockGuard {
public:
    explicit FrameLockGuard(Interface& ai) : m_ai(ai) {
        ++m_ai.frameLockWaiters;
        m_ai.frameLock.lock();
        --m_ai.frameLockWaiters;
    }
    ~FrameLockGuard() { m_ai.frameLock.unlock(); }
    FrameLockGuard(const FrameLockGuard&) = delete;
    FrameLockGuard& operator=(const FrameLockGuard&) = delete;

private:
    Interface& m_ai;
};

// One frame: the callback mixes it and hands it over; the output takes it.
// Called holding frameLock.
void RunFrameLocked(Interface& ai) {
    AIDCallback callback;
    {
        std::lock_guard<std::mutex> lock(ai.stateLock);
        callback = ai.callback;
    }
    if (callback) callback();
    const void* start;
    u32 length;
    {
        std::lock_guard<std::mutex> lock(ai.stateLock);
        start = ai.dmaStart;
        length = ai.dmaLength;
    }
    if (ai.sink && start && length >= 4) ai.sink->Write(static_cast<const int16_t*>(start), length / 4);
    ++ai.framesRun;
}

void OnRetrace(u32) {
    Interface& ai = I();
    u64 k;
    {
        std::lock_guard<std::mutex> lock(ai.stateLock);
        if (!ai.running || !ai.lockstep) return;
        k = ++ai.retraces;
    }
    FrameLockGuard frames(ai);
    for (u32 n = AIHost::FramesAtRetrace(k); n > 0; --n) RunFrameLocked(ai);
    if (ai.sink) ai.sink->Commit();
}

void ThreadMain() {
    Interface& ai = I();
    using Clock = std::chrono::steady_clock;
    const Clock::time_point origin = Clock::now();
    u64 produced = 0;
    u64 sinceCommit = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(ai.stateLock);
            if (ai.stopThread) break;
        }
        u64 want;
        int64_t queued;
        {
            std::lock_guard<std::mutex> frames(ai.frameLock);
            queued = ai.sink ? ai.sink->QueuedFrames() : -1;
        }
        if (queued >= 0) {
            want = queued < kQueuedFramesWanted ? static_cast<u64>(kQueuedFramesWanted - queued) : 0;
        } else {
            const u64 ns = static_cast<u64>(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - origin).count());
            const u64 due = ns / 1000 * AX_SAMPLE_RATE / AX_SAMPLES_PER_FRAME / 1000000;
            if (due > produced + kMostFramesBehind) produced = due - kMostFramesBehind;
            want = due - (due < produced ? due : produced);
        }
        if (want > 0) {
            while (ai.frameLockWaiters.load() > 0) std::this_thread::yield();
            std::lock_guard<std::mutex> frames(ai.frameLock);
            for (u64 n = 0; n < want; ++n) RunFrameLocked(ai);
            produced += want;
            sinceCommit += want;
            if (sinceCommit >= 32 && ai.sink) {
                ai.sink->Commit();
                sinceCommit = 0;
            }
            continue;
        }
        std::unique_lock<std::mutex> lock(ai.stateLock);
        ai.wake.wait_for(lock, std::chrono::milliseconds(1), [&] { return ai.stopThread; });
    }
    std::lock_guard<std::mutex> frames(ai.frameLock);
    if (ai.sink) ai.sink->Commit();
}

void CloseAtExit() { AIReset(); }

}  // namespace

void AIInit(u8*) {
    Interface& ai = I();
    {
        std::lock_guard<std::mutex> lock(ai.stateLock);
        if (ai.initialised) return;
        ai.initialised = true;
    }
    std::unique_ptr<Host::AudioSink> sink = Host::OpenAudioSink(Host::GetSettings().audioOut, AX_SAMPLE_RATE);
    {
        FrameLockGuard frames(ai);
        ai.sink = std::move(sink);
        ai.framesRun = 0;
    }
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit(&CloseAtExit);
    }
}

BOOL AICheckInit() {
    Interface& ai = I();
    std::lock_guard<std::mutex> lock(ai.stateLock);
    return ai.initialised ? TRUE : FALSE;
}

void AIReset() {
    AIStopDMA();
    Interface& ai = I();
    {
        std::lock_guard<std::mutex> lock(ai.stateLock);
        ai.initialised = false;
        ai.dmaStart = nullptr;
        ai.dmaLength = 0;
    }
    FrameLockGuard frames(ai);
    ai.sink.reset();
}

AIDCallback AIRegisterDMACallback(AIDCallback callback) {
    Interface& ai = I();
    std::lock_guard<std::mutex> lock(ai.stateLock);
    AIDCallback old = ai.callback;
    ai.callback = callback;
    return old;
}

void AIInitDMA(const void* start, u32 length) {
    Interface& ai = I();
    std::lock_guard<std::mutex> lock(ai.stateLock);
    ai.dmaStart = start;
    ai.dmaLength = length;
}

const void* AIGetDMAStartAddr() {
    Interface& ai = I();
    std::lock_guard<std::mutex> lock(ai.stateLock);
    return ai.dmaStart;
}

u32 AIGetDMALength() {
    Interface& ai = I();
    std::lock_guard<std::mutex> lock(ai.stateLock);
    return ai.dmaLength;
}

void AIStartDMA() {
    Interface& ai = I();
    bool lockstep = Host::GetSettings().clock == Host::ClockMode::Lockstep;
    {
        std::lock_guard<std::mutex> lock(ai.stateLock);
        if (ai.running) return;
        ai.running = true;
        ai.lockstep = lockstep;
        ai.retraces = 0;
        ai.stopThread = false;
        if (!lockstep) ai.thread = std::thread(&ThreadMain);
    }
    if (lockstep) Host::AddRetraceHook(&OnRetrace);
}

void AIStopDMA() {
    Interface& ai = I();
    std::thread thread;
    bool lockstep;
    {
        std::lock_guard<std::mutex> lock(ai.stateLock);
        if (!ai.running) return;
        ai.running = false;
        lockstep = ai.lockstep;
        ai.stopThread = true;
        thread.swap(ai.thread);
    }
    ai.wake.notify_all();
    if (thread.joinable()) thread.join();
    if (lockstep) Host::RemoveRetraceHook(&OnRetrace);
}

BOOL AIGetDMAEnableFlag() {
    Interface& ai = I();
    std::lock_guard<std::mutex> lock(ai.stateLock);
    return ai.running ? TRUE : FALSE;
}

void AISetDSPSampleRate(u32 rate) {
    Interface& ai = I();
    std::lock_guard<std::mutex> lock(ai.stateLock);
    if (rate == AI_SAMPLERATE_32KHZ || rate == AI_SAMPLERATE_48KHZ) ai.sampleRate = rate;
}

u32 AIGetDSPSampleRate() {
    Interface& ai = I();
    std::lock_guard<std::mutex> lock(ai.stateLock);
    return ai.sampleRate;
}

namespace AIHost {

u32 FramesAtRetrace(u64 k) {
    if (k == 0) return 0;
    // Frames due by the end of retrace k: k/60 s of 3 ms frames = floor(50 k / 9).
    return static_cast<u32>(k * 50 / 9 - (k - 1) * 50 / 9);
}

void StepFrames(u32 n) {
    Interface& ai = I();
    FrameLockGuard frames(ai);
    for (; n > 0; --n) RunFrameLocked(ai);
    if (ai.sink) ai.sink->Commit();
}

u64 FramesRun() {
    Interface& ai = I();
    FrameLockGuard frames(ai);
    return ai.framesRun;
}

const char* OutputName() {
    Interface& ai = I();
    FrameLockGuard frames(ai);
    return ai.sink ? ai.sink->Name() : nullptr;
}

}  // namespace AIHost
