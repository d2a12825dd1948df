// The pool of recorded display lists: recording, calling and giving back lists, a full
// pool, and commands that overflow the scratch buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Render/CWIICommandsBuffer.h"
#include "Platform/GX/GX.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/SettingsScope.h"

using namespace NOX;

namespace {

using TestSupport::LogCapture;

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa". An empty search text would match at every position and once more at the
// end.
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class CommandsBuffer : public ::testing::Test {
protected:
    void SetUp() override {
        GXInit(nullptr, 0);
        m_pPool = CWIICommandsBuffer::GetInstance();
        ASSERT_NE(m_pPool, nullptr);
        // The tests share one pool, so each must start with it full and give back what it took;
        // TearDown checks the second half.
        ASSERT_EQ(m_pPool->GetFreeCount(), CWIICommandsBuffer::MAX_NUM_COMMAND_BUFFER);
    }
    void TearDown() override { EXPECT_EQ(m_pPool->GetFreeCount(), CWIICommandsBuffer::MAX_NUM_COMMAND_BUFFER); }

    // A recording of one state command.
    SCommandsBufferNode* RecordOne() {
        // Null means that the pool is full or a recording is already running. Otherwise the caller
        // gets a node it must give back through ReleaseChain.
        if (!m_pPool->BeginRecording()) return nullptr;
        GXSetCullMode(GX_CULL_BACK);
        return m_pPool->EndRecording();
    }

    // Borrowed from GetInstance; the fixture does not delete it.
    CWIICommandsBuffer* m_pPool = nullptr;
};

}  // namespace

TEST_F(CommandsBuffer, ARecordingIsCopiedOutAndCalledLater) {
    EXPECT_EQ(m_pPool->GetCapacity(), 3000u);
    EXPECT_FALSE(m_pPool->IsRecording());
    ASSERT_TRUE(m_pPool->BeginRecording());
    EXPECT_TRUE(m_pPool->IsRecording());
    EXPECT_FALSE(m_pPool->BeginRecording());  // one at a time
    GXSetScissor(1, 2, 3, 4);
    SCommandsBufferNode* node = m_pPool->EndRecording();
    EXPECT_FALSE(m_pPool->IsRecording());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->m_pNext, nullptr);
    EXPECT_GT(node->m_uiSize, 0u);
    // The processor takes display lists in 32-byte units, so both the size and the address must be
    // multiples of 32.
    EXPECT_EQ(node->m_uiSize % 32, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(node->m_pData) % 32, 0u);
    EXPECT_EQ(m_pPool->GetFreeCount(), 2999u);
    // Recorded, not run; the call runs it.
    GXSetScissor(0, 0, 64, 64);
    CWIICommandsBuffer::Call(*node);
    u32 left, top, width, height;
    GXGetScissor(&left, &top, &width, &height);
    // The scissor was (0, 0, 64, 64) just before the call, so a left of 1 and a height of 4 can
    // only come from the recorded list.
    EXPECT_EQ(left, 1u);
    EXPECT_EQ(height, 4u);
    // A chain goes back whole.
    node->m_pNext = RecordOne();
    ASSERT_NE(node->m_pNext, nullptr);
    EXPECT_EQ(m_pPool->GetFreeCount(), 2998u);
    // Frees both linked nodes and sets the caller's pointer to null, which is why the second call
    // below meets an empty chain.
    m_pPool->ReleaseChain(node);
    EXPECT_EQ(node, nullptr);
    m_pPool->ReleaseChain(node);  // an empty chain: nothing
}

TEST_F(CommandsBuffer, AFullPoolRecordsNothingAndSaysSoOnce) {
    std::vector<SCommandsBufferNode*> held;
    for (u32 i = 0; i < CWIICommandsBuffer::MAX_NUM_COMMAND_BUFFER; ++i) {
        SCommandsBufferNode* node = RecordOne();
        ASSERT_NE(node, nullptr) << i;
        held.push_back(node);
    }
    EXPECT_EQ(m_pPool->GetFreeCount(), 0u);
    {
        // The capture covers two refused recordings but expects one message: the pool stays quiet
        // after the first until a node comes back.
        LogCapture log;
        EXPECT_FALSE(m_pPool->BeginRecording());
        EXPECT_FALSE(m_pPool->BeginRecording());
        EXPECT_FALSE(m_pPool->IsRecording());
        EXPECT_EQ(Count(log.Text(),
                        "Max Command Buffer overflow: increase MAX_NUM_COMMAND_BUFFER in WIICommandBuffer\n"),
                  1u);
    }
    // A node given back is used again; the message is armed again.
    m_pPool->ReleaseChain(held.back());
    // ReleaseChain has set this entry to null, so it is dropped before the new node is added.
    held.pop_back();
    held.push_back(RecordOne());
    ASSERT_NE(held.back(), nullptr);
    {
        LogCapture log;
        EXPECT_FALSE(m_pPool->BeginRecording());
        EXPECT_EQ(Count(log.Text(), "Max Command Buffer overflow"), 1u);
    }
    // The loop takes references because ReleaseChain writes null into the pointer it is given.
    // Each node is a chain of one.
    for (SCommandsBufferNode*& node : held) m_pPool->ReleaseChain(node);
}

TEST_F(CommandsBuffer, CommandsBeyondTheScratchBufferAreNotKept) {
    LogCapture log;
    ASSERT_TRUE(m_pPool->BeginRecording());
    for (u32 i = 0; i < CWIICommandsBuffer::LOCAL_COMMANDBUFFER_SIZE; ++i) GXSetCullMode(GX_CULL_BACK);
    // An overflowing recording gives no node, so there is nothing to release and the free count is
    // unchanged.
    EXPECT_EQ(m_pPool->EndRecording(), nullptr);
    // The failed recording is still closed, so the next BeginRecording can succeed.
    EXPECT_FALSE(m_pPool->IsRecording());
    EXPECT_EQ(Count(log.Text(),
                    "Temp Command Buffer oveflow: increase  LOCAL_COMMANDBUFFER_SIZE in WIICommandBuffer\n"),
              1u);
    // Nothing recorded is not a list either.
    ASSERT_TRUE(m_pPool->BeginRecording());
    // Null covers both an overflow and an empty recording, so callers must check the result before
    // they call or link it.
    EXPECT_EQ(m_pPool->EndRecording(), nullptr);
}
