/*
 * Collects requests to leave the program as bits and carries them out later. The reset and power
 * callbacks, and the calls for the console's menu and data manager, raise a bit on the singleton
 * and return at once. Update then takes the lock, picks one request in a fixed order, and leaves
 * through KillAll and the matching OS call. The disc-error bit starts no exit by itself; it
 * changes what a reset does.
 */
#include "Engine/System/CWIISystemListener.h"

#include "Core/TSingleton.h"
#include "Engine/Base/CThreadContainer.h"
#include "Platform/AX/AX.h"
#include "Platform/VI/VI.h"

namespace NOX {

namespace {

CWIISystemListener* Listener() { return TSingleton<CWIISystemListener>::GetInstance(); }

}  // namespace

CWIISystemListener::CWIISystemListener() : m_uiEnabled(ENABLE_ALL), m_uiRequests(0), m_bLockInitialized(false) {
    OSInitMutex(&m_oLock);
    m_bLockInitialized = true;
}

CWIISystemListener::~CWIISystemListener() {}

void CWIISystemListener::Init() const {
    OSSetResetCallback(&SystemResetCallback);
    OSSetPowerCallback(&SystemShutdownCallback);
}

void CWIISystemListener::SystemResetCallback() {
    if (CWIISystemListener* listener = Listener()) listener->RaiseRequest(REQUEST_RESET);
}

void CWIISystemListener::SystemShutdownCallback() {
    if (CWIISystemListener* listener = Listener()) listener->RaiseRequest(REQUEST_POWER);
}

void CWIISystemListener::SystemReturnToMenuCallback() {
    CWIISystemListener* listener = Listener();
    // The enable bit counts at this moment: Update does not test it again, so a request raised
    // here survives a later clearing of that bit.
    if (listener && (listener->GetEnabled() & ENABLE_RETURN_TO_MENU)) listener->RaiseRequest(REQUEST_RETURN_TO_MENU);
}

void CWIISystemListener::EnableReturnToDataManager() {
    CWIISystemListener* listener = Listener();
    if (listener && (listener->GetEnabled() & ENABLE_RETURN_TO_MENU)) listener->RaiseRequest(REQUEST_DATA_MANAGER);
}

void CWIISystemListener::SetDiskError() {
    if (GetEnabled() & ENABLE_DISK_ERROR) RaiseRequest(REQUEST_DISK_ERROR);
}

// One atomic step, so a request another thread raises meanwhile is not lost.
void CWIISystemListener::ResetDiskError() { m_uiRequests.fetch_and(~u32(REQUEST_DISK_ERROR), std::memory_order_relaxed); }

int CWIISystemListener::Update() {
    const u32 enabled = GetEnabled();
    if ((GetRequests() & ~u32(REQUEST_DISK_ERROR)) != 0 && enabled != 0) {
        // Another thread that holds the lock is leaving the program and waits for a
        // retrace to black the screen; on the lockstep clock only the main thread's
        // waits bring one, so the waiting side keeps them coming instead of blocking.
        while (!OSTryLockMutex(&m_oLock)) VIWaitForRetrace();
        // Read again under the lock, since the bits may have changed while this thread waited.
        const u32 requests = GetRequests();
        // A rule that acts leaves the program with the lock held: the other thread that
        // runs this update must not act as well.
        if ((requests & REQUEST_POWER) && (enabled & ENABLE_POWER)) {
            m_uiRequests.store(0, std::memory_order_relaxed);
            KillAll();
            OSShutdownSystem();
            return RESULT_SHUTDOWN;
        }
        // A reset during a disc error goes to the console's menu, even with ENABLE_RESET clear; a
        // reset alone falls through to the restart below.
        if ((requests & REQUEST_RETURN_TO_MENU) ||
            ((requests & REQUEST_RESET) && (requests & REQUEST_DISK_ERROR))) {
            m_uiRequests.store(0, std::memory_order_relaxed);
            KillAll();
            OSReturnToMenu();
            return RESULT_RETURN_TO_MENU;
        }
        if ((requests & REQUEST_RESET) && (enabled & ENABLE_RESET)) {
            m_uiRequests.store(0, std::memory_order_relaxed);
            KillAll();
            OSRestart(0);
            return RESULT_RESTART;
        }
        if (requests & REQUEST_DATA_MANAGER) {
            m_uiRequests.store(0, std::memory_order_relaxed);
            KillAll();
            OSReturnToDataManager();
            return RESULT_RETURN_TO_MENU;
        }
        // A request held back by its enable bit stays raised, so a power press acts once
        // ENABLE_POWER returns.
        OSUnlockMutex(&m_oLock);
    }
    OSSetResetCallback(&SystemResetCallback);
    OSSetPowerCallback(&SystemShutdownCallback);
    return RESULT_NONE;
}

// The black screen must reach a retrace before the other threads are cancelled. The callbacks go
// last, so later button presses raise nothing.
void CWIISystemListener::KillAll() {
    VISetBlack(TRUE);
    VIFlush();
    VIWaitForRetrace();
    if (CThreadContainer* threads = TSingleton<CThreadContainer>::GetInstance()) threads->CancelAllButCaller();
    AXRegisterCallback(nullptr);
    AXRegisterExceedCallback(nullptr);
    OSSetResetCallback(nullptr);
    OSSetPowerCallback(nullptr);
}

}  // namespace NOX
