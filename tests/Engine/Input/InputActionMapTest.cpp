// Action maps: loading, ids, lookups, reloads and swaps, and what an action reads after
// the frame's evaluation.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/Engine/Support/InputFixture.h"

namespace {

using InputTest::InputFixture;
using NOX::CInputManager;
using NOX::Hash64;

// The root tag's own name does not matter (other maps here use m); its name attribute names the
// map when the loader is given none. ACTIONs hold alternatives as BUTTONs, and a BUTTON with two
// VALUEs is a chord that needs both inputs on. Several tests below rely on these exact action
// names and on JOY_X being last in the chord.
const char* const kDriveMap =
    "<?xml version=\"1.0\"?>\n"
    "<actions name=\"drive\">\n"
    "  <ACTION name=\"accelerate\">\n"
    "    <BUTTON><VALUE>JOY_BUTT_A</VALUE></BUTTON>\n"
    "  </ACTION>\n"
    "  <!-- the later alternative wins when both are pressed -->\n"
    "  <ACTION name=\"steer\">\n"
    "    <BUTTON><VALUE>JOY_BUTT_B</VALUE></BUTTON>\n"
    "    <BUTTON><VALUE>JOY_BUTT_TWO</VALUE><VALUE>JOY_X</VALUE></BUTTON>\n"
    "  </ACTION>\n"
    "</actions>\n";

// Adds nothing to the fixture and just gives the tests their suite name. The tests count on
// starting with no maps loaded, so the first successful load has id 0, and several pass that 0
// straight to Value.
class ActionMap : public InputFixture {};

TEST_F(ActionMap, AnActionReadsItsButtonAfterTheFramesUpdate) {
    Put("Data\\JoyGameScript1.tml", kDriveMap);
    // A null second argument takes the map's name from the root, here "drive". The last two
    // arguments are the controller and the player; lookups go by name and player, not by file path
    // or controller.
    ASSERT_TRUE(m_input.LoadActionMap("Data\\JoyGameScript1.tml", nullptr, 0, 0));
    const int id = m_input.FindActionMap("drive", 0);
    ASSERT_EQ(id, 0);
    EXPECT_EQ(Value(id, "accelerate"), 0);
    Next("remote0 press A");
    EXPECT_EQ(Value(id, "accelerate"), 0);  // not before the frame's update
    Frame();
    EXPECT_EQ(Value(id, "accelerate"), 127);
    EXPECT_EQ(Value(id, "ACCELERATE"), 127);  // the hash ignores letter case
    Next("remote0 release A");
    Frame();
    EXPECT_EQ(Value(id, "accelerate"), 0);
}

TEST_F(ActionMap, AChordReadsItsLastInputAndTheLaterPressedButtonWins) {
    Put("drive.tml", kDriveMap);
    ASSERT_TRUE(m_input.LoadActionMap("drive.tml", nullptr, 0, 0));
    struct Case {
        const char* lines;
        int steer;
    } const cases[] = {
        {"remote0 hold B\nremote0 stick 0 0", 127},
        {"remote0 hold B 2\nremote0 stick 0.315 0", 40},     // both pressed: the chord
        {"remote0 hold B 2\nremote0 stick 0 0", 127},        // chord off: the single button
        {"remote0 hold 2\nremote0 stick -0.315 0", -40},     // a negative value counts as pressed
        {"remote0 hold none\nremote0 stick 1 0", 0},
    };
    // In the last row the stick is fully over but neither button is held, so the chord is
    // incomplete and "steer" reads 0 rather than 127. In the third row a centred stick reads 0,
    // which counts as not pressed and turns the chord off although its other button is down.
    for (const Case& c : cases) {
        Next(c.lines);
        Frame();
        EXPECT_EQ(Value(0, "steer"), c.steer) << c.lines;
    }
}

TEST_F(ActionMap, TagsAndInputNamesIgnoreLetterCaseButValueDoesNot) {
    // a1 and a2 vary the case of the ACTION and BUTTON tags and of the input's name, which is all
    // accepted. a3 and a4 change just the VALUE tag, which must be upper case: their buttons get
    // no input and the actions are left out, while the rest of the file still loads.
    Put("case.tml",
        "<m name=\"case\">"
        "<action name=\"a1\"><button><VALUE>joy_butt_a</VALUE></button></action>"
        "<Action name=\"a2\"><Button><VALUE>JOY_BUTT_A</VALUE></Button></Action>"
        "<ACTION name=\"a3\"><BUTTON><Value>JOY_BUTT_A</Value></BUTTON></ACTION>"
        "<ACTION name=\"a4\"><BUTTON><value>JOY_BUTT_A</value></BUTTON></ACTION>"
        "<ACTION name=\"a5\"><BUTTON><VALUE>null</VALUE></BUTTON></ACTION>"
        "</m>");
    ASSERT_TRUE(m_input.LoadActionMap("case.tml", nullptr, 0, 0));
    EXPECT_TRUE(m_input.ActionExist(0, Hash64("a1")));
    EXPECT_TRUE(m_input.ActionExist(0, Hash64("a2")));
    EXPECT_FALSE(m_input.ActionExist(0, Hash64("a3")));
    EXPECT_FALSE(m_input.ActionExist(0, Hash64("a4")));
    // "null" finds the table's "NULL" row, which a remote reads as -1: always on.
    ASSERT_TRUE(m_input.ActionExist(0, Hash64("a5")));
    // Whether an action exists is known right after the load, but its value is not: the -1 appears
    // once a frame has evaluated the map.
    Frame();
    EXPECT_EQ(Value(0, "a5"), -1);
    EXPECT_STREQ(NOX::FindInputDataByName("null")->szName, "NULL");
    EXPECT_EQ(NOX::FindInputDataByName("null")->iCode, 255);
}

TEST_F(ActionMap, AFailedLoadUsesNoId) {
    // Six ways to fail follow: a button with no input, no map name, an ACTION that is never
    // closed, an empty file, a path that does not exist and a null path.
    Put("empty-button.tml", "<m name=\"x\"><ACTION name=\"a\"><BUTTON/></ACTION></m>");
    Put("no-name.tml", "<m><ACTION name=\"a\"><BUTTON><VALUE>JOY_BUTT_A</VALUE></BUTTON></ACTION></m>");
    Put("broken.tml", "<m name=\"x\"><ACTION name=\"a\"><BUTTON><VALUE>JOY_BUTT_A</VALUE></BUTTON></m>");
    Put("empty.tml", "");
    Put("good.tml", kDriveMap);
    EXPECT_FALSE(m_input.LoadActionMap("empty-button.tml", nullptr, 0, 0));
    EXPECT_FALSE(m_input.LoadActionMap("no-name.tml", nullptr, 0, 0));  // no name given, none on the root
    EXPECT_FALSE(m_input.LoadActionMap("broken.tml", nullptr, 0, 0));
    // These calls pass a name, so the missing root name cannot be what makes them fail.
    EXPECT_FALSE(m_input.LoadActionMap("empty.tml", "x", 0, 0));
    EXPECT_FALSE(m_input.LoadActionMap("missing.tml", "x", 0, 0));
    EXPECT_FALSE(m_input.LoadActionMap(nullptr, "x", 0, 0));
    // An id is taken once a load has succeeded. If a failed load used one up, the good map below
    // would not get 0.
    EXPECT_EQ(m_input.GetNextMapId(), 0);
    ASSERT_TRUE(m_input.LoadActionMap("good.tml", nullptr, 0, 0));
    EXPECT_EQ(m_input.FindActionMap("drive", 0), 0);
    // A name given by the caller wins over the root's.
    ASSERT_TRUE(m_input.LoadActionMap("no-name.tml", "named", 1, 0));
    EXPECT_EQ(m_input.FindActionMap("named", 0), 1);
}

TEST_F(ActionMap, ActionsAreFoundByName) {
    Put("drive.tml", kDriveMap);
    // Controller 2 but player 0: the two numbers are independent, and the lookup on the next line
    // uses the player.
    ASSERT_TRUE(m_input.LoadActionMap("drive.tml", nullptr, 2, 0));
    const int id = m_input.FindActionMap("drive", 0);
    ASSERT_NE(m_input.GetActionByHash(id, Hash64("accelerate")), nullptr);
    // Both lookups must return the same object, not equal copies, so the pointers are compared. A
    // null name, an unknown name and an id with no map give null.
    EXPECT_EQ(m_input.GetActionByName(id, "accelerate"), m_input.GetActionByHash(id, Hash64("accelerate")));
    EXPECT_EQ(m_input.GetActionByName(id, nullptr), nullptr);
    EXPECT_EQ(m_input.GetActionByName(id, "no such action"), nullptr);
    EXPECT_EQ(m_input.GetActionByName(id + 1, "accelerate"), nullptr) << "a map that is not loaded";
}

TEST_F(ActionMap, IdsAreNeverGivenAgain) {
    Put("drive.tml", kDriveMap);
    ASSERT_TRUE(m_input.LoadActionMap("drive.tml", nullptr, 2, 0));
    // Loading the same name for the same player is allowed and adds a second map beside the first.
    // The three loads take ids 0, 1 and 2, with controllers 2, 3 and 5 to tell them apart.
    ASSERT_TRUE(m_input.LoadActionMap("drive.tml", nullptr, 3, 0));  // same name and player
    ASSERT_TRUE(m_input.LoadActionMap("drive.tml", "menu", 5, 1));
    EXPECT_EQ(m_input.FindActionMap("drive", 0), 0);  // the lower id first
    EXPECT_EQ(m_input.GetPhysicalDevice(0), 2);
    // Unloading by name and player removes one map, the same one the lookup finds: id 0 goes and
    // id 1 is what "drive" now means.
    EXPECT_TRUE(m_input.UnloadActionMap("drive", 0));
    EXPECT_EQ(m_input.FindActionMap("drive", 0), 1);
    EXPECT_EQ(m_input.GetPhysicalDevice(1), 3);
    // The old id answers nothing, although higher ids are loaded.
    EXPECT_EQ(m_input.GetActionByHash(0, Hash64("accelerate")), nullptr);
    EXPECT_FALSE(m_input.ActionExist(0, Hash64("accelerate")));
    // -1 stands for no controller because the id has no map. Callers that kept an old id get this
    // answer, not another map's controller.
    EXPECT_EQ(m_input.GetPhysicalDevice(0), -1);
    EXPECT_EQ(m_input.GetPhysicalDevice(2), 5);
    // The new map gets id 3 although 0 is free, so a stale 0 can never come to mean a different
    // map. The name still finds id 1, the lowest one loaded.
    ASSERT_TRUE(m_input.LoadActionMap("drive.tml", nullptr, 0, 0));
    EXPECT_EQ(m_input.FindActionMap("drive", 0), 1);
    EXPECT_EQ(m_input.GetPhysicalDevice(3), 0);
    EXPECT_FALSE(m_input.UnloadActionMap("drive", 7));
    EXPECT_FALSE(m_input.UnloadActionMap(nullptr, 0));
    EXPECT_EQ(m_input.FindActionMap(nullptr, 0), -1);
    EXPECT_EQ(m_input.FindActionMap("Drive", 0), -1);  // map names are exact
    EXPECT_FALSE(m_input.ActionExist(-1, Hash64("accelerate")));
    // Id 4 is the next one to be given, so this checks the upper edge of the range as -1 checks
    // the lower.
    EXPECT_FALSE(m_input.ActionExist(4, Hash64("accelerate")));
}

TEST_F(ActionMap, AReloadKeepsIdControllerAndFirstPlayer) {
    Put("drive.tml", kDriveMap);
    Put("other.tml", "<m name=\"ignored\"><ACTION name=\"brake\"><BUTTON><VALUE>JOY_BUTT_B</VALUE></BUTTON></ACTION></m>");
    Put("bad.tml", "<m/>");
    ASSERT_TRUE(m_input.LoadActionMap("drive.tml", "p1", 6, 0));
    ASSERT_TRUE(m_input.LoadActionMap("drive.tml", "p2", 1, 1));
    const int id = m_input.FindActionMap("p2", 1);
    ASSERT_EQ(id, 1);
    // The swap changes the player under which the map is found, while its id stays the same. The
    // player it was loaded for, 1, is still remembered for ResetSwap.
    ASSERT_TRUE(m_input.SetPlayer(id, 3));  // a swap
    EXPECT_EQ(m_input.FindActionMap("p2", 3), id);

    EXPECT_FALSE(m_input.ReloadActionMap("other.tml", "p2", 1));  // the player has no such map now
    EXPECT_FALSE(m_input.ReloadActionMap("other.tml", nullptr, 3));
    // The replacement has no actions and is refused. A reload must not drop the old map before the
    // new one has proved usable, as the next check shows.
    EXPECT_FALSE(m_input.ReloadActionMap("bad.tml", "p2", 3));
    EXPECT_TRUE(m_input.ActionExist(id, Hash64("accelerate")));  // the old map stays

    ASSERT_TRUE(m_input.GetActionByHash(id, Hash64("accelerate")));  // caches the map
    // The lookup just above matters: if the reload left the cached map in place, "accelerate"
    // would still be found below. The name stays "p2" whatever the new file's root says, and the
    // controller stays 1.
    ASSERT_TRUE(m_input.ReloadActionMap("other.tml", "p2", 3));
    EXPECT_EQ(m_input.FindActionMap("p2", 3), id);
    EXPECT_EQ(m_input.GetPhysicalDevice(id), 1);
    EXPECT_FALSE(m_input.ActionExist(id, Hash64("accelerate")));
    EXPECT_TRUE(m_input.ActionExist(id, Hash64("brake")));
    // Puts the map back under player 1. Had the reload taken the current player, 3, as the first
    // one, the map would still be found under 3.
    m_input.ResetSwap("p2");
    EXPECT_EQ(m_input.FindActionMap("p2", 3), -1);
    EXPECT_EQ(m_input.FindActionMap("p2", 1), id);
    EXPECT_EQ(m_input.FindActionMap("p1", 0), 0);
}

TEST_F(ActionMap, ActionsOfOneHashAnswerTheFirstInFileOrder) {
    Put("twice.tml",
        "<m name=\"t\">"
        "<ACTION name=\"Go\"><BUTTON><VALUE>JOY_BUTT_A</VALUE></BUTTON></ACTION>"
        "<ACTION name=\"go\"><BUTTON><VALUE>JOY_BUTT_B</VALUE></BUTTON></ACTION>"
        "</m>");
    ASSERT_TRUE(m_input.LoadActionMap("twice.tml", nullptr, 0, 0));
    // B drives the second action alone, so the two candidates read differently: a value of 0 shows
    // that the first one answered, where the second would read 127.
    Next("remote0 press B");
    Frame();
    const CInputManager::Action* a = m_input.GetActionByHash(0, Hash64("go"));
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->m_sName.c_str(), "Go");
    EXPECT_EQ(a->m_iValue, 0);
}

