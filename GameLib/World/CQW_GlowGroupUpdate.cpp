// A glow group's update for one viewport: each glow's size and alpha from the angle it is
// seen at (and, static, the animation; parented, the distance and the parent's
// transparency), then its camera-facing quad in normalized device coordinates.
#include <algorithm>
#include <cmath>

#include "Core/GMatrix.h"
#include "Core/GVector2.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Materials/CMaterial.h"
#include "Engine/Render/IVertexBuffer.h"
#include "Engine/Scene/CMesh.h"
#include "GameLib/World/CQW_GlowGroup.h"

using NOX::GColor;
using NOX::GMatrix;
using NOX::GVector2;
using NOX::GVector3;

namespace {

constexpr float kDegToRad = 3.14159265f / 180.0f;
const GMatrix kIdentity(GMatrix::IdentityFlag);

// The cosine between the glow's normal and the way from the glow to the eye; a glow
// without a direction, or seen from its own place, counts as facing the eye.
float ViewCosine(const GVector3& normal, const GVector3& toEye) {
    const float lengths = normal.Length() * toEye.Length();
    return lengths > 0.0f ? normal.Dot(toEye) / lengths : 1.0f;
}

// An alpha truncated to an integer and kept to a colour byte: a scale above 1 saturates,
// a value that is not a number gives 0.
int AlphaByte(float v) {
    if (!(v > 0.0f)) return 0;
    return v >= 255.0f ? 255 : static_cast<int>(v);
}

int ScaledAlpha(float factor, int alpha) { return AlphaByte(factor * static_cast<float>(alpha)); }

GColor WithAlpha(const GColor& c, int alpha) {
    return GColor(c.r, c.g, c.b, static_cast<unsigned char>(std::min(std::max(alpha, 0), 255)));
}

bool IsIdentity(const GMatrix& m) {
    for (unsigned int i = 0; i < 16; ++i)
        if (m.m[i] != kIdentity.m[i]) return false;
    return true;
}

// (p, 1) M without a division, and n turned by R.
GVector3 TransformPoint(const GVector3& p, const GMatrix& m) {
    return GVector3(p.x * m(0, 0) + p.y * m(1, 0) + p.z * m(2, 0) + m(3, 0),
                    p.x * m(0, 1) + p.y * m(1, 1) + p.z * m(2, 1) + m(3, 1),
                    p.x * m(0, 2) + p.y * m(1, 2) + p.z * m(2, 2) + m(3, 2));
}

// The rotation of M: its first three rows made unit, no translation.
GMatrix RotationOf(const GMatrix& m) {
    GMatrix r = m;
    for (unsigned int row = 0; row < 3; ++row) {
        const float length = GVector3(m(row, 0), m(row, 1), m(row, 2)).Length();
        for (unsigned int col = 0; col < 3; ++col) r(row, col) = length > 0.0f ? m(row, col) / length : 0.0f;
        r(row, 3) = 0.0f;
    }
    r(3, 0) = r(3, 1) = r(3, 2) = 0.0f;
    r(3, 3) = 1.0f;
    return r;
}

// The alpha of the parent's first material's ambient colour, over 255; 1 without one.
float ParentFade(const NOX::CObject3d* parent) {
    const NOX::CObject3d::MeshArray* meshes = parent ? parent->GetMeshArray() : nullptr;
    const NOX::CMesh* first = meshes && !meshes->empty() ? (*meshes)[0] : nullptr;
    const NOX::CMaterial* material = first ? first->GetMaterial() : nullptr;
    return material ? material->GetAmbient(0).a / 255.0f : 1.0f;
}

// The four corners at the origin: a quad that covers no pixel.
void Collapse(NOX::IVertexBuffer& vertices) {
    for (unsigned int v = 0; v < 4; ++v) vertices.SetXYZ(v, 0.0f, 0.0f, 0.0f);
}

}  // namespace

