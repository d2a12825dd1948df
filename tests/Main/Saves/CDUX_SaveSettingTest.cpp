// The settings block: its layout, what a read restores (records, reference laps, the
// console's options, the settings tips) and the blocks a read refuses.
#include <gtest/gtest.h>

#include "Main/Model/CDUXSettings.h"
#include "Main/Saves/CDUX_SaveSetting.h"
#include "Platform/Host/ByteOrder.h"
#include "tests/Main/Model/ModelRig.h"
#include "tests/Main/Saves/SavesRig.h"

using SavesTest::Bytes;
using SavesTest::Read;
using SavesTest::Write;

namespace {

CQW_RPG_TrackRecord Record(int track, float lap, int car) {
    CQW_RPG_TrackRecord r;
    r.iTrackId = track;
    r.fLapTime = lap;
    r.fFirstSplit = lap / 3;
    r.fSecondSplit = 2 * lap / 3;
    r.iCarId = car;
    r.iDriverLevel = 7;
    r.bWet = car % 2 != 0;
    return r;
}

// A model over the small career, its table holding three records: track 1, then track
// 0, then track 1 again; the console's options and the settings tips set.
class SettingsBlock : public ::testing::Test {
protected:
    void SetUp() override {
        rig.Load();
        Table().Clear();
        Table().Add(Record(1, 71.5f, 0));
        Table().Add(Record(0, 61.25f, 2));
        Table().Add(Record(1, 72.0f, 3));
        Options().iLanguage = CDUXSettings::eGerman;
        Options().iXScreenOffset = -5;
        Options().iYScreenOffset = 7;
        rig.model.GetSettingsTipFlag() = 1;
        const uint8_t tips[4] = {1, 0, 1, 1};
        for (int i = 0; i < 4; ++i) rig.model.GetSettingsTipFlags()[i] = tips[i];
    }
    CQW_RPG_DUX_TrackRecords& Table() { return *rig.model.GetRPGSystem()->GetTrackRecords(); }
    CQW_RPG_DUX_Tracks& Tracks() { return *rig.model.GetRPGSystem()->GetTracks(); }
    CDUXSettings::SGameOptionsCfg& Options() {
        return const_cast<CDUXSettings::SGameOptionsCfg&>(rig.model.GetSettings()->GetGameOptions());
    }
    // Everything a read may change, changed.
    void Scramble() {
        for (int i = 0; i < Table().GetNOfRecords(); ++i) Table().GetRecord(i)->fLapTime = 1.0f;
        for (int j = 0; j < Tracks().GetNOfTracks(); ++j) Tracks().GetTrack(j)->fTrackRecord = 5.0f;
        Options().iLanguage = CDUXSettings::eEnglish;
        Options().iXScreenOffset = 0;
        Options().iYScreenOffset = 0;
        rig.model.GetSettingsTipFlag() = 0;
        for (int i = 0; i < 4; ++i) rig.model.GetSettingsTipFlags()[i] = 0;
    }

    ModelTest::ModelRig rig;
};

}  // namespace

TEST_F(SettingsBlock, Version2LayoutAndWhatAReadRestores) {
    CDUX_SaveSetting002 block(rig.model);
    EXPECT_EQ(block.GetFileVersion(), 2);
    ASSERT_EQ(block.GetBufferSize(), 113);
    const Bytes bytes = Write(block);
    EXPECT_EQ(Host::LoadBE32(&bytes[0]), 3u);
    EXPECT_EQ(Host::LoadBE32(&bytes[4 + 32 + 12]), 0u);  // the second record's track
    EXPECT_EQ(bytes[100], CDUXSettings::eGerman);
    EXPECT_EQ(bytes[101], 0xAB);  // reserved, not written
    EXPECT_EQ(static_cast<int16_t>(Host::LoadBE16(&bytes[104])), -5);
    EXPECT_EQ(static_cast<int16_t>(Host::LoadBE16(&bytes[106])), 7);
    EXPECT_EQ(Bytes(bytes.begin() + 108, bytes.end()), (Bytes{1, 1, 0, 1, 1}));
    // The write took the snapshot of the live options.
    EXPECT_TRUE(rig.model.GetSettings()->GetGameOptionsSnapshot() == rig.model.GetSettings()->GetGameOptions());

    const float untouched = Tracks().GetTrack(2)->fTrackRecord;
    Scramble();
    Tracks().GetTrack(2)->fTrackRecord = untouched;
    ASSERT_EQ(Read(block, bytes), 1);
    ASSERT_EQ(Table().GetNOfRecords(), 3);
    const float laps[3] = {71.5f, 61.25f, 72.0f};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Table().GetRecord(i)->fLapTime, laps[i]) << i;
    // Each track's reference lap is the lap of its first record; a track without one
    // keeps its own.
    EXPECT_EQ(Tracks().GetTrack(0)->fTrackRecord, 61.25f);
    EXPECT_EQ(Tracks().GetTrack(1)->fTrackRecord, 71.5f);
    EXPECT_EQ(Tracks().GetTrack(2)->fTrackRecord, untouched);
    EXPECT_EQ(Options().iLanguage, CDUXSettings::eGerman);
    EXPECT_EQ(Options().iXScreenOffset, -5);
    EXPECT_EQ(Options().iYScreenOffset, 7);
    EXPECT_EQ(rig.model.GetSettingsTipFlag(), 1);
    EXPECT_EQ(Bytes(rig.model.GetSettingsTipFlags(), rig.model.GetSettingsTipFlags() + 4), (Bytes{1, 0, 1, 1}));
    // The same block through the entry that takes the size from the block's count.
    Scramble();
    ASSERT_EQ(block.ReadFromBuffer(const_cast<unsigned char*>(bytes.data())), 1);
    EXPECT_EQ(Table().GetRecord(0)->fLapTime, 71.5f);
    EXPECT_EQ(Options().iXScreenOffset, -5);
}

