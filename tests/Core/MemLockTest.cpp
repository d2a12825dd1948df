/*
 * Registers byte ranges as archive images, then asks about addresses in and around them.
 * IsMemoryLocked answers for an address anywhere in a range, while GetMemoryLockedSize answers
 * only for the recorded starts of managed blocks and gives 0xFFFFFFFF otherwise. The tests lock
 * either through FakeImage or by calling MemoryLockArchive directly, and a range is dropped by
 * passing its start to MemoryUnlock. The ranges are visible to the whole process, so one left
 * behind could change what a later test sees.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "Core/CMemLocker.h"
#include "Core/GMem.h"
#include "Core/Object.h"
#include "tests/Core/CoreHolders.h"
#include "tests/Core/FakeImage.h"

using CoreTest::FakeImage;

namespace {
const void* Bytes(uintptr_t address) { return reinterpret_cast<const void*>(address); }
}  // namespace

TEST(MemoryLock, NothingIsLockedWithoutImages) {
    // Null, two low addresses, a live stack address (the array's own) and the highest address: the
    // pointers serve as plain values and are not read through.
    const void* addresses[] = {nullptr, Bytes(1), Bytes(0x1000), &addresses, Bytes(UINTPTR_MAX)};
    for (const void* p : addresses) {
        EXPECT_FALSE(NOX::IsMemoryLocked(p)) << p;
        EXPECT_EQ(NOX::GetMemoryLockedSize(p), 0xFFFFFFFFu) << p;
    }
}

TEST(MemoryLock, AnImageLocksExactlyItsRange) {
    FakeImage image(1000);
    image.Lock();
    unsigned char* s = image.Start();
    struct Case {
        const unsigned char* p;
        bool locked;
    };
    // The range is half open: offset 999 is the last locked byte and offset 1000 is already
    // outside.
    const Case cases[] = {{s, true}, {s + 500, true}, {s + 999, true}, {s + 1000, false}, {s - 1, false}};
    for (const Case& c : cases) EXPECT_EQ(NOX::IsMemoryLocked(c.p), c.locked) << (c.p - s);
}

TEST(MemoryLock, TwoImagesLeaveTheGapBetweenThemUnlocked) {
    // Two ranges carved from one block, so the gap's address is known.
    FakeImage block(3000);
    // The two owners only identify the registrations. The bytes belong to block, which is not
    // locked itself, so just [0, 1000) and [2000, 3000) are covered.
    NOX::GLoadArchiveMemory first, second;
    NOX::MemoryLockArchive(&first, block.At(0), 1000);
    NOX::MemoryLockArchive(&second, block.At(2000), 1000);
    EXPECT_TRUE(NOX::IsMemoryLocked(block.At(999)));
    EXPECT_FALSE(NOX::IsMemoryLocked(block.At(1000)));
    EXPECT_FALSE(NOX::IsMemoryLocked(block.At(1999)));
    EXPECT_TRUE(NOX::IsMemoryLocked(block.At(2000)));
    EXPECT_TRUE(NOX::IsMemoryLocked(block.At(2999)));
    NOX::MemoryUnlock(block.At(0));
    NOX::MemoryUnlock(block.At(2000));
}

TEST(MemoryLock, SizeQueryAnswersOnlyForManagedBlockStarts) {
    FakeImage image;
    // Offset 256 is added before 64, so the lookup must not depend on the starts being sorted.
    image.AddManagedBlock(256, 192);
    image.AddManagedBlock(64, 16);
    image.AddManagedBlock(256, 999);  // a repeated start: the first entry counts
    image.Lock();
    struct Case {
        unsigned long offset;
        unsigned int size;
    };
    // Offset 257 lies inside the first block but is not its start, so it has no size. Offsets 0
    // and 4095 are in the image, yet no block was recorded there.
    const Case cases[] = {{256, 192}, {64, 16}, {257, 0xFFFFFFFF}, {0, 0xFFFFFFFF}, {4095, 0xFFFFFFFF}};
    for (const Case& c : cases) EXPECT_EQ(NOX::GetMemoryLockedSize(image.At(c.offset)), c.size) << c.offset;
    image.Unlock();
    EXPECT_EQ(NOX::GetMemoryLockedSize(image.At(256)), 0xFFFFFFFFu);
}

TEST(MemoryLock, TheFirstRegistrationOfAStartStands) {
    FakeImage image;
    image.AddManagedBlock(128, 32);
    image.Lock();
    NOX::GLoadArchiveMemory other;
    other.GetManagedPointers().push_back(image.At(128));
    other.GetManagedSizes().push_back(64);
    // The same start again, with another owner, another size for offset 128 (64 instead of 32) and
    // a range of only 100 bytes.
    NOX::MemoryLockArchive(&other, image.Start(), 100);
    EXPECT_EQ(NOX::GetMemoryLockedSize(image.At(128)), 32u);  // first owner
    // Had the second registration replaced the first, the range would end at offset 100 and this
    // address would be unlocked.
    EXPECT_TRUE(NOX::IsMemoryLocked(image.At(4095)));          // first size
    other.GetManagedPointers().clear();
    other.GetManagedSizes().clear();
}

TEST(MemoryLock, UnlockNeedsTheImageStart) {
    FakeImage image;
    image.Lock();
    // Offset 1 is inside the locked range, but ranges are found by their start, so this call must
    // leave the lock in place.
    NOX::MemoryUnlock(image.At(1));
    EXPECT_TRUE(NOX::IsMemoryLocked(image.At(1)));
    NOX::MemoryUnlock(image.Start());
    EXPECT_FALSE(NOX::IsMemoryLocked(image.Start()));
    EXPECT_FALSE(NOX::IsMemoryLocked(image.At(1)));
    NOX::MemoryUnlock(image.Start());  // a second unlock changes nothing
}

TEST(MemoryLock, AnEmptyImageLocksNothing) {
    FakeImage image;
    NOX::GLoadArchiveMemory owner;
    // With size 0 the range is [100, 100), which does not hold even its own start.
    NOX::MemoryLockArchive(&owner, image.At(100), 0);
    EXPECT_FALSE(NOX::IsMemoryLocked(image.At(100)));
    EXPECT_FALSE(NOX::IsMemoryLocked(image.At(101)));
    NOX::MemoryUnlock(image.At(100));
}

TEST(MemoryLock, ReleasingTheLoadMemoryUnlocksTheImage) {
    FakeImage image;
    image.AddManagedBlock(0, 8);
    image.Lock();
    // No Unlock call comes first: releasing the owner has to drop the range itself, along with the
    // buffer and both managed lists.
    image.Memory().ReleaseMemory();
    EXPECT_FALSE(NOX::IsMemoryLocked(image.Start()));
    EXPECT_EQ(image.Memory().size(), 0u);
    EXPECT_TRUE(image.Memory().GetManagedPointers().empty());
    EXPECT_TRUE(image.Memory().GetManagedSizes().empty());
}

TEST(MemoryLockDeathTest, TheLastReleaseDiscardsEveryRange) {
    // The statement runs in a child process, so destroying the global gmem there leaves the
    // parent's intact. The range is never unlocked by hand. The slot reference is taken before the
    // release so that it can be read afterwards, and _Exit skips the static destructors, which
    // would destroy gmem a second time.
    EXPECT_EXIT(
        {
            static unsigned char image[64];
            NOX::MemoryLockArchive(nullptr, image, sizeof image);
            bool lockedBefore = NOX::IsMemoryLocked(image + 10);
            // The core's other lasting holders go first, as at the end of the program.
            CoreTest::ReleaseLastingHolders();
            NOX::CMemLocker*& slot = NOX::CMemLocker::Instance();
            NOX::gmem.~GMem();  // the only holder
            bool managerGone = slot == nullptr;
            bool unlockedAfter = !NOX::IsMemoryLocked(image + 10);
            std::_Exit(lockedBefore && managerGone && unlockedAfter ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
