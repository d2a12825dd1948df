// Edits the records of a vertex buffer in place (instanced models keep their instance
// records in one and sort them): holds a reference on the buffer and its lock for its
// lifetime, with the records' address, count and size.
#pragma once
#include "Engine/Render/CBufferEditor.h"

namespace NOX {

class IVertexBuffer;

class CVertexBufferEditor : public CBufferEditor {
public:
    // Takes a reference on the buffer and locks it; a buffer that cannot be locked (or
    // null) gives an editor of no records.
    explicit CVertexBufferEditor(IVertexBuffer* buffer);
    ~CVertexBufferEditor();

    // Clears the fields, unlocks the buffer and gives its reference back. Once only.
    void End();
    IVertexBuffer* GetVertexBuffer() const { return m_pBuffer; }

    CVertexBufferEditor(const CVertexBufferEditor&) = delete;
    CVertexBufferEditor& operator=(const CVertexBufferEditor&) = delete;

private:
    IVertexBuffer* m_pBuffer;
};

}  // namespace NOX
