/*
 * Builds and draws one textured triangle-strip mesh that the object holds until its destructor
 * releases it. CreateMesh has to run before CreateVertexBuffer, which attaches its buffer to that
 * mesh and does nothing without one. Both take a vertexColour flag that must agree, since the
 * first picks the material technique by it and the second the vertex layout. Render places the
 * mesh by the object's world matrix.
 */
#include "GameLib/World/COverlayObj.h"

#include "Engine/Materials/CMaterialManager.h"
#include "Engine/Materials/CWIIGenericMaterial.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Render/CVertexBufferManager.h"
#include "Engine/Render/CWIITexture2d.h"
#include "Engine/Render/CWIIVertexBuffer.h"
#include "Engine/Render/RenderStates.h"
#include "Engine/Render/VertexDeclaration.h"
#include "Engine/Scene/CMesh.h"
#include "Engine/Scene/CMeshManager.h"
#include "GameLib/World/CGameWorld.h"

namespace NOX {

COverlayObj::~COverlayObj() { Release(m_poMesh); }

void COverlayObj::CreateMesh(const CGameWorld& world, const GString& meshName, const GString& textureName,
                             bool vertexColour) {
    // Set ahead of the early returns, so the bounds hold even when no mesh or material can be
    // created.
    SetLocalBoundingSphere(CBoundingSphere(GVector3(0.0f, 0.0f, 0.0f), kNeverCulledRadius));
    // A repeated call replaces the mesh, so its vertex buffer has to be created again afterwards.
    Release(m_poMesh);
    m_poMesh = CMeshManager::Create();
    if (!m_poMesh) return;
    m_poMesh->SetName(meshName);
    m_poMesh->SetType(eMESHPRIMITIVE_TRIANGLESTRIP);
    CWIIGenericMaterial* material = CMaterialManager::Create<CWIIGenericMaterial>(eMATERIALPIPELINE_1);
    if (!material) return;
    material->SelectTechniqueByName(GString(vertexColour ? "TexturedVertexColor" : "TexturedMaterial"));
    // When the static world has no texture of this name, the mesh stays but gets no material.
    if (CWIITexture2d* texture = world.FindTextureByNameStaticWorld(textureName)) {
        material->SetTexture(texture, 0);
        m_poMesh->AddMaterial(material);
    }
    Release(material);  // the mesh, when it took it, keeps it
}

void COverlayObj::CreateVertexBuffer(unsigned int count, bool vertexColour) {
    if (!m_poMesh) return;
    // Offsets are in bytes: three 4-byte floats put the colour at 12, its four bytes put the
    // texture coordinates at 16, and a vertex takes 24; without colour it takes 20.
    const SVertexElement withColour[] = {SVertexElement(0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0),
                                         SVertexElement(12, DECLTYPE_COLOR8888, DECLUSAGE_COLOR, 0),
                                         SVertexElement(16, DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD, 0),
                                         SVertexElement::DeclarationEnd()};
    const SVertexElement withoutColour[] = {SVertexElement(0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0),
                                            SVertexElement(12, DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD, 0),
                                            SVertexElement::DeclarationEnd()};
    IVertexBuffer* buffer =
        CVertexBufferManager::Create(CWIIVertexBuffer::kClassId, count, vertexColour ? withColour : withoutColour);
    if (!buffer) return;
    m_poMesh->AddVertexBuffer(buffer);
    Release(buffer);
}

void COverlayObj::Render(const CRenderDeviceStateContext& context, const CCamera*, u32) const {
    CRenderDevice* device = context.GetRenderDevice();
    if (!device || !m_poMesh) return;
    // Refreshed before GetWorldMatrix is read below, so the device gets the current placement.
    UpdateWorldMatrixCache();
    device->SetTransform(eTRANSFORM_WORLD, GetWorldMatrix());
    // Both faces are drawn, so the strip shows whichever way its vertices wind.
    device->SetRenderState(eRSM_CULLMODE, RenderStateValue(eCULL_NONE));
    m_poMesh->Render(context, nullptr, nullptr, nullptr);
}

}  // namespace NOX
