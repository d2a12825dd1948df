// What a test holds from the engine's two heaps: from its construction, every block of
// the engine allocator (through a recording allocator installed for its life) and the
// free bytes of the external-memory heap, where buffers and textures keep their data.
// Balanced() once everything made since is gone again.
#pragma once
#include <gtest/gtest.h>

#include "Core/CExtMemAllocatorBase.h"
#include "Platform/MEM/MEM.h"
#include "tests/Core/RecordingAllocator.h"

namespace EngineTest {

class HeapWatch {
public:
    HeapWatch() : m_uiFree(FreeExternalBytes()) {}

    static u32 FreeExternalBytes() {
        NOX::CExtMemAllocatorBase::Init();
        return MEMGetTotalFreeSizeForExpHeap(NOX::CExtMemAllocatorBase::s_ExtMemHandle);
    }

    ::testing::AssertionResult Balanced() {
        const std::size_t blocks = m_Recorder.LiveBlocks();
        const u32 free = FreeExternalBytes();
        if (blocks == 0 && free == m_uiFree) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << blocks << " engine blocks still held, external heap "
                                             << static_cast<long long>(m_uiFree) - free << " bytes short";
    }

private:
    CoreTest::RecordingAllocator m_Recorder;
    u32 m_uiFree;
};

}  // namespace EngineTest
