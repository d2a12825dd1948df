// The material of unlit geometry, and the one the engine makes whenever it needs a plain
// material: each pixel is a texture times either the vertex colours or a diffuse colour
// plus an ambient colour, or those colours alone without a texture. The texture
// coordinates can be translated by a shift, or scroll at the shift's speed.
//
// Techniques: "VertexColor" and "Material" draw untextured (the texture is let go);
// "TexturedVertexColor" and "TexturedMaterial" keep it; their "UVShift" variants shift
// the coordinates; "TexturedVertexColorMaterialUVShift" multiplies the textured vertex
// colour by the diffuse colour as well.
#pragma once
#include "Engine/Materials/TWIIMaterialClass.h"
#include "Engine/Materials/IGenericMaterial.h"
#include "Engine/Materials/TWIIOneTextureMaterial.h"

namespace NOX {

// The unlit material's flag bytes: the shift's two, the textured vertex colour times the
// diffuse colour, and three bytes copied and read by nothing else.
struct SWIIGenericFlags {
    bool bUVShift = false;
    bool bUVShiftTimeAnimated = false;
    bool bVertexColorWithMaterial = false;
    u8 aucReserved[3] = {0, 0, 0};

    unsigned int Walk(GArchive& archive);
    void Settle();
};

class CWIIGenericMaterial : public TWIIMaterialClass<CWIIGenericMaterial, TWIIUVShiftMaterial<IGenericMaterial, SWIIGenericFlags>> {
public:
    static constexpr u32 kClassId = 0xBABE2A68u;

    CWIIGenericMaterial();
    explicit CWIIGenericMaterial(SSerializationPrototype p);

    unsigned int Serialize(GArchive& archive) override;
    // A position, colour or texture-coordinate element of usage index 0.
    bool HasAnyRequiredVElem(const IVertexBuffer* vertices, unsigned int a, unsigned int b) const override;
    // The base part, the texture shared (one reference more), then every other field.
    // The destination must be of this class.
    int Copy(CMaterial& destination) const override;
    // Programs the graphics processor unless it holds this set-up already; 1 pass.
    int BeginMaterial(const CRenderDeviceStateContext& context) override;

    // Takes a fresh id and clears the shift, then applies the technique of that exact
    // name, if any.
    void SelectTechniqueByName(const GString& name) override;

    bool GetVertexColorWithMaterial() const { return m_Flags.bVertexColorWithMaterial; }
};

}  // namespace NOX
