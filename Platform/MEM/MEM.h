// The console's expanded heap (MEM library), as the engine uses it: a heap laid over one
// caller-given region, blocks aligned as asked (from the front for a positive
// alignment, from the back for a negative one), freed blocks merged with their free
// neighbours. Every heap is safe to use from several threads.
//
// Under AddressSanitizer the free parts of a heap are poisoned, so reads and writes
// past a block's end are reported like those of the standard heap.
#pragma once
#include "Platform/Types.h"

struct MEMiHeapHead;
typedef MEMiHeapHead* MEMHeapHandle;

#define MEM_HEAP_INVALID_HANDLE nullptr
#define MEM_HEAP_OPT_0_CLEAR 1  // blocks are handed out zeroed

// A heap over [start, start + size); null when the region cannot hold one.
MEMHeapHandle MEMCreateExpHeapEx(void* start, u32 size, u16 options);
inline MEMHeapHandle MEMCreateExpHeap(void* start, u32 size) { return MEMCreateExpHeapEx(start, size, 0); }
// Answers the region's start; the heap's blocks are gone.
void* MEMDestroyExpHeap(MEMHeapHandle heap);

// size bytes at a multiple of |alignment| (at least 8); null when no free part fits.
void* MEMAllocFromExpHeapEx(MEMHeapHandle heap, u32 size, int alignment);
inline void* MEMAllocFromExpHeap(MEMHeapHandle heap, u32 size) { return MEMAllocFromExpHeapEx(heap, size, 4); }
// Gives a block back; null does nothing. A pointer that is not a block of the heap
// stops the program.
void MEMFreeToExpHeap(MEMHeapHandle heap, void* block);
// The usable size of a block (at least what was asked).
u32 MEMGetSizeForMBlockExpHeap(const void* block);
// Free bytes in all free parts, and the largest block that could be had at alignment.
u32 MEMGetTotalFreeSizeForExpHeap(MEMHeapHandle heap);
u32 MEMGetAllocatableSizeForExpHeapEx(MEMHeapHandle heap, int alignment);
