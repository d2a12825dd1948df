/*
 * Exercises the external heap first through raw allocation calls, then through growable arrays
 * that draw their storage from it. The heap is one static handle shared by all the tests, so a
 * test that needs the heap calls Init first or reaches it through an allocation. Leaks are found
 * by comparing the free byte count with a baseline taken at the start, which works only if each
 * test returns all it took.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Core/CExtMemAllocatorBase.h"
#include "Core/CGrowableArray.h"
#include "Core/ExtMemAllocator.h"
#include "Platform/OS/OS.h"
#include "tests/Core/FakeImage.h"

using CoreTest::FakeImage;
using NOX::CExtMemAllocatorBase;

namespace {
uintptr_t Addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }
u32 FreeBytes() { return MEMGetTotalFreeSizeForExpHeap(CExtMemAllocatorBase::s_ExtMemHandle); }
}  // namespace

TEST(ExtMemAllocator, TheHeapCoversTheWholeArenaAndReservesIt) {
    CExtMemAllocatorBase::Init();
    MEMHeapHandle heap = CExtMemAllocatorBase::s_ExtMemHandle;
    ASSERT_NE(heap, nullptr);
    // The low and high ends meet because the heap has claimed all the space between them; less
    // than 4096 bytes of it are missing from the free total.
    EXPECT_EQ(OSGetMEM2ArenaLo(), OSGetMEM2ArenaHi());
    EXPECT_GT(FreeBytes(), OS_MEM2_ARENA_SIZE - 4096);
    // A second Init must keep the heap, since a new one would lose track of the blocks already
    // handed out.
    CExtMemAllocatorBase::Init();
    EXPECT_EQ(CExtMemAllocatorBase::s_ExtMemHandle, heap);
}

TEST(ExtMemAllocator, BlocksAreRoundedTo32AndAligned) {
    struct Case {
        unsigned long size, alignment, usable;
    };
    // 33 bytes round up to 64, and the smaller alignments 4, 8 and 16 still give addresses
    // divisible by 32. A size of 0 yields a real block, not null, which must be freed like the
    // others.
    const Case cases[] = {{1, 4, 32}, {32, 32, 32}, {33, 8, 64}, {1000, 16, 1024}, {0, 32, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        void* p = CExtMemAllocatorBase::Malloc(c.size, c.alignment, "", 0, "");
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Addr(p) % 32, 0u);
        EXPECT_GE(MEMGetSizeForMBlockExpHeap(p), c.usable);
        std::memset(p, 1, c.usable);
        CExtMemAllocatorBase::Free(p, "", 0, "");
    }
    CExtMemAllocatorBase::Free(nullptr, "", 0, "");
    // In 32-bit arithmetic, adding 31 to 0xFFFFFFFF to round it up wraps to 30, which rounds down
    // to 0. The request must fail rather than come back as a tiny block.
    EXPECT_EQ(CExtMemAllocatorBase::Malloc(0xFFFFFFFFul, 32, "", 0, ""), nullptr);
    EXPECT_EQ(CExtMemAllocatorBase::Malloc(2ul * OS_MEM2_ARENA_SIZE, 32, "", 0, ""), nullptr);
}

TEST(ExtMemAllocator, ReallocCopiesWhatFitsAndKeepsTheOldBlockWhenFull) {
    // The comma makes Init run before the count, which needs the heap's handle.
    const u32 baseline = (CExtMemAllocatorBase::Init(), FreeBytes());
    unsigned char* p = static_cast<unsigned char*>(CExtMemAllocatorBase::Realloc(nullptr, 64, 32, "", 0, ""));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 64; ++i) p[i] = static_cast<unsigned char>(i);
    unsigned char* grown = static_cast<unsigned char*>(CExtMemAllocatorBase::Realloc(p, 500, 32, "", 0, ""));
    ASSERT_NE(grown, nullptr);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(grown[i], i);
    unsigned char* shrunk = static_cast<unsigned char*>(CExtMemAllocatorBase::Realloc(grown, 16, 32, "", 0, ""));
    ASSERT_NE(shrunk, nullptr);
    for (int i = 0; i < 16; ++i) ASSERT_EQ(shrunk[i], i);
    // A failed Realloc returns null but leaves the old block with the caller, so shrunk is still
    // used and freed below.
    EXPECT_EQ(CExtMemAllocatorBase::Realloc(shrunk, 2ul * OS_MEM2_ARENA_SIZE, 32, "", 0, ""), nullptr);
    for (int i = 0; i < 16; ++i) ASSERT_EQ(shrunk[i], i);  // still there
    // Size 0 frees the block and returns null as well; the return to the baseline tells this null
    // from a failure.
    EXPECT_EQ(CExtMemAllocatorBase::Realloc(shrunk, 0, 32, "", 0, ""), nullptr);
    EXPECT_EQ(FreeBytes(), baseline);
}

TEST(ExtMemAllocator, ByteArraysLiveInTheExternalHeap) {
    CExtMemAllocatorBase::Init();
    const u32 baseline = FreeBytes();
    {
        // The inner scope destroys the array before the free count is compared again.
        NOX::CGrowableArray<unsigned char, 32, 0, NOX::ExtMemoryAllocator> bytes;
        for (int i = 0; i < 100; ++i) bytes.push_back(static_cast<unsigned char>(i));
        // 100 bytes don't fit 64, so doubling from 32 stops at 128.
        EXPECT_EQ(bytes.capacity(), 128u);
        EXPECT_EQ(Addr(bytes.begin()) % 32, 0u);
        EXPECT_GE(MEMGetSizeForMBlockExpHeap(bytes.begin()), 128u);  // a block of the external heap
        for (int i = 0; i < 100; ++i) ASSERT_EQ(bytes[i], i);
        EXPECT_LT(FreeBytes(), baseline);
    }
    EXPECT_EQ(FreeBytes(), baseline);
}

TEST(ExtMemAllocator, ArraysInALockedImageCopyOutIntoTheExternalHeap) {
    CExtMemAllocatorBase::Init();
    const u32 baseline = FreeBytes();
    typedef NOX::CGrowableArray<unsigned char, 32, 0, NOX::ExtMemoryAllocator> Bytes;
    FakeImage image;
    unsigned char* storage = image.At(1024);
    for (int i = 0; i < 32; ++i) storage[i] = static_cast<unsigned char>(0xA0 + i);
    image.AddManagedBlock(1024, 32);
    // The array's header is laid out by hand: count at 0, capacity at 4, data pointer at 8. Count
    // equals capacity, so the next push must grow, from 32 to 64.
    unsigned int count = 32, capacity = 32;
    std::memcpy(image.At(0), &count, 4);
    std::memcpy(image.At(4), &capacity, 4);
    std::memcpy(image.At(8), &storage, sizeof storage);
    Bytes* a = std::launder(reinterpret_cast<Bytes*>(image.At(0)));
    image.Lock();

    a->push_back(0x11);
    EXPECT_EQ(a->capacity(), 64u);
    EXPECT_NE(a->begin(), storage);
    for (int i = 0; i < 32; ++i) ASSERT_EQ((*a)[i], 0xA0 + i);
    EXPECT_EQ((*a)[32], 0x11);
    for (int i = 0; i < 32; ++i) ASSERT_EQ(storage[i], 0xA0 + i);
    // The array lives inside the image, so its destructor is called by hand and its own memory
    // stays with the image.
    a->~Bytes();
    EXPECT_EQ(FreeBytes(), baseline);  // the new block went back; the image's was never the heap's
}
