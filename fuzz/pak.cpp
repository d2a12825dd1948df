// The ".pak" directory and the streaming of members' bytes: any container bytes are
// either refused or split into members that are all complete once the container's bytes
// have all been passed, and every buffer goes back to the external-memory heap.
#include <cstdint>
#include <cstdlib>

#include "Core/CExtMemAllocatorBase.h"
#include "IOLib/CQW_RamDriveDataPak.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x7FFFFFFF) return 0;
    NOX::CExtMemAllocatorBase::Init();
    const MEMHeapHandle heap = NOX::CExtMemAllocatorBase::s_ExtMemHandle;
    const u32 freeBefore = MEMGetTotalFreeSizeForExpHeap(heap);
    {
        const unsigned int total = static_cast<unsigned int>(size);
        const unsigned int chunk = CQW_RamDriveDataPak::kChunkSize;
        const unsigned int first = total < chunk ? total : chunk;
        CQW_RamDriveDataPak pak;
        unsigned int end = 0;
        if (pak.ReadDirectory(data, first, total, &end, "Data\\FuzzPak.pak")) {
            if (end > first) std::abort();
            pak.FillChildData(data + end, first - end);
            for (unsigned int at = first; at < total; at += chunk) {
                const unsigned int n = total - at < chunk ? total - at : chunk;
                pak.FillChildData(data + at, n);
            }
            if (!pak.IsComplete()) std::abort();
            unsigned int members = 0;
            while (CQW_RamDriveDataPak::SMember* m = pak.NextCompleteMember()) {
                if (!m->name || !m->name[0] || !m->data) std::abort();
                ++members;
            }
            if (members != pak.GetMemberCount()) std::abort();
        } else if (pak.GetMemberCount() != 0) {
            std::abort();
        }
    }
    if (MEMGetTotalFreeSizeForExpHeap(heap) != freeBefore) std::abort();
    return 0;
}
