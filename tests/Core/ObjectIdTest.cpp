// Name ids: compared by the hashes of their texts; unique numbers of node ids.
#include <gtest/gtest.h>

#include "Core/CObject3dId.h"
#include "Core/Hash64.h"

namespace {

TEST(ObjectId, IdsCompareByHashAndOnlyNewIdsDrawNumbers) {
    NOX::CObjectId wheel, shouted, other;
    wheel.SetName("Wheel");
    shouted.SetName("WHEEL");
    other.SetName("Door");
    EXPECT_TRUE(wheel == shouted);
    EXPECT_TRUE(wheel != other);
    EXPECT_STRNE(wheel.GetName().c_str(), shouted.GetName().c_str());
    EXPECT_TRUE(NOX::CObjectId() == NOX::CObjectId());
    EXPECT_EQ(NOX::CObjectId().GetHash(), 0u);
    EXPECT_NE(NOX::Hash64(""), 0u);

    NOX::CObject3dId prototype(NOX::SSerializationPrototype{});
    EXPECT_EQ(prototype.GetUniqueId(), 0u);
    const u32 number = NOX::CObject3dId().GetUniqueId();
    NOX::CObject3dId named;
    EXPECT_EQ(named.GetUniqueId(), number + 1);
    named = NOX::CObject3dId();  // hash and name only; the number stays
    EXPECT_EQ(named.GetUniqueId(), number + 1);
    NOX::CObject3dId second(named);
    EXPECT_EQ(second.GetUniqueId(), number + 3);
}

}  // namespace
