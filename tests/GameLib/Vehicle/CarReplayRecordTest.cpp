// The car's replay record and status: the record's layout, a car restored from it (or
// from its status alone) stepping bit for bit as the car it was taken from, the terrain
// of a restored contact, and the driver's part of the record.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/CQW_Vehicle.h"
#include "GameLib/Vehicle/STerrain.h"
#include "Platform/Host/ByteOrder.h"
#include "tests/GameLib/Rigs/CarTestSupport.h"

using CarTest::Ground;
using NOX::GVector3;

namespace {

using Bytes = std::vector<unsigned char>;

// Numbers in the record are stored with the high byte first, whatever the host uses, so the tests
// load them through these helpers instead of casting.
float FloatAt(const Bytes& b, size_t at) { return Host::LoadBEFloat(b.data() + at); }
uint32_t WordAt(const Bytes& b, size_t at) { return Host::LoadBE32(b.data() + at); }

class CarRecord : public CarTest::CarFixture {
protected:
    // The base set-up has to run first. The car file is then written once, for the Init of each
    // entity a test builds.
    void SetUp() override {
        CarTest::CarFixture::SetUp();
        WriteCar(CarTest::TestCarRecords());
    }

    // Entity k with all six components, its car at rest on the ground.
    CQW_PhysicsComponent& Entity(int k) {
        // The caller gets a reference into the fixture's array, so k must be 0 to 2. The
        // components have to exist and be connected before the car can be fetched, and the wheels
        // mounted before Init, which fails without a wheelbase.
        CQW_Vehicle& vehicle = m_vehicles[k];
        vehicle.InitComponents();
        vehicle.ConnectComponents(k, false);
        CQW_PhysicsComponent& car = *vehicle.GetPhysicsComponent();
        CarTest::MountWheels(car);
        car.SetVehicleCfg(&m_cfg);
        // EXPECT and not ASSERT, since ASSERT returns without a value and so cannot stand in a
        // function that returns a reference.
        EXPECT_TRUE(vehicle.Init("Track", k));
        GVector3 min(-0.9f, 0.2f, -2.2f);
        GVector3 max(0.9f, 1.6f, 2.2f);
        car.InitBoundingBox(min, max);
        car.InitPosition(GVector3::ZERO, GVector3::UNIT_Z, GVector3::UNIT_Y, CarTest::RestHeight());
        m_ground.Contact(car);
        return car;
    }
    // The controls are set once and hold for all the steps.
    void Drive(CQW_PhysicsComponent& car, int accelerator, int steering, float steer, int steps) {
        car.SetPedal(CVehicle::eControl_Accelerator, accelerator);
        car.SetSteering(steering);
        car.SetSteer(steer);
        for (int n = 0; n < steps; ++n) CarTest::Step(car, m_ground);
    }
    // Bytes that the car does not write keep the fill, so two records can be compared whole when
    // they were taken with the same fill.
    static Bytes Record(CQW_PhysicsComponent& car, unsigned char fill = 0) {
        Bytes b(CQW_PhysicsComponent::kReplaySize, fill);
        car.GetReplayDataBuffer(b.data());
        return b;
    }
    static Bytes Status(const CVehicle& car) {
        CVehicle::SStatus status;
        car.SaveData(&status);
        const unsigned char* p = reinterpret_cast<const unsigned char*>(&status);
        return Bytes(p, p + sizeof status);
    }
    // Steps both cars with the same controls, comparing their statuses bit for bit.
    void ExpectSameSteps(CQW_PhysicsComponent& a, CQW_PhysicsComponent& b, int steps) {
        // Both cars get the same input, so a difference can only come from state that was not
        // restored.
        for (CQW_PhysicsComponent* car : {&a, &b}) {
            car->SetPedal(CVehicle::eControl_Accelerator, 90);
            car->SetSteering(20);
        }
        for (int n = 0; n < steps; ++n) {
            CarTest::Step(a, m_ground);
            CarTest::Step(b, m_ground);
            // Stops at the first step that differs, as the later ones would differ merely as a
            // consequence. The comparison is of bytes, so even a last-bit rounding difference
            // counts.
            ASSERT_EQ(Status(a), Status(b)) << "step " << n;
            // The distance travelled is no part of the status, so it needs its own check.
            ASSERT_EQ(a.GetDistance(), b.GetDistance()) << "step " << n;
        }
    }

    Ground m_ground;
    CQW_Vehicle m_vehicles[3];
};

}  // namespace

