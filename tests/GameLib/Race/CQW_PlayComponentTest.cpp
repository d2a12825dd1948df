// A car's play component: the collision hand-ins of a collision pass, the record of the
// frame's collisions, the hits on movable objects queued for the collision sounds, and
// the component's part of a car's state record.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/sRPGSystem_RaceResults.h"
#include "GameLib/Sound/CQW_CollisionQueue.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "Platform/Host/ByteOrder.h"

using NOX::GVector3;

// Zones 0 to 3 and 4 to 7 share four bits, since zone z and zone z + 4 mark the same one: 0x80 >>
// (z % 4), so zone 6 gives 0x20. Zones 8 to 11 have the lower four bits, in the order 0x02, 0x01,
// 0x08, 0x04. A zone outside 0 to 11 adds no bit, yet the kind, impulse and side of the collision
// are still kept.
TEST(PlayCollisionState, EachCornerAddsItsBit) {
    struct Row {
        int zone;
        uint8_t bit;
    };
    const Row rows[] = {{0, 0x80}, {4, 0x80}, {1, 0x40}, {5, 0x40}, {2, 0x20},  {6, 0x20},  {3, 0x10},
                        {7, 0x10}, {8, 0x02}, {9, 0x01}, {10, 0x08}, {11, 0x04}, {-1, 0x00}, {12, 0x00}};
    for (const Row& row : rows) {
        // A new component for each row, because zone bits add up over calls and would carry over
        // from row to row.
        CQW_PlayComponent play;
        play.SetCollisionState(CQW_PlayComponent::kCollisionScenery, 250.0f, row.zone, 0, -1);
        EXPECT_EQ(play.m_aucCollisionZones[0], row.bit) << "zone " << row.zone;
        EXPECT_EQ(play.m_ucCollisionKinds, CQW_PlayComponent::kCollisionScenery);
        EXPECT_EQ(play.m_fCollisionImpulse, 250.0f);
        EXPECT_EQ(play.m_cCollisionSide, -1);
    }
}

// A call can name its place in two ways. When the side bits are not 0 they are used and the zone
// is passed over; when they are 0 the zone gives the bit. Bits and kinds from several calls in one
// pass are joined, whereas the impulse is replaced.
TEST(PlayCollisionState, SideBitsStandForTheCornersAndKindsJoin) {
    CQW_PlayComponent play;
    play.SetCollisionState(CQW_PlayComponent::kCollisionScenery, 10.0f, 0, 0x0C, 1);
    EXPECT_EQ(play.m_aucCollisionZones[0], 0x0C);  // not the corner's 0x80
    play.SetCollisionState(CQW_PlayComponent::kCollisionVehicle, 20.0f, -1, 0, -1);
    EXPECT_EQ(play.m_aucCollisionZones[0], 0x0C);
    play.SetCollisionState(CQW_PlayComponent::kCollisionScenery, 30.0f, 9, 0, 1);
    // Zone 9 gives 0x01, which joins the 0x0C from the first call to make 0x0D.
    EXPECT_EQ(play.m_aucCollisionZones[0], 0x0D);
    EXPECT_EQ(play.m_ucCollisionKinds, CQW_PlayComponent::kCollisionScenery | CQW_PlayComponent::kCollisionVehicle);
    EXPECT_EQ(play.m_fCollisionImpulse, 30.0f);  // the last collision's
}

// m_aucCollisionZones is a history of seven passes with the current one in place 0.
// ResetCollisionState joins all seven into m_ucRecentZones, moves them one place on and clears
// place 0 for the next pass. The sum comes before the move, so the byte about to drop out of place
// 6 still counts one last time.
TEST(PlayCollisionState, ResetShiftsTheHistoryAndSumsItUp) {
    CQW_PlayComponent play;
    EXPECT_EQ(play.m_ucRecentZones, 0);
    // One separate bit for each pass, so the sum tells exactly which passes are still in the
    // history.
    const uint8_t pass[] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
    for (int i = 0; i < 8; ++i) {
        play.SetCollisionState(CQW_PlayComponent::kCollisionScenery, 1.0f, -1, pass[i], 1);
        // The history is copied before the reset, as both the expected sum and the expected shift
        // are worked out from the old places.
        uint8_t before[7];
        std::memcpy(before, play.m_aucCollisionZones, 7);
        uint8_t all = 0;
        for (uint8_t b : before) all |= b;
        play.ResetCollisionState();
        EXPECT_EQ(play.m_ucRecentZones, all) << i;
        EXPECT_EQ(play.m_aucCollisionZones[0], 0) << i;
        EXPECT_EQ(play.m_ucCollisionKinds, 0) << i;
        for (int k = 1; k < 7; ++k) EXPECT_EQ(play.m_aucCollisionZones[k], before[k - 1]) << i;
    }
    // After eight passes the oldest (0x80) has dropped out of the seven kept.
    EXPECT_EQ(play.m_aucCollisionZones[6], 0x20);
    // A pass without collisions. The reset before it had already dropped 0x40, so 0x20 down to
    // 0x01 are left, which join to 0x3F.
    play.ResetCollisionState();
    EXPECT_EQ(play.m_ucRecentZones, 0x3F);
}

