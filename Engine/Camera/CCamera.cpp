/*
 * Turns a scene node's world matrix and a set of frustum parameters into the view, projection,
 * viewport and frustum data used for drawing and for projecting points. Setters store the inputs
 * and raise stale flags; the matrix getters rebuild a stale value and clear its flag, so these
 * const methods write mutable members and concurrent calls need outside locking. BeginCameraUpdate
 * refreshes the values and hands them to the device, while ProjectPoint takes the same view
 * through the engine-form matrices on the CPU. Optical zoom has no matrix of its own: it rewrites
 * the frustum parameters.
 */
#include "Engine/Camera/CCamera.h"

#include <cmath>

#include "Core/GVector2.h"
#include "Core/GVector3.h"
#include "Core/NoxNew.h"
#include "Core/TRegistry.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/IDepthStencil.h"
#include "Engine/Render/ITexture.h"

namespace NOX {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

// (x, y, z, w) times the matrix, for row vectors.
void Transform4(const float in[4], const GMatrix& m, float out[4]) {
    // Each output column reads the whole input vector, so out must not be the same array as in.
    // Translation sits in row 3 and takes effect through in[3], which is 1 for a point.
    for (unsigned int c = 0; c < 4; ++c) {
        out[c] = in[0] * m(0, c) + in[1] * m(1, c) + in[2] * m(2, c) + in[3] * m(3, c);
    }
}

void SetRows(GMatrix& m, const float (&rows)[16]) {
    for (unsigned int i = 0; i < 16; ++i) m.m[i] = rows[i];
}

}  // namespace

CCamera::CCamera()
    : m_ViewMatrix(GMatrix::IdentityFlag),
      m_ProjMatrix(GMatrix::IdentityFlag),
      m_ViewportMatrix(GMatrix::IdentityFlag),
      m_DeviceProjMatrix(GMatrix::IdentityFlag),
      m_bViewDirty(true),
      m_bProjDirty(true),
      m_bViewportDirty(true),
      m_bFrustumDirty(true),
      m_fZoom(1.0f),
      m_bZoomChanging(false),
      m_eProjectionType(ePROJECTION_PERSPECTIVE),
      m_FrustumParams(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f),
      m_Viewport{0, 0, 0, 0},
      m_eCoordSystemType(eCoordSystemLH),
      m_bInUpdate(false),
      m_bViewportGiven(false) {
    GMatrix local;
    local.LookAt(GVector3(0.0f, 100.0f, -100.0f), GVector3(0.0f, 0.0f, 1.0f), GVector3(0.0f, 1.0f, 0.0f));
    SetLocalMatrix(local);
    // This reads the coordinate type and the zoom flag, so both must be initialised by now. Here
    // top is 0.1 * tan(25 degrees) = 0.0466 and right is 4/3 of that, 0.0622.
    SetProjPerspective(50.0f, 4.0f / 3.0f, 0.1f, 10000.0f);
}

CCamera::~CCamera() {
    if (g_pFirstHardwareRenderDevice) g_pFirstHardwareRenderDevice->OnCameraDestroyed(this);
}

CCamera* CCamera::Create() { return NOX_NEW CCamera; }

CObject3d* CCamera::CreateNode() { return Create(); }

void CCamera::Register() {
    // CCameraEX::Adopt makes its optical camera by this class id, so registration has to come
    // before it. Without a registry instance nothing is registered.
    if (TRegistry<CObject3d>* nodes = TRegistry<CObject3d>::GetInstance()) nodes->Register(kClassId, &CCamera::CreateNode);
}

void CCamera::Render(const CRenderDeviceStateContext&, const CCamera*, u32) const {}

