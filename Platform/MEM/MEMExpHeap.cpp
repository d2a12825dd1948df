/*
 * Manages a heap whose head, block headers and data all lie inside the caller's region. Free
 * blocks form a list in address order; used blocks are in no list and are found again from the
 * header right before their data. Allocation searches the list with Place and cuts the chosen
 * block with Take, which returns large leftovers to the list. Freeing rebuilds the block's full
 * extent and merges it with touching neighbours, so two free blocks never lie side by side. The
 * heap's mutex guards the list.
 */
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>

#include "Platform/MEM/MEM.h"
#include "Platform/OS/OS.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define MEM_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define MEM_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define MEM_POISON(p, n) ((void)(p), (void)(n))
#define MEM_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

// Every block, used or free, starts with this header; a used block's header sits
// right before its data, after `padding` bytes given to alignment.
struct Block {
    // Tells used from free, and is cleared on free so that a stale header no longer passes for a
    // used one.
    u32 magic;
    u32 padding;   // used: bytes between the block's region start and this header
    uintptr_t size;  // used: usable bytes after the header; free: bytes after the header
    Block* prev;   // free list, in address order
    Block* next;
};
static_assert(sizeof(Block) == 32, "block headers keep data 32-byte aligned");

constexpr u32 kUsed = 0x55443E21;  // "UD"
constexpr u32 kFree = 0x46523E21;  // "FR"
constexpr uintptr_t kHeader = sizeof(Block);
constexpr uintptr_t kGrain = 8;
// 64 bytes: a header and 32 bytes of data. A smaller gap in front becomes padding of the used
// block, a smaller rest behind becomes part of its usable size, so no bytes are lost to the heap.
constexpr uintptr_t kMinFree = kHeader + 32;  // smaller leftovers stay with their neighbour

// Both roundings work only for a power of two: RoundUp(13, 8) is 16, RoundDown(13, 8) is 8.
uintptr_t RoundUp(uintptr_t v, uintptr_t a) { return (v + a - 1) & ~(a - 1); }
uintptr_t RoundDown(uintptr_t v, uintptr_t a) { return v & ~(a - 1); }
uintptr_t Addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

}  // namespace

struct MEMiHeapHead {
    u32 magic;
    u16 options;
    uintptr_t start;  // first byte given to blocks
    uintptr_t end;
    Block* freeList;
    std::mutex mutex;
};

