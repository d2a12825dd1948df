/*
 * Runs an OS thread on a record and a stack that both belong to the CThread object. Launch
 * registers the object in the container, finds a stack, creates the thread and resumes it; the
 * destructor unregisters first, then ends the thread and frees the stack. The handle and the
 * launched flag together tell a thread started here from one merely stood for, which is never
 * cancelled or waited for.
 */
#include "Engine/Base/CThread.h"

#include <cstdint>
#include <cstring>

#include "Core/CLog.h"
#include "Core/CMemLocker.h"
#include "Core/IAllocator.h"
#include "Core/TSingleton.h"
#include "Engine/Base/CThreadContainer.h"

namespace NOX {

OSThread* const CThread::kNoThread = reinterpret_cast<OSThread*>(~uintptr_t(0));

namespace {

constexpr uintptr_t kStackAlign = 32;
constexpr uintptr_t kStackHeader = 16;  // allocation address and stack size

CThreadContainer* Container() { return TSingleton<CThreadContainer>::GetInstance(); }

}  // namespace

CThread::CThread() : m_pStackBlock(nullptr), m_hThread(kNoThread), m_bLaunchedOwn(false) {}

CThread::CThread(ECallingThread) : m_pStackBlock(nullptr), m_hThread(OSGetCurrentThread()), m_bLaunchedOwn(false) {}

CThread::~CThread() {
    // At exit the container singleton may be released before this object, so it is asked for only
    // while it still exists.
    if (!TSingleton<CThreadContainer>::IsReleased()) {
        if (CThreadContainer* container = Container()) container->Unregister(this);
    }
    // The thread runs on the record inside this object: it must be gone before the
    // object and its stack are.
    if (m_bLaunchedOwn && m_hThread != kNoThread) {
        if (m_hThread != OSGetCurrentThread()) {
            OSCancelThread(m_hThread);
            OSHostWaitForThreadEnd(m_hThread);
        }
    }
    m_hThread = kNoThread;
    FreeStack(m_pStackBlock);
    m_pStackBlock = nullptr;
}

bool CThread::IsRunning() const { return m_bLaunchedOwn && m_hThread != kNoThread && !OSIsThreadTerminated(m_hThread); }

u32 CThread::GetStackSize() const {
    if (!m_pStackBlock) return 0;
    u32 size;
    std::memcpy(&size, static_cast<char*>(m_pStackBlock) - kStackHeader, sizeof size);
    return size;
}

void* CThread::AllocateStack(u32 stackSize) {
    const unsigned long bytes = static_cast<unsigned long>(stackSize) + kStackHeader + kStackAlign - 1;
    void* raw = IAllocator::Instance()->Alloc(bytes, "", 0, "", eAllocType_Array);
    if (!raw) return nullptr;
    // Adding 47 before rounding down leaves at least 16 bytes for the header: an allocation at
    // 0x1010 gives 0x103F, rounded to a stack at 0x1020, with the size stored at 0x1010 and the
    // allocation address at 0x1018.
    uintptr_t stack = (reinterpret_cast<uintptr_t>(raw) + kStackHeader + kStackAlign - 1) & ~(kStackAlign - 1);
    char* p = reinterpret_cast<char*>(stack);
    std::memcpy(p - kStackHeader, &stackSize, sizeof stackSize);
    std::memcpy(p - sizeof(void*), &raw, sizeof raw);
    return p;
}

void CThread::FreeStack(void* stack) {
    if (!stack) return;
    void* raw;
    std::memcpy(&raw, static_cast<char*>(stack) - sizeof(void*), sizeof raw);
    if (!IsMemoryLocked(raw)) IAllocator::Instance()->Dealloc(raw, "", 0, "", eAllocType_Array);
}

bool CThread::Launch(ThreadProc proc, void* argument, u32 stackSize, const char* name, eThreadPriority priority,
                     bool detached) {
    // The record and the stack belong to the running thread until it ends.
    if (IsRunning()) {
        CLog::OnConsole("CThread: %s still runs; launch refused\n", name ? name : "thread");
        return false;
    }
    if (CThreadContainer* container = Container()) container->Register(this);
    // A block that is large enough is kept, even if larger than asked; a smaller one is replaced.
    if (m_pStackBlock && GetStackSize() < stackSize) {
        FreeStack(m_pStackBlock);
        m_pStackBlock = nullptr;
    }
    if (!m_pStackBlock) m_pStackBlock = AllocateStack(stackSize);
    if (!m_pStackBlock) {
        CLog::OnConsole("CThread: no memory for the stack of %s\n", name ? name : "thread");
        return false;
    }
    // Cleared before creation so that a failed launch leaves an object with no thread, which the
    // destructor and the container's cancel loop both pass over.
    m_hThread = kNoThread;
    m_bLaunchedOwn = false;
    // The stack grows downwards, so the OS is given its high end, measured by the requested size
    // and not by the size of a reused block.
    if (!OSCreateThread(&m_oThread, proc, argument, static_cast<char*>(m_pStackBlock) + stackSize, stackSize,
                        static_cast<s32>(priority), detached ? OS_THREAD_ATTR_DETACH : 0)) {
        CLog::OnConsole("OSCreateThread Failed!\n");
        return false;
    }
    m_hThread = &m_oThread;
    m_bLaunchedOwn = true;
    // The thread is created suspended; handle and flag are set before it can run.
    OSResumeThread(&m_oThread);
    return true;
}

}  // namespace NOX