void CCamera::Copy(CObject3d& destination, CWorld*) const {
    // Into itself the node part would flatten a parented camera onto its world placement.
    if (&destination == this) return;
    CopyBase(destination);
    // A destination that is not a camera keeps just the node part copied above.
    CCamera* camera = dynamic_cast<CCamera*>(&destination);
    if (!camera) return;
    camera->m_eProjectionType = m_eProjectionType;
    camera->m_FrustumParams = m_FrustumParams;
    camera->m_Viewport = m_Viewport;
    camera->m_bViewportGiven = m_bViewportGiven;
    camera->m_eCoordSystemType = m_eCoordSystemType;
    // The source's matrices are not copied; marking everything stale makes the destination derive
    // its own from its new parameters and placement.
    camera->m_bViewDirty = true;
    camera->m_bProjDirty = true;
    camera->m_bViewportDirty = true;
    camera->m_bFrustumDirty = true;
}

void CCamera::Instance(CObject3d& destination) const { Copy(destination, nullptr); }

void CCamera::ProcessMatrixChanged() {
    // Only the view and the world frustum depend on the node's placement; projection and viewport
    // stay valid.
    m_bViewDirty = true;
    m_bFrustumDirty = true;
}

// --- Matrices.

GMatrix CCamera::OrthonormalWorld() const {
    // Works on a copy, so the node's own matrix keeps any scaling. Removing scale here keeps it
    // out of the view matrix and the frustum planes.
    GMatrix m = GetWorldMatrix();
    m.OrthonormalizeOnZ();
    return m;
}

const GMatrix& CCamera::GetViewMatrix() const {
    if (m_bViewDirty) {
        GMatrix v = OrthonormalWorld();
        // The view space looks down -z with x to the right: type 0 shows the node's -X at
        // the right of the screen, type 1 its +X; the node's +Z goes into the screen.
        for (unsigned int c = 0; c < 3; ++c) {
            if (m_eCoordSystemType == eCoordSystemLH) v(0, c) = -v(0, c);
            v(2, c) = -v(2, c);
        }
        // The inverse takes world points into view space. With an identity world matrix and type
        // 0, the point (1, 0, 5) becomes (-1, 0, -5): left of centre and 5 units ahead.
        v.GetInverse(m_ViewMatrix);
        m_bViewDirty = false;
    }
    return m_ViewMatrix;
}

const GMatrix& CCamera::GetProjMatrix() const {
    if (m_bProjDirty) {
        UpdateProjMatrix();
        m_bProjDirty = false;
    }
    return m_ProjMatrix;
}

const GMatrix& CCamera::GetDeviceProjMatrix() const {
    // Called for its side effect: both projection forms are rebuilt together under one stale flag.
    GetProjMatrix();
    return m_DeviceProjMatrix;
}

