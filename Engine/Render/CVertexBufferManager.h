// Creation of vertex buffers by class id, through the vertex-buffer registry.
#pragma once
#include "Engine/Render/IVertexBuffer.h"

namespace NOX {

class CVertexBufferManager {
public:
    // A buffer of the class registered under classId, initialised with count vertices
    // of the declaration; its one reference is the caller's. Null for a class id nobody
    // registered, when there is no memory, or when the buffer refuses the declaration
    // or has no room for the vertices (it is then released).
    static IVertexBuffer* Create(unsigned int classId, unsigned int count, const SVertexElement* declaration);
};

}  // namespace NOX
