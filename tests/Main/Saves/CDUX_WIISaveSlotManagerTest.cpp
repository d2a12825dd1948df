// The slot manager in memory: the image it builds and its size, saving a career and a
// ghost into a slot and what the headers show, an image read back into the career, the
// veteran medals, version-1 images, and slot operations without a valid choice.
#include <gtest/gtest.h>

#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_Talent.h"
#include "Main/Model/CDUXSettings.h"
#include "tests/Main/Saves/SlotRig.h"
#include "tests/Support/NoAlignedBlocks.h"

using SavesTest::Bytes;
using SavesTest::Image;
using SavesTest::SaveTime;
using Slots = CDUX_WIISaveSlotManager;
namespace H = SlotHeader;

namespace {

// The first test spells the same size out as 54712 in its sum, so a changed constant makes that
// test fail instead of passing unseen.
constexpr uint32_t kGhost = Slots::kGhostDataSize;

// GoogleTest makes a new fixture for each test, so no test inherits an image, a chosen slot or a
// changed career from the one before it.
class SlotManager : public SavesTest::SlotRig {
protected:
    // These options hang on the model's settings, not on the career object, so the tests set them
    // back by hand next to Career().Reset().
    CDUXSettings::SGameOptionsCfg& Game() { return *model.GetSettings()->GetGameOptionsCfg(); }
    // A career unlike a new one, with options and tips of its own.
    void ChangeCareer() {
        // IncXP adds to the XP already there, so the tests compare with GetXP() and not with 4321.
        CQW_RPG_Driver& player = *Career().GetPlayerDriver();
        player.SetName(u"Rosa Ortega");
        player.IncXP(4321);
        player.SetTalent(Career().GetTalents()->GetTalent(0));
        Career().GetDynastyMode()->SetCurSeasonType(2);
        Game().iSpeedUnitInKmh = 1;
        Game().bAbs = 1;
        model.GetSettings()->GetAudioOptionsCfg()->iMusicVolume = 3;
        model.SetTipDialogAlreadyShown(4, true);
        // 42.5 has an exact float value, which lets later tests compare the lap time with
        // EXPECT_EQ after it has gone through a save block.
        Career().GetTrackRecords()->GetRecord(0)->fLapTime = 42.5f;
    }
    // The Veteran Season races of a championship.
    std::vector<int> VeteranRaces(int championship) {
        std::vector<int> ids;
        const CQW_RPG_DynastyMode& d = *Career().GetDynastyMode();
        // Mode 0 and modality 3 stay fixed and only the championship varies. A championship
        // without such events gives an empty list, and e stays below the count, so the race looked
        // up is used without a null check.
        for (int e = 0; e < d.GetNOfEventsForModality(0, 3, championship, 0, 0); ++e)
            ids.push_back(d.GetRaceByModeAndEventId(0, 3, championship, 0, 0, e)->GetId());
        return ids;
    }
};

}  // namespace

