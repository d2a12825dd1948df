// The small 3D scene behind the car choice screens: a showroom imported like a race
// track, one menu car with its shadow and reflection, and the brand picture drawn as a
// sprite over the finished picture. It is the race world cut down for the menus: no sky
// or specular set-up, one optional light for the car, simpler passes of its own, and an
// anti-aliased render in two passes over whatever the menu background layers drew
// before it (the picture under the preview is kept in a copy and blitted back for the
// second pass).
//
// Made by class id 0x167BABEF through the world manager (RegisterBackgrounds enters it);
// not in the engine's list of worlds drawn every frame: the car preview draws it.
#pragma once
#include "Core/TManager.h"
#include "GameLib/World/CGameWorld.h"

namespace NOX {

class CWIITexture2d;
class ITexture2d;

class CCarSelGameWorld : public CGameWorld {
public:
    static constexpr u32 kClassId = 0x167BABEFu;

    static CWorld* Create();
    // Enters the class in the world registry (again whenever the registry was emptied).
    static void Register();

    unsigned int GetClassId() const override { return kClassId; }

    // The race world's set-up, the world starting unlit.
    int SetUpWorld() override;
    // No sky and no specular objects in a showroom.
    int SetUpSky() override { return 1; }
    int SetUpSpecular() override { return 1; }

    void TurnOnLight() { uiLightOn = 1; }
    void TurnOffLight() { uiLightOn = 0; }
    unsigned int GetLightOn() const { return uiLightOn; }

    // Takes the previous car out: environment textures off its sphere-environment
    // materials, every resource of the cars' world and every shadow released, the car
    // archives handed to the engine (freed at the next frame's start).
    void ClearDynamicWorld();

    // For each camera: the picture under the preview kept (camera 0), then the passes,
    // twice when anti-aliased. The last pass's answer (1 without cameras).
    int Render(CRenderDevice* device, const float& t, const float& dt) override;
    // The passes of the current camera; 1, also without a current camera.
    int RenderCarSel(CRenderDevice* device, const float& t, const float& dt);

    void RenderSection_DynOverlayModel(CRenderDevice* device) override;
    void RenderSection_DynAlphaModel(CRenderDevice* device, const CCamera* camera, const GVector3& eye) override;
    void RenderSection_DynOpaqueModel(CRenderDevice* device, const CCamera* camera, const GVector3& eye) override;
    void RenderSection_Sprites(CRenderDevice* device, CCamera* camera);

    // The sprites, drawn in list order (the list holds one reference each).
    TManager<CObject3d>& GetSprites() { return oSprites; }
    const ITexture2d* GetBackCopy() const { return poBackCopy; }
    // Appends a camera the world keeps (one reference, given back with the world), with
    // its after-effect switches and nitro effect.
    void AddOwnCamera(CCamera* camera);
    // Whether the last frame drew the second, anti-aliased pass (tests look).
    bool IsSecondPass() const { return m_bAASecondPass; }

    // The bands of rows [first, end) of camera's viewport that the world's 3D passes can
    // reach, in order, apart, at most kMaxRowBands (the narrowest gaps filled): every
    // shown object's meshes, their boxes projected (a box reaching behind the eye reaches
    // the screen's edge on its side), a margin of two rows each way (the second
    // anti-aliased pass moves the picture by half a pixel). The number of bands (0 when
    // nothing can be reached), or -1 when a drawn node or mesh is of a kind whose reach
    // its boxes do not tell (then any row may be reached).
    static constexpr u32 kMaxRowBands = 4;
    int ReachedRows(const CCamera& camera, u32 (*bands)[2]) const;
    // Whether the anti-aliasing blends are held to the rows the 3D passes reach (on by
    // default; off draws them whole, the same pixels, for comparisons).
    static void SetHeldToReachedRows(bool held);
    static bool IsHeldToReachedRows();

protected:
    CCarSelGameWorld();
    ~CCarSelGameWorld() override;

private:
    // Keeps the picture drawn so far for the second pass.
    void CopyBackground(CRenderDevice* device, const CCamera& camera);

    TManager<CObject3d> oSprites;
    TManager<CObject3d> oOwnCameras;
    unsigned int uiLightOn;
    ITexture2d* poBackCopy;  // one reference
    // The bands of rows the anti-aliasing blend of the pass being drawn is held to (-1:
    // not held).
    int m_iBlendBands = -1;
    u32 m_aBlendBands[kMaxRowBands][2] = {};
};

}  // namespace NOX