TEST_F(ActionMap, InputsTheTableLacksAndNamelessActionsAreSkipped) {
    // In "a" the unknown input is dropped and the chord shrinks to JOY_BUTT_A, so A alone turns it
    // on. "b" is left without inputs and does not exist. "c" has a VALUE that is empty, one that
    // is blank and one holding an element instead of text, none of which names an input.
    Put("unknown.tml",
        "<m name=\"u\">"
        "<ACTION name=\"a\"><BUTTON><VALUE>JOY_WARP</VALUE><VALUE>JOY_BUTT_A</VALUE></BUTTON></ACTION>"
        "<ACTION name=\"b\"><BUTTON><VALUE>JOY_WARP</VALUE></BUTTON></ACTION>"
        "<ACTION><BUTTON><VALUE>JOY_BUTT_A</VALUE></BUTTON></ACTION>"
        "<ACTION name=\"c\"><BUTTON><VALUE/><VALUE>  </VALUE><VALUE><x/></VALUE></BUTTON></ACTION>"
        "</m>");
    ASSERT_TRUE(m_input.LoadActionMap("unknown.tml", nullptr, 0, 0));
    EXPECT_FALSE(m_input.ActionExist(0, Hash64("b")));
    EXPECT_FALSE(m_input.ActionExist(0, Hash64("c")));
    const CInputManager::Action* a = m_input.GetActionByHash(0, Hash64("a"));
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->m_aButtons.size(), 1u);
    ASSERT_EQ(a->m_aButtons[0].size(), 1u);
    EXPECT_STREQ(a->m_aButtons[0][0].m_pInput->szName, "JOY_BUTT_A");
    Next("remote0 press A");
    Frame();
    // The pointer was fetched before the frame. Evaluation writes into the loaded action in place,
    // so the pointer sees the new value without another lookup.
    EXPECT_EQ(a->m_iValue, 127);
}

