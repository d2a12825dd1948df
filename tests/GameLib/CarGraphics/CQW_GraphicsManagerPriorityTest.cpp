// The graphics manager's order of the cars and its slot pools, and the ghost's fade.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CameraLib/CCameraItem.h"
#include "GameLib/CarGraphics/CQW_GCPriorityManager.h"
#include "GameLib/CarGraphics/CQW_GCPrioritySlotManager.h"
#include "tests/GameLib/CarGraphics/CarFrameRig.h"

using CarFrameTest::Cars;
using CarFrameTest::SlotPoolsScope;
using NOX::GVector3;

namespace {

// Cars are named by their index, in followed as well as in order, so order is shorter than
// distances when a car is turned away.
struct OrderCase {
    const char* name;
    std::vector<float> distances;  // car i arrives i-th at this distance
    int followed;                  // -1: no followed car
    std::vector<int> order;        // the cars from the head
};

}  // namespace

TEST(GraphicsPriority, OrdersTheFollowedCarFirstThenByDistance) {
    const OrderCase cases[] = {
        {"nearest first", {30.0f, 10.0f, 20.0f}, -1, {1, 2, 0}},
        {"followed first though farther", {5.0f, 50.0f, 1.0f}, 1, {1, 2, 0}},
        {"followed arriving first, a nearer car after it", {50.0f, 5.0f}, 0, {0, 1}},
        {"equal distances keep their arrival", {7.0f, 7.0f, 3.0f, 7.0f}, -1, {2, 0, 1, 3}},
        {"a ninth car is ignored", {9, 8, 7, 6, 5, 4, 3, 2, 1}, -1, {7, 6, 5, 4, 3, 2, 1, 0}},
    };
    // Nine cars are one more than the list takes. They sit in one array so that a pointer minus
    // its start gives back the index.
    CQW_GraphicsComponent cars[9];
    CQW_GCPriorityManager priority;
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset empties the list left by the previous case and names the followed car before the
        // first Add. With {50, 5} and car 0 followed, car 0 therefore keeps the head when the
        // nearer car arrives.
        priority.Reset(c.followed >= 0 ? &cars[c.followed] : nullptr);
        // In the nine-car case the last car has the smallest distance, 1, and is still dropped: a
        // full list refuses the newcomer instead of pushing out its farthest entry.
        for (size_t i = 0; i < c.distances.size(); ++i) priority.Add(&cars[i], c.distances[i]);
        std::vector<int> order;
        for (CQW_GCPriorityManager::SEntry* e = priority.GetFirstElem(); e; e = e->m_poNext) {
            order.push_back(static_cast<int>(e->m_poComponent - cars));
            if (e->m_poNext) {
                EXPECT_EQ(e->m_poNext->m_poPrev, e);
            }
        }
        EXPECT_EQ(order, c.order);
        EXPECT_LE(priority.GetCount(), CQW_GCPriorityManager::kMaxEntries);
    }
}

// One or two cars get two slots in each pool and a hold of 1000000 s, longer than a race lasts.
// With three or eight cars the pools differ in size and only the first has a hold, of 5 s.
TEST(GraphicsPriority, SlotDefaultsFollowTheNumberOfCars) {
    SlotPoolsScope scope;
    struct Case {
        int cars;
        int slots[3];
        float holds[3];
    } const cases[] = {
        {1, {2, 2, 2}, {1000000.0f, 1000000.0f, 1000000.0f}},
        {2, {2, 2, 2}, {1000000.0f, 1000000.0f, 1000000.0f}},
        {3, {2, 3, 7}, {5.0f, 0.0f, 0.0f}},
        {8, {2, 3, 7}, {5.0f, 0.0f, 0.0f}},
    };
    CQW_GraphicsComponent owner;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cars);
        CQW_GraphicsManager manager;
        manager.SetVehicles(c.cars, c.cars, nullptr);
        // An owner goes in before the defaults are set; otherwise the IsOwner check below would
        // pass on pools that were empty from the start.
        for (int p = 0; p < 3; ++p) SlotPoolsScope::Pool(p).Claim(&owner);
        manager.SetPriorityDefaultValues();
        for (int p = 0; p < 3; ++p) {
            EXPECT_EQ(SlotPoolsScope::Pool(p).GetNumSlots(), c.slots[p]);
            EXPECT_EQ(SlotPoolsScope::Pool(p).GetHoldTime(), c.holds[p]);
            EXPECT_FALSE(SlotPoolsScope::Pool(p).IsOwner(&owner));
        }
    }
}