TEST_F(SettingsBlock, Version1HoldsTheRecordsOnly) {
    CDUX_SaveSetting001 block(rig.model);
    EXPECT_EQ(block.GetFileVersion(), 1);
    ASSERT_EQ(block.GetBufferSize(), 4 + 32 * 3);
    const Bytes bytes = Write(block);
    Scramble();
    ASSERT_EQ(Read(block, bytes), 1);
    EXPECT_EQ(Table().GetRecord(1)->fLapTime, 61.25f);
    EXPECT_EQ(Tracks().GetTrack(0)->fTrackRecord, 61.25f);
    // No option and no tip changes.
    EXPECT_EQ(Options().iLanguage, CDUXSettings::eEnglish);
    EXPECT_EQ(Options().iXScreenOffset, 0);
    EXPECT_EQ(rig.model.GetSettingsTipFlag(), 0);
    EXPECT_EQ(rig.model.GetSettingsTipFlags()[0], 0);
}

// A block of fewer records than the table holds leaves the table at its count.
TEST_F(SettingsBlock, AShorterBlockShortensTheTable) {
    CDUX_SaveSetting002 block(rig.model);
    Table().Truncate(2);
    const Bytes two = Write(block);
    Table().Add(Record(3, 90.0f, 1));
    ASSERT_EQ(Table().GetNOfRecords(), 3);
    ASSERT_EQ(Read(block, two), 1);
    EXPECT_EQ(Table().GetNOfRecords(), 2);
}

// A count above the records the table holds, a count whose size is not the buffer's,
// and a short buffer are refused with the table, the options and the tips unchanged.
TEST_F(SettingsBlock, BlocksThatAreRefused) {
    CDUX_SaveSetting002 block(rig.model);
    const Bytes good = Write(block);
    Bytes four(good.size() + 32, 0);
    Host::StoreBE32(&four[0], 4);
    std::copy(good.begin() + 4, good.end(), four.begin() + 4 + 32);
    Bytes huge = good;
    Host::StoreBE32(&huge[0], 0x7FFFFFFF);
    const struct {
        const char* name;
        Bytes bytes;
        unsigned int size;
    } kCases[] = {
        {"four records, the table holds three", four, static_cast<unsigned int>(four.size())},
        {"a byte short", good, static_cast<unsigned int>(good.size() - 1)},
        {"a byte more", Bytes(good.size() + 1, 0), static_cast<unsigned int>(good.size() + 1)},
        {"a huge count", huge, static_cast<unsigned int>(huge.size())},
        {"nothing", good, 3},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Scramble();
        EXPECT_EQ(block.ReadFromBytes(c.bytes.data(), c.size), 0);
        EXPECT_EQ(Table().GetNOfRecords(), 3);
        EXPECT_EQ(Table().GetRecord(0)->fLapTime, 1.0f);
        EXPECT_EQ(Options().iXScreenOffset, 0);
        EXPECT_EQ(rig.model.GetSettingsTipFlag(), 0);
    }
    EXPECT_EQ(block.ReadFromBuffer(huge.data()), 0);
    EXPECT_EQ(block.ReadFromBuffer(four.data()), 0);
    EXPECT_EQ(Table().GetNOfRecords(), 3);
}
