// The track records: populated at boot by the opponents at the tracks' reference times; a
// new lap displaces a slower record of its track and weather, never one of the four
// fastest nor another car's best, and takes its rank by time; the save record of one
// record.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Main/Career/CQW_RPG_DUX_TrackRecords.h"
#include "Platform/Host/ByteOrder.h"
#include "tests/Main/Career/CareerRig.h"

namespace {

// Builds a lap whose unset fields keep the record's defaults. The driver level follows from the
// car, so car 0 has level 1.
CQW_RPG_TrackRecord Lap(int car, float time, int track = 0, bool wet = false) {
    CQW_RPG_TrackRecord r;
    r.iCarId = car;
    r.fLapTime = time;
    r.iTrackId = track;
    r.bWet = wet;
    r.iDriverLevel = car + 1;
    return r;
}

// (car, lap) pairs of the dry track 0, in order.
std::vector<std::pair<int, float>> Laps(const CQW_RPG_DUX_TrackRecords& table, int track = 0, bool wet = false) {
    std::vector<std::pair<int, float>> laps;
    // Walks the whole table in index order, so the result shows both which records survive and how
    // they rank among their own track and weather.
    for (int i = 0; i < table.GetNOfRecords(); ++i) {
        const CQW_RPG_TrackRecord& r = *table.GetRecord(i);
        if (r.iTrackId == track && r.bWet == wet) laps.emplace_back(r.iCarId, r.fLapTime);
    }
    return laps;
}

// The dry records (0, 60) (1, 61) (0, 62) (1, 63) (0, 64) (1, 65) (2, 66) of track 0,
// with another track's records between them.
void Fill(CQW_RPG_DUX_TrackRecords& table) {
    // All times are exactly representable floats, so the tests can compare whole lists with plain
    // equality.
    const std::pair<int, float> dry[] = {{0, 60.0f}, {1, 61.0f}, {0, 62.0f}, {1, 63.0f},
                                         {0, 64.0f}, {1, 65.0f}, {2, 66.0f}};
    for (const auto& d : dry) {
        table.Add(Lap(d.first, d.second));
        // Track 1 gets the same cars 10 seconds faster, at 50 to 56. Once sorted, all seven
        // precede track 0's, so the fifth record of track 0 is at table index 11 and any rank has
        // to be counted within the track.
        table.Add(Lap(d.first, d.second - 10.0f, 1));
    }
    // Add appends as called; the sort brings the interleaved tracks into one time order.
    table.OrderPerTime();
}

}  // namespace

