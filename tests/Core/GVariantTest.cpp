/*
 * Exercises GVariant's storage, replacement, copying and moving of tagged values. A table pairing
 * each type's setter with a matching check drives the tests that hold for a whole set of types,
 * and smaller tests pin down mismatched reads and values kept in place. Ownership is judged from
 * outside: a RecordingAllocator logs allocator calls, and the tests compare those calls and their
 * blocks with what the variant should have done. Where a recorder is used it is built before the
 * variants, so it also outlives them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "Core/GString.h"
#include "Core/GVariant.h"
#include "tests/Core/RecordingAllocator.h"

using CoreTest::AllocatorCall;
using CoreTest::RecordingAllocator;
using NOX::GColor;
using NOX::GMatrix;
using NOX::GVariant;
using NOX::GVector2;
using NOX::GVector3;
using NOX::GVector4;

namespace {

// Sixteen consecutive values, so a dropped or swapped element shows up: Counting(0.5f) runs from
// 0.5 to 15.5.
GMatrix Counting(float start) {
    GMatrix m;
    for (int i = 0; i < 16; ++i) m.m[i] = start + static_cast<float>(i);
    return m;
}

// Compares bytes rather than numbers, so 0.0 and -0.0 would differ. That suits matrices built by
// Counting, whose small values are exact in a float.
bool SameMatrix(const GMatrix& a, const GMatrix& b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; }

// One row per stored type. The value in set and readsBack must be the same and must not be zero,
// because the failed-allocation test relies on readsBack being false for a variant that reads as
// zero.
struct TypeCase {
    const char* name;
    // A literal number, not the enum's name, so renumbering the enum makes the tests fail.
    unsigned int code;
    // True if the setter takes a block from the allocator. It selects the rows for the
    // failed-allocation test and the expected block count in the copy test.
    bool onHeap;
    std::function<void(GVariant&)> set;
    std::function<bool(const GVariant&)> readsBack;
};

std::vector<TypeCase> AllTypes() {
    return {
        {"bool", 1, false, [](GVariant& v) { v.SetBool(true); }, [](const GVariant& v) { return v.GetBool(); }},
        {"int", 2, false, [](GVariant& v) { v.SetInt(-123456); },
         [](const GVariant& v) { return v.GetInt() == -123456; }},
        {"real", 6, false, [](GVariant& v) { v.SetReal(-0.375f); },
         [](const GVariant& v) { return v.GetReal() == -0.375f; }},
        {"string", 8, true, [](GVariant& v) { v.SetString(NOX::GString("wrap mode")); },
         [](const GVariant& v) { return std::strcmp(v.GetString(), "wrap mode") == 0; }},
        {"colour", 9, false, [](GVariant& v) { v.SetColor(GColor(0x12, 0x34, 0x56, 0x78)); },
         [](const GVariant& v) { return v.GetColor() == GColor(0x12, 0x34, 0x56, 0x78); }},
        {"vector2", 10, true, [](GVariant& v) { v.SetVector2(GVector2(1.5f, -2.5f)); },
         [](const GVariant& v) { return v.GetVector2() == GVector2(1.5f, -2.5f); }},
        {"vector3", 11, true, [](GVariant& v) { v.SetVector3(GVector3(1, 2, 3)); },
         [](const GVariant& v) { return v.GetVector3() == GVector3(1, 2, 3); }},
        {"vector4", 12, true, [](GVariant& v) { v.SetVector4(GVector4(4, 3, 2, 1)); },
         [](const GVariant& v) { return v.GetVector4() == GVector4(4, 3, 2, 1); }},
        {"matrix", 13, true, [](GVariant& v) { v.SetMatrix(Counting(0.5f)); },
         [](const GVariant& v) { return SameMatrix(v.GetMatrix(), Counting(0.5f)); }},
    };
}

}  // namespace

TEST(GVariant, EmptyByDefault) {
    GVariant v;
    EXPECT_EQ(v.GetType(), 0u);
    EXPECT_TRUE(v.IsEmpty());
    EXPECT_EQ(v.GetReal(), 0.0f);
    EXPECT_STREQ(v.GetString(), "");
    // The payload holds owned pointers, so it is as wide as one.
    EXPECT_GE(sizeof(GVariant), sizeof(void*) + sizeof(unsigned int));
}

TEST(GVariant, EveryTypeStoresAndReadsBack) {
    for (const TypeCase& c : AllTypes()) {
        GVariant v;
        c.set(v);
        EXPECT_EQ(v.GetType(), c.code) << c.name;
        EXPECT_TRUE(c.readsBack(v)) << c.name;
        v.ClearValue();
        EXPECT_TRUE(v.IsEmpty()) << c.name;
    }
}

// Getters check the stored type instead of reinterpreting the payload: the bits of 2.0f, read as
// an int, would not be 0.
TEST(GVariant, ReadersOfAnotherTypeSeeZero) {
    GVariant v;
    v.SetReal(2.0f);
    EXPECT_EQ(v.GetInt(), 0);
    EXPECT_FALSE(v.GetBool());
    EXPECT_EQ(v.GetVector3(), GVector3::ZERO);
    EXPECT_STREQ(v.GetString(), "");
    // The payload is now a pointer to two floats. Reading it as a real would expose address bits,
    // and reading four floats through it would run past the value.
    v.SetVector2(GVector2(1, 1));
    EXPECT_EQ(v.GetReal(), 0.0f);
    EXPECT_EQ(v.GetVector4(), GVector4(0, 0, 0, 0));
}

TEST(GVariant, RealBuiltInPlace) {
    const GVariant v(0.25f);
    EXPECT_EQ(v.GetType(), static_cast<unsigned int>(GVariant::TYPE_REAL));
    EXPECT_EQ(v.GetReal(), 0.25f);
}

// The bytes go in and come out through memcpy, so the test does not depend on the channel order.
// All four differ, so a swapped pair would be noticed.
TEST(GVariant, SetColorKeepsTheFourBytes) {
    const unsigned char bytes[4] = {0xFF, 0x00, 0x80, 0x01};
    GColor c;
    std::memcpy(&c, bytes, 4);
    GVariant v;
    v.SetColor(c);
    const GColor back = v.GetColor();
    EXPECT_EQ(std::memcmp(&back, bytes, 4), 0);
    EXPECT_EQ(back.AsWord(), c.AsWord());
}

TEST(GVariant, ReplacingAHeapValueFreesItFirst) {
    RecordingAllocator recorder;
    GVariant v;
    v.SetVector3(GVector3(1, 2, 3));
    const std::vector<AllocatorCall> allocs = recorder.Calls(AllocatorCall::kAlloc);
    ASSERT_EQ(allocs.size(), 1u);
    EXPECT_EQ(allocs[0].size, sizeof(GVector3));
    EXPECT_EQ(allocs[0].kind, NOX::eAllocType_Object);
    // Forget leaves only SetReal's calls to be looked at below. allocs is a separate vector, so
    // the old block's address is still there to compare.
    recorder.Forget();

    v.SetReal(4.5f);
    const std::vector<AllocatorCall> calls = recorder.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].op, AllocatorCall::kDealloc);
    EXPECT_EQ(calls[0].block, allocs[0].block);
    EXPECT_EQ(calls[0].kind, NOX::eAllocType_Object);
    EXPECT_EQ(v.GetType(), static_cast<unsigned int>(GVariant::TYPE_REAL));
    EXPECT_EQ(v.GetReal(), 4.5f);
}

// Even a value of the same type gets a new block, and the old one goes back first. The third
// call's address is not checked, since the allocator may hand out the same block again.
TEST(GVariant, SecondSetterFreesTheFirstBlockBeforeAllocating) {
    RecordingAllocator recorder;
    GVariant v;
    v.SetVector2(GVector2(1, 2));
    v.SetVector2(GVector2(3, 4));
    const std::vector<AllocatorCall> calls = recorder.Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].op, AllocatorCall::kAlloc);
    EXPECT_EQ(calls[0].size, sizeof(GVector2));
    EXPECT_EQ(calls[1].op, AllocatorCall::kDealloc);
    EXPECT_EQ(calls[1].block, calls[0].block);
    EXPECT_EQ(calls[2].op, AllocatorCall::kAlloc);
    EXPECT_EQ(v.GetVector2(), GVector2(3, 4));
}

TEST(GVariant, ClearingAnEmptyOrInPlaceValueFreesNothing) {
    RecordingAllocator recorder;
    GVariant v;
    v.ClearValue();
    v.SetInt(3);
    v.ClearValue();
    v.SetColor(GColor(1, 2, 3, 4));
    v.SetReal(1.0f);
    EXPECT_TRUE(recorder.Calls().empty());
}

// A setter that gets no memory still records its type, so GetType alone does not prove that a
// value is held. Getters then have to return zero or an empty string.
TEST(GVariant, FailedAllocationLeavesTheTypeAndReadsAsZero) {
    RecordingAllocator recorder;
    recorder.SetFailing(true);
    for (const TypeCase& c : AllTypes()) {
        if (!c.onHeap) continue;
        GVariant v;
        c.set(v);
        EXPECT_EQ(v.GetType(), c.code) << c.name;
        EXPECT_FALSE(c.readsBack(v)) << c.name;
        // A copy of it holds nothing either, and clearing frees nothing.
        GVariant copy(v);
        EXPECT_EQ(copy.GetType(), c.code) << c.name;
    }
    GVariant v3;
    v3.SetVector3(GVector3(7, 8, 9));
    EXPECT_EQ(v3.GetVector3(), GVector3(0, 0, 0));
    GVariant m;
    m.SetMatrix(Counting(1));
    const GMatrix zero = m.GetMatrix();
    for (float f : zero.m) EXPECT_EQ(f, 0.0f);
    EXPECT_STREQ(GVariant().GetString(), "");
    recorder.SetFailing(false);
    // v3 and m are still alive here, but the loop's variants and their copies are already
    // destroyed, so their destructors are covered by this check.
    EXPECT_TRUE(recorder.Calls(AllocatorCall::kDealloc).empty());
}

TEST(GVariant, CopiesAreDeepAndIndependent) {
    for (const TypeCase& c : AllTypes()) {
        // A new recorder for each row keeps the block counts of one type apart from the next.
        RecordingAllocator recorder;
        {
            // The inner scope destroys all three variants before the calls are read, so the final
            // frees are in the log.
            GVariant original;
            c.set(original);
            GVariant copy(original);
            GVariant assigned;
            assigned.SetVector3(GVector3(9, 9, 9));  // replaced by the assignment
            assigned = original;
            EXPECT_EQ(copy.GetType(), c.code) << c.name;
            EXPECT_TRUE(c.readsBack(copy)) << c.name;
            EXPECT_TRUE(c.readsBack(assigned)) << c.name;
            // Changing the original leaves the copies alone.
            original.SetInt(1);
            EXPECT_TRUE(c.readsBack(copy)) << c.name;
            EXPECT_TRUE(c.readsBack(assigned)) << c.name;
        }
        // Every block taken was freed exactly once (ASan reports a second free).
        std::vector<void*> taken, freed;
        for (const AllocatorCall& call : recorder.Calls()) {
            if (call.op == AllocatorCall::kAlloc && call.kind == NOX::eAllocType_Object) taken.push_back(call.block);
            if (call.op == AllocatorCall::kDealloc && call.kind == NOX::eAllocType_Object) freed.push_back(call.block);
        }
        // Blocks are freed in another order than they were taken, so both lists are sorted before
        // they are compared.
        std::sort(taken.begin(), taken.end());
        std::sort(freed.begin(), freed.end());
        EXPECT_EQ(taken, freed) << c.name;
        // Heap types: the original, the copy, the assigned one and the 3-vector it replaced.
        const size_t expected = c.onHeap ? 4u : 1u;
        // For in-place types the one block is the 3-vector that the assignment replaced. SetInt on
        // the original takes none.
        EXPECT_EQ(taken.size(), expected) << c.name;
    }
}

TEST(GVariant, SelfAssignmentAndMovesKeepOneOwner) {
    RecordingAllocator recorder;
    GVariant v;
    v.SetString(NOX::GString("kept"));
    GVariant& same = v;
    // An assignment that cleared its target before reading the source would lose the string here.
    v = same;
    EXPECT_STREQ(v.GetString(), "kept");

    // Counted after the string is set. The one call between here and afterSet belongs to
    // SetVector2, which leaves none for the move constructor.
    const size_t before = recorder.Calls().size();
    GVariant moved(std::move(v));
    EXPECT_TRUE(v.IsEmpty());
    EXPECT_STREQ(moved.GetString(), "kept");
    GVariant target;
    target.SetVector2(GVector2(1, 1));
    const size_t afterSet = recorder.Calls().size();
    target = std::move(moved);
    EXPECT_TRUE(moved.IsEmpty());
    EXPECT_STREQ(target.GetString(), "kept");
    // Moving allocates nothing; the move assignment only frees the target's old vector.
    EXPECT_EQ(afterSet, before + 1);
    const std::vector<AllocatorCall> calls = recorder.Calls();
    ASSERT_EQ(calls.size(), afterSet + 1);
    EXPECT_EQ(calls.back().op, AllocatorCall::kDealloc);
}

TEST(GVariant, PassedByValueThroughCalls) {
    // The render device and the tuning handlers take and return variants by value.
    auto echo = [](GVariant v) { return v; };
    GVariant m;
    m.SetMatrix(Counting(2));
    // The argument is copied into the parameter and the parameter is moved into the result, so m
    // and back must end up with separate matrices.
    const GVariant back = echo(m);
    EXPECT_TRUE(SameMatrix(back.GetMatrix(), Counting(2)));
    EXPECT_TRUE(SameMatrix(m.GetMatrix(), Counting(2)));
}
