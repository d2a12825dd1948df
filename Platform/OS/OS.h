// The console's operating-system calls, as the game uses them, working on the host.
#pragma once
#include "Platform/Types.h"

#ifdef __cplusplus
#include <atomic>
#include <condition_variable>
#include <mutex>
#endif

// ---- time -----------------------------------------------------------------
typedef u32 OSTick;
typedef s64 OSTime;

#define OS_BUS_CLOCK 243000000u
#define OS_TIMER_CLOCK (OS_BUS_CLOCK / 4)
#define OSTicksToSeconds(ticks) ((ticks) / (OS_TIMER_CLOCK))
#define OSTicksToMilliseconds(ticks) ((ticks) / (OS_TIMER_CLOCK / 1000))
#define OSTicksToMicroseconds(ticks) (((ticks) * 8) / (OS_TIMER_CLOCK / 125000))
#define OSSecondsToTicks(sec) ((sec) * (OS_TIMER_CLOCK))
#define OSMillisecondsToTicks(msec) ((msec) * (OS_TIMER_CLOCK / 1000))
#define OSMicrosecondsToTicks(usec) (((usec) * (OS_TIMER_CLOCK / 125000)) / 8)
#define OSDiffTick(t1, t0) ((s32)(t1) - (s32)(t0))

// Lower 32 bits of the time base.
OSTick OSGetTick();
// The whole time base, in ticks.
OSTime OSGetTime();
// Blocks the calling thread for the given number of ticks (real time on the host,
// also in lockstep mode, so that other threads progress).
void OSSleepTicks(OSTime ticks);
void OSSleepMilliseconds(u32 ms);

// ---- interrupts -------------------------------------------------------------
// Interrupt masking is one recursive host lock (see Host/InterruptLock.h).
BOOL OSDisableInterrupts();
BOOL OSEnableInterrupts();
BOOL OSRestoreInterrupts(BOOL level);

// ---- mutexes and conditions --------------------------------------------------
// Console mutexes are recursive for their owning thread.
struct OSMutex {
    std::recursive_mutex impl;
    bool initialised = false;
};
struct OSCond {
    std::condition_variable_any impl;
};

void OSInitMutex(OSMutex* mutex);
void OSLockMutex(OSMutex* mutex);
void OSUnlockMutex(OSMutex* mutex);
BOOL OSTryLockMutex(OSMutex* mutex);
void OSInitCond(OSCond* cond);
// Releases mutex, waits for a signal, takes mutex again.
void OSWaitCond(OSCond* cond, OSMutex* mutex);
void OSSignalCond(OSCond* cond);

// ---- threads ---------------------------------------------------------------
struct OSThread {
    s32 priority = 16;
    u32 id = 0;  // host thread number, 1 for the first thread that asked
    std::atomic<bool> cancelRequested{false};
};
// The calling thread's record; threads the OS did not create get one on first call.
OSThread* OSGetCurrentThread();

// ---- diagnostics -------------------------------------------------------------
// Console debug output: standard error when the stand-in's log setting is on.
void OSReport(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Stops the console: writes the message and ends the process (Host::kExitPanic).
[[noreturn]] void OSPanic(const char* file, int line, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
#define OSHalt(msg) OSPanic(__FILE__, __LINE__, "%s", msg)

// ---- heaps (the host heap has no console arena; these are diagnostics only) ---
typedef int OSHeapHandle;
extern volatile OSHeapHandle __OSCurrHeap;
// Checks the heap; answers the free bytes it can vouch for (0 on the host), -1 if broken.
long OSCheckHeap(OSHeapHandle heap);
void OSDumpHeap(OSHeapHandle heap);

// ---- memory arenas -------------------------------------------------------------
// The second (external) memory arena: one 64 MiB host block, taken on first use.
// Raising the low bound to the high bound reserves the whole arena.
#define OS_MEM2_ARENA_SIZE (64u * 1024u * 1024u)
void* OSGetMEM2ArenaLo();
void* OSGetMEM2ArenaHi();
void OSSetMEM2ArenaLo(void* lo);
void OSSetMEM2ArenaHi(void* hi);

// ---- caches: memory is coherent on the host, so these only keep call sites honest ---
inline void DCFlushRange(void*, u32) {}
inline void DCFlushRangeNoSync(void*, u32) {}
inline void DCStoreRange(void*, u32) {}
inline void DCStoreRangeNoSync(void*, u32) {}
inline void DCInvalidateRange(void*, u32) {}
inline void ICInvalidateRange(void*, u32) {}
inline void PPCSync() { std::atomic_thread_fence(std::memory_order_seq_cst); }
