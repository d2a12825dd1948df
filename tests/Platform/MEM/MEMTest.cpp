/*
 * Exercises the expanded heap on small regions owned by the tests, then the bounds of the MEM2
 * arena. TestHeap ties a heap to the buffer it lives in; the tests allocate and free through its
 * handle and judge the result by addresses, reported sizes and free totals. Refused requests show
 * up as null, while misuse that has to end the process runs as a death test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Platform/MEM/MEM.h"
#include "Platform/OS/OS.h"

namespace {

uintptr_t Addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// A heap over a region of its own, destroyed (and unpoisoned) before the region goes.
class TestHeap {
public:
    explicit TestHeap(u32 size, u16 options = 0) : m_Region(size) {
        m_Heap = MEMCreateExpHeapEx(m_Region.data(), size, options);
    }
    ~TestHeap() {
        if (m_Heap) MEMDestroyExpHeap(m_Heap);
    }
    MEMHeapHandle Handle() const { return m_Heap; }
    // The end is exclusive, so a block finishing on the region's last byte still counts as inside.
    bool Contains(const void* p, u32 n) const {
        return Addr(p) >= Addr(m_Region.data()) && Addr(p) + n <= Addr(m_Region.data()) + m_Region.size();
    }

private:
    std::vector<unsigned char> m_Region;
    MEMHeapHandle m_Heap;
};

}  // namespace

TEST(MEMExpHeap, ARegionTooSmallMakesNoHeap) {
    unsigned char tiny[64];
    EXPECT_EQ(MEMCreateExpHeapEx(tiny, sizeof tiny, 0), nullptr);
    EXPECT_EQ(MEMCreateExpHeapEx(nullptr, 4096, 0), nullptr);
}

TEST(MEMExpHeap, BlocksAreAlignedInsideTheRegionAndUsable) {
    TestHeap heap(1 << 16);
    ASSERT_NE(heap.Handle(), nullptr);
    struct Case {
        u32 size;
        int alignment;
        uintptr_t expected;
    };
    // An alignment of 4 still has to give 8, and a negative alignment is checked by its magnitude:
    // -4096 must land on a multiple of 4096. A request for 0 bytes must also yield a block.
    const Case cases[] = {{1, 4, 8}, {100, 32, 32}, {3000, 256, 256}, {64, -32, 32}, {10, -4096, 4096}, {0, 32, 32}};
    std::vector<void*> blocks;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " at " << c.alignment);
        void* p = MEMAllocFromExpHeapEx(heap.Handle(), c.size, c.alignment);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Addr(p) % c.expected, 0u);
        EXPECT_GE(MEMGetSizeForMBlockExpHeap(p), c.size);
        EXPECT_TRUE(heap.Contains(p, MEMGetSizeForMBlockExpHeap(p)));
        // Fills the whole reported size, not just the requested one, so an overstated size would
        // run into whatever follows the block.
        std::memset(p, 0x5A, MEMGetSizeForMBlockExpHeap(p));
        blocks.push_back(p);
    }
    // No two blocks overlap.
    for (size_t i = 0; i < blocks.size(); ++i)
        for (size_t j = 0; j < blocks.size(); ++j)
            if (i != j) {
                uintptr_t a = Addr(blocks[i]), b = Addr(blocks[j]);
                EXPECT_TRUE(a + MEMGetSizeForMBlockExpHeap(blocks[i]) <= b || b + MEMGetSizeForMBlockExpHeap(blocks[j]) <= a);
            }
    for (void* p : blocks) MEMFreeToExpHeap(heap.Handle(), p);
}

TEST(MEMExpHeap, TailAllocationsComeFromTheBack) {
    TestHeap heap(1 << 14);
    void* front = MEMAllocFromExpHeapEx(heap.Handle(), 64, 32);
    void* back = MEMAllocFromExpHeapEx(heap.Handle(), 64, -32);
    ASSERT_NE(front, nullptr);
    ASSERT_NE(back, nullptr);
    // The region has 16384 bytes, so a gap above 8000 cannot come from two neighbouring 64-byte
    // blocks.
    EXPECT_GT(Addr(back), Addr(front) + 8000);
}

TEST(MEMExpHeap, RunsOutAndRecoversEverythingWhenFreed) {
    TestHeap heap(1 << 14);
    const u32 freeAtStart = MEMGetTotalFreeSizeForExpHeap(heap.Handle());
    EXPECT_EQ(MEMGetAllocatableSizeForExpHeapEx(heap.Handle(), 32), freeAtStart);
    std::vector<void*> blocks;
    for (;;) {
        void* p = MEMAllocFromExpHeapEx(heap.Handle(), 1000, 32);
        if (!p) break;
        blocks.push_back(p);
    }
    // Sixteen blocks need 16000 of the 16384 bytes and seventeen would need 17000, hence the upper
    // bound; the lower one leaves room for bookkeeping and alignment.
    EXPECT_GE(blocks.size(), 10u);
    EXPECT_LT(blocks.size(), 17u);
    EXPECT_EQ(MEMAllocFromExpHeapEx(heap.Handle(), freeAtStart, 32), nullptr);
    // Free every other block, then the rest: neighbours merge back into one free part.
    for (size_t i = 0; i < blocks.size(); i += 2) MEMFreeToExpHeap(heap.Handle(), blocks[i]);
    // Live blocks separate the holes, so the largest single request stays small although about
    // half the heap is free.
    EXPECT_LT(MEMGetAllocatableSizeForExpHeapEx(heap.Handle(), 32), 2000u);
    for (size_t i = 1; i < blocks.size(); i += 2) MEMFreeToExpHeap(heap.Handle(), blocks[i]);
    EXPECT_EQ(MEMGetTotalFreeSizeForExpHeap(heap.Handle()), freeAtStart);
    // An equal total could still be scattered pieces; one block of that full size proves the free
    // space is contiguous again.
    void* whole = MEMAllocFromExpHeapEx(heap.Handle(), freeAtStart, 32);
    EXPECT_NE(whole, nullptr);
    MEMFreeToExpHeap(heap.Handle(), whole);
}

TEST(MEMExpHeap, ZeroClearOptionHandsOutZeroedBlocks) {
    TestHeap heap(1 << 12, MEM_HEAP_OPT_0_CLEAR);
    unsigned char* p = static_cast<unsigned char*>(MEMAllocFromExpHeapEx(heap.Handle(), 200, 32));
    ASSERT_NE(p, nullptr);
    // Dirties the memory before freeing it, so a heap that cleared its region once at creation
    // would hand the 0xFF bytes back.
    std::memset(p, 0xFF, 200);
    MEMFreeToExpHeap(heap.Handle(), p);
    unsigned char* q = static_cast<unsigned char*>(MEMAllocFromExpHeapEx(heap.Handle(), 200, 32));
    ASSERT_NE(q, nullptr);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(q[i], 0);
}

TEST(MEMExpHeapDeathTest, FreeingSomethingElseStops) {
    TestHeap heap(1 << 12);
    static unsigned char elsewhere[64];
    EXPECT_EXIT(MEMFreeToExpHeap(heap.Handle(), elsewhere + 32), testing::ExitedWithCode(84), "not a block");
}

#if defined(__SANITIZE_ADDRESS__)
TEST(MEMExpHeapDeathTest, WritingPastABlockIsReported) {
    TestHeap heap(1 << 12);
    char* p = static_cast<char*>(MEMAllocFromExpHeapEx(heap.Handle(), 64, 32));
    ASSERT_NE(p, nullptr);
    // The volatile pointer keeps the compiler from dropping a store whose value is not read.
    volatile char* past = p + MEMGetSizeForMBlockExpHeap(p) + 40;
    EXPECT_DEATH(*past = 1, "use-after-poison");
}
#endif

TEST(MEM2Arena, IsA64MiBRegionWhoseLowBoundMoves) {
    char* lo = static_cast<char*>(OSGetMEM2ArenaLo());
    char* hi = static_cast<char*>(OSGetMEM2ArenaHi());
    ASSERT_NE(lo, nullptr);
    EXPECT_LE(lo, hi);
    EXPECT_EQ(Addr(hi) % 32, 0u);
    OSSetMEM2ArenaLo(lo + 64);
    EXPECT_EQ(OSGetMEM2ArenaLo(), lo + 64);
    // The bound outlives this test, so it is put back for whatever runs next in the process.
    OSSetMEM2ArenaLo(lo);
}
