// The drive behind the disc library: a thread that serves queued requests one at a time,
// most urgent priority first, and completes each like the console's drive interrupt.
//
// On the lockstep clock the drive keeps step with the retrace, so that loading takes the
// same frames on every run however fast the host's disk and threads are: the thread still
// reads the bytes as soon as it can, but an asynchronous request completes at the first
// retrace after the one it was queued in. That retrace waits for the drive thread when the
// read is not done yet, then runs the completions due, most urgent first and in order of
// arrival, as the drive's interrupt (holding the interrupt lock, on the retrace's thread).
// Until then the request shows DVD_STATE_WAITING and the drive DVD_STATE_BUSY. A request
// cancelled before its completion completes DVD_RESULT_CANCELED, whether or not its bytes
// were read. Synchronous requests are served as in real time: their caller waits anyway.
// So that nothing waits for ever on a clock that stands still, completions held while the
// retrace's thread is blocked (or no retrace comes at all) for kStallFallback run on the
// drive thread.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/DVD/DVD.h"

namespace Host {

class DVDDrive {
public:
    enum Command : uint32_t { kNone = 0, kRead = 1, kSeek = 2, kCheckDisk = 3 };

    struct Request {
        DVDCommandBlock* block = nullptr;
        Command command = kNone;
        std::string hostPath;  // the file, resolved by the caller's thread
        uint32_t fileLength = 0;
        void* addr = nullptr;
        uint32_t length = 0;
        uint32_t offset = 0;
        int prio = DVD_PRIO_MEDIUM;
        bool sync = false;  // a synchronous call waits for it; no callback
        DVDCBCallback blockCallback = nullptr;  // installed with the request
        DVDFileInfo* file = nullptr;            // the file whose block this is, if any
        DVDCallback fileCallback = nullptr;     // installed in the file with the request
        uint64_t sequence = 0;
        bool lockstep = false;  // completes at a retrace (queued on the lockstep clock, async)
        uint64_t due = 0;       // the drive's retrace count it completes at
    };

    // How long completions are held while the clock stands still.
    static constexpr std::chrono::milliseconds kStallFallback{2000};

    static DVDDrive& Instance();
    ~DVDDrive();

    // Queues a request; false when the block already has one waiting or being served.
    bool Submit(Request request);
    // Waits for a synchronous request of the block to end; its result.
    int32_t Wait(DVDCommandBlock* block);
    void Cancel(DVDCommandBlock* block);
    // Waits until the block's request, if any, has completed; one held for its retrace
    // completes now, on the calling thread.
    void Finish(DVDCommandBlock* block);
    void CancelAll();
    int32_t BlockState(const DVDCommandBlock* block);
    int32_t DriveState();

    // Tests: the drive thread takes this long over every request it serves (a slow disc
    // or a busy host).
    static void SetServeDelayForTest(std::chrono::milliseconds delay);

private:
    // A lockstep request served, waiting for its retrace.
    struct Held {
        Request request;
        int32_t result = 0;
        std::chrono::steady_clock::time_point since;
    };

    DVDDrive() = default;
    void Run();
    // The retrace hook: counts the retrace, waits for the requests due at it to be
    // served, and completes them.
    static void OnRetrace(uint32_t retraceCount);
    void CompleteDue();
    // Requests due by now not served yet (lockstep).
    bool DueUnserved() const;
    // Completes a held request with its result, on the calling thread as the interrupt.
    void CompleteHeld(Held held, std::unique_lock<std::mutex>& lock);
    // The drive thread's stall fallback: held completions whose retrace does not come.
    bool Stalled() const;
    static bool InCompletion();
    bool IsQueued(const DVDCommandBlock* block) const;
    // Completes a request taken off the queue without serving it.
    void CompleteCanceled(const Request& request, std::unique_lock<std::mutex>& lock);
    static int32_t Serve(const Request& request);

    std::mutex m_mutex;
    std::condition_variable m_wake;  // the drive thread waits for work here
    std::condition_variable m_done;  // callers wait for their requests here
    std::vector<Request> m_queue;
    std::vector<Held> m_held;
    DVDCommandBlock* m_current = nullptr;
    bool m_currentLockstep = false;
    uint64_t m_currentDue = 0;
    uint64_t m_retraces = 0;  // retraces the hook has seen
    std::atomic<bool> m_hooked{false};
    std::chrono::steady_clock::time_point m_lastRetrace = std::chrono::steady_clock::now();
    uint64_t m_sequence = 0;
    bool m_stop = false;
    std::thread m_thread;
};

}  // namespace Host
