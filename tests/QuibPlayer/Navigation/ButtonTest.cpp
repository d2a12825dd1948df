// Buttons frame by frame: the sound slot each state change chooses, the actions and the
// transition of a release, the look while navigation is inactive, records completed by
// Init, children replaced once per depth, condition actions, and tags naming what does
// not exist.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QuibPlayer/Display/CQW_ZCharacterMng.h"
#include "QuibPlayer/Navigation/CQW_ZButton.h"
#include "QuibPlayer/Navigation/CQW_ZButtonSound.h"
#include "QuibPlayer/Views/CQW_ZActionReference.h"
#include "tests/QuibPlayer/Support/PadTestSupport.h"

using namespace QuibTest;

namespace {

// Small movies written as text are loaded and driven with remote 0 or with states set by hand, and
// then the results are read back: the children a button shows, the slot its sound last played and
// the references waiting in the movie's action queue. Start loads the movie, and a Step must
// follow before its placed buttons are looked up. Input given with Next takes effect at a
// following Step, and a press or release changes the button one Step later still, which fixes the
// order of the checks. The slot table is tested without a player, straight on a sound object.
class Buttons : public PadPlayerTest {
protected:
    CQW_ZFlashFile* Start(const std::string& body) {
        // The closing Stop and ShowFrame hold the movie on its single frame, so the placed buttons
        // stay put however many Steps a test takes.
        disc.Put("Menu\\b.vxf", Movie("header rate=60 characters=40\n" + ButtonDefinitions() + body +
                                      "DoAction Stop\nShowFrame\n"));
        const u32 index = player->Load("Menu\\b.vxf");
        // Index 0 stands for a failed load. The check records the failure but does not end the
        // test.
        EXPECT_NE(index, 0u);
        return player->GetFile(index);
    }
    CQW_ZButton* Button(CQW_ZFlashFile* movie, u16 id) {
        // The cast is unchecked, so the id must be that of a button. An id that is not in the
        // table comes back as null.
        return static_cast<CQW_ZButton*>(movie->GetCharacterMng()->GetCharacter(id));
    }
    // The characters of the object's children, in order.
    static std::vector<int> Shown(CQW_ZPlacedObj* obj) {
        // A null object gives an empty list, the same as an object without children.
        std::vector<int> ids;
        for (CQW_ZPlacedObj* c = obj ? obj->GetFirstChild() : nullptr; c; c = c->GetNext()) ids.push_back(c->GetCharacterID());
        return ids;
    }
    static int Queued(CQW_ZFlashFile* movie) {
        // Counts just the references to button actions. Other actions in the same queue, such as a
        // timeline's own Stop, fail the cast and add 0.
        int n = 0;
        for (CQW_ZAction* a = movie->GetFirstAction(); a; a = a->GetNext()) n += dynamic_cast<CQW_ZActionReference*>(a) != nullptr;
        return n;
    }
};

TEST_F(Buttons, FocusAndOkChooseTheirSlotsFrameByFrameAndTheReleaseQueuesActionsAndTheTransition) {
    // Button 11 has no pressed record but has a sound id in each of its four slots, because a slot
    // with id 0 would play nothing and the slot choice could not be seen.
    CQW_ZFlashFile* movie = Start(
        "DefineButton id=11\nRecord states=normal,hit id=1 depth=1\nRecord states=focused id=2 depth=1\n"
        "Actions Play NextFrame\nEndButton\n"
        "DefineButtonSound id=11 s0=5 s1=6 s2=7 s3=8\n" +
        PlaceButton(1, 0, 100, "DEFAULT_first") + "PlaceObject2 depth=2 id=11 matrix=1,1,0,0,200,100 name=BTN_start\n");
    Step(2);
    ASSERT_NE(Button(movie, 11), nullptr);
    CQW_ZButtonSound* sound = Button(movie, 11)->GetSound();
    ASSERT_NE(sound, nullptr);
    // The focus starts on the button whose name begins with DEFAULT_, and FocusName gives that
    // name without the prefix, while BTN_start comes back whole.
    ASSERT_EQ(FocusName(movie), "first");
    Next("remote0 hold RIGHT");
    Step();
    ASSERT_EQ(FocusName(movie), "BTN_start");
    Next("remote0 hold none");
    Step();
    // Slot 1 plays because the movie already had a focus on the other button. With a first focus
    // the same change from normal to focused plays nothing.
    EXPECT_EQ(sound->GetLastPlayed(), 1) << "the focus moving on";
    EXPECT_EQ(sound->GetPlays(), 1u);
    Next("remote0 hold A");
    Step();
    EXPECT_EQ(sound->GetPlays(), 1u) << "the press is seen on the next frame";
    Next("remote0 hold none");
    Step();
    // The press reaches the button on this Step, although the remote has already let go: pressed
    // from focused is slot 2. The release is still to come, so nothing is queued yet.
    EXPECT_EQ(sound->GetLastPlayed(), 2);
    EXPECT_EQ(Queued(movie), 0);
    // Emptied here so that the transition request found below can come only from the release.
    log.clear();
    Step();
    // Focused from pressed is slot 3. With the focus and the press before it, that makes three
    // plays.
    EXPECT_EQ(sound->GetLastPlayed(), 3);
    EXPECT_EQ(sound->GetPlays(), 3u);
    // The button's two actions, in order, queued as references to its own records.
    ASSERT_EQ(Queued(movie), 2);
    auto* first = static_cast<CQW_ZActionReference*>(movie->GetFirstAction());
    // Addresses are compared, so a queue entry holding a copy of the action would fail.
    EXPECT_EQ(first->GetReferenced(), Button(movie, 11)->GetActions());
    EXPECT_EQ(static_cast<CQW_ZActionReference*>(first->GetNext())->GetReferenced(),
              Button(movie, 11)->GetActions()->GetNext());
    EXPECT_EQ(Seen("TransitionRequest BTN_start"), Log{"b.vxf#1 TransitionRequest BTN_start 40"});
    Step();
    EXPECT_EQ(Queued(movie), 0) << "one release, one run";
    EXPECT_EQ(sound->GetPlays(), 3u);
}

TEST_F(Buttons, WithNavigationInactiveAFocusedButtonLooksNormalAndAPressedOneKeepsItsLook) {
    CQW_ZFlashFile* movie = Start(PlaceButton(1, 0, 100, "one"));
    Step(2);
    CQW_ZNavigationObj* one = Named(movie, "one");
    // In these buttons character 1 is the normal look, 2 the focused one and 3 the pressed one.
    EXPECT_EQ(Shown(one), std::vector<int>{2});
    movie->GetNavigationMng()->SetActive(false);
    Step();
    EXPECT_EQ(Shown(one), std::vector<int>{1});
    // The state is set by hand, so the pressed look can be checked while navigation is inactive.
    one->SetState(eBUTTON_PRESSED);
    Step();
    EXPECT_EQ(Shown(one), std::vector<int>{3});
    Step();
    EXPECT_EQ(Shown(one), std::vector<int>{1}) << "the press lasts one frame";
    EXPECT_EQ(Queued(movie), 0);
}

TEST_F(Buttons, AButtonWithOnlyANormalRecordShowsItInEveryStateAndIsHitThere) {
    CQW_ZFlashFile* movie = Start("DefineButton2 id=11\nRecord states=normal id=1 depth=1\nEndButton\n"
                                  "PlaceObject2 depth=1 id=11 matrix=1,1,0,0,40,60 name=only\n");
    Step(2);
    CQW_ZButton* button = Button(movie, 11);
    // One normal record ends up covering the four states: 9 for normal with hit, 2 for focused and
    // 4 for pressed add up to 15.
    EXPECT_EQ(button->GetRecords()->uiStates, 15u);
    CQW_ZNavigationObj* only = Named(movie, "only");
    for (EQW_ZButtonState state : {eBUTTON_FOCUSED, eBUTTON_PRESSED, eBUTTON_NORMAL}) {
        only->SetState(state);
        // The look is updated directly instead of by a Step, so no input or navigation can change
        // the state between setting it and checking it.
        button->UpdateAppearance(only);
        EXPECT_EQ(Shown(only), std::vector<int>{1}) << state;
        NOX::GVector2 middle(0, 0);
        // The middle goes straight into the hit test, which shows that both use the same
        // coordinates and that the borrowed hit area works in each state.
        button->GetMiddlePoint(only, &middle);
        EXPECT_TRUE(button->IsPointInside(only, middle)) << state;
    }
}

TEST_F(Buttons, RecordsCompletedByInit) {
    // The expected numbers are state bits added up, in the order of the record list. In the first
    // case the focused record, 2, also takes pressed, 4, and becomes 6, while the normal record
    // with hit stays 9.
    struct Case {
        const char* records;
        std::vector<u32> states;
    } cases[] = {
        // Focused without pressed: the focused records also show pressed.
        {"Record states=normal,hit id=1 depth=1\nRecord states=focused id=2 depth=2\n", {9, 6}},
        // Pressed without focused: the pressed records also show focused.
        {"Record states=normal id=1 depth=1\nRecord states=pressed id=3 depth=2\n", {9, 6}},
        // Both: nothing borrowed; the normal record becomes the hit area.
        {"Record states=normal id=1 depth=1\nRecord states=focused id=2 depth=2\nRecord states=pressed id=3 depth=3\n",
         {9, 2, 4}},
    };
    for (const Case& c : cases) {
        // The button is placed and not just defined, because placing a character is what
        // initialises it, and Init completes the records.
        CQW_ZFlashFile* movie =
            Start(std::string("DefineButton2 id=11\n") + c.records + "EndButton\nPlaceObject2 depth=1 id=11 name=x\n");
        Step();
        std::vector<u32> states;
        for (CQW_ZButtonRecord* r = Button(movie, 11)->GetRecords(); r; r = r->poNext) states.push_back(r->uiStates);
        EXPECT_EQ(states, c.states) << c.records;
        // Start uses the same path for each case, so the old movie is unloaded, and given a Step
        // to go, before the next text is loaded under that name.
        player->Unload(movie->GetLoadIndex());
        Step();
    }
}

TEST_F(Buttons, TwoRecordsAtOneDepthThatChangeTogetherReplaceTheChildOnce) {
    CQW_ZFlashFile* movie = Start(PlaceButton(1, 0, 100, "one") + PlaceButton(2, 200, 100, "two"));
    Step(2);
    // Taken once both buttons have settled, with one focused. Each round ends with the focus back
    // on that button, so the two counts can be compared.
    const unsigned int inUse = player->GetAllocator().CountInUse();
    CQW_ZNavigationObj* one = Named(movie, "one");
    for (int round = 0; round < 3; ++round) {
        Press("RIGHT");
        Press("LEFT");
        Press("A");
        Step();
        // An old child left behind at the depth would make this 2.
        EXPECT_EQ(Shown(one).size(), 1u) << round;
    }
    // The count covers the pools together, so a child or a queued action that was never given back
    // would show here.
    EXPECT_EQ(player->GetAllocator().CountInUse(), inUse);
}

TEST_F(Buttons, AConditionActionOverDownToOverUpRunsOnceOnTheRelease) {
    CQW_ZFlashFile* movie = Start("DefineButton2 id=11\nRecord states=normal,hit id=1 depth=1\n"
                                  "Condition when=over_down_to_over_up Stop\nEndButton\n"
                                  "PlaceObject2 depth=1 id=11 name=DEFAULT_c\n");
    Step(2);
    std::vector<int> queued;
    Next("remote0 hold A");
    Step();
    Next("remote0 hold none");
    for (int i = 0; i < 5; ++i) {
        Step();
        queued.push_back(Queued(movie));
    }
    // The first Step after letting go still handles the press, the second handles the release and
    // queues the action, and by the third the queue has been emptied.
    EXPECT_EQ(queued, (std::vector<int>{0, 1, 0, 0, 0}));
}

// (new, previous) states; a focus from normal plays only once the movie has had a focus
// (the frame-by-frame test above sees slot 1 then).
TEST(ButtonSound, SlotChosenByStateChange) {
    CQW_ZButtonSound sound(1, nullptr, nullptr);
    // Ids 10 to 13 are there to be non-zero; the test looks at which slot is returned, not at its
    // id.
    for (int i = 0; i < 4; ++i) sound.m_asSlots[i].usSoundId = static_cast<u16>(10 + i);
    const CQW_ZNavigationMng firstFocus(nullptr, nullptr);
    struct Case {
        int state, previous, slot;
    } cases[] = {
        {eBUTTON_NORMAL, eBUTTON_FOCUSED, 0},   {eBUTTON_FOCUSED, eBUTTON_NORMAL, -1},
        {eBUTTON_PRESSED, eBUTTON_NORMAL, 2},   {eBUTTON_PRESSED, eBUTTON_FOCUSED, 2},
        {eBUTTON_FOCUSED, eBUTTON_PRESSED, 3},  {eBUTTON_NORMAL, eBUTTON_PRESSED, -1},
        {eBUTTON_FOCUSED, eBUTTON_FOCUSED, -1}, {eBUTTON_DISABLED, eBUTTON_FOCUSED, -1},
    };
    for (const Case& c : cases) {
        const CQW_ZButtonSound::SSlot* info = sound.GetSoundInformation(c.state, c.previous, &firstFocus);
        // The distance from the start of the array is the slot's index, and -1 stands for a null
        // result.
        EXPECT_EQ(info ? static_cast<int>(info - sound.m_asSlots) : -1, c.slot) << c.state << " from " << c.previous;
    }
    // A slot without a sound gives nothing.
    sound.m_asSlots[2].usSoundId = 0;
    // The same change gave slot 2 in the table above, so only the missing sound id can make the
    // result null.
    EXPECT_EQ(sound.GetSoundInformation(eBUTTON_PRESSED, eBUTTON_NORMAL, &firstFocus), nullptr);
}

TEST_F(Buttons, RecordsAndSoundsNamingNothingAreSkipped) {
    // Record of character 33 (never defined); sounds for button 34 (never defined).
    CQW_ZFlashFile* movie = Start("DefineButton2 id=11\nRecord states=normal id=33 depth=1\n"
                                  "Record states=normal,hit id=1 depth=2\nEndButton\n"
                                  "DefineButtonSound id=34 s0=1\nDefineButtonSound id=1 s0=1\n"
                                  "PlaceObject2 depth=1 id=11 name=b\n");
    Step(3);
    // The record naming character 33 makes no child, and it does not keep the next record from
    // showing.
    EXPECT_EQ(Shown(Named(movie, "b")), std::vector<int>{1});
    EXPECT_EQ(movie->GetCharacterMng()->GetCharacter(34), nullptr);
    // No pool slot left: the child is not made, and nothing breaks.
    CQW_ZNavigationObj* b = Named(movie, "b");
    // No record covers the disabled state, so the child goes and its slot returns to the pool.
    // Without this the normal look would already have its child and would need no new slot.
    b->SetState(eBUTTON_DISABLED);
    Step();
    EXPECT_TRUE(Shown(b).empty());
    CQW_ZAllocator& pools = player->GetAllocator();
    // Placed objects are taken until the pool gives null. The test owns them and has to hand them
    // back below.
    std::vector<CQW_ZPlacedObj*> taken;
    while (CQW_ZPlacedObj* o = pools.NewPlacedObj(1, nullptr, movie->GetDisplayList())) taken.push_back(o);
    b->SetState(eBUTTON_NORMAL);
    Step();
    EXPECT_TRUE(Shown(b).empty());
    // Each object is uninitialised before its slot is returned, which leaves room for the button's
    // child again.
    for (CQW_ZPlacedObj* o : taken) {
        o->Uninit();
        pools.Delete(o);
    }
    // The record shows again at the next change of look.
    b->SetState(eBUTTON_DISABLED);
    // The button is already normal but without a child, so it has to pass through disabled, with a
    // Step in between, for its look to change again.
    Step();
    b->SetState(eBUTTON_NORMAL);
    Step();
    EXPECT_EQ(Shown(b), std::vector<int>{1});
}

}  // namespace