// SetCollisionState is not told which car was hit, so under the tutorial's rule one collision
// clears the slipstream counts for every opponent. That is why two different places, 3 and 5, are
// watched. With the rule off the same call must leave the counts as they are.
TEST(PlayCollisionState, TheTutorialsCollisionsSpoilTheSlipstream) {
    CQW_PlayComponent play;
    play.m_ausSlipstreamFrames[3] = 40;
    play.m_ausSlipstreamGrace[5] = 7;
    play.m_bCollisionResetsDraft = false;
    play.SetCollisionState(CQW_PlayComponent::kCollisionVehicle, 1.0f, -1, 0, 1);
    EXPECT_EQ(play.m_ausSlipstreamFrames[3], 40);
    play.m_bCollisionResetsDraft = true;
    play.SetCollisionState(CQW_PlayComponent::kCollisionVehicle, 1.0f, -1, 0, 1);
    EXPECT_EQ(play.m_ausSlipstreamFrames[3], 0);
    EXPECT_EQ(play.m_ausSlipstreamGrace[5], 0);
}

// The list keeps the first collision with the scenery and the first with each other car, in the
// order they come in. Later ones are dropped, not merged, until ResetCollisionInfo starts a new
// list.
TEST(PlayCollisionEvents, SceneOnceAndEachCarOnce) {
    CQW_PlayComponent play;
    play.SetVehicleIndex(2);
    const GVector3 a(1, 0, 0), b(0, 1, 0), p(0, 0, 1);
    play.SetSceneCollision(a, b, static_cast<EQW_TerrainType>(4), p, 100.0f);
    // Terrain 5 and impulse 200 must leave no trace: the checks below still find terrain 4 and
    // impulse 100 from the first call.
    play.SetSceneCollision(a, b, static_cast<EQW_TerrainType>(5), p, 200.0f);
    ASSERT_EQ(play.GetNbCollisions(), 1);
    const SQW_CollisionInfo& scene = play.GetCollision(0);
    EXPECT_EQ(scene.iVehicle, 2);
    EXPECT_EQ(scene.iKind, SQW_CollisionInfo::kScenery);
    EXPECT_EQ(scene.iOther, -1);
    EXPECT_EQ(scene.iTerrain, 4);
    EXPECT_EQ(scene.fImpulse, 100.0f);
    EXPECT_EQ(scene.vA.x, 1.0f);
    EXPECT_EQ(scene.vB.y, 1.0f);
    EXPECT_EQ(scene.vPoint.z, 1.0f);

    // Five calls name three different cars, so the list grows from one entry to four, with cars 0,
    // 3 and 7 in the order they were first named.
    for (int other : {0, 3, 0, 7, 3}) play.SetVehicleCollision(a, b, p, other, 50.0f + other);
    ASSERT_EQ(play.GetNbCollisions(), 4);
    EXPECT_EQ(play.GetCollision(1).iOther, 0);
    EXPECT_EQ(play.GetCollision(2).iOther, 3);
    EXPECT_EQ(play.GetCollision(3).iOther, 7);
    EXPECT_EQ(play.GetCollision(3).iKind, SQW_CollisionInfo::kVehicle);
    EXPECT_EQ(play.GetCollision(3).iTerrain, eQW_TerrainVehicle);
    // A car index outside the race has no place: nothing is recorded.
    play.SetVehicleCollision(a, b, p, 8, 1.0f);
    play.SetVehicleCollision(a, b, p, -1, 1.0f);
    EXPECT_EQ(play.GetNbCollisions(), 4);

    // The reset has to forget which cars and whether the scenery were recorded, as well as the
    // count. Otherwise the scenery and car 3, both recorded before it, would be refused in the two
    // calls that follow.
    play.ResetCollisionInfo();
    EXPECT_EQ(play.GetNbCollisions(), 0);
    play.SetSceneCollision(a, b, static_cast<EQW_TerrainType>(5), p, 200.0f);
    play.SetVehicleCollision(a, b, p, 3, 1.0f);
    EXPECT_EQ(play.GetNbCollisions(), 2);
}

