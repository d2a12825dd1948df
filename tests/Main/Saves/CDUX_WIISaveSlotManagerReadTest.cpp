// The reader of the save file: damaged, cut and oversized images refused as a whole
// (nothing read past the bytes given: each image lies in a heap block of exactly its
// length), bytes after the checksum ignored, no slots accepted, the ghost sizes a reader
// puts right, and the fuzz seeds.
#include <gtest/gtest.h>

#include <functional>

#include "tests/Main/Saves/SlotRig.h"
#include "tests/Support/FuzzSeeds.h"

using SavesTest::Bytes;
using SavesTest::Image;
using SavesTest::Part;
using SavesTest::SaveTime;
using Slots = CDUX_WIISaveSlotManager;
namespace H = SlotHeader;

namespace {

constexpr uint32_t kGhost = Slots::kGhostDataSize;

class SaveReader : public SavesTest::SlotRig {
protected:
    // An image holding a saved career in slot 2 and a saved ghost in slot 1.
    Image Saved() {
        MakeBestGhost();
        Career().GetPlayerDriver()->SetName(u"Ines");
        Choose(Slots::eLK_Drivers, 2);
        EXPECT_EQ(slots.SaveCurrentGame(SaveTime()), 1);
        Choose(Slots::eLK_Ghosts, 1);
        EXPECT_EQ(slots.SaveCurrentGhost(SaveTime()), 1);
        return Written(slots);
    }
    // Reads bytes from a block of exactly their size.
    int Read(Slots& m, const Bytes& bytes) {
        std::unique_ptr<unsigned char[]> exact(new unsigned char[bytes.size() ? bytes.size() : 1]);
        std::copy(bytes.begin(), bytes.end(), exact.get());
        return m.ReadFromBuffer(exact.get(), static_cast<uint32_t>(bytes.size()));
    }
    // A manager holding the good image reads bytes: refused, empty, reset flag set.
    void ExpectRefused(const Image& good, const Bytes& bytes) {
        Slots m(model, &ghosts);
        ASSERT_EQ(Read(m, good.bytes), 1);
        EXPECT_EQ(Read(m, bytes), 0);
        EXPECT_FALSE(m.IsLoaded());
        EXPECT_TRUE(m.WasReset());
        EXPECT_EQ(m.GetSettingsBuffer(), nullptr);
        EXPECT_EQ(m.GetSlotHeader(0), nullptr);
        EXPECT_EQ(m.GetGhostHeader(0), nullptr);
    }
};

}  // namespace

