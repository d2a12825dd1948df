// The career block: its size on the sample career, the parts a small career shows
// (awards past the list, item padding), a write and read that restore the career and the
// profile's options, and damaged blocks refused without touching the career.
#include <gtest/gtest.h>

#include <cstring>

#include "Main/Model/CDUXSettings.h"
#include "Main/Saves/CDUX_SaveGame.h"
#include "Platform/Host/ByteOrder.h"
#include "tests/Main/Model/ModelRig.h"
#include "tests/Main/Saves/SavesRig.h"
#include "tests/Support/FuzzSeeds.h"

using SavesTest::Bytes;
using SavesTest::Read;
using SavesTest::Write;

namespace {

using Driver = CQW_RPG_Driver;

int Round4(int n) { return (n + 3) / 4 * 4; }

// Offsets of the player driver's record that the refusals damage.
constexpr unsigned int kTalentId = 72;
constexpr unsigned int kTeamId = 76;
constexpr unsigned int kWonCount = 1048;
constexpr unsigned int kMedalledCount = 1852;

class SampleCareerBlock : public SavesTest::SampleModel {
protected:
    CDUXSettings::SGameOptionsCfg& Game() { return *model.GetSettings()->GetGameOptionsCfg(); }
    CDUXSettings::SAudioOptionsCfg& Audio() { return *model.GetSettings()->GetAudioOptionsCfg(); }
    void SetOptions(int8_t v) {
        Game().iSpeedUnitInKmh = v;
        Game().iNotGhostCar = v;
        Game().bAutoTransmission = static_cast<uint8_t>(v);
        Game().bAbs = static_cast<uint8_t>(v);
        Game().bTractionControl = static_cast<uint8_t>(v);
        Game().iControllerCfg[0] = static_cast<int8_t>(v + 1);
        Game().iControllerCfg[1] = static_cast<int8_t>(v + 2);
        Audio().iMusicVolume = static_cast<int8_t>(v + 3);
        Audio().iEffectsVolume = static_cast<int8_t>(v + 4);
        Audio().iSpeakerMode = static_cast<int8_t>(v + 2);
    }
    // The option bytes as a block writes them.
    Bytes Options() {
        return Bytes{static_cast<unsigned char>(Game().iSpeedUnitInKmh), static_cast<unsigned char>(Game().iNotGhostCar),
                     Game().bAutoTransmission, Game().bAbs, Game().bTractionControl,
                     static_cast<unsigned char>(Game().iControllerCfg[0]),
                     static_cast<unsigned char>(Game().iControllerCfg[1]),
                     static_cast<unsigned char>(Audio().iMusicVolume), static_cast<unsigned char>(Audio().iEffectsVolume),
                     static_cast<unsigned char>(Audio().iSpeakerMode)};
    }
    // Changes every part of the career a block holds, the options and the career tips.
    void ChangeCareer() {
        Driver& player = *Career().GetPlayerDriver();
        player.SetName(u"Somebody Else");
        player.IncXP(5000);
        CQW_RPG_Opponents& opponents = *Career().GetOpponents();
        opponents.GetOpponent(opponents.GetPermanentId(0))->IncXP(777);
        opponents.SetLineUp(0, opponents.GetPermanentId(2));
        opponents.SetLineUp(6, -1);
        Career().GetDynastyMode()->SetCurEquipedCarId(2);
        for (int i = 0; i < Career().GetSpecialEvents()->GetNOfItems(); ++i)
            Career().GetSpecialEvents()->GetItem(i)->bPending = i % 2 == 0;
        for (int t = 0; t < Career().GetTeams()->GetNOfTeams(); ++t) {
            CQW_RPG_Team& team = *Career().GetTeams()->GetTeam(t);
            team.aiTimesInPos[1] = t + 3;
            team.iRaces = 2 * t;
            team.bOnGrid = t % 3 == 0;
            team.iColor = t + 1;
        }
        for (int i = 0; i < Career().GetDUXItems()->GetNOfItems(); ++i) Career().GetDUXItems()->GetItemAt(i)->bNew = i % 3 == 0;
        SetOptions(0);
        model.ClearTipDialogs();
        model.SetTipDialogAlreadyShown(9, true);
    }
};

}  // namespace

