// The console's vertex buffer: one interleaved vertex array in the external-memory heap,
// 32-byte aligned, which the graphics processor reads in place through one indexed
// attribute array per element (SetStream). In a world archive the vertex bytes are a
// record of the resource file beside the image (Engine/Render/CWIIArchive.h).
#pragma once
#include "Engine/Render/CExtMemBytes.h"
#include "Engine/Render/IVertexBuffer.h"
#include "Engine/Render/SWIIExtMemSer.h"

namespace NOX {

class CWIIVertexBuffer : public IVertexBuffer {
public:
    static constexpr u32 kClassId = 0xBABE1D48u;

    // Attribute mask bits SetStream sets.
    enum {
        MASK_POSITION = 1,
        MASK_NORMAL = 2,
        MASK_COLOR = 4,
        MASK_TEXCOORD0 = 8,  // shifted left by the set, 0 to 7
        MASK_TANGENT = 0x2000,
        MASK_BINORMAL = 0x20000,
    };

    // Constructing one registers the class in the vertex-buffer and serialization registries.
    class Registerer {
    public:
        Registerer();
    };

    CWIIVertexBuffer();
    ~CWIIVertexBuffer() override;

    // An empty buffer (no declaration, no data); null when there is no memory.
    static IVertexBuffer* Create();

    // Loading also takes the vertex bytes from the archive's resources: a block that
    // does not hold count x stride bytes, or a declaration that is not valid, leaves the
    // buffer empty and is reported to the archive.
    unsigned int Serialize(GArchive& archive) override;
    unsigned int GetClassId() const override;
    // Programs one indexed graphics attribute per element (position, normal, colour,
    // texture coordinates, tangent and binormal), with the fraction bits its codec scales
    // by; rebuilds the attribute mask. Returns 0.
    int SetStream(unsigned int stream) const override;
    const Declaration* GetVertexDeclaration() const override;
    // The interface's Init, then room for count x stride bytes (the byte count only drops
    // when there are fewer). 0, with the buffer emptied, when the declaration is refused
    // or the heap has no room.
    int Init(unsigned int count, const SVertexElement* declaration) override;
    // The vertex data, with the access table taken; null when the buffer has no data or
    // all twenty tables are in use (the buffer then stays unlocked).
    void* LockData(eLOCKMODE mode) override;
    const void* LockData(eLOCKMODE mode) const override;
    // Hands the table back and flushes the data for the graphics processor.
    void UnlockData() override;
    void UnlockData() const override;
    // The interface's copy and the vertex bytes. 0, with the target emptied, when the
    // heap has no room.
    int Copy(IVertexBuffer& target) const override;
    int Instance(IVertexBuffer& target) const override;

    u32 GetAttributeMask() const { return m_uiAttributeMask; }
    // Whether the normal is stored as signed 8- or 16-bit fractions (1/128, 1/32768). The
    // graphics processor reads normals with fixed fractions one bit shorter (1/64,
    // 1/16384) whatever fraction bits SetStream gives, so it sees such a normal at twice
    // the length the accessors read; the render device draws it through a normal matrix
    // of half the scale.
    bool HasHalfScaleNormal() const;
    const CExtMemBytes& GetData() const { return m_Data; }
    const SWIIExtMemSer& GetResourceReference() const { return m_Resource; }

private:
    void* Lock() const;
    void Unlock() const;
    SWIIExtMemSer m_Resource;
    CExtMemBytes m_Data;
    mutable u32 m_uiAttributeMask;
};

}  // namespace NOX