TEST_F(ActionMap, ParametersComeInTheirFixedOrderAndAxesHaveADirection) {
    // The first button lists its attributes in the reverse of the stored order, so a parser that
    // kept file order would fail. The other three each have an axis without a usable direction:
    // zero length, two components instead of three, and 1e39, which is beyond the range of a
    // float.
    Put("params.tml",
        "<m name=\"p\"><ACTION name=\"hit\">"
        "<BUTTON><VALUE iNoSense=\"250\" fMultiplier=\"0.5\" fThRelease=\"0.2\" fTh=\"1.5\" vAxis=\"0 3 4\">"
        "JOY_BUTT_MOTEHIT</VALUE></BUTTON>"
        "<BUTTON><VALUE vAxis=\"0 0 0\" iNoSense=\"99999999999\">JOY_BUTT_NUNCHIT</VALUE></BUTTON>"
        "<BUTTON><VALUE vAxis=\"1 2\" ignored=\"1\">JOY_BUTT_NUNCHIT</VALUE></BUTTON>"
        "<BUTTON><VALUE vAxis=\"1e39 0 0\">JOY_BUTT_NUNCHIT</VALUE></BUTTON>"
        "</ACTION></m>");
    ASSERT_TRUE(m_input.LoadActionMap("params.tml", nullptr, 0, 0));
    const CInputManager::Action* a = m_input.GetActionByHash(0, Hash64("hit"));
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->m_aButtons.size(), 4u);
    const NOX::InputParameters& p = a->m_aButtons[0][0].m_aParameters;
    ASSERT_EQ(p.size(), 5u);
    const char* order[] = {"vAxis", "fTh", "fThRelease", "fMultiplier", "iNoSense"};
    for (int i = 0; i < 5; ++i) EXPECT_STREQ(p[i].m_sName.c_str(), order[i]);
    // The axis is scaled to length 1: 0 3 4 has length 5, which gives 0, 0.6 and 0.8.
    EXPECT_FLOAT_EQ(p[0].GetVector().y, 0.6f);
    EXPECT_FLOAT_EQ(p[0].GetVector().z, 0.8f);
    EXPECT_FLOAT_EQ(p[1].GetFloat(), 1.5f);
    EXPECT_FLOAT_EQ(p[2].GetFloat(), 0.2f);
    EXPECT_FLOAT_EQ(p[3].GetFloat(), 0.5f);
    EXPECT_EQ(p[4].GetInt(), 250);
    // No direction to be had: the default axis of the swing inputs.
    for (unsigned long b = 1; b < 4; ++b) {
        const NOX::GVector3 axis = a->m_aButtons[b][0].m_aParameters[0].GetVector();
        EXPECT_EQ(axis.x, 0.0f) << b;
        EXPECT_EQ(axis.y, 0.0f) << b;
        EXPECT_EQ(axis.z, 1.0f) << b;
    }
    // 99999999999 does not fit in an int and is held at the largest one instead of wrapping
    // around.
    EXPECT_EQ(a->m_aButtons[1][0].m_aParameters[1].GetInt(), 2147483647);
    // Just vAxis is stored. An attribute that is not among the five known names is dropped, and
    // known ones that are absent get no entry.
    EXPECT_EQ(a->m_aButtons[2][0].m_aParameters.size(), 1u);
}

