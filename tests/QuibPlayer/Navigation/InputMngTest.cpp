// The menu player's pad input over the sample disc's menu map: presses, repeats and
// releases on the lockstep clock, a button held while its pad connects, conflicting
// messages of one frame, the frame's message limit and analogue reads.
#include <gtest/gtest.h>

#include <vector>

#include "tests/QuibPlayer/Support/PadTestSupport.h"

using namespace QuibTest;

namespace {

// Scripted remote states are turned into input messages, which the tests inspect one frame at a
// time. InputFrame reads the controllers and runs the manager alone, so messages are seen before
// anything consumes them. Other tests put messages in by hand, to check conflicts and the limit
// without a controller. The manager belongs to the fixture's player and keeps its messages between
// calls, so the count is set to 0 before a list is built. The last test compares the command table
// with the text of the disc's map.
class PadInput : public PadPlayerTest {
protected:
    // The manager's frame alone (the player's frame empties the messages).
    std::vector<SInputMessage> InputFrame() {
        // The controllers must be read first, since the manager's frame works from the state found
        // here.
        ReadControllers();
        CQW_ZInputMng& m = player->GetInputMng();
        // Without this the messages of the frame before would be returned again.
        m.SetMessageCount(0);
        m.InitFrame(kDt);
        // Returned as a copy, because the manager's array is filled anew on the next frame.
        return std::vector<SInputMessage>(m.GetMessages(), m.GetMessages() + m.GetMessageCount());
    }
};

TEST_F(PadInput, HoldingOkRepeatsAfterTheFirstDelayThenEveryStepAndReleasesOnce) {
    Next("remote0 hold A");
    struct Seen {
        int frame;
        SInputMessage m;
    };
    std::vector<Seen> seen;
    // The frame number is kept with each message, so the gaps between repeats can be measured
    // afterwards.
    for (int frame = 0; frame < 40; ++frame) {
        for (const SInputMessage& m : InputFrame()) seen.push_back({frame, m});
    }
    Next("remote0 hold none");
    for (int frame = 40; frame < 43; ++frame) {
        for (const SInputMessage& m : InputFrame()) seen.push_back({frame, m});
    }
    // One press, at least four repeats and one release. It also guards the reading of seen[1]
    // below.
    ASSERT_GE(seen.size(), 6u);
    for (const Seen& s : seen) {
        EXPECT_EQ(s.m.pad, 0);
        EXPECT_EQ(s.m.command, CQW_ZInputMng::eCMD_OK);
    }
    EXPECT_EQ(seen.front().frame, 0);
    EXPECT_EQ(seen.front().m.repeat, 0);
    // The first repeat once 0.15 s have run down, then one each 0.05 s: the timer is
    // checked once a frame, so a repeat comes on the first frame at or after its time.
    const double first = (seen[1].frame - seen[0].frame) * kDt;
    EXPECT_GE(first, 0.15 - 1e-6);
    // The upper bound leaves two frames of room for the timer being looked at once a frame, and
    // the tiny term absorbs rounding.
    EXPECT_LE(first, 0.15 + 2 * kDt + 1e-6);
    // The press at the front and the release at the back are left out. Entry 1 is the first
    // repeat, whose longer delay was checked above, so the shorter step is measured from entry 2.
    for (size_t i = 1; i + 1 < seen.size(); ++i) {
        EXPECT_EQ(seen[i].m.repeat, 1) << i;
        EXPECT_EQ(seen[i].m.released, 0) << i;
        if (i >= 2) {
            const double step = (seen[i].frame - seen[i - 1].frame) * kDt;
            EXPECT_GE(step, 0.05 - 1e-6) << i;
            EXPECT_LE(step, 0.05 + 2 * kDt + 1e-6) << i;
        }
    }
    // Frame 40 is the first without the button. As this is the last entry, frames 41 and 42 added
    // nothing.
    EXPECT_EQ(seen.back().frame, 40);
    EXPECT_EQ(seen.back().m.released, 1);
    EXPECT_EQ(seen.back().m.repeat, 0);
}

TEST_F(PadInput, AButtonHeldWhileItsPadConnectsGivesNothingUntilPressedAgain) {
    EXPECT_FALSE(player->GetInputMng().GetConnectedFlag(1));
    // The pad answers for the first time with the button already down, so there is no earlier
    // state in which it was up.
    Next("remote1 probe ok core\nremote1 hold A");
    EXPECT_TRUE(InputFrame().empty());
    EXPECT_TRUE(player->GetInputMng().GetConnectedFlag(1));
    // Holding on gives nothing either: a press that was not reported does not start repeating.
    EXPECT_TRUE(InputFrame().empty());
    Next("remote1 hold none");
    EXPECT_TRUE(InputFrame().empty()) << "no release for a press never reported";
    Next("remote1 hold A");
    // The button has been seen up in between, so this counts as a new press and is reported.
    const std::vector<SInputMessage> pressed = InputFrame();
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(pressed[0].pad, 1);
    EXPECT_EQ(pressed[0].command, CQW_ZInputMng::eCMD_OK);
}

TEST_F(PadInput, CrossAndStickUpTogetherKeepTheFirstAndUpWithDownRemovesBoth) {
    // Cross and stick ask for the same direction in one frame, which would give two messages for
    // one move. The cross's message stays.
    Next("remote0 probe ok nunchuk\nremote0 hold UP\nremote0 stick 0 1");
    std::vector<SInputMessage> m = InputFrame();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].command, CQW_ZInputMng::eCMD_POV_UP);
    // The stick is centred again, so the opposite directions are both held on the cross.
    Next("remote0 hold UP DOWN\nremote0 stick 0 0");
    EXPECT_TRUE(InputFrame().empty());
}

