// The console's system events (reset and power buttons, the HOME menu's return to the
// system menu, the game's request for the data management screen) arrive as bits of a
// request word; the enable mask says which kinds of request may act. Once a frame the
// frame loop asks Update whether a request is pending; the listener then blacks the
// screen, stops every engine thread but the caller and leaves the program through the
// OS. There is one listener, reached through
// NOX::TSingleton<NOX::CWIISystemListener>::GetInstance.
//
// Callers that narrow the mask read it first and put the saved value back afterwards:
// the save writer sets it to 0 while it writes, so that no reset, power-off or HOME
// menu interrupts a save; requests made meanwhile wait for the mask to come back.
#pragma once
#include <atomic>

#include "Platform/OS/OS.h"
#include "Platform/Types.h"

namespace NOX {

class CWIISystemListener {
public:
    // Enable mask bits: each lets one kind of request act.
    enum EEnable : u32 {
        ENABLE_RESET = 0x01,           // a reset request restarts the program
        ENABLE_POWER = 0x02,           // a power request shuts the console down
        ENABLE_RETURN_TO_MENU = 0x04,  // return-to-menu and data-manager requests are accepted
        ENABLE_HOME_BUTTON = 0x08,     // the HOME button opens the HOME menu
        ENABLE_DISK_ERROR = 0x10,      // the disc-error bit may be set
        ENABLE_ALL = 0xFF,
    };
    // Request word bits.
    enum ERequest : u32 {
        REQUEST_RESET = 0x01,
        REQUEST_POWER = 0x02,
        REQUEST_RETURN_TO_MENU = 0x04,
        REQUEST_DISK_ERROR = 0x10,  // a disc-error message is on screen
        REQUEST_DATA_MANAGER = 0x20,
    };
    // Results of Update.
    enum EResult {
        RESULT_NONE = 0,
        RESULT_RESTART = 1,
        RESULT_RETURN_TO_MENU = 2,  // also the data management screen
        RESULT_SHUTDOWN = 3,
    };

    CWIISystemListener();
    virtual ~CWIISystemListener();
    CWIISystemListener(const CWIISystemListener&) = delete;
    CWIISystemListener& operator=(const CWIISystemListener&) = delete;

    // Installs the reset and power callbacks.
    void Init() const;

    // The enable mask. It is read and written without the request lock (the reset and
    // power callbacks never read it); the word itself is atomic so that the disc-error
    // thread may read it while the main thread changes it.
    u32 GetEnabled() const { return m_uiEnabled.load(std::memory_order_relaxed); }
    void SetEnabled(u32 enabled) { m_uiEnabled.store(enabled, std::memory_order_relaxed); }

    // The pending requests.
    u32 GetRequests() const { return m_uiRequests.load(std::memory_order_relaxed); }

    // Acts on a pending request that the mask allows. A request that acts leaves the
    // program through the OS, so a non-zero result is only seen when that OS call
    // comes back (it does not on the console). Requests the mask holds stay pending.
    int Update();

    // The OS reset and power callbacks (interrupt time): each ORs its bit into the
    // request word, whatever the mask. The HOME menu's reset choice calls the first too.
    static void SystemResetCallback();
    static void SystemShutdownCallback();
    // The HOME menu's return to the system menu; dropped while enable bit 0x04 is clear.
    static void SystemReturnToMenuCallback();
    // The game's request for the data management screen; dropped while enable bit 0x04
    // is clear.
    static void EnableReturnToDataManager();
    // The HOME-menu world shows and hides its disc-error message with these: the bit is
    // set only while enable bit 0x10 is.
    void SetDiskError();
    void ResetDiskError();

private:
    // The exit step: black screen, every registered engine thread but the caller
    // cancelled, the audio frame callbacks and the reset and power callbacks removed.
    void KillAll();
    void RaiseRequest(u32 bit) { m_uiRequests.fetch_or(bit, std::memory_order_relaxed); }

    std::atomic<u32> m_uiEnabled;
    std::atomic<u32> m_uiRequests;
    OSMutex m_oLock;  // lets one of the threads that run the update act on a request
    bool m_bLockInitialized;
};

}  // namespace NOX