TEST_F(SaveReader, DamagedImagesAreRefusedWhole) {
    const Image good = Saved();
    struct Case {
        const char* what;
        std::function<void(Image&)> edit;  // sealed again afterwards unless it says
        bool seal;
    } cases[] = {
        {"version 3", [](Image& i) { i.Set32(0, 3); }, true},
        {"version 0", [](Image& i) { i.Set32(0, 0); }, true},
        {"more track records than a table holds", [](Image& i) { i.Set32(4, 2501); }, true},
        {"more track records than the file holds", [](Image& i) { i.Set32(4, 2000); }, true},
        {"21 slots", [](Image& i) { i.Set32(i.SlotCount(), 21); }, true},
        {"6 slots (the blocks run into the ghosts)", [](Image& i) { i.Set32(i.SlotCount(), 6); }, true},
        {"a slot block version 0", [](Image& i) { i.Set32(i.SlotHeader(2) + H::kBlockVersion, 0); }, true},
        {"a slot block version 3", [](Image& i) { i.Set32(i.SlotHeader(0) + H::kBlockVersion, 3); }, true},
        {"a slot data size 4 over its layout's",
         [](Image& i) { i.Set32(i.SlotHeader(2) + H::kDataSize, i.career + 4); }, true},
        {"a slot data size 4 under its layout's",
         [](Image& i) { i.Set32(i.SlotHeader(4) + H::kDataSize, i.career - 4); }, true},
        {"a version-1 slot of the version-2 size",
         [](Image& i) { i.Set32(i.SlotHeader(1) + H::kBlockVersion, 1); }, true},
        {"0x7FFFFFFF ghosts", [](Image& i) { i.Set32(i.GhostCount(), 0x7FFFFFFF); }, true},
        {"9 ghosts", [](Image& i) { i.Set32(i.GhostCount(), 9); }, true},
        {"a used ghost past the end",
         [](Image& i) { i.Set32(i.GhostHeader(7) + H::kDataSize, 0xFFFFFFF0u); }, true},
        {"the checksum's last bit", [](Image& i) { i.bytes.back() ^= 1; }, false},
        {"the checksum's last bit, with bytes after it",
         [](Image& i) {
             i.bytes.back() ^= 1;
             i.bytes.insert(i.bytes.end(), 8, 0);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image bad = good;
        c.edit(bad);
        if (c.seal) bad.Seal();
        ExpectRefused(good, bad.bytes);
    }
}

// A save whose length counts a few bytes past its checksum is the player's save all the
// same: loaded, and written back without them.
TEST_F(SaveReader, BytesAfterTheChecksumAreIgnored) {
    const Image good = Saved();
    for (size_t extra : {size_t(1), size_t(4), size_t(31), size_t(32)}) {
        SCOPED_TRACE(extra);
        Bytes longer = good.bytes;
        longer.insert(longer.end(), extra, static_cast<unsigned char>(0x5A));
        Slots m(model, &ghosts);
        ASSERT_EQ(Read(m, longer), 1);
        EXPECT_TRUE(m.IsLoaded());
        EXPECT_EQ(m.GetFileVersion(), good.bytes.size());
        EXPECT_EQ(Written(m).bytes, good.bytes);
    }
}

TEST_F(SaveReader, AnImageCutAtTheEndOfAnyRegionIsRefused) {
    const Image good = Saved();
    std::vector<size_t> cuts = {0, 3, 4, good.SlotCount(), good.SlotCount() + 4, good.SlotHeader(3)};
    for (uint32_t i = 0; i <= good.slots; ++i) cuts.push_back(good.CareerBlock(i));
    cuts.push_back(good.GhostCount() + 4);
    for (uint32_t k = 0; k <= good.ghosts; ++k) cuts.push_back(good.GhostBlock(k));
    cuts.push_back(good.GhostBlock(3) + 1000);
    cuts.push_back(good.bytes.size() - 1);
    for (size_t cut : cuts) {
        SCOPED_TRACE(cut);
        ExpectRefused(good, Bytes(good.bytes.begin(), good.bytes.begin() + static_cast<long>(cut)));
    }
}

TEST_F(SaveReader, OneFlippedBitAnywhereIsRefused) {
    const Image saved = Saved();
    // Two slots and two ghosts show every region at a quarter of the size.
    Image good = saved;
    good.bytes = SavesTest::Assemble(2, SettingsBlock(), {SlotOf(1), SlotOf(2)}, {GhostOf(0), GhostOf(1)});
    good.slots = 2;
    good.ghosts = 2;
    // Every byte of the first slot header, every byte around each region's start, and a
    // byte in each stretch of 2039 elsewhere.
    std::vector<size_t> starts = {0, good.SlotCount(), good.GhostCount(), good.Checksum()};
    for (uint32_t i = 0; i < good.slots; ++i) starts.push_back(good.CareerBlock(i));
    for (uint32_t k = 0; k < good.ghosts; ++k) starts.push_back(good.GhostHeader(k));
    for (uint32_t k = 0; k < good.ghosts; ++k) starts.push_back(good.GhostBlock(k));
    for (size_t at = 0; at < good.bytes.size(); ++at) {
        bool near = at >= good.SlotHeader(0) && at < good.SlotHeader(1);
        for (size_t s : starts) near = near || (at + 8 >= s && at < s + 8);
        if (!near && at % 2039 != 0) continue;
        SCOPED_TRACE(at);
        Image bad = good;
        bad.bytes[at] ^= static_cast<unsigned char>(1u << (at % 8));
        ExpectRefused(good, bad.bytes);
        if (HasFailure()) break;
    }
}

TEST_F(SaveReader, AnImageWithoutSlotsIsAccepted) {
    Saved();
    const Image none = {SavesTest::Assemble(2, SettingsBlock(), {}, {GhostOf(1)})};
    Slots m(model, &ghosts);
    ASSERT_EQ(Read(m, none.bytes), 1);
    EXPECT_EQ(m.GetNOfSlots(), 0u);
    EXPECT_EQ(m.GetNOfGhosts(), 1u);
    EXPECT_EQ(m.GetFileVersion(), none.bytes.size());
    EXPECT_EQ(Written(m).bytes, none.bytes);
    // Nothing to choose in the driver list.
    m.SetListKind(Slots::eLK_Drivers);
    m.SetCurrentIndex(0);
    EXPECT_EQ(m.SaveCurrentGame(SaveTime()), 0);
    EXPECT_EQ(m.LoadGame(), 0);
}

TEST_F(SaveReader, GhostSizesArePutRightAndTheNextGhostIsReadFromItsOwnPlace) {
    Saved();
    // Ghost 0 of its own bytes, ghost 1 the saved one.
    Bytes own(kGhost + 100);
    for (size_t i = 0; i < own.size(); ++i) own[i] = static_cast<unsigned char>(i % 251 + 1);
    const Part next = GhostOf(1);
    struct Case {
        const char* what;
        bool used;
        uint32_t stored;
        uint32_t read;  // the size the ghost gets
    } cases[] = {
        {"the usual size", true, kGhost, kGhost},
        {"a larger used ghost keeps its size", true, kGhost + 100, kGhost + 100},
        {"a larger unused ghost takes the usual size", false, kGhost + 100, kGhost},
        {"a shorter unused ghost takes the usual size", false, 1000, kGhost},
        {"a shorter used ghost takes the usual size", true, 1000, kGhost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Part ghost = GhostOf(0);
        ghost.header[H::kUsed] = c.used;
        H::SetDataSize(ghost.header.data(), c.stored);
        ghost.block.assign(own.begin(), own.begin() + c.stored);
        const Bytes bytes = SavesTest::Assemble(2, SettingsBlock(), {SlotOf(0)}, {ghost, next});
        Slots m(model, &ghosts);
        ASSERT_EQ(Read(m, bytes), 1);
        ASSERT_EQ(H::GetDataSize(m.GetGhostHeader(0)), c.read);
        // Its own bytes, then zeros.
        Bytes want(own.begin(), own.begin() + std::min(c.stored, c.read));
        want.resize(c.read, 0);
        EXPECT_EQ(Bytes(m.GetGhostBlock(0), m.GetGhostBlock(0) + c.read), want);
        EXPECT_EQ(Bytes(m.GetGhostHeader(1), m.GetGhostHeader(1) + H::kGhostSize), next.header);
        EXPECT_EQ(Bytes(m.GetGhostBlock(1), m.GetGhostBlock(1) + kGhost), next.block);
        // Written again at the sizes read, the image reads back the same.
        const Image again = Written(m);
        EXPECT_EQ(again.bytes.size(), bytes.size() - c.stored + c.read);
        Slots other(model, &ghosts);
        ASSERT_EQ(Read(other, again.bytes), 1);
        EXPECT_EQ(Written(other).bytes, again.bytes);
    }
}

TEST_F(SaveReader, GhostsStoredShortAreRefusedBeforeTheyGrowPastTheLargestSave) {
    // 1300 empty ghosts of no bytes: 260 KB in the file, 71 MB once each has its block.
    Part empty{Bytes(H::kGhostSize), Bytes()};
    H::MakeEmptyGhost(empty.header.data());
    H::SetDataSize(empty.header.data(), 0);
    const Bytes bytes = SavesTest::Assemble(2, SettingsBlock(), {}, std::vector<Part>(1300, empty));
    ASSERT_LT(bytes.size(), 300000u);
    Slots m(model, &ghosts);
    EXPECT_EQ(Read(m, bytes), 0);
    EXPECT_FALSE(m.IsLoaded());
    EXPECT_EQ(m.GetGhostHeader(0), nullptr);
    // A few of them are read, each at the usual size.
    const Bytes few = SavesTest::Assemble(2, SettingsBlock(), {}, std::vector<Part>(3, empty));
    ASSERT_EQ(Read(m, few), 1);
    EXPECT_EQ(m.GetFileVersion(), few.size() + 3 * kGhost);
}

// Seeds of the save-file fuzz target, written by the manager: one saved profile, one
// saved ghost, a short used ghost before a short unused one, and a version-1 image.
TEST_F(SaveReader, FuzzSeeds) {
    Saved();
    Part shortGhost = GhostOf(1);
    H::SetDataSize(shortGhost.header.data(), 1000);
    shortGhost.block.resize(1000);
    Part tinyUnused = GhostOf(0);
    H::SetDataSize(tinyUnused.header.data(), 16);
    tinyUnused.block.resize(16);
    Part v1 = SlotOf(2);
    const Bytes career1 = SavesTest::Write(*std::make_unique<CDUX_SaveGame001>(model), 0);
    H::SetInt(v1.header.data(), H::kBlockVersion, 1);
    H::SetDataSize(v1.header.data(), static_cast<uint32_t>(career1.size()));
    v1.block = career1;
    const Bytes settings1 = SavesTest::Write(*std::make_unique<CDUX_SaveSetting001>(model), 0);
    const struct {
        const char* name;
        Bytes bytes;
    } seeds[] = {
        {"profile", SavesTest::Assemble(2, SettingsBlock(), {SlotOf(0), SlotOf(2)}, {})},
        {"ghost", SavesTest::Assemble(2, SettingsBlock(), {}, {GhostOf(1)})},
        {"short_ghost", SavesTest::Assemble(2, SettingsBlock(), {SlotOf(2)}, {shortGhost, tinyUnused})},
        {"version1", SavesTest::Assemble(1, settings1, {v1}, {})},
    };
    for (const auto& seed : seeds) {
        SCOPED_TRACE(seed.name);
        Slots m(model, &ghosts);
        EXPECT_EQ(Read(m, seed.bytes), 1);
        TestSupport::MatchSeed("save_file", seed.name, std::string(seed.bytes.begin(), seed.bytes.end()));
    }
}
