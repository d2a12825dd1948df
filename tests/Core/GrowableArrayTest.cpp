/*
 * Exercises CGrowableArray's growth rule, element lifetimes, failure handling and allocator calls.
 * Owned counts its live instances, so a missed or repeated destructor call gives a wrong total,
 * and Values turns an array into a plain vector for comparison. A second group puts array headers
 * and their storage inside a FakeImage and checks that growth copies the elements out and that
 * image blocks are neither resized nor freed. In that group the header, storage and managed blocks
 * are set up before image.Lock(), and the array's destructor is called by hand.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Core/CGrowableArray.h"
#include "tests/Core/FakeImage.h"
#include "tests/Core/RecordingAllocator.h"

using CoreTest::AllocatorCall;
using CoreTest::FakeImage;
using CoreTest::RecordingAllocator;
using NOX::CGrowableArray;

namespace {

// An element that owns heap memory, as engine strings do; it survives byte-wise moves.
struct Owned {
    // Shared by all tests in the file, so a test that checks it must set it to 0 first.
    static int live;
    int* value;
    Owned() : value(new int(0)) { ++live; }
    explicit Owned(int v) : value(new int(v)) { ++live; }
    Owned(const Owned& o) : value(new int(*o.value)) { ++live; }
    // Writes through the pointer the target already has, so the target must be a constructed
    // element. Assigning onto raw storage would follow a garbage pointer.
    Owned& operator=(const Owned& o) {
        *value = *o.value;
        return *this;
    }
    // The pointer is not cleared, so destroying an element twice deletes the same int twice and
    // also takes live one too low.
    ~Owned() {
        delete value;
        --live;
    }
};
int Owned::live = 0;

std::vector<int> Values(const CGrowableArray<Owned>& a) {
    std::vector<int> v;
    for (const Owned& o : a) v.push_back(*o.value);
    return v;
}

}  // namespace

TEST(GrowableArray, StartsEmptyWithoutStorage) {
    RecordingAllocator recorder;
    {
        CGrowableArray<int> a;
        EXPECT_EQ(a.size(), 0u);
        EXPECT_EQ(a.capacity(), 0u);
        EXPECT_EQ(a.begin(), nullptr);
        EXPECT_TRUE(a.empty());
        EXPECT_EQ(a.begin(), a.end());
    }
    // Read after the inner scope, so it covers the destructor as well: an array that was never
    // filled has nothing to free.
    EXPECT_TRUE(recorder.Calls().empty());
}

// A full array doubles its capacity, but never to less than 16, while reserve takes the exact
// number. From 3, doubling gives 6, which is raised to 16 and then doubles to 32; from 10 it gives
// 20.
TEST(GrowableArray, CapacityGrowsByDoublingWithAFloorOfSixteen) {
    struct Case {
        const char* what;
        unsigned long reserved;  // 0: no reserve
        // Each count ends one push after a capacity is filled, so the last push forces the last
        // growth: 33 pushes fill 16, then 32, and reach 64.
        unsigned long pushes;
        // With a reserve, the first entry is the capacity that reserve itself produced.
        std::vector<unsigned long> capacities;  // after each growth, in order
    };
    const Case cases[] = {
        {"from empty", 0, 33, {16, 32, 64}},
        {"reserve 10", 10, 11, {10, 20}},
        {"reserve 3", 3, 17, {3, 16, 32}},
        {"reserve 40", 40, 41, {40, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGrowableArray<unsigned int> a;
        std::vector<unsigned long> seen;
        if (c.reserved) {
            a.reserve(c.reserved);
            seen.push_back(a.capacity());
        }
        for (unsigned int i = 0; i < c.pushes; ++i) {
            unsigned long before = a.capacity();
            a.push_back(i * 3);
            if (a.capacity() != before) seen.push_back(a.capacity());
        }
        EXPECT_EQ(seen, c.capacities);
        ASSERT_EQ(a.size(), c.pushes);
        for (unsigned int i = 0; i < c.pushes; ++i) ASSERT_EQ(a[i], i * 3);
    }
}

TEST(GrowableArray, ReserveNeverShrinks) {
    CGrowableArray<int> a;
    a.reserve(20);
    int* storage = a.begin();
    a.reserve(20);
    a.reserve(5);
    EXPECT_EQ(a.capacity(), 20u);
    EXPECT_EQ(a.begin(), storage);
}

TEST(GrowableArray, ResizeShrinksInPlaceAndGrowsToExactSize) {
    Owned::live = 0;
    {
        CGrowableArray<Owned> a;
        // The fill value is a temporary that dies with this statement, so live counts only the
        // array's elements afterwards. The capacity is exactly 5, because resize does not apply
        // the floor of 16.
        a.resize(5, Owned(7));
        EXPECT_EQ(a.capacity(), 5u);
        EXPECT_EQ(Values(a), (std::vector<int>{7, 7, 7, 7, 7}));
        Owned* storage = a.begin();
        a.resize(2);
        EXPECT_EQ(a.size(), 2u);
        EXPECT_EQ(a.capacity(), 5u);
        EXPECT_EQ(a.begin(), storage);
        // Shrinking from 5 to 2 has to run three destructors at once, although the block stays.
        EXPECT_EQ(Owned::live, 2);
        a.resize(2);
        EXPECT_EQ(a.begin(), storage);
        a.resize(4);  // within capacity: default-constructed
        EXPECT_EQ(Values(a), (std::vector<int>{7, 7, 0, 0}));
        a.resize(9);  // beyond: exactly 9
        EXPECT_EQ(a.capacity(), 9u);
        EXPECT_EQ(Owned::live, 9);
    }
    EXPECT_EQ(Owned::live, 0);
}

TEST(GrowableArray, EraseMovesDownAndDestroysTheVacatedElement) {
    struct Case {
        int erased;
        std::vector<int> left;
    };
    // The first, a middle and the last of the elements 0 to 3.
    const Case cases[] = {{0, {1, 2, 3}}, {2, {0, 1, 3}}, {3, {0, 1, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.erased);
        Owned::live = 0;
        {
            CGrowableArray<Owned> a;
            for (int i = 0; i < 4; ++i) a.push_back(Owned(i));
            Owned* pos = a.begin() + c.erased;
            // erase returns the same position, which now holds the following element, or is the
            // new end when the last one was erased.
            EXPECT_EQ(a.erase(pos), pos);
            EXPECT_EQ(Values(a), c.left);
            EXPECT_EQ(Owned::live, 3);  // the vacated slot owns nothing any more
            EXPECT_EQ(a.capacity(), 16u);
            EXPECT_EQ(a.erase(a.end()), a.end());  // not an element: nothing happens
            EXPECT_EQ(a.size(), 3u);
        }
        EXPECT_EQ(Owned::live, 0);
    }
}

TEST(GrowableArray, ClearKeepsTheStorage) {
    Owned::live = 0;
    CGrowableArray<Owned> a;
    for (int i = 0; i < 3; ++i) a.push_back(Owned(i));
    Owned* storage = a.begin();
    a.clear();
    EXPECT_EQ(a.size(), 0u);
    EXPECT_EQ(a.capacity(), 16u);
    EXPECT_EQ(a.begin(), storage);
    EXPECT_EQ(Owned::live, 0);
}

// The argument refers to an element in the storage that is about to be replaced. If it were read
// only after the old block is gone, the new element would come from freed memory.
TEST(GrowableArray, PushingAnOwnElementAtFullCapacityCopiesIt) {
    Owned::live = 0;
    {
        CGrowableArray<Owned> a;
        // Sixteen pushes fill the first capacity exactly, so the next push has to grow.
        for (int i = 0; i < 16; ++i) a.push_back(Owned(100 + i));
        ASSERT_EQ(a.size(), a.capacity());
        a.push_back(a[5]);   // storage moves during this call
        a.push_back(a[16]);  // not full: plain copy
        EXPECT_EQ(a.size(), 18u);
        EXPECT_EQ(*a[16].value, 105);
        EXPECT_EQ(*a[17].value, 105);
    }
    EXPECT_EQ(Owned::live, 0);

    CGrowableArray<int> ints;
    for (int i = 0; i < 16; ++i) ints.push_back(i);
    ints.push_back(ints[15]);
    EXPECT_EQ(ints[16], 15);
}

TEST(GrowableArray, ResizingWithAnOwnElementBeyondCapacityCopiesIt) {
    Owned::live = 0;
    CGrowableArray<Owned> b;
    b.resize(1, Owned(9));
    // resize allocated exactly one slot above, so this call must grow while its fill value still
    // lives in the old block.
    b.resize(6, b[0]);
    EXPECT_EQ(Values(b), (std::vector<int>{9, 9, 9, 9, 9, 9}));
}

TEST(GrowableArray, CopiesHaveExactCapacity) {
    Owned::live = 0;
    {
        CGrowableArray<Owned> a;
        for (int i = 0; i < 5; ++i) a.push_back(Owned(i));
        CGrowableArray<Owned> copy(a);
        // The copy takes the source's size, not its capacity: a has room for 16 but holds 5.
        EXPECT_EQ(copy.capacity(), 5u);
        EXPECT_EQ(Values(copy), Values(a));
        EXPECT_NE(copy.begin(), a.begin());

        CGrowableArray<Owned> assigned;
        assigned.push_back(Owned(99));
        assigned = a;
        EXPECT_EQ(assigned.capacity(), 16u);  // had room already
        EXPECT_EQ(Values(assigned), Values(a));
        // An assignment that destroyed its own elements before copying would leave nothing to copy
        // here.
        assigned = assigned;
        EXPECT_EQ(Values(assigned), Values(a));

        CGrowableArray<Owned> empty;
        assigned = empty;
        EXPECT_TRUE(assigned.empty());
        // Five in a and five in copy. The assignment from the empty array has destroyed those in
        // assigned.
        EXPECT_EQ(Owned::live, 10);
    }
    EXPECT_EQ(Owned::live, 0);
}

// The destructor sets the count to 0 but leaves the capacity and the pointer as they were. The
// words are copied out of the raw buffer because the object itself no longer exists; the pointer
// is only compared, not followed, since its block has been freed.
TEST(GrowableArray, DestructionKeepsCapacityAndStorageWords) {
    alignas(CGrowableArray<int>) unsigned char place[sizeof(CGrowableArray<int>)];
    CGrowableArray<int>* a = new (place) CGrowableArray<int>;
    a->push_back(1);
    a->push_back(2);
    int* storage = a->begin();
    a->~CGrowableArray();
    unsigned int count, capacity;
    int* data;
    // The layout this relies on: count at byte 0, capacity at byte 4, data pointer at byte 8.
    std::memcpy(&count, place, 4);
    std::memcpy(&capacity, place + 4, 4);
    std::memcpy(&data, place + 8, sizeof data);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(capacity, 16u);
    EXPECT_EQ(data, storage);
}

// The second template argument is the alignment in bytes. With 32, growth and release both go
// through the aligned allocator calls, and the plain realloc must not be used at all.
TEST(GrowableArray, WideAlignmentUsesAlignedBlocks) {
    RecordingAllocator recorder;
    {
        CGrowableArray<short, 32> a;
        for (short i = 0; i < 40; ++i) a.push_back(i);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(a.begin()) % 32, 0u);
        for (short i = 0; i < 40; ++i) ASSERT_EQ(a[i], i);
    }
    EXPECT_EQ(recorder.Calls(AllocatorCall::kMemAlignRealloc).size(), 3u);  // 16, 32, 64
    std::vector<AllocatorCall> frees = recorder.Calls(AllocatorCall::kMemAlignFree);
    // Only the last block is freed separately; the smaller ones were passed on through the aligned
    // reallocs.
    ASSERT_EQ(frees.size(), 1u);
    EXPECT_EQ(frees[0].kind, NOX::eAllocType_Aligned);
    EXPECT_TRUE(recorder.Calls(AllocatorCall::kRealloc).empty());
}

TEST(GrowableArray, PlainStorageIsFreedWithKindZero) {
    RecordingAllocator recorder;
    {
        CGrowableArray<double> a;
        a.push_back(1.5);
    }
    std::vector<AllocatorCall> frees = recorder.Calls(AllocatorCall::kDealloc);
    ASSERT_EQ(frees.size(), 1u);
    EXPECT_EQ(frees[0].kind, NOX::eAllocType_Container);
}

// When no memory can be had, push_back, resize and reserve return without any change. Callers get
// no error, so they have to look at the size or capacity to notice.
TEST(GrowableArray, AFailedGrowthKeepsTheElements) {
    CGrowableArray<Owned> a;
    for (int i = 0; i < 16; ++i) a.push_back(Owned(i));
    Owned* storage = a.begin();
    {
        RecordingAllocator recorder;
        recorder.SetFailing(true);
        // The array is full at 16, so each of these three calls needs a larger block and meets the
        // failure.
        a.push_back(Owned(16));
        a.resize(40);
        a.reserve(100);
    }
    EXPECT_EQ(a.size(), 16u);
    EXPECT_EQ(a.capacity(), 16u);
    EXPECT_EQ(a.begin(), storage);
    EXPECT_EQ(*a[15].value, 15);
}

TEST(GrowableArrayDeathTest, CheckedAccessStopsPastTheEnd) {
    CGrowableArray<int> a;
    a.push_back(1);
    EXPECT_EQ(a.at(0), 1);
    // Index 1 equals the size, the first one out of range. at() ends the process with code 84,
    // which is why this runs as a death test.
    EXPECT_EXIT(a.at(1), testing::ExitedWithCode(84), "out of range");
}

namespace {
// Writes an array header into image memory, as the loader leaves one after fix-up.
template <class A>
A* PlaceArray(unsigned char* where, unsigned int count, unsigned int capacity, void* data) {
    // No constructor runs for such an array: count, capacity and pointer come entirely from these
    // copies, at the same offsets that the destruction test reads.
    std::memcpy(where, &count, 4);
    std::memcpy(where + 4, &capacity, 4);
    std::memcpy(where + 8, &data, sizeof data);
    return std::launder(reinterpret_cast<A*>(where));
}
}  // namespace

TEST(GrowableArrayInImage, PushAtFullCapacityCopiesOutAndLeavesTheImageAlone) {
    FakeImage image;
    unsigned int* storage = reinterpret_cast<unsigned int*>(image.At(256));
    for (unsigned int i = 0; i < 8; ++i) storage[i] = 0xC0DE0000u + i;
    image.AddManagedBlock(256, 8 * sizeof(unsigned int));
    typedef CGrowableArray<unsigned int> Array;
    Array* a = PlaceArray<Array>(image.At(64), 8, 8, storage);
    image.Lock();
    // A snapshot of the 32 bytes of storage (8 elements of 4 bytes), compared after the push to
    // show that growth only read them.
    std::vector<unsigned char> before(image.At(256), image.At(256 + 32));

    RecordingAllocator recorder;
    a->reserve(8);  // enough room already: nothing moves
    EXPECT_EQ(a->begin(), storage);
    // The array is full at 8 of 8, so this push doubles the capacity to 16 in a new block outside
    // the image.
    a->push_back(0xBEEFu);
    EXPECT_EQ(a->capacity(), 16u);
    EXPECT_EQ(a->size(), 9u);
    EXPECT_NE(a->begin(), storage);
    for (unsigned int i = 0; i < 8; ++i) EXPECT_EQ((*a)[i], 0xC0DE0000u + i);
    EXPECT_EQ((*a)[8], 0xBEEFu);
    EXPECT_EQ(std::vector<unsigned char>(image.At(256), image.At(256 + 32)), before);
    EXPECT_TRUE(recorder.Calls(AllocatorCall::kRealloc).empty());  // the image block is never resized

    void* fresh = a->begin();
    // The header lies in image memory, so nothing destroys it automatically. By now it points to
    // the block taken during growth, and that is the only one to be freed.
    a->~Array();
    std::vector<AllocatorCall> frees = recorder.Calls(AllocatorCall::kDealloc);
    ASSERT_EQ(frees.size(), 1u);
    EXPECT_EQ(frees[0].block, fresh);
}

TEST(GrowableArrayInImage, DestructionBeforeGrowthFreesNothing) {
    FakeImage image;
    image.AddManagedBlock(512, 64);
    typedef CGrowableArray<Owned> Array;
    Owned::live = 0;
    Owned* storage = reinterpret_cast<Owned*>(image.At(512));
    // Real elements are constructed in the image, each with its own int on the heap. The array
    // must therefore destroy them even though it must not free the storage around them.
    new (storage) Owned(1);
    new (storage + 1) Owned(2);
    Array* a = PlaceArray<Array>(image.At(0), 2, 8, storage);
    image.Lock();
    RecordingAllocator recorder;
    a->resize(1);  // shrinking works on the image directly
    EXPECT_EQ(Owned::live, 1);
    a->~Array();
    EXPECT_EQ(Owned::live, 0);
    // Looks at all recorded calls, not just the frees, so a realloc of the image block would be
    // caught too.
    for (const AllocatorCall& c : recorder.Calls()) {
        EXPECT_FALSE(NOX::IsMemoryLocked(c.block)) << "freed a block inside the image";
    }
}

TEST(GrowableArrayInImage, UnrecordedBlockSizeIsBoundedByTheOldCapacity) {
    // The storage sits at the very end of the image and the archive recorded no size
    // for it: copying the new size out would read past the image.
    FakeImage image;
    unsigned long offset = image.Size() - 4 * sizeof(unsigned int);
    unsigned int* storage = reinterpret_cast<unsigned int*>(image.At(offset));
    for (unsigned int i = 0; i < 4; ++i) storage[i] = 10 + i;
    typedef CGrowableArray<unsigned int> Array;
    Array* a = PlaceArray<Array>(image.At(0), 4, 4, storage);
    image.Lock();
    // Growing from 4 to 16 elements asks for 64 bytes, but only the 16 bytes of the old capacity
    // may be read, since the image ends right after them.
    a->push_back(14);
    ASSERT_EQ(a->size(), 5u);
    for (unsigned int i = 0; i < 5; ++i) EXPECT_EQ((*a)[i], 10 + i);
    a->~Array();
}

TEST(GrowableArrayInImage, RecordedSizeSmallerThanCapacityBoundsTheCopy) {
    FakeImage image;
    unsigned long offset = image.Size() - 8;
    image.AddManagedBlock(offset, 8);  // two elements recorded, four claimed
    unsigned int* storage = reinterpret_cast<unsigned int*>(image.At(offset));
    storage[0] = 1;
    storage[1] = 2;
    typedef CGrowableArray<unsigned int> Array;
    Array* a = PlaceArray<Array>(image.At(0), 2, 4, storage);
    image.Lock();
    // The old capacity of 4 would allow copying 16 bytes, but the recorded size is 8 and the image
    // ends there, so the smaller of the two has to win.
    a->reserve(32);
    EXPECT_EQ(a->capacity(), 32u);
    EXPECT_EQ((*a)[0], 1u);
    EXPECT_EQ((*a)[1], 2u);
    a->~Array();
}

// The element size comes from the array's type, so empty arrays are enough. Twelve holds only
// chars and has no padding, which makes its size exactly 12.
TEST(GrowableArray, ElementSizeOfAnArray) {
    struct Twelve {
        char b[12];
    };
    EXPECT_EQ(NOX::get_elem_size(CGrowableArray<Twelve>()), 12u);
    EXPECT_EQ(NOX::get_elem_size(CGrowableArray<unsigned int>()), 4u);
}