TEST_F(SlotManager, AnEmptyManagersSizeIsThatOfTheImageItBuilds) {
    // GetFileVersion() answers the image's size in bytes. It is asked before anything is built,
    // and the same number has to come back once the image exists, because callers size their
    // buffers by it.
    const uint32_t size = slots.GetFileVersion();
    EXPECT_EQ(slots.GetNOfSlots(), 5u);
    EXPECT_EQ(slots.GetNOfGhosts(), 8u);
    EXPECT_FALSE(slots.IsLoaded());
    // The buffer is large enough, so the 0 comes from the missing image and not from a lack of
    // room.
    EXPECT_EQ(slots.CopyToBuffer(Bytes(size).data()), 0);  // nothing to write yet

    ASSERT_EQ(slots.FillWithEmptyData(), 1);
    EXPECT_TRUE(slots.IsLoaded());
    EXPECT_EQ(slots.GetFileVersion(), size);
    const Image image = Written(slots);
    const uint32_t career = static_cast<uint32_t>(CDUX_SaveGame002(model).GetBufferSize());
    EXPECT_EQ(image.career, career);
    // In order: version word, settings block, slot count, five slots of a 184-byte header and a
    // career block, ghost count, eight ghosts of a 200-byte header and 54712 bytes, checksum. The
    // ghosts alone take 8 * 54912 = 439296 bytes.
    EXPECT_EQ(size, 4 + SettingsBlock().size() + 4 + 5 * (184 + career) + 4 + 8 * (200 + 54712) + 4);
    EXPECT_EQ(Host::LoadBE32(&image.bytes[0]), 2u);
    EXPECT_EQ(Bytes(image.bytes.begin() + 4, image.bytes.begin() + 4 + image.settings), SettingsBlock());
    for (uint32_t i = 0; i < 5; ++i) {
        const unsigned char* h = &image.bytes[image.SlotHeader(i)];
        // An empty slot already has the current block version and the full block size in its
        // header. Only the used byte tells it from a saved one.
        EXPECT_EQ(h[H::kUsed], 0);
        EXPECT_EQ(H::GetInt(h, H::kBlockVersion), 2);
        EXPECT_EQ(H::GetDataSize(h), career);
    }
    EXPECT_EQ(Host::LoadBE32(&image.bytes[image.GhostCount()]), 8u);
    for (uint32_t k = 0; k < 8; ++k) {
        const unsigned char* h = &image.bytes[image.GhostHeader(k)];
        EXPECT_EQ(H::GetInt(h, H::kBlockVersion), 1);
        EXPECT_EQ(H::GetDataSize(h), kGhost);
        // An unused ghost has no track or car, marked by -1, and a lap of 99:99.999, which no real
        // lap can equal since seconds stop at 59.
        EXPECT_EQ(H::GetInt(h, H::kTrack), -1);
        EXPECT_EQ(H::GetInt(h, H::kCar), -1);
        EXPECT_EQ(h[H::kLapMinutes], 99);
        EXPECT_EQ(h[H::kLapSeconds], 99);
        EXPECT_EQ(Host::LoadBE16(h + H::kLapMilliseconds), 999);
    }
    // Index 8 is one past the last ghost, so its block position is where the ghosts end. Just the
    // four checksum bytes may follow.
    EXPECT_EQ(image.GhostBlock(8) + 4, image.bytes.size());
    // The checksum covers every byte before its own position and is stored high byte first, like
    // the other words of the image.
    EXPECT_EQ(Host::LoadBE32(&image.bytes[image.Checksum()]), SaveChecksum(image.bytes.data(), image.Checksum()));
}

TEST_F(SlotManager, SavingIntoAnEmptyManagerBuildsTheImageAndFillsTheChosenSlotsHeader) {
    ChangeCareer();
    const CQW_RPG_Talent* talent = Career().GetPlayerDriver()->GetTalent();
    ASSERT_NE(talent, nullptr);
    struct Case {
        int season;
        int storedSeason;
        bool withTalent;
    } cases[] = {{2, 2, true}, {5, 3, false}, {3, 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.season);
        // Without an image each round has to build one inside SaveCurrentGame. It also clears the
        // slot filled by the round before, which would otherwise hide a save that did nothing.
        slots.Uninit();
        Career().GetDynastyMode()->SetCurSeasonType(c.season);
        Career().GetPlayerDriver()->SetTalent(c.withTalent ? Career().GetTalents()->GetTalent(0) : nullptr);
        Choose(Slots::eLK_Drivers, 2);
        ASSERT_EQ(slots.SaveCurrentGame(SaveTime()), 1);
        EXPECT_TRUE(slots.IsLoaded());
        EXPECT_EQ(slots.GetLastGameSlot(), 2);
        for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(slots.GetSlotHeader(i)[H::kUsed], i == 2 ? 1 : 0) << i;
        const unsigned char* h = slots.GetSlotHeader(2);
        // The expected numbers are the parts of the fixed time from SaveTime(). They sit in fields
        // of one, two and four bytes, and the literal offsets pin the stored layout: a field moved
        // or written in another width fails here.
        EXPECT_EQ(h[12], 14);
        EXPECT_EQ(H::GetInt(h, 16), 3);
        EXPECT_EQ(h[20], 0x07);
        EXPECT_EQ(h[21], 0xD9);
        EXPECT_EQ(H::GetInt(h, 24), 6);
        EXPECT_EQ(h[28], 9);
        EXPECT_EQ(h[29], 5);
        EXPECT_EQ(h[30], 7);
        EXPECT_EQ(Host::LoadBE16(h + 32), 321);
        // The extra unit is for the terminating zero, which a name of full length needs as well.
        QWchar name[H::kNameUnits + 1];
        H::GetName(h, name);
        EXPECT_EQ(std::u16string(name), u"Rosa Ortega");
        EXPECT_EQ(h[164], 1);
        EXPECT_EQ(H::GetInt(h, 168), c.storedSeason);
        EXPECT_EQ(H::GetInt(h, 172), Career().GetPlayerDriver()->GetXP());
        EXPECT_EQ(H::GetInt(h, 176), Career().GetPlayerDriver()->GetLevel());
        // The header keeps the talent as its text row and not as a list index. A driver without a
        // talent gets -1, because the row is read as a plain number.
        EXPECT_EQ(H::GetInt(h, 180), c.withTalent ? talent->iTextRow : -1);
        // The career is serialised again for this comparison, so nothing may change it between the
        // save and this line.
        EXPECT_EQ(Bytes(slots.GetSlotBlock(2), slots.GetSlotBlock(2) + H::GetDataSize(h)), CareerBlock());
    }
}