TEST_F(ActionMap, FilesTooLargeOrWithTooManyElementsAreRefused) {
    std::string many = "<m name=\"big\"><ACTION name=\"a\"><BUTTON><VALUE>JOY_BUTT_A</VALUE></BUTTON></ACTION>";
    // The root, ACTION, BUTTON and VALUE already count as four elements, so kMaxElements more go
    // over the limit by four.
    for (unsigned i = 0; i < NOX::CInputActionMap::kMaxElements; ++i) many += "<x/>";
    many += "</m>";
    Put("many.tml", many);
    EXPECT_FALSE(m_input.LoadActionMap("many.tml", nullptr, 0, 0));
    std::string deep;
    // One more level than the limit, and no tag is ever closed. The load has to refuse this
    // without running out of stack on the way down.
    for (unsigned i = 0; i <= NOX::CInputActionMap::kMaxElements; ++i) deep += "<d>";
    Put("deep.tml", deep);
    EXPECT_FALSE(m_input.LoadActionMap("deep.tml", "deep", 0, 0));
    // Nesting as deep as the limit allows is parsed (and freed) without running out of
    // stack.
    std::string nested = "<m name=\"nested\"><ACTION name=\"a\"><BUTTON><VALUE>JOY_BUTT_A</VALUE></BUTTON></ACTION>";
    // Together with the four named elements this makes kMaxElements - 4, inside the limit.
    const unsigned levels = NOX::CInputActionMap::kMaxElements - 8;
    for (unsigned i = 0; i < levels; ++i) nested += "<d>";
    for (unsigned i = 0; i < levels; ++i) nested += "</d>";
    nested += "</m>";
    Put("nested.tml", nested);
    EXPECT_TRUE(m_input.LoadActionMap("nested.tml", nullptr, 0, 0));
    std::string large = "<m name=\"large\"><ACTION name=\"a\"><BUTTON><VALUE>JOY_BUTT_A</VALUE></BUTTON></ACTION>";
    // The filler alone is kMaxFileBytes long, so the markup around it pushes the file over the
    // size limit with just four elements in it.
    large += "<!--" + std::string(NOX::CInputActionMap::kMaxFileBytes, '-') + "--></m>";
    Put("large.tml", large);
    EXPECT_FALSE(m_input.LoadActionMap("large.tml", nullptr, 0, 0));
    // Just inside both limits.
    std::string fits = "<m name=\"fits\"><ACTION name=\"a\"><BUTTON><VALUE>JOY_BUTT_A</VALUE></BUTTON></ACTION>";
    // kMaxElements - 5 fillers and the four named elements make kMaxElements - 1.
    for (unsigned i = 0; i < NOX::CInputActionMap::kMaxElements - 5; ++i) fits += "<x/>";
    fits += "</m>";
    Put("fits.tml", fits);
    EXPECT_TRUE(m_input.LoadActionMap("fits.tml", nullptr, 0, 0));
}