TEST_F(PadInput, ConflictsOfOneFrameOnOnePad) {
    typedef CQW_ZInputMng M;
    // Opposite directions cancel each other, as do OK and CANCEL. For the same direction from two
    // sources the earlier message wins, so the order of first and second matters. OK with START is
    // no conflict, and both stay.
    struct Case {
        u8 first, second;
        bool firstStays, secondStays;
    } cases[] = {
        {M::eCMD_POV_UP, M::eCMD_POV_DOWN, false, false},
        {M::eCMD_POV_UP, M::eCMD_JOY1_UP, true, false},
        {M::eCMD_POV_LEFT, 4 /* an axis */, true, false},
        {M::eCMD_OK, M::eCMD_START, true, true},
        {M::eCMD_CANCEL, M::eCMD_BACK, true, true},
        {M::eCMD_OK, M::eCMD_CANCEL, false, false},
        {M::eCMD_OK, M::eCMD_BUTTON1, false, false},
    };
    CQW_ZInputMng& input = player->GetInputMng();
    for (const Case& c : cases) {
        input.SetMessageCount(0);
        // Added directly and in the table's order, so that the result depends on the resolving
        // alone.
        input.AddMessage({0, c.first, 0, 0});
        input.AddMessage({0, c.second, 0, 0});
        // The same pair on another pad is not in conflict with these.
        input.AddMessage({1, c.first, 0, 0});
        input.ResolveConflicts();
        std::vector<u8> pad0;
        int pad1 = 0;
        // The count is read after resolving, because removed messages make the list shorter.
        for (u32 i = 0; i < input.GetMessageCount(); ++i) {
            if (input.GetMessages()[i].pad == 0) pad0.push_back(input.GetMessages()[i].command);
            pad1 += input.GetMessages()[i].pad == 1;
        }
        std::vector<u8> expected;
        if (c.firstStays) expected.push_back(c.first);
        if (c.secondStays) expected.push_back(c.second);
        // Whole lists are compared, so the order of two surviving messages is checked as well.
        EXPECT_EQ(pad0, expected) << int(c.first) << " with " << int(c.second);
        EXPECT_EQ(pad1, 1);
    }
    // Leaves no hand-made messages behind in the manager.
    input.SetMessageCount(0);
}

TEST_F(PadInput, TheSixtyFifthMessageOfAFrameIsDropped) {
    CQW_ZInputMng& input = player->GetInputMng();
    input.SetMessageCount(0);
    // The 64 messages are identical and each is accepted, so adding does not merge duplicates.
    for (int i = 0; i < 64; ++i) EXPECT_TRUE(input.AddMessage({0, CQW_ZInputMng::eCMD_OK, 1, 0}));
    EXPECT_FALSE(input.AddMessage({0, CQW_ZInputMng::eCMD_START, 0, 0}));
    EXPECT_EQ(input.GetMessageCount(), 64u);
    // The refused message had another command, START, so finding OK in the last place shows that
    // it overwrote nothing.
    EXPECT_EQ(input.GetMessages()[63].command, CQW_ZInputMng::eCMD_OK);
    input.SetMessageCount(0);
}

TEST_F(PadInput, KeyStateReadsTheActionAndZeroOutsideTheTables) {
    Next("remote0 probe ok nunchuk\nremote0 stick 1 0\nremote0 hold A");
    // Called for its effect on the manager's key states; the messages it returns are not needed.
    InputFrame();
    CQW_ZInputMng& input = player->GetInputMng();
    // A digital button reads as 1 when held, the same value as a stick pushed fully to the right.
    EXPECT_FLOAT_EQ(input.GetKeyState(0, CQW_ZInputMng::eCMD_OK), 1.0f);
    EXPECT_FLOAT_EQ(input.GetKeyState(0, CQW_ZInputMng::eCMD_JOY1_RIGHT), 1.0f);
    EXPECT_FLOAT_EQ(input.GetKeyState(0, CQW_ZInputMng::eCMD_CANCEL), 0.0f);
    // Pads and commands outside the tables read 0 instead of memory beyond them.
    for (int pad : {-1, 4, 100}) EXPECT_EQ(input.GetKeyState(pad, CQW_ZInputMng::eCMD_OK), 0.0f) << pad;
    for (int command : {-1, 36, 1000}) EXPECT_EQ(input.GetKeyState(0, command), 0.0f) << command;
}

TEST(PadInputMap, TheSampleDiscMapNamesEveryCommand) {
    const std::string map = SampleDiscFile("QuibMenuScript.tml");
    // Checked first, so that a map that could not be read stops the test here instead of failing
    // once for each command.
    ASSERT_NE(map.find("name=\"QUIB_MENU_SCRIPT\""), std::string::npos);
    // The action is searched for with its quotes, so a longer name that merely contains it does
    // not count as a match.
    for (const CQW_ZInputMng::SCommandInfo& c : CQW_ZInputMng::s_asCommandInfo)
        EXPECT_NE(map.find(std::string("\"") + c.szAction + "\""), std::string::npos) << c.szAction;
}

}  // namespace
