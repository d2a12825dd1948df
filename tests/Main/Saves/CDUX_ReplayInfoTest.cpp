// The ghost header: a ghost described from a race, its block written and read back,
// blocks of other capacities (counts larger, smaller, zero), blocks refused, and the
// split of a lap time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "Core/IAllocator.h"
#include "Main/Saves/CDUX_ReplayInfo.h"
#include "Main/Saves/RaceParamsRecord.h"
#include "Platform/Host/ByteOrder.h"
#include "tests/Main/Career/CareerRig.h"
#include "tests/Main/Saves/GhostRig.h"
#include "tests/Main/Saves/SavesRig.h"
#include "tests/Support/FuzzSeeds.h"

using SavesTest::Bytes;
using SavesTest::GhostBlock;
using SavesTest::GhostCar;

namespace {

// The offsets follow from the counts the ghost writes: 32 name units of 4 bytes, 2 splits of 4,
// five texts of 260 and 26 pairs of 8. The texts, for example, end at 392 + 1300 = 1692, where the
// pair count begins. The replay data starts after the length word at 1908, and 1908 + 52804 =
// 54712.
constexpr unsigned int kFull = 54712;
constexpr unsigned int kNameCount = 16, kName = 20, kSplitCount = 160, kSplits = 164, kFlags = 360;
constexpr unsigned int kTextSize = 388, kTexts = 392, kPairCount = 1692, kPairs = 1696, kLength = 1904;

Bytes Params(const sQW_RPGGameParameters& p) {
    // Going through the record's bytes lets two parameter sets be compared with one EXPECT_EQ, on
    // what the record writes rather than on the structure's memory.
    Bytes out(RaceParamsRecord::kSize);
    RaceParamsRecord::Write(out.data(), p);
    return out;
}

// The configuration a ghost fills back equals the one it was described from.
void ExpectSameSetUp(const CVehicleCfg& a, const CVehicleCfg& b) {
    EXPECT_EQ(a.m_fGhostBestLapTime, b.m_fGhostBestLapTime);
    EXPECT_EQ(a.m_afGhostSplitTimes[0], b.m_afGhostSplitTimes[0]);
    EXPECT_EQ(a.m_afGhostSplitTimes[1], b.m_afGhostSplitTimes[1]);
    EXPECT_EQ(Params(a.m_oGameParams), Params(b.m_oGameParams));
    EXPECT_EQ(a.m_uiFlags, b.m_uiFlags);
    EXPECT_EQ(a.m_iPaintwork, b.m_iPaintwork);
    EXPECT_EQ(a.m_iColor, b.m_iColor);
    EXPECT_EQ(a.m_iGraphicsIndex, b.m_iGraphicsIndex);
    EXPECT_EQ(a.m_iGearMode, b.m_iGearMode);
    EXPECT_EQ(a.m_iControllerCfg, b.m_iControllerCfg);
    EXPECT_EQ(a.m_bAbs, b.m_bAbs);
    EXPECT_EQ(a.m_bTractionControl, b.m_bTractionControl);
    // Compared up to the terminator, so bytes behind the end of a name do not count.
    EXPECT_STREQ(a.m_szCarName, b.m_szCarName);
    EXPECT_STREQ(a.m_szCarFolder, b.m_szCarFolder);
    EXPECT_STREQ(a.m_szCarFolder2, b.m_szCarFolder2);
    EXPECT_STREQ(a.m_szSoundCfg, b.m_szSoundCfg);
    EXPECT_STREQ(a.m_szModelFile, b.m_szModelFile);
    // The damage lies behind a pointer, so both configurations must point at an array of
    // kDamageableParts entries before this is called.
    EXPECT_EQ(std::memcmp(a.m_poDamageInfo, b.m_poDamageInfo, sizeof(SQW_DamageInfo) * SQW_DamageInfo::kDamageableParts),
              0);
}

void ExpectEmpty(CDUX_ReplayInfo& ghost) {
    // Starts at 1 so that the 0 expected below must have been written by the call.
    unsigned int length = 1;
    EXPECT_EQ(ghost.GetReplayData(&length), nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(ghost.GetVersion(), 1);
    EXPECT_EQ(ghost.GetTrackId(), -1);
    EXPECT_EQ(ghost.GetCarModel(), -1);
    EXPECT_EQ(ghost.GetDriverLevel(), -1);
    EXPECT_EQ(ghost.GetDriverName()[0], 0);
    EXPECT_EQ(ghost.GetBestTime(nullptr, nullptr, nullptr), 0.0f);
}

// A full ghost block of the hand-filled car without a race, its replay data a pattern
// and its name "ABCDEFGHIJ".
Bytes BaseBlock(const GhostCar& car) {
    // No race is given, so the tests that build on this block need no career.
    CDUX_ReplayInfo ghost;
    EXPECT_EQ(ghost.SetData(CDUX_ReplayInfo::kReplaySize, nullptr, &car.cfg, nullptr), 1);
    unsigned int length = 0;
    unsigned char* data = static_cast<unsigned char*>(ghost.GetReplayData(&length));
    for (unsigned int i = 0; i < length; ++i) data[i] = static_cast<unsigned char>(i * 7);
    Bytes block = GhostBlock(ghost);
    // Each UTF-16 unit takes a big-endian word and sits in its upper half: 'A' becomes the bytes
    // 00 41 00 00. Ten of the 32 units are set here; the others stay as the ghost wrote them.
    for (unsigned int i = 0; i < 10; ++i) Host::StoreBE32(&block[kName + 4 * i], uint32_t('A' + i) << 16);
    return block;
}

// The block with count bytes at `at` replaced by the bytes given.
Bytes Splice(Bytes block, unsigned int at, unsigned int count, const Bytes& with) {
    // The block is a copy, so the caller's stays as it was. A count of 0 only inserts and an empty
    // replacement only removes. The count field is not adjusted: the caller stores it afterwards,
    // at an unchanged offset because each count lies before the bytes it counts.
    block.erase(block.begin() + at, block.begin() + at + count);
    block.insert(block.begin() + at, with.begin(), with.end());
    return block;
}

}  // namespace

// Only the test that describes a ghost from a race needs the career this fixture gives; the others
// pass a null race and use plain TEST.
class GhostHeader : public SavesTest::SampleModel {};

// The recorder writes a lap's blob at the start of the ghost's replay data and leaves the
// rest as it finds it, and the save writes all of it: a fresh ghost's data must be zero, not
// what the heap held before (then two runs of one lap saved different bytes).
TEST(GhostBlock, AFreshGhostsReplayDataIsZero) {
    GhostCar car;
    {
        // A block of the same size, dirtied and freed: the next one is likely to reuse it.
        NOX::IAllocator* heap = NOX::IAllocator::Instance();
        void* used = heap->MemAlign(CDUX_ReplayInfo::kReplaySize, 32, __FILE__, __LINE__, __func__,
                                    NOX::eAllocType_Aligned);
        ASSERT_NE(used, nullptr);
        // No byte of the pattern is zero, so any byte left over from this block is counted as
        // dirty below.
        std::memset(used, 0xA5, CDUX_ReplayInfo::kReplaySize);
        heap->MemAlignFree(used, __FILE__, __LINE__, __func__, NOX::eAllocType_Aligned);
    }
    CDUX_ReplayInfo ghost;
    ASSERT_EQ(ghost.SetData(CDUX_ReplayInfo::kReplaySize, nullptr, &car.cfg, nullptr), 1);
    unsigned int length = 0;
    const unsigned char* data = static_cast<const unsigned char*>(ghost.GetReplayData(&length));
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(length, CDUX_ReplayInfo::kReplaySize);
    // Counted rather than checked byte by byte, so a failure gives one message with the extent
    // instead of one for each byte.
    unsigned int dirty = 0;
    for (unsigned int i = 0; i < length; ++i) dirty += data[i] != 0;
    EXPECT_EQ(dirty, 0u) << "bytes of the replay data not zero";
}

TEST_F(GhostHeader, FromARaceWrittenAndReadBack) {
    CQW_RPG_Race* race = CareerTest::CareerRig::SelectIn(*Career().GetDynastyMode(),
                                                         Career().GetDynastyMode()->GetCareerRace(0)->GetId());
    ASSERT_NE(race, nullptr);
    ASSERT_NE(race->GetPlayerDriver(), nullptr);
    // Set before the ghost is described, because SetData takes the driver's name from the race.
    race->GetPlayerDriver()->SetName(u"Jo Ridge");
    GhostCar car;
    CDUX_ReplayInfo ghost;
    ASSERT_EQ(ghost.SetData(52804, nullptr, &car.cfg, race), 1);
    unsigned int length = 0;
    unsigned char* data = static_cast<unsigned char*>(ghost.GetReplayData(&length));
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(length, 52804u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % 32, 0u);
    // The period of 251 does not divide a power of two, so data shifted by 256 bytes, for example,
    // would not match. Byte 300 holds 300 - 251 = 49 and is looked up in the block at 1908 + 300.
    for (unsigned int i = 0; i < length; ++i) data[i] = static_cast<unsigned char>(i % 251);

    // Filled with a value other than zero, so a zero field the save left out is not mistaken for
    // one it wrote.
    Bytes block(kFull, 0xEE);
    ASSERT_EQ(ghost.SaveToBuffer(block.data(), kFull), 1);
    EXPECT_EQ(Host::LoadBE32(&block[0]), 1u);
    EXPECT_EQ(static_cast<int32_t>(Host::LoadBE32(&block[4])), race->GetTrackId());
    EXPECT_EQ(Host::LoadBE32(&block[kNameCount]), 32u);
    EXPECT_EQ(Host::LoadBE32(&block[kName]), uint32_t('J') << 16);
    EXPECT_EQ(Host::LoadBE32(&block[kSplitCount]), 2u);
    EXPECT_EQ(Host::LoadBE32(&block[kFlags]), 1u);
    EXPECT_EQ(Host::LoadBE32(&block[kTextSize]), 260u);
    // The second of the five texts, 260 bytes after the first: each text takes its full size in
    // the block, however short its string is.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&block[kTexts + 260])), "Standard");
    EXPECT_EQ(Host::LoadBE32(&block[kPairCount]), 26u);
    EXPECT_EQ(Host::LoadBE32(&block[kLength]), 52804u);
    EXPECT_EQ(block[1908 + 300], 300 % 251);

    CDUX_ReplayInfo back;
    // This form of SetData reads a saved block, while the one with four arguments describes a
    // ghost from a configuration and a race.
    ASSERT_EQ(back.SetData(block.data(), kFull), 1);
    // Writing the read ghost again must give the same bytes, which also covers the fields that no
    // getter below looks at.
    EXPECT_EQ(GhostBlock(back), block);
    EXPECT_EQ(back.GetTrackId(), race->GetTrackId());
    EXPECT_EQ(back.GetCarModel(), race->GetCarModelId());
    EXPECT_EQ(back.IsWet(), race->IsWet());
    EXPECT_EQ(std::u16string(back.GetDriverName()), u"Jo Ridge");
    EXPECT_EQ(back.GetDriverLevel(), race->GetPlayerDriver()->GetLevel());
    EXPECT_EQ(back.GetDriverXP(), race->GetPlayerDriver()->GetXP());
    GhostCar rebuilt;
    // Cleared so that the values GhostCar starts with cannot pass for values filled back. This
    // wipes the damage pointer too, so it is set again before Fill and the comparison use it.
    std::memset(&rebuilt.cfg, 0, sizeof rebuilt.cfg);
    rebuilt.cfg.m_poDamageInfo = rebuilt.damage;
    back.Fill(&rebuilt.cfg);
    ExpectSameSetUp(rebuilt.cfg, car.cfg);
    EXPECT_EQ(rebuilt.cfg.m_uiFlags, 1);
}

TEST(GhostBlock, AShortBufferGetsTheHeaderOnly) {
    GhostCar car;
    const Bytes full = BaseBlock(car);
    CDUX_ReplayInfo ghost;
    ASSERT_EQ(ghost.SetData(full.data(), kFull), 1);
    // One byte too few for the whole block: the save answers 0 but has already written the 1908
    // header bytes. The replay data is left out entirely, so the filler still stands from byte
    // 1908 to the end.
    Bytes shorter(kFull - 1, 0x11);
    EXPECT_EQ(ghost.SaveToBuffer(shorter.data(), kFull - 1), 0);
    EXPECT_TRUE(std::equal(full.begin(), full.begin() + 1908, shorter.begin()));
    EXPECT_EQ(shorter[1908], 0x11);
    EXPECT_EQ(shorter.back(), 0x11);
    // Too small even for the header, so nothing is written. The version word would start with a
    // zero byte, so the filler in the first byte shows this.
    Bytes tiny(100, 0x11);
    EXPECT_EQ(ghost.SaveToBuffer(tiny.data(), 100), 0);
    EXPECT_EQ(tiny[0], 0x11);
}

// Counts other than the ghost's own: more is read up to the field and the rest skipped,
// fewer (or none) leave the rest of the field empty; every later field is read in place.
TEST(GhostBlock, CountsOfOtherCapacities) {
    GhostCar car;
    const Bytes base = BaseBlock(car);
    Bytes name31 = base;
    // All 32 units get a letter, with no terminator among them: unit 25 is 'z', unit 26 is 'a'
    // again and unit 31 is 'f'.
    for (unsigned int i = 0; i < 32; ++i) Host::StoreBE32(&name31[kName + 4 * i], uint32_t('a' + i % 26) << 16);
    Bytes extraUnits(32, 0);
    extraUnits[0] = 'Z';
    // Eight more units of 4 bytes go in behind the first 32, which makes the 40 stored in the
    // count. The first extra byte is not zero, so it would show if it were taken for part of the
    // next field.
    Bytes name40 = Splice(name31, kName + 128, 0, extraUnits);
    Host::StoreBE32(&name40[kNameCount], 40);
    Bytes expect40 = name31;
    Host::StoreBE32(&expect40[kName + 4 * 31], 0);  // 31 characters kept, terminated

    // The expected blocks keep the ghost's own counts (32, 2, 260 and 26) whatever count was read,
    // since a save writes its fields at their full size.
    const struct {
        const char* name;
        Bytes block;
        Bytes expected;  // the block the read ghost writes
    } kCases[] = {
        {"a name of 40 units", name40, expect40},
        {"no name", [&] {
             Bytes b = Splice(base, kName, 128, {});
             Host::StoreBE32(&b[kNameCount], 0);
             return b;
         }(), [&] {
             Bytes e = base;
             std::memset(&e[kName], 0, 128);
             return e;
         }()},
        {"three splits", [&] {
             // The third split goes in at 172, behind the ghost's two. It is skipped, so the
             // expected block is the unchanged base.
             Bytes b = Splice(base, kSplits + 8, 0, Bytes(4, 0x42));
             Host::StoreBE32(&b[kSplitCount], 3);
             return b;
         }(), base},
        {"no splits", [&] {
             Bytes b = Splice(base, kSplits, 8, {});
             Host::StoreBE32(&b[kSplitCount], 0);
             return b;
         }(), [&] {
             Bytes e = base;
             std::memset(&e[kSplits], 0, 8);
             return e;
         }()},
        {"texts of size 0", [&] {
             // One size holds for all five texts, so a size of 0 takes away 5 * 260 = 1300 bytes.
             Bytes b = Splice(base, kTexts, 1300, {});
             Host::StoreBE32(&b[kTextSize], 0);
             return b;
         }(), [&] {
             Bytes e = base;
             std::memset(&e[kTexts], 0, 1300);
             return e;
         }()},
        {"27 pairs", [&] {
             // The extra pair lands at 1904, just before the replay length. If it were not
             // skipped, the length would be read as 0x42424242.
             Bytes b = Splice(base, kPairs + 208, 0, Bytes(8, 0x42));
             Host::StoreBE32(&b[kPairCount], 27);
             return b;
         }(), base},
        {"no pairs", [&] {
             Bytes b = Splice(base, kPairs, 208, {});
             Host::StoreBE32(&b[kPairCount], 0);
             return b;
         }(), [&] {
             Bytes e = base;
             std::memset(&e[kPairs], 0, 208);
             return e;
         }()},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        CDUX_ReplayInfo ghost;
        ASSERT_EQ(ghost.SetData(c.block.data(), static_cast<unsigned int>(c.block.size())), 1);
        // The whole block is compared, so a field read at a wrong offset after the changed one
        // would show as well.
        EXPECT_EQ(GhostBlock(ghost), c.expected);
        // Names and texts always end.
        EXPECT_LT(std::u16string(ghost.GetDriverName()).size(), 32u);
    }
    // A text of size 0 fills back as an empty text.
    CDUX_ReplayInfo ghost;
    Bytes noTexts = Splice(base, kTexts, 1300, {});
    Host::StoreBE32(&noTexts[kTextSize], 0);
    ASSERT_EQ(ghost.SetData(noTexts.data(), static_cast<unsigned int>(noTexts.size())), 1);
    // GhostCar sets up its own configuration, so Fill has to write the empty texts over it rather
    // than leave them out.
    GhostCar filled;
    ghost.Fill(&filled.cfg);
    EXPECT_STREQ(filled.cfg.m_szCarName, "");
    EXPECT_STREQ(filled.cfg.m_szModelFile, "");
}

// Refused blocks answer 0 and leave the ghost empty, whatever it held before.
TEST(GhostBlock, RefusedBlocksLeaveTheGhostEmpty) {
    GhostCar car;
    const Bytes base = BaseBlock(car);
    auto with = [&](unsigned int at, uint32_t value) {
        // Changes one word of an otherwise good block, so that word alone is the reason for the
        // refusal.
        Bytes b = base;
        Host::StoreBE32(&b[at], value);
        return b;
    };
    // The wrapping counts pass a size check made on a 32-bit product: 0x40000001 * 4 is 2^32 + 4
    // and leaves 4, 0x33333334 * 5 also leaves 4, and 0x20000001 * 8 leaves 8. The size must also
    // match exactly, so a replay part one byte too long is refused like one too short.
    const struct {
        const char* name;
        Bytes block;
    } kCases[] = {
        {"a replay length of 52803", with(kLength, 52803)},
        {"a replay part a byte short", Bytes(base.begin(), base.end() - 1)},
        {"a replay part a byte long", [&] {
             Bytes b = base;
             b.push_back(0);
             return b;
         }()},
        {"version 2", with(0, 2)},
        {"a name count of 0x7FFFFFFF", with(kNameCount, 0x7FFFFFFF)},
        {"a name count whose bytes wrap to 4", with(kNameCount, 0x40000001)},
        {"a split count of 0x7FFFFFFF", with(kSplitCount, 0x7FFFFFFF)},
        {"a text size of 0x7FFFFFFF", with(kTextSize, 0x7FFFFFFF)},
        {"a text size whose five texts wrap to 4 bytes", with(kTextSize, 0x33333334)},
        {"a pair count whose bytes wrap to 8", with(kPairCount, 0x20000001)},
        {"the header alone", Bytes(base.begin(), base.begin() + 1908)},
        {"a header cut short", Bytes(base.begin(), base.begin() + 500)},
        {"nothing", Bytes()},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        CDUX_ReplayInfo ghost;
        // Loaded with a good block first, so the emptiness checked afterwards comes from the
        // refusal and not from a new object.
        ASSERT_EQ(ghost.SetData(base.data(), kFull), 1);
        EXPECT_EQ(ghost.SetData(c.block.data(), static_cast<unsigned int>(c.block.size())), 0);
        ExpectEmpty(ghost);
    }
    CDUX_ReplayInfo ghost;
    EXPECT_EQ(ghost.SetData(nullptr, kFull), 0);
    ExpectEmpty(ghost);
}

TEST(GhostTimes, LapAndSplitsInMinutesSecondsAndMilliseconds) {
    // 83.456 is one minute and 23.456 seconds; 3599.5 is 59 minutes (3540 seconds) and 59.5
    // seconds. 59.999 must stay below the minute and not round up to 1:00.
    const struct {
        float t;
        int minutes, seconds, ms;
    } kCases[] = {
        {83.456f, 1, 23, 456}, {59.999f, 0, 59, 999}, {0.0f, 0, 0, 0}, {3599.5f, 59, 59, 500},
        // Times no lap has give zeros rather than a wrapped value.
        {-3.5f, 0, 0, 0}, {std::numeric_limits<float>::quiet_NaN(), 0, 0, 0}, {1.0e30f, 0, 0, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.t);
        GhostCar car;
        car.cfg.m_fGhostBestLapTime = c.t;
        // The same time serves as lap and as second split, so both getters are held to the same
        // results.
        car.cfg.m_afGhostSplitTimes[1] = c.t;
        CDUX_ReplayInfo ghost;
        // A replay size of 0 is accepted: the times do not depend on replay data.
        ASSERT_EQ(ghost.SetData(0, nullptr, &car.cfg, nullptr), 1);
        // Values that no case expects, so even the expected zeros must have been written by the
        // call.
        unsigned char minutes = 99, seconds = 99;
        unsigned short ms = 9999;
        const float best = ghost.GetBestTime(&minutes, &seconds, &ms);
        // The time itself comes back unchanged even where its parts are zeros. NaN is not equal to
        // itself, so it needs its own check.
        EXPECT_TRUE(best == c.t || (std::isnan(best) && std::isnan(c.t)));
        EXPECT_EQ(minutes, c.minutes);
        EXPECT_EQ(seconds, c.seconds);
        EXPECT_EQ(ms, c.ms);
        minutes = seconds = 99;
        ms = 9999;
        ghost.GetPartTime(1, &minutes, &seconds, &ms);
        EXPECT_EQ(minutes, c.minutes);
        EXPECT_EQ(seconds, c.seconds);
        EXPECT_EQ(ms, c.ms);
        // Places not given are skipped.
        ghost.GetBestTime(nullptr, &seconds, nullptr);
        EXPECT_EQ(seconds, c.seconds);
    }
    GhostCar car;
    CDUX_ReplayInfo ghost;
    ghost.SetData(0, nullptr, &car.cfg, nullptr);
    EXPECT_EQ(ghost.GetPartTime(0, nullptr, nullptr, nullptr), 27.5f);
    // The ghost has two splits, so index 2 is past the last one and gives 0.
    EXPECT_EQ(ghost.GetPartTime(2, nullptr, nullptr, nullptr), 0.0f);
}

// The seeds of the ghost block's fuzz target: a full block, and one whose name count is
// larger than the ghost's name.
TEST(GhostBlock, FuzzSeeds) {
    GhostCar car;
    const Bytes base = BaseBlock(car);
    Bytes name40 = Splice(base, kName + 128, 0, Bytes(32, 0));
    Host::StoreBE32(&name40[kNameCount], 40);
    // Built from the range rather than from a pointer, so the string keeps the zero bytes inside
    // the block.
    TestSupport::MatchSeed("ghost_block", "full", std::string(base.begin(), base.end()));
    TestSupport::MatchSeed("ghost_block", "name40", std::string(name40.begin(), name40.end()));
}