void CCamera::UpdateProjMatrix() const {
    const SFrustumParams& p = m_FrustumParams;
    const float s = Side();
    // Type 1 stores right as negative and left as positive; multiplying by -s cancels that, so
    // xmin is below xmax for both types. With sides of 2 units, both give xmin = -2 and xmax = 2.
    const float xmin = -s * p.right;
    const float xmax = -s * p.left;
    const float t = p.top, b = p.bottom, n = p.fNear, f = p.fFar;
    if (m_eProjectionType == ePROJECTION_PERSPECTIVE) {
        // The 1 in the third row copies the forward distance into w for the later divide. Depth
        // runs from 0 at z = near to 1 at z = far.
        const float engine[16] = {2.0f * n / (xmax - xmin), 0.0f, 0.0f, 0.0f,
                                  0.0f, 2.0f * n / (t - b), 0.0f, 0.0f,
                                  (xmin + xmax) / (xmin - xmax), (t + b) / (b - t), f / (f - n), 1.0f,
                                  0.0f, 0.0f, n * f / (n - f), 0.0f};
        // The graphics library's frustum: z = -near lands at -1, z = -far at 0.
        const float device[16] = {2.0f * n / (xmax - xmin), 0.0f, (xmax + xmin) / (xmax - xmin), 0.0f,
                                  0.0f, 2.0f * n / (t - b), (t + b) / (t - b), 0.0f,
                                  0.0f, 0.0f, -n / (f - n), n * f / (n - f),
                                  0.0f, 0.0f, -1.0f, 0.0f};
        SetRows(m_ProjMatrix, engine);
        SetRows(m_DeviceProjMatrix, device);
    } else if (m_eProjectionType == ePROJECTION_ORTHOGONAL) {
        // Here w stays 1, so size does not change with distance; depth again runs from 0 at near
        // to 1 at far.
        const float engine[16] = {2.0f / (xmax - xmin), 0.0f, 0.0f, 0.0f,
                                  0.0f, 2.0f / (t - b), 0.0f, 0.0f,
                                  0.0f, 0.0f, 1.0f / (f - n), 0.0f,
                                  (xmin + xmax) / (xmin - xmax), (b + t) / (b - t), n / (n - f), 1.0f};
        // The depth row follows the graphics library's convention (z = -near at -1,
        // z = -far at 0), as the perspective does, so that a less-or-equal depth test
        // keeps the nearer surface.
        const float device[16] = {2.0f / (xmax - xmin), 0.0f, 0.0f, (xmin + xmax) / (xmin - xmax),
                                  0.0f, 2.0f / (t - b), 0.0f, (b + t) / (b - t),
                                  0.0f, 0.0f, -1.0f / (f - n), -f / (f - n),
                                  0.0f, 0.0f, 0.0f, 1.0f};
        SetRows(m_ProjMatrix, engine);
        SetRows(m_DeviceProjMatrix, device);
    }
}

const GMatrix& CCamera::GetViewportMatrix() const {
    if (m_bViewportDirty) {
        UpdateViewportMatrix();
        m_bViewportDirty = false;
    }
    return m_ViewportMatrix;
}

void CCamera::UpdateViewportMatrix() const {
    const float w = static_cast<float>(m_Viewport.width);
    const float h = static_cast<float>(m_Viewport.height);
    // For an 800 by 600 viewport the centre (0, 0) maps to (400, 300) and the corner (1, 1) to
    // (800, 0). The viewport's x and y are not added, so a caller wanting target pixels adds them
    // itself.
    const float rows[16] = {w / 2.0f, 0.0f, 0.0f, 0.0f,
                            0.0f, -h / 2.0f, 0.0f, 0.0f,
                            0.0f, 0.0f, 1.0f, 0.0f,
                            w / 2.0f, h / 2.0f, 0.0f, 1.0f};
    SetRows(m_ViewportMatrix, rows);
}

// --- Projection.

void CCamera::OnProjectionSetUp() {
    // A newly set projection counts as the unzoomed one. While a zoom is being applied, the factor
    // is left to the zoom methods.
    if (!m_bZoomChanging) m_fZoom = 1.0f;
    m_bProjDirty = true;
    m_bFrustumDirty = true;
}

void CCamera::SetFrustumParams(const SFrustumParams& params) {
    m_FrustumParams = params;
    m_bProjDirty = true;
    m_bFrustumDirty = true;
}

void CCamera::SetProjPerspective(float fovDeg, float aspect, float nearZ, float farZ) {
    const float top = nearZ * std::tan(fovDeg * 0.5f * kDegToRad);
    const float right = aspect * Side() * top;
    m_FrustumParams = SFrustumParams(right, -right, top, -top, nearZ, farZ);
    OnProjectionSetUp();
}

void CCamera::SetFovPerspective(float fovDeg) {
    SetProjPerspective(fovDeg, GetFrustumAspectRatio(), m_FrustumParams.fNear, m_FrustumParams.fFar);
}

float CCamera::GetFOVDeg() const {
    // Undoes the tangent in SetProjPerspective. It reads top alone, so it gives the full angle
    // only while bottom is -top.
    return 2.0f * std::atan2(m_FrustumParams.top, m_FrustumParams.fNear) * kRadToDeg;
}

