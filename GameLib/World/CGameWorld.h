// The race's 3D world: a plain world that also keeps the viewports' cameras with their
// after-effect switches, the track's layout variants, and the one environment texture
// that every sphere-environment material of its meshes reflects (or a fallback of its
// own). Importing the track, lighting it and drawing the viewports come with the
// game-world rendering, which grows this class.
#pragma once
#include "CameraLib/IQW_CameraWorld.h"
#include "Core/CGrowableArray.h"
#include "Engine/World/CGenericWorld.h"
#include "GameLib/World/SAfxBools.h"

namespace NOX {

class CCamera;
class ITexture2d;

class CGameWorld : public CGenericWorld, public IQW_CameraWorld {
public:
    static constexpr u32 kClassId = 0xBABE812Bu;
    // The side of the fallback environment texture.
    static constexpr unsigned int kFallbackEnvTextureSize = 128;

    // A track archive holds this many layout variants unless its import says otherwise.
    static constexpr u8 kDefaultTrackVariants = 7;

    CGameWorld();
    // Frees the viewports' after-effect switches, then gives the fallback texture back.
    ~CGameWorld() override;

    unsigned int GetClassId() const override { return kClassId; }

    // Appends a viewport: the camera (not held: it belongs to its race camera) with its
    // after-effect switches all off.
    void AddCamera(const CCamera* camera) override;
    // Takes the camera's viewport out, its switches with it. A camera the world does
    // not hold changes nothing (false).
    bool RemoveCamera(const CCamera* camera) override;
    unsigned int GetNumCameras() const { return static_cast<unsigned int>(m_aCameras.size()); }
    const CCamera* GetCamera(unsigned int viewport) const;
    // The viewport's switches, or null for a viewport the world does not have.
    const SAfxBools* GetAfxBools(unsigned int viewport) const;
    // Sets (on) and clears (off) after-effect switches of one viewport (eAfxFlags):
    // nitro on or off (off wins when both come in the on mask), heat, motion blur. A
    // split screen keeps heat and motion blur off, and the race world never
    // anti-aliases. A viewport the world does not have is left alone.
    void SetupAfx(u32 on, u32 off, u32 viewport) override;

    // The track's layout variants: the one in use and how many the archive holds.
    u8 GetTrackVariant() const { return m_uiTrackVariant; }
    u8 GetNumTrackVariants() const { return m_uiNumTrackVariants; }
    void SetTrackVariant(u8 variant) { m_uiTrackVariant = variant; }
    void SetNumTrackVariants(u8 count) { m_uiNumTrackVariants = count; }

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
    // One entry of each per viewport, in drawing order.
    CGrowableArray<const CCamera*> m_aCameras;
    CGrowableArray<SAfxBools*> m_aAfxBools;  // owned
    u8 m_uiTrackVariant;
    u8 m_uiNumTrackVariants;
};

}  // namespace NOX
