// A file system over files held in memory, for the asynchronous game file and the RAM
// drive: synchronous calls act at once; asynchronous requests are logged and complete one
// frame later, in Update (the open too, unless it is set to complete inside fopenA as the
// console's does). Reads can be made to fail, and a file can claim more bytes than it
// holds. Names are compared without their device, ignoring letter case, with '/' taken
// as '\'.
#pragma once
#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "Core/IFileSystem.h"

namespace IOLibTest {

// Each handle given out is a Slot of m_slots, for synchronous and asynchronous files alike, and it
// counts as open while its m_pFileSystem points here. A slot carries one request at a time: Start
// marks it pending, Complete carries it out and reports it. Both kinds of call work on the same
// position.
class CountingAsyncFileSystem : public NOX::IFileSystem {
public:
    struct Request {
        char kind;              // 'o' open, 'r' read, 's' seek, 'c' close
        std::string name;       // opens
        unsigned long long at;  // reads: the position; seeks: the target
        unsigned long long bytes;
        bool operator==(const Request& o) const {
            return kind == o.kind && name == o.name && at == o.at && bytes == o.bytes;
        }
    };

    // A file of bytes; declaredSize, when larger, is the size it claims.
    void AddFile(const std::string& name, const std::string& bytes, long long declaredSize = -1) {
        // Adding a name again replaces the contents in place. Open slots point at this map node,
        // which does not move, so they see the new bytes.
        File& f = m_files[Key(name)];
        f.bytes = bytes;
        // The declared size bounds seeks, end of file and fsize, while Copy stops at the bytes
        // really held.
        f.declared = declaredSize < 0 ? bytes.size() : static_cast<size_t>(declaredSize);
    }

    std::vector<Request> log;  // asynchronous requests, as issued
    int syncOpens = 0;         // synchronous opens that found a file
    int syncOpenAttempts = 0;  // every synchronous open
    std::vector<std::string> syncOpenNames;  // the names those opens asked for
    int asyncOpens = 0;        // asynchronous opens that found a file
    int frames = 0;
    bool openAtOnce = false;   // asynchronous opens complete inside fopenA
    // Counted over the reads of all files together; -1 matches none, because asyncReads starts at
    // 0.
    int failReadAt = -1;       // the asynchronous read with this index (from 0) fails
    int asyncReads = 0;

    // Requests of the log of one kind.
    std::vector<Request> Requests(char kind) const {
        std::vector<Request> out;
        for (const Request& r : log) {
            if (r.kind == kind) out.push_back(r);
        }
        return out;
    }
    int OpenFiles() const {
        int n = 0;
        for (const Slot& s : m_slots) n += s.m_pFileSystem ? 1 : 0;
        return n;
    }
    bool HasPending() const {
        for (const Slot& s : m_slots) {
            if (s.m_pFileSystem && s.pending) return true;
        }
        return false;
    }
    // Runs frames until nothing is pending (at most limit); answers the frames run.
    int RunUntilIdle(int limit = 1000) {
        int n = 0;
        // The limit ends the loop when a callback keeps issuing new requests.
        while (HasPending() && n < limit) {
            Update();
            ++n;
        }
        return n;
    }

    int Initialize() override { return 1; }
    int Destroy() override { return 1; }
    int Update() override {
        ++frames;
        // Requests made while this frame's reports run wait for the next frame.
        std::vector<std::pair<Slot*, int>> due;
        // The due slots are gathered before any report runs, because a callback may open a file
        // and so add to m_slots, which would invalidate the iterators of this loop. Pointers to
        // the slots stay good.
        for (Slot& s : m_slots) {
            if (s.m_pFileSystem && s.pending) due.push_back({&s, s.serial});
        }
        for (auto& d : due) {
            // An earlier report of this frame may have closed this slot, or finished its request
            // through fsyncA and started another. The serial tells that newer request apart, so it
            // waits for the next frame.
            if (d.first->m_pFileSystem && d.first->pending && d.first->serial == d.second) Complete(*d.first);
        }
        return 1;
    }

