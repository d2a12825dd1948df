// The seeds of the movie fuzz target, written by the movie writer.
#include <gtest/gtest.h>

#include "tests/QuibPlayer/QuibTestSupport.h"
#include "tests/Support/FuzzSeeds.h"

using namespace QuibTest;

// Each movie is built here from its text description and handed over with the name of its seed, so
// a change to the writer or to a description shows up against the seed.
TEST(VxfSeeds, WrittenByTheWriter) {
    TestSupport::MatchSeed("vxf", "labels.vxf", Movie(LabelledFrames(6)));
    TestSupport::MatchSeed("vxf", "navigation.vxf",
                           Movie("header rate=30 characters=4\n"
                                 "FrameLabel FRM_NAV_DIS\nShowFrame\n"
                                 "tag 10 0100\ntag 48 02000000\nFrameLabel FRM_NAV_EN\nShowFrame\n"
                                 "tag 250 0102030405\nFrameLabel FRM_NAV_EN0\nShowFrame\nShowFrame\n"));
    // The first frame jumps to f3, a label that comes only two frames later, so the seed covers a
    // jump forward.
    TestSupport::MatchSeed("vxf", "actions.vxf",
                           Movie("header rate=20 frames=4\n"
                                 "DoAction Stop GoToLabel f3 Play\nFrameLabel f1\nShowFrame\n"
                                 "DoAction NextFrame PrevFrame GoToFrame 1 StopSounds\nShowFrame\n"
                                 "FrameLabel f3\nDoAction GetURL m.vxf _self\nShowFrame\n"
                                 "FrameLabel FRM_NAV_EXIT2\nShowFrame\nShowFrame\n"));
    // Sprite 2 is defined inside sprite 1. A ShowFrame before an EndSprite belongs to the
    // innermost open sprite, which leaves three frames for the main movie.
    TestSupport::MatchSeed("vxf", "sprites.vxf",
                           Movie("header characters=3\n"
                                 "DefineSprite id=1\nFrameLabel s1\nShowFrame\nDoAction Stop\nFrameLabel s2\n"
                                 "ShowFrame\nDefineSprite id=2\nShowFrame\nEndSprite\nShowFrame\nEndSprite\n"
                                 "FrameLabel f1\nShowFrame\nFrameLabel FRM_NAV_EXIT\nShowFrame\nShowFrame\n"));
    // The last tag claims 1000 bytes and brings four, so a reader must check lengths against the
    // data left.
    TestSupport::MatchSeed("vxf", "damaged.vxf",
                           Movie("FrameLabel a\nShowFrame\ntag 43 0500616200\ntag 1 0500\nShowFrame 9\n"
                                 "tag 200 length=1000 05000000\n"));
}