TEST_F(SlotManager, SavingAGhostStoresItsBlockRaceAndBestLap) {
    // The best ghost has to exist before the save, since SaveCurrentGhost answers 0 without one.
    MakeBestGhost();
    Career().GetPlayerDriver()->IncXP(900);
    Choose(Slots::eLK_Ghosts, 1);
    ASSERT_EQ(slots.SaveCurrentGhost(SaveTime()), 1);
    EXPECT_EQ(slots.GetLastGhostSlot(), 1);
    const unsigned char* h = slots.GetGhostHeader(1);
    EXPECT_EQ(h[H::kUsed], 1);
    EXPECT_EQ(slots.GetGhostHeader(0)[H::kUsed], 0);
    EXPECT_EQ(H::GetInt(h, H::kBlockVersion), 1);
    EXPECT_EQ(H::GetDataSize(h), kGhost);
    EXPECT_EQ(h[12], 14);
    EXPECT_EQ(h[164], 1);
    // The lap is 1:23.456, split into a minute byte, a second byte and a two-byte millisecond
    // count.
    EXPECT_EQ(h[193], 1);
    EXPECT_EQ(h[194], 23);
    EXPECT_EQ(Host::LoadBE16(h + 196), 456);
    EXPECT_EQ(H::GetInt(h, H::kTrack), ghosts.GetBestReplayInfo()->GetTrackId());
    EXPECT_EQ(H::GetInt(h, H::kCar), ghosts.GetBestReplayInfo()->GetCarModel());
    EXPECT_EQ(H::GetInt(h, 172), Career().GetPlayerDriver()->GetXP());
    // Season and talent stay 0 in a ghost's header, although the driver's XP is filled in just as
    // for a career. A talent of 0 here therefore does not mean the -1 of a driver without one.
    EXPECT_EQ(H::GetInt(h, 168), 0);
    EXPECT_EQ(H::GetInt(h, 180), 0);
    const Bytes block = SavesTest::GhostBlock(*ghosts.GetBestReplayInfo());
    ASSERT_EQ(block.size(), kGhost);
    EXPECT_EQ(Bytes(slots.GetGhostBlock(1), slots.GetGhostBlock(1) + kGhost), block);

    // Loaded back, the ghost is the one saved.
    CDUX_GhostManager others(&Career());
    // The reader gets a ghost manager of its own, so the ghost found there can only have come
    // through the image and not from the one still held in ghosts.
    Slots reader(model, &others);
    const Image image = Written(slots);
    ASSERT_EQ(reader.ReadFromBuffer(image.bytes.data(), static_cast<uint32_t>(image.bytes.size())), 1);
    reader.SetListKind(Slots::eLK_Ghosts);
    reader.SetCurrentIndex(1);
    ASSERT_EQ(reader.LoadGhost(), 1);
    EXPECT_EQ(reader.GetLastGhostSlot(), 1);
    ASSERT_NE(others.GetLoadedReplayInfo(), nullptr);
    EXPECT_EQ(SavesTest::GhostBlock(*others.GetLoadedReplayInfo()), block);
}

