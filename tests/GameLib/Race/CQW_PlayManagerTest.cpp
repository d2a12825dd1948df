// The play manager's bonus record read from "Data\Bonus.dat", its rank table and the
// ranking's part of the race status snapshot.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "GameLib/Race/CQW_PlayManager.h"
#include "IOLib/CRecordWriter.h"
#include "Platform/Host/ByteOrder.h"
#include "tests/GameLib/Rigs/DiscScope.h"
#include "tests/Support/FuzzSeeds.h"
#include "tests/Support/TempDir.h"

namespace {

// Serialises a record in memory, the format's tag first and then the fields the descriptor lists.
// The string is built with an explicit size because binary data may hold zero bytes, which would
// otherwise end it early.
std::string WrittenBonus(const SQW_BonusData& bonus, int format) {
    CRecordWriter::CMemorySink sink;
    CRecordWriter writer(sink, format);
    EXPECT_TRUE(writer.WriteTag());
    writer.Write(&bonus, &SQW_BonusData::s_oDescriptor);
    return std::string(reinterpret_cast<const char*>(sink.Data()), static_cast<size_t>(sink.Size()));
}

// Reads a Bonus.dat of these bytes from a disc of its own.
SQW_BonusData LoadedBonus(const std::string& bytes) {
    // The declaration order matters: the file is written before the manager loads it, and on
    // return the scope ends before the directory it points to is removed. The record is returned
    // by value because the manager that owns it dies here.
    TestSupport::TempDir disc;
    disc.WriteFile("Data/Bonus.dat", bytes);
    GameLibTest::DiscScope scope(disc.Path());
    CQW_PlayManager manager;
    manager.LoadBonusInfo();
    return *manager.GetStuntsData();
}

// Floats are compared exactly, so expected values that come from a sum must be written as the same
// float sum, such as 0.05f + 0.01f.
void ExpectBonus(const SQW_BonusData& b, const SQW_BonusData& expected, const char* where) {
    EXPECT_EQ(b.fCollisionImpulse, expected.fCollisionImpulse) << where;
    EXPECT_EQ(b.fCollisionArm, expected.fCollisionArm) << where;
    EXPECT_EQ(b.iTigerStopFrames, expected.iTigerStopFrames) << where;
    EXPECT_EQ(b.fTigerDuration, expected.fTigerDuration) << where;
    EXPECT_EQ(b.fTigerSlowDuration, expected.fTigerSlowDuration) << where;
    EXPECT_EQ(b.fTigerStartTimeCoeff, expected.fTigerStartTimeCoeff) << where;
    EXPECT_EQ(b.fTigerFinalTimeCoeff, expected.fTigerFinalTimeCoeff) << where;
}

// In field order: collision impulse and arm, then the tiger stop frames, duration, slow duration,
// start coefficient and final coefficient.
const SQW_BonusData kDefaults = {1.3f, -0.3f, 0, 5.0f, 1.5f, 0.05f, 0.3f};

}  // namespace

TEST(PlayManagerBonus, WithoutTheFileTheDefaults) {
    TestSupport::TempDir disc;
    GameLibTest::DiscScope scope(disc.Path());
    CQW_PlayManager manager;
    // A value other than the default of 5 is planted, so the test fails if loading without a file
    // merely leaves the record alone.
    manager.GetStuntsData()->fTigerDuration = 9.0f;
    manager.LoadBonusInfo();
    ExpectBonus(*manager.GetStuntsData(), kDefaults, "no file");
}

TEST(PlayManagerBonus, TheSevenFieldsFromTheRecordWriter) {
    // Each value differs from its default and lies within the bounds, so a field that is skipped
    // or swapped is noticed and none is changed by the limits.
    const SQW_BonusData tuned = {1.1f, -0.5f, 12, 4.0f, 2.0f, 0.1f, 0.6f};
    for (int format : {CRWStruct::eFormat_TXT1, CRWStruct::eFormat_BIN1}) {
        const std::string bytes = WrittenBonus(tuned, format);
        ExpectBonus(LoadedBonus(bytes), tuned, CRWStruct::s_aszTags[format]);
        TestSupport::MatchSeed("bonus", std::string(CRWStruct::s_aszTags[format]) + ".dat", bytes);
    }
}

