// Placed sprites play their own timeline at the movie's rate, one frame a call at most,
// loop with their children rebuilt, stop after a single frame, keep their time while
// stopped and answer hit tests over their children.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Display/CQW_ZSprite.h"
#include "QuibPlayer/Parser/CQW_ZBinSpriteBookMark.h"
#include "tests/QuibPlayer/Support/ShapeTestSupport.h"

using namespace QuibTest;

namespace {

const char kShapes[] =
    "DefineShape id=2 bounds=5,0,15,10\nFillStyle solid color=255,0,0,255\nContour 5,0 15,0 15,10 5,10 close fill0=1\n"
    "EndShape\n"
    "DefineShape id=3 bounds=3,0,4,10\nFillStyle solid color=0,255,0,255\nContour 3,0 4,0 4,10 3,10 close fill0=1\n"
    "EndShape\n";

class Sprites : public ShapeMovieTest {
protected:
    // A movie at that rate whose first frame places sprite 4 (its timeline given) at depth 1.
    CQW_ZPlacedObj* PlaceSprite(const std::string& rate, const std::string& timeline) {
        movie = OpenMovie("header characters=10 rate=" + rate + "\n" + kShapes + "DefineSprite id=4\n" + timeline +
                              "EndSprite\nPlaceObject2 depth=1 id=4\nShowFrame\n",
                          ("Menu\\spr" + std::to_string(++count) + ".vxf").c_str());
        CQW_ZPlacedObj* sprite = movie ? movie->GetDisplayList()->GetFirstObj() : nullptr;
        EXPECT_NE(sprite, nullptr);
        EXPECT_NE(sprite ? sprite->GetBookMark() : nullptr, nullptr);
        return sprite;
    }
    CQW_ZFlashFile* movie = nullptr;
    int count = 0;
};

// Three frames at 30 a second framed every 1/60 s: a frame every second call, looping,
// the children placed again from the first frame at each wrap.
TEST_F(Sprites, LoopAtTheMoviesRate) {
    CQW_ZPlacedObj* sprite =
        PlaceSprite("30", "PlaceObject2 depth=1 id=2 name=kid\nShowFrame\nShowFrame\nShowFrame\n");
    ASSERT_NE(sprite, nullptr);
    CQW_ZBinSpriteBookMark* bookmark = sprite->GetBookMark();
    std::vector<int> frames = {bookmark->GetFrame()};
    for (int i = 0; i < 11; ++i) {
        sprite->Frame(1.0f / 60.0f);
        frames.push_back(bookmark->GetFrame());
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 1, 2, 2, 3, 3, 1, 1, 2, 2, 3, 3}));
    EXPECT_EQ(Ending("RegisterObj kid").size(), 2u);
    ASSERT_NE(sprite->GetFirstChild(), nullptr);
    EXPECT_EQ(sprite->GetFirstChild()->GetCharacterID(), 2);
}

TEST_F(Sprites, OneFrameShowsOnceAndStops) {
    CQW_ZPlacedObj* sprite = PlaceSprite("30", "PlaceObject2 depth=1 id=2 name=kid\nShowFrame\n");
    ASSERT_NE(sprite, nullptr);
    CQW_ZBinSpriteBookMark* bookmark = sprite->GetBookMark();
    EXPECT_TRUE(bookmark->IsStopped());
    for (int i = 0; i < 5; ++i) sprite->Frame(0.1f);
    EXPECT_EQ(bookmark->GetFrame(), 1);
    EXPECT_EQ(Ending("RegisterObj kid").size(), 1u);
}

