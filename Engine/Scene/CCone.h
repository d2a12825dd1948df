// A cone along the node's +y axis: m_fRadius at its base (at the node), m_fHeight
// high, drawn with the node's turn and place; the node's own scale is dropped. Unlike
// most shapes it draws inside a state scope of its own, so inside a scene the states it
// sets are undone after it.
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

class CCone : public CObject3d {
public:
    static constexpr u32 kClassId = 0xFD08ACB9u;
    static const char* const kNodeName;

    // The shape's buffer built, opaque white, every size 1, the node named "DEBUGCone".
    CCone();
    // The prototype of the serialization registry: no buffer, no name.
    explicit CCone(SSerializationPrototype prototype);
    // The buffer's reference is given back.
    ~CCone() override;

    // The create function of the scene-node registry: a new node, or null without memory.
    static CObject3d* Create();

    unsigned int GetClassId() const override { return kClassId; }
    // The node's record, the buffer (the node takes a reference on it), the colour and
    // the sizes.
    unsigned int Serialize(GArchive& archive) override;
    // Blending on (source alpha, inverse source alpha), no texture, the shape in its
    // colour, in a state scope of its own.
    // The camera and the flags are not used; the hidden flag is not tested.
    void Render(const CRenderDeviceStateContext& context, const CCamera* camera, u32 renderFlags) const override;

    // Set by writers of world archives and by tools; the game takes them from archives.
    const GColor& GetColor() const { return m_oColor; }
    void SetColor(const GColor& color) { m_oColor = color; }
    float GetRadius() const { return m_fRadius; }
    void SetRadius(float value) { m_fRadius = value; }
    float GetHeight() const { return m_fHeight; }
    void SetHeight(float value) { m_fHeight = value; }
    const IVertexBuffer* GetMeshBuffer() const { return m_poMeshBuffer; }

private:
    IVertexBuffer* m_poMeshBuffer;  // one reference
    GColor m_oColor;
    float m_fRadius;
    float m_fHeight;
};

}  // namespace NOX
