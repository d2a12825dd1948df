/*
 * Serves disc requests one at a time on a drive thread, started by the first Submit. A request
 * goes from m_queue to m_current while Serve does the file work without the lock, and then
 * completes: a synchronous one wakes its Wait, an asynchronous one runs its callback, and a
 * lockstep one moves to m_held until CompleteDue finishes it at its retrace. m_mutex guards these
 * lists and the block states; m_wake rouses the drive thread and m_done tells waiters that
 * something has moved on. Callbacks run with m_mutex released and the interrupt lock held, so they
 * may call back into the drive.
 */
#include "Platform/DVD/DVDDrive.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "Platform/Host/InputFeed.h"
#include "Platform/Host/InterruptLock.h"
#include "Platform/Host/LockstepSchedule.h"
#include "Platform/Host/RetraceHooks.h"
#include "Platform/Host/Settings.h"
#include "Platform/OS/OS.h"

namespace Host {

namespace {

using Steady = std::chrono::steady_clock;

// The slice the drive thread looks at held completions in while the clock stands still.
constexpr std::chrono::milliseconds kStallSlice{50};

// Atomic because Serve reads it on the drive thread without holding m_mutex.
std::atomic<long long> g_serveDelayMs{0};

// Set while a completion runs on a thread other than the drive's (the retrace's).
thread_local bool t_inCompletion = false;

// Serving order: the most urgent priority first, then the order of arrival.
bool ServedBefore(const DVDDrive::Request& a, const DVDDrive::Request& b) {
    // Priority 1 with sequence 9 goes before priority 2 with sequence 3. Sequence numbers differ
    // between requests, so there are no ties.
    return a.prio != b.prio ? a.prio < b.prio : a.sequence < b.sequence;
}

}  // namespace

void DVDDrive::SetServeDelayForTest(std::chrono::milliseconds delay) { g_serveDelayMs = delay.count(); }

bool DVDDrive::InCompletion() { return t_inCompletion; }

DVDDrive& DVDDrive::Instance() {
    // What the drive thread uses is built first, so it outlives the thread at exit.
    GetSettings();
    static DVDDrive drive;
    return drive;
}

DVDDrive::~DVDDrive() {
    // The hook goes first, so that no later retrace calls into a drive that is being taken down.
    if (m_hooked) RemoveRetraceHook(&DVDDrive::OnRetrace);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex, so the drive thread cannot miss it between testing its condition
        // and going to sleep.
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

// Call with m_mutex held. The request being served has already left the queue and does not count.
bool DVDDrive::IsQueued(const DVDCommandBlock* block) const {
    return std::any_of(m_queue.begin(), m_queue.end(), [block](const Request& r) { return r.block == block; });
}

bool DVDDrive::Submit(Request request) {
    // A synchronous caller is blocked in Wait, so its request is never held back for a retrace,
    // even on the lockstep clock.
    const bool lockstep = !request.sync && GetSettings().clock == ClockMode::Lockstep;
    // Added outside the drive's lock: the hook takes it under the hooks' own.
    if (lockstep && !m_hooked.exchange(true)) AddRetraceHook(&DVDDrive::OnRetrace);
    std::unique_lock<std::mutex> lock(m_mutex);
    DVDCommandBlock* block = request.block;
    bool onDriveThread = m_thread.joinable() && std::this_thread::get_id() == m_thread.get_id();
    // On the drive thread, Wait would be waiting for its own thread. In a completion on another
    // thread the interrupt lock is held, and the drive thread needs that lock to finish an
    // asynchronous request.
    if (request.sync && (onDriveThread || InCompletion())) {
        OSReport("DVD: a synchronous request cannot be made from a completion callback\n");
        return false;
    }
    const bool held = std::any_of(m_held.begin(), m_held.end(), [block](const Held& h) { return h.request.block == block; });
    // While a callback runs, m_current is still its block, but the state is no longer BUSY, so the
    // callback may queue the block again. A lockstep request being served never shows BUSY, hence
    // the separate test of m_currentLockstep.
    if (IsQueued(block) || held || (m_current == block && block->state == DVD_STATE_BUSY) ||
        (m_current == block && m_currentLockstep)) {
        OSReport("DVD: command block %p already has a request\n", static_cast<void*>(block));
        return false;
    }
    // The new thread stops at m_mutex in Run until this call lets go of it, so it finds the
    // request already queued.
    if (!m_thread.joinable()) m_thread = std::thread(&DVDDrive::Run, this);
    block->state = DVD_STATE_WAITING;
    block->command = request.command;
    block->addr = request.addr;
    block->length = request.length;
    block->offset = request.offset;
    block->transferredSize = 0;
    // A synchronous request leaves the block's old callback in place; the paths that complete one
    // do not call it.
    if (!request.sync) {
        block->callback = request.blockCallback;
        if (request.file) request.file->callback = request.fileCallback;
    }
    request.sequence = m_sequence++;
    if (lockstep) {
        // Completes at the next retrace.
        request.lockstep = true;
        // Queued when 7 retraces have been counted, a request is due at 8, which the next
        // CompleteDue reaches.
        request.due = m_retraces + 1;
    }
    m_queue.push_back(std::move(request));
    lock.unlock();
    m_wake.notify_one();
    return true;
}

void DVDDrive::OnRetrace(uint32_t) { Instance().CompleteDue(); }

// True while a request due by now is still queued or being served. Held ones do not count, as
// their file work is done. Call with m_mutex held.
bool DVDDrive::DueUnserved() const {
    if (m_current && m_currentLockstep && m_currentDue <= m_retraces) return true;
    return std::any_of(m_queue.begin(), m_queue.end(),
                       [this](const Request& r) { return r.lockstep && r.due <= m_retraces; });
}

// Enters and leaves with the lock held but drops it around the callback. The caller must have
// taken the entry out of m_held first, both because the list may change meanwhile and so that the
// callback can queue the same block again.
void DVDDrive::CompleteHeld(Held held, std::unique_lock<std::mutex>& lock) {
    DVDCommandBlock* block = held.request.block;
    const int32_t result = held.result;
    block->state = result >= 0 ? DVD_STATE_END : DVD_STATE_FATAL_ERROR;
    block->transferredSize = (held.request.command == kRead && result > 0) ? static_cast<uint32_t>(result) : 0;
    // Read before unlocking, since another thread may give the block a new request and callback
    // afterwards.
    DVDCBCallback callback = block->callback;
    m_done.notify_all();
    // The order of locks is interrupt lock first, then m_mutex, as in Run; taking the interrupt
    // lock with m_mutex still held could deadlock.
    lock.unlock();
    {
        InterruptScope irq;
        // Completions can nest, as when a callback calls Finish for another block, so the old
        // value is put back rather than false.
        const bool outer = t_inCompletion;
        t_inCompletion = true;
        if (callback) callback(result, block);
        t_inCompletion = outer;
    }
    lock.lock();
}

void DVDDrive::CompleteDue() {
    std::unique_lock<std::mutex> lock(m_mutex);
    ++m_retraces;
    m_lastRetrace = Steady::now();
    if (DueUnserved()) {
        // The drive is late: the retrace waits for it.
        LockstepSchedule::Blocking blocking;
        // The wait releases the mutex, which lets the drive thread finish serving and move the
        // request to m_held.
        m_done.wait(lock, [this] { return !DueUnserved(); });
    }
    // One at a time, so that a completion may cancel or queue others.
    for (;;) {
        // Searches afresh each time, because CompleteHeld drops the lock. A request queued by one
        // of these callbacks is due at a later retrace, so it cannot keep this loop going.
        auto next = m_held.end();
        for (auto it = m_held.begin(); it != m_held.end(); ++it) {
            if (it->request.due > m_retraces) continue;
            if (next == m_held.end() || ServedBefore(it->request, next->request)) next = it;
        }
        if (next == m_held.end()) break;
        Held held = std::move(*next);
        m_held.erase(next);
        CompleteHeld(std::move(held), lock);
    }
}

// Time counts from the latest of the last retrace and the moments the held requests were read, so
// a read that has just ended gets the full kStallFallback before the drive steps in.
bool DVDDrive::Stalled() const {
    if (m_held.empty()) return false;
    Steady::time_point since = m_lastRetrace;
    for (const Held& h : m_held) since = std::max(since, h.since);
    if (Steady::now() - since < kStallFallback) return false;
    return LockstepSchedule::DriverBlocked();
}

int32_t DVDDrive::Wait(DVDCommandBlock* block) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // No look at m_held is needed, since synchronous requests are never held.
    m_done.wait(lock, [&] { return !IsQueued(block) && m_current != block; });
    switch (block->state) {
        case DVD_STATE_END:
            // Only a read reports a byte count; a seek that went well gives 0.
            return block->command == kRead ? static_cast<int32_t>(block->transferredSize) : DVD_RESULT_GOOD;
        case DVD_STATE_CANCELED:
            return DVD_RESULT_CANCELED;
        default:
            return DVD_RESULT_FATAL_ERROR;
    }
}

// The request must already be out of its list. A synchronous one has no callback to run: its Wait
// wakes on m_done and finds the cancelled state.
void DVDDrive::CompleteCanceled(const Request& request, std::unique_lock<std::mutex>& lock) {
    request.block->state = DVD_STATE_CANCELED;
    if (!request.sync) {
        DVDCBCallback callback = request.block->callback;
        lock.unlock();
        {
            InterruptScope irq;
            if (callback) callback(DVD_RESULT_CANCELED, request.block);
        }
        lock.lock();
    }
    m_done.notify_all();
}

void DVDDrive::Cancel(DVDCommandBlock* block) {
    std::unique_lock<std::mutex> lock(m_mutex);
    bool onDriveThread = m_thread.joinable() && std::this_thread::get_id() == m_thread.get_id();
    // Starts over after each step, because callbacks and waits release the lock and the block may
    // have moved from queue to current to held, or been queued again by its own callback.
    for (;;) {
        auto it = std::find_if(m_queue.begin(), m_queue.end(), [block](const Request& r) { return r.block == block; });
        if (it != m_queue.end()) {
            Request request = std::move(*it);
            m_queue.erase(it);
            CompleteCanceled(request, lock);
            continue;
        }
        // A lockstep request read but not completed yet is cancelled as a waiting one.
        auto held = std::find_if(m_held.begin(), m_held.end(), [block](const Held& h) { return h.request.block == block; });
        if (held != m_held.end()) {
            Request request = std::move(held->request);
            m_held.erase(held);
            CompleteCanceled(request, lock);
            continue;
        }
        // A request being served runs to its end (on the lockstep clock it is then held,
        // and cancelled above); a callback cancelling its own block must not wait for
        // itself.
        if (m_current == block && !onDriveThread) {
            m_done.wait(lock);
            continue;
        }
        break;
    }
}

// A held request completes here, on the calling thread, ahead of its retrace. One still queued or
// being served is waited for and the search repeated, as on the lockstep clock it turns up in
// m_held next.
void DVDDrive::Finish(DVDCommandBlock* block) {
    std::unique_lock<std::mutex> lock(m_mutex);
    bool onDriveThread = m_thread.joinable() && std::this_thread::get_id() == m_thread.get_id();
    for (;;) {
        auto held = std::find_if(m_held.begin(), m_held.end(), [block](const Held& h) { return h.request.block == block; });
        if (held != m_held.end()) {
            Held done = std::move(*held);
            m_held.erase(held);
            CompleteHeld(std::move(done), lock);
            continue;
        }
        // Inside a callback this gives up instead of waiting, since the drive thread may depend on
        // that callback returning.
        if (onDriveThread || InCompletion() || (!IsQueued(block) && m_current != block)) return;
        LockstepSchedule::Blocking blocking;
        m_done.wait(lock);
    }
}

// Requests queued by the cancelled callbacks are cancelled too, as the loop ends only when both
// lists are empty. Waiting ones go in order of arrival, whatever their priority.
void DVDDrive::CancelAll() {
    std::unique_lock<std::mutex> lock(m_mutex);
    bool onDriveThread = m_thread.joinable() && std::this_thread::get_id() == m_thread.get_id();
    for (;;) {
        if (!m_queue.empty()) {
            Request request = std::move(m_queue.front());
            m_queue.erase(m_queue.begin());
            CompleteCanceled(request, lock);
            continue;
        }
        if (!m_held.empty()) {
            Request request = std::move(m_held.front().request);
            m_held.erase(m_held.begin());
            CompleteCanceled(request, lock);
            continue;
        }
        if (m_current && !onDriveThread) {
            m_done.wait(lock);
            continue;
        }
        break;
    }
}

int32_t DVDDrive::BlockState(const DVDCommandBlock* block) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return block->state;
}

