/*
 * Follows reference-counted objects from creation to deallocation, then checks the monitor they
 * share. A count starts at 1, AddRef raises it, and Release lowers it, clears the caller's pointer
 * and at zero calls the function that GetDeallocatorFunc returns. The default function destroys
 * the object and frees its block unless that lies in a locked image. Small subclasses count
 * destructions or record frees, and RecordingAllocator shows which calls reach the allocator.
 * These counters are static and the monitor's settings are process-wide, so tests reset or restore
 * them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "Core/CMemLeaksMonitorImp.h"
#include "Core/IAllocator.h"
#include "Core/NoxNew.h"
#include "Core/Object.h"
#include "tests/Core/FakeImage.h"
#include "tests/Core/RecordingAllocator.h"

using CoreTest::AllocatorCall;
using CoreTest::FakeImage;
using CoreTest::RecordingAllocator;
using NOX::Object;

namespace {

// Counts its destructions.
class Probe : public Object {
public:
    static int destroyed;
    ~Probe() override { ++destroyed; }
    unsigned int GetClassId() const override { return 0x1234ABCDu; }
};
int Probe::destroyed = 0;

// Names its own deallocator, which records every call.
class CustomFreed : public Object {
public:
    static std::vector<const Object*> freed;
    // Only records the pointer and neither destroys nor frees, so a test may use a stack object
    // and still read its count after the last Release.
    static void Free(const Object* o) { freed.push_back(o); }
    DeallocatorFunc GetDeallocatorFunc() const override { return &CustomFreed::Free; }
};
std::vector<const Object*> CustomFreed::freed;

// An object whose Object base does not start the block.
struct OtherBase {
    // The virtual table pointer and the array give this base a real size, which pushes a base
    // declared after it away from the start of the block.
    virtual ~OtherBase() {}
    double pad[3] = {1, 2, 3};
};
// OtherBase must stay first in the list: in the other order the Object pointer could equal the
// block's address and the test of the offset would prove nothing.
class SecondBase : public OtherBase, public Object {
public:
    static int destroyed;
    ~SecondBase() override { ++destroyed; }
};
int SecondBase::destroyed = 0;

}  // namespace

TEST(Object, RootDefaults) {
    Object o;
    EXPECT_EQ(o.GetRefCount(), 1);
    EXPECT_EQ(o.GetClassId(), 0u);
    EXPECT_EQ(o.GetDeallocatorFunc(), &Object::DefaultDeallocatorFunc);
    o.Dump();  // nothing at the root
    // A copy is a new object with its own single reference.
    NOX::AddRef(&o);
    // The source has count 2 at this point, so a copied count would show up as 2 instead of 1.
    Object copy(o);
    EXPECT_EQ(copy.GetRefCount(), 1);
    copy = o;
    EXPECT_EQ(copy.GetRefCount(), 1);
    // The record in an image: the virtual table word and the count.
    EXPECT_EQ(Object::kRecordSize, sizeof(void*) + sizeof(int));
}

TEST(Object, ReleaseDropsOneReferenceAndClearsThePointer) {
    // The list is static and would otherwise keep entries from an earlier use.
    CustomFreed::freed.clear();
    CustomFreed obj;
    NOX::AddRef(&obj);
    ASSERT_EQ(obj.GetRefCount(), 2);

    CustomFreed* first = &obj;
    // The count goes from 2 to 1: the pointer is cleared although the object lives on, and the
    // deallocator is not called.
    NOX::Release(first);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(obj.GetRefCount(), 1);
    EXPECT_TRUE(CustomFreed::freed.empty());

    // Release must accept a pointer to const as well, and it clears that one too.
    const Object* last = &obj;
    NOX::Release(last);
    EXPECT_EQ(last, nullptr);
    EXPECT_EQ(obj.GetRefCount(), 0);
    ASSERT_EQ(CustomFreed::freed.size(), 1u);
    EXPECT_EQ(CustomFreed::freed[0], &obj);
}

TEST(Object, ReleaseOfNullOnlyClearsThePointer) {
    Probe* none = nullptr;
    NOX::Release(none);
    // The pointer is null here, so both calls have no object whose count they could change.
    NOX::AddRef(none);
    EXPECT_EQ(none, nullptr);
}

TEST(Object, DefaultDeallocatorDestroysAndFreesWithKindOne) {
    RecordingAllocator recorder;
    Probe::destroyed = 0;
    Probe* p = new (NOX::gmem, "", 0, "") Probe();
    ASSERT_NE(p, nullptr);
    // The address is saved because Release sets p to null before the comparison with the freed
    // block.
    void* block = p;
    // Drops what the allocation itself recorded, so that the calls looked at below come from the
    // release.
    recorder.Forget();

    NOX::Release(p);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(Probe::destroyed, 1);
    const std::vector<AllocatorCall> frees = recorder.Calls(AllocatorCall::kDealloc);
    ASSERT_EQ(frees.size(), 1u);
    EXPECT_EQ(frees[0].block, block);
    EXPECT_EQ(frees[0].kind, NOX::eAllocType_Object);
}

TEST(Object, DefaultDeallocatorFreesTheWholeBlockThroughASecondBase) {
    RecordingAllocator recorder;
    SecondBase::destroyed = 0;
    SecondBase* s = new (NOX::gmem, "", 0, "") SecondBase();
    ASSERT_NE(s, nullptr);
    void* block = s;
    Object* asObject = s;
    // Without this difference the test would pass even if the Object pointer were freed directly.
    ASSERT_NE(static_cast<void*>(asObject), block);
    recorder.Forget();

    NOX::Release(asObject);
    EXPECT_EQ(SecondBase::destroyed, 1);
    const std::vector<AllocatorCall> frees = recorder.Calls(AllocatorCall::kDealloc);
    ASSERT_EQ(frees.size(), 1u);
    // The allocator must get back the address it handed out, not the address of the Object part
    // inside it.
    EXPECT_EQ(frees[0].block, block);
}

TEST(Object, ObjectInsideALockedImageIsDestroyedNotFreed) {
    FakeImage image;
    // Built in place within the image's buffer, so it has no allocator block of its own to give
    // back.
    Probe* inImage = new (image.At(64)) Probe();
    // The lock must be in place before the release, since the deallocator decides by it whether to
    // free.
    image.Lock();
    RecordingAllocator recorder;
    Probe::destroyed = 0;

    NOX::Release(inImage);
    EXPECT_EQ(inImage, nullptr);
    EXPECT_EQ(Probe::destroyed, 1);
    EXPECT_TRUE(recorder.Calls(AllocatorCall::kDealloc).empty());
    image.Unlock();
}

TEST(Object, DefaultDeallocatorIgnoresNull) {
    RecordingAllocator recorder;
    Object::DefaultDeallocatorFunc(nullptr);
    EXPECT_TRUE(recorder.Calls().empty());
}

TEST(Object, AddRefVariants) {
    // Both are stack objects and are never released here: at count zero the default deallocator
    // would treat them as heap objects.
    Probe a, b;
    Probe* none = nullptr;
    NOX::AddRefIfNotNull(none);
    NOX::AddRefIfNotNull(&a);
    EXPECT_EQ(a.GetRefCount(), 2);

    // Over a range with null entries only the objects count; shared entries count twice.
    const Object* range[] = {&a, nullptr, &b, nullptr, &a};
    // Object a stands in the range twice and goes from 2 to 4, b goes from 1 to 2.
    std::for_each(std::begin(range), std::end(range), NOX::AddRefIfNotNullSTL());
    EXPECT_EQ(a.GetRefCount(), 4);
    EXPECT_EQ(b.GetRefCount(), 2);
}

TEST(ObjectMonitor, KeepsTheRegistrySwitchAndLimit) {
    NOX::CMemLeaksMonitorImp* monitor = Object::CMemLeaksMonitor::Imp();
    ASSERT_NE(monitor, nullptr);
    EXPECT_TRUE(monitor->IsValid());
    // Before start-up: off, and 5 objects per dump.
    EXPECT_FALSE(monitor->IsRegistryEnabled());
    // These starting values hold only if tests that ran earlier in the process have restored them.
    EXPECT_EQ(monitor->GetMaxDumpedObjectsNumber(), 5u);

    // What start-up does.
    Object::EnableInstancesRegistry(true);
    Object::SetMaxDumpedObjectsNumber(100);
    EXPECT_TRUE(monitor->IsRegistryEnabled());
    EXPECT_EQ(monitor->GetMaxDumpedObjectsNumber(), 100u);
    EXPECT_EQ(Object::CMemLeaksMonitor::Imp(), monitor);  // still the same monitor

    // Back to the values of a program before start-up, for the other tests.
    Object::EnableInstancesRegistry(false);
    Object::SetMaxDumpedObjectsNumber(5);
}

TEST(ObjectMonitor, HandlesCountAndOnlyTheLastDeletesIt) {
    NOX::CMemLeaksMonitorImp* monitor = Object::CMemLeaksMonitor::Imp();
    ASSERT_NE(monitor, nullptr);
    // The count is read rather than assumed, so the test depends only on the difference a handle
    // makes.
    const int before = monitor->GetInternalRefNumber();
    EXPECT_GE(before, 1);  // the global handle
    {
        Object::CMemLeaksMonitor extra;
        EXPECT_EQ(monitor->GetInternalRefNumber(), before + 1);
    }
    EXPECT_EQ(monitor->GetInternalRefNumber(), before);
    EXPECT_EQ(Object::CMemLeaksMonitor::Imp(), monitor);
}

// The count must be exactly 1 before the global handle is destroyed, or the monitor would outlive
// it. The settings calls that follow must neither fail nor create a new monitor. Leaving through
// _Exit keeps static destruction from destroying the handle twice.
TEST(ObjectMonitorDeathTest, LastHandleDeletesTheMonitorAndTheAllocatorSurvives) {
    // In a child process, so that the global handle stays intact here.
    EXPECT_EXIT(
        {
            NOX::CMemLeaksMonitorImp* monitor = Object::CMemLeaksMonitor::Imp();
            bool ok = monitor != nullptr && monitor->GetInternalRefNumber() == 1;
            NOX::g_defaultMemLeaksMonitor.~CMemLeaksMonitor();
            ok = ok && Object::CMemLeaksMonitor::Imp() == nullptr;
            ok = ok && NOX::IAllocator::Instance() != nullptr && NOX::IAllocator::Instance()->GetRefCount() >= 1;
            // Without a monitor the settings are ignored.
            Object::EnableInstancesRegistry(true);
            Object::SetMaxDumpedObjectsNumber(7);
            ok = ok && Object::CMemLeaksMonitor::Imp() == nullptr;
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
