// The memory file system with asynchronous files, for tests and fuzz targets of code that
// reads through fopenA and freadA. Every request is logged. A request completes at the
// next Update (the file layer's frame), or, with holdRequests set, only when the test
// releases it (Release) or its caller waits for it (fsyncA with wait): so a read can be
// kept in flight for as long as a test needs. Like the console's file layer, a file takes
// one request at a time (a second one is refused and counted), copies a read into the
// caller's buffer only when the read completes, may complete an open inside fopenA, and
// lets a failed open go by itself. Header-only, like the memory file system.
#pragma once
#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "tests/Support/MemoryFileSystem.h"

namespace TestSupport {

class AsyncMemoryFileSystem : public MemoryFileSystem {
public:
    struct Request {
        char kind;      // 'o' open, 'r' read, 's' seek
        u64 at;         // reads: the file position; seeks: the target
        u64 bytes;      // reads: the bytes asked
        void* buffer;   // reads: where they go
    };

    // Settings of the next requests.
    bool openAtOnce = true;     // an open completes inside fopenA
    bool holdRequests = false;  // requests complete only when released or waited for
    bool deliverClose = true;   // fcloseA reports the close to the file's callback
    int failReads = 0;          // the next n reads complete with an error
    bool failOpens = false;     // opens complete with an error

    std::vector<Request> log;  // every request taken, in order
    int refused = 0;           // requests refused because one was in flight
    int waits = 0;             // fsyncA calls that waited for a request in flight
    int closes = 0;
    int stale = 0;             // calls with a handle that is not (or no more) open

    std::vector<Request> Requests(char kind) const {
        std::vector<Request> out;
        for (const Request& r : log) {
            if (r.kind == kind) out.push_back(r);
        }
        return out;
    }
    // Files with a request in flight.
    int Pending() const {
        int n = 0;
        for (const AsyncFile& f : m_files) n += f.open && f.pending ? 1 : 0;
        return n;
    }
    int OpenFiles() const {
        int n = 0;
        for (const AsyncFile& f : m_files) n += f.open ? 1 : 0;
        return n;
    }
    // The position of an open file, or -1.
    s64 Position(NOX::GFileA* file) const {
        const AsyncFile* f = Find(file);
        return f ? static_cast<s64>(f->position) : -1;
    }
    // Completes the oldest request in flight; false when there is none.
    bool Release() {
        for (AsyncFile& f : m_files) {
            if (f.open && f.pending) {
                Complete(f);
                return true;
            }
        }
        return false;
    }
    void ReleaseAll() {
        while (Release()) {
        }
    }

    int Update() override {
        if (holdRequests) return 1;
        // Requests made by the completions of this frame wait for the next frame.
        std::vector<AsyncFile*> due;
        for (AsyncFile& f : m_files) {
            if (f.open && f.pending) due.push_back(&f);
        }
        for (AsyncFile* f : due) {
            if (f->open && f->pending) Complete(*f);
        }
        return 1;
    }