int CQW_GlowGroup::UpdateStaticGlow(GMatrix&, GMatrix&, const NOX::CCamera* camera, const GVector3& eye, float time,
                                    char) {
    if (m_iNumGlows == 0) return 0;
    const GColor group = WithAlpha(m_oColor, 255);
    const bool groupColour = (m_uiFlags & kFlagGroupColor) || m_bSplineHighlight;
    for (int i = 0; i < m_iNumGlows; ++i) {
        SQW_Glow& glow = m_aGlows[i];
        NOX::CMesh* mesh = GlowMesh(i);
        NOX::IVertexBuffer* vertices = mesh ? mesh->GetVertexBuffer(0) : nullptr;
        // Transparent first: a glow switched off keeps no colour of an earlier frame.
        if (vertices && vertices->LockData(NOX::LOCKMODE_READWRITE)) {
            for (unsigned int v = 0; v < 4; ++v) vertices->SetC(v, 0.0f, 0.0f, 0.0f, 0.0f);
            vertices->UnlockData();
        }
        if (!glow.m_bVisible) continue;
        const float a = m_oAnimation.AnimateAlpha(time, &glow);
        const GVector3& p = glow.m_vPosition;
        const GVector3& n = glow.m_vNormal;
        const float c = ViewCosine(n, eye - p);
        const float s = AngleFactor(c, m_fSizeMinCos, m_fSizeSlope, m_fSizeMin) * a;
        const GVector2 size(glow.m_fWidth * s, glow.m_fHeight * s);
        const float f = AngleFactor(c, m_fAlphaMinCos, m_fAlphaSlope, m_fAlphaMin) * m_fAlphaScale * a;
        const GColor base = groupColour ? group : glow.m_oColor;
        const GColor colour = WithAlpha(base, ScaledAlpha(f, m_iAlphaStrength));
        UpdateVertexBuffer(mesh, n, p, size, colour, kIdentity, camera, i);
    }
    return 1;
}

int CQW_GlowGroup::UpdateGlow(const NOX::CCamera* camera, const GVector3& eye, float distanceFactor, char, const int&,
                              const SQW_Plane*, float, float, char, float, NOX::ITexture*) {
    if (m_iNumGlows == 0) return 0;
    if (NOX::CObject3d::GetFlags() & NOX::eObject3dHidden) return 1;
    const GColor group = WithAlpha(m_oColor, 255);
    const bool groupColour = (m_uiFlags & kFlagGroupColor) || m_bSplineHighlight;
    // A group without a parent object stands where its positions say.
    const GMatrix& m = m_poParentObj ? m_poParentObj->GetLocalMatrix() : kIdentity;
    const bool moved = !IsIdentity(m);
    const GMatrix r = moved ? RotationOf(m) : kIdentity;
    const float q = ParentFade(m_poParentObj);
    const float d2 = m_fScaleDistance;
    for (int i = 0; i < m_iNumGlows; ++i) {
        const SQW_Glow& glow = m_aGlows[i];
        NOX::CMesh* mesh = GlowMesh(i);
        GVector3 p = glow.m_vPosition;
        GVector3 n = glow.m_vNormal;
        if (!glow.m_bVisible) {
            UpdateVertexBuffer(mesh, n, p, GVector2(0.0f, 0.0f), group, kIdentity, camera, i);
            continue;
        }
        if (moved) {
            p = TransformPoint(p, m);
            n.TransformVect(r);
        }
        const GVector3 toEye = eye - p;
        const float d = toEye.Length() * distanceFactor;
        const float c = ViewCosine(n, toEye);
        const float s = AngleFactor(c, m_fSizeMinCos, m_fSizeSlope, m_fSizeMin);
        const GVector2 size(glow.m_fWidth * s, glow.m_fHeight * s);
        float f = AngleFactor(c, m_fAlphaMinCos, m_fAlphaSlope, m_fAlphaMin) * m_fAlphaScale;
        // Fading out from half the scale distance to the distance itself; full again beyond.
        if (d2 * 0.5f < d && d <= d2) f *= 2.0f * (d2 - d) / d2;
        const int alpha = ScaledAlpha(f, groupColour ? m_iAlphaStrength : glow.m_oColor.a);
        const int faded = AlphaByte(255.0f * (static_cast<float>(alpha) / 255.0f) * q);
        UpdateVertexBuffer(mesh, n, p, size, WithAlpha(groupColour ? group : glow.m_oColor, faded), kIdentity, camera, i);
    }
    return 1;
}