TEST_F(ActionMap, NoDeviceObjectIsEverCreated) {
    // Controllers are read through g_oWIIInputManager and not through device objects, so Create
    // answers null for these types and the manager's own list stays empty.
    EXPECT_EQ(m_input.Create(NOX::ENGINE_INPUT_DEVICE_KEYBOARD), nullptr);
    EXPECT_EQ(m_input.Create(NOX::ENGINE_INPUT_DEVICE_MOUSE), nullptr);
    EXPECT_EQ(m_input.Create(NOX::ENGINE_INPUT_DEVICE_JOYSTICK), nullptr);
    EXPECT_EQ(m_input.GetSize(), 0u);
    // The controllers are counted: the default remote 0 answers.
    EXPECT_EQ(NOX::g_oWIIInputManager.CountDevices(NOX::ENGINE_INPUT_DEVICE_JOYSTICK), 1);
}

}  // namespace

namespace {

// Returns the whole file byte for byte; binary mode keeps line ends unchanged. A file that cannot
// be opened gives an empty string, which LoadActionMap refuses, so the caller's ASSERT_TRUE
// reports it.
std::string SampleDiscFile(const char* name) {
    std::ifstream in(std::string(RR_SOURCE_DIR) + "/data/disc/Data/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(ActionMap, TheSampleDiscsMapsDriveAndNavigate) {
    Put("Data\\JoyMenuScript.tml", SampleDiscFile("JoyMenuScript.tml"));
    Put("Data\\JoyGameScript1.tml", SampleDiscFile("JoyGameScript1.tml"));
    ASSERT_TRUE(m_input.LoadActionMap("Data\\JoyMenuScript.tml", nullptr, 0, 0));
    // Both maps share controller 0 and player 0 and are told apart by name alone. One frame
    // evaluates them from the same report, so A means OK in the menu and ACCELERATE in the game at
    // once.
    ASSERT_TRUE(m_input.LoadActionMap("Data\\JoyGameScript1.tml", nullptr, 0, 0));
    // The menu map is the menu player's: the name it looks up, its QW_ commands.
    const int menu = m_input.FindActionMap("QUIB_MENU_SCRIPT", 0);
    const int game = m_input.FindActionMap("JoyGameScript", 0);
    ASSERT_GE(menu, 0);
    ASSERT_GE(game, 0);
    Next("remote0 hold A\nremote0 stick -0.5 1");
    Frame();
    EXPECT_EQ(Value(menu, "QW_BUTTON_OK"), 127);
    EXPECT_EQ(Value(menu, "QW_JOY1_UP"), 127);
    // Left is a reading of its own with a positive value: 0.5 x 127 = 63.5, cut to 63. The
    // opposite direction reads 0, not a negative number.
    EXPECT_EQ(Value(menu, "QW_JOY1_LEFT"), 63);
    EXPECT_EQ(Value(menu, "QW_JOY1_DOWN"), 0);
    EXPECT_EQ(Value(menu, "QW_BUTTON_CANCEL"), 0);
    EXPECT_EQ(Value(game, "ACCELERATE"), 127);
    EXPECT_EQ(Value(game, "LEFT"), 63);
    EXPECT_EQ(Value(game, "RIGHT"), 0);
    EXPECT_EQ(Value(game, "BRAKE"), 0);
}

// The same menu map on a GameCube port reads the game controller by the rows the driving
// layouts use: A accepts, B goes back, START pauses, the cross moves.
TEST_F(ActionMap, TheSampleDiscsMenuMapAnswersAGameController) {
    Put("Data\\JoyMenuScript.tml", SampleDiscFile("JoyMenuScript.tml"));
    Put("Data\\JoyGameScript1.tml", SampleDiscFile("JoyGameScript1.tml"));
    // Controller numbers run through the remotes first and then the GameCube ports, so the number
    // of remotes is also the number of the first port, the one Plug(0, ...) feeds.
    const int port0 = NOX::CWIIInputManager::kRemotes;
    ASSERT_TRUE(m_input.LoadActionMap("Data\\JoyMenuScript.tml", nullptr, port0, 0));
    ASSERT_TRUE(m_input.LoadActionMap("Data\\JoyGameScript1.tml", nullptr, port0, 0));
    const int menu = m_input.FindActionMap("QUIB_MENU_SCRIPT", 0);
    const int game = m_input.FindActionMap("JoyGameScript", 0);
    ASSERT_GE(menu, 0);
    ASSERT_GE(game, 0);
    struct Case {
        u16 buttons;
        const char* command;  // the one menu command on, besides the driving action
        const char* action;
    };
    const Case cases[] = {
        {PAD_BUTTON_A, "QW_BUTTON_OK", "ACCELERATE"},
        {PAD_BUTTON_B, "QW_BUTTON_CANCEL", "BRAKE"},
        {PAD_BUTTON_START, "QW_BUTTON_START", "GOTO_PAUSE"},
        {PAD_BUTTON_UP, "QW_POV_UP", "SHIFTUP"},
        {PAD_BUTTON_LEFT, "QW_POV_LEFT", "LEFT"},
    };
    // Every case is checked against this whole list, so a button that also sets off a second
    // command fails the test. A command added to the cases belongs here too.
    const char* const commands[] = {"QW_BUTTON_OK", "QW_BUTTON_CANCEL", "QW_BUTTON_START", "QW_POV_UP",
                                    "QW_POV_LEFT"};
    for (const Case& c : cases) {
        // A new pad for each case, so the previous button is no longer held when the next one is
        // tested.
        Host::PadInput pad;
        pad.err = PAD_ERR_NONE;
        pad.buttons = c.buttons;
        Plug(0, pad);
        Frame();
        // The comparison goes through std::string because comparing two char pointers would
        // compare addresses, not text.
        for (const char* command : commands)
            EXPECT_EQ(Value(menu, command) > 0, std::string(command) == c.command) << c.command << " " << command;
        // Checks for on rather than for 127, since the value depends on the rows and multipliers
        // chosen in the disc's map.
        EXPECT_GT(Value(game, c.action), 0) << c.action;
    }
}

}  // namespace
