// The seeds of the options fuzz target (an options file and a dialog movie) and the
// movie target's seed of buttons, written by the project's writers.
#include <gtest/gtest.h>

#include <string>

#include "tests/QuibPlayer/Support/PadTestSupport.h"
#include "tests/Support/FuzzSeeds.h"

using namespace QuibTest;

namespace {

// The options target's input: the options' length (16-bit little-endian), the options,
// then the movie.
std::string OptionsSeed(const std::string& xml, const std::string& movie) {
    // The movie carries no length of its own: it starts at byte 2 + xml.size() and runs to the end
    // of the input, so the prefix alone marks where the options stop.
    std::string seed;
    // Low byte first: options of 300 bytes give 0x2C, then 0x01. Only 16 bits are written, so the
    // options must stay under 65536 bytes or the split would fall in the wrong place.
    seed += static_cast<char>(xml.size() & 0xFF);
    seed += static_cast<char>((xml.size() >> 8) & 0xFF);
    return seed + xml + movie;
}

}  // namespace

TEST(PadSeeds, WrittenByTheWriters) {
    // The model's texts and the movie's instance names are meant to be changed together: Title
    // "Head" faces o_Head, which adds a prefix, SubTitle "Sub" faces SUB, which differs in case,
    // and MainText "Body" is spelled the same in both.
    const std::string options =
        "<?xml version=\"1.0\"?>\n<Options>"
        "<Dialog><Model Name=\"Menu\\Dlg.xml\" NButtons=\"2\" MainText=\"Body\" Title=\"Head\" SubTitle=\"Sub\" "
        "ButtonPrefix=\"BTN_\" StartLabel=\"in\" ExitAnimation=\"1\" Attrib=\"0\"/></Dialog>"
        "<DisconnectedPad><Layouts><Layout ID=\"1\"><Area PosX=\"0\" PosY=\"0\" SizeX=\"320\" SizeY=\"240\"/>"
        "</Layout></Layouts><Dialogs><Dialog Name=\"Menu\\Pad.vxf\" Layout=\"1\" TxtItem=\"msg\"/></Dialogs>"
        "<Messages><Message Name=\"pad_one\" NPads=\"1\"/><Message Name=\"pad_any\" NPads=\"0\"/></Messages>"
        "</DisconnectedPad>"
        "<Mouse><FadeIn Time=\"0.5\"/><FadeOut Time=\"0.5\"/><Standby Time=\"3\"/></Mouse></Options>";
    // Edit texts 5 (title, font "F"), 6 (main text inside a sprite) and 8 (no font).
    const std::string movie = Movie(
        std::string("header rate=30 characters=12\n") +
        EditText(5, 0, 0, 128, 32, "F") + EditText(6, 0, 0, 64, 16, "Body Font") + EditText(8, 0, 0, 16, 16, nullptr) +
        "PlaceObject2 depth=1 id=5 name=o_Head\n"
        "DefineSprite id=9\nPlaceObject2 depth=1 id=6 matrix=1,1,0,0,4,4 name=Body\nShowFrame\nEndSprite\n"
        "PlaceObject2 depth=2 id=8 cxform=256,256,256,256,0,0,0,0 ratio=1 name=SUB\nShowFrame\n");
    TestSupport::MatchSeed("zoptions", "options.bin", OptionsSeed(options, movie));
    // The sparse counterpart: Layouts holds no Layout, there are no Dialogs or Messages, and the
    // model has only a name and a title. The movie is the same as above, so the two seeds differ
    // in their options alone.
    TestSupport::MatchSeed("zoptions", "empty-layouts.bin",
                           OptionsSeed("<Options><Dialog><Model Name=\"Menu\\Dlg\" Title=\"Head\"/></Dialog>"
                                       "<DisconnectedPad><Layouts/></DisconnectedPad></Options>",
                                       movie));
    // Takes in both button definitions: 11 has two plain action lists and a sound, while 12 ties
    // its actions to state transitions, one of them also to a key. The focused record of 11 shows
    // character 10, and the second frame begins by removing what stands at depth 1.
    TestSupport::MatchSeed("vxf", "buttons.vxf",
                           Movie("header rate=60 characters=40\n" + ButtonDefinitions() +
                                 "DefineButton id=11\nRecord states=normal,hit id=1 depth=1\n"
                                 "Record states=focused id=10 depth=2\nActions Play GoToFrame 0\nActions Stop\n"
                                 "EndButton\nDefineButtonSound id=11 s0=1 s1=2 s2=3 s3=4\n"
                                 "DefineButton2 id=12 menu\nRecord states=normal id=2 depth=1 cxform=128,128,128,128,0,0,0,0\n"
                                 "Condition when=over_down_to_over_up,idle_to_over_up key=3 Stop\n"
                                 "Condition when=over_down_to_idle NextFrame\nEndButton\n" +
                                 PlaceButton(1, 0, 100, "DEFAULT_one") + PlaceButton(2, 200, 100, "PCBTN_OK") +
                                 "PlaceObject2 depth=3 id=11 matrix=1,1,0,0,400,100 name=BTN_start\n"
                                 "PlaceObject2 depth=4 id=12 name=cond\nShowFrame\nRemoveObject2 depth=1\nShowFrame\n"));
}