TEST(PlayManagerBonus, ValuesOutsideTheirBoundsAreBroughtIn) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        SQW_BonusData file;
        SQW_BonusData read;
    };
    // In the first row every tiger field is too low: -4 frames become 0, the durations rise to 1
    // and 0.01, and the start coefficient to 0.05. The final coefficient is bounded after the
    // start one and ends 0.01 above it, 0.06 here and 1.01 in the second row. A NaN gives the
    // field's default.
    const Row rows[] = {
        {{1.3f, -0.3f, -4, 0.5f, 0.0f, 0.01f, 0.02f}, {1.3f, -0.3f, 0, 1.0f, 0.01f, 0.05f, 0.05f + 0.01f}},
        {{1.3f, -0.3f, 3, 5.0f, 1.5f, 2.0f, 3.0f}, {1.3f, -0.3f, 3, 5.0f, 1.5f, 1.0f, 1.0f + 0.01f}},
        {{nan, nan, 0, nan, nan, nan, nan}, kDefaults},
    };
    for (const Row& row : rows) ExpectBonus(LoadedBonus(WrittenBonus(row.file, CRWStruct::eFormat_BIN1)), row.read, "");
}

TEST(PlayManagerBonus, ARecordCutShortKeepsTheDefaultsOfTheRest) {
    const SQW_BonusData tuned = {2.0f, -1.0f, 7, 6.0f, 1.0f, 0.2f, 0.5f};
    std::string bytes = WrittenBonus(tuned, CRWStruct::eFormat_BIN1);
    // That makes 4 + 12 + 2 = 18 bytes. The half field must not be used: the duration stays at the
    // default 5 rather than the file's 6, as do the fields after it.
    bytes.resize(4 + 4 * 3 + 2);  // the tag, three fields and half of the fourth
    SQW_BonusData expected = kDefaults;
    expected.fCollisionImpulse = 2.0f;
    expected.fCollisionArm = -1.0f;
    expected.iTigerStopFrames = 7;
    ExpectBonus(LoadedBonus(bytes), expected, "cut");
}

TEST(PlayManagerBonus, TheSampleDiscsFile) {
    GameLibTest::DiscScope scope(RR_SAMPLE_DISC);
    CQW_PlayManager manager;
    manager.LoadBonusInfo();
    SQW_BonusData expected = kDefaults;
    // The stop frames are the one field where this disc differs from the defaults, so 20 instead
    // of 0 proves that the file was read.
    expected.iTigerStopFrames = 20;
    ExpectBonus(*manager.GetStuntsData(), expected, "sample disc");
    // Initialisation keeps what was read.
    manager.Init();
    EXPECT_EQ(manager.GetStuntsData()->iTigerStopFrames, 20);
}

TEST(PlayManagerBonus, StuntsDataIsCopiedAndBounded) {
    CQW_PlayManager manager;
    // Two values break the limits: the duration of 0.2 rises to 1, and the final coefficient of
    // 0.4, lying below the start of 0.5, becomes 0.51.
    SQW_BonusData given = {0.8f, 0.0f, 5, 0.2f, 1.0f, 0.5f, 0.4f};
    manager.SetStuntsData(&given);
    SQW_BonusData expected = {0.8f, 0.0f, 5, 1.0f, 1.0f, 0.5f, 0.5f + 0.01f};
    ExpectBonus(*manager.GetStuntsData(), expected, "set");
    // A null pointer is ignored and the record set before stays as it was.
    manager.SetStuntsData(nullptr);
    ExpectBonus(*manager.GetStuntsData(), expected, "null");
}

