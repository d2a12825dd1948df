#include "GameLib/World/CGameWorld.h"

#include <cstring>

#include "Core/NoxNew.h"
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
    if (void* texels = texture->GetNativeSurface(0, 0)) std::memset(texels, 0, side * side * 4);
    texture->UnlockSurface(0, 0);
    return texture;
}

}  // namespace

CGameWorld::CGameWorld()
    : m_pFallbackEnvTexture(nullptr),
      m_bEnvTextureAssigned(false),
      m_uiTrackVariant(0),
      m_uiNumTrackVariants(kDefaultTrackVariants) {}

CGameWorld::~CGameWorld() {
    for (SAfxBools*& bools : m_aAfxBools) NOX_SAFE_DELETE(bools);
    Release(m_pFallbackEnvTexture);
}

void CGameWorld::AddCamera(const CCamera* camera) {
    SAfxBools* bools = NOX_NEW SAfxBools();
    if (!bools) return;
    const unsigned long before = m_aCameras.size();
    m_aCameras.push_back(camera);
    if (m_aCameras.size() == before) {
        NOX_SAFE_DELETE(bools);
        return;
    }
    m_aAfxBools.push_back(bools);
    if (m_aAfxBools.size() == before) {  // keep the lists side by side
        NOX_SAFE_DELETE(bools);
        m_aCameras.resize(before);
    }
}

bool CGameWorld::RemoveCamera(const CCamera* camera) {
    for (unsigned long i = 0; i < m_aCameras.size(); ++i) {
        if (m_aCameras[i] != camera) continue;
        m_aCameras.erase(m_aCameras.begin() + i);
        NOX_SAFE_DELETE(m_aAfxBools[i]);
        m_aAfxBools.erase(m_aAfxBools.begin() + i);
        return true;
    }
    return false;
}

const CCamera* CGameWorld::GetCamera(unsigned int viewport) const {
    return viewport < m_aCameras.size() ? m_aCameras[viewport] : nullptr;
}

const SAfxBools* CGameWorld::GetAfxBools(unsigned int viewport) const {
    return viewport < m_aAfxBools.size() ? m_aAfxBools[viewport] : nullptr;
}

void CGameWorld::SetupAfx(u32 on, u32 off, u32 viewport) {
    if (viewport >= m_aAfxBools.size()) return;
    SAfxBools& bools = *m_aAfxBools[viewport];
    if (on & AFX_NITRO_ON) bools.bNitro = true;
    if (on & AFX_NITRO_OFF) bools.bNitro = false;
    if (on & AFX_HEAT) bools.bHeat = true;
    if (off & AFX_HEAT) bools.bHeat = false;
    if (on & AFX_MOTION_BLUR) bools.bMotionBlur = true;
    if (off & AFX_MOTION_BLUR) bools.bMotionBlur = false;
    if (on & AFX_ANTIALIAS) bools.bAntiAlias = true;
    if (off & AFX_ANTIALIAS) bools.bAntiAlias = false;
    if (m_aAfxBools.size() > 1) {
        bools.bHeat = false;
        bools.bMotionBlur = false;
    }
    // The race world draws every viewport once: the anti-alias effect's second pass is
    // never taken.
    bools.bAntiAlias = false;
}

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

}  // namespace NOX
