// The reference by which a texture or a vertex or index buffer finds its block of
// external memory in the resource file of the archive it is read from
// (Engine/Render/CWIIArchive.h). Live, it holds the block; in an archive image its first word
// holds the resource key instead (id << 4 | kind), which the read step resolves.
#pragma once
#include "Platform/Types.h"

namespace NOX {

class GArchive;

struct SWIIExtMemSer {
    void* m_pData;     // the block; in an image the resource key (pointer-sized on this host)
    u32 m_uiSize;      // bytes of the block
    u8 m_uiKind;       // resource kind: 1 texture file, 4 vertex data, 5 index data
    u8 m_aReserved[3];

    explicit SWIIExtMemSer(u8 kind = 1) : m_pData(nullptr), m_uiSize(0), m_uiKind(kind), m_aReserved{0, 0, 0} {}
};

// The reference's step of the archive walk. Loading: the key's id is looked up in the
// archive's resources and its block claimed (null when there is none; the stored size
// then stays). Writing: data (size bytes) becomes a resource of the reference's kind
// and the image holds its key; a null data, or an archive that keeps no resources,
// writes key 0. Returns the bytes the reference takes.
unsigned int SerializeExtMem(GArchive& archive, SWIIExtMemSer& reference, const void* data, u32 size);

// The step for a reference that holds its own block (textures).
unsigned int operator>>(GArchive& archive, SWIIExtMemSer& reference);

}  // namespace NOX
