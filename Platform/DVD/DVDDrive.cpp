#include "Platform/DVD/DVDDrive.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "Platform/Host/InputFeed.h"
#include "Platform/Host/InterruptLock.h"
#include "Platform/Host/Settings.h"
#include "Platform/OS/OS.h"

namespace Host {

DVDDrive& DVDDrive::Instance() {
    // What the drive thread uses is built first, so it outlives the thread at exit.
    GetSettings();
    static DVDDrive drive;
    return drive;
}

DVDDrive::~DVDDrive() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

bool DVDDrive::IsQueued(const DVDCommandBlock* block) const {
    return std::any_of(m_queue.begin(), m_queue.end(), [block](const Request& r) { return r.block == block; });
}

bool DVDDrive::Submit(Request request) {
    std::unique_lock<std::mutex> lock(m_mutex);
    DVDCommandBlock* block = request.block;
    bool onDriveThread = m_thread.joinable() && std::this_thread::get_id() == m_thread.get_id();
    if (request.sync && onDriveThread) {
        OSReport("DVD: a synchronous request cannot be made from a completion callback\n");
        return false;
    }
    if (IsQueued(block) || (m_current == block && block->state == DVD_STATE_BUSY)) {
        OSReport("DVD: command block %p already has a request\n", static_cast<void*>(block));
        return false;
    }
    if (!m_thread.joinable()) m_thread = std::thread(&DVDDrive::Run, this);
    block->state = DVD_STATE_WAITING;
    block->command = request.command;
    block->addr = request.addr;
    block->length = request.length;
    block->offset = request.offset;
    block->transferredSize = 0;
    if (!request.sync) {
        block->callback = request.blockCallback;
        if (request.file) request.file->callback = request.fileCallback;
    }
    request.sequence = m_sequence++;
    m_queue.push_back(std::move(request));
    lock.unlock();
    m_wake.notify_one();
    return true;
}

int32_t DVDDrive::Wait(DVDCommandBlock* block) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [&] { return !IsQueued(block) && m_current != block; });
    switch (block->state) {
        case DVD_STATE_END:
            return block->command == kRead ? static_cast<int32_t>(block->transferredSize) : DVD_RESULT_GOOD;
        case DVD_STATE_CANCELED:
            return DVD_RESULT_CANCELED;
        default:
            return DVD_RESULT_FATAL_ERROR;
    }
}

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
    for (;;) {
        auto it = std::find_if(m_queue.begin(), m_queue.end(), [block](const Request& r) { return r.block == block; });
        if (it != m_queue.end()) {
            Request request = std::move(*it);
            m_queue.erase(it);
            CompleteCanceled(request, lock);
            continue;
        }
        // A request being served runs to its end; a callback cancelling its own block
        // must not wait for itself.
        if (m_current == block && !onDriveThread) {
            m_done.wait(lock);
            continue;
        }
        break;
    }
}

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
    return (m_current || !m_queue.empty()) ? DVD_STATE_BUSY : DVD_STATE_END;
}

int32_t DVDDrive::Serve(const Request& request) {
    // The disc check answers whether the disc is there and readable (the input script's
    // drive state).
    if (request.command == kCheckDisk) return InputFeed::DriveError() == 0 ? DVD_RESULT_GOOD : DVD_RESULT_FATAL_ERROR;
    if (request.command != kRead) return DVD_RESULT_GOOD;
    int fd = ::open(request.hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        OSReport("DVD: cannot read \"%s\": %s\n", request.hostPath.c_str(), std::strerror(errno));
        return DVD_RESULT_FATAL_ERROR;
    }
    // The area may run up to 31 bytes past the end of the file: those bytes read as zero.
    uint32_t inFile = request.offset < request.fileLength ? request.fileLength - request.offset : 0;
    uint32_t want = std::min(request.length, inFile);
    char* out = static_cast<char*>(request.addr);
    uint32_t got = 0;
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
        m_wake.wait(lock, [&] { return m_stop || !m_queue.empty(); });
        if (m_stop) return;
        auto next = std::min_element(m_queue.begin(), m_queue.end(), [](const Request& a, const Request& b) {
            return a.prio != b.prio ? a.prio < b.prio : a.sequence < b.sequence;
        });
        Request request = std::move(*next);
        m_queue.erase(next);
        DVDCommandBlock* block = request.block;
        m_current = block;
        block->state = DVD_STATE_BUSY;
        lock.unlock();

        int32_t result = Serve(request);
        auto finish = [&] {
            block->state = result >= 0 ? DVD_STATE_END : DVD_STATE_FATAL_ERROR;
            block->transferredSize = (request.command == kRead && result > 0) ? static_cast<uint32_t>(result) : 0;
        };
        if (request.sync) {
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
                    finish();
                    callback = block->callback;
                }
                if (callback) callback(result, block);
            }
            lock.lock();
        }
        m_current = nullptr;
        m_done.notify_all();
    }
}

}  // namespace Host