TEST(GraphicsPriority, CloseUpsAskForMoreFullDetailSlotsWithinThePool) {
    SlotPoolsScope scope;
    struct Case {
        int cars;
        int asked;
        int slots;
        float hold;
    } const cases[] = {
        {2, 6, 2, 1000000.0f},
        {8, 6, 6, 0.0f},
        {8, 20, 8, 0.0f},  // the pool has room for eight
        {8, -3, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        CQW_GraphicsManager manager;
        manager.SetVehicles(c.cars, c.cars, nullptr);
        // Two cars keep their 2 slots and long hold though 6 are asked for. With eight cars the
        // request is clamped to 0..8, so 20 gives 8 and -3 gives 0, and the hold becomes 0.
        manager.SetPriorityMaxLod0(c.asked);
        EXPECT_EQ(CQW_GraphicsManager::s_oLOD0SlotManager.GetNumSlots(), c.slots);
        EXPECT_EQ(CQW_GraphicsManager::s_oLOD0SlotManager.GetHoldTime(), c.hold);
    }
}

TEST(GraphicsPriority, AParticleSlotIsFreeJustOverItsHold) {
    SlotPoolsScope scope;
    CQW_GraphicsManager manager;
    // Four cars select the 5 s hold; with two it would be 1000000 s and the slots would not come
    // free in this test.
    manager.SetVehicles(4, 4, nullptr);
    manager.SetPriorityDefaultValues();
    CQW_GCPrioritySlotManager& pool = CQW_GraphicsManager::s_oParticleSlotManager;
    CQW_GraphicsComponent first, second, third;
    ASSERT_NE(pool.Claim(&first), nullptr);
    ASSERT_NE(pool.Claim(&second), nullptr);
    EXPECT_EQ(pool.Claim(&third), nullptr);
    // 5.0 s in steps of a quarter second: held; one more step frees both.
    for (int i = 0; i < 20; ++i) pool.Update(0.25f);
    // 20 x 0.25 is exactly 5.0 in floating point, so this checks the limit itself: the hold ends
    // when its time exceeds 5, not when it equals it.
    EXPECT_TRUE(pool.IsOwner(&first));
    pool.Update(0.25f);
    EXPECT_FALSE(pool.IsOwner(&first));
    EXPECT_FALSE(pool.IsOwner(&second));
    EXPECT_NE(pool.Claim(&third), nullptr);
}

// Alpha is linear in the squared distance. The inside camera fades from 6 m to 15 m, so 10 m gives
// 255 x 64 / 189, truncated to 86; the TV camera fades from 3 m to 6 m.
TEST(GraphicsPriority, GhostFadeByDistanceBehindThePlayer) {
    struct Case {
        GVector3 offset;
        int mode;
        int alpha;
    } const cases[] = {
        {GVector3(0, 0, -6.0f), CCameraItem::MODE_INSIDE, 0},
        {GVector3(0, 0, -4.0f), CCameraItem::MODE_INSIDE, 0},
        {GVector3(0, 0, -15.0f), CCameraItem::MODE_INSIDE, 255},
        {GVector3(0, 0, -30.0f), CCameraItem::MODE_BONNET, 255},
        {GVector3(0, 0, -10.0f), CCameraItem::MODE_INSIDE, static_cast<int>(255.0f * (100.0f - 36.0f) / (225.0f - 36.0f))},
        {GVector3(2.0f, 0, 0), CCameraItem::MODE_INSIDE, 0},  // 2 m to the side counts as 6 m
        {GVector3(0, 0, -3.0f), CCameraItem::MODE_TV, 0},
        {GVector3(0, 0, -6.0f), CCameraItem::MODE_TV, 255},
        {GVector3(2.5f, 0, 0), CCameraItem::MODE_NONE, 255},  // 2.5 x 2.4 = 6 m
    };
    for (const Case& c : cases) {
        // The label packs both offsets into one number: 2 m to the side shows as 200, 10 m behind
        // as -10.
        SCOPED_TRACE(c.offset.z + 100.0f * c.offset.x);
        EXPECT_EQ(CQW_GraphicsManager::GhostFadeAlpha(c.offset, c.mode), c.alpha);
    }
}

TEST(GraphicsPriority, TheFrameFadesTheGhostBehindTheRaceCar) {
    SlotPoolsScope scope;
    Cars cars(2, true);
    cars.manager.SetPriorityDefaultValues();
    // The race car at (10, 0, 20) turned to face +x; the ghost 4.5 m behind it. Both
    // have the same centre-of-gravity offset, which cancels.
    for (int i = 0; i < 2; ++i) {
        CQW_PhysicsComponent& p = cars.Physics(i);
        p.m_aAxis[0] = GVector3(0, 0, -1);
        p.m_aAxis[1] = GVector3(0, 1, 0);
        // Forward is +x here, so the offset must be taken in the car's frame. In world axes the
        // 4.5 m would count as sideways, where 2.5 m already gives 255.
        p.m_aAxis[2] = GVector3(1, 0, 0);
        p.m_vCGOffset = GVector3(0, 0.5f, 0.2f);
        p.m_vPosition = GVector3(i == 0 ? 10.0f : 5.5f, 0.0f, 20.0f);
    }
    cars.manager.Update(1.0f / 60.0f);
    // No camera: distances of 3 m to 6 m; 4.5 m gives (20.25 - 9) / 27.
    EXPECT_NEAR(cars.Graphics(1).GetAlpha(), 255.0f * (20.25f - 9.0f) / 27.0f, 1.0f);
    EXPECT_EQ(cars.Graphics(0).GetAlpha(), 255);

    // An inactive ghost keeps its alpha.
    cars.Physics(1).SetCarActive(false);
    // 10 m behind is past the 6 m end of the fade and would give 255, so an alpha still near 106
    // shows that the inactive ghost was skipped.
    cars.Physics(1).m_vPosition = GVector3(0.0f, 0.0f, 20.0f);
    cars.manager.Update(1.0f / 60.0f);
    EXPECT_NEAR(cars.Graphics(1).GetAlpha(), 255.0f * (20.25f - 9.0f) / 27.0f, 1.0f);
}
