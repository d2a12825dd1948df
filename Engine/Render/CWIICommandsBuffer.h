// The program's pool of recorded graphics display lists. A mesh's first plain draw is
// recorded into the pool's scratch buffer, copied out into an exactly sized block of
// the external-memory heap and kept on one of the pool's nodes; later draws only call
// the recorded list. The pool holds MAX_NUM_COMMAND_BUFFER nodes for the whole program,
// and one recording may not exceed LOCAL_COMMANDBUFFER_SIZE bytes of commands.
//
// One drawing thread at a time: the pool, its scratch and its recording flag are shared
// by every mesh.
#pragma once
#include "Core/CGrowableArray.h"
#include "Core/TSingleton.h"
#include "Platform/Types.h"

namespace NOX {

// One recorded list: its data (external-memory heap, 32-byte aligned), its length and
// the next list of the same mesh.
struct SCommandsBufferNode {
    void* m_pData;
    u32 m_uiSize;
    SCommandsBufferNode* m_pNext;
};

class CWIICommandsBuffer : public TSingleton<CWIICommandsBuffer> {
public:
    static constexpr u32 MAX_NUM_COMMAND_BUFFER = 3000;
    static constexpr u32 LOCAL_COMMANDBUFFER_SIZE = 0x18000;

    // The scratch buffer and the nodes, all free, linked in array order.
    CWIICommandsBuffer();
    // Frees the scratch and the lists of the nodes still in use: meshes that outlive the
    // pool no longer reach it (GetInstance answers null) and forget their chains.
    ~CWIICommandsBuffer() override;

    // True only while a recording is open; materials ask it while they set up.
    bool IsRecording() const { return m_bRecording; }

    // Opens a recording into the scratch buffer, with a node set aside for it. False,
    // with nothing open, when every node is in use (the overflow message is written
    // once until a node comes back), when the scratch buffer could not be had, or when
    // a recording is already open.
    bool BeginRecording();
    // Ends the open recording: the node holding the list copied out of the scratch, or
    // null when the commands did not fit the scratch or the heap has no room for the
    // copy (each written to the log); the node set aside is then free again. tooLarge,
    // when given, tells whether the commands did not fit (the same draw never will).
    SCommandsBufferNode* EndRecording(bool* tooLarge = nullptr);
    // Calls a recorded list.
    static void Call(const SCommandsBufferNode& node);
    // Frees each node's list and puts the node back at the front of the free list;
    // head is null afterwards. Nothing for an empty chain.
    void ReleaseChain(SCommandsBufferNode*& head);

    u32 GetFreeCount() const { return m_uiFreeCount; }
    u32 GetCapacity() const { return static_cast<u32>(m_Nodes.size()); }

    CWIICommandsBuffer(const CWIICommandsBuffer&) = delete;
    CWIICommandsBuffer& operator=(const CWIICommandsBuffer&) = delete;

private:
    SCommandsBufferNode* TakeFreeNode();
    void PutFreeNode(SCommandsBufferNode* node);

    void* m_pScratch;
    bool m_bRecording;
    bool m_bOverflowReported;  // the pool-full message went out and no node has come back
    SCommandsBufferNode* m_pOpenNode;  // set aside for the open recording
    CGrowableArray<SCommandsBufferNode> m_Nodes;
    SCommandsBufferNode* m_pFreeList;
    u32 m_uiFreeCount;
};

}  // namespace NOX
