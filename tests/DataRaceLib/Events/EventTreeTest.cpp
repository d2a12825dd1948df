/*
 * Builds small event trees in code and checks how selecting, starting and completing an event
 * travels between owners and children, and how competitors are handed down to a race. Competitors
 * are added at the root; starting the next event fills the selected leaf up to its number of
 * places. The tree owns its events, so releasing the root frees them, while manufacturers and the
 * human belong to the test. Selection comes before StartNextEvent in these tests, because a choice
 * between several open events has no answer of its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Core/NoxNew.h"
#include "DataRaceLib/Competitors/CGDManufacturer.h"
#include "DataRaceLib/Competitors/CGDPlayer.h"
#include "DataRaceLib/Events/CGDArcadeTrackList.h"
#include "DataRaceLib/Events/CGDRXComposedEvent.h"

namespace {

// A leaf that takes as many competitors as the test says.
class Leaf : public CGDSingleEvent {
public:
    explicit Leaf(int places = CGDEvent::kMaxCompetitors) : m_iPlaces(places) {}
    int GetMaxCompetitorAllowed() override { return m_iPlaces; }
    bool Fill(CRWStruct*, int) override { return true; }
    int m_iPlaces;
};

// Fill only answers true because these trees are built in code and no record is read for them.
class Node : public CGDComposedEvent {
public:
    bool Fill(CRWStruct*, int) override { return true; }
};

// The same as Node on the base that rotates competitors from race to race.
class RXNode : public CGDRXComposedEvent {
public:
    bool Fill(CRWStruct*, int) override { return true; }
};

// Made on the heap because the owner releases its children; an event that no owner accepted must
// be released by the caller.
Leaf* NewLeaf(int places = CGDEvent::kMaxCompetitors) { return NOX_NEW Leaf(places); }

// Releases the root (and so the tree) at the end of the test.
struct RootDeleter {
    void operator()(IObject* root) const { root->Release(); }
};
template <class T>
using Root = std::unique_ptr<T, RootDeleter>;

// Manufacturers made in the test, with a fixed random sequence.
class Competitors : public ::testing::Test {
protected:
    // The fixed seed makes the draw of manufacturers repeatable from run to run.
    void SetUp() override { std::srand(7); }
    // Each manufacturer has its own allocation, so the pointers given to a tree stay valid when
    // the vector grows. The fixture owns them, and the tree must be gone before they are cleared.
    CGDManufacturer* Manufacturer(const char* name, bool fill = false) {
        m_oManufacturers.emplace_back(new CGDManufacturer());
        m_oManufacturers.back()->SetName(name);
        m_oManufacturers.back()->m_bFill = fill;
        return m_oManufacturers.back().get();
    }
    std::vector<std::unique_ptr<CGDManufacturer>> m_oManufacturers;
    CGDPlayer m_oHuman;
};

TEST(EventTree, TwoSelectableLeavesAreAmbiguousUntilOneIsSelected) {
    Root<Node> root(NOX_NEW Node());
    Leaf* a = NewLeaf();
    Leaf* b = NewLeaf();
    ASSERT_TRUE(root->AddEvent(a));
    ASSERT_TRUE(root->AddEvent(b));
    EXPECT_EQ(a->GetOwner(), root.get());
    bool ambiguous = false;
    // Null alone could also mean that nothing is selectable; the flag tells the two apart.
    EXPECT_EQ(root->FindSelectable(ambiguous), nullptr);
    EXPECT_TRUE(ambiguous);
    EXPECT_EQ(root->GetNextEvent(), nullptr);
    root->SetSelection(b);
    EXPECT_EQ(root->GetNextEvent(), b);
}

// The root has one child only, so the ambiguity can come from nowhere but the two leaves a level
// below.
TEST(EventTree, AnAmbiguousChildMakesTheOwnerAmbiguous) {
    Root<Node> root(NOX_NEW Node());
    Node* inner = NOX_NEW Node();
    root->AddEvent(inner);
    inner->AddEvent(NewLeaf());
    inner->AddEvent(NewLeaf());
    bool ambiguous = false;
    EXPECT_EQ(root->FindSelectable(ambiguous), nullptr);
    EXPECT_TRUE(ambiguous);
}

TEST(EventTree, CompletingTheLastChildCompletesItsOwners) {
    Root<Node> root(NOX_NEW Node());
    Node* inner = NOX_NEW Node();
    root->AddEvent(inner);
    Leaf* a = NewLeaf();
    Leaf* b = NewLeaf();
    inner->AddEvent(a);
    inner->AddEvent(b);
    root->SetSelection(inner);
    inner->SetSelection(a);
    // Started on the inner node, yet the root counts as started too: the start travels up to the
    // owners as well as down to the leaf.
    inner->StartNextEvent();
    EXPECT_TRUE(a->IsStarted());
    EXPECT_TRUE(inner->IsStarted());
    EXPECT_TRUE(root->IsStarted());
    // One of two leaves is done, so the inner node stays open. Skipping b then closes it, and the
    // root with it; a skipped event counts as finished and does not spoil the success.
    a->Completed();
    EXPECT_FALSE(inner->IsCompleted());
    EXPECT_EQ(inner->GetLastEvent(), a);
    b->Skip();
    EXPECT_TRUE(b->IsSkipped());
    EXPECT_TRUE(inner->IsCompleted());
    EXPECT_TRUE(root->IsCompleted());
    EXPECT_TRUE(root->IsSuccess());
}

TEST(EventTree, CapacitiesAndNamesAreKept) {
    Root<Node> root(NOX_NEW Node());
    for (int i = 0; i < CGDComposedEvent::kMaxEvents; ++i) ASSERT_TRUE(root->AddEvent(NewLeaf()));
    Leaf* extra = NewLeaf();
    EXPECT_FALSE(root->AddEvent(extra));
    // The full node refused the event and did not take it over, so it is released here by hand.
    extra->Release();

    root->SetName("A name far longer than nineteen");
    // Nineteen characters are kept, which cuts the last word down to its t.
    EXPECT_EQ(std::string(root->GetName()), "A name far longer t");
    root->GetEvent(5)->SetName("Oval");
    // The look-up by name ignores case: OVAL finds Oval.
    EXPECT_EQ(root->GetEvent("OVAL"), root->GetEvent(5));
    EXPECT_EQ(root->GetEvent("none"), nullptr);

    CGDManufacturer m;
    Leaf leaf;
    // The same manufacturer is added again and again, so the limit counts places and duplicates
    // are not turned away.
    for (int i = 0; i < CGDEvent::kMaxCompetitors; ++i) ASSERT_TRUE(leaf.AddCompetitor(&m, -1));
    EXPECT_FALSE(leaf.AddCompetitor(&m, 0));
    EXPECT_EQ(leaf.GetNumCompetitors(), CGDEvent::kMaxCompetitors);

    m.SetName("A manufacturer name longer than thirty-one");
    EXPECT_EQ(std::string(m.GetName()).size(), 31u);
}

TEST_F(Competitors, HumanLastBehindThreeManufacturersTwoLeftUntouched) {
    Root<Node> root(NOX_NEW Node());
    Leaf* leaf = NewLeaf(4);
    root->AddEvent(leaf);
    m_oHuman.SetHuman(true);
    // The human is added first and still ends up in slot 3, the last of four, so the place does
    // not come from the order of adding.
    root->AddCompetitor(&m_oHuman, -1);
    for (const char* n : {"a", "b", "c", "d", "e"}) root->AddCompetitor(Manufacturer(n), -1);
    root->SetSelection(leaf);
    root->StartNextEvent();
    ASSERT_EQ(leaf->GetNumCompetitors(), 4);
    EXPECT_EQ(leaf->GetCompetitor(3), &m_oHuman);
    int taken = 0, untouched = 0;
    for (auto& m : m_oManufacturers) {
        // Four places less the human leave three for the five manufacturers. Those taken must
        // stand in slots 0 to 2, and the two left over must not have begun to load.
        if (m->m_iLoadState == CGDCompetitor::eLoad_Taken) {
            ++taken;
            EXPECT_GE(leaf->IndexOfCompetitor(m.get()), 0);
            EXPECT_LT(leaf->IndexOfCompetitor(m.get()), 3);
        }
        if (m->m_iLoadState == CGDCompetitor::eLoad_None) ++untouched;
    }
    EXPECT_EQ(taken, 3);
    EXPECT_EQ(untouched, 2);
    EXPECT_EQ(leaf->GetHumanCompetitor(0), &m_oHuman);
    EXPECT_EQ(leaf->GetHumanCompetitor(1), nullptr);
}

// Four non-fill manufacturers and a filler, races of three places: over two races the
// four regulars each race once before any races twice, and the filler only takes a
// place no regular could.
TEST_F(Competitors, RotationTakesNoManufacturerTwiceWhileOthersWait) {
    // Twenty seeds give different draws, so the rule does not hold merely by one lucky order.
    for (int seed = 1; seed <= 20; ++seed) {
        std::srand(static_cast<unsigned>(seed));
        // The root of the round before was released at the end of its loop body, so no tree still
        // points at these manufacturers.
        m_oManufacturers.clear();
        Root<RXNode> root(NOX_NEW RXNode());
        Leaf* first = NewLeaf(3);
        Leaf* second = NewLeaf(3);
        root->AddEvent(first);
        root->AddEvent(second);
        // Made first and so at index 0 of the vector, which is why the loop below looks at 1 to 4
        // for the regulars.
        CGDManufacturer* filler = Manufacturer("fill", true);
        root->AddCompetitor(filler, -1);
        for (const char* n : {"a", "b", "c", "d"}) root->AddCompetitor(Manufacturer(n), -1);

        root->SetSelection(first);
        root->StartNextEvent();
        ASSERT_EQ(first->GetNumCompetitors(), 3);
        EXPECT_EQ(first->IndexOfCompetitor(filler), -1);
        // Remembers who raced, for comparison with the second race.
        std::vector<CGDCompetitor*> raced(first->m_apoCompetitors, first->m_apoCompetitors + 3);
        first->Completed();

        root->SetSelection(second);
        root->StartNextEvent();
        // Three of the four regulars raced before, so the second race has the one that waited and
        // two who race again; the filler still stays out.
        ASSERT_EQ(second->GetNumCompetitors(), 3);
        EXPECT_EQ(second->IndexOfCompetitor(filler), -1);
        // The one regular that did not race yet is in the second race.
        for (int i = 1; i <= 4; ++i) {
            CGDManufacturer* m = m_oManufacturers[i].get();
            if (std::find(raced.begin(), raced.end(), m) == raced.end()) {
                EXPECT_GE(second->IndexOfCompetitor(m), 0) << "seed " << seed;
            }
        }
    }
}

TEST_F(Competitors, FillersTakeOnlyPlacesLeft) {
    Root<RXNode> root(NOX_NEW RXNode());
    Leaf* leaf = NewLeaf(4);
    root->AddEvent(leaf);
    CGDManufacturer* filler = Manufacturer("fill", true);
    root->AddCompetitor(filler, -1);
    root->AddCompetitor(Manufacturer("a"), -1);
    root->AddCompetitor(Manufacturer("b"), -1);
    root->SetSelection(leaf);
    root->StartNextEvent();
    // Four places but only two regulars and one filler: the filler is used once, not repeated, and
    // the fourth place stays empty.
    ASSERT_EQ(leaf->GetNumCompetitors(), 3);
    EXPECT_EQ(leaf->IndexOfCompetitor(filler), 0);  // put in front last
    EXPECT_TRUE(filler->m_bInRotation);
}

// Keeps the base's own number of places, since this test adds no competitors.
class ListRace : public CGDSingleEvent {
public:
    bool Fill(CRWStruct*, int) override { return true; }
};

TEST(ArcadeList, ACompletedRaceIsTheNextEventAgain) {
    Root<CGDArcadeTrackList> list(NOX_NEW CGDArcadeTrackList());
    ListRace* race = NOX_NEW ListRace();
    list->AddEvent(race);
    bool ambiguous = false;
    // A single race is not offered by itself here, unlike an open leaf in a plain node; the
    // selection below is what makes it the next event.
    EXPECT_EQ(list->FindSelectable(ambiguous), nullptr);  // nothing ran yet
    list->SetSelection(race);
    ASSERT_EQ(list->GetNextEvent(), race);
    list->StartNextEvent();
    EXPECT_EQ(list->GetCurrentEvent(), race);
    race->Completed();
    EXPECT_TRUE(list->IsCompleted());
    EXPECT_EQ(list->GetLastEvent(), race);
    // Completing the only race completes the list, and yet the race is offered again, so it can be
    // driven once more without a new selection.
    EXPECT_EQ(list->GetNextEvent(), race);
}

}  // namespace