    // ---- synchronous ----
    NOX::GFile* fopen(const char* name, NOX::eGFILEOPENMODE mode) override {
        // Counted and named before any check, so refused modes and missing files show up here but
        // not in syncOpens.
        ++syncOpenAttempts;
        syncOpenNames.push_back(name ? name : "");
        if (mode != NOX::GFILEOPENMODE_READ) return nullptr;
        File* f = Find(name);
        if (!f) return nullptr;
        ++syncOpens;
        return NewSlot(f, nullptr, nullptr);
    }
    int fclose(NOX::GFile* file) override {
        Slot* s = AsSlot(file);
        if (!s) return -1;
        // The slot itself stays in m_slots, so a handle used after its close is still readable
        // memory and AsSlot turns it away.
        s->m_pFileSystem = nullptr;
        return 0;
    }
    int fseek(NOX::GFile* file, s64 offset, int origin) override {
        Slot* s = AsSlot(file);
        if (!s) return -1;
        const long long target = Target(*s, offset, origin);
        if (target < 0) return -1;
        // A target past the end stops at the declared size, which may lie beyond the bytes held; a
        // negative one fails and leaves the position alone.
        s->position = std::min<unsigned long long>(static_cast<unsigned long long>(target), s->file->declared);
        return 0;
    }
    u32 fread(void* buffer, u32 size, u32 count, NOX::GFile* file) override {
        Slot* s = AsSlot(file);
        if (!s || size == 0) return 0;
        // Whole items are counted, but the position moves by all bytes copied: with 10 bytes left,
        // 3 items of 4 copy 10 bytes and answer 2. The check for size 0 above guards this
        // division.
        return static_cast<u32>(Copy(*s, buffer, static_cast<unsigned long long>(size) * count) / size);
    }
    u32 fwrite(const void*, u32, u32, NOX::GFile*) override { return 0; }
    int fgetpos(NOX::GFile* file, u32* position) override {
        Slot* s = AsSlot(file);
        if (!s || !position) return -1;
        *position = static_cast<u32>(s->position);
        return 0;
    }
    int _feof(NOX::GFile* file) override {
        Slot* s = AsSlot(file);
        // A file that holds 100 bytes but claims 200 does not reach its end by reading, since Copy
        // stops at 100.
        return !s || s->position >= s->file->declared ? 1 : 0;
    }
    u64 fsize(NOX::GFile* file) override {
        Slot* s = AsSlot(file);
        return s ? s->file->declared : 0;
    }
    char* fgets(char*, u32, NOX::GFile*) override { return nullptr; }
    int fputs(const char*, NOX::GFile*) override { return -1; }
    int ftrunc(NOX::GFile*, s64) override { return -1; }
    int fflush(NOX::GFile*) override { return 0; }

    // ---- asynchronous ----
    NOX::GFileA* fopenA(const char* name, NOX::eGFILEOPENMODE mode, NOX::GFileACallback callback,
                        void* user) override {
        // Logged before the lookup, so failed opens are in the log too; those return null and call
        // no callback.
        log.push_back({'o', name ? name : "", 0, 0});
        File* f = mode == NOX::GFILEOPENMODE_READ ? Find(name) : nullptr;
        if (!f) return nullptr;
        ++asyncOpens;
        Slot* s = NewSlot(f, callback, user);
        Start(*s, NOX::GFILEA_OP_OPEN);
        // The callback then runs before the caller has the returned handle and can learn it just
        // from its first argument.
        if (openAtOnce) Complete(*s);
        return s;
    }
    int fcloseA(NOX::GFileA* file) override {
        Slot* s = AsSlot(file);
        if (!s) return 0;
        log.push_back({'c', "", 0, 0});
        s->pending = false;  // a request still running is dropped with the file
        // The callback runs while the slot still counts as open, and is given the status as it
        // stands: PENDING if a request was dropped by this close.
        if (s->callback) s->callback(s, 0, static_cast<u32>(s->status), NOX::GFILEA_OP_CLOSE, s->user);
        s->m_pFileSystem = nullptr;
        return 0;
    }
    int fseekA(NOX::GFileA* file, s64 offset, int origin) override {
        Slot* s = AsSlot(file);
        if (!s || s->pending) return -1;
        const long long target = Target(*s, offset, origin);
        // The log keeps the target as asked, before it is limited to the file. The position moves
        // later, in Complete.
        log.push_back({'s', "", static_cast<unsigned long long>(target), 0});
        s->target = target;
        Start(*s, NOX::GFILEA_OP_SEEK);
        return 0;
    }
    int freadA(void* buffer, u32 size, u32 count, NOX::GFileA* file) override {
        Slot* s = AsSlot(file);
        // A refused read and an accepted one both answer 0; what became of the request is told by
        // the callback alone.
        if (!s || s->pending) return 0;
        const unsigned long long bytes = static_cast<unsigned long long>(size) * count;
        if (bytes == 0) return 0;
        log.push_back({'r', "", s->position, bytes});
        s->buffer = buffer;
        s->bytes = bytes;
        // The index is used up when the read is issued, but the failure shows when it completes.
        s->failing = asyncReads++ == failReadAt;
        Start(*s, NOX::GFILEA_OP_READ);
        return 0;
    }
    int fwriteA(const void*, u32, u32, NOX::GFileA*) override { return 0; }
    int fgetposA(NOX::GFileA* file, u32* position) override { return fgetpos(file, position); }
    int _feofA(NOX::GFileA* file) override { return _feof(file); }
    u64 fsizeA(NOX::GFileA* file) override { return fsize(file); }
    int fstatusA(NOX::GFileA* file) override {
        Slot* s = AsSlot(file);
        return s ? s->status : NOX::GFILEA_STATUS_FREE;
    }
    int fsyncA(NOX::GFileA* file, bool wait) override {
        Slot* s = AsSlot(file);
        if (!s) return NOX::GFILEA_STATUS_FREE;
        // The callback runs inside this call, before the status is returned.
        if (s->pending && wait) Complete(*s);
        return s->status;
    }

private:
    struct File {
        std::string bytes;
        size_t declared = 0;
    };
    struct Slot : NOX::GFileA {
        File* file = nullptr;
        unsigned long long position = 0;
        NOX::GFileACallback callback = nullptr;
        void* user = nullptr;
        int status = NOX::GFILEA_STATUS_READY;
        bool pending = false;
        int operation = 0;
        // Raised by Start, so that Update can tell one request of a slot from the next.
        int serial = 0;
        void* buffer = nullptr;
        unsigned long long bytes = 0;
        long long target = 0;
        bool failing = false;
    };

