// An arrow along the node's +y axis: a round base plate, a shaft and a cone head. Drawn
// with the node's turn and place, m_fWidth across (the base plate's radius) and m_fLength
// along y; the node's own scale is dropped.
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

class CArrow : public CObject3d {
public:
    static constexpr u32 kClassId = 0xB848AFDCu;
    static const char* const kNodeName;

    // The shape's buffer built, opaque white, every size 1, the node named "DEBUGArrow".
    CArrow();
    // The prototype of the serialization registry: no buffer, no name.
    explicit CArrow(SSerializationPrototype prototype);
    // The buffer's reference is given back.
    ~CArrow() override;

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
    float GetWidth() const { return m_fWidth; }
    void SetWidth(float value) { m_fWidth = value; }
    float GetLength() const { return m_fLength; }
    void SetLength(float value) { m_fLength = value; }
    const IVertexBuffer* GetMeshBuffer() const { return m_poMeshBuffer; }

private:
    IVertexBuffer* m_poMeshBuffer;  // one reference
    GColor m_oColor;
    float m_fWidth;
    float m_fLength;
};

}  // namespace NOX
