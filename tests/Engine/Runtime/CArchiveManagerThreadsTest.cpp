// Archive memories handed back from other threads while the main thread runs frames.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Core/NoxNew.h"
#include "Engine/Runtime/CArchiveManager.h"

namespace {

// Three workers hand memories to one manager, singly and in arrays, while the main thread keeps
// releasing. Destructors run inside the manager's releases, so they report through these global
// counters, which the test resets before it starts. The totals are compared only after the join
// and one last release.
std::atomic<int> g_destroyed{0};
std::atomic<int> g_twice{0};

class OnceMemory : public NOX::GArchiveMemory {
public:
    OnceMemory() { resize(32); }
    ~OnceMemory() override {
        // The exchange returns the earlier value, so only a repeated destruction adds to the
        // second counter.
        if (m_bGone.exchange(true)) ++g_twice;
        ++g_destroyed;
    }

private:
    std::atomic<bool> m_bGone{false};
};

}  // namespace

TEST(CArchiveManagerThreads, MemoriesHandedBackDuringFramesAreDestroyedOnceAtTheNextRelease) {
    g_destroyed = 0;
    g_twice = 0;
    NOX::CArchiveManager manager;
    constexpr int kThreads = 3;
    constexpr int kEach = 200;
    std::atomic<bool> go{false};
    std::atomic<int> finished{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kThreads; ++w) {
        workers.emplace_back([&] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < kEach; ++i) {
                if (i % 2) {
                    manager.HandBack(NOX_NEW OnceMemory);
                } else {
                    NOX::CGrowableArray<NOX::GArchiveMemory*> two;
                    two.push_back(NOX_NEW OnceMemory);
                    two.push_back(NOX_NEW OnceMemory);
                    manager.HandBack(two);
                }
            }
            // Counted after the worker's last hand-back, so the frame loop keeps running while any
            // worker still has memories to give.
            ++finished;
        });
    }
    go = true;
    // The main thread's frames: each starts with a release.
    while (finished.load() < kThreads) {
        manager.ReleaseArchives();
        std::this_thread::yield();
    }
    for (std::thread& t : workers) t.join();
    // Picks up what was handed back after the loop's final release.
    manager.ReleaseArchives();
    // Half of the 200 rounds give one memory and half give two: 300 per worker, 900 in all.
    EXPECT_EQ(g_destroyed.load(), kThreads * kEach * 3 / 2);
    EXPECT_EQ(g_twice.load(), 0);
    EXPECT_TRUE(manager.IsReleased());
}
