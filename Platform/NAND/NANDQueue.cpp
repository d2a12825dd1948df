/*
 * Runs queued flash work on one background thread, started by the first accepted request. Submit
 * marks the block busy and appends a job; the thread takes jobs from the front, works without the
 * queue's mutex, then frees the block and calls back.
 */
#include "Platform/NAND/NANDQueue.h"

#include "Platform/Host/InterruptLock.h"
#include "Platform/Host/Settings.h"
#include "Platform/NAND/NANDFiles.h"

namespace Host {

NANDQueue& NANDQueue::Instance() {
    // What the flash thread uses is built first, so it outlives the thread at exit.
    GetSettings();
    NANDFiles::Instance();
    static NANDQueue queue;
    return queue;
}

NANDQueue::~NANDQueue() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

s32 NANDQueue::Submit(NANDCommandBlock* block, NANDCallback callback, std::function<s32()> work) {
    if (!block) return NAND_RESULT_INVALID;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (__atomic_load_n(&block->busy, __ATOMIC_ACQUIRE)) return NAND_RESULT_BUSY;
    __atomic_store_n(&block->busy, 1, __ATOMIC_RELEASE);
    if (!m_thread.joinable()) m_thread = std::thread(&NANDQueue::Run, this);
    m_jobs.push_back(Job{block, callback, std::move(work)});
    m_wake.notify_one();
    return NAND_RESULT_OK;
}

void NANDQueue::Drain() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Serving is still set during a callback, so a callback that calls this would wait for itself.
    m_idle.wait(lock, [&] { return m_jobs.empty() && !m_serving; });
}

void NANDQueue::Run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stop || !m_jobs.empty(); });
        // Stopping wins over waiting jobs: those still queued are not run unless Drain came first.
        if (m_stop) return;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_serving = true;
        lock.unlock();
        s32 result = job.work();
        {
            // The completion interrupt.
            InterruptScope irq;
            // Cleared before the callback, so the callback can submit the same block again.
            __atomic_store_n(&job.block->busy, 0, __ATOMIC_RELEASE);
            if (job.callback) job.callback(result, job.block);
        }
        lock.lock();
        m_serving = false;
        if (m_jobs.empty()) m_idle.notify_all();
    }
}

}  // namespace Host