TEST_F(CarRecord, Layout) {
    CQW_PhysicsComponent& car = Entity(0);
    // Driving first gives the fields values other than zero, so that a wrong offset is unlikely to
    // match by chance.
    Drive(car, 127, 30, 0.1f, 60);
    car.SetFlags(CVehicle::eFlag_Human | CVehicle::eFlag_Ghost);
    car.m_bTrackHit = true;
    car.GetWheel(2).m_oContactTri.m_iMaterial = 3;
    car.GetWheel(1).m_oColliInfo.m_iCollisionKind = 7;
    car.GetBBoxAdjColliInfo()[5].m_iTriangle = 1234;
    car.GetWheel(3).GetAdjColliInfo().m_iTriangle = 77;
    // A wrong normal on purpose: writing the record has to replace it with the normal of the
    // contact triangle.
    car.GetWheel(0).m_oColliInfo.m_vHitNormal = GVector3::UNIT_X;

    Bytes record(CQW_PhysicsComponent::kReplaySize, 0xAB);
    // The byte is shared. The track hit takes the top bit and the other bits of the buffer stay,
    // so 0x80 | 0x15 = 0x95 is expected further down.
    record[637] = 0x15;  // bits the record keeps
    car.GetReplayDataBuffer(record.data());
    EXPECT_EQ(WordAt(record, 0), 9u);
    EXPECT_EQ(FloatAt(record, 16 + 3 * 4), car.m_qOrientation.w);
    EXPECT_EQ(FloatAt(record, 32), car.m_vPosition.x);
    EXPECT_EQ(FloatAt(record, 40), car.m_vPosition.z);
    // The status from 16 on: the driving state at 96 in it, the engine at 172, the wheels at 212.
    EXPECT_EQ(FloatAt(record, 16 + 96 + 4), car.m_oState.fSpeed);
    EXPECT_EQ(FloatAt(record, 16 + 172), car.m_oEngine.m_fSpeed);
    EXPECT_EQ(static_cast<signed char>(record[16 + 172 + 36]), car.m_oEngine.m_cGear);
    // Wheel states are 56 bytes apart, so wheel 1 starts at 16 + 212 + 56 = 284 and its spin lies
    // at 300.
    EXPECT_EQ(FloatAt(record, 16 + 212 + 56 + 16), car.GetWheel(1).m_oStatus.fAngularSpeed);
    EXPECT_EQ(FloatAt(record, 608), car.GetBBoxCentre().x);
    EXPECT_EQ(FloatAt(record, 620 + 8), car.m_vPrevPosition.z);
    EXPECT_EQ(FloatAt(record, 632), car.GetDistance());
    EXPECT_EQ(record[636], car.m_ucSurfaceCount);
    EXPECT_EQ(record[637], 0x80 | 0x15);
    EXPECT_EQ(FloatAt(record, 640), car.GetWheel(0).m_oContactTri.m_aVertices[0].x);
    // Contact triangles are 52 bytes apart with the material at 48, so that of wheel 2 is at 792.
    EXPECT_EQ(WordAt(record, 640 + 2 * 52 + 48), 3u);
    EXPECT_EQ(record[848 + 2], 1);
    EXPECT_EQ(WordAt(record, 852 + 4), 7u);
    EXPECT_EQ(FloatAt(record, 868 + 16), car.GetWheel(0).m_oContactTri.m_vNormal.y);  // the query's normal
    EXPECT_EQ(FloatAt(record, 1204 + 12), car.GetWheel(1).m_vSide.x);
    EXPECT_EQ(FloatAt(record, 1252 + 3 * 12 + 4), car.GetWheel(3).GetCollisionStart().y);
    // The collision entries are 36 bytes each. Eight of them for the bounding box reach from 1300
    // to 1588, and one for each wheel then reaches 1732, where the driver's part begins.
    EXPECT_EQ(WordAt(record, 1300 + 5 * 36), 1234u);
    EXPECT_EQ(WordAt(record, 1588 + 3 * 36), 77u);
    // Writing gives each query its contact's normal.
    EXPECT_EQ(car.GetWheel(0).m_oColliInfo.m_vHitNormal, car.GetWheel(0).m_oContactTri.m_vNormal);
    // Pads are left as the buffer had them.
    for (size_t at : {4u, 15u, 16u + 88u, 16u + 95u, 452u, 463u, 638u, 639u}) EXPECT_EQ(record[at], 0xAB) << at;

    // The other parts are their components' own.
    Bytes part(CQW_AIComponent::kReplaySize, 0xAB);
    car.GetAIComponent()->GetReplayDataBuffer(part.data());
    EXPECT_EQ(std::memcmp(record.data() + 1732, part.data(), CQW_AIComponent::kReplayUsed), 0);
    // Filled with 0 here while the record was filled with 0xAB, so the comparison holds only if
    // the component writes each byte of its part. The driver's part above has pads and therefore
    // uses the same fill as the record.
    part.assign(CQW_PlayComponent::kReplaySize, 0);
    car.GetPlayComponent()->GetReplayDataBuffer(part.data());
    EXPECT_EQ(std::memcmp(record.data() + 2088, part.data(), part.size()), 0);
    part.assign(CQW_GraphicsComponent::kReplaySize, 0);
    car.GetGraphicsComponent()->GetReplayDataBuffer(part.data());
    EXPECT_EQ(std::memcmp(record.data() + 2292, part.data(), part.size()), 0);
}

