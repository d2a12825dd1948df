// The drive behind the disc library: a thread that serves queued requests one at a time,
// most urgent priority first, and completes each like the console's drive interrupt.
#pragma once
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
    };

    static DVDDrive& Instance();
    ~DVDDrive();

    // Queues a request; false when the block already has one waiting or being served.
    bool Submit(Request request);
    // Waits for a synchronous request of the block to end; its result.
    int32_t Wait(DVDCommandBlock* block);
    void Cancel(DVDCommandBlock* block);
    void CancelAll();
    int32_t BlockState(const DVDCommandBlock* block);
    int32_t DriveState();

private:
    DVDDrive() = default;
    void Run();
    bool IsQueued(const DVDCommandBlock* block) const;
    // Completes a request taken off the queue without serving it.
    void CompleteCanceled(const Request& request, std::unique_lock<std::mutex>& lock);
    static int32_t Serve(const Request& request);

    std::mutex m_mutex;
    std::condition_variable m_wake;  // the drive thread waits for work here
    std::condition_variable m_done;  // callers wait for their requests here
    std::vector<Request> m_queue;
    DVDCommandBlock* m_current = nullptr;
    uint64_t m_sequence = 0;
    bool m_stop = false;
    std::thread m_thread;
};

}  // namespace Host
