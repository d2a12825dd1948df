// Formatting shares one buffer between all strings; threads formatting at once must
// each get their own text.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "Core/GString.h"

TEST(GStringThreads, FormattingFromSeveralThreads) {
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &wrong] {
            for (int i = 0; i < 500; ++i) {
                NOX::GString s;
                s.Format("thread %d line %d %0*d", t, i, 40, t);
                char expected[128];
                std::snprintf(expected, sizeof expected, "thread %d line %d %0*d", t, i, 40, t);
                if (!(s == expected)) ++wrong;
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
}
