// The race's 3D world, as far as its materials go: after loading, the world hands every
// sphere-environment material of its meshes the one environment texture of the race
// (or a fallback of its own). Importing the track, lighting it and drawing the
// viewports come with the game-world rendering, which grows this class.
#pragma once
#include "Engine/World/CWorld.h"

namespace NOX {

class ITexture2d;

class CGameWorld : public CWorld {
public:
    // The side of the fallback environment texture.
    static constexpr unsigned int kFallbackEnvTextureSize = 128;

    CGameWorld();
    // Gives the fallback texture back.
    ~CGameWorld() override;

    // On the first call, which makes the world's fallback texture (128 x 128, black and
    // transparent: it reflects nothing), and on every call whose flag is true: every
    // sphere-environment material of the world's meshes gets texture, or the fallback
    // when texture is null, as its environment texture (SetTexture(texture, 1)). Other
    // calls change nothing.
    void SetEnvMaterialsTexture(const ITexture2d* texture, bool reassign);

    const ITexture2d* GetFallbackEnvTexture() const { return m_pFallbackEnvTexture; }

private:
    ITexture2d* m_pFallbackEnvTexture;  // one reference
    bool m_bEnvTextureAssigned;
};

}  // namespace NOX
