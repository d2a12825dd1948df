// An engine thread: an OS thread with the stack block the engine allocates for it,
// registered in the process-wide thread container so that a restart or a shutdown can
// cancel every engine thread but the one carrying it out. One more CThread stands for
// the main thread; it launches nothing and is not in the container.
#pragma once
#include "Platform/OS/OS.h"
#include "Platform/Types.h"

namespace NOX {

// Thread priorities, as OS priorities (0 most urgent, 31 least).
enum eThreadPriority : s32 {
    eThreadPriority_Highest = 4,
    eThreadPriority_High = 8,  // the disc-error thread
    eThreadPriority_AboveNormal = 12,
    eThreadPriority_Normal = 16,  // the loading-screen thread
    eThreadPriority_Low = 24,
    eThreadPriority_Idle = 31,
};

class CThread {
public:
    typedef void* (*ThreadProc)(void* argument);
    // Marks the constructor that stands for the calling thread.
    enum ECallingThread { CallingThread };

    // A zeroed OS record, no stack, no thread.
    CThread();
    // Stands for the calling thread: its OS record, no stack of its own.
    explicit CThread(ECallingThread);
    // Unregisters; a thread it launched is cancelled and waited for before the stack is
    // freed (the OS record it runs on lives in this object).
    ~CThread();

    // Registers the object (once), allocates its stack block on first use (reused by
    // later launches that fit in it), creates the OS thread and resumes it. A launch
    // while the object's previous thread still runs is refused. True when the thread
    // started.
    bool Launch(ThreadProc proc, void* argument, u32 stackSize, const char* name, eThreadPriority priority,
                bool detached);

    // The OS thread the object stands for, or kNoThread.
    OSThread* GetOSThread() const { return m_hThread; }
    // Whether a thread the object launched has not ended yet.
    bool IsRunning() const;
    void* GetStackBlock() const { return m_pStackBlock; }
    u32 GetStackSize() const;

    static OSThread* const kNoThread;

    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

private:
    // Stack block: the stack starts at the first 32-byte boundary at least 16 bytes into
    // the allocation; the word before the stack holds the allocation's address, the
    // 32-bit word before that the stack size.
    static void* AllocateStack(u32 stackSize);
    static void FreeStack(void* stack);

    OSThread m_oThread;
    void* m_pStackBlock;  // the stack's first byte
    OSThread* m_hThread;
    bool m_bLaunchedOwn;
};

}  // namespace NOX
