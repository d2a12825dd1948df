// Locking vertex buffers from several threads at once: the pool is made once, each lock
// gets a table of its own, and every table comes back.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Core/TRegistry.h"
#include "Engine/Render/CVBStreamEditorManager.h"
#include "Engine/Render/CVertexBufferManager.h"
#include "Engine/Render/CWIIVertexBuffer.h"

using namespace NOX;

// Each of eight threads works on its own 64-vertex buffer for 200 rounds of lock, write, read back
// and unlock. The coordinates written encode thread, round and vertex, so two locks sharing one
// table would show up as a foreign value. Mismatches go into one atomic counter, which is checked
// after the join. The free count is also read only then, because a thread still inside a round
// would hold a table.
TEST(VertexBufferThreads, ConcurrentLocksEachGetTheirOwnTable) {
    CWIIVertexBuffer::Registerer registered;
    const SVertexElement declaration[] = {{0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0}, SVertexElement::DeclarationEnd()};
    constexpr int kThreads = 8;
    std::vector<IVertexBuffer*> buffers;
    for (int i = 0; i < kThreads; ++i) {
        buffers.push_back(CVertexBufferManager::Create(CWIIVertexBuffer::kClassId, 64, declaration));
    }
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            IVertexBuffer* vb = buffers[t];
            for (int round = 0; round < 200; ++round) {
                if (!vb->LockData(LOCKMODE_READWRITE)) {
                    ++wrong;
                    continue;
                }
                for (unsigned int v = 0; v < 64; ++v) vb->SetXYZ(v, float(t), float(round), float(v));
                for (unsigned int v = 0; v < 64; ++v) {
                    // No coordinate written here is negative, so a read that leaves these
                    // untouched counts as wrong.
                    float x = -1, y = -1, z = -1;
                    vb->GetXYZ(v, x, y, z);
                    if (x != float(t) || y != float(round) || z != float(v)) ++wrong;
                }
                vb->UnlockData();
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(CVBStreamEditorManager::Get()->GetFreeCount(), CVBStreamEditorManager::kEditorCount);
    for (IVertexBuffer*& vb : buffers) Release(vb);
}
