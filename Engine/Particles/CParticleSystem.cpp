#include "Engine/Particles/CParticleSystem.h"

#include "Engine/Materials/CMaterialManager.h"
#include "Engine/Materials/CWIIParticleMaterial.h"

namespace NOX {

CParticleSystem::CParticleSystem() : m_pMaterial(nullptr), m_uiPaletteSize(0) {}

CParticleSystem::~CParticleSystem() { Release(m_pMaterial); }

int CParticleSystem::Initialize(const ITexture* texture, unsigned int count) {
    m_uiPaletteSize = count < MAX_PARTICLEPALETTESIZE ? count : MAX_PARTICLEPALETTESIZE;
    const GVector4 origin(0.0f, 0.0f, 0.0f, 1.0f), unit(1.0f, 1.0f, 0.0f, 0.0f), white(1.0f, 1.0f, 1.0f, 1.0f);
    m_Particles.m_Positions.resize(m_uiPaletteSize, origin);
    m_Particles.m_ScaleRotations.resize(m_uiPaletteSize, unit);
    m_Particles.m_Colors.resize(m_uiPaletteSize, white);

    Release(m_pMaterial);
    m_pMaterial = CMaterialManager::Create<CWIIParticleMaterial>(eMATERIALPIPELINE_1);
    if (!m_pMaterial) return 0;
    m_pMaterial->SetScalePalette(m_Particles.m_ScaleRotations.begin());
    m_pMaterial->SetColorPalette(m_Particles.m_Colors.begin());
    m_pMaterial->SetPositionPalette(m_Particles.m_Positions.begin());
    m_pMaterial->SetNumberOfPalette(0);
    m_pMaterial->SetTexture(texture, 0);
    return 1;
}

}  // namespace NOX