int32_t DVDDrive::DriveState() {
    // Trouble with the disc (the input script's drive state) outranks the drive's work.
    const int32_t trouble = InputFeed::DriveError();
    if (trouble != 0) return trouble;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Held requests count as work, so the drive reads as busy until their retrace even though the
    // bytes are already in memory.
    return (m_current || !m_queue.empty() || !m_held.empty()) ? DVD_STATE_BUSY : DVD_STATE_END;
}

// Runs on the drive thread without m_mutex, so other threads can submit and query during a slow
// read. A negative result means failure.
int32_t DVDDrive::Serve(const Request& request) {
    if (const long long delay = g_serveDelayMs.load()) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    // The disc check answers whether the disc is there and readable (the input script's
    // drive state).
    if (request.command == kCheckDisk) return InputFeed::DriveError() == 0 ? DVD_RESULT_GOOD : DVD_RESULT_FATAL_ERROR;
    // A seek has nothing to do on the host and succeeds at once.
    if (request.command != kRead) return DVD_RESULT_GOOD;
    int fd = ::open(request.hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        OSReport("DVD: cannot read \"%s\": %s\n", request.hostPath.c_str(), std::strerror(errno));
        return DVD_RESULT_FATAL_ERROR;
    }
    // The area may run up to 31 bytes past the end of the file: those bytes read as zero.
    uint32_t inFile = request.offset < request.fileLength ? request.fileLength - request.offset : 0;
    // With a file of 100 bytes, offset 96 and length 32, inFile is 4, so 4 bytes are read, 28 are
    // zeroed and the result is 32. At or past the end inFile is 0 and the whole area is zeroed.
    uint32_t want = std::min(request.length, inFile);
    char* out = static_cast<char*>(request.addr);
    uint32_t got = 0;
    // pread may deliver less than asked, so it is repeated from where it stopped; an interrupted
    // call is tried again. A result of 0 means the file is now shorter than its recorded length,
    // which is reported as a failure below.
    while (got < want) {
        ssize_t n = ::pread(fd, out + got, want - got, static_cast<off_t>(request.offset) + got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<uint32_t>(n);
    }
    ::close(fd);
    if (got < want) {
        OSReport("DVD: short read of \"%s\" at %u\n", request.hostPath.c_str(), request.offset + got);
        return DVD_RESULT_FATAL_ERROR;
    }
    std::memset(out + got, 0, request.length - got);
    return static_cast<int32_t>(request.length);
}

void DVDDrive::Run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // While completions are held, look now and then whether the clock stands still.
        const auto work = [&] { return m_stop || !m_queue.empty(); };
        // With nothing held the thread sleeps until there is work; otherwise it wakes every
        // kStallSlice to test Stalled.
        if (m_held.empty()) m_wake.wait(lock, work);
        else m_wake.wait_for(lock, kStallSlice, work);
        if (m_stop) return;
        if (Stalled()) {
            OSReport("DVD: no retrace for %lld ms: the drive completes its held requests itself\n",
                     static_cast<long long>(kStallFallback.count()));
            // Due times are ignored here, as no retrace is coming to reach them. The list is
            // tested again each round because CompleteHeld releases the lock.
            while (!m_held.empty()) {
                auto next = std::min_element(m_held.begin(), m_held.end(),
                                             [](const Held& a, const Held& b) { return ServedBefore(a.request, b.request); });
                Held held = std::move(*next);
                m_held.erase(next);
                CompleteHeld(std::move(held), lock);
            }
            continue;
        }
        if (m_queue.empty()) continue;
        auto next = std::min_element(m_queue.begin(), m_queue.end(), ServedBefore);
        Request request = std::move(*next);
        m_queue.erase(next);
        DVDCommandBlock* block = request.block;
        // Set under the same lock that took the request off the queue, so Cancel, Finish and Wait
        // never find the block in neither place while it is in progress.
        m_current = block;
        m_currentLockstep = request.lockstep;
        m_currentDue = request.due;
        // A lockstep request shows no change before its retrace.
        if (!request.lockstep) block->state = DVD_STATE_BUSY;
        lock.unlock();

        int32_t result = Serve(request);
        auto finish = [&] {
            block->state = result >= 0 ? DVD_STATE_END : DVD_STATE_FATAL_ERROR;
            block->transferredSize = (request.command == kRead && result > 0) ? static_cast<uint32_t>(result) : 0;
        };
        if (request.lockstep) {
            // Held for its retrace.
            lock.lock();
            // Added before m_current is cleared, under one lock, so a lockstep request is always
            // seen as either current or held.
            m_held.push_back(Held{std::move(request), result, Steady::now()});
        } else if (request.sync) {
            lock.lock();
            finish();
        } else {
            // The completion is the drive's interrupt: the callback runs holding the
            // interrupt lock, and may queue the block's next request.
            {
                InterruptScope irq;
                DVDCBCallback callback;
                {
                    std::lock_guard<std::mutex> guard(m_mutex);
                    // The state changes before the callback runs, which is what lets the callback
                    // submit the same block again.
                    finish();
                    callback = block->callback;
                }
                if (callback) callback(result, block);
            }
            lock.lock();
        }
        // Cleared only after the callback has returned, so a Cancel waiting on another thread does
        // not come back while the callback is still using the block.
        m_current = nullptr;
        m_currentLockstep = false;
        m_done.notify_all();
    }
}

}  // namespace Host