void CQW_GlowGroup::UpdateVertexBuffer(NOX::CMesh* mesh, const GVector3&, const GVector3& position, const GVector2& size,
                                       const GColor& colour, const GMatrix&, const NOX::CCamera* camera, int index,
                                       bool) {
    NOX::IVertexBuffer* vertices = mesh ? mesh->GetVertexBuffer(0) : nullptr;
    if (!vertices || !vertices->LockData(NOX::LOCKMODE_READWRITE)) return;
    const SQW_Glow* glow = GetGlow(index);
    float x[4], y[4], z = 0.0f;
    bool shown = glow && glow->m_bVisible && camera;
    if (shown) {
        const NOX::SFrustumParams& frustum = camera->GetFrustumParams();
        const NOX::SViewport& viewport = camera->GetViewport();
        const float w = static_cast<float>(viewport.width), h = static_cast<float>(viewport.height);
        const float hw = 0.5f * size.x, hh = 0.5f * size.y;
        const GMatrix& local = camera->GetLocalMatrix();
        const GVector3 corner = position - local.GetXAxis() * hw + local.GetYAxis() * hh;
        // The view with +z in front of the camera.
        GMatrix view = camera->GetViewMatrix();
        for (unsigned int row = 0; row < 4; ++row) view(row, 2) = -view(row, 2);
        const GVector3 pv = TransformPoint(position, view);
        const GVector3 kv = TransformPoint(corner, view);
        GVector2 centre;
        // At or behind the near plane the division would mirror the quad, or divide by 0.
        shown = pv.z > frustum.fNear && kv.z > frustum.fNear && w > 0.0f && h > 0.0f &&
                camera->ProjectPoint(position, centre) == 1;
        if (shown) {
            const float tx = 0.5f * std::fabs(frustum.right - frustum.left) / frustum.fNear;
            const float ty = tx * h / w;
            const float halfW = std::fabs(w * (kv.x / kv.z - pv.x / pv.z) / (2.0f * tx));
            const float halfH = std::fabs(h * (kv.y / kv.z - pv.y / pv.z) / (2.0f * ty));
            // Tested as if it stood half its larger size nearer, never nearer than the near plane.
            const float zn = std::max(pv.z - 0.5f * std::max(size.x, size.y), frustum.fNear);
            const float inverseNear = 1.0f / frustum.fNear;
            z = (inverseNear - 1.0f / zn) / (inverseNear - 1.0f / frustum.fFar) - 1.0f;
            const float dx[4] = {-halfW, -halfW, halfW, halfW}, dy[4] = {-halfH, halfH, -halfH, halfH};
            for (unsigned int v = 0; v < 4; ++v) {
                x[v] = 2.0f * (centre.x + dx[v]) / w - 1.0f;
                y[v] = 1.0f - 2.0f * (centre.y + dy[v]) / h;
                shown = shown && std::isfinite(x[v]) && std::isfinite(y[v]);
            }
            shown = shown && std::isfinite(z);
        }
    }
    if (!shown) {
        Collapse(*vertices);
    } else {
        const float k = 1.0f / 255.0f;
        for (unsigned int v = 0; v < 4; ++v) {
            vertices->SetXYZ(v, x[v], y[v], z);
            vertices->SetC(v, colour.r * k, colour.g * k, colour.b * k, colour.a * k);
        }
    }
    vertices->UnlockData();
}