TEST(PlayCollisionEvents, MovableObjectsAreQueuedForTheCollisionSounds) {
    CQW_PlayComponent play;
    play.SetVehicleIndex(1);
    const GVector3 p(3, 4, 5);
    // No sound component, then one without a collision queue: nothing happens.
    play.SetMobObjCollision(p, 10.0f, 0);
    CQW_SoundComponent sound;
    // SetMobObjCollision needs just the sound component, so the other components may stay null in
    // this test.
    play.SetComponents(nullptr, nullptr, nullptr, &sound, nullptr);
    play.SetMobObjCollision(p, 10.0f, 0);

    CQW_CollisionQueue queue;
    // The velocity in a queued record comes from the movement held by the queue, since
    // SetMobObjCollision is given none. The 0.5 set here is looked for in the record below.
    queue.SetMovement(GVector3(0.5f, 0, 0));
    sound.SetCollisionQueue(&queue);
    // The impacts are 10, 11 and 12. The single record must hold 10, which shows that the first
    // hit is kept rather than the last or the hardest.
    for (int i = 0; i < 3; ++i) play.SetMobObjCollision(p, 10.0f + i, 1);
    ASSERT_EQ(queue.GetCount(), 1);  // a car the race does not follow closely: one a frame
    const SQW_QueuedCollision& r = queue.GetRecord(0);
    EXPECT_EQ(r.iSurfaceKind, SQW_QueuedCollision::kMovableObject);
    EXPECT_EQ(r.fImpact, 10.0f);
    EXPECT_EQ(r.vPosition.y, 4.0f);
    EXPECT_EQ(r.vVelocity.x, 0.5f);
    EXPECT_EQ(r.iVehicle, 1);
    EXPECT_TRUE(r.bQueued);

    // The queue is emptied first, so that the records counted next all come from the calls made in
    // high detail.
    queue.Clear();
    sound.SetHighDetail(true);
    // Six hits are more than the queue holds. It fills up in order and refuses the rest, so record
    // 3 has the fourth impact, 20 + 3 = 23.
    for (int i = 0; i < 6; ++i) play.SetMobObjCollision(p, 20.0f + i, 1);
    EXPECT_EQ(queue.GetCount(), CQW_CollisionQueue::kCapacity);
    EXPECT_EQ(queue.GetRecord(3).fImpact, 23.0f);
}

namespace {

// Values for the state record tests, with the fields not set here left at zero. The position and
// the laps are negative so that their sign has to survive being stored as bytes: -1 becomes 0xFF
// and -2 becomes 0xFFFE.
sRPGSystem_RaceResults SampleResults() {
    sRPGSystem_RaceResults r{};
    r.ucFlags = 0x46;
    r.cPosition = -1;
    r.ucEndReason = 10;
    r.ucCheckPointsPassed = 3;
    r.sLapsCompleted = -2;
    r.fBrakingTime = 2.5f;
    r.fNitroTime = 1.25f;
    r.fBestLapTime = 61.5f;
    for (int i = 0; i < sRPGSystem_RaceResults::kMaxCheckPoints; ++i) r.afCheckPointSpeed[i] = 10.0f + i;
    r.fRaceTime = 123.0f;
    return r;
}

}  // namespace

