// The engine camera: the scene node that looks at a world. Its position and orientation
// are the node's world matrix (its Z axis is the viewing direction, its Y axis up), so
// a camera can be parented, moved and animated like any node. On top of the node it
// keeps a projection (perspective or orthogonal) described by its frustum parameters,
// a viewport, a coordinate-system type and an optical zoom, and five values derived
// from them lazily, each behind its own stale flag: the view matrix, the projection in
// the engine's row-vector form and in the graphics processor's form, the viewport
// matrix and the world-space frustum.
//
// BeginCameraUpdate hands all of this to the render device before a world or pass is
// drawn; ProjectPoint maps a world point to viewport pixels; BuildWorldFrustum gives the
// culling code the six planes of what the camera sees.
//
// Cameras are made in code (Create, or the scene-node registry under kClassId), never
// read from world archives.
#pragma once
#include "Core/GMatrix.h"
#include "Engine/Scene/CFrustum.h"
#include "Engine/Scene/CObject3d.h"
#include "Engine/Render/SViewport.h"
#include "Engine/Base/eCoordSystemType.h"

namespace NOX {

class CRenderDevice;
struct GVector2;
struct GVector3;

class CCamera : public CObject3d {
public:
    static constexpr u32 kClassId = 0xBABEFFA5u;

    enum eProjectionType {
        ePROJECTION_PERSPECTIVE = 0,
        ePROJECTION_ORTHOGONAL = 1,
    };

    // At (0, 100, -100) looking towards (0, 0, 1); a perspective of 50 degrees vertical
    // field of view, aspect 4:3, near 0.1, far 10000; zoom 1; coordinate-system type 0;
    // a zero viewport until the first BeginCameraUpdate (or until one is given).
    CCamera();
    // A camera that goes away stops being the device's current camera.
    ~CCamera() override;

    // A new camera, or null without memory.
    static CCamera* Create();
    // The create function of the scene-node registry.
    static CObject3d* CreateNode();
    // Enters the camera in the scene-node registry.
    static void Register();

    void Dump() const override {}
    unsigned int GetClassId() const override { return kClassId; }
    // A camera draws nothing.
    void Render(const CRenderDeviceStateContext& context, const CCamera* camera, u32 renderFlags) const override;
    // The node part as CObject3d copies it (the destination's local matrix becomes this
    // camera's world matrix), then, when the destination is a camera, the projection
    // type, frustum parameters, viewport and coordinate-system type; every derived value
    // of the destination is rebuilt from these (a given viewport stays given). The zoom factor is not copied: the
    // destination keeps its own. Nothing happens into the camera itself. The world is
    // not used.
    void Copy(CObject3d& destination, CWorld* world) const override;
    void Instance(CObject3d& destination) const override;
    // The node moved: the view and the world frustum are rebuilt when next needed.
    void ProcessMatrixChanged() override;

    // --- Matrices, rebuilt when stale.
    const GMatrix& GetViewMatrix() const;
    // The projection for a view space whose +z points forward (row vectors).
    const GMatrix& GetProjMatrix() const;
    // The same projection in the graphics processor's form (column vectors, the view
    // looking down -z), as the device receives it.
    const GMatrix& GetDeviceProjMatrix() const;
    // Rebuilds both projections from the frustum parameters; the stale flag is left.
    void UpdateProjMatrix() const;
    // Normalised coordinates (-1 to 1, y up) to pixels from the viewport's top-left
    // corner (y down).
    const GMatrix& GetViewportMatrix() const;
    void UpdateViewportMatrix() const;