    NOX::GFileA* fopenA(const char* name, NOX::eGFILEOPENMODE mode, NOX::GFileACallback callback,
                        void* userData) override {
        if (!name || mode != NOX::GFILEOPENMODE_READ || (!failOpens && !Has(name))) return nullptr;
        m_files.emplace_back();
        AsyncFile& f = m_files.back();
        f.m_pFileSystem = this;
        f.name = name;
        f.callback = callback;
        f.userData = userData;
        f.open = true;
        Begin(f, Request{'o', 0, 0, nullptr});
        if (openAtOnce) {
            Complete(f);
            if (!f.open) return nullptr;  // a failed open lets the file go
        }
        return &f;
    }
    int fcloseA(NOX::GFileA* file) override {
        AsyncFile* f = Find(file);
        if (!f) {
            ++stale;
            return -1;
        }
        // What is in flight lands first, as on the console.
        while (f->open && f->pending) Complete(*f);
        if (!f->open) return 0;
        if (deliverClose && f->callback) {
            f->callback(f, 0, static_cast<u32>(f->status), NOX::GFILEA_OP_CLOSE, f->userData);
        }
        f->open = false;
        f->m_pFileSystem = nullptr;
        ++closes;
        return 0;
    }
    int fseekA(NOX::GFileA* file, s64 offset, int origin) override {
        AsyncFile* f = Find(file);
        if (!f) {
            ++stale;
            return -1;
        }
        if (f->pending) {
            ++refused;
            return -1;
        }
        const s64 size = static_cast<s64>(Bytes(*f).size());
        s64 target = origin == NOX::GSEEK_SET ? offset : origin == NOX::GSEEK_CUR ? s64(f->position) + offset : size + offset;
        target = std::max<s64>(0, std::min<s64>(target, size));
        Begin(*f, Request{'s', static_cast<u64>(target), 0, nullptr});
        return 0;
    }
    int freadA(void* buffer, u32 size, u32 count, NOX::GFileA* file) override {
        AsyncFile* f = Find(file);
        if (!f) {
            ++stale;
            return 0;
        }
        if (f->pending) {
            ++refused;
            return 0;  // as for a start: the caller cannot tell
        }
        Begin(*f, Request{'r', f->position, u64(size) * count, buffer});
        return 0;
    }
    int fwriteA(const void*, u32, u32, NOX::GFileA*) override { return 0; }
    int fgetposA(NOX::GFileA* file, u32* position) override {
        const AsyncFile* f = Find(file);
        if (f && position) *position = static_cast<u32>(f->position);
        return 0;
    }
    int _feofA(NOX::GFileA* file) override {
        AsyncFile* f = Find(file);
        return !f || f->position >= Bytes(*f).size() ? 1 : 0;
    }
    u64 fsizeA(NOX::GFileA* file) override {
        AsyncFile* f = Find(file);
        return f ? Bytes(*f).size() : 0;
    }
    int fstatusA(NOX::GFileA* file) override {
        const AsyncFile* f = Find(file);
        return f ? f->status : NOX::GFILEA_STATUS_FREE;
    }
    int fsyncA(NOX::GFileA* file, bool wait) override {
        AsyncFile* f = Find(file);
        if (!f) return NOX::GFILEA_STATUS_FREE;
        if (f->pending && wait) {
            ++waits;
            Complete(*f);
        }
        return f->open ? f->status : NOX::GFILEA_STATUS_FREE;
    }

private:
    struct AsyncFile : NOX::GFileA {
        std::string name;
        NOX::GFileACallback callback = nullptr;
        void* userData = nullptr;
        bool open = false;
        bool pending = false;
        Request request{};
        u64 position = 0;
        int status = NOX::GFILEA_STATUS_PENDING;
    };

    AsyncFile* Find(NOX::GFile* file) {
        for (AsyncFile& f : m_files) {
            if (&f == file) return f.open ? &f : nullptr;
        }
        return nullptr;
    }
    const AsyncFile* Find(NOX::GFile* file) const { return const_cast<AsyncMemoryFileSystem*>(this)->Find(file); }
    std::string& Bytes(const AsyncFile& f) { return Get(f.name); }

    void Begin(AsyncFile& f, const Request& request) {
        log.push_back(request);
        f.request = request;
        f.pending = true;
        f.status = NOX::GFILEA_STATUS_PENDING;
    }

    // The request's work, then the caller's callback (which may start the next request).
    void Complete(AsyncFile& f) {
        f.pending = false;
        const Request r = f.request;
        s64 value = 1;
        int status = NOX::GFILEA_STATUS_READY;
        int operation = NOX::GFILEA_OP_OPEN;
        switch (r.kind) {
            case 'o':
                if (failOpens) status = NOX::GFILEA_STATUS_ERROR;
                else value = 0;
                break;
            case 'r': {
                operation = NOX::GFILEA_OP_READ;
                if (failReads > 0) {
                    --failReads;
                    status = NOX::GFILEA_STATUS_ERROR;
                    break;
                }
                const std::string& bytes = Bytes(f);
                const u64 n = r.at < bytes.size() ? std::min<u64>(r.bytes, bytes.size() - r.at) : 0;
                if (n) std::memcpy(r.buffer, bytes.data() + r.at, n);
                f.position = r.at + n;
                value = static_cast<s64>(n);
                break;
            }
            default:
                operation = NOX::GFILEA_OP_SEEK;
                f.position = r.at;
                value = static_cast<s64>(r.at);
                break;
        }
        f.status = status;
        if (f.callback) f.callback(&f, value, static_cast<u32>(status), operation, f.userData);
        if (operation == NOX::GFILEA_OP_OPEN && status == NOX::GFILEA_STATUS_ERROR) {
            f.open = false;
            f.m_pFileSystem = nullptr;
        }
    }

    std::deque<AsyncFile> m_files;  // never moved: handles stay valid
};

}  // namespace TestSupport
