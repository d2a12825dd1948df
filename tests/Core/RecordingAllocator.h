// A test double for the engine allocator: serves every call from the default allocator
// and records what was asked, so tests can see which blocks were freed and with which
// kind, and how many of the blocks it handed out are still held. Installed in the
// allocator slot for one scope.
#pragma once
#include <mutex>
#include <set>
#include <vector>

#include "Core/CDefaultAllocator.h"
#include "Core/IAllocator.h"

namespace CoreTest {

struct AllocatorCall {
    enum Op { kAlloc, kCalloc, kRealloc, kDealloc, kMemAlign, kMemAlignRealloc, kMemAlignFree } op;
    void* block;      // the block handed out, or the block freed / resized
    unsigned long size;
    int kind;         // -1 for operations without a kind
};

class RecordingAllocator : public NOX::CDefaultAllocator {
public:
    RecordingAllocator() : m_pSaved(NOX::IAllocator::Instance()) { NOX::IAllocator::Instance() = this; }
    ~RecordingAllocator() override { NOX::IAllocator::Instance() = m_pSaved; }

    void* Alloc(unsigned long size, const char* f, unsigned int l, const char* fn, NOX::eAllocType kind) override {
        void* p = m_bFail ? nullptr : CDefaultAllocator::Alloc(size, f, l, fn, kind);
        Record({AllocatorCall::kAlloc, p, size, kind});
        Moved(nullptr, p);
        return p;
    }
    void* Calloc(unsigned long count, unsigned long size, const char* f, unsigned int l, const char* fn) override {
        void* p = CDefaultAllocator::Calloc(count, size, f, l, fn);
        Record({AllocatorCall::kCalloc, p, count * size, -1});
        Moved(nullptr, p);
        return p;
    }
    void* Realloc(void* p, unsigned long size, const char* f, unsigned int l, const char* fn) override {
        Record({AllocatorCall::kRealloc, p, size, -1});
        if (m_bFail) return nullptr;
        void* moved = CDefaultAllocator::Realloc(p, size, f, l, fn);
        if (moved || size == 0) Moved(p, moved);
        return moved;
    }
    void Dealloc(void* p, const char* f, unsigned int l, const char* fn, NOX::eAllocType kind) override {
        Record({AllocatorCall::kDealloc, p, 0, kind});
        Moved(p, nullptr);
        CDefaultAllocator::Dealloc(p, f, l, fn, kind);
    }
    void* MemAlign(unsigned long size, unsigned long align, const char* f, unsigned int l, const char* fn,
                   NOX::eAllocType kind) override {
        void* p = m_bFail ? nullptr : CDefaultAllocator::MemAlign(size, align, f, l, fn, kind);
        Record({AllocatorCall::kMemAlign, p, size, kind});
        Moved(nullptr, p);
        return p;
    }
    void* MemAlignRealloc(void* p, unsigned long size, unsigned long align, const char* f, unsigned int l,
                          const char* fn) override {
        Record({AllocatorCall::kMemAlignRealloc, p, size, -1});
        if (m_bFail) return nullptr;
        void* moved = CDefaultAllocator::MemAlignRealloc(p, size, align, f, l, fn);
        if (moved || size == 0) Moved(p, moved);
        return moved;
    }
    void MemAlignFree(void* p, const char* f, unsigned int l, const char* fn, NOX::eAllocType kind) override {
        Record({AllocatorCall::kMemAlignFree, p, 0, kind});
        Moved(p, nullptr);
        CDefaultAllocator::MemAlignFree(p, f, l, fn, kind);
    }

    // Every allocating call answers null until switched back.
    void SetFailing(bool fail) { m_bFail = fail; }

    std::vector<AllocatorCall> Calls() {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Calls;
    }
    std::vector<AllocatorCall> Calls(AllocatorCall::Op op) {
        std::vector<AllocatorCall> matching;
        for (const AllocatorCall& c : Calls())
            if (c.op == op) matching.push_back(c);
        return matching;
    }
    void Forget() {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Calls.clear();
    }
    // Blocks this allocator handed out that are not freed yet.
    std::size_t LiveBlocks() {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Live.size();
    }

private:
    void Record(const AllocatorCall& call) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Calls.push_back(call);
    }
    // A block of its own went from before to after (either may be null).
    void Moved(void* before, void* after) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (before) m_Live.erase(before);
        if (after) m_Live.insert(after);
    }

    NOX::IAllocator* m_pSaved;
    bool m_bFail = false;
    std::mutex m_Mutex;
    std::vector<AllocatorCall> m_Calls;
    std::set<void*> m_Live;
};

}  // namespace CoreTest