    // --- Projection.
    const SFrustumParams& GetFrustumParams() const { return m_FrustumParams; }
    // A direct write of the parameters: the projection and the frustum go stale; the
    // zoom is kept.
    void SetFrustumParams(const SFrustumParams& params);
    float GetNear() const { return m_FrustumParams.fNear; }
    float GetFar() const { return m_FrustumParams.fFar; }
    // top = near tan(fov / 2), bottom = -top, right = aspect s top (s = -1 for
    // coordinate-system type 1), left = -right. The zoom returns to 1 (unless a zoom is
    // being applied).
    void SetProjPerspective(float fovDeg, float aspect, float nearZ, float farZ);
    // The same with the current aspect, near and far.
    void SetFovPerspective(float fovDeg);
    // Vertical field of view, 2 atan2(top, near), in degrees.
    float GetFOVDeg() const;
    // |right / top|.
    float GetFrustumAspectRatio() const;
    eProjectionType GetProjectionType() const { return m_eProjectionType; }
    void SetProjectionType(eProjectionType type);
    eCoordSystemType GetCoordSystemType() const { return m_eCoordSystemType; }
    // A new type mirrors the frustum's sides (right and left negated).
    void SetCoordSystemType(eCoordSystemType type);

    // --- Optical zoom: divides the unzoomed field-of-view angle (or box size) by the
    // factor, never below 1; NaN counts as 1.
    void SetOpticalZoom(float zoom);
    void ResetOpticalZoom();
    float GetOpticalZoom() const { return m_fZoom; }

    // --- Drawing.
    const SViewport& GetViewport() const { return m_Viewport; }
    // Gives the camera its part of the screen (a split screen's half): kept from now on,
    // BeginCameraUpdate no longer covers the whole target with it.
    void SetViewport(const SViewport& viewport);
    // Back to covering the whole target at each BeginCameraUpdate.
    void ClearGivenViewport() { m_bViewportGiven = false; }
    bool HasGivenViewport() const { return m_bViewportGiven; }
    // Makes this camera the device's for what is drawn next: unless the camera was given
    // a viewport, the viewport covers the current render target (else the depth target,
    // else the display); view, device
    // projection, the camera itself, its orthonormalised world matrix and the viewport go
    // to the device in that order, then the world frustum (rebuilt when stale). 1; 0 and
    // nothing done without a device.
    int BeginCameraUpdate(CRenderDevice* device);
    int EndCameraUpdate();
    bool IsInUpdate() const { return m_bInUpdate; }
    // The camera's world-space frustum, planes with unit normals.
    void BuildWorldFrustum(CFrustum& frustum) const;
    // The cached world frustum (valid after BeginCameraUpdate).
    const CFrustum& GetFrustumWorld() const { return m_FrustumWorld; }

    // The viewport pixel position of a world point: 1 and out written; 0 and out left
    // alone for a point that the perspective cannot show (at or behind the camera's
    // plane, or a projection that gives no finite position).
    int ProjectPoint(const GVector3& world, GVector2& out) const;

private:
    // The parameters changed: projection and frustum stale; the zoom returns to 1
    // unless it is being applied.
    void OnProjectionSetUp();
    // Step 3 of the zoom: rewrites the parameters for the field of view (or box size)
    // times multiplier over divisor.
    void ApplyZoom(float multiplier, float divisor);
    // +1 for coordinate-system type 0, -1 for type 1.
    float Side() const { return m_eCoordSystemType == eCoordSystemLH ? 1.0f : -1.0f; }
    // The world matrix orthonormalised on Z.
    GMatrix OrthonormalWorld() const;

    mutable GMatrix m_ViewMatrix;
    mutable GMatrix m_ProjMatrix;
    mutable GMatrix m_ViewportMatrix;
    mutable CFrustum m_FrustumWorld;
    mutable GMatrix m_DeviceProjMatrix;
    mutable bool m_bViewDirty;
    mutable bool m_bProjDirty;
    mutable bool m_bViewportDirty;
    mutable bool m_bFrustumDirty;
    float m_fZoom;
    bool m_bZoomChanging;
    eProjectionType m_eProjectionType;
    SFrustumParams m_FrustumParams;
    SViewport m_Viewport;
    eCoordSystemType m_eCoordSystemType;
    bool m_bInUpdate;
    bool m_bViewportGiven;
};

}  // namespace NOX