TEST_F(SampleCareerBlock, SizeOfEachVersion) {
    int k = 0;
    for (int id = 1; id <= Career().GetOpponents()->GetNOfOpponents(); ++id)
        k += Career().GetOpponents()->GetOpponent(id)->IsPermanent();
    int s = 0;
    for (int i = 0; i < Career().GetDynastyMode()->GetNOfCareerRaces(); ++i)
        s += Career().GetDynastyMode()->GetCareerRace(i)->GetDynastyMode() == CQW_RPG_Race::eSeason;
    const int t = Career().GetTeams()->GetNOfTeams();
    const int i = Career().GetDUXItems()->GetNOfItems();
    // The sample career: 19 permanent opponents, 16 teams, 12 items.
    EXPECT_EQ(k, 19);
    EXPECT_EQ(t, 16);
    EXPECT_EQ(i, 12);
    ASSERT_GT(s, 0);
    const int v1 = 2732 + (264 * k + 28) + (112 + 136 * s) + 200 + 24 * t + Round4(i);
    CDUX_SaveGame001 one(model);
    CDUX_SaveGame002 two(model);
    EXPECT_EQ(one.GetFileVersion(), 1);
    EXPECT_EQ(two.GetFileVersion(), 2);
    EXPECT_EQ(one.GetBufferSize(), v1);
    EXPECT_EQ(two.GetBufferSize(), v1 + 20);
}

// Version 2 written, the career changed, the block read back: the career, the option
// bytes and the career tips are as they were, so the block written again is the same.
TEST_F(SampleCareerBlock, Version2RestoresTheCareerOptionsAndTips) {
    CDUX_SaveGame002 block(model);
    SetOptions(1);
    model.SetTipDialogAlreadyShown(0, true);
    model.SetTipDialogAlreadyShown(4, true);
    Career().GetSpecialEvents()->GetItem(1)->bPending = false;
    Career().GetDUXItems()->GetItemAt(3)->bNew = true;
    Career().GetTeams()->GetTeam(2)->iRaces = 9;
    const Bytes options = Options();
    const std::u16string name = Career().GetPlayerDriver()->GetName();
    const int xp = Career().GetPlayerDriver()->GetXP();
    const int lineUp0 = Career().GetOpponents()->GetLineUp(0);
    const Bytes written = Write(block);
    EXPECT_EQ(Bytes(written.end() - 20, written.end() - 10), options);
    EXPECT_EQ(Bytes(written.end() - 10, written.end()), (Bytes{1, 0, 0, 0, 1, 0, 0, 0, 0, 0}));
    // The write took the snapshot of the live options.
    EXPECT_TRUE(model.GetSettings()->GetGameOptionsSnapshot() == model.GetSettings()->GetGameOptions());

    ChangeCareer();
    ASSERT_NE(Write(block), written);
    ASSERT_EQ(Read(block, written), 1);
    EXPECT_EQ(Write(block), written);
    EXPECT_EQ(std::u16string(Career().GetPlayerDriver()->GetName()), name);
    EXPECT_EQ(Career().GetPlayerDriver()->GetXP(), xp);
    EXPECT_EQ(Career().GetOpponents()->GetLineUp(0), lineUp0);
    EXPECT_FALSE(Career().GetSpecialEvents()->GetItem(1)->bPending);
    EXPECT_TRUE(Career().GetDUXItems()->GetItemAt(3)->bNew);
    EXPECT_EQ(Career().GetTeams()->GetTeam(2)->iRaces, 9);
    EXPECT_EQ(Options(), options);
    for (int tip = 0; tip < CDUX_GameModel::kNCareerTips; ++tip)
        EXPECT_EQ(model.IsTipDialogAlreadyShown(tip), tip == 0 || tip == 4) << tip;
}

TEST_F(SampleCareerBlock, Version1LeavesOptionsAndTips) {
    CDUX_SaveGame001 block(model);
    const Bytes written = Write(block);
    ChangeCareer();
    SetOptions(1);
    const Bytes options = Options();
    ASSERT_EQ(Read(block, written), 1);
    EXPECT_EQ(Write(block), written);
    EXPECT_EQ(Options(), options);
    EXPECT_TRUE(model.IsTipDialogAlreadyShown(9));
}

