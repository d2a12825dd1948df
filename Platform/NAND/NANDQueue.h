// The flash thread: serves asynchronous flash requests in order of arrival and runs each
// completion callback holding the interrupt lock.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "Platform/NAND/NAND.h"

namespace Host {

class NANDQueue {
public:
    static NANDQueue& Instance();
    ~NANDQueue();

    // Queues work for the block: NAND_RESULT_OK, or NAND_RESULT_BUSY when the block
    // still has a request, NAND_RESULT_INVALID without a block.
    s32 Submit(NANDCommandBlock* block, NANDCallback callback, std::function<s32()> work);
    // Waits until every request queued so far has completed (tests, shutdown).
    void Drain();

private:
    struct Job {
        NANDCommandBlock* block;
        NANDCallback callback;
        std::function<s32()> work;
    };
    NANDQueue() = default;
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_jobs;
    bool m_serving = false;
    bool m_stop = false;
    std::thread m_thread;
};

}  // namespace Host
