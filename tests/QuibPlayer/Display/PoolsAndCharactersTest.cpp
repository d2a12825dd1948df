// The player's object pools and a movie's character table: slots from the top, the
// extra pools, navigation objects, the table's two ranges, the idle list and the hit-test
// helpers of the characters.
#include <gtest/gtest.h>

#include <cstring>

#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Parser/CQW_ZBinSpriteBookMark.h"
#include "QuibPlayer/Text/CQW_ZGfxDynamicText.h"
#include "QuibPlayer/Text/CQW_ZGfxSemistaticText.h"
#include "QuibPlayer/Text/CQW_ZGfxStaticText.h"
#include "QuibPlayer/Views/CQW_ZActionGoToLabel.h"
#include "QuibPlayer/Views/CQW_ZActionPlay.h"
#include "tests/QuibPlayer/Support/PlacedObjTestSupport.h"

using namespace QuibTest;

namespace {

// The settings a test changes, put back afterwards.
struct PoolSettings {
    u16 placed = CQW_ZPlayerCfg::s_uiPlacedObj, extraPlaced = CQW_ZPlayerCfg::s_uiExtraPlacedObj;
    s32 garbage = CQW_ZPlayerCfg::s_iGarbageFrame;
    u16 user = CQW_ZPlayerCfg::s_uiNUserDefinedCharacters;
    ~PoolSettings() {
        CQW_ZPlayerCfg::s_uiPlacedObj = placed;
        CQW_ZPlayerCfg::s_uiExtraPlacedObj = extraPlaced;
        CQW_ZPlayerCfg::s_iGarbageFrame = garbage;
        CQW_ZPlayerCfg::s_uiNUserDefinedCharacters = user;
    }
};

TEST(Pools, SlotsComeFromTheTop) {
    CQW_ZAllocator::SQW_Data<CQW_ZPlacedObj> pool;
    pool.Init(64);
    void* a = pool.Take();
    void* b = pool.Take();
    EXPECT_EQ(pool.Slot(a), 63u);
    EXPECT_EQ(pool.Slot(b), 62u);
    EXPECT_TRUE(pool.Return(a));
    EXPECT_EQ(pool.Slot(pool.Take()), 63u);
    // An address outside the storage (below it too) is no slot of this pool.
    int elsewhere = 0;
    EXPECT_FALSE(pool.Return(&elsewhere));
    EXPECT_FALSE(pool.Return(reinterpret_cast<const char*>(pool.poStorage) - 1));
    // Full after 64, whatever the order of returns.
    for (int i = 0; i < 62; ++i) ASSERT_NE(pool.Take(), nullptr);
    EXPECT_EQ(pool.Take(), nullptr);
    EXPECT_TRUE(pool.Return(b));
    EXPECT_EQ(pool.Take(), b);
    pool.Free();
    EXPECT_EQ(pool.Take(), nullptr);
}

TEST(Pools, CapacityZeroGivesNothing) {
    CQW_ZAllocator::SQW_Data<CQW_ZBinSpriteBookMark> pool;
    pool.Init(0);
    EXPECT_EQ(pool.poStorage, nullptr);
    EXPECT_EQ(pool.Take(), nullptr);
}

class PoolsOfThePlayer : public PlacedObjTest {};

TEST_F(PoolsOfThePlayer, ExtraPlacedObjectsAfterAllocExtraObj) {
    const PoolSettings settings;
    CQW_ZPlayerCfg::s_uiPlacedObj = 32;
    CQW_ZPlayerCfg::s_uiExtraPlacedObj = 64;
    {
        CQW_ZAllocator own;
        EXPECT_EQ(CQW_ZAllocator::s_poAllocator, &own);
        for (int i = 0; i < 32; ++i) ASSERT_NE(own.NewPlacedObj(1, nullptr, nullptr), nullptr);
        EXPECT_EQ(own.NewPlacedObj(1, nullptr, nullptr), nullptr);
        own.AllocExtraObj();
        CQW_ZPlacedObj* extra = own.NewPlacedObj(1, nullptr, nullptr);
        ASSERT_NE(extra, nullptr);
        EXPECT_EQ(own.GetExtraPlacedObjPool().Slot(extra), 63u);
        EXPECT_EQ(own.GetExtraPlacedObjPool().Slot(own.NewPlacedObj(1, nullptr, nullptr)), 62u);
        own.Delete(extra);
        EXPECT_FALSE(own.GetExtraPlacedObjPool().IsInUse(63));
        EXPECT_EQ(own.CountInUse(), 33u);
    }
    // The player's pools take the global pointer back only when built again; this test's
    // own pools cleared it.
    EXPECT_EQ(CQW_ZAllocator::s_poAllocator, nullptr);
    CQW_ZAllocator::s_poAllocator = pools;
}

TEST_F(PoolsOfThePlayer, NavigationObjectsJoinTheirManagerAndLeaveTheirPool) {
    CQW_ZNavigationMng* navigation = movie->GetNavigationMng();
    CQW_ZNavigationObj* first = pools->NewNavigationObj(2, nullptr, list, navigation);
    CQW_ZNavigationObj* second = pools->NewNavigationObj(1, nullptr, list, navigation);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(pools->GetNavigationObjPool().Slot(first), CQW_ZPlayerCfg::s_uiNavigationObj - 1u);
    EXPECT_EQ(navigation->GetFirstObj(), first);
    EXPECT_EQ(first->GetNextNav(), second);
    EXPECT_EQ(first->GetState(), eBUTTON_NORMAL);
    EXPECT_EQ(first->GetAppearanceState(), eBUTTON_DISABLED);
    EXPECT_TRUE(first->IsChanged());
    EXPECT_EQ(first->GetDefaultMarker(), -1);
    EXPECT_TRUE(first->CanHaveFocus());
    EXPECT_TRUE(first->GetNeighbour(CQW_ZNavigationObj::eRIGHT).bDirty);
    // In the display list by depth.
    EXPECT_EQ(list->GetFirstObj(), second);

    first->Uninit();
    pools->Delete(first);
    EXPECT_EQ(navigation->GetFirstObj(), second);
    EXPECT_EQ(pools->GetNavigationObjPool().CountInUse(), 1u);
    pools->Delete(nullptr);
    EXPECT_EQ(pools->CountInUse(), 1u);
    second->Uninit();
    pools->Delete(second);
    EXPECT_EQ(pools->CountInUse(), 0u);
    EXPECT_EQ(navigation->GetFirstObj(), nullptr);
}

TEST_F(PoolsOfThePlayer, ActionsBookmarksAndTextBlocks) {
    CQW_ZActionGoToLabel* go = pools->NewActionGoToLabel(nullptr);
    CQW_ZActionPlay* play = pools->NewActionPlay(nullptr);
    ASSERT_NE(go, nullptr);
    ASSERT_NE(play, nullptr);
    EXPECT_FALSE(go->IsFollow());
    EXPECT_FALSE(play->IsFollow());
    EXPECT_STREQ(go->GetLabel(), "");
    go->SetLabel("a_label_of_twenty_chars");
    EXPECT_STREQ(go->GetLabel(), "a_label_of_twen");
    // Released through the movie: back to the pool.
    EXPECT_EQ(go->Release(movie), nullptr);
    EXPECT_EQ(play->Release(movie), nullptr);
    EXPECT_EQ(pools->GetActionPool().CountInUse(), 0u);
    for (unsigned int i = 0; i < CQW_ZPlayerCfg::s_uiActions; ++i) ASSERT_NE(pools->NewActionPlay(nullptr), nullptr);
    EXPECT_EQ(pools->NewActionGoToLabel(nullptr), nullptr);

    CQW_ZBinSpriteBookMark* bookmark = pools->NewBookMark();
    ASSERT_NE(bookmark, nullptr);
    EXPECT_EQ(bookmark->GetTime(), CQW_ZBinSpriteBookMark::kRewoundTime);
    pools->DeleteBookMark(bookmark);
    EXPECT_EQ(pools->GetBookMarkPool().CountInUse(), 0u);

    CQW_ZGfxText* texts[] = {pools->NewSemistaticText(), pools->NewStaticText(), pools->NewDynamicText()};
    for (CQW_ZGfxText* t : texts) ASSERT_NE(t, nullptr);
    for (CQW_ZGfxText* t : texts) pools->DeleteText(t);
    EXPECT_EQ(pools->CountInUse(), CQW_ZPlayerCfg::s_uiActions);
}

class Characters : public PlacedObjTest {};

TEST_F(Characters, MovieIdsIndexTheTableAndUserIdsAreSearched) {
    const PoolSettings settings;
    CQW_ZCharacterMng table(nullptr, 100);
    table.SetMovieCharacters(10);
    TestCharacter* ten = NOX_NEW TestCharacter(&table, 10, nullptr);
    TestCharacter* clone = NOX_NEW TestCharacter(&table, 500, nullptr);
    ASSERT_NE(table.GetTable(), nullptr);
    EXPECT_EQ(table.GetTable()[9], ten);
    EXPECT_EQ(table.GetTable()[10], clone);
    EXPECT_EQ(table.GetCharacter(10), ten);
    EXPECT_EQ(table.GetCharacter(500), clone);
    EXPECT_EQ(table.GetCharacter(11), nullptr);
    EXPECT_EQ(table.GetCharacter(0), nullptr);
    EXPECT_TRUE(table.Exist(500));
    EXPECT_FALSE(table.Exist(3));
    // The header's count no longer changes a table that exists.
    table.SetMovieCharacters(50);
    EXPECT_EQ(table.GetMovieCharacters(), 10);
    // The user range full: the next clone is not registered (its maker keeps it).
    CQW_ZCharacterMng small(nullptr, 1);
    small.SetMovieCharacters(1);
    NOX_NEW TestCharacter(&small, 600, nullptr);
    TestCharacter* dropped = NOX_NEW TestCharacter(&small, 601, nullptr);
    EXPECT_EQ(small.GetCharacter(601), nullptr);
    NOX::NoxDelete(dropped, NOX::gmem, __FILE__, __LINE__, __func__);
    table.GetExportedAssets()->usCount = 1;
    table.GetExportedAssets()->asAssets[0].usId = 10;
    std::strcpy(table.GetExportedAssets()->asAssets[0].szName, "ten");
    EXPECT_STREQ(table.GetExportedAssets()->GetName(10), "ten");
    EXPECT_EQ(table.GetExportedAssets()->GetName(500), nullptr);
}

// A character nothing shows keeps its resources for 600 parsed frames, then gives them
// back; placing it again initialises it again.
TEST_F(Characters, IdleCharactersAgeWithParsedFrames) {
    std::string source = "header rate=60 characters=4\n";
    for (int i = 0; i < 700; ++i) source += "ShowFrame\n";
    disc.Put("Menu\\long.vxf", Movie(source));
    CQW_ZFlashFile* longMovie = player->GetFile(player->Load("Menu\\long.vxf"));
    ASSERT_NE(longMovie, nullptr);
    list = longMovie->GetDisplayList();
    characters = longMovie->GetCharacterMng();
    TestCharacter* shape = Character(1);
    CQW_ZPlacedObj* a = Place(1, nullptr, nullptr, 1);
    CQW_ZPlacedObj* b = Place(2, nullptr, nullptr, 1);
    EXPECT_TRUE(shape->IsInitialized());
    EXPECT_EQ(shape->GetReferences(), 2);
    // One of two objects goes: still in use.
    a->Uninit();
    pools->Delete(a);
    EXPECT_EQ(shape->GetIdleAge(), -1);
    b->Uninit();
    pools->Delete(b);
    EXPECT_EQ(shape->GetIdleAge(), 0);
    EXPECT_EQ(characters->GetIdleList(), shape);
    EXPECT_TRUE(shape->IsInitialized());

    // Frames of the player: one parsed frame each (dt is one movie frame). The movie
    // "Menu\m.vxf" of the fixture closes at its end meanwhile.
    for (int i = 0; i < 599; ++i) player->Frame(1.0f / 60.0f);
    EXPECT_TRUE(shape->IsInitialized());
    EXPECT_EQ(shape->GetIdleAge(), 599);
    player->Frame(1.0f / 60.0f);
    EXPECT_FALSE(shape->IsInitialized());
    EXPECT_EQ(shape->GetIdleAge(), -1);
    EXPECT_EQ(characters->GetIdleList(), nullptr);
    EXPECT_EQ(characters->GetCharacter(1), shape);

    log.clear();
    Place(3, nullptr, nullptr, 1);
    EXPECT_TRUE(shape->IsInitialized());
    EXPECT_EQ(log.front(), "c1 Init");
}

// A frame of the player in which no frame of the movie is parsed ages nothing.
TEST_F(Characters, FramesWithoutParsingDoNotAge) {
    TestCharacter* shape = Character(2);
    CQW_ZPlacedObj* a = Place(1, nullptr, nullptr, 2);
    a->Uninit();
    pools->Delete(a);
    player->Frame(0.01f);  // parses frame 1 (the countdown starts at 0), next one due in 0.03 s
    EXPECT_EQ(shape->GetIdleAge(), 1);
    player->Frame(0.001f);
    EXPECT_EQ(shape->GetIdleAge(), 1);
}

TEST(CharacterIntersections, Lines) {
    const NOX::GVector2 p(0.0f, 0.0f);
    NOX::GVector2 out(9.0f, 9.0f);
    // Across a vertical segment at x 2.
    EXPECT_TRUE(CQW_ZCharacter::LineIntersection(p, NOX::GVector2(1, 0), NOX::GVector2(2, -1), NOX::GVector2(2, 1), &out));
    EXPECT_FLOAT_EQ(out.x, 2.0f);
    EXPECT_FLOAT_EQ(out.y, 0.0f);
    // Along the y axis (the other case of the solution).
    EXPECT_TRUE(CQW_ZCharacter::LineIntersection(p, NOX::GVector2(0, 1), NOX::GVector2(-1, 3), NOX::GVector2(1, 3), &out));
    EXPECT_FLOAT_EQ(out.y, 3.0f);
    // Parallel, behind the start, or past the segment's ends: no point.
    EXPECT_FALSE(CQW_ZCharacter::LineIntersection(p, NOX::GVector2(1, 0), NOX::GVector2(0, 1), NOX::GVector2(5, 1), nullptr));
    EXPECT_FALSE(
        CQW_ZCharacter::LineIntersection(p, NOX::GVector2(1, 0), NOX::GVector2(-2, -1), NOX::GVector2(-2, 1), nullptr));
    EXPECT_FALSE(CQW_ZCharacter::LineIntersection(p, NOX::GVector2(1, 0), NOX::GVector2(2, 1), NOX::GVector2(2, 3), nullptr));
}

TEST(CharacterIntersections, Curves) {
    const NOX::GVector2 p0(0, 0), p1(1, 2), p2(2, 0);
    NOX::GVector2 out(9.0f, 9.0f);
    ASSERT_TRUE(CQW_ZCharacter::CurveIntersection(NOX::GVector2(0, 0.5f), NOX::GVector2(1, 0), p0, p1, p2, &out));
    EXPECT_NEAR(out.x, 0.2929f, 1e-3);
    EXPECT_NEAR(out.y, 0.5f, 1e-5);
    // Seen from the right the nearer point is the other one.
    ASSERT_TRUE(CQW_ZCharacter::CurveIntersection(NOX::GVector2(3, 0.5f), NOX::GVector2(-1, 0), p0, p1, p2, &out));
    EXPECT_NEAR(out.x, 1.7071f, 1e-3);
    // Touching at the top, t = 0.5.
    ASSERT_TRUE(CQW_ZCharacter::CurveIntersection(NOX::GVector2(0, 1), NOX::GVector2(1, 0), p0, p1, p2, &out));
    EXPECT_NEAR(out.x, 1.0f, 1e-5);
    EXPECT_NEAR(out.y, 1.0f, 1e-5);
    // Above the curve, and a vertical line beside it.
    EXPECT_FALSE(CQW_ZCharacter::CurveIntersection(NOX::GVector2(0, 1.5f), NOX::GVector2(1, 0), p0, p1, p2, nullptr));
    EXPECT_FALSE(CQW_ZCharacter::CurveIntersection(NOX::GVector2(3, 0), NOX::GVector2(0, 1), p0, p1, p2, nullptr));
    ASSERT_TRUE(CQW_ZCharacter::CurveIntersection(NOX::GVector2(1, 0), NOX::GVector2(0, 1), p0, p1, p2, &out));
    EXPECT_NEAR(out.y, 1.0f, 1e-5);
}

}  // namespace