TEST_F(SlotManager, AnImageReadByAFreshManagerGivesBackTheCareerAndOptions) {
    ChangeCareer();
    const Bytes career = CareerBlock();
    const Bytes settings = SettingsBlock();
    const int8_t speedUnit = Game().iSpeedUnitInKmh;
    Choose(Slots::eLK_Drivers, 3);
    ASSERT_EQ(slots.SaveCurrentGame(SaveTime()), 1);
    const Image image = Written(slots);

    // Another run: a new career, other options.
    Career().Reset();
    Game().iSpeedUnitInKmh = 0;
    Game().bAbs = 0;
    model.ClearTipDialogs();
    Career().GetTrackRecords()->GetRecord(0)->fLapTime = 99.0f;
    // If the career still matched here, the equality after loading would prove nothing.
    ASSERT_NE(CareerBlock(), career);

    CDUX_GhostManager others(&Career());
    Slots reader(model, &others);
    ASSERT_EQ(reader.ReadFromBuffer(image.bytes.data(), static_cast<uint32_t>(image.bytes.size())), 1);
    EXPECT_TRUE(reader.IsLoaded());
    EXPECT_FALSE(reader.WasReset());
    EXPECT_EQ(reader.GetFileVersion(), image.bytes.size());
    // The flow reads the settings block first, then the chosen profile.
    ASSERT_EQ(CDUX_SaveSetting002(model).ReadFromBytes(reader.GetSettingsBuffer(), reader.GetSettingsSize()), 1);
    reader.SetListKind(Slots::eLK_Drivers);
    reader.SetCurrentIndex(3);
    ASSERT_EQ(reader.LoadGame(), 1);
    EXPECT_EQ(reader.GetLastGameSlot(), 3);
    EXPECT_EQ(CareerBlock(), career);  // the driver's record, the options and tips among it
    EXPECT_EQ(SettingsBlock(), settings);
    // Options and tips were cleared above, so finding them again shows that the saved blocks
    // brought them back.
    EXPECT_EQ(Game().iSpeedUnitInKmh, speedUnit);
    EXPECT_EQ(Career().GetTrackRecords()->GetRecord(0)->fLapTime, 42.5f);
    EXPECT_TRUE(model.IsTipDialogAlreadyShown(4));
    // Written again, the image is the same.
    EXPECT_EQ(Written(reader).bytes, image.bytes);
}

TEST_F(SlotManager, LoadingAProfileSetsTheVeteranMedalsFromItsCareer) {
    // The sample career's Veteran races are in championships 0 and 1; it has no Hidden
    // one (the Hidden race's count is shown by the game model's own test).
    std::vector<int> veteran;
    for (int c = 0; c <= 5; ++c)
        for (int id : VeteranRaces(c)) veteran.push_back(id);
    // With a single race, "all but one" would be the same as "none".
    ASSERT_GT(veteran.size(), 1u);
    struct Case {
        const char* what;
        size_t medalled;  // the first so many Veteran races
        bool flags;
    } cases[] = {{"none", 0, false}, {"all but one", veteran.size() - 1, false}, {"every one", veteran.size(), true}};
    // Case i goes into driver slot i. With six races, for example, the three profiles would hold
    // 0, 5 and 6 medals, and only the last has both flags set.
    for (size_t i = 0; i < std::size(cases); ++i) {
        Career().Reset();
        for (size_t k = 0; k < cases[i].medalled; ++k) Career().GetPlayerDriver()->AddMedaledRace(veteran[k]);
        Choose(Slots::eLK_Drivers, static_cast<int32_t>(i));
        ASSERT_EQ(slots.SaveCurrentGame(SaveTime()), 1);
    }
    Career().Reset();
    // Loaded in turn, each profile sets both flags from its own medals.
    for (int pass = 0; pass < 2; ++pass) {
        // Over two passes the flags run false, false, true, false, false, true. The step from the
        // last profile back to the first shows that a load also clears flags set by an earlier
        // one.
        for (size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(cases[i].what);
            Choose(Slots::eLK_Drivers, static_cast<int32_t>(i));
            ASSERT_EQ(slots.LoadGame(), 1);
            EXPECT_EQ(model.HasVeteranMedals(), cases[i].flags);
            EXPECT_EQ(model.HasVeteranMedalsWithHidden(), cases[i].flags);
        }
    }
}

