// The material of lit, optionally textured meshes, skinned ones among them: colour
// channel 0 lit by the device's hardware lights, its material colour from a diffuse
// colour (with an ambient colour) or from the vertex colours, times one texture. It
// does no skinning itself: it lights whatever positions and normals the mesh sends.
//
// Techniques: "VertexColor" and "Material" draw untextured (the texture is let go),
// "TexturedVertexColor" and "TexturedMaterial" keep it; the first two of each pair take
// the material colour from the vertices.
#pragma once
#include "Engine/Materials/TWIIMaterialClass.h"
#include "Engine/Materials/ISkinningLightingMaterial.h"
#include "Engine/Materials/TWIIOneTextureMaterial.h"

namespace NOX {

// The skinned-lit material's two flag bytes are padding.
struct SWIIPadFlags {
    u8 aucPad[2] = {0, 0};

    unsigned int Walk(GArchive& archive) { return archive.DeserializeMemory(aucPad[0], 2); }
    void Settle() {}
};

class CWIISkinningLightingMaterial : public TWIIMaterialClass<CWIISkinningLightingMaterial, TWIIOneTextureMaterial<ISkinningLightingMaterial, SWIIPadFlags>> {
public:
    static constexpr u32 kClassId = 0xBABE2A9Cu;

    CWIISkinningLightingMaterial();
    explicit CWIISkinningLightingMaterial(SSerializationPrototype p);

    unsigned int Serialize(GArchive& archive) override;
    // A position, normal, colour, blend-weight, blend-index or texture-coordinate element
    // of usage index 0.
    bool HasAnyRequiredVElem(const IVertexBuffer* vertices, unsigned int a, unsigned int b) const override;
    // The base part, the texture shared (one reference more), then every other field.
    // The destination must be of this class.
    int Copy(CMaterial& destination) const override;
    // Programs the graphics processor unless it holds this set-up already; 1 pass.
    int BeginMaterial(const CRenderDeviceStateContext& context) override;

    // The material keeps no shift: these do nothing, and GetUVShift writes nothing.
    void SetUVShift(float, float, unsigned int) override {}
    void GetUVShift(float&, float&, unsigned int) const override {}
    void SetUVShiftTimeAnimated(bool) override {}
    bool GetUVShiftTimeAnimated() const override { return false; }
    // Takes a fresh id, then applies the first technique of that exact name.
    void SelectTechniqueByName(const GString& name) override;

private:
    u32 m_uiPad;
};

}  // namespace NOX