    // Makes the map key: "dvd:\Data/small.bin" becomes "DATA\SMALL.BIN". Leading separators go as
    // well, so a path with a device matches the same path without one.
    static std::string Key(const std::string& name) {
        std::string n = name;
        const size_t colon = n.find(':');
        if (colon != std::string::npos) n = n.substr(colon + 1);
        for (char& c : n) c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        while (!n.empty() && n[0] == '\\') n.erase(0, 1);
        return n;
    }
    File* Find(const char* name) {
        if (!name) return nullptr;
        auto it = m_files.find(Key(name));
        return it == m_files.end() ? nullptr : &it->second;
    }
    Slot* NewSlot(File* f, NOX::GFileACallback callback, void* user) {
        m_slots.emplace_back();
        Slot& s = m_slots.back();
        s.m_pFileSystem = this;
        s.file = f;
        s.callback = callback;
        s.user = user;
        return &s;
    }
    Slot* AsSlot(NOX::GFile* file) {
        Slot* s = static_cast<Slot*>(file);
        return s && s->m_pFileSystem == this ? s : nullptr;
    }
    long long Target(const Slot& s, s64 offset, int origin) const {
        if (origin == NOX::GSEEK_CUR) return static_cast<long long>(s.position) + offset;
        // Offsets from the end count backwards: with a size of 100, an offset of 10 gives 90.
        if (origin == NOX::GSEEK_END) return static_cast<long long>(s.file->declared) - offset;
        return offset;
    }
    unsigned long long Copy(Slot& s, void* buffer, unsigned long long bytes) {
        const unsigned long long held = s.file->bytes.size();
        // The position may be past the held bytes after a seek into the merely declared part; the
        // test keeps the unsigned subtraction from wrapping.
        const unsigned long long n = s.position < held ? std::min(bytes, held - s.position) : 0;
        if (n) std::memcpy(buffer, s.file->bytes.data() + s.position, static_cast<size_t>(n));
        s.position += n;
        return n;
    }
    void Start(Slot& s, int operation) {
        s.pending = true;
        s.operation = operation;
        s.status = NOX::GFILEA_STATUS_PENDING;
        ++s.serial;
    }
    void Complete(Slot& s) {
        // Cleared before the callback, so that the callback can issue the next request on this
        // slot; fseekA and freadA refuse a pending one.
        s.pending = false;
        s64 value = 0;
        bool failed = false;
        switch (s.operation) {
        case NOX::GFILEA_OP_READ:
            failed = s.failing;
            // A failing read leaves buffer and position untouched. A short read still succeeds,
            // with the smaller count as its value.
            if (!failed) value = static_cast<s64>(Copy(s, s.buffer, s.bytes));
            break;
        case NOX::GFILEA_OP_SEEK:
            failed = s.target < 0;
            if (!failed) {
                s.position = std::min<unsigned long long>(static_cast<unsigned long long>(s.target), s.file->declared);
                value = static_cast<s64>(s.position);
            }
            break;
        // An open has nothing left to do here, since a missing file was already refused in fopenA.
        default:
            break;
        }
        if (failed) value = 1;
        s.status = failed ? NOX::GFILEA_STATUS_ERROR : NOX::GFILEA_STATUS_READY;
        // Comes last because the callback may close the slot or start a new request on it, so the
        // state set above must be complete by then.
        if (s.callback) s.callback(&s, value, static_cast<u32>(s.status), s.operation, s.user);
    }

    std::map<std::string, File> m_files;
    std::deque<Slot> m_slots;  // never moved: handles stay valid
};

}  // namespace IOLibTest
