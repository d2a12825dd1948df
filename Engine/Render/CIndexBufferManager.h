// Creation of index buffers by class id, through the index-buffer registry.
#pragma once
#include "Engine/Render/IIndexBuffer.h"

namespace NOX {

class CIndexBufferManager {
public:
    // A buffer of the class registered under classId with room for count indices; its
    // one reference is the caller's. Null for a class id nobody registered or when
    // there is no memory.
    static IIndexBuffer* Create(unsigned int classId, unsigned int count);
};

}  // namespace NOX