// A block that does not hold together is refused whole: the career, its options and
// tips stay as they were before the read.
TEST_F(SampleCareerBlock, DamagedBlocksAreRefusedWithoutTouchingTheCareer) {
    CDUX_SaveGame002 block(model);
    CDUX_SaveGame001::SLayout layout = block.GetLayout();
    const Bytes good = Write(block);
    const unsigned int lineUp = layout.uiProgression - 28;
    const int nOpponents = Career().GetOpponents()->GetNOfOpponents();
    const struct {
        const char* name;
        unsigned int at;
        int32_t value;  // a 32-bit value, or a byte when byte is set
        bool byte;
    } kCases[] = {
        {"won races beyond 200", kWonCount, 201, false},
        {"a negative won count", kWonCount, -1, false},
        {"medalled races beyond 200", kMedalledCount, 1000000, false},
        {"a talent of no talent", kTalentId, 99, false},
        {"a team of no team", kTeamId, -2, false},
        {"an opponent's team of no team", layout.uiOpponents + 264 + kTeamId, 500, false},
        {"an opponent's talent of no talent", layout.uiOpponents + kTalentId, 7, false},
        {"a line-up id 0", lineUp, 0, false},
        {"a line-up id past the opponents", lineUp + 24, nOpponents + 1, false},
        {"an award flag 2", layout.uiAwards + 3, 2, true},
        {"an item flag 0x80", layout.uiItems + 11, 0x80, true},
    };
    ChangeCareer();
    const Bytes before = Write(block);
    const Bytes options = Options();
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Bytes bad = good;
        if (c.byte) {
            bad[c.at] = static_cast<unsigned char>(c.value);
        } else {
            Host::StoreBE32(&bad[c.at], static_cast<uint32_t>(c.value));
        }
        EXPECT_EQ(Read(block, bad), 0);
        EXPECT_EQ(Write(block), before);
        EXPECT_EQ(Options(), options);
        EXPECT_TRUE(model.IsTipDialogAlreadyShown(9));
    }
    EXPECT_EQ(block.ReadFromBytes(good.data(), static_cast<unsigned int>(good.size() - 1)), 0);
    EXPECT_EQ(block.ReadFromBytes(nullptr, static_cast<unsigned int>(good.size())), 0);
    EXPECT_EQ(Write(block), before);
    // What the check allows: no talent, no team, empty line-up slots, an award byte
    // past the list.
    Bytes allowed = good;
    Host::StoreBE32(&allowed[kTalentId], static_cast<uint32_t>(-1));
    Host::StoreBE32(&allowed[kTeamId], static_cast<uint32_t>(-1));
    Host::StoreBE32(&allowed[lineUp + 4], static_cast<uint32_t>(-1));
    allowed[layout.uiAwards + 199] = 7;
    EXPECT_EQ(Read(block, allowed), 1);
    EXPECT_EQ(Career().GetOpponents()->GetLineUp(1), -1);
}

// A small career of 41 conditional awards and 10 items: the award bytes past the list
// are 1, the item part is 12 bytes of which the last two keep what the buffer held.
TEST(CareerBlock, AwardsPastTheListAndItemPadding) {
    ModelTest::ModelRig rig;
    std::string awards;
    for (int a = 0; a < 41; ++a) awards += "<A" + std::to_string(a) + "><C Type=\"Level\">50</C><R Type=\"XP\">1</R></A" + std::to_string(a) + ">";
    rig.rig.Set("Awards", awards);
    std::string items;
    const char* const types[4] = {"Body", "Suspensions", "Engine", "Brakes"};
    for (int n = 0; n < 10; ++n) {
        const std::string tag = std::string(types[n % 4]) + std::to_string(n + 1);
        items += "<" + tag + " Type=\"" + types[n % 4] + "\" Level=\"" + std::to_string(n / 4 + 1) + "\"><XP>0.0</XP></" + tag + ">";
    }
    rig.rig.Set("Items", items);
    rig.Load();
    CQW_RPG_System& career = *rig.model.GetRPGSystem();
    ASSERT_EQ(career.GetSpecialEvents()->GetNOfItems(), 41);
    ASSERT_EQ(career.GetDUXItems()->GetNOfItems(), 10);
    for (int a = 0; a < 41; ++a) career.GetSpecialEvents()->GetItem(a)->bPending = false;
    career.GetDUXItems()->GetItemAt(9)->bNew = true;
    CDUX_SaveGame002 block(rig.model);
    const CDUX_SaveGame001::SLayout l = block.GetLayout();
    EXPECT_EQ(l.uiEnd - l.uiItems, 12u);
    const Bytes bytes = Write(block, 0xCD);
    for (unsigned int p = 0; p < 200; ++p) EXPECT_EQ(bytes[l.uiAwards + p], p < 41 ? 0 : 1) << p;
    EXPECT_EQ(bytes[l.uiItems + 9], 1);
    EXPECT_EQ(bytes[l.uiItems + 10], 0xCD);
    EXPECT_EQ(bytes[l.uiItems + 11], 0xCD);
    // Read back, whatever the padding holds.
    Bytes padded = bytes;
    padded[l.uiItems + 10] = 0x55;
    career.GetDUXItems()->GetItemAt(9)->bNew = false;
    ASSERT_EQ(Read(block, padded), 1);
    EXPECT_TRUE(career.GetDUXItems()->GetItemAt(9)->bNew);
}

// The seeds of the career block's fuzz target: a block of each version of the sample
// career, after the byte that chooses the version.
TEST_F(SampleCareerBlock, FuzzSeeds) {
    CDUX_SaveGame001 one(model);
    CDUX_SaveGame002 two(model);
    Bytes v1 = Write(one, 0);
    Bytes v2 = Write(two, 0);
    v1.insert(v1.begin(), 0);
    v2.insert(v2.begin(), 1);
    TestSupport::MatchSeed("career_block", "version1", std::string(v1.begin(), v1.end()));
    TestSupport::MatchSeed("career_block", "version2", std::string(v2.begin(), v2.end()));
}