TEST_F(SlotManager, AProfileWhoseCareerWasNeverSavedLoadsAndChangesNothing) {
    ASSERT_EQ(slots.FillWithEmptyData(), 1);
    Image image = Written(slots);
    image.bytes[image.SlotHeader(1) + H::kUsed] = 1;  // a profile made, its career not saved
    // The checksum has to be made anew after an edit of the bytes, or the image would be refused
    // as damaged.
    image.Seal();
    // The career is changed after the image was written, so a load that wrongly read the slot's
    // empty block would show.
    ChangeCareer();
    const Bytes career = CareerBlock();
    ASSERT_EQ(slots.ReadFromBuffer(image.bytes.data(), static_cast<uint32_t>(image.bytes.size())), 1);
    Choose(Slots::eLK_Drivers, 1);
    EXPECT_EQ(slots.LoadGame(), 1);
    EXPECT_EQ(slots.GetLastGameSlot(), 1);
    EXPECT_EQ(CareerBlock(), career);
    // An unused slot does not load at all.
    Choose(Slots::eLK_Drivers, 0);
    EXPECT_EQ(slots.LoadGame(), 0);
    // A failed load does not leave the earlier slot 1 standing as the last one; it goes back to
    // -1.
    EXPECT_EQ(slots.GetLastGameSlot(), -1);
}

TEST_F(SlotManager, AVersion1ImageLoadsAndIsRewrittenAsVersion2) {
    ChangeCareer();
    const Bytes settings1 = SavesTest::Write(*std::make_unique<CDUX_SaveSetting001>(model), 0);
    const Bytes career1 = SavesTest::Write(*std::make_unique<CDUX_SaveGame001>(model), 0);
    const Bytes career2 = CareerBlock();
    // One slot with its version-1 block, no ghost.
    Bytes header(H::kSlotSize);
    H::MakeEmptySlot(header.data());
    header[H::kUsed] = 1;
    header[H::kDataPresent] = 1;
    H::SetInt(header.data(), H::kBlockVersion, 1);
    H::SetDataSize(header.data(), static_cast<uint32_t>(career1.size()));
    // This image has one slot and no ghost, so the reader has to follow the counts stored in it
    // and not expect five and eight.
    const Bytes bytes = SavesTest::Assemble(1, settings1, {{header, career1}}, {});

    Career().Reset();
    ASSERT_EQ(slots.ReadFromBuffer(bytes.data(), static_cast<uint32_t>(bytes.size())), 1);
    EXPECT_EQ(slots.GetSettingsVersion(), 1u);
    EXPECT_EQ(slots.GetFileVersion(), bytes.size());
    // Reading alone converts nothing: written back, the version-1 image is the same byte for byte.
    EXPECT_EQ(Written(slots).bytes, bytes);
    ASSERT_EQ(CDUX_SaveSetting001(model).ReadFromBytes(slots.GetSettingsBuffer(), slots.GetSettingsSize()), 1);
    Choose(Slots::eLK_Drivers, 0);
    ASSERT_EQ(slots.LoadGame(), 1);
    EXPECT_EQ(SavesTest::Write(*std::make_unique<CDUX_SaveGame001>(model), 0), career1);
    EXPECT_EQ(Career().GetTrackRecords()->GetRecord(0)->fLapTime, 42.5f);

    // The conversion happens on saving, part by part: this call renews the settings block, and the
    // slot keeps its old block until its own save below.
    ASSERT_EQ(slots.SaveSettings(), 1);
    EXPECT_EQ(slots.GetSettingsVersion(), 2u);
    EXPECT_EQ(Bytes(slots.GetSettingsBuffer(), slots.GetSettingsBuffer() + slots.GetSettingsSize()), SettingsBlock());
    // Saved again, the version-1 slot gets a block of the version-2 size.
    ASSERT_EQ(slots.SaveCurrentGame(SaveTime()), 1);
    EXPECT_EQ(H::GetInt(slots.GetSlotHeader(0), H::kBlockVersion), 2);
    EXPECT_EQ(H::GetDataSize(slots.GetSlotHeader(0)), career2.size());
    const Image image = Written(slots);
    EXPECT_EQ(Host::LoadBE32(image.bytes.data()), 2u);
    Slots reader(model, &ghosts);
    ASSERT_EQ(reader.ReadFromBuffer(image.bytes.data(), static_cast<uint32_t>(image.bytes.size())), 1);
    // The contents are compared with the career as it stands after the version-1 load. Only the
    // size is taken from career2, which was written before that load.
    EXPECT_EQ(Bytes(reader.GetSlotBlock(0), reader.GetSlotBlock(0) + career2.size()), CareerBlock());
}

