// The memory that keeps an image loaded by the console's archive (CWIIArchive) alive,
// with the list of the resource blocks that archive loaded into external memory. The
// blocks belong to the objects that took them (textures, vertex and index buffers):
// this memory only lists them and never frees one.
#pragma once
#include "Core/CGrowableArray.h"
#include "Core/GLoadArchiveMemory.h"

namespace NOX {

class CWIIArchiveMemory : public GLoadArchiveMemory {
public:
    // Block addresses are pointer-sized on this host.
    typedef CGrowableArray<void*> ResourceBlockArray;

    explicit CWIIArchiveMemory(IAllocator* allocator = nullptr);
    ~CWIIArchiveMemory() override;

    // Empties the resource block list (the blocks stay with their objects), then
    // releases the image as the load memory does.
    void ReleaseMemory() override;

    ResourceBlockArray& GetResourceBlocks() { return m_ResourceBlocks; }
    const ResourceBlockArray& GetResourceBlocks() const { return m_ResourceBlocks; }
    // Takes a block off the list (the archive freed it because nothing took it).
    void ForgetResourceBlock(const void* block);

private:
    ResourceBlockArray m_ResourceBlocks;
};

}  // namespace NOX