TEST_F(CarRecord, RestoredCarStepsAsTheOriginal) {
    CQW_PhysicsComponent& a = Entity(0);
    CQW_PhysicsComponent& b = Entity(1);
    Drive(a, 127, 40, 0.15f, 150);
    // The other car somewhere else entirely: reversing, steering the other way.
    b.SetFlags(CVehicle::eFlag_Halted);
    // Gives the second car a history of its own, so that anything the record fails to overwrite
    // shows up as a difference.
    Drive(b, 30, -60, -0.3f, 70);
    b.ClearFlags(CVehicle::eFlag_Halted);

    const Bytes record = Record(a);
    b.SetReplayDataBuffer(record.data());
    EXPECT_EQ(Status(a), Status(b));
    // Stronger than the status check before it, since it covers the contacts, the collision data
    // and the other components too.
    EXPECT_EQ(Record(b), record);
    ExpectSameSteps(a, b, 120);
}

TEST_F(CarRecord, RestoredStatusStepsAsTheOriginal) {
    CQW_PhysicsComponent& a = Entity(0);
    CQW_PhysicsComponent& b = Entity(1);
    Drive(a, 127, 40, 0.15f, 150);
    Drive(b, 60, -20, -0.2f, 40);
    CVehicle::SStatus status;
    a.SaveData(&status);
    b.RestoreData(&status);
    // The track contact of the step before, as the obstacle manager would leave it.
    m_ground.Contact(b);
    b.m_vPrevPosition = a.m_vPrevPosition;
    b.m_fDistance = a.m_fDistance;
    ExpectSameSteps(a, b, 120);
}

TEST_F(CarRecord, RestoredTerrainStaysInTheTable) {
    CQW_PhysicsComponent& car = Entity(0);
    STerrain terrains[2];
    terrains[0].SetDefaults(0);
    terrains[1].SetDefaults(1);
    const STerrain* table[2] = {&terrains[0], &terrains[1]};
    car.SetTerrains(table, 2);
    struct Case {
        int material;
        const STerrain* expected;
    };
    // Materials 0 and 1 pick their own terrain. One past the table, a negative one and a huge one
    // all fall back to the first, so a bad index in a record cannot lead outside the table.
    for (const Case& c : {Case{1, &terrains[1]}, Case{0, &terrains[0]}, Case{5, &terrains[0]}, Case{-1, &terrains[0]},
                          Case{1 << 30, &terrains[0]}}) {
        car.GetWheel(2).m_oContactTri.m_iMaterial = c.material;
        const Bytes record = Record(car);
        // Cleared after the record was taken, so the terrain found below must have been set by the
        // restore.
        car.GetWheel(2).SetTerrain(nullptr);
        car.SetReplayDataBuffer(record.data());
        EXPECT_EQ(car.GetWheel(2).GetTerrain(), c.expected) << c.material;
    }
}

