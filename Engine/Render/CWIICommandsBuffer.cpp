/*
 * Records graphics commands into one shared scratch buffer and hands each finished list out as an
 * exactly sized copy on a pool node. BeginRecording sets a node aside, the caller issues its draw,
 * and EndRecording fills the node or returns it to the free list. The caller links the nodes it
 * receives into a chain, which it gives back through ReleaseChain. Free nodes and mesh chains both
 * link through m_pNext, so a node can be on only one of them.
 */
#include "Engine/Render/CWIICommandsBuffer.h"

#include <cstring>

#include "Core/CExtMemAllocatorBase.h"
#include "Core/CLog.h"
#include "Platform/GX/GX.h"
#include "Platform/OS/OS.h"

namespace NOX {

CWIICommandsBuffer::CWIICommandsBuffer()
    : m_pScratch(nullptr),
      m_bRecording(false),
      m_bOverflowReported(false),
      m_pOpenNode(nullptr),
      m_pFreeList(nullptr),
      m_uiFreeCount(0) {
    // The array must keep this size from here on: the free list and the meshes hold pointers to
    // its elements.
    m_Nodes.resize(MAX_NUM_COMMAND_BUFFER);
    // Runs from the last node to the first because PutFreeNode pushes at the front, which leaves
    // m_Nodes[0] as the head.
    for (unsigned long i = m_Nodes.size(); i-- > 0;) {
        m_Nodes[i].m_pData = nullptr;
        m_Nodes[i].m_uiSize = 0;
        PutFreeNode(&m_Nodes[i]);
    }
    m_pScratch = CExtMemAllocatorBase::Malloc(LOCAL_COMMANDBUFFER_SIZE, 32, __FILE__, __LINE__, __func__);
}

CWIICommandsBuffer::~CWIICommandsBuffer() {
    // Closes the display list first, so that no command is still being written to the scratch when
    // it is freed.
    if (m_bRecording) GXEndDisplayList();
    // Nodes not in the free list belong to meshes: their lists go with the pool.
    for (unsigned long i = 0; i < m_Nodes.size(); ++i) {
        if (m_Nodes[i].m_pData) CExtMemAllocatorBase::Free(m_Nodes[i].m_pData, __FILE__, __LINE__, __func__);
    }
    CExtMemAllocatorBase::Free(m_pScratch, __FILE__, __LINE__, __func__);
}

SCommandsBufferNode* CWIICommandsBuffer::TakeFreeNode() {
    SCommandsBufferNode* node = m_pFreeList;
    if (!node) return nullptr;
    m_pFreeList = node->m_pNext;
    --m_uiFreeCount;
    node->m_pNext = nullptr;
    return node;
}

// Clears m_pData without freeing it, so a caller whose node holds a list must free that list
// first.
void CWIICommandsBuffer::PutFreeNode(SCommandsBufferNode* node) {
    node->m_pData = nullptr;
    node->m_uiSize = 0;
    node->m_pNext = m_pFreeList;
    m_pFreeList = node;
    ++m_uiFreeCount;
}

bool CWIICommandsBuffer::BeginRecording() {
    if (m_bRecording || !m_pScratch) return false;
    SCommandsBufferNode* node = TakeFreeNode();
    if (!node) {
        if (!m_bOverflowReported) {
            CLog::OnConsole("Max Command Buffer overflow: increase MAX_NUM_COMMAND_BUFFER in WIICommandBuffer\n");
            m_bOverflowReported = true;
        }
        return false;
    }
    m_pOpenNode = node;
    // Drops cached lines of the scratch, which could otherwise be written back over the commands
    // that reach main memory past the cache.
    DCInvalidateRange(m_pScratch, LOCAL_COMMANDBUFFER_SIZE);
    GXBeginDisplayList(m_pScratch, LOCAL_COMMANDBUFFER_SIZE);
    m_bRecording = true;
    return true;
}

SCommandsBufferNode* CWIICommandsBuffer::EndRecording(bool* tooLarge) {
    if (tooLarge) *tooLarge = false;
    if (!m_bRecording) return nullptr;
    SCommandsBufferNode* node = m_pOpenNode;
    m_pOpenNode = nullptr;
    const u32 size = GXEndDisplayList();
    m_bRecording = false;
    // The flush also evicts the range from the cache, so the memcpy below reads what the graphics
    // hardware interface wrote to memory.
    DCFlushRange(m_pScratch, size);
    void* data = nullptr;
    // GXEndDisplayList answers 0 when the commands overran the buffer.
    if (size == 0) {
        if (tooLarge) *tooLarge = true;
        CLog::OnConsole("Temp Command Buffer oveflow: increase  LOCAL_COMMANDBUFFER_SIZE in WIICommandBuffer\n");
    } else {
        data = CExtMemAllocatorBase::Malloc(size, 32, __FILE__, __LINE__, __func__);
        if (!data) CLog::OnConsole("Out of memory while allocating command buffer\n");
    }
    if (!data) {
        PutFreeNode(node);
        return nullptr;
    }
    std::memcpy(data, m_pScratch, size);
    // The graphics processor fetches the list from main memory, so the copied bytes must leave the
    // CPU cache before any Call.
    DCFlushRange(data, size);
    node->m_pData = data;
    node->m_uiSize = size;
    node->m_pNext = nullptr;
    return node;
}

void CWIICommandsBuffer::Call(const SCommandsBufferNode& node) {
    if (node.m_pData) GXCallDisplayList(node.m_pData, node.m_uiSize);
}

void CWIICommandsBuffer::ReleaseChain(SCommandsBufferNode*& head) {
    SCommandsBufferNode* node = head;
    head = nullptr;
    while (node) {
        // Read before PutFreeNode, which overwrites m_pNext with the free-list link.
        SCommandsBufferNode* next = node->m_pNext;
        if (node->m_pData) CExtMemAllocatorBase::Free(node->m_pData, __FILE__, __LINE__, __func__);
        PutFreeNode(node);
        m_bOverflowReported = false;
        node = next;
    }
}

}  // namespace NOX
