// The thread manager's list of synchronisation objects: removals before additions, each
// removal taking the first occurrence, ascending (signed) priority after every transfer;
// the frame's and the teardown's bookkeeping; the manager's end destroys what is left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/NoxNew.h"
#include "Engine/Runtime/CThreadManager.h"

using NOX::CThreadManager;
using NOX::ThreadSync;

namespace {

// A sync object that writes its destruction into a log and answers as it is told.
class Probe : public ThreadSync {
public:
    Probe(std::vector<std::string>* log, const char* name, s32 priority)
        : ThreadSync(priority), m_pLog(log), m_sName(name) {}
    ~Probe() override { m_pLog->push_back(m_sName); }
    bool IsFrameDone() override { return frameDone; }
    bool IsTerminateDone() override {
        if (words) words->push_back({GetFrameWord(0), GetFrameWord(1)});
        return terminateDone;
    }

    bool frameDone = false;
    bool terminateDone = false;
    std::vector<std::pair<u32, u32>>* words = nullptr;  // outlives the object

private:
    std::vector<std::string>* m_pLog;
    std::string m_sName;
};

std::vector<s32> Priorities(const CThreadManager& manager) {
    std::vector<s32> out;
    for (unsigned long i = 0; i < manager.GetSyncList().size(); ++i) out.push_back(manager.GetSyncList()[i]->GetPriority());
    return out;
}

}  // namespace

TEST(CThreadManager, TransferRemovesFirstThenAddsThenOrdersByAscendingPriority) {
    std::vector<std::string> destroyed;
    CThreadManager manager;
    Probe* a = NOX_NEW Probe(&destroyed, "a", 5);
    Probe* b = NOX_NEW Probe(&destroyed, "b", -3);
    Probe* c = NOX_NEW Probe(&destroyed, "c", 2);
    Probe* d = NOX_NEW Probe(&destroyed, "d", 0);
    for (Probe* p : {a, b, c, d}) manager.Add(p);
    EXPECT_TRUE(manager.GetSyncList().empty());  // nothing joins before the transfer
    manager.Transfer();
    EXPECT_EQ(Priorities(manager), (std::vector<s32>{-3, 0, 2, 5}));

    // A removal takes the object out and destroys it; the rest keep their order.
    manager.Remove(d);
    manager.Transfer();
    EXPECT_EQ(Priorities(manager), (std::vector<s32>{-3, 2, 5}));
    EXPECT_EQ(destroyed, std::vector<std::string>{"d"});

    // Added and removed in one pass: the removal comes first and finds nothing, so the
    // object joins and stays.
    Probe* e = NOX_NEW Probe(&destroyed, "e", 1);
    manager.Add(e);
    manager.Remove(e);
    manager.Transfer();
    EXPECT_EQ(Priorities(manager), (std::vector<s32>{-3, 1, 2, 5}));
    EXPECT_EQ(destroyed.size(), 1u);

    // An empty transfer changes nothing.
    manager.Transfer();
    EXPECT_EQ(Priorities(manager), (std::vector<s32>{-3, 1, 2, 5}));
}

TEST(CThreadManager, ARemovalTakesOnlyTheFirstOccurrence) {
    std::vector<std::string> destroyed;
    CThreadManager manager;
    Probe* kept = NOX_NEW Probe(&destroyed, "kept", 0);
    Probe* gone = NOX_NEW Probe(&destroyed, "gone", 0);
    manager.Add(kept);
    manager.Add(gone);
    manager.Transfer();
    // Asked twice for one object: the second request finds it no more.
    manager.Remove(gone);
    manager.Remove(gone);
    manager.Transfer();
    ASSERT_EQ(manager.GetSyncList().size(), 1u);
    EXPECT_EQ(manager.GetSyncList()[0], kept);
    EXPECT_EQ(destroyed, std::vector<std::string>{"gone"});
}

// Each teardown pass exchanges the two words before handing them out: (1, 0), then
// (0, 1); an object done with its teardown leaves the list.
TEST(CThreadManager, TeardownPassesExchangeTheWordsAndDropWhatIsDone) {
    std::vector<std::string> destroyed;
    CThreadManager manager;
    std::vector<std::pair<u32, u32>> words;
    Probe* slow = NOX_NEW Probe(&destroyed, "slow", 0);
    slow->words = &words;
    manager.Add(slow);
    EXPECT_EQ(manager.GetTeardownWord(0), 0u);
    EXPECT_EQ(manager.GetTeardownWord(1), 1u);
    manager.TerminatePass();
    EXPECT_EQ(manager.GetTeardownWord(0), 1u);
    EXPECT_EQ(manager.GetTeardownWord(1), 0u);
    ASSERT_EQ(manager.GetSyncList().size(), 1u);
    slow->terminateDone = true;
    manager.TerminatePass();
    EXPECT_EQ(destroyed, std::vector<std::string>{"slow"});
    EXPECT_TRUE(manager.GetSyncList().empty());
    // The first word goes to the first frame word.
    EXPECT_EQ(words, (std::vector<std::pair<u32, u32>>{{1, 0}, {0, 1}}));
}

TEST(CThreadManager, TheFrameEndClearsTheWordsAndDropsFinishedObjects) {
    std::vector<std::string> destroyed;
    {
        CThreadManager manager;
        Probe* running = NOX_NEW Probe(&destroyed, "running", 1);
        Probe* finished = NOX_NEW Probe(&destroyed, "finished", 2);
        running->SetFrameWords(7, 9);
        finished->frameDone = true;
        manager.Add(running);
        manager.Add(finished);
        manager.EndFrame();
        ASSERT_EQ(manager.GetSyncList().size(), 1u);
        EXPECT_EQ(running->GetFrameWord(0), 0u);
        EXPECT_EQ(running->GetFrameWord(1), 0u);
        EXPECT_EQ(destroyed, std::vector<std::string>{"finished"});
        // Still waiting to join when the manager ends: destroyed with the rest.
        manager.Add(NOX_NEW Probe(&destroyed, "late", 0));
    }
    EXPECT_EQ(destroyed, (std::vector<std::string>{"finished", "late", "running"}));
}
