// The console's operating-system calls, as the game uses them, working on the host.
#pragma once
#include "Platform/Types.h"

#ifdef __cplusplus
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#endif

// ---- start ------------------------------------------------------------------
// Brings the stand-in up: its settings, the time base and the MEM2 arena. Later calls
// do nothing more.
void OSInit();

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
// Blocks the calling thread for the given number of ticks: real time, except on the
// lockstep clock for a thread other than the one that moves it, which sleeps until the
// clock has moved that far (see Host/LockstepSchedule.h).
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
    std::atomic<u64> signals{0};  // a waiter returns once this has moved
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
// Threads are real host threads. A cancelled thread ends at the stand-in's own blocking
// calls (sleep, condition wait, retrace wait, join); one that never blocks runs on.
struct OSThreadControl;  // the host side of a created thread, shared with the thread itself

#define OS_PRIORITY_MIN 0   // most urgent
#define OS_PRIORITY_MAX 31  // least urgent
#define OS_THREAD_ATTR_DETACH 0x0001u

typedef void* (*OSThreadStartFunction)(void* param);

struct OSThread {
    s32 priority = 16;
    u32 id = 0;  // host thread number, 1 for the first thread that asked
    std::atomic<bool> cancelRequested{false};
    u16 attr = 0;
    // Set by OSCreateThread; empty for threads the OS did not create.
    std::shared_ptr<OSThreadControl> control;
};

// The calling thread's record; threads the OS did not create get one on first call.
OSThread* OSGetCurrentThread();
// Prepares a thread that runs func(param) once resumed. The stack bounds are the
// caller's (host threads keep their own stack). FALSE when the record still stands for
// a thread that has not ended, or when func is null.
BOOL OSCreateThread(OSThread* thread, OSThreadStartFunction func, void* param, void* stackTop, u32 stackSize,
                    s32 priority, u16 attr);
// Starts a created thread; answers the suspend count before the call (1 the first
// time, 0 once running).
s32 OSResumeThread(OSThread* thread);
// Ends a thread: the calling thread at once, another at its next blocking call of the
// stand-in. A thread the OS did not create is only marked.
void OSCancelThread(OSThread* thread);
// Ends the calling thread (created by the OS) with a value for OSJoinThread.
[[noreturn]] void OSExitThread(void* value);
// Waits for a thread that is not detached to end; its value into *value. FALSE for a
// detached thread or one the OS did not create.
BOOL OSJoinThread(OSThread* thread, void** value);
void OSDetachThread(OSThread* thread);
// TRUE once a created thread has ended, and for a record the OS never created; a
// created thread that was not resumed yet has not ended.
BOOL OSIsThreadTerminated(OSThread* thread);

// Host additions. Waits for a created thread to end, detached or not (its record may
// then be reused or freed).
void OSHostWaitForThreadEnd(OSThread* thread);
// A cancellation point: ends the calling thread if it was cancelled (only threads the
// OS created end; others go on).
void OSHostTestCancel();
// Whether the calling thread was asked to end.
bool OSHostIsCancelRequested();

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
inline void PPCSync() {
#if defined(__SANITIZE_THREAD__)
    // The thread sanitizer does not model a lone fence (the compiler warns at each one); a
    // sequentially consistent read-modify-write of one shared atomic orders as much here and
    // is one it follows.
    static std::atomic<int> s_sync{0};
    s_sync.fetch_add(0, std::memory_order_seq_cst);
#else
    std::atomic_thread_fence(std::memory_order_seq_cst);
#endif
}

// ---- reset and power buttons ----------------------------------------------------
// Called at interrupt time (holding the interrupt lock) when the button is pressed;
// null removes the callback. Each returns the callback it replaces.
typedef void (*OSResetCallback)();
typedef void (*OSPowerCallback)();
OSResetCallback OSSetResetCallback(OSResetCallback callback);
OSPowerCallback OSSetPowerCallback(OSPowerCallback callback);
// The stand-in's buttons: the input script, keys in the window and tests press them.
// The installed callback runs at once, holding the interrupt lock; with none installed
// the press is lost, as on the console.
void OSHostPressResetButton();
void OSHostPressPowerButton();

// ---- leaving the program -----------------------------------------------------------
// Each ends the process with its own exit code (Host/Exit.h) and one log line, without
// running static destructors.
[[noreturn]] void OSRestart(u32 resetCode);
[[noreturn]] void OSReturnToMenu();
[[noreturn]] void OSReturnToDataManager();
[[noreturn]] void OSShutdownSystem();

// ---- locked cache ------------------------------------------------------------------
// A 16 KB scratch buffer owned by the stand-in (the console maps it at a fixed address;
// nothing here relies on one). Block transfers are copies of 32-byte blocks between it
// and main memory, done in the order asked; a transfer that would leave the buffer (or
// finds the cache disabled), or asks for more than 128 blocks, is refused with a log
// line and copies nothing.
#define LC_BLOCK_SIZE 32u
#define LC_MAX_SIZE (16u * 1024u)
void LCEnable();
void LCDisable();
BOOL LCIsEnabled();
// The buffer's first byte (null while the cache is disabled).
void* LCGetBase();
// Copies numBlocks blocks (at most 128; 0 means 128) from main memory into the cache, and back.
void LCLoadBlocks(void* cacheAddr, const void* memAddr, u32 numBlocks);
void LCStoreBlocks(void* memAddr, const void* cacheAddr, u32 numBlocks);
// Byte-count forms; each answers the number of block transfers it queued (0 when refused).
u32 LCLoadData(void* cacheAddr, const void* memAddr, u32 numBytes);
u32 LCStoreData(void* memAddr, const void* cacheAddr, u32 numBytes);
// Transfers complete at once on the host: both answer 0 / return at once.
u32 LCQueueLength();
void LCQueueWait(u32 len);
