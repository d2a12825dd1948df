// The tags that build timelines, from written movies: placements that keep, replace or
// change the object at a depth, removals, the background colour, exported names, frame
// actions and definitions met again by a replay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QuibPlayer/Display/CQW_ZAllocator.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Parser/CQW_ZBinSpriteBookMark.h"
#include "QuibPlayer/Views/CQW_ZActionGoToLabel.h"
#include "QuibPlayer/Views/CQW_ZActionPlay.h"
#include "QuibPlayer/Views/CQW_ZActionStop.h"
#include "tests/QuibPlayer/Support/ShapeTestSupport.h"

using namespace QuibTest;

namespace {

// Shapes 2 and 3 and a sprite 4 whose two frames place shape 2 at depth 1.
const char kCharacters[] =
    "header characters=20\n"
    "DefineShape id=2 bounds=0,0,10,10\nFillStyle solid color=255,0,0,255\nContour 0,0 10,0 10,10 fill0=1\nEndShape\n"
    "DefineShape id=3 bounds=0,0,10,10\nFillStyle solid color=0,255,0,255\nContour 0,0 10,0 10,10 fill0=1\nEndShape\n";

class TimelineTags : public ShapeMovieTest {
protected:
    CQW_ZFlashFile* Open(const std::string& frames) {
        movie = OpenMovie(kCharacters + frames, ("Menu\\tags" + std::to_string(++count) + ".vxf").c_str());
        return movie;
    }
    CQW_ZPlacedObj* First() const { return movie->GetDisplayList()->GetFirstObj(); }
    void Next() { movie->GetParser()->Parse(nullptr); }
    std::vector<int> Depths() const {
        std::vector<int> out;
        for (CQW_ZPlacedObj* o = First(); o; o = o->GetNext()) out.push_back(o->GetDepth() * 100 + o->GetCharacterID());
        return out;
    }

