// Archive memories handed back to the engine and destroyed at the next release.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Core/NoxNew.h"
#include "Engine/Runtime/CArchiveManager.h"

namespace {

class CountedMemory : public NOX::GArchiveMemory {
public:
    CountedMemory(std::vector<int>* log, int id, NOX::CArchiveManager* handBackOnDeath = nullptr,
                  NOX::GArchiveMemory* next = nullptr)
        : m_pLog(log), m_iId(id), m_pManager(handBackOnDeath), m_pNext(next) {
        resize(64);
    }
    ~CountedMemory() override {
        m_pLog->push_back(m_iId);
        // A memory that owns another hands it back as it goes, under the manager's lock.
        if (m_pManager && m_pNext) m_pManager->HandBack(m_pNext);
    }

private:
    std::vector<int>* m_pLog;
    int m_iId;
    NOX::CArchiveManager* m_pManager;
    NOX::GArchiveMemory* m_pNext;
};

}  // namespace

TEST(CArchiveManager, HandedBackMemoriesAreDestroyedAtTheNextReleaseInOrder) {
    std::vector<int> log;
    NOX::CArchiveManager manager;
    EXPECT_TRUE(manager.IsReleased());
    manager.ReleaseArchives();  // nothing pending: nothing happens
    EXPECT_TRUE(manager.IsReleased());

    manager.HandBack(NOX_NEW CountedMemory(&log, 1));
    manager.HandBack(nullptr);
    NOX::CGrowableArray<NOX::GArchiveMemory*> array;
    array.push_back(NOX_NEW CountedMemory(&log, 2));
    array.push_back(nullptr);
    array.push_back(NOX_NEW CountedMemory(&log, 3));
    manager.HandBack(array);
    EXPECT_EQ(array.size(), 0u);
    EXPECT_FALSE(manager.IsReleased());
    EXPECT_EQ(manager.GetPendingCount(), 5u);  // the null ones are kept, and skipped below
    EXPECT_TRUE(log.empty());

    manager.ReleaseArchives();
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(manager.IsReleased());
    EXPECT_EQ(manager.GetPendingCount(), 0u);
}

TEST(CArchiveManager, AMemoryHandedBackByADestructorIsDestroyedInTheSameRelease) {
    std::vector<int> log;
    NOX::CArchiveManager manager;
    CountedMemory* inner = NOX_NEW CountedMemory(&log, 2);
    manager.HandBack(NOX_NEW CountedMemory(&log, 1, &manager, inner));
    manager.ReleaseArchives();
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    EXPECT_TRUE(manager.IsReleased());
}

TEST(CArchiveManager, TheManagersEndReleasesWhatIsStillPending) {
    std::vector<int> log;
    {
        NOX::CArchiveManager manager;
        manager.HandBack(NOX_NEW CountedMemory(&log, 5));
    }
    EXPECT_EQ(log, std::vector<int>{5});
}

// A hand-back of nothing (a null pointer, an empty array, an array of nulls) still marks
// the list as waiting; the release then finds nothing to destroy and clears the mark.
TEST(CArchiveManager, AHandBackOfNothingStillWaitsForTheRelease) {
    NOX::CArchiveManager manager;
    NOX::CGrowableArray<NOX::GArchiveMemory*> empty, nulls;
    nulls.push_back(nullptr);
    nulls.push_back(nullptr);
    struct Case {
        const char* what;
        std::function<void()> handBack;
        unsigned long pending;
    } cases[] = {
        {"null", [&] { manager.HandBack(static_cast<NOX::GArchiveMemory*>(nullptr)); }, 1},
        {"empty array", [&] { manager.HandBack(empty); }, 0},
        {"array of nulls", [&] { manager.HandBack(nulls); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(manager.IsReleased());
        c.handBack();
        EXPECT_FALSE(manager.IsReleased());
        EXPECT_EQ(manager.GetPendingCount(), c.pending);
        manager.ReleaseArchives();
        EXPECT_TRUE(manager.IsReleased());
        EXPECT_EQ(manager.GetPendingCount(), 0u);
    }
}
