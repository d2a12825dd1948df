// The race world's textures: the environment texture of its sphere-environment
// materials, and the look-ups by name that the car graphics (cars' world) and the
// overlay objects (static world) use.
#include <cstring>

#include "Core/Hash64.h"
#include "Core/GString.h"
#include "Engine/Materials/CWIISphereEnvMaterial.h"
#include "Engine/Render/CWIITexture2d.h"
#include "Engine/Scene/CMesh.h"
#include "GameLib/World/CGameStaticWorld.h"
#include "GameLib/World/CGameWorld.h"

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
    if (void* texels = texture->GetNativeSurface(0, 0)) std::memset(texels, 0, side * side * 4);
    texture->UnlockSurface(0, 0);
    return texture;
}

}  // namespace

void CGameWorld::SetEnvMaterialsTexture(const ITexture2d* texture, bool reassign) {
    if (m_bEnvTextureAssigned && !reassign) return;
    if (!m_bEnvTextureAssigned) {
        m_bEnvTextureAssigned = true;
        m_pFallbackEnvTexture = MakeFallbackEnvTexture();
    }
    const ITexture2d* environment = texture ? texture : m_pFallbackEnvTexture;
    CMeshManager* meshes = GetMeshManager();
    for (unsigned int i = 0; i < meshes->GetSize(); ++i) {
        CMesh* mesh = meshes->GetAt(i);
        CMaterial* material = mesh ? mesh->GetMaterial() : nullptr;
        if (material && material->GetClassId() == CWIISphereEnvMaterial::kClassId) material->SetTexture(environment, 1);
    }
}

CWIITexture2d* CGameWorld::FindTexture(const CWorld* world, const GString& name) const {
    if (!world) return nullptr;
    const u64 id = Hash64(name.c_str());
    const CWorldTextureList& textures = *world->GetTextureManager();
    for (unsigned int i = 0; i < textures.GetSize(); ++i) {
        ITexture* texture = textures.GetAt(i);
        if (texture && texture->GetClassId() == CWIITexture2d::kClassId && texture->GetId().GetHash() == id)
            return static_cast<CWIITexture2d*>(texture);
    }
    return nullptr;
}

CWIITexture2d* CGameWorld::FindTextureByName(const GString& name) const { return FindTexture(m_poDynamicWorld, name); }

CWIITexture2d* CGameWorld::FindTextureByNameStaticWorld(const GString& name) const {
    return FindTexture(m_poStaticWorld, name);
}

}  // namespace NOX
