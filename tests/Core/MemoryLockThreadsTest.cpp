// Deletes from several threads while archive images are locked and unlocked: every
// delete queries the memory lock under its mutex, so none may race with the table.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Core/GLoadArchiveMemory.h"
#include "Core/NoxNew.h"

namespace {

std::atomic<int> g_destroyed{0};

struct Element {
    char bytes[64];
    ~Element() { g_destroyed.fetch_add(1, std::memory_order_relaxed); }
};

// One image's life: load, lock, delete what lies in it, release. Between images, plain
// heap objects are made and deleted.
void LoadAndDropImages(int rounds) {
    for (int round = 0; round < rounds; ++round) {
        NOX::GLoadArchiveMemory memory;
        memory.resize(4096);
        unsigned char* s = memory.begin();
        Element* array = reinterpret_cast<Element*>(s + 256);
        for (int i = 0; i < 3; ++i) new (array + i) Element;
        Element* single = new (s + 1024) Element;
        memory.GetManagedPointers().push_back(array);
        memory.GetManagedSizes().push_back(3 * sizeof(Element));
        NOX::MemoryLockArchive(&memory, s, 4096);

        Element* heapArray = NOX::NoxNewA<Element>(2, "", 0, "", 32);
        Element* heapObject = NOX_NEW Element;
        NOX::NoxDeleteA(array, NOX::gmem, "", 0, "");  // 3 destructors, nothing freed
        NOX::NoxDelete(single, NOX::gmem, "", 0, "");  // 1 destructor, nothing freed
        NOX::NOX_SAFE_DELETE_A(heapArray);              // 2 destructors, freed
        NOX::NOX_SAFE_DELETE(heapObject);               // 1 destructor, freed
        memory.ReleaseMemory();                         // unlock; the buffer goes with memory
    }
}

}  // namespace

TEST(MemoryLockThreads, DeletesWhileImagesComeAndGo) {
    const int kThreads = 4;
    const int kRounds = 300;
    g_destroyed = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back(LoadAndDropImages, kRounds);
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(g_destroyed.load(), kThreads * kRounds * 7);
}