// Runs each lap against a freshly filled table, so no case sees the replacement made by another.
TEST(CQW_RPG_DUX_TrackRecords, NewLaps) {
    using Laps_t = std::vector<std::pair<int, float>>;
    // From the fifth place on, the first record that is slower than the new lap and not another
    // car's best is the one to go. Car 3 at 59 therefore removes (0, 64), not the still slower (1,
    // 65), and car 2 at 62 removes (0, 64) while its own 66 stays. At 65.5 only (2, 66) is slower,
    // and being car 2's own it may be replaced even though it is that car's best.
    const struct {
        const char* what;
        CQW_RPG_TrackRecord lap;
        Laps_t dry;
    } cases[] = {
        {"slower than its car's best and the fifth: nothing",
         Lap(0, 64.5f),
         {{0, 60}, {1, 61}, {0, 62}, {1, 63}, {0, 64}, {1, 65}, {2, 66}}},
        {"its car's own slower record is replaced in place",
         Lap(2, 65.5f),
         {{0, 60}, {1, 61}, {0, 62}, {1, 63}, {0, 64}, {1, 65}, {2, 65.5f}}},
        {"a slower record of another car, not its best",
         Lap(1, 63.5f),
         {{0, 60}, {1, 61}, {0, 62}, {1, 63}, {1, 63.5f}, {1, 65}, {2, 66}}},
        {"a car without a record takes the fifth's place to the front",
         Lap(3, 59.0f),
         {{3, 59}, {0, 60}, {1, 61}, {0, 62}, {1, 63}, {1, 65}, {2, 66}}},
        {"an equal lap goes behind the records of its time",
         Lap(2, 62.0f),
         {{0, 60}, {1, 61}, {0, 62}, {2, 62}, {1, 63}, {1, 65}, {2, 66}}},
        {"an equal lap of another car, too",
         Lap(2, 63.0f),
         {{0, 60}, {1, 61}, {0, 62}, {1, 63}, {2, 63}, {1, 65}, {2, 66}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQW_RPG_DUX_TrackRecords table;
        Fill(table);
        // Taken before the update, to show that a lap on track 0 leaves track 1's records and
        // their order alone.
        const Laps_t other = Laps(table, 1, false);
        table.UpdateWithNewRecord(c.lap);
        EXPECT_EQ(Laps(table), c.dry);
        EXPECT_EQ(Laps(table, 1, false), other);
        // Seven records on each of two tracks: a lap replaces a record or is dropped, but never
        // makes the table grow.
        EXPECT_EQ(table.GetNOfRecords(), 14);
        // Starts at 1 to compare each record with its predecessor, across both tracks, since the
        // table has a single time order.
        for (int i = 1; i < table.GetNOfRecords(); ++i)
            EXPECT_LE(table.GetRecord(i - 1)->fLapTime, table.GetRecord(i)->fLapTime) << i;
    }
}

TEST(CQW_RPG_DUX_TrackRecords, BoundsAndWhatMayGo) {
    using Laps_t = std::vector<std::pair<int, float>>;
    // Three records: no fifth sets a bound. Car 1 at 71.5 is slower than its best, and
    // may still replace its own slower record.
    CQW_RPG_DUX_TrackRecords few;
    few.Add(Lap(0, 70.0f));
    few.Add(Lap(1, 71.0f));
    few.Add(Lap(1, 72.0f));
    // The record at 72 is third of three and still goes, so the protection of the four fastest
    // places applies only once a fifth record exists.
    few.UpdateWithNewRecord(Lap(1, 71.5f));
    EXPECT_EQ(Laps(few), (Laps_t{{0, 70}, {1, 71}, {1, 71.5f}}));
    // A wet lap finds no wet record to replace.
    few.UpdateWithNewRecord(Lap(2, 60.0f, 0, true));
    // At 60 the wet lap would beat every dry record by at least 10 seconds, yet the dry list is
    // unchanged: weather separates the rankings completely.
    EXPECT_EQ(Laps(few), (Laps_t{{0, 70}, {1, 71}, {1, 71.5f}}));
    EXPECT_EQ(few.GetNOfRecords(), 3);

    // Every slower record is the best of its car: none goes.
    CQW_RPG_DUX_TrackRecords bests;
    // Cars 0 to 5 get one lap each, at 60 to 65. The new 64.5 is faster than only the 65, which is
    // car 5's sole record and so must stay.
    for (int car = 0; car < 6; ++car) bests.Add(Lap(car, 60.0f + car));
    bests.UpdateWithNewRecord(Lap(6, 64.5f));
    EXPECT_EQ(Laps(bests), (Laps_t{{0, 60}, {1, 61}, {2, 62}, {3, 63}, {4, 64}, {5, 65}}));

    // An empty table takes nothing.
    CQW_RPG_DUX_TrackRecords empty;
    // An update needs a record to displace, so a table gets its first records through Add and not
    // from driven laps.
    empty.UpdateWithNewRecord(Lap(0, 1.0f));
    EXPECT_EQ(empty.GetNOfRecords(), 0);
}

TEST(CQW_RPG_DUX_TrackRecords, OrderAndQueries) {
    CQW_RPG_DUX_TrackRecords table;
    // Cars 1, 3 and 5 tie at 3 seconds. The expected order 4, 1, 3, 5, 2, 0 keeps them as they
    // were added, so the sort must be stable.
    const float times[] = {5, 3, 4, 3, 1, 3};
    for (int i = 0; i < 6; ++i) {
        CQW_RPG_TrackRecord r = Lap(i, times[i]);
        table.Add(r);
    }
    table.OrderPerTime();
    const int order[] = {4, 1, 3, 5, 2, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(table.GetRecord(i)->iCarId, order[i]) << i;
    // The arguments are track, wet, car and which of that car's laps, counted from 0. Car 3 is at
    // index 2 after sorting, and the same record is returned, not a copy.
    EXPECT_EQ(table.GetTrackRecord(0, false, 3, 0), table.GetRecord(2));
    // Car 3 has a single lap, so asking for its second gives null, as does asking for a wet one or
    // for an index equal to the count.
    EXPECT_EQ(table.GetTrackRecord(0, false, 3, 1), nullptr);
    EXPECT_EQ(table.GetTrackRecord(0, true, 3, 0), nullptr);
    EXPECT_EQ(table.GetRecord(6), nullptr);
}

TEST(CQW_RPG_DUX_TrackRecords, ARecordPast2500IsRefused) {
    CQW_RPG_DUX_TrackRecords table;
    // Times fall with each record, so this also fills the table in the reverse of its sorted
    // order.
    for (int i = 0; i < CQW_RPG_DUX_TrackRecords::kCapacity; ++i)
        ASSERT_TRUE(table.Add(Lap(i % 40, 100.0f - i * 0.01f)));
    // The refused lap would be the fastest of all: Add goes by free space alone and does not push
    // out a slower record.
    EXPECT_FALSE(table.Add(Lap(0, 1.0f)));
    EXPECT_EQ(table.GetNOfRecords(), CQW_RPG_DUX_TrackRecords::kCapacity);
    table.Clear();
    EXPECT_EQ(table.GetNOfRecords(), 0);
}

TEST(CQW_RPG_TrackRecord, SaveRecordKeepsTheName) {
    CQW_RPG_TrackRecord r = Lap(7, 83.45f, 12, true);
    r.iDriverLevel = 23;
    r.iRaceMode = 2;
    r.fFirstSplit = 27.5f;
    r.fSecondSplit = 55.25f;
    unsigned char buffer[32];
    // A known fill shows which bytes the save writes. Seven big-endian 32-bit values take bytes 0
    // to 27 and the wet flag takes byte 28; bytes 29 to 31 must keep the fill.
    for (unsigned char& b : buffer) b = 0xAB;
    r.SaveOnBuffer000(buffer);
    EXPECT_EQ(Host::LoadBE32(buffer + 0), 23u);
    EXPECT_EQ(Host::LoadBE32(buffer + 4), 2u);
    EXPECT_EQ(Host::LoadBE32(buffer + 8), 7u);
    EXPECT_EQ(Host::LoadBE32(buffer + 12), 12u);
    // Exact equality is right here, since the float's bits are stored and read back without any
    // arithmetic.
    EXPECT_EQ(Host::LoadBEFloat(buffer + 16), 83.45f);
    EXPECT_EQ(Host::LoadBEFloat(buffer + 20), 27.5f);
    EXPECT_EQ(Host::LoadBEFloat(buffer + 24), 55.25f);
    EXPECT_EQ(buffer[28], 1);
    EXPECT_EQ(buffer[29], 0xAB);
    EXPECT_EQ(buffer[31], 0xAB);

    CQW_RPG_TrackRecord back;
    const std::u16string name = u"Previous";
    // copy adds no terminator, so reading the name back relies on the rest of the field being zero
    // from construction. The name is not part of the saved bytes, and loading must leave it as it
    // was.
    name.copy(back.wszDriverName, name.size());
    back.LoadFromBuffer000(buffer);
    EXPECT_EQ(std::u16string(back.wszDriverName), name);
    EXPECT_EQ(back.iDriverLevel, 23);
    EXPECT_EQ(back.iRaceMode, 2);
    EXPECT_EQ(back.iCarId, 7);
    EXPECT_EQ(back.iTrackId, 12);
    EXPECT_EQ(back.fLapTime, 83.45f);
    EXPECT_EQ(back.fFirstSplit, 27.5f);
    EXPECT_EQ(back.fSecondSplit, 55.25f);
    EXPECT_TRUE(back.bWet);
}

TEST(CQW_RPG_DUX_TrackRecords, PopulatedAtTheReferenceTimes) {
    CareerTest::CareerRig rig;
    // The # becomes the index, which gives the three tracks 1:05, 1:15 and 1:25, or 65, 75 and 85
    // seconds.
    rig.Set("Tracks", CareerTest::Repeat(3, "<T#><TrackRecord>1:#5:00</TrackRecord></T#>"));
    rig.Set("Cars", "<A/><B/>");
    rig.Set("Opponents", CareerTest::OpponentElements(4, false));
    rig.Load();
    const CQW_RPG_DUX_TrackRecords& table = *rig.career.GetTrackRecords();
    // 2 x 3 tracks x 2 cars, and 8 a track.
    ASSERT_EQ(table.GetNOfRecords(), 36);
    int ofTrack[3] = {};
    for (int i = 0; i < table.GetNOfRecords(); ++i) {
        const CQW_RPG_TrackRecord& r = *table.GetRecord(i);
        // These two must be ASSERTs: the track id indexes ofTrack just below, and a bad one would
        // write outside the array.
        ASSERT_GE(r.iTrackId, 0);
        ASSERT_LT(r.iTrackId, 3);
        ++ofTrack[r.iTrackId];
        const float reference = 65.0f + 10.0f * r.iTrackId;
        EXPECT_FLOAT_EQ(r.fLapTime, reference);
        // The splits are set at one and two thirds of the lap, so the three sectors are equally
        // long.
        EXPECT_FLOAT_EQ(r.fFirstSplit, reference / 3.0f);
        EXPECT_FLOAT_EQ(r.fSecondSplit, 2.0f * (reference / 3.0f));
        EXPECT_EQ(r.iRaceMode, 0);
        EXPECT_EQ(r.wszDriverName[0], u'O');
        EXPECT_EQ(r.iDriverLevel, 1);
        if (i > 0) {
            EXPECT_LE(table.GetRecord(i - 1)->fLapTime, r.fLapTime);
        }
    }
    for (int t = 0; t < 3; ++t) {
        // Each track has 2 cars x dry and wet = 4 records, plus 8 more, which makes 12.
        EXPECT_EQ(ofTrack[t], 12);
        for (int car = 0; car < 2; ++car) {
            EXPECT_NE(table.GetTrackRecord(t, false, car, 0), nullptr);
            EXPECT_NE(table.GetTrackRecord(t, true, car, 0), nullptr);
        }
    }
}

TEST(CQW_RPG_DUX_TrackRecords, PopulatingStopsAtTheCapacity) {
    CareerTest::CareerRig rig;
    // 2 x 40 x 40 + 8 x 40 records would be 3520.
    rig.Set("Tracks", CareerTest::Repeat(40, "<T#><TrackRecord>1:00:#</TrackRecord></T#>"));
    rig.Set("Cars", CareerTest::Repeat(40, "<C#/>"));
    rig.Load();
    const CQW_RPG_DUX_TrackRecords& table = *rig.career.GetTrackRecords();
    // Populating fills the table exactly and then stops; the records that did fit must still be in
    // time order.
    ASSERT_EQ(table.GetNOfRecords(), CQW_RPG_DUX_TrackRecords::kCapacity);
    for (int i = 1; i < table.GetNOfRecords(); ++i) EXPECT_LE(table.GetRecord(i - 1)->fLapTime, table.GetRecord(i)->fLapTime);
    // Without opponents the records have no driver.
    EXPECT_EQ(table.GetRecord(0)->wszDriverName[0], 0);
}
