// A convex body for debugging: a triangle list in one flat colour, alpha-blended and
// untextured, drawn with the node's full world matrix. Unlike the other debug shapes it
// builds nothing itself: its buffer comes from a world archive (or from the writer that
// makes one), in whatever layout that buffer declares; without one it draws nothing.
// It draws inside a state scope of its own, so inside a scene the states it sets are
// undone after it.
#pragma once
#include "Core/GColor.h"
#include "Engine/Scene/CObject3d.h"

namespace NOX {

class IVertexBuffer;

class ConvexBodyObj3d : public CObject3d {
public:
    static constexpr u32 kClassId = 0xEF18A3B8u;
    static const char* const kNodeName;

    // No buffer, opaque white, the node named "DEBUGConvexBody".
    ConvexBodyObj3d();
    explicit ConvexBodyObj3d(SSerializationPrototype prototype);
    // The buffer's reference, if any, is given back.
    ~ConvexBodyObj3d() override;

    static CObject3d* Create();

    unsigned int GetClassId() const override { return kClassId; }
    // The node's record, the buffer (a reference taken on it), the colour.
    unsigned int Serialize(GArchive& archive) override;
    void Render(const CRenderDeviceStateContext& context, const CCamera* camera, u32 renderFlags) const override;

    // For writers of world archives and tools: takes a reference on the buffer (null
    // allowed), then gives back the old one.
    void SetMeshBuffer(IVertexBuffer* buffer);
    const IVertexBuffer* GetMeshBuffer() const { return m_poMeshBuffer; }
    const GColor& GetColor() const { return m_oColor; }
    void SetColor(const GColor& color) { m_oColor = color; }

private:
    IVertexBuffer* m_poMeshBuffer;  // one reference, or null
    GColor m_oColor;
};

}  // namespace NOX
