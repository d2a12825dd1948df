/*
 * Drives GArchiveMemory, a growable 256-aligned byte buffer, and GLoadArchiveMemory, which also
 * runs registered destructors and drops memory locks when it is released or destroyed.
 * RecordingAllocator logs the engine's allocation calls and can be told to fail. Where one is
 * created partway through a test, calls made before that point stay out of its log. FakeImage
 * supplies a ready image whose offsets the release test fills with objects.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Core/GLoadArchiveMemory.h"
#include "tests/Core/FakeImage.h"
#include "tests/Core/RecordingAllocator.h"

using CoreTest::AllocatorCall;
using CoreTest::FakeImage;
using CoreTest::RecordingAllocator;

TEST(ArchiveMemory, ResizeWithinCapacityOnlyChangesTheSize) {
    NOX::GArchiveMemory memory;
    memory.resize(0);
    EXPECT_EQ(memory.begin(), nullptr);  // an empty image never gets a buffer
    memory.resize(300);
    unsigned char* block = memory.begin();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 256, 0u);
    EXPECT_EQ(memory.size(), 300u);
    EXPECT_EQ(memory.capacity(), 300u);
    // Neither shrinking nor clear gives up capacity, so 250 still fits the 300 bytes already held
    // and the block address must not change.
    memory.resize(100);
    memory.clear();
    memory.resize(250);
    EXPECT_EQ(memory.begin(), block);
    EXPECT_EQ(memory.size(), 250u);
    EXPECT_EQ(memory.capacity(), 300u);
    EXPECT_EQ(NOX::get_elem_size(memory), 1u);
}

TEST(ArchiveMemory, GrowingKeepsTheContents) {
    NOX::GArchiveMemory memory;
    memory.resize(64);
    for (int i = 0; i < 64; ++i) memory.begin()[i] = static_cast<unsigned char>(i);
    memory.resize(5000);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(memory.begin()) % 256, 0u);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(memory.begin()[i], i);
    // Writing all 5000 bytes lets a memory checker notice a block shorter than the reported size.
    std::memset(memory.begin(), 0, 5000);
}

TEST(ArchiveMemory, UsesItsOwnAllocatorWhenItHasOne) {
    // Declared outside the inner scope so that it outlives the memory and can still be asked about
    // the free made by the memory's destructor.
    RecordingAllocator own;  // also installed as the engine allocator; the memory keeps a pointer to it
    {
        NOX::GArchiveMemory memory(&own);
        EXPECT_EQ(memory.GetAllocator(), &own);
        memory.resize(32);
    }
    EXPECT_EQ(own.Calls(AllocatorCall::kMemAlignRealloc).size(), 1u);
    std::vector<AllocatorCall> frees = own.Calls(AllocatorCall::kMemAlignFree);
    ASSERT_EQ(frees.size(), 1u);
    EXPECT_EQ(frees[0].kind, NOX::eAllocType_Aligned);
}

TEST(ArchiveMemory, FailedGrowthKeepsTheOldBuffer) {
    NOX::GArchiveMemory memory;
    memory.resize(16);
    unsigned char* block = memory.begin();
    // Created after the first resize, so the 16 bytes are already in place and the failure hits
    // just the growth to 1024.
    RecordingAllocator recorder;
    recorder.SetFailing(true);
    memory.resize(1024);
    EXPECT_EQ(memory.begin(), block);
    EXPECT_EQ(memory.size(), 16u);  // differs from what was asked: the loader's signal
}

TEST(ArchiveMemory, SwapExchangesEverything) {
    RecordingAllocator own;
    // Only b gets an allocator, so pointer, size, capacity and allocator all differ visibly after
    // the swap.
    NOX::GArchiveMemory a, b(&own);
    a.resize(10);
    unsigned char* block = a.begin();
    a.swap(b);
    EXPECT_EQ(a.begin(), nullptr);
    EXPECT_EQ(a.size(), 0u);
    EXPECT_EQ(a.GetAllocator(), &own);
    EXPECT_EQ(b.begin(), block);
    EXPECT_EQ(b.size(), 10u);
    EXPECT_EQ(b.capacity(), 10u);
    EXPECT_EQ(b.GetAllocator(), nullptr);
}

TEST(ArchiveMemory, ALockedBufferIsCopiedOutNotResized) {
    NOX::GArchiveMemory memory;
    memory.resize(512);
    unsigned char* original = memory.begin();
    for (int i = 0; i < 512; ++i) original[i] = static_cast<unsigned char>(i);
    NOX::GLoadArchiveMemory owner;
    NOX::MemoryLockArchive(&owner, original, 512);
    {
        // A realloc could move or free the block the image still owns, so growth has to take a
        // fresh aligned block and copy into it.
        RecordingAllocator recorder;
        memory.resize(2048);
        EXPECT_TRUE(recorder.Calls(AllocatorCall::kMemAlignRealloc).empty());
        EXPECT_EQ(recorder.Calls(AllocatorCall::kMemAlign).size(), 1u);
    }
    ASSERT_NE(memory.begin(), original);
    EXPECT_EQ(memory.size(), 2048u);
    // The cast wraps the index as the fill did: 256 is stored as 0 and 511 as 255.
    for (int i = 0; i < 512; ++i) ASSERT_EQ(memory.begin()[i], static_cast<unsigned char>(i));
    std::memset(memory.begin() + 512, 0, 2048 - 512);
    // The locked block is untouched and still the image's.
    EXPECT_TRUE(NOX::IsMemoryLocked(original));
    EXPECT_EQ(original[511], 255);
    // After the copy, memory no longer refers to this block, so the test has to unlock and free it
    // itself.
    NOX::MemoryUnlock(original);
    NOX::IAllocator::Instance()->MemAlignFree(original, "", 0, "", NOX::eAllocType_Aligned);
}

namespace {
// Shared by the tests below, so each clears it before the destructors it wants to observe.
std::vector<int> g_destroyedRoots;
struct Root {
    int id;
    explicit Root(int i) : id(i) {}
    virtual ~Root() { g_destroyedRoots.push_back(id); }
};
}  // namespace

TEST(LoadArchiveMemory, ReleaseRunsRootDestructorsInAddressOrderThenUnlocks) {
    FakeImage image;
    // The object at 1024 is built and registered before the one at 128, so an expected order of 1,
    // 2 can come from addresses but not from registration.
    Root* late = new (image.At(1024)) Root(2);
    Root* early = new (image.At(128)) Root(1);
    image.AddManagedBlock(512, 64);
    NOX::GLoadArchiveMemory& memory = image.Memory();
    memory.SetDataDestructor(late, &NOX::GLoadArchiveMemory::ArchiveDataDestructor<Root>);
    memory.SetDataDestructor(early, &NOX::GLoadArchiveMemory::ArchiveDataDestructor<Root>);
    memory.SetDataDestructor(nullptr, &NOX::GLoadArchiveMemory::ArchiveDataDestructor<Root>);  // skipped
    image.Lock();

    // While the destructors run the image is still locked.
    struct Probe {
        static void Check(void* p) { EXPECT_TRUE(NOX::IsMemoryLocked(p)); }
    };
    // Offset 2048 lies above both roots, so this check runs last and shows the lock held until the
    // final destructor.
    memory.SetDataDestructor(image.At(2048), &Probe::Check);

    g_destroyedRoots.clear();
    RecordingAllocator recorder;
    memory.ReleaseMemory();
    EXPECT_EQ(g_destroyedRoots, (std::vector<int>{1, 2}));
    EXPECT_TRUE(memory.GetDataDestructors().empty());
    EXPECT_FALSE(NOX::IsMemoryLocked(image.Start()));
    EXPECT_TRUE(memory.GetManagedPointers().empty());
    EXPECT_TRUE(memory.GetManagedSizes().empty());
    EXPECT_EQ(memory.size(), 0u);
    EXPECT_NE(memory.begin(), nullptr);  // the buffer is kept for reuse
    EXPECT_TRUE(recorder.Calls(AllocatorCall::kMemAlignFree).empty());
}

TEST(LoadArchiveMemory, DestructionReleasesAndFreesTheImage) {
    g_destroyedRoots.clear();
    {
        NOX::GLoadArchiveMemory memory;
        memory.resize(256);
        Root* root = new (memory.begin()) Root(7);
        memory.SetDataDestructor(root, &NOX::GLoadArchiveMemory::ArchiveDataDestructor<Root>);
        NOX::MemoryLockArchive(&memory, memory.begin(), memory.size());
    }
    EXPECT_EQ(g_destroyedRoots, std::vector<int>{7});
    // The image was unlocked before its buffer was freed: ASan and LSan see to the rest.
}