namespace {

constexpr u32 kHeap = 0x45585048;  // "EXPH"

// Writes a free header at `at` covering everything up to `end`, which must be at least kHeader
// further on. Only the header is unpoisoned, and the block is in no list until LinkAfter puts it
// there.
Block* MakeFree(uintptr_t at, uintptr_t end) {
    MEM_UNPOISON(reinterpret_cast<void*>(at), kHeader);
    Block* b = new (reinterpret_cast<void*>(at)) Block;
    b->magic = kFree;
    b->padding = 0;
    b->size = end - at - kHeader;
    b->prev = b->next = nullptr;
    return b;
}

uintptr_t FreeEnd(const Block* b) { return Addr(b) + kHeader + b->size; }

// Leaves b's own size and links as they were, so the caller may still read them.
void Unlink(MEMiHeapHead* heap, Block* b) {
    if (b->prev) b->prev->next = b->next; else heap->freeList = b->next;
    if (b->next) b->next->prev = b->prev;
}

// Puts b in address order after `after` (null: at the front).
void LinkAfter(MEMiHeapHead* heap, Block* after, Block* b) {
    b->prev = after;
    b->next = after ? after->next : heap->freeList;
    if (b->next) b->next->prev = b;
    if (after) after->next = b; else heap->freeList = b;
}

// Where a used header would go inside free block f for size bytes at align; 0 if none.
uintptr_t Place(const Block* f, uintptr_t size, uintptr_t align, bool fromTail) {
    // Example with f from 0x1000 to 0x1100, size 0x28, align 32: from the front the data goes to
    // 0x1020 and the header to 0x1000. From the tail, 0x1100 - 0x28 = 0x10D8 rounds down to
    // 0x10C0, with the header at 0x10A0.
    uintptr_t first = Addr(f);
    uintptr_t end = FreeEnd(f);
    if (fromTail) {
        // Keeps end - size from wrapping below zero; the next check makes sure the header still
        // fits inside f.
        if (end < size + kHeader) return 0;
        uintptr_t data = RoundDown(end - size, align);
        if (data < first + kHeader) return 0;
        return data - kHeader;
    }
    uintptr_t data = RoundUp(first + kHeader, align);
    // data < first catches a rounding that wrapped past the top of the address space, and data >
    // end must be ruled out before the subtraction.
    if (data < first || data > end || end - data < size) return 0;
    return data - kHeader;
}

// Largest block size obtainable from f at align.
uintptr_t Obtainable(const Block* f, uintptr_t align) {
    uintptr_t data = RoundUp(Addr(f) + kHeader, align);
    uintptr_t end = FreeEnd(f);
    return data < end ? RoundDown(end - data, kGrain) : 0;
}

// Cuts a used block out of free block f; header must come from Place for the same f and size. In
// the tail example of Place, the 0xA0 bytes in front become a free block, while the 0x18 bytes
// behind are too few and raise the usable size from 0x28 to 0x40.
void* Take(MEMiHeapHead* heap, Block* f, uintptr_t header, uintptr_t size) {
    uintptr_t regionStart = Addr(f);
    uintptr_t regionEnd = FreeEnd(f);
    // The extent and the list position are read first, because the headers written below may
    // overwrite f's own.
    Block* before = f->prev;
    Unlink(heap, f);
    // A gap in front big enough to be a block of its own goes back to the free list.
    if (header - regionStart >= kMinFree) {
        Block* front = MakeFree(regionStart, header);
        LinkAfter(heap, before, front);
        // A free block behind must follow the front one to keep address order.
        before = front;
        regionStart = header;
    }
    uintptr_t dataEnd = header + kHeader + size;
    if (regionEnd - dataEnd >= kMinFree) {
        Block* back = MakeFree(dataEnd, regionEnd);
        LinkAfter(heap, before, back);
        regionEnd = dataEnd;
    }
    MEM_UNPOISON(reinterpret_cast<void*>(header), regionEnd - header);
    Block* used = new (reinterpret_cast<void*>(header)) Block;
    used->magic = kUsed;
    // Under 64 bytes, and 0 when the gap was split off; MEMFreeToExpHeap subtracts it to find
    // where the region began.
    used->padding = static_cast<u32>(header - regionStart);
    used->size = regionEnd - header - kHeader;
    used->prev = used->next = nullptr;
    void* data = reinterpret_cast<void*>(header + kHeader);
    // Clears the whole usable size, including any rest taken over, and not just the bytes asked
    // for.
    if (heap->options & MEM_HEAP_OPT_0_CLEAR) std::memset(data, 0, used->size);
    return data;
}

Block* UsedHeader(const void* block) {
    return reinterpret_cast<Block*>(Addr(block) - kHeader);
}

}  // namespace

MEMHeapHandle MEMCreateExpHeapEx(void* start, u32 size, u16 options) {
    if (!start) return nullptr;
    uintptr_t first = RoundUp(Addr(start), alignof(MEMiHeapHead));
    uintptr_t end = RoundDown(Addr(start) + size, kGrain);
    // Checked before anything is written, so a region that is too small stays untouched.
    if (end < first || end - first < sizeof(MEMiHeapHead) + kMinFree + kGrain) return nullptr;
    MEMiHeapHead* heap = new (reinterpret_cast<void*>(first)) MEMiHeapHead;
    heap->magic = kHeap;
    heap->options = options;
    heap->start = RoundUp(first + sizeof(MEMiHeapHead), 32);
    heap->end = end;
    // Rounding the start up to 32 can use up room the first check counted on, so the space is
    // measured again.
    if (heap->end < heap->start + kMinFree) {
        heap->~MEMiHeapHead();
        return nullptr;
    }
    // Poison comes first, since MakeFree then opens just the header it writes.
    MEM_POISON(reinterpret_cast<void*>(heap->start), heap->end - heap->start);
    heap->freeList = MakeFree(heap->start, heap->end);
    return heap;
}

void* MEMDestroyExpHeap(MEMHeapHandle heap) {
    if (!heap) return nullptr;
    // The caller gets plain memory back, so no part may stay poisoned.
    MEM_UNPOISON(reinterpret_cast<void*>(heap->start), heap->end - heap->start);
    heap->magic = 0;
    heap->~MEMiHeapHead();
    return heap;
}

