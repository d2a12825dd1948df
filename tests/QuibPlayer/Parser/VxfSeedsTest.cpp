// The seeds of the movie fuzz target, written by the movie writer.
#include <gtest/gtest.h>

#include "tests/QuibPlayer/Support/QuibTestSupport.h"
#include "tests/Support/FuzzSeeds.h"

using namespace QuibTest;

// Builds small movies from source text and hands each to MatchSeed with its file name, so a change
// to a source line or to the bytes the writer produces changes what is matched. Each movie gathers
// one family of tags, and several add raw tag lines for bodies that the named lines would not
// produce.
TEST(VxfSeeds, WrittenByTheWriter) {
    // Sound 1 is defined twice, which the writer accepts only with repeat=yes. Only the first
    // SoundStreamHead2 carries a latency, as that byte is written for compression 2 alone. The raw
    // tag 15 is a StartSound whose flags 08 announce an envelope of 5 points: 40 bytes at 8 a
    // point, where 3 follow.
    TestSupport::MatchSeed("vxf", "sounds.vxf",
                           Movie("header rate=25 characters=3\nDefineSound id=1 name=Click\n"
                                 "DefineSound id=1 name=Beep repeat=yes\ntag 14 0200 0000 426565\n"
                                 "SoundStreamHead2 compression=2 latency=-3\nSoundStreamHead2 rate=1 bits=8\n"
                                 "StartSound id=1 loops=2 envelope=0,1,2\nStartSound id=2\ntag 15 0100 08 05 000000\n"
                                 "DoAction StopSounds\nShowFrame\n"
                                 "StartSound id=1 in=4 out=8 nomultiple syncstop\nShowFrame\n"));
    TestSupport::MatchSeed("vxf", "labels.vxf", Movie(LabelledFrames(6)));
    // Frame 1 locks navigation and frame 2 unlocks it; the label of frame 3 ends in 0, so it stops
    // the movie there only for a view of index 0.
    TestSupport::MatchSeed("vxf", "navigation.vxf",
                           Movie("header rate=30 characters=4\n"
                                 "FrameLabel FRM_NAV_DIS\nShowFrame\n"
                                 "tag 10 0100\ntag 48 02000000\nFrameLabel FRM_NAV_EN\nShowFrame\n"
                                 "tag 250 0102030405\nFrameLabel FRM_NAV_EN0\nShowFrame\nShowFrame\n"));
    // The header declares 4 frames although five ShowFrame lines follow, so the count and the
    // stream disagree.
    TestSupport::MatchSeed("vxf", "actions.vxf",
                           Movie("header rate=20 frames=4\n"
                                 "DoAction Stop GoToLabel f3 Play\nFrameLabel f1\nShowFrame\n"
                                 "DoAction NextFrame PrevFrame GoToFrame 1 StopSounds\nShowFrame\n"
                                 "FrameLabel f3\nDoAction GetURL m.vxf _self\nShowFrame\n"
                                 "FrameLabel FRM_NAV_EXIT2\nShowFrame\nShowFrame\n"));
    // Sprite 2 is defined inside sprite 1, between its second and third frames; each timeline
    // counts only its own ShowFrame lines, giving 3 for sprite 1 and 1 for sprite 2.
    TestSupport::MatchSeed("vxf", "sprites.vxf",
                           Movie("header characters=3\n"
                                 "DefineSprite id=1\nFrameLabel s1\nShowFrame\nDoAction Stop\nFrameLabel s2\n"
                                 "ShowFrame\nDefineSprite id=2\nShowFrame\nEndSprite\nShowFrame\nEndSprite\n"
                                 "FrameLabel f1\nShowFrame\nFrameLabel FRM_NAV_EXIT\nShowFrame\nShowFrame\n"));
    // Sprite 4 has one frame that only wraps shape 1, so "logo" is exported under id 1, while the
    // three-frame sprite 3 keeps its own id. In the raw tag 12, 0A and 87 are unknown codes to
    // step over, 06 is a Play, and 81 is a GoToFrame cut off inside its length.
    TestSupport::MatchSeed("vxf", "shapes.vxf",
                           Movie("header characters=12 rate=30\nSetBackgroundColor color=10,20,30,255\n"
                                 "DefineShape id=1 bounds=0,0,40,40\nFillStyle solid color=255,0,0,255\n"
                                 "FillStyle linear matrix=0.01,0.01,0,0,0,0 stops=0,0,0,0,255,255,255,255,255,255\n"
                                 "FillStyle radial stops=0,1,2,3,4\nFillStyle bitmap bitmap=9\nFillStyle type=0x13\n"
                                 "LineStyle width=4 color=0,0,0,255\nContour 0,0 40,0 40,40 0,40 close fill0=1 line=1\n"
                                 "Style move=5,5 fill0=2 fill1=3\nCurve 30,0,0,30\nEdge -30,0\n"
                                 "Style new fill0=1 line=1\nFillStyle solid color=0,0,255,128\nLineStyle width=1\n"
                                 "Edge 10,10\nEdge 0,0\nEdge -10,-10\nEndShape\n"
                                 "DefineShape3 id=2 bounds=0,0,8,8\nFillStyle radial stops=0,0,0,0,0\n"
                                 "Contour 0,0 8,0 8,8 fill0=1\nEndShape\n"
                                 "DefineSprite id=3\nPlaceObject2 depth=1 id=2 name=dot\nShowFrame\n"
                                 "PlaceObject depth=1 id=2 matrix=1,1,0,0,4,0\nDoAction Play\nShowFrame\n"
                                 "RemoveObject depth=1\nShowFrame\nEndSprite\n"
                                 "DefineSprite id=4\nPlaceObject2 depth=1 id=1\nShowFrame\nEndSprite\n"
                                 "ExportAssets 4:logo 3:spinner\n"
                                 "PlaceObject2 depth=1 id=1 clip=3\nPlaceObject2 depth=2 id=3 cxform=256,256,256,256,-5,300,0,0\n"
                                 "PlaceObject id=4 depth=4 matrix=2,2,0,0,10,10 cxform=128,128,128,128,0,0,0,0\n"
                                 "DoAction Stop Play\nShowFrame\n"
                                 "PlaceObject2 depth=2 move id=1 matrix=1,1,0,0,1,1\nPlaceObject2 depth=9 ratio=3\n"
                                 "RemoveObject2 depth=4\ntag 12 0A8702000102068103\nShowFrame\nShowFrame\n"));
    // Text 2 declares 9 records and holds none; edit text 4 has just the id and bounds the writer
    // insists on.
    TestSupport::MatchSeed("vxf", "texts.vxf",
                           Movie("header characters=8\n"
                                 "DefineText id=1 bounds=0,0,100,20 matrix=1,1,0,0,100,0\n"
                                 "TextRecord key=title font=\"Big Title\" height=20 color=255,0,0,255 x=3 y=4\n"
                                 "TextRecord key=OTHER\nEndText\n"
                                 "DefineText2 id=2 bounds=0,0,1,1 records=9\nEndText\n"
                                 "DefineEditText id=3 bounds=0,0,200,40 font=\"Big Title\" height=40 "
                                 "color=255,255,255,255 maxlength=8 align=1 margins=1,2 indent=3 leading=4 var=v "
                                 "text=TITLE flags=0x4001\n"
                                 "DefineEditText id=4 bounds=0,0,10,10\n"
                                 "PlaceObject2 depth=1 id=3 name=O_B_score\nPlaceObject2 depth=2 id=1\n"
                                 "PlaceObject2 depth=3 id=4\nShowFrame\nShowFrame\n"));
    // Parses as frames 1, 2, 9, then the end: the second label claims 5 characters with 3 bytes
    // left and names nothing, the 2-byte ShowFrame counts on from 1, and the last tag claims 1000
    // bytes, so it stands for the End tag.
    TestSupport::MatchSeed("vxf", "damaged.vxf",
                           Movie("FrameLabel a\nShowFrame\ntag 43 0500616200\ntag 1 0500\nShowFrame 9\n"
                                 "tag 200 length=1000 05000000\n"));
}
