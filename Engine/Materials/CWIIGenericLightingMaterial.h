// The lit twin of the generic material: colour channel 0, lit by the device's hardware
// lights, takes its material colour from the vertex colours or from a diffuse colour
// (with an ambient colour as the channel's ambient), and one texture multiplies the lit
// colour. The texture coordinates can be translated by a shift, or scroll at the
// shift's speed. Alpha as specular makes the material opaque.
//
// Techniques: "VertexColor" and "Material" draw untextured (the texture is let go);
// "TexturedVertexColor" and "TexturedMaterial" keep it; their "UVShift" variants shift
// the coordinates.
#pragma once
#include "Engine/Materials/TWIIMaterialClass.h"
#include "Engine/Materials/IGenericLightingMaterial.h"
#include "Engine/Materials/TWIIOneTextureMaterial.h"

namespace NOX {

class CWIIGenericLightingMaterial : public TWIIMaterialClass<CWIIGenericLightingMaterial, TWIIUVShiftMaterial<IGenericLightingMaterial, SWIIUVShiftFlags>> {
public:
    static constexpr u32 kClassId = 0xBABEAE11u;

    CWIIGenericLightingMaterial();
    explicit CWIIGenericLightingMaterial(SSerializationPrototype p);

    unsigned int Serialize(GArchive& archive) override;
    // A position, normal, colour or texture-coordinate element of usage index 0.
    bool HasAnyRequiredVElem(const IVertexBuffer* vertices, unsigned int a, unsigned int b) const override;
    // The base part, the texture shared (one reference more), then every other field.
    // The destination must be of this class.
    int Copy(CMaterial& destination) const override;
    // Programs the graphics processor unless it holds this set-up already; 1 pass.
    int BeginMaterial(const CRenderDeviceStateContext& context) override;

    // Takes a fresh id and clears the shift, then applies the technique of that exact
    // name, if any.
    void SelectTechniqueByName(const GString& name) override;

private:
    u32 m_uiPad;
};

}  // namespace NOX