// The absolute value is needed because right is negative for type 1.
float CCamera::GetFrustumAspectRatio() const { return std::fabs(m_FrustumParams.right / m_FrustumParams.top); }

void CCamera::SetProjectionType(eProjectionType type) {
    if (type == m_eProjectionType) return;
    // The parameters are kept and reread as box sides: the constructor's perspective turned
    // orthogonal shows a box of about 0.124 by 0.093 units until new ones are set.
    m_eProjectionType = type;
    m_bProjDirty = true;
    m_bFrustumDirty = true;
}

void CCamera::SetCoordSystemType(eCoordSystemType type) {
    if (type == m_eCoordSystemType) return;
    m_eCoordSystemType = type;
    // The stored signs must agree with Side(), which has just changed. The early return above
    // matters for this: repeating the same type would otherwise negate the sides again.
    m_FrustumParams.right = -m_FrustumParams.right;
    m_FrustumParams.left = -m_FrustumParams.left;
    m_bViewDirty = true;
    m_bProjDirty = true;
    m_bFrustumDirty = true;
}

// --- Optical zoom.

void CCamera::ApplyZoom(float multiplier, float divisor) {
    const float s = Side();
    const SFrustumParams p = m_FrustumParams;
    const float aspect = std::fabs(p.right / p.top);
    if (m_eProjectionType == ePROJECTION_PERSPECTIVE) {
        // The angle is divided, not its tangent: 50 degrees at zoom 2 becomes 25, which enlarges
        // the centre of the picture about 2.1 times.
        const float fov = GetFOVDeg() * multiplier / divisor;
        SetProjPerspective(fov, aspect, p.fNear, p.fFar);
    } else if (m_eProjectionType == ePROJECTION_ORTHOGONAL) {
        // Width is scaled and height follows from the old aspect: a box of 8 by 6 at zoom 2
        // becomes 4 by 3. The new box is centred on the axis.
        const float width = std::fabs(p.left - p.right) * multiplier / divisor;
        const float height = width / aspect;
        const float top = height / 2.0f;
        const float right = s * width / 2.0f;
        m_FrustumParams = SFrustumParams(right, -right, top, -top, p.fNear, p.fFar);
        m_bProjDirty = true;
        m_bFrustumDirty = true;
    }
}

void CCamera::SetOpticalZoom(float zoom) {
    const float z = zoom >= 1.0f ? zoom : 1.0f;  // NaN compares false: 1
    if (z == m_fZoom) return;
    m_bZoomChanging = true;
    // The parameters already contain the current zoom, so it is multiplied out as the new one is
    // divided in. Going from 2 to 4 turns 25 degrees into 25 * 2 / 4 = 12.5.
    ApplyZoom(m_fZoom, z);
    m_bZoomChanging = false;
    m_fZoom = z;
}

void CCamera::ResetOpticalZoom() {
    if (!(m_fZoom > 1.0f)) return;
    m_bZoomChanging = true;
    // Dividing by 1 leaves just the undoing: 12.5 degrees at zoom 4 returns to 50.
    ApplyZoom(m_fZoom, 1.0f);
    m_bZoomChanging = false;
    m_fZoom = 1.0f;
}

// --- Drawing.

void CCamera::SetViewport(const SViewport& viewport) {
    m_Viewport = viewport;
    m_bViewportGiven = true;
    m_bViewportDirty = true;
}