void* MEMAllocFromExpHeapEx(MEMHeapHandle heap, u32 size, int alignment) {
    if (!heap) return nullptr;
    bool fromTail = alignment < 0;
    uintptr_t align = static_cast<uintptr_t>(fromTail ? -static_cast<long>(alignment) : alignment);
    if (align < kGrain) align = kGrain;
    if (align & (align - 1)) return nullptr;  // not a power of two
    // A request for 0 bytes still gets a block of 8.
    uintptr_t wanted = RoundUp(size ? size : 1, kGrain);
    std::lock_guard<std::mutex> lock(heap->mutex);
    Block* chosen = nullptr;
    uintptr_t header = 0;
    if (fromTail) {
        // The list has no tail pointer, so it is walked to its last block; searching back from
        // there picks the fitting block with the highest address.
        Block* last = heap->freeList;
        while (last && last->next) last = last->next;
        for (Block* f = last; f && !chosen; f = f->prev) {
            if ((header = Place(f, wanted, align, true)) != 0) chosen = f;
        }
    } else {
        for (Block* f = heap->freeList; f && !chosen; f = f->next) {
            if ((header = Place(f, wanted, align, false)) != 0) chosen = f;
        }
    }
    return chosen ? Take(heap, chosen, header, wanted) : nullptr;
}

void MEMFreeToExpHeap(MEMHeapHandle heap, void* block) {
    if (!heap || !block) return;
    std::lock_guard<std::mutex> lock(heap->mutex);
    Block* used = UsedHeader(block);
    // The range is tested first so that the magic is read only from inside the heap.
    if (Addr(block) < heap->start + kHeader || Addr(block) >= heap->end || used->magic != kUsed) {
        OSPanic(__FILE__, __LINE__, "MEMFreeToExpHeap: %p is not a block of this heap\n", block);
    }
    // Undoes the padding, so that the bytes skipped for alignment return with the block.
    uintptr_t regionStart = Addr(used) - used->padding;
    uintptr_t regionEnd = Addr(block) + used->size;
    used->magic = 0;
    // Find the free blocks on either side (the list is in address order).
    Block* before = nullptr;
    for (Block* f = heap->freeList; f && Addr(f) < regionStart; f = f->next) before = f;
    Block* after = before ? before->next : heap->freeList;
    Block* merged;
    // A free block ending where this one starts simply grows over it, keeping its place in the
    // list. Freeing the tail example of Place makes the block at 0x1000 reach 0x1100 again, with
    // size 0xE0.
    if (before && FreeEnd(before) == regionStart) {
        merged = before;
        merged->size = regionEnd - Addr(merged) - kHeader;
    } else {
        merged = MakeFree(regionStart, regionEnd);
        LinkAfter(heap, before, merged);
    }
    if (after && Addr(after) == regionEnd) {
        Unlink(heap, after);
        // Unlink left after's size intact, so its end can still be computed; its header becomes
        // ordinary free space.
        merged->size = FreeEnd(after) - Addr(merged) - kHeader;
    }
    // Covers the freed data and the old headers swallowed by the merge, leaving just the merged
    // header readable.
    MEM_POISON(reinterpret_cast<void*>(Addr(merged) + kHeader), merged->size);
}

u32 MEMGetSizeForMBlockExpHeap(const void* block) {
    if (!block) return 0;
    const Block* used = UsedHeader(block);
    // Takes no lock and gives 0 when the header does not mark a used block.
    return used->magic == kUsed ? static_cast<u32>(used->size) : 0;
}

u32 MEMGetTotalFreeSizeForExpHeap(MEMHeapHandle heap) {
    if (!heap) return 0;
    std::lock_guard<std::mutex> lock(heap->mutex);
    uintptr_t total = 0;
    // Headers are not counted, and the sum may be spread over many blocks, so one allocation of
    // this size can fail.
    for (Block* f = heap->freeList; f; f = f->next) total += f->size;
    return static_cast<u32>(total);
}

u32 MEMGetAllocatableSizeForExpHeapEx(MEMHeapHandle heap, int alignment) {
    if (!heap) return 0;
    // The sign only chooses the end to allocate from, so it is dropped here.
    uintptr_t align = static_cast<uintptr_t>(alignment < 0 ? -static_cast<long>(alignment) : alignment);
    if (align < kGrain) align = kGrain;
    std::lock_guard<std::mutex> lock(heap->mutex);
    uintptr_t best = 0;
    for (Block* f = heap->freeList; f; f = f->next) {
        uintptr_t n = Obtainable(f, align);
        if (n > best) best = n;
    }
    return static_cast<u32>(best);
}