    CQW_ZFlashFile* movie = nullptr;
    int count = 0;
};

TEST_F(TimelineTags, PlaceObject2KeepsReplacesOrChanges) {
    ASSERT_NE(Open("DefineSprite id=4\nShowFrame\nShowFrame\nEndSprite\n"
                   "PlaceObject2 depth=1 id=4 matrix=1,1,0,0,5,6 name=spin\n"
                   "PlaceObject2 depth=2 id=2 matrix=2,2,0,0,7,8 cxform=128,256,256,256,1,2,3,4\nShowFrame\n"
                   // The same character: kept, its position forgotten.
                   "PlaceObject2 depth=1 id=4\n"
                   // Another character: a new object where the old one stood.
                   "PlaceObject2 depth=2 id=3 ratio=9\nShowFrame\n"
                   "PlaceObject2 depth=2 move id=2 matrix=1,1,0,0,40,0\nShowFrame\n"
                   // Nothing at these depths to change or move.
                   "PlaceObject2 depth=7 matrix=1,1,0,0,1,1\nPlaceObject2 depth=8 move id=2\nShowFrame\n"
                   "RemoveObject depth=1 id=4\nRemoveObject2 depth=2\nRemoveObject2 depth=9\nShowFrame\n"),
              nullptr);
    CQW_ZPlacedObj* sprite = First();
    ASSERT_NE(sprite, nullptr);
    CQW_ZBinSpriteBookMark* bookmark = sprite->GetBookMark();
    ASSERT_NE(bookmark, nullptr);
    EXPECT_STREQ(sprite->GetName(), "spin");
    EXPECT_STREQ(bookmark->GetName(), "spin");
    const CQW_ZPlacedObj* shape = sprite->GetNext();
    ASSERT_NE(shape, nullptr);
    EXPECT_TRUE(shape->IsInitialized());
    EXPECT_EQ(shape->GetCharacter()->GetReferences(), 1);

    Next();
    EXPECT_EQ(First(), sprite);
    EXPECT_EQ(sprite->GetBookMark(), bookmark);
    EXPECT_FALSE(sprite->HasTransform());
    EXPECT_EQ(Depths(), (std::vector<int>{104, 203}));
    const CQW_ZPlacedObj* replaced = sprite->GetNext();
    ASSERT_TRUE(replaced->HasTransform() && replaced->HasCXForm());
    EXPECT_EQ(replaced->GetTransform().m[3][0], 7.0f);
    EXPECT_EQ(replaced->GetTransform().m[0][0], 2.0f);
    EXPECT_EQ(replaced->GetCXForm().sRedMult, 128);
    EXPECT_EQ(replaced->GetRatio(), 9);
    EXPECT_EQ(movie->GetCharacterMng()->GetCharacter(2)->GetReferences(), 0);

    // A move replaces even the same kind of object; the tag's matrix comes after the
    // inherited one.
    Next();
    EXPECT_EQ(Depths(), (std::vector<int>{104, 202}));
    EXPECT_EQ(sprite->GetNext()->GetTransform().m[3][0], 40.0f);
    EXPECT_EQ(sprite->GetNext()->GetCXForm().sRedMult, 128);

    Next();
    EXPECT_EQ(Depths(), (std::vector<int>{104, 202}));
    const unsigned int used = player->GetAllocator().CountInUse();
    Next();
    EXPECT_EQ(First(), nullptr);
    EXPECT_EQ(player->GetAllocator().CountInUse(), used - 3);  // two objects and a bookmark
}

TEST_F(TimelineTags, PlaceObjectSetsTheColourTransformOnlyWithItsLongBody) {
    ASSERT_NE(Open("PlaceObject id=2 depth=1 matrix=1,1,0,0,3,4 cxform=256,256,256,128,0,0,0,0\nShowFrame\n"
                   "PlaceObject id=2 depth=1 matrix=1,1,0,0,5,4\nShowFrame\n"
                   "PlaceObject id=3 depth=1\nShowFrame\n"),
              nullptr);
    CQW_ZPlacedObj* obj = First();
    ASSERT_NE(obj, nullptr);
    EXPECT_TRUE(obj->HasCXForm());
    EXPECT_EQ(obj->GetCXForm().sAlphaMult, 128);
    Next();
    EXPECT_EQ(First(), obj);
    EXPECT_FALSE(obj->HasCXForm());
    EXPECT_EQ(obj->GetTransform().m[3][0], 5.0f);
    Next();
    EXPECT_EQ(Depths(), (std::vector<int>{103}));
}

// Inside a sprite a PlaceObject of the object there takes the sprite's visibility; a
// PlaceObject2 leaves it as it is.
TEST_F(TimelineTags, KeptObjectsOfASpriteAndItsVisibility) {
    for (const char* place : {"PlaceObject id=2 depth=1", "PlaceObject2 depth=1 id=2"}) {
        ASSERT_NE(Open(std::string("DefineSprite id=4\n") + place + "\nShowFrame\n" + place +
                       "\nShowFrame\nEndSprite\nPlaceObject2 depth=1 id=4\nShowFrame\n"),
                  nullptr);
        CQW_ZPlacedObj* sprite = First();
        ASSERT_NE(sprite, nullptr);
        CQW_ZPlacedObj* child = sprite->GetFirstChild();
        ASSERT_NE(child, nullptr) << place;
        sprite->SetVisible(false);
        child->SetVisible(true);
        movie->GetParser()->Parse(sprite->GetBookMark());
        EXPECT_EQ(sprite->GetFirstChild(), child);
        EXPECT_EQ(child->IsVisible(), place[11] == '2') << place;
    }
}

TEST_F(TimelineTags, ControlTags) {
    ASSERT_NE(Open("SetBackgroundColor color=1,2,3,4\n"
                   "DefineSprite id=4\nPlaceObject2 depth=1 id=3\nShowFrame\nEndSprite\n"
                   "DefineSprite id=5\nPlaceObject2 depth=1 id=3\nShowFrame\nShowFrame\nEndSprite\n"
                   "ExportAssets 4:logo 5:twice 2:first 2:second 6:ABCDEFGHIJKLMNOPQRSTUVWXYZ\n"
                   "PlaceObject2 depth=1 id=3\nPlaceObject2 depth=2 id=2\nShowFrame\n"),
              nullptr);
    CQW_ZDisplayList* list = movie->GetDisplayList();
    const QW_RGB rgb = list->GetBackgroundRGB();
    const NOX::GColor color = list->GetBackgroundColor();
    EXPECT_EQ((std::vector<int>{rgb.r, rgb.g, rgb.b, rgb.a}), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ((std::vector<int>{color.r, color.g, color.b, color.a}), (std::vector<int>{1, 2, 3, 4}));

    const CQW_ZExportAssets* exports = movie->GetCharacterMng()->GetExportedAssets();
    // The one-frame sprite that only wraps shape 3 exports under the shape's id.
    EXPECT_STREQ(exports->GetName(3), "logo");
    EXPECT_EQ(exports->GetName(4), nullptr);
    EXPECT_STREQ(exports->GetName(5), "twice");
    EXPECT_STREQ(exports->GetName(2), "first");
    EXPECT_STREQ(exports->GetName(6), "ABCDEFGHIJKLMNOPQRSTUVW");  // 23 characters kept
    // Placements without a name of their own take the exported one.
    EXPECT_STREQ(First()->GetName(), "logo");
    EXPECT_STREQ(First()->GetNext()->GetName(), "first");
}

// Frame actions queue on the timeline that holds them.
TEST_F(TimelineTags, DoActionQueuesItsList) {
    ASSERT_NE(Open("tag 12 0600\nShowFrame\n"
                   "DoAction GoToLabel ABCDEFGHIJKLMNO GoToLabel ABCDEFGHIJKLMNOPQRST\nShowFrame\n"
                   // Unknown codes are stepped over: one of one byte, one with a length.
                   "tag 12 0A870300FFFFFF0700\nShowFrame\n"
                   // A list cut short by its tag's end.
                   "tag 12 068102\nShowFrame\n"),
              nullptr);
    auto queued = [&]() {
        std::vector<CQW_ZAction*> out;
        for (CQW_ZAction* a = movie->GetFirstAction(); a; a = a->GetNext()) out.push_back(a);
        return out;
    };
    std::vector<CQW_ZAction*> actions = queued();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_NE(dynamic_cast<CQW_ZActionPlay*>(actions[0]), nullptr);
    EXPECT_EQ(actions[0]->GetTimeline(), nullptr);

    Next();
    actions = queued();
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_STREQ(static_cast<CQW_ZActionGoToLabel*>(actions[1])->GetLabel(), "ABCDEFGHIJKLMNO");
    EXPECT_STREQ(static_cast<CQW_ZActionGoToLabel*>(actions[2])->GetLabel(), "ABCDEFGHIJKLMNO");

    Next();
    actions = queued();
    ASSERT_EQ(actions.size(), 4u);
    EXPECT_NE(dynamic_cast<CQW_ZActionStop*>(actions[3]), nullptr);

    Next();
    actions = queued();
    ASSERT_EQ(actions.size(), 5u);  // the Play; the jump had no room for its frame
    EXPECT_NE(dynamic_cast<CQW_ZActionPlay*>(actions[4]), nullptr);
}

TEST_F(TimelineTags, AFullActionPoolDropsTheRecord) {
    CQW_ZAllocator& pools = player->GetAllocator();
    std::vector<CQW_ZAction*> taken;
    while (CQW_ZAction* a = pools.NewAction<CQW_ZActionPlay>(nullptr)) taken.push_back(a);
    ASSERT_NE(Open("DoAction Play Stop GoToLabel x\nShowFrame\n"), nullptr);
    EXPECT_EQ(movie->GetFirstAction(), nullptr);
    for (CQW_ZAction* a : taken) pools.ReleaseAction(a);
}

// A replay from the start meets the definitions again: the table keeps the first ones.
TEST_F(TimelineTags, ReplaysLeaveTheCharacterTableAsItWas) {
    ASSERT_NE(Open("PlaceObject2 depth=1 id=2\nShowFrame\n"
                   "DefineShape id=7 bounds=0,0,5,5\nFillStyle solid color=1,1,1,255\nContour 0,0 5,0 5,5 fill0=1\n"
                   "EndShape\nDefineSprite id=8\nShowFrame\nEndSprite\nPlaceObject2 depth=3 id=7\nShowFrame\nShowFrame\n"),
              nullptr);
    Next();
    Next();
    CQW_ZCharacterMng* table = movie->GetCharacterMng();
    std::vector<CQW_ZCharacter*> before;
    for (u16 id = 1; id <= 20; ++id) before.push_back(table->GetCharacter(id));
    movie->GetParser()->GoToFrame(1, nullptr);
    movie->GetParser()->GoToFrame(3, nullptr);
    for (u16 id = 1; id <= 20; ++id) EXPECT_EQ(table->GetCharacter(id), before[id - 1]) << id;
    EXPECT_EQ(Depths(), (std::vector<int>{102, 307}));
}

// Definitions the table cannot take (its run-time range full) are dropped whole; id 0
// names nothing.
TEST_F(TimelineTags, DefinitionsWithoutRoomAreDropped) {
    std::string many;
    for (int id = 100; id < 100 + 300; ++id) {
        many += "DefineShape id=" + std::to_string(id) + " bounds=0,0,1,1\nEndShape\n";
    }
    ASSERT_NE(Open(many + "DefineShape id=0 bounds=0,0,1,1\nEndShape\nDefineSprite id=0 repeat=yes\nEndSprite\nShowFrame\n"), nullptr);
    CQW_ZCharacterMng* table = movie->GetCharacterMng();
    const unsigned int room = table->GetUserDefinedCapacity();
    ASSERT_LT(room, 300u);
    EXPECT_NE(table->GetCharacter(static_cast<u16>(100 + room - 1)), nullptr);
    EXPECT_EQ(table->GetCharacter(static_cast<u16>(100 + room)), nullptr);
    EXPECT_EQ(table->GetCharacter(0), nullptr);
}

}  // namespace

namespace {

// A movie that opens itself again on its first frame: each pass of the player frames one
// new movie, and the pass ends.
TEST_F(TimelineTags, AMovieThatReopensItselfLetsEachPassEnd) {
    disc.Put("Menu\\loop.vxf", Movie("DoAction GetURL \"Menu\\\\loop.vxf\" _self\nShowFrame\nShowFrame\n"));
    const u32 index = player->Load("Menu\\loop.vxf");
    ASSERT_NE(index, 0u);
    CQW_ZFlashFile* last = player->GetFile(index);
    for (int i = 0; i < 4; ++i) {
        player->Frame(1.0f / 25.0f);
        CQW_ZFlashFile* now = player->GetFile(index);
        ASSERT_NE(now, nullptr);
        EXPECT_NE(now, last);
        last = now;
        EXPECT_LE(PlayOrder().size(), 2u);
    }
}

}  // namespace

namespace {

// Two frames that jump to each other when shown: each frame of the movie runs a bounded
// number of the actions they queue, and the frame ends.
TEST_F(TimelineTags, FramesThatJumpToEachOtherLetTheFrameEnd) {
    disc.Put("Menu\\pingpong.vxf", Movie("DoAction GoToFrame 2\nShowFrame\nDoAction GoToFrame 1\nShowFrame\nShowFrame\n"));
    const u32 index = player->Load("Menu\\pingpong.vxf");
    ASSERT_NE(index, 0u);
    player->Frame(1.0f / 25.0f);
    CQW_ZFlashFile* playing = player->GetFile(index);
    ASSERT_NE(playing, nullptr);
    EXPECT_NE(playing->GetFirstAction(), nullptr);  // the rest waits
    player->Frame(1.0f / 25.0f);
    EXPECT_NE(player->GetFile(index), nullptr);
}

}  // namespace
