/*
 * Puts one environment texture on every mesh whose material is a sphere environment material, with
 * a blank texture standing in when none is given. The first call takes effect in any case; later
 * ones do so only when asked to reassign. The world keeps the blank texture until it is destroyed.
 */
#include "GameLib/CGameWorld.h"

#include <cstring>

#include "Engine/Materials/CWIISphereEnvMaterial.h"
#include "Engine/Render/CWIITexture2d.h"

namespace NOX {

namespace {

// An empty fallback: every texel (0, 0, 0, 0). Null when it cannot be made.
ITexture2d* MakeFallbackEnvTexture() {
    CWIITexture2d* texture = static_cast<CWIITexture2d*>(CWIITexture2d::Create());
    if (!texture) return nullptr;
    const unsigned int side = CGameWorld::kFallbackEnvTextureSize;
    if (texture->Initialize(side, side, 1, eTEXTUREFORMAT_A8R8G8B8, ePALETTEFORMAT_NONE, eTEXTUREMEMPOOL_DEFAULT, 0, 0,
                            eMultisampleType_None) != 1) {
        Release(texture);
        return nullptr;
    }
    // Four bytes per texel, as the A8R8G8B8 format has.
    if (void* texels = texture->GetNativeSurface(0, 0)) std::memset(texels, 0, side * side * 4);
    texture->UnlockSurface(0, 0);
    return texture;
}

}  // namespace

CGameWorld::CGameWorld() : m_pFallbackEnvTexture(nullptr), m_bEnvTextureAssigned(false) {}

CGameWorld::~CGameWorld() { Release(m_pFallbackEnvTexture); }

void CGameWorld::SetEnvMaterialsTexture(const ITexture2d* texture, bool reassign) {
    if (m_bEnvTextureAssigned && !reassign) return;
    if (!m_bEnvTextureAssigned) {
        m_bEnvTextureAssigned = true;
        // Made on the first call even if a texture was given, so that a later reassignment to null
        // has it ready.
        m_pFallbackEnvTexture = MakeFallbackEnvTexture();
    }
    const ITexture2d* environment = texture ? texture : m_pFallbackEnvTexture;
    CMeshManager* meshes = GetMeshManager();
    for (unsigned int i = 0; i < meshes->GetSize(); ++i) {
        CMesh* mesh = meshes->GetAt(i);
        CMaterial* material = mesh ? mesh->GetMaterial() : nullptr;
        // The class check leaves other materials' slot 1 alone. Meshes added later are not reached
        // until a reassigning call.
        if (material && material->GetClassId() == CWIISphereEnvMaterial::kClassId) material->SetTexture(environment, 1);
    }
}

}  // namespace NOX
