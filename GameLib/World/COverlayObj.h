// A scene object that draws one mesh the game fills itself (the cars' skid-mark strips)
// at the object's world placement, never culled (its sphere is huge) and with both faces
// drawn, textured from the track's textures.
#pragma once
#include "Engine/Scene/CObject3d.h"

namespace NOX {

class CGameWorld;
class CMesh;

class COverlayObj : public CObject3d {
public:
    // The sphere radius that keeps the object in every frustum.
    static constexpr float kNeverCulledRadius = 1000000.0f;

    COverlayObj() : m_poMesh(nullptr) {}
    // Gives the mesh back.
    ~COverlayObj() override;

    // Builds the mesh (named meshName, a triangle strip) and its generic material, whose
    // technique is "TexturedVertexColor" with vertex colours and "TexturedMaterial"
    // without. The material's texture is the race world's static-world texture named
    // textureName; without such a texture the mesh gets no material and draws nothing.
    // A mesh built before is given back.
    void CreateMesh(const CGameWorld& world, const GString& meshName, const GString& textureName, bool vertexColour);
    // Adds a vertex buffer of count vertices to the mesh: a position (three floats at
    // 0), with vertex colours a colour (four bytes at 12) and texture coordinates (two
    // floats at 16), else texture coordinates at 12. The caller fills it. Nothing
    // without a mesh, or when the buffer cannot be made.
    void CreateVertexBuffer(unsigned int count, bool vertexColour);

    // The mesh at the object's world matrix, cull mode none.
    void Render(const CRenderDeviceStateContext& context, const CCamera* camera, u32 renderFlags) const override;

    CMesh* GetMesh() const { return m_poMesh; }

private:
    CMesh* m_poMesh;  // one reference
};

}  // namespace NOX