// Pins the byte offsets of the car's part of the state record. The values are read back with
// big-endian loads, so the result does not depend on the byte order of the machine running the
// test. Moving or resizing a field breaks the offsets here even if writing and reading still agree
// with each other.
TEST(PlayReplayPart, LaidOutBigEndianFieldByField) {
    CQW_PlayComponent play;
    sRPGSystem_RaceResults results = SampleResults();
    play.SetRPGRecords(nullptr, &results);
    play.m_fCarCondition = 0.75f;
    play.m_fReserved = -2.0f;
    play.m_cIntimidator = 5;
    play.m_ucRPGState = 0x05;
    play.m_ucCollisionKinds = 0x06;
    play.m_aucCollisionZones[6] = 0x99;
    play.m_cRacePosition = 3;
    play.m_sMaxLap = 0x1234;
    play.m_ausSlipstreamFrames[0] = 0xABCD;
    play.m_ausSlipstreamGrace[7] = 0x0102;
    play.m_fDistanceFromEnd = 1500.0f;
    play.m_afSplitTimes[1] = 33.0f;

    // One byte more than the part needs. It is marked with 0x5A to show a write that runs over the
    // end.
    unsigned char part[CQW_PlayComponent::kReplaySize + 1];
    part[CQW_PlayComponent::kReplaySize] = 0x5A;
    play.GetReplayDataBuffer(part);
    EXPECT_EQ(part[CQW_PlayComponent::kReplaySize], 0x5A);  // nothing past the part
    EXPECT_EQ(Host::LoadBEFloat(part + 0x00), 0.75f);
    EXPECT_EQ(Host::LoadBEFloat(part + 0x20), -2.0f);
    EXPECT_EQ(part[0x24], 5);
    EXPECT_EQ(part[0x25], 0xFF);  // no previous target
    EXPECT_EQ(part[0x27], 0x05);
    EXPECT_EQ(part[0x28], 7);  // the lap flags' start value
    EXPECT_EQ(part[0x2D], 0x06);
    // The kinds take one byte at 0x2D and the seven zone bytes follow from 0x2E, which puts the
    // last at 0x2E + 6 = 0x34.
    EXPECT_EQ(part[0x34], 0x99);
    EXPECT_EQ(part[0x36], 3);
    EXPECT_EQ(Host::LoadBE16(part + 0x38), 0xFFFF);  // lap -1
    EXPECT_EQ(Host::LoadBE16(part + 0x3A), 0x1234);
    EXPECT_EQ(Host::LoadBE16(part + 0x3C), 0xABCD);
    // The two slipstream arrays fill 0x3C to 0x5B with sixteen 2-byte counts. Checking the first
    // of one and the last of the other pins both ends.
    EXPECT_EQ(Host::LoadBE16(part + 0x5A), 0x0102);
    EXPECT_EQ(Host::LoadBEFloat(part + 0x5C), 1500.0f);
    EXPECT_EQ(Host::LoadBEFloat(part + 0x64), 33.0f);
    // The results record's image from 0x68.
    const unsigned char* res = part + 0x68;
    EXPECT_EQ(res[0x00], 0x46);
    EXPECT_EQ(res[0x01], 0xFF);
    EXPECT_EQ(res[0x02], 10);
    EXPECT_EQ(res[0x0D], 3);
    EXPECT_EQ(Host::LoadBE16(res + 0x0E), 0xFFFE);
    EXPECT_EQ(Host::LoadBEFloat(res + 0x20), 2.5f);
    EXPECT_EQ(Host::LoadBEFloat(res + 0x24), 1.25f);
    EXPECT_EQ(Host::LoadBEFloat(res + 0x40), 61.5f);
    EXPECT_EQ(Host::LoadBEFloat(res + 0x4C), 10.0f);
    // The image has room for five check point speeds, from 0x4C up to the race time at 0x60. The
    // fifth is at 0x4C + 4 * 4 = 0x5C and holds 10 + 4 = 14.
    EXPECT_EQ(Host::LoadBEFloat(res + 0x5C), 14.0f);
    EXPECT_EQ(Host::LoadBEFloat(res + 0x60), 123.0f);
}

// Writes a part, reads it into a second component and writes that one again. Comparing the two
// parts byte for byte covers every field in the image, and the checks after it make sure that the
// values reached the members themselves.
TEST(PlayReplayPart, ReadsBackWhatItWrote) {
    CQW_PlayComponent source;
    sRPGSystem_RaceResults results = SampleResults();
    source.SetRPGRecords(nullptr, &results);
    source.m_fKOTime = 1.5f;
    source.m_cTarget = 2;
    source.m_ucLapDone = 3;
    source.m_sLap = 4;
    source.m_ausSlipstreamGrace[2] = 200;
    source.m_afSplitTimes[0] = 9.5f;
    // Zone 3 gives 0x10, which the copy must show in place 0 of its history.
    source.SetCollisionState(CQW_PlayComponent::kCollisionVehicle, 1.0f, 3, 0, 1);
    std::vector<unsigned char> part(CQW_PlayComponent::kReplaySize);
    source.GetReplayDataBuffer(part.data());

    CQW_PlayComponent copy;
    sRPGSystem_RaceResults copied{};
    copied.afCheckPointSpeed[200] = 77.0f;  // beyond the image: kept
    copy.SetRPGRecords(nullptr, &copied);
    copy.SetReplayDataBuffer(part.data());
    std::vector<unsigned char> again(CQW_PlayComponent::kReplaySize);
    copy.GetReplayDataBuffer(again.data());
    EXPECT_EQ(part, again);
    EXPECT_EQ(copy.m_cTarget, 2);
    EXPECT_EQ(copy.m_aucCollisionZones[0], 0x10);
    EXPECT_EQ(copied.fRaceTime, 123.0f);
    EXPECT_EQ(copied.afCheckPointSpeed[4], 14.0f);
    EXPECT_EQ(copied.afCheckPointSpeed[200], 77.0f);

    // Without a results record the image is zeros and reading skips it.
    CQW_PlayComponent bare;
    // The buffer still holds the copy's results from before, so the zeros must have been written
    // by this call.
    bare.GetReplayDataBuffer(again.data());
    for (unsigned int i = 0x68; i < CQW_PlayComponent::kReplaySize; ++i) EXPECT_EQ(again[i], 0) << i;
    // This part carries a filled results image although the component has no record to put it in.
    // The rest of the part must still be read, as the KO time shows.
    bare.SetReplayDataBuffer(part.data());
    EXPECT_EQ(bare.m_fKOTime, 1.5f);
}