TEST_F(Sprites, LongStepsStillAdvanceOneFrameACall) {
    CQW_ZPlacedObj* sprite = PlaceSprite("10", "ShowFrame\nShowFrame\nShowFrame\nShowFrame\n");
    ASSERT_NE(sprite, nullptr);
    CQW_ZBinSpriteBookMark* bookmark = sprite->GetBookMark();
    std::vector<int> frames;
    for (int i = 0; i < 5; ++i) {
        sprite->Frame(0.5f);
        frames.push_back(bookmark->GetFrame());
    }
    EXPECT_EQ(frames, (std::vector<int>{2, 3, 4, 1, 2}));
    // Stopped, the sprite keeps what remains of its time.
    bookmark->SetStop(true);
    bookmark->SetTime(0.02f);
    sprite->Frame(0.5f);
    EXPECT_EQ(bookmark->GetTime(), 0.02f);
    EXPECT_EQ(bookmark->GetFrame(), 2);
    bookmark->SetStop(false);
    sprite->Frame(0.01f);
    EXPECT_FLOAT_EQ(bookmark->GetTime(), 0.01f);
}

// A Stop among a sprite's first frame's actions holds it there at once.
TEST_F(Sprites, AStopOnTheFirstFrameHoldsTheSprite) {
    CQW_ZPlacedObj* sprite = PlaceSprite("30", "DoAction Stop\nShowFrame\nShowFrame\n");
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->GetBookMark()->IsStopped());
    ASSERT_NE(movie->GetFirstAction(), nullptr);
    EXPECT_EQ(movie->GetFirstAction()->GetTimeline(), sprite->GetBookMark());
}

TEST_F(Sprites, HitTestsOverTheChildren) {
    CQW_ZPlacedObj* sprite = PlaceSprite("30", "PlaceObject2 depth=1 id=2\nPlaceObject2 depth=2 id=3\nShowFrame\n");
    ASSERT_NE(sprite, nullptr);
    CQW_ZCharacter* character = sprite->GetCharacter();
    ASSERT_EQ(character->GetType(), CQW_ZCharacter::eTYPE_SPRITE);
    // The first child is met 5 units along the ray, the second 3: the second is reported.
    NOX::GVector2 hit(-1, -1);
    EXPECT_TRUE(character->Intersection(sprite, NOX::GVector2(0, 5), NOX::GVector2(1, 0), &hit));
    EXPECT_EQ(hit.x, 3.0f);
    EXPECT_EQ(hit.y, 5.0f);
    EXPECT_TRUE(character->Intersection(sprite, NOX::GVector2(0, 5), NOX::GVector2(1, 0), nullptr));
    EXPECT_FALSE(character->Intersection(sprite, NOX::GVector2(0, 50), NOX::GVector2(1, 0), &hit));
    EXPECT_TRUE(character->IsPointInside(sprite, NOX::GVector2(15, 10)));  // on a child's bounds
    EXPECT_FALSE(character->IsPointInside(sprite, NOX::GVector2(4.5f, 5)));
    NOX::GVector2 middle;
    character->GetMiddlePoint(sprite, &middle);
    EXPECT_FLOAT_EQ(middle.x, (10.0f + 3.5f) / 2.0f);
    EXPECT_FLOAT_EQ(middle.y, 5.0f);
}

// A sprite without children has no middle: the point is left as it was.
TEST_F(Sprites, AChildlessSpriteLeavesTheMiddlePointAlone) {
    CQW_ZPlacedObj* sprite = PlaceSprite("30", "ShowFrame\n");
    ASSERT_NE(sprite, nullptr);
    NOX::GVector2 middle(7, 8);
    sprite->GetCharacter()->GetMiddlePoint(sprite, &middle);
    EXPECT_EQ(middle.x, 7.0f);
    EXPECT_EQ(middle.y, 8.0f);
}

}  // namespace

namespace {

// A sprite that places itself (directly, or through another sprite) is refused there.
TEST_F(Sprites, ASpriteInsideItsOwnTimelineIsNotPlaced) {
    CQW_ZPlacedObj* sprite = PlaceSprite("30", "PlaceObject2 depth=1 id=4\nPlaceObject2 depth=2 id=2\nShowFrame\n");
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->GetFirstChild(), nullptr);
    EXPECT_EQ(sprite->GetFirstChild()->GetCharacterID(), 2);
    EXPECT_EQ(sprite->GetFirstChild()->GetNext(), nullptr);
}

}  // namespace