TEST(PlayManagerRanks, InVehicleOrderAtTheStart) {
    CQW_PlayManager manager;
    // No car objects are passed, so there are no distances to compare and the table falls back to
    // vehicle order. The ghost is counted in the second number only and gets no rank.
    manager.SetVehicles(4, 5, nullptr);  // four racing cars and a ghost
    manager.SetInitialRacePosition();
    const SQW_RankEntry* ranks = manager.GetVehicleRanks();
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(ranks[r].iVehicle, r);
        EXPECT_EQ(ranks[r].iPosition, r);
    }
    // The -9 is no valid position, so an entry left unwritten would be caught.
    int positions[4] = {-9, -9, -9, -9};
    manager.GetRacePositions(positions);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(positions[c], c);
}

TEST(PlayManagerRanks, TheCarBehindAndTheCarAhead) {
    CQW_PlayManager manager;
    manager.SetVehicles(3, 3, nullptr);
    manager.SetInitialRacePosition();
    // Whoever runs the race reorders the table: car 2 leads, then 0, then 1.
    SQW_RankEntry* ranks = manager.GetVehicleRanks();
    ranks[0].iVehicle = 2;
    ranks[1].iVehicle = 0;
    ranks[2].iVehicle = 1;
    struct Row {
        int car;
        bool wrap;
        int next;
        int prev;
    };
    // Next is the car behind and previous the car ahead, in the order 2, 0, 1. Wrapping joins the
    // ends: ahead of leader 2 comes last car 1, and behind car 1 comes car 2. A car that is not in
    // the table gives -1 even with wrapping.
    const Row rows[] = {{2, false, 0, -1}, {2, true, 0, 1}, {0, false, 1, 2}, {1, false, -1, 0}, {1, true, 2, 0},
                        {5, true, -1, -1}, {-1, false, -1, -1}};
    for (const Row& row : rows) {
        EXPECT_EQ(manager.GetNextVehicle(row.car, row.wrap), row.next) << row.car << " " << row.wrap;
        EXPECT_EQ(manager.GetPrevVehicle(row.car, row.wrap), row.prev) << row.car << " " << row.wrap;
    }
    // The result is the table turned round: indexed by car, it holds the place.
    int positions[3];
    manager.GetRacePositions(positions);
    EXPECT_EQ(positions[2], 0);
    EXPECT_EQ(positions[0], 1);
    EXPECT_EQ(positions[1], 2);
}

TEST(PlayManagerRanks, TheStatusBlockCarriesTheTableAndTheBestLap) {
    CQW_PlayManager manager;
    manager.SetVehicles(2, 2, nullptr);
    manager.SetInitialRacePosition();
    manager.GetVehicleRanks()[1].fDistance = 250.5f;
    manager.SetBestLapTime(58.25f);
    // One extra byte with a known value follows the block, to show that GetStatusData writes
    // nothing past kStatusSize.
    unsigned char block[CQW_PlayManager::kStatusSize + 1];
    block[CQW_PlayManager::kStatusSize] = 0xEE;
    manager.GetStatusData(block);
    EXPECT_EQ(block[CQW_PlayManager::kStatusSize], 0xEE);
    // The block is big-endian whatever the host. An entry takes 12 bytes with the car first and
    // the distance at offset 8, so entry 1 has its car at 12 and its distance at 12 + 8 = 20. The
    // best lap follows the whole table.
    EXPECT_EQ(Host::LoadBE32(block + 12), 1u);  // entry 1's car
    EXPECT_EQ(Host::LoadBEFloat(block + 20), 250.5f);
    EXPECT_EQ(Host::LoadBEFloat(block + CQW_PlayManager::kRankTableSize), 58.25f);

    CQW_PlayManager other;
    other.SetVehicles(2, 2, nullptr);
    // The same block is applied twice, first as a ghost race, which must leave the best lap alone,
    // and then as a normal race, which takes over the table and the time.
    other.SetStatusData(block, true);  // a ghost race keeps its own ranking
    EXPECT_NE(other.GetBestLapTime(), 58.25f);
    other.SetStatusData(block, false);
    EXPECT_EQ(other.GetBestLapTime(), 58.25f);
    EXPECT_EQ(other.GetVehicleRanks()[1].iVehicle, 1);
    EXPECT_EQ(other.GetVehicleRanks()[1].fDistance, 250.5f);
}
