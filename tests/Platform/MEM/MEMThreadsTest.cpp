// One expanded heap serving several threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "Platform/MEM/MEM.h"

// At most four blocks are live at once, far below 1 MiB, so a null result is a real failure and
// not exhaustion.
TEST(MEMExpHeapThreads, SeveralThreadsShareOneHeap) {
    std::vector<unsigned char> region(1 << 20);
    MEMHeapHandle handle = MEMCreateExpHeapEx(region.data(), 1 << 20, 0);
    ASSERT_NE(handle, nullptr);
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([handle, &failures, t] {
            for (int i = 0; i < 500; ++i) {
                // Sizes run from 32 to 731: i = 19 with t = 0 gives 703 % 700 = 3, so 35 bytes.
                u32 size = 32u + static_cast<u32>((i * 37 + t) % 700);
                unsigned char* p = static_cast<unsigned char*>(MEMAllocFromExpHeapEx(handle, size, 32));
                if (!p) {
                    ++failures;
                    continue;
                }
                // The fill value is the thread's number, so a block shared with another thread
                // shows foreign bytes.
                std::memset(p, t, size);
                for (u32 k = 0; k < size; ++k)
                    if (p[k] != t) ++failures;
                MEMFreeToExpHeap(handle, p);
            }
        });
    }
    // All threads must finish before the heap is destroyed.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
    MEMDestroyExpHeap(handle);
}

