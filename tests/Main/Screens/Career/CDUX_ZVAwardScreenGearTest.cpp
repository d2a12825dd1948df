// The gear award screen from the sample disc: an item award granted by the career (a
// condition that holds at once) or the selected race's own award; the effect rows of
// the item's non-zero bonuses, the reason by condition kind, the level shown, the
// fixed opponents' reason of a race award, the pictures' names, an item not in the
// table, A reaching the flow.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GenericLib/QWHash.h"
#include "Main/Career/CQW_RPG_DUX_Items.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Item.h"
#include "Main/Career/CQW_RPG_SpecialEventItem.h"
#include "Main/Career/CQW_RPG_SpecialEvents.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Screens/Career/CDUX_ZVAwardScreenGear.h"
#include "QuibPlayer/Views/CQW_ZCallbackInterface.h"
#include "tests/Main/Screens/Career/CareerScreenRig.h"

using namespace MenuTest;

namespace {

typedef CQW_RPG_SpecialEventItem K;

// Each test calls Start first, then puts an award on show with GrantGlobal or RaceAward, and then
// calls Open. Changes to the award, the item or the served texts are made before Open, so the
// screen is checked as it comes up. A test that loops over cases runs Start and TearDown for each
// one, and the pointers below are good only until that TearDown.
class AwardGear : public CareerScreenRig {
protected:
    void Start() {
        StartRig();
        career = model->GetRPGSystem();
        // Engine 10 (type 2, index 2) with Grip +3 and MaxSpeed -2 only.
        engine = career->GetDUXItems()->GetItem(CQW_RPG_Item::eEngine, 2);
        ASSERT_NE(engine, nullptr);
        // The item's own bonuses from the disc would add rows of their own, so the whole array is
        // cleared before two entries are set.
        std::fill(std::begin(engine->aiStats), std::end(engine->aiStats), 0);
        engine->aiStats[0] = 3;
        engine->aiStats[3] = -2;
    }
    // The career's first conditional award, made an award of that item whose condition
    // holds, granted and put on show.
    K* GrantGlobal(int itemType, int itemIndex) {
        CQW_RPG_SpecialEvents* events = career->GetSpecialEvents();
        // With no other award pending, the one set up below is the only conditional award that
        // AwardsUpdate can grant.
        for (int i = 0; i < events->GetNOfItems(); ++i) events->GetItem(i)->bPending = false;
        K* award = events->GetItem(0);
        // An experience condition with threshold 0 is met even by a driver who has no experience
        // yet, so the grant needs no race or level to be set up.
        award->iKind = K::eXP;
        award->iXPThreshold = 0;
        award->bPending = true;
        award->oReward.iType = CQW_RPG_Award::eItem;
        award->oReward.iItemType = itemType;
        award->oReward.iItemIndex = itemIndex;
        award->oReward.iTeam = -1;
        model->SetAwardsUpdated(false);
        // EXPECT is used here because a fatal ASSERT returns without a value, which does not
        // compile in a function that returns a pointer.
        EXPECT_TRUE(model->AwardsUpdate());
        EXPECT_TRUE(model->IsGlobalAwardAvail(CQW_RPG_Award::eItem, nullptr, false, -1));
        // The caller gets the award back so that it can change the kind and the condition fields
        // once the grant has gone through.
        return award;
    }
    // The selected race's own award on show: that item.
    void RaceAward(int itemType, int itemIndex, bool pending) {
        CQW_RPG_SpecialEvents* events = career->GetSpecialEvents();
        // No conditional award may stay pending here, or it could be put on show in place of the
        // race's own.
        for (int i = 0; i < events->GetNOfItems(); ++i) events->GetItem(i)->bPending = false;
        CQW_RPG_Race* race = career->GetDynastyMode()->GetSelectedRace();
        ASSERT_NE(race, nullptr);
        race->GetAward().iType = CQW_RPG_Award::eItem;
        race->GetAward().iItemType = itemType;
        race->GetAward().iItemIndex = itemIndex;
        model->SetAwardsUpdated(false);
        model->AwardsUpdate();
        // The second call has to report nothing more, and only then is the source checked to be
        // the race. The first call's result is left open on purpose.
        EXPECT_FALSE(model->AwardsUpdate());
        ASSERT_EQ(model->GetAwardSource(), CDUX_GameModel::eAS_Race);
        model->SetEventAwardPending(pending);
    }
    void Open() { ASSERT_NE(view = OpenScreen<CDUX_ZVAwardScreenGear>("Menu\\gear_award.vxf"), nullptr); }
    std::string Text(const char* name) { return TextOf(Find(movie, name)); }
    // Builds the object's name from prefix and row, so "TXT_effect" and 0 give "TXT_effect0". The
    // temporary string lives until Text has returned, which keeps its c_str valid.
    std::string Row(const char* prefix, int r) { return Text((prefix + std::to_string(r)).c_str()); }
    // The sample disc's gear library draws each picture in one colour, computed from its
    // name's identifier (data/menu/make_gear_icons.py).
    static std::vector<u8> PictureColour(const char* name) {
        // The unsigned product wraps at 32 bits and the shift keeps its top 24 bits as red, green
        // and blue: a product of 0x12345678 gives 0x12, 0x34 and 0x56. The script that draws the
        // pictures has to use the same formula.
        const unsigned int rgb = (QBID(name) * 0x9E3779B1u) >> 8;
        return ShownColour(static_cast<u8>(rgb >> 16), static_cast<u8>(rgb >> 8), static_cast<u8>(rgb));
    }
    CQW_RPG_System* career = nullptr;
    CQW_RPG_Item* engine = nullptr;
    CDUX_ZVAwardScreenGear* view = nullptr;
};

// Rows are filled without gaps: stats 1 and 2 are zero and skipped, so stat 3 lands in row 1 and
// not in row 3.
TEST_F(AwardGear, EffectRowsShowTheNonZeroBonusesInStatOrder) {
    Start();
    GrantGlobal(CQW_RPG_Item::eEngine, 2);
    Open();
    EXPECT_EQ(Row("TXT_effect", 0), "Grip");
    EXPECT_EQ(Row("TXT_value", 0), "+3");
    EXPECT_EQ(Row("TXT_effect", 1), "Max speed");
    EXPECT_EQ(Row("TXT_value", 1), "-2");
    for (int r = 2; r < CDUX_ZVAwardScreenGear::kEffectRows; ++r) {
        EXPECT_EQ(Row("TXT_effect", r), "") << r;
        EXPECT_EQ(Row("TXT_value", r), "") << r;
    }
    EXPECT_EQ(Text("TXT_gear_name"), "Engine 10");
    EXPECT_EQ(Text("TXT_gear_type"), "Engine");
    EXPECT_EQ(Text("TXT_gear_desc"), "The Engine 10 part");
    // The pictures are the item's "BitmapName" and "TextureName".
    EXPECT_EQ(view->GetPictureInfo().GetKey(), static_cast<u32>(QBID(engine->szBitmapName)));
    EXPECT_EQ(view->GetLogoInfo().GetKey(), static_cast<u32>(QBID(engine->szTextureName)));
    EXPECT_EQ(view->GetPictureInfo().GetNumber(), CDUX_ZVAwardScreenGear::kPictureNumber);
    EXPECT_EQ(view->GetLogoInfo().GetNumber(), CDUX_ZVAwardScreenGear::kLogoNumber);
}

TEST_F(AwardGear, AnItemOfNineBonusesShowsItsFirstSix) {
    Start();
    // The stats become 1 to 9, so the six rows read +1 to +6 and the bonuses 7 to 9 have no row.
    for (int s = 0; s < CQW_RPG_Names::kNStats; ++s) engine->aiStats[s] = s + 1;
    GrantGlobal(CQW_RPG_Item::eEngine, 2);
    Open();
    for (int r = 0; r < CDUX_ZVAwardScreenGear::kEffectRows; ++r)
        EXPECT_EQ(Row("TXT_value", r), "+" + std::to_string(r + 1)) << r;
}

struct ReasonCase {
    int kind;
    int value;  // the condition's field the kind reads
    const char* reason;
};

TEST_F(AwardGear, ReasonByConditionKind) {
    const ReasonCase cases[] = {
        {K::eEvents, 0, "For the events of Max speed"},  // the description key and row
        {K::eXP, 300, "For experience of 300"},
        {K::eLevel, 5, "For reaching a level, experience 100"},
        {K::eLevel, 0, "For reaching a level, experience 0"},
        {K::eLevel, 41, "For reaching a level, experience 0"},
        {K::eLevel, 120, "For reaching a level, experience 0"},
        {K::eVictories, 4, "For victories: 4"},
        {K::eSeason, 1, "For the season Amateur"},
        {K::eAllSeasons, 0, "For every season won"},
        {13, 0, ""},
    };
    // Level 5 expects 100, the step between two neighbouring thresholds. Levels 0, 41 and 120
    // expect 0, and kind 13, which has no reason text, expects an empty message.
    for (const ReasonCase& c : cases) {
        SCOPED_TRACE(c.kind);
        SCOPED_TRACE(c.value);
        Start();
        // Thresholds 100 i: each level is 100 more than the one before.
        int32_t* thresholds = const_cast<int32_t*>(career->GetLevelTresholds());
        for (int i = 0; i < CQW_RPG_System::kNLevelTresholds; ++i) thresholds[i] = 100 * i;
        K* award = GrantGlobal(CQW_RPG_Item::eEngine, 2);
        // The kind is changed only after the grant, because GrantGlobal sets its own kind and
        // needs that condition to hold. The new kind's condition need not be met.
        award->iKind = c.kind;
        std::snprintf(award->szDescKey, sizeof award->szDescKey, "SKILL_NAMES_L");
        award->iDescRow = 3;
        // The value goes into every condition field, and the kind decides which of them the reason
        // shows.
        award->iXPThreshold = c.value;
        award->iLevelThreshold = c.value;
        award->iVictoriesThreshold = c.value;
        award->iSeason = c.value;
        Open();
        EXPECT_EQ(Text("TXT_msg"), c.reason);
        // Ends this case's rig so that the next Start builds a new one. GoogleTest calls TearDown
        // again after the test body, so it has to bear a second call.
        TearDown();
    }
}

TEST_F(AwardGear, LevelAwardShowsItsLevelUpTo99) {
    // Each pair is the award's level and the number shown: 7 stays 7, while 120 is held at 99.
    const int levels[][2] = {{7, 7}, {120, 99}};
    for (const auto& level : levels) {
        SCOPED_TRACE(level[0]);
        Start();
        K* award = GrantGlobal(CQW_RPG_Item::eEngine, 2);
        award->iKind = K::eLevel;
        award->iLevelThreshold = level[0];
        Open();
        EXPECT_EQ(Text("TXT_num"), std::to_string(level[1]));
        TearDown();
    }
    Start();
    GrantGlobal(CQW_RPG_Item::eEngine, 2);
    Open();
    // An experience award has no level to show, so the number is bound to the empty entry's key
    // instead.
    EXPECT_EQ(view->GetNumberText().m_iTextId, static_cast<s32>(QBID("EMPTY_STRING2")));
}

TEST_F(AwardGear, LongReasonIsCutToTheSharedBuffer) {
    Start();
    K* award = GrantGlobal(CQW_RPG_Item::eEngine, 2);
    award->iKind = K::eEvents;
    std::snprintf(award->szDescKey, sizeof award->szDescKey, "LONG_TEXT");
    award->iDescRow = 0;
    Serve("Menu\\Text\\gear_award.zti",
          Dictionary("AWARD_CONDITION\n  Reason\nLONG_TEXT\n  " + std::string(400, 'x') + "\n"));
    Open();
    const std::string reason = Text("TXT_msg");
    // "Reason", a space and 400 letters make 407 characters, more than the buffer holds. The text
    // is cut to the buffer's size less one, which leaves room for the terminating zero.
    EXPECT_EQ(reason.size(), static_cast<size_t>(CDUX_ZView::kTmpBufferSize - 1));
    EXPECT_EQ(reason.substr(0, 8), "Reason x");
}

TEST_F(AwardGear, RaceAwardNamesTheFixedOpponentsOnlyWhilePending) {
    for (bool pending : {true, false}) {
        SCOPED_TRACE(pending);
        Start();
        RaceAward(CQW_RPG_Item::eEngine, 2, pending);
        Open();
        // The pending mark decides only the message; the item's name is shown in both cases, and
        // the level number stays empty in both.
        EXPECT_EQ(Text("TXT_msg"), pending ? "You beat the fixed opponents" : "");
        EXPECT_EQ(Text("TXT_gear_name"), "Engine 10");
        EXPECT_EQ(Text("TXT_num"), "");
        TearDown();
    }
}

TEST_F(AwardGear, ItemNotInTheTableShowsEmptyTextsAndNoPictures) {
    Start();
    // No engine has index 9, so the lookup finds no item, yet the screen still has to open, with
    // key 0 for both pictures.
    GrantGlobal(CQW_RPG_Item::eEngine, 9);
    Open();
    for (const char* name : {"TXT_gear_name", "TXT_gear_type", "TXT_gear_desc", "TXT_effect0", "TXT_value0"})
        EXPECT_EQ(Text(name), "") << name;
    EXPECT_EQ(view->GetPictureInfo().GetKey(), 0u);
    EXPECT_EQ(view->GetLogoInfo().GetKey(), 0u);
}

TEST_F(AwardGear, EffectNamesOutsideZeroToFiveBindNothing) {
    Start();
    GrantGlobal(CQW_RPG_Item::eEngine, 2);
    Open();
    CQW_ZPlacedObj* msg = Find(movie, "TXT_msg");
    ASSERT_NE(msg, nullptr);
    CQW_ZCallbackInterface* before = msg->GetCallbackInterface();
    // The names try a row just past the last, a negative row, no row at all and a two-digit row,
    // where reading only the first digit of 12 would wrongly bind row 1. The message object serves
    // as a probe: its callback must stay the one it had.
    for (const char* name : {"TXT_effect6", "TXT_value6", "TXT_effect-1", "TXT_value", "TXT_effect12"}) {
        view->RegisterObj(msg, name);
        EXPECT_EQ(msg->GetCallbackInterface(), before) << name;
    }
}

// The picture's frame is at stage 20 to 148 across and down, the logo's at 20 to 116
// across, 160 to 208 down.
TEST_F(AwardGear, PicturesShowTheItemsTexturesFromTheGearLibrary) {
    // Set before Start, so that the rig is built with a device to draw on.
    withDevice = true;
    Start();
    // The frames are bitmap fills of the common library, as the application loads it.
    player->GetTxtMng().LoadCommonLibrary("Common.lib");
    player->GetTxtMng().LoadFileList("GfxPak\\Common.xml");
    GrantGlobal(CQW_RPG_Item::eEngine, 2);
    Open();
    ASSERT_NE(view->GetPictureInfo().GetTexture(), nullptr);
    ASSERT_NE(view->GetLogoInfo().GetTexture(), nullptr);
    const std::vector<u8> frame = DrawnFrame();
    // Both points are the centres of their frames: (20 + 148) / 2 = 84 each way for the picture,
    // and (20 + 116) / 2 = 68 by (160 + 208) / 2 = 184 for the logo. This keeps the samples away
    // from the edges.
    EXPECT_EQ(PixelAt(frame, 84, 84), PictureColour(engine->szBitmapName));
    EXPECT_EQ(PixelAt(frame, 68, 184), PictureColour(engine->szTextureName));
}

TEST_F(AwardGear, AReachesTheFlowAsConfirm) {
    Start();
    GrantGlobal(CQW_RPG_Item::eEngine, 2);
    Open();
    EXPECT_TRUE(PressAConfirms());
}

}  // namespace