int CCamera::BeginCameraUpdate(CRenderDevice* device) {
    if (!device) return 0;
    const ITexture* target = device->GetRenderTarget(0);
    const IDepthStencil* depth = device->GetDepthRenderTarget();
    // A camera given its part of the screen (a split screen's half) keeps it.
    if (!m_bViewportGiven) {
        // Measured again on each call, because the target may differ from the last one. The
        // projection's aspect is not adjusted to the new size; that is up to the caller.
        m_Viewport.x = 0;
        m_Viewport.y = 0;
        if (target) {
            m_Viewport.width = static_cast<s32>(target->GetWidth(0));
            m_Viewport.height = static_cast<s32>(target->GetHeight(0));
        } else if (depth) {
            m_Viewport.width = static_cast<s32>(depth->GetWidth(0));
            m_Viewport.height = static_cast<s32>(depth->GetHeight(0));
        } else {
            m_Viewport.width = static_cast<s32>(device->GetEngineParams().uiWidth);
            m_Viewport.height = static_cast<s32>(device->GetEngineParams().uiHeight);
        }
    }
    m_bViewportDirty = true;

    const GMatrix& view = GetViewMatrix();
    const GMatrix& projection = GetDeviceProjMatrix();
    // The node's axes without the sign changes that go into the view matrix.
    const GMatrix cameraMatrix = OrthonormalWorld();
    device->SetTransform(eTRANSFORM_VIEW, view);
    device->SetTransform(eTRANSFORM_PROJECTION, projection);
    device->SetCurrentCamera(this);
    device->SetTransform(eTRANSFORM_CAMERA, cameraMatrix);
    device->SetViewport(m_Viewport);

    // Reuses the cached planes while neither the node nor the projection has changed.
    if (m_bFrustumDirty) {
        BuildWorldFrustum(m_FrustumWorld);
        m_bFrustumDirty = false;
    }
    device->SetFrustumWorld(m_FrustumWorld);
    m_bInUpdate = true;
    return 1;
}

int CCamera::EndCameraUpdate() {
    // Only the flag is cleared; the device keeps the camera and transforms it was given.
    m_bInUpdate = false;
    return 1;
}

void CCamera::BuildWorldFrustum(CFrustum& frustum) const {
    // The planes come out in the node's own frame; the mirroring of type 1 is already in
    // the parameters, so the set-up always takes type 0.
    if (m_eProjectionType == ePROJECTION_PERSPECTIVE) {
        frustum.SetupPerspective(m_FrustumParams, eCoordSystemLH);
    } else if (m_eProjectionType == ePROJECTION_ORTHOGONAL) {
        frustum.SetupOrthogonal(m_FrustumParams, eCoordSystemLH);
    }
    // A matrix without scale keeps the plane normals at unit length.
    frustum.TransformON(OrthonormalWorld());
}

int CCamera::ProjectPoint(const GVector3& world, GVector2& out) const {
    const GMatrix& view = GetViewMatrix();
    const GMatrix& projection = GetProjMatrix();
    const GMatrix& viewport = GetViewportMatrix();

    // Example with type 0, an identity world matrix, 90 degrees, aspect 4:3 and 800 by 600: (0, 5,
    // 10) has view depth 10 after the sign change, y = 5 / 10 = 0.5, and lands on pixel (400,
    // 150).
    const float p[4] = {world.x, world.y, world.z, 1.0f};
    float v[4];
    Transform4(p, view, v);
    v[2] = -v[2];  // the engine projection looks down +z
    for (unsigned int i = 0; i < 3; ++i) v[i] /= v[3];
    v[3] = 1.0f;
    float c[4];
    Transform4(v, projection, c);
    // A perspective divides by the depth: a point at or behind the camera's plane would
    // come out mirrored through the centre, so it is not projected.
    if (!(c[3] > 0.0f)) return 0;
    // Nothing is clipped: points outside the viewport or beyond far still give a position. An
    // orthogonal projection has w = 1, so points behind the camera pass too.
    for (unsigned int i = 0; i < 3; ++i) c[i] /= c[3];
    c[3] = 1.0f;
    float q[4];
    Transform4(c, viewport, q);
    const float x = q[0] / q[3];
    const float y = q[1] / q[3];
    if (!std::isfinite(x) || !std::isfinite(y)) return 0;
    out.Set(x, y);
    return 1;
}

}  // namespace NOX
