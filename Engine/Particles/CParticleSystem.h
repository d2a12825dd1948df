// The particle system, as far as its material goes: on Initialize it makes its own
// particle material and hands it its first particle array (scales and rotations,
// colours, positions), a palette count of 0 and its texture. Emitters, affectors,
// simulation and drawing come with the animation and particle library, which grows
// this class.
#pragma once
#include "Core/CGrowableArray.h"
#include "Core/GVector4.h"
#include "Platform/Types.h"

namespace NOX {

class CWIIParticleMaterial;
class ITexture;

// The largest palette a particle system asks of its material: no limit.
constexpr u32 MAX_PARTICLEPALETTESIZE = 0xFFFFFFFFu;

// One array of particles: position, scale and rotation, colour of each particle.
struct SParticleArray {
    CGrowableArray<GVector4> m_Positions;
    CGrowableArray<GVector4> m_ScaleRotations;
    CGrowableArray<GVector4> m_Colors;
};

class CParticleSystem {
public:
    CParticleSystem();
    // Gives the material back.
    ~CParticleSystem();

    // Makes the first particle array for count particles (a palette of at most
    // MAX_PARTICLEPALETTESIZE), then the material, which gets the array, a palette count
    // of 0 and the texture (one reference of its own). 1, or 0 when no material could be
    // made. Initialising again replaces both.
    int Initialize(const ITexture* texture, unsigned int count);

    CWIIParticleMaterial* GetMaterial() const { return m_pMaterial; }
    const SParticleArray& GetParticleArray() const { return m_Particles; }
    unsigned int GetPaletteSize() const { return m_uiPaletteSize; }

    CParticleSystem(const CParticleSystem&) = delete;
    CParticleSystem& operator=(const CParticleSystem&) = delete;

private:
    CWIIParticleMaterial* m_pMaterial;  // one reference
    SParticleArray m_Particles;
    unsigned int m_uiPaletteSize;
};

}  // namespace NOX
