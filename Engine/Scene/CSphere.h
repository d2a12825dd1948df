// A sphere of radius m_fRadius at the node's world position: the node's turn and
// scale are ignored.
//
// A debug node: one untextured, alpha-blended triangle list in one flat colour, built
// at creation from the shape's table (Engine/Scene/DebugShapeTables.h). It takes no part in
// bounds, picking or copying beyond the base node: Copy and Instance move only the
// node's own state, the destination keeps its buffer, colour and sizes.
#pragma once
#include "Core/GColor.h"
#include "Core/GVector3.h"
#include "Engine/Scene/CObject3d.h"

namespace NOX {

class IVertexBuffer;

class CSphere : public CObject3d {
public:
    static constexpr u32 kClassId = 0x41524EC1u;
    static const char* const kNodeName;

    // The shape's buffer built, opaque white, every size 1, the node named "DEBUGSphere".
    CSphere();
    // The prototype of the serialization registry: no buffer, no name.
    explicit CSphere(SSerializationPrototype prototype);
    // The buffer's reference is given back.
    ~CSphere() override;

    // The create function of the scene-node registry: a new node, or null without memory.
    static CObject3d* Create();

    unsigned int GetClassId() const override { return kClassId; }
    // The node's record, the buffer (the node takes a reference on it), the colour and
    // the sizes.
    unsigned int Serialize(GArchive& archive) override;
    // Blending on (source alpha, inverse source alpha), no texture, the shape in its
    // colour (the states stay set in the caller's scope).
    // The camera and the flags are not used; the hidden flag is not tested.
    void Render(const CRenderDeviceStateContext& context, const CCamera* camera, u32 renderFlags) const override;

    // Set by writers of world archives and by tools; the game takes them from archives.
    const GColor& GetColor() const { return m_oColor; }
    void SetColor(const GColor& color) { m_oColor = color; }
    float GetRadius() const { return m_fRadius; }
    void SetRadius(float value) { m_fRadius = value; }
    const IVertexBuffer* GetMeshBuffer() const { return m_poMeshBuffer; }

private:
    IVertexBuffer* m_poMeshBuffer;  // one reference
    GColor m_oColor;
    float m_fRadius;
};

}  // namespace NOX
