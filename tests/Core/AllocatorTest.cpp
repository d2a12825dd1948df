/*
 * Exercises the engine's memory layer from the bottom up: aligned raw blocks, the default
 * allocator, the GMem holders that keep it alive, then the tagged new, array and delete helpers
 * and the STL adapter built on it. Where the route of a block matters, a RecordingAllocator is in
 * place while the helper runs, and its calls are read back by block, size and kind. The element
 * types note construction and destruction in static members shared between tests, so a test that
 * reads them resets them first. FakeImage supplies a locked range, in which a delete must run
 * destructors yet give nothing back to the allocator.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "Core/AlignAlloc.h"
#include "Core/GSTLAllocator.h"
#include "Core/NoxNew.h"
#include "Core/Object.h"
#include "tests/Core/CoreHolders.h"
#include "tests/Core/FakeImage.h"
#include "tests/Core/RecordingAllocator.h"

using CoreTest::AllocatorCall;
using CoreTest::FakeImage;
using CoreTest::RecordingAllocator;

namespace {

uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Reads the word that lies the given number of pointer-sized steps before p. One step reaches the
// raw block's address, two steps the element count of an array from NoxNewA. The copy goes through
// memcpy, so no object of type unsigned long has to exist there.
unsigned long WordBefore(const void* p, int words) {
    unsigned long w;
    std::memcpy(&w, static_cast<const char*>(p) - words * sizeof(void*), sizeof w);
    return w;
}

// Records the order in which elements are built and destroyed.
struct Tracked {
    static std::vector<int> built;
    static std::vector<int> destroyed;
    // The id the next construction takes. Reset puts it back to 0, so in a freshly built array
    // each id equals the element's index.
    static int next;
    int id;
    // Bytes a test may overwrite without disturbing id, which the destructor still has to report.
    char payload[20];
    Tracked() : id(next++) { built.push_back(id); }
    ~Tracked() { destroyed.push_back(id); }
    static void Reset() {
        built.clear();
        destroyed.clear();
        next = 0;
    }
};
std::vector<int> Tracked::built;
std::vector<int> Tracked::destroyed;
int Tracked::next = 0;

// An element whose size divides a managed block evenly and whose destructor leaves a count, so the
// number of elements a delete assumed can be read off.
struct Block64 {
    static int destroyed;
    char bytes[64];
    ~Block64() { ++destroyed; }
};
int Block64::destroyed = 0;

}  // namespace

TEST(AlignAlloc, BlocksAreAlignedAndUsable) {
    struct Case {
        unsigned long size, align, expectedAlign;
    };
    // A size of 0 must still give a block. Alignments 1 and 4 are raised to 8, and 24, which is no
    // power of two, goes up to 32.
    const Case cases[] = {{0, 8, 8},       {1, 8, 8},     {100, 16, 16}, {33, 32, 32},  {4096, 256, 256},
                          {7, 1, 8},        {7, 4, 8},     {50, 24, 32},  {1, 4096, 4096}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " align " << c.align);
        unsigned char* p = static_cast<unsigned char*>(NOX::align_alloc(c.size, c.align));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Address(p) % c.expectedAlign, 0u);
        // The raw block's address lies just before p, and the block covers p .. p + size.
        uintptr_t raw = WordBefore(p, 1);
        // The word holding the raw address must itself fit between the start of the raw block and
        // p.
        EXPECT_LE(raw + sizeof(void*), Address(p));
        std::memset(p, 0xA5, c.size);  // ASan checks that every byte belongs to the block
        NOX::align_free(p);
    }
    NOX::align_free(nullptr);
}

// Room for the alignment and the stored address comes on top of the size, and that sum must not
// wrap. For the first call, ~0ul - 4 plus 32 would come to 27, a tiny block handed out as a huge
// one.
TEST(AlignAlloc, SizesThatCannotBeHeldGiveNull) {
    EXPECT_EQ(NOX::align_alloc(~0ul - 4, 32), nullptr);
    EXPECT_EQ(NOX::align_alloc(~0ul, 8), nullptr);
}

TEST(AlignAlloc, ReallocKeepsContentsAndAlignment) {
    // With a null block, realloc acts as a plain allocation.
    unsigned char* p = static_cast<unsigned char*>(NOX::align_realloc(nullptr, 40, 32));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Address(p) % 32, 0u);
    for (int i = 0; i < 40; ++i) p[i] = static_cast<unsigned char>(i);

    // Growing may also change the alignment, here from 32 to 64, so the contents have to follow to
    // the newly aligned address.
    unsigned char* grown = static_cast<unsigned char*>(NOX::align_realloc(p, 1000, 64));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(Address(grown) % 64, 0u);
    for (int i = 0; i < 40; ++i) ASSERT_EQ(grown[i], i);
    // Touches the rest of the 1000 bytes, 40 + 960, so a block that was too small would show under
    // ASan.
    std::memset(grown + 40, 0, 960);

    unsigned char* shrunk = static_cast<unsigned char*>(NOX::align_realloc(grown, 10, 16));
    ASSERT_NE(shrunk, nullptr);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(shrunk[i], i);

    EXPECT_EQ(NOX::align_realloc(shrunk, 0, 16), nullptr);  // freed: LSan would see a leak otherwise
}

TEST(AlignAlloc, FailedReallocLeavesTheOldBlockIntact) {
    unsigned char* p = static_cast<unsigned char*>(NOX::align_alloc(16, 16));
    ASSERT_NE(p, nullptr);
    std::memset(p, 7, 16);
    // ~0ul - 8 plus 16 would wrap to 7. The refusal must come before the old block is freed or
    // changed, because the caller still owns p and frees it below.
    EXPECT_EQ(NOX::align_realloc(p, ~0ul - 8, 16), nullptr);
    for (int i = 0; i < 16; ++i) ASSERT_EQ(p[i], 7);
    NOX::align_free(p);
}

TEST(DefaultAllocator, ServesEveryOperationFromTheHeap) {
    NOX::IAllocator* a = NOX::IAllocator::Instance();
    void* p = a->Alloc(24, "file.cpp", 3, "Fn", NOX::eAllocType_Object);
    ASSERT_NE(p, nullptr);
    p = a->Realloc(p, 48, "", 0, "");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(a->Realloc(p, 0, "", 0, ""), nullptr);  // frees

    // 8 times 4 gives the 32 bytes checked below.
    unsigned char* zeroed = static_cast<unsigned char*>(a->Calloc(8, 4, "", 0, ""));
    ASSERT_NE(zeroed, nullptr);
    for (int i = 0; i < 32; ++i) ASSERT_EQ(zeroed[i], 0);
    a->Dealloc(zeroed, "", 0, "", NOX::eAllocType_Container);

    void* aligned = a->MemAlign(100, 32, "", 0, "", NOX::eAllocType_Aligned);
    ASSERT_NE(aligned, nullptr);
    EXPECT_EQ(Address(aligned) % 32, 0u);
    // Aligned blocks stay with the MemAlign family for resizing and freeing, since the pointer
    // handed out need not be the start of a heap block.
    aligned = a->MemAlignRealloc(aligned, 300, 32, "", 0, "");
    ASSERT_NE(aligned, nullptr);
    a->MemAlignFree(aligned, "", 0, "", NOX::eAllocType_Aligned);

    // The diagnostic hooks do nothing.
    a->PushUserContext(&p);
    // Null although a context was pushed just before: the push stores nothing.
    EXPECT_EQ(a->PopUserContext(), nullptr);
    a->DumpCurrentUserContext();
    a->Dump(NOX::eDump_Everything);
    a->AddBreakpoint(&p);
}

TEST(DefaultAllocator, ExhaustedHeapAnswersNull) {
    NOX::IAllocator* a = NOX::IAllocator::Instance();
    EXPECT_EQ(a->MemAlign(~0ul - 2, 32, "", 0, "", NOX::eAllocType_Aligned), nullptr);
    // ~0ul / 2 is 2^63 - 1, and four times that is past the range of unsigned long, so the product
    // has to be checked before it is used as a size.
    EXPECT_EQ(a->Calloc(~0ul / 2, 4, "", 0, ""), nullptr);
}

// One function does both jobs: null asks for a new allocator, and an existing one is destroyed and
// answered with null.
TEST(Allocator, CreateOrDestroyBuildsAndDestroysADefaultAllocator) {
    NOX::IAllocator* made = NOX::IAllocator::CreateOrDestroy(nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<NOX::CDefaultAllocator*>(made), nullptr);
    // A new allocator starts with no references; holders such as GMem add theirs afterwards.
    EXPECT_EQ(made->GetRefCount(), 0);
    EXPECT_EQ(NOX::IAllocator::CreateOrDestroy(made), nullptr);
}

TEST(GMem, EachHolderHoldsTheAllocatorAndTheLockManager) {
    NOX::IAllocator* allocator = NOX::IAllocator::Instance();
    NOX::CMemLocker* locker = NOX::CMemLocker::Instance();
    // Other holders may be alive, so the test compares against these counts instead of fixed
    // numbers.
    const int allocatorRefs = allocator->GetRefCount();
    const int lockerRefs = locker->GetRefCount();
    EXPECT_GE(allocatorRefs, 1);  // the global holder
    {
        NOX::GMem one;
        // The copy must take references of its own. Otherwise two destructors would give back what
        // one constructor took, and the counts would end below where they began.
        NOX::GMem copy(one);
        EXPECT_EQ(allocator->GetRefCount(), allocatorRefs + 2);
        EXPECT_EQ(locker->GetRefCount(), lockerRefs + 2);
    }
    EXPECT_EQ(allocator->GetRefCount(), allocatorRefs);
    EXPECT_EQ(locker->GetRefCount(), lockerRefs);
    EXPECT_EQ(NOX::IAllocator::Instance(), allocator);
}

TEST(GMemDeathTest, TheLastHolderDestroysTheAllocatorAndTheLockManager) {
    // Runs in a child process, because destroying the global holder leaves the process without an
    // allocator. Both pointers are bound by reference, so they show the singletons' slots after
    // the destructor has run. _Exit skips the static destructors, which would destroy gmem a
    // second time, and its code carries the result to the parent.
    EXPECT_EXIT(
        {
            // The core's other lasting holders go first, as at the end of the program.
            CoreTest::ReleaseLastingHolders();
            NOX::IAllocator*& allocator = NOX::IAllocator::Instance();
            NOX::CMemLocker*& locker = NOX::CMemLocker::Instance();
            bool onlyTheGlobalHolder = allocator->GetRefCount() == 1 && locker->GetRefCount() == 1;
            NOX::gmem.~GMem();
            bool cleared = allocator == nullptr && locker == nullptr;
            std::_Exit(onlyTheGlobalHolder && cleared ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(TaggedNew, AllocatesOneObjectWithKindOne) {
    RecordingAllocator recorder;
    int* p = new (NOX::gmem, "a.cpp", 10, "F") int(5);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(*p, 5);
    std::vector<AllocatorCall> allocs = recorder.Calls(AllocatorCall::kAlloc);
    ASSERT_EQ(allocs.size(), 1u);
    EXPECT_EQ(allocs[0].block, p);
    EXPECT_EQ(allocs[0].size, sizeof(int));
    EXPECT_EQ(allocs[0].kind, NOX::eAllocType_Object);

    NoxDelete(p, NOX::gmem, "a.cpp", 11, "F");
    std::vector<AllocatorCall> frees = recorder.Calls(AllocatorCall::kDealloc);
    ASSERT_EQ(frees.size(), 1u);
    EXPECT_EQ(frees[0].block, p);
    // The kind given on freeing must match the one given on allocation.
    EXPECT_EQ(frees[0].kind, NOX::eAllocType_Object);
}

TEST(TaggedNew, NullFromTheAllocatorConstructsNothing) {
    RecordingAllocator recorder;
    recorder.SetFailing(true);
    Tracked::Reset();
    // A constructor that ran here would write its id through a null pointer and leave an entry in
    // built.
    Tracked* p = NOX_NEW Tracked;
    EXPECT_EQ(p, nullptr);
    EXPECT_TRUE(Tracked::built.empty());
}

TEST(NoxNewA, BuildsAlignedCountedArrays) {
    struct Case {
        unsigned long count, align;
    };
    // A count of 0 still gives a block that has to be deleted, and an alignment of 0 means the
    // element type's own.
    const Case cases[] = {{0, 32}, {1, 8}, {3, 16}, {5, 32}, {2, 256}, {4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c.count << " align " << c.align);
        RecordingAllocator recorder;
        Tracked::Reset();
        Tracked* p = NOX::NoxNewA<Tracked>(c.count, "", 0, "", c.align);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Address(p) % (c.align ? c.align : alignof(Tracked)), 0u);
        // The count sits two words before the elements; NoxDeleteA has no other argument that
        // tells it how many destructors to run.
        EXPECT_EQ(WordBefore(p, 2), c.count);
        std::vector<AllocatorCall> allocs = recorder.Calls(AllocatorCall::kAlloc);
        ASSERT_EQ(allocs.size(), 1u);
        EXPECT_EQ(allocs[0].kind, NOX::eAllocType_Array);
        // The word next to the elements names the raw block, which is what must go back to the
        // allocator.
        EXPECT_EQ(WordBefore(p, 1), Address(allocs[0].block));
        // The elements end inside the raw block.
        EXPECT_LE(Address(p + c.count), Address(allocs[0].block) + allocs[0].size);
        std::vector<int> ascending;
        for (unsigned long i = 0; i < c.count; ++i) ascending.push_back(static_cast<int>(i));
        EXPECT_EQ(Tracked::built, ascending);
        for (unsigned long i = 0; i < c.count; ++i) std::memset(p[i].payload, 1, sizeof p[i].payload);

        NOX::NoxDeleteA(p, NOX::gmem, "", 0, "");
        // Destructors run from the first element to the last, unlike delete[], which goes
        // backwards.
        EXPECT_EQ(Tracked::destroyed, ascending);
        std::vector<AllocatorCall> frees = recorder.Calls(AllocatorCall::kDealloc);
        ASSERT_EQ(frees.size(), 1u);
        EXPECT_EQ(frees[0].block, allocs[0].block);
        EXPECT_EQ(frees[0].kind, NOX::eAllocType_Array);
    }
}

TEST(NoxNewA, CountsWhoseByteSizeOverflowAllocateNothing) {
    RecordingAllocator recorder;
    struct Big {
        char bytes[64];
    };
    // 2^59 - 1 elements of 64 bytes make 2^65 - 64 bytes, which does not fit.
    EXPECT_EQ(NOX::NoxNewA<Big>(~0ul / 32, "", 0, "", 32), nullptr);
    EXPECT_EQ(NOX::NoxNewA<Big>(~0ul, "", 0, "", 8), nullptr);
    // Here the elements' own bytes still fit, and it is the two header words and the alignment
    // that push the sum over.
    EXPECT_EQ(NOX::NoxNewA<char>(~0ul - 8, "", 0, "", 32), nullptr);
    EXPECT_TRUE(recorder.Calls(AllocatorCall::kAlloc).empty());
}

TEST(NoxNewA, FailedAllocationConstructsNothing) {
    RecordingAllocator recorder;
    recorder.SetFailing(true);
    Tracked::Reset();
    EXPECT_EQ(NOX::NoxNewA<Tracked>(4, "", 0, "", 8), nullptr);
    EXPECT_TRUE(Tracked::built.empty());
}

namespace {
struct BaseA {
    virtual ~BaseA() = default;
    int a = 1;
};
struct BaseB {
    virtual ~BaseB() { ++destroyed; }
    static int destroyed;
    int b = 2;
};
int BaseB::destroyed = 0;
// With two polymorphic bases, the BaseB part lies at an offset inside the object, so a BaseB
// pointer differs from the address that was allocated.
struct Both : BaseA, BaseB {
    char tail[40] = {};
};
}  // namespace

TEST(NoxDelete, FreesTheWholeObjectWhenDeletedThroughASecondBase) {
    RecordingAllocator recorder;
    Both* whole = NOX_NEW Both;
    ASSERT_NE(whole, nullptr);
    BaseB* part = whole;
    // Without this difference the test would prove nothing about finding the start of the object.
    ASSERT_NE(static_cast<void*>(part), static_cast<void*>(whole));
    BaseB::destroyed = 0;
    NOX::NoxDelete(part, NOX::gmem, "", 0, "");
    EXPECT_EQ(BaseB::destroyed, 1);
    std::vector<AllocatorCall> frees = recorder.Calls(AllocatorCall::kDealloc);
    ASSERT_EQ(frees.size(), 1u);
    // Freeing part itself would hand the allocator an address in the middle of a block.
    EXPECT_EQ(frees[0].block, static_cast<void*>(whole));
}

TEST(NoxDelete, NullDoesNothing) {
    RecordingAllocator recorder;
    Tracked* none = nullptr;
    NOX::NoxDelete(none, NOX::gmem, "", 0, "");
    NOX::NoxDeleteA(none, NOX::gmem, "", 0, "");
    EXPECT_TRUE(recorder.Calls().empty());
}

TEST(NoxDelete, LockedBlocksRunDestructorsAndFreeNothing) {
    FakeImage image;  // start S, 4096 bytes
    image.AddManagedBlock(256, 192);
    Block64* array = reinterpret_cast<Block64*>(image.At(256));
    // The fourth element occupies offsets 448 to 511, just after the managed block's end at 256 +
    // 192. It would be counted if the delete ran too far.
    for (int i = 0; i < 4; ++i) new (array + i) Block64;  // a fourth element lies past the block
    Tracked::Reset();
    Tracked* object = new (image.At(1024)) Tracked;
    image.Lock();

    RecordingAllocator recorder;
    Block64::destroyed = 0;
    // Nothing here went through NoxNewA, so no count lies before the elements. The number comes
    // from the managed block's size instead.
    NOX::NoxDeleteA(array, NOX::gmem, "", 0, "");
    EXPECT_EQ(Block64::destroyed, 3);  // 192 / 64
    // A single object needs no managed block: offset 1024 was not registered, and its destructor
    // still runs.
    NOX::NoxDelete(object, NOX::gmem, "", 0, "");
    EXPECT_EQ(Tracked::destroyed, std::vector<int>{0});
    // An address inside the image that starts no managed block: no size, no destructor.
    Block64::destroyed = 0;
    NOX::NoxDeleteA(reinterpret_cast<Block64*>(image.At(2048)), NOX::gmem, "", 0, "");
    EXPECT_EQ(Block64::destroyed, 0);
    EXPECT_TRUE(recorder.Calls(AllocatorCall::kDealloc).empty());

    image.Unlock();
    for (unsigned long offset : {0ul, 256ul, 1024ul, 4095ul}) EXPECT_FALSE(NOX::IsMemoryLocked(image.At(offset)));
}

TEST(NoxDelete, SafeDeletesLeaveThePointerNull) {
    FakeImage image;
    image.AddManagedBlock(512, 128);
    image.Lock();
    Tracked::Reset();
    struct Case {
        const char* what;
        Tracked* object;
        Tracked* array;
    };
    const Case cases[] = {
        {"null", nullptr, nullptr},
        {"heap", NOX_NEW Tracked, NOX::NoxNewA<Tracked>(3, "", 0, "", 8)},
        {"locked", new (image.At(64)) Tracked, new (image.At(512)) Tracked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The safe deletes write null through their argument, so they work on copies of the const
        // row's pointers.
        Tracked* object = c.object;
        Tracked* array = c.array;
        NOX::NOX_SAFE_DELETE(object);
        NOX::NOX_SAFE_DELETE_A(array);
        EXPECT_EQ(object, nullptr);
        EXPECT_EQ(array, nullptr);
    }
}

TEST(GSTLAllocator, MapNodesComeFromTheEngineAllocatorWithKindZero) {
    RecordingAllocator recorder;
    {
        // The allocator is given for the pair, but the map rebinds it to its own node type. The
        // inner scope ends the map, so its nodes are freed before the calls are read.
        std::map<int, int, std::less<int>, NOX::GSTLAllocator<std::pair<const int, int>>> map;
        map[1] = 10;
        map[2] = 20;
        EXPECT_EQ(map.at(2), 20);
    }
    std::vector<AllocatorCall> allocs = recorder.Calls(AllocatorCall::kAlloc);
    std::vector<AllocatorCall> frees = recorder.Calls(AllocatorCall::kDealloc);
    ASSERT_EQ(allocs.size(), 2u);
    ASSERT_EQ(frees.size(), 2u);
    for (const AllocatorCall& c : allocs) EXPECT_EQ(c.kind, NOX::eAllocType_Container);
    for (const AllocatorCall& c : frees) EXPECT_EQ(c.kind, NOX::eAllocType_Container);
}

TEST(GSTLAllocator, NodesInsideALockedImageAreNotFreed) {
    FakeImage image;
    image.Lock();
    RecordingAllocator recorder;
    NOX::GSTLAllocator<double> allocator;
    // Containers loaded in place keep nodes inside the image, and these must be skipped just like
    // null.
    allocator.deallocate(reinterpret_cast<double*>(image.At(128)), 1);
    allocator.deallocate(nullptr, 1);
    EXPECT_TRUE(recorder.Calls().empty());
}