TEST_F(SlotManager, SlotOperationsWithoutAValidChoiceAnswer0AndChangeNothing) {
    MakeBestGhost();
    struct Choice {
        int32_t kind;
        int32_t index;
    } driverChoices[] = {{0, 0}, {2, 0}, {1, -1}, {1, 5}}, ghostChoices[] = {{0, 0}, {1, 0}, {2, -1}, {2, 8}};
    for (bool loaded : {false, true}) {
        SCOPED_TRACE(loaded ? "loaded" : "empty");
        slots.Uninit();
        if (loaded) {
            ASSERT_EQ(slots.FillWithEmptyData(), 1);
        }
        // An empty manager has no image to write, so there is nothing to compare in that round
        // beyond IsLoaded().
        const Bytes before = loaded ? Written(slots).bytes : Bytes();
        auto unchanged = [&] {
            EXPECT_EQ(slots.IsLoaded(), loaded);
            if (loaded) {
                EXPECT_EQ(Written(slots).bytes, before);
            }
        };
        for (const Choice& c : driverChoices) {
            SCOPED_TRACE(testing::Message() << "driver list " << c.kind << " index " << c.index);
            Choose(c.kind, c.index);
            // In the empty round this also checks that a refused save does not build an image,
            // which a save with a valid choice would do.
            EXPECT_EQ(slots.SaveCurrentGame(SaveTime()), 0);
            unchanged();
            EXPECT_EQ(slots.LoadGame(), 0);
            EXPECT_EQ(slots.GetLastGameSlot(), -1);
            unchanged();
        }
        for (const Choice& c : ghostChoices) {
            SCOPED_TRACE(testing::Message() << "ghost list " << c.kind << " index " << c.index);
            Choose(c.kind, c.index);
            EXPECT_EQ(slots.SaveCurrentGhost(SaveTime()), 0);
            unchanged();
            EXPECT_EQ(slots.LoadGhost(), 0);
            EXPECT_EQ(slots.GetLastGhostSlot(), -1);
            unchanged();
        }
    }
    // A valid ghost slot without a best ghost.
    ghosts.Reset();
    // The last round left the manager loaded, so the slot itself is valid and only the missing
    // ghost can cause the 0.
    Choose(Slots::eLK_Ghosts, 0);
    EXPECT_EQ(slots.SaveCurrentGhost(SaveTime()), 0);
    EXPECT_EQ(slots.GetGhostHeader(0)[H::kUsed], 0);
}

TEST_F(SlotManager, AGhostSlotWithoutMemoryForItsNewBlockKeepsTheImage) {
    MakeBestGhost();
    // Ghost 0 read with a larger size needs a block of the usual size to be saved into.
    ASSERT_EQ(slots.FillWithEmptyData(), 1);
    Image image = Written(slots);
    image.bytes[image.GhostHeader(0) + H::kUsed] = 1;
    // Header and bytes have to grow together: the size becomes 54712 + 8 = 54720, and the eight
    // bytes go in where ghost 1's block begins, which is the end of ghost 0's.
    image.Set32(image.GhostHeader(0) + H::kDataSize, kGhost + 8);
    image.bytes.insert(image.bytes.begin() + static_cast<long>(image.GhostBlock(1)), 8, 0x5A);
    image.Seal();
    ASSERT_EQ(slots.ReadFromBuffer(image.bytes.data(), static_cast<uint32_t>(image.bytes.size())), 1);
    const Bytes before = Written(slots).bytes;
    Choose(Slots::eLK_Ghosts, 0);
    {
        // Allocation fails only within this block. The same save is tried again after it and has
        // to succeed.
        TestSupport::NoAlignedBlocks failing;
        EXPECT_EQ(slots.SaveCurrentGhost(SaveTime()), 0);
    }
    EXPECT_TRUE(slots.IsLoaded());
    // The old, larger block must still be in place, so it may be given up only once the new one
    // has been obtained.
    EXPECT_EQ(Written(slots).bytes, before);
    // With memory it is saved at the usual size.
    ASSERT_EQ(slots.SaveCurrentGhost(SaveTime()), 1);
    EXPECT_EQ(H::GetDataSize(slots.GetGhostHeader(0)), kGhost);
}