TEST_F(CarRecord, DriverPart) {
    CQW_PhysicsComponent& car = Entity(0);
    // The second entity is needed as the target vehicle and, later on, for the driver that the
    // record is restored into.
    Entity(1);
    CQW_AIComponent& ai = *car.GetAIComponent();
    ai.SetVehicles(m_vehicles, 2);
    ASSERT_TRUE(ai.AllocateGaps(2));
    ai.m_pfGaps[0] = 1.5f;
    ai.m_pfGaps[1] = -2.5f;
    ai.m_vTargetPoint = GVector3(1.0f, 2.0f, 3.0f);
    ai.m_fSteerBlend = 0.75f;
    ai.m_fNitro = 42.0f;
    ai.m_aiCounters[9] = 99;
    ai.m_sState = 10;
    ai.SetTargetVehicle(&m_vehicles[1]);
    ai.m_ucNumCheckPoints = 4;
    ai.m_ucNextCheckPoint = 2;
    ai.m_ucCheckPointsPassed = 1;
    ai.m_ucWrongWay = 3;
    ai.m_ucOvertakeDir = 1;
    ai.m_ucParkSearch = 1;
    ai.m_bCheckPointReached = true;

    // The fill shows which bits are left alone: in byte 352 the two flags that are set take 0x80
    // and 0x40 while the low four bits keep 0x0F, giving 0xCF.
    Bytes record(CQW_AIComponent::kReplaySize, 0x0F);
    ai.GetReplayDataBuffer(record.data());
    EXPECT_EQ(FloatAt(record, 0), 1.5f);
    EXPECT_EQ(FloatAt(record, 4), -2.5f);
    EXPECT_EQ(record[8], 0x0F);  // only the race's cars' gaps
    EXPECT_EQ(FloatAt(record, 236 + 8), 3.0f);
    EXPECT_EQ(FloatAt(record, 280), 0.75f);
    EXPECT_EQ(FloatAt(record, 296), 42.0f);
    EXPECT_EQ(WordAt(record, 300 + 36), 99u);
    EXPECT_EQ(Host::LoadBE16(record.data() + 340), 0xFFFFu);  // no sample
    EXPECT_EQ(Host::LoadBE16(record.data() + 344), 10u);
    // The target is stored as its index among the race's vehicles, not as a pointer, so it can be
    // resolved again on restoring.
    EXPECT_EQ(Host::LoadBE16(record.data() + 346), 1u);
    EXPECT_EQ(record[348], 2);
    EXPECT_EQ(record[349], 1);
    EXPECT_EQ(record[350], 3);
    EXPECT_EQ(record[351], 1);
    EXPECT_EQ(record[352], 0x80 | 0x40 | 0x0F);
    EXPECT_EQ(record[353], 0x0F);

    CQW_AIComponent& other = *m_vehicles[1].GetAIComponent();
    other.SetVehicles(m_vehicles, 2);
    ASSERT_TRUE(other.AllocateGaps(2));
    // Set beforehand because the check points in the record are checked against it: next check
    // point 2 is accepted, while 4 is refused below.
    other.m_ucNumCheckPoints = 4;
    ASSERT_TRUE(other.SetReplayDataBuffer(record.data()));
    EXPECT_EQ(other.m_pfGaps[1], -2.5f);
    EXPECT_EQ(other.GetTargetVehicle(), &m_vehicles[1]);
    EXPECT_EQ(other.GetCurrentState(), 10);
    EXPECT_TRUE(other.m_bCheckPointReached);
    EXPECT_EQ(other.m_ucParkSearch, 1);
    EXPECT_EQ(other.m_ucOnStraight, 0);
    Bytes again(CQW_AIComponent::kReplaySize, 0x0F);
    other.GetReplayDataBuffer(again.data());
    EXPECT_EQ(again, record);

    // A record from a save that does not fit the race is refused whole.
    struct Case {
        size_t at;
        uint16_t value;
    };
    // Each case puts one 16-bit field out of range, for example target 2 in a race of two cars, or
    // state 18.
    for (const Case& c : {Case{340, 5}, Case{342, 1}, Case{342, 0x7FFF}, Case{346, 2}, Case{344, 18}, Case{344, 0xFFFF}}) {
        Bytes bad = record;
        Host::StoreBE16(bad.data() + c.at, c.value);
        // The top byte of the nitro: 42 is 0x42280000 and becomes 0x02280000, a tiny but valid
        // number. If the fields were stored before all the checks were done, the nitro would no
        // longer be 42.
        bad[296] ^= 0x40;  // a field that would otherwise change
        EXPECT_FALSE(other.SetReplayDataBuffer(bad.data())) << c.at;
        EXPECT_EQ(other.m_fNitro, 42.0f);
    }
    // These two fields are single bytes, so they cannot go through the 16-bit store of the loop
    // above.
    for (const Case& c : {Case{348, 4}, Case{349, 5}}) {
        Bytes bad = record;
        bad[c.at] = static_cast<unsigned char>(c.value);
        EXPECT_FALSE(other.SetReplayDataBuffer(bad.data())) << c.at;
    }
    // Floats that are not numbers (the speed-error scale, the nitro, a gap): refused too.
    for (size_t at : {size_t(292), size_t(296), size_t(0)}) {
        // A quiet NaN, plus infinity and minus infinity, given as bit patterns so that they reach
        // the record unchanged.
        for (uint32_t bits : {0x7FC00000u, 0x7F800000u, 0xFF800000u}) {
            Bytes bad = record;
            Host::StoreBE32(bad.data() + at, bits);
            EXPECT_FALSE(other.SetReplayDataBuffer(bad.data())) << at << " " << bits;
            EXPECT_EQ(other.m_fNitro, 42.0f);
        }
    }
    // No target (-1) and no next check point (255) are fine.
    Bytes none = record;
    // 0xFFFF is -1 as a signed 16-bit number. The driver still has vehicle 1 as target from the
    // earlier restore, so the null pointer below must come from this record.
    Host::StoreBE16(none.data() + 346, 0xFFFF);
    none[348] = 255;
    ASSERT_TRUE(other.SetReplayDataBuffer(none.data()));
    EXPECT_EQ(other.GetTargetVehicle(), nullptr);
}
