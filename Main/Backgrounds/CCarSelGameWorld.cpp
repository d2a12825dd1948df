#include "Main/Backgrounds/CCarSelGameWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

#include "Core/CLog.h"
#include "Core/NoxNew.h"
#include "Core/TRegistry.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Materials/CMaterial.h"
#include "Engine/Scene/CDirectionalLight.h"
#include "Engine/Materials/CWIISphereEnvMaterial.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CRenderDeviceTargetContext.h"
#include "Engine/Render/CWIITexture2d.h"
#include "Engine/Render/IVertexBuffer.h"
#include "Engine/Scene/CAABoundingBox.h"
#include "Engine/Scene/CMesh.h"
#include "Engine/Scene/CLODModel3d.h"
#include "Engine/Scene/CModel3d.h"
#include "Engine/Scene/CNullObject.h"
#include "GameLib/Base/CArchiveMemory.h"
#include "GameLib/World/AfxAAQuincunx.h"
#include "GameLib/World/AfxFrame.h"
#include "GameLib/World/CGameStaticWorld.h"
#include "GameLib/World/NOX_Sprite.h"
#include "Platform/GX/GX.h"

namespace NOX {

namespace {

template <typename Key>
void SetState(CRenderDevice& device, Key key, uintptr_t value) {
    device.SetRenderState(key, RenderStateValue(value));
}

// The copy's texel format (32-bit colour) and the depth it clears to.
constexpr u32 kCopyFormat = 6;
constexpr u32 kFarthestDepth = 0xFFFFFF;

// Rows added above and below the projected boxes: the second anti-aliased pass moves the
// picture by half a pixel, and the rasterizer's rounding of positions stays well within
// a row.
constexpr float kRowMargin = 2.0f;

bool g_heldToReachedRows = true;

// The screen rows the boxes of drawn meshes reach, seen by one perspective camera. A
// point in front of the eye lands on the row its projection gives; a box reaching
// behind the eye's plane (where the graphics processor's w is not positive) has points
// arbitrarily close to that plane, whose projections run off the screen on the side of
// the sign of their y where an edge crosses it: the reach extends to that edge of the
// screen (both edges when that sign is not clear). Only the w plane is relied on, never
// the near plane: clipping there may be switched off.
class RowReach {
public:
    explicit RowReach(const CCamera& camera)
        : m_View(camera.GetViewMatrix()),
          m_Params(camera.GetFrustumParams()),
          m_Viewport(camera.GetViewport()) {}

    bool Known() const { return m_bKnown; }
    u32 SpanCount() const { return m_uiSpans; }
    const float* Span(u32 i) const { return m_aSpans[i]; }

    void AddList(const CObjects3dManager* list) {
        for (unsigned int i = 0; list && m_bKnown && i < list->GetSize(); ++i) {
            const CObject3d* object = list->GetAt(i);
            // The renderers draw shown roots and their hierarchies, nothing else.
            if (!object || object->GetParent() || (object->GetFlags() & eObject3dHidden)) continue;
            AddNode(*object);
        }
    }

private:
    void AddNode(const CObject3d& node) {
        if (!m_bKnown) return;
        // The node's own type, not its class id: a kind made from one of these may draw
        // otherwise and keep the id.
        const std::type_info& type = typeid(node);
        if (type == typeid(CModel3d) || type == typeid(CLODModel3d)) {
            // A plain model draws each mesh at its world matrix, a model with levels of
            // detail some of them.
            const CObject3d::MeshArray* meshes = node.GetMeshArray();
            for (unsigned long m = 0; meshes && m < meshes->size() && m_bKnown; ++m) {
                const CMesh* mesh = (*meshes)[m];
                if (!mesh) continue;
                const eMeshPrimitiveType kind = mesh->GetPrimitiveType();
                const bool triangles = kind == eMESHPRIMITIVE_TRIANGLELIST || kind == eMESHPRIMITIVE_TRIANGLEFAN ||
                                       kind == eMESHPRIMITIVE_TRIANGLESTRIP || kind == eMESHPRIMITIVE_QUADLIST;
                // Skinned positions are not those of the buffers; lines and points have
                // a width of their own.
                if (mesh->GetAnimateData() || !triangles) {
                    m_bKnown = false;
                    return;
                }
                // Positions of four coordinates are not read here.
                for (unsigned long b = 0; b < mesh->GetVertexBuffers().size(); ++b) {
                    const IVertexBuffer* buffer = mesh->GetVertexBuffer(static_cast<unsigned int>(b));
                    if (buffer && !buffer->HasXYZ() && buffer->HasXYZW()) {
                        m_bKnown = false;
                        return;
                    }
                }
                CAABoundingBox box;
                if (mesh->GetInstanceBuffer() ? mesh->ComputeAABB(&box) : PositionsBox(*mesh, box))
                    AddBox(box, node.GetWorldMatrix());
            }
        } else if (type != typeid(CObject3d) && type != typeid(CNullObject)) {
            // A plain node or a locator draws nothing; any other kind may draw what its
            // boxes do not say.
            m_bKnown = false;
            return;
        }
        const CObject3d::ChildArray& children = node.GetChildren();
        for (unsigned long i = 0; i < children.size(); ++i)
            if (children[i]) AddNode(*children[i]);
    }

    // The box of every position the mesh's buffers hold (whatever its indices pick of
    // them, a drawing reads no other); false when it holds none.
    static bool PositionsBox(const CMesh& mesh, CAABoundingBox& box) {
        float lo[3] = {0.0f, 0.0f, 0.0f}, hi[3] = {0.0f, 0.0f, 0.0f};
        bool any = false;
        const CMesh::VertexBufferArray& buffers = mesh.GetVertexBuffers();
        for (unsigned long b = 0; b < buffers.size(); ++b) {
            const IVertexBuffer* buffer = buffers[b];
            if (!buffer || !buffer->HasXYZ() || !buffer->LockData(LOCKMODE_READONLY)) continue;
            const u32 count = buffer->GetNumElements();
            for (u32 v = 0; v < count; ++v) {
                float p[3];
                buffer->GetXYZ(v, p[0], p[1], p[2]);
                for (int k = 0; k < 3; ++k) {
                    lo[k] = any ? std::fmin(lo[k], p[k]) : p[k];
                    hi[k] = any ? std::fmax(hi[k], p[k]) : p[k];
                }
                any = true;
            }
            buffer->UnlockData();
        }
        if (!any) return false;
        const GVector3 corners[2] = {GVector3(lo[0], lo[1], lo[2]), GVector3(hi[0], hi[1], hi[2])};
        box.Fit(corners, 2);
        return true;
    }

    // The box's corners in view space: w (the depth in front of the eye) and the clip y.
    void AddBox(const CAABoundingBox& box, const GMatrix& world) {
        const GVector3& lo = box.GetInfVertex();
        const GVector3& hi = box.GetSupVertex();
        const float n = m_Params.fNear, t = m_Params.top, b = m_Params.bottom;
        if (!(t != b)) {
            m_bKnown = false;
            return;
        }
        const float ay = 2.0f * n / (t - b), az = (t + b) / (t - b);
        float w[8], y[8];
        for (int c = 0; c < 8; ++c) {
            const float p[3] = {(c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y, (c & 4) ? hi.z : lo.z};
            float q[4], v[4];
            for (int k = 0; k < 4; ++k) q[k] = p[0] * world(0, k) + p[1] * world(1, k) + p[2] * world(2, k) + world(3, k);
            for (int k = 0; k < 4; ++k)
                v[k] = q[0] * m_View(0, k) + q[1] * m_View(1, k) + q[2] * m_View(2, k) + q[3] * m_View(3, k);
            if (!(v[3] > 0.0f)) {
                m_bKnown = false;
                return;
            }
            const float yv = v[1] / v[3], zv = v[2] / v[3];
            w[c] = -zv;
            y[c] = ay * yv + az * zv;
            if (!std::isfinite(w[c]) || !std::isfinite(y[c])) {
                m_bKnown = false;
                return;
            }
        }
        const float half = 0.5f * static_cast<float>(m_Viewport.height);
        const float top0 = static_cast<float>(m_Viewport.y);
        float span[2] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
        const auto Reach = [this, &span](float row) {
            if (std::isnan(row)) m_bKnown = false;
            span[0] = row < span[0] ? row : span[0];
            span[1] = row > span[1] ? row : span[1];
        };
        for (int c = 0; c < 8; ++c) {
            if (w[c] > 0.0f) Reach(top0 + half * (1.0f - y[c] / w[c]));
            // The edges along x, y and z from this corner.
            for (int axis = 1; axis < 8; axis <<= 1) {
                if (c & axis) continue;
                const int d = c | axis;
                if ((w[c] > 0.0f) == (w[d] > 0.0f)) continue;
                const float f = w[c] / (w[c] - w[d]);
                const float yAt = y[c] + f * (y[d] - y[c]);
                const float tolerance = 1.0e-4f * (std::fabs(y[c]) + std::fabs(y[d])) + 1.0e-6f;
                if (std::isnan(yAt)) {
                    m_bKnown = false;
                    return;
                }
                if (yAt > -tolerance) Reach(-std::numeric_limits<float>::infinity());  // up past the top
                if (yAt < tolerance) Reach(std::numeric_limits<float>::infinity());    // down past the bottom
            }
        }
        if (!(span[0] <= span[1])) return;  // wholly behind the eye
        // A span meeting a kept one grows it; with every slot taken, the kept span
        // nearest to it grows to take it in (the rows between are counted reached).
        u32 nearest = 0;
        float nearestGap = std::numeric_limits<float>::infinity();
        for (u32 i = 0; i < m_uiSpans; ++i) {
            const float gap = std::max(span[0] - m_aSpans[i][1], m_aSpans[i][0] - span[1]);
            if (gap < nearestGap) {
                nearestGap = gap;
                nearest = i;
            }
        }
        if (m_uiSpans < kMaxSpans && nearestGap > 0.0f) {
            m_aSpans[m_uiSpans][0] = span[0];
            m_aSpans[m_uiSpans][1] = span[1];
            ++m_uiSpans;
            return;
        }
        m_aSpans[nearest][0] = std::min(m_aSpans[nearest][0], span[0]);
        m_aSpans[nearest][1] = std::max(m_aSpans[nearest][1], span[1]);
    }

    static constexpr u32 kMaxSpans = 32;

    const GMatrix& m_View;
    SFrustumParams m_Params;
    SViewport m_Viewport;
    bool m_bKnown = true;
    float m_aSpans[kMaxSpans][2];  // rows [first, last] of each box reached
    u32 m_uiSpans = 0;
};

}  // namespace

void CCarSelGameWorld::SetHeldToReachedRows(bool held) { g_heldToReachedRows = held; }
bool CCarSelGameWorld::IsHeldToReachedRows() { return g_heldToReachedRows; }

int CCarSelGameWorld::ReachedRows(const CCamera& camera, u32 (*bands)[2]) const {
    const SViewport& viewport = camera.GetViewport();
    if (camera.GetProjectionType() != CCamera::ePROJECTION_PERSPECTIVE || viewport.y < 0 || viewport.height <= 0)
        return -1;
    RowReach reach(camera);
    if (m_poStaticWorld) {
        reach.AddList(&m_oOpaqueStaticObjects);
        reach.AddList(&m_oVertexAlphaStaticObjects);
        reach.AddList(m_poStaticWorld->GetAlphaObjects3dManager());
    }
    reach.AddList(&m_oShadowObjects);
    if (m_poDynamicWorld) {
        reach.AddList(m_poDynamicWorld->GetObjects3dManager());
        reach.AddList(m_poDynamicWorld->GetAlphaObjects3dManager());
    }
    if (!reach.Known()) return -1;
    // Whole rows with the margin, within the viewport, in order of their first row.
    const float first = static_cast<float>(viewport.y);
    const float end = first + static_cast<float>(viewport.height);
    struct Band {
        u32 from, to;
    };
    Band rows[32];
    u32 count = 0;
    for (u32 i = 0; i < reach.SpanCount(); ++i) {
        float from = std::floor(reach.Span(i)[0] - kRowMargin);
        float to = std::floor(reach.Span(i)[1] + kRowMargin) + 1.0f;
        from = from < first ? first : from;
        to = to > end ? end : to;
        if (!(from < to)) continue;
        rows[count].from = static_cast<u32>(from);
        rows[count].to = static_cast<u32>(to);
        ++count;
    }
    std::sort(rows, rows + count, [](const Band& a, const Band& b) { return a.from < b.from; });
    // Overlapping or touching bands become one.
    u32 merged = 0;
    for (u32 i = 0; i < count; ++i) {
        if (merged && rows[i].from <= rows[merged - 1].to) {
            rows[merged - 1].to = std::max(rows[merged - 1].to, rows[i].to);
        } else {
            rows[merged++] = rows[i];
        }
    }
    // At most kMaxRowBands: the narrowest gaps are filled.
    while (merged > kMaxRowBands) {
        u32 narrowest = 1;
        for (u32 i = 2; i < merged; ++i)
            if (rows[i].from - rows[i - 1].to < rows[narrowest].from - rows[narrowest - 1].to) narrowest = i;
        rows[narrowest - 1].to = rows[narrowest].to;
        for (u32 i = narrowest; i + 1 < merged; ++i) rows[i] = rows[i + 1];
        --merged;
    }
    for (u32 i = 0; i < merged; ++i) {
        bands[i][0] = rows[i].from;
        bands[i][1] = rows[i].to;
    }
    return static_cast<int>(merged);
}

CWorld* CCarSelGameWorld::Create() { return NOX_NEW CCarSelGameWorld; }

void CCarSelGameWorld::Register() {
    if (TRegistry<CWorld>* worlds = TRegistry<CWorld>::GetInstance()) worlds->Register(kClassId, &Create);
}

CCarSelGameWorld::CCarSelGameWorld() : uiLightOn(0), poBackCopy(nullptr) {}

CCarSelGameWorld::~CCarSelGameWorld() {
    Release(poBackCopy);
    oSprites.RemoveAll();
    for (unsigned int i = 0; i < oOwnCameras.GetSize(); ++i)
        RemoveCamera(static_cast<const CCamera*>(oOwnCameras.GetAt(i)));
    oOwnCameras.RemoveAll();
}

void CCarSelGameWorld::AddOwnCamera(CCamera* camera) {
    if (!camera) return;
    oOwnCameras.Add(camera);
    AddCamera(camera);
}

int CCarSelGameWorld::SetUpWorld() {
    const int result = CGameWorld::SetUpWorld();
    // The car decides its light when it is built; until then the world is unlit.
    uiLightOn = 0;
    return result == -1 ? -1 : 1;
}

void CCarSelGameWorld::ClearDynamicWorld() {
    if (m_poDynamicWorld) {
        CObjects3dManager& objects = *m_poDynamicWorld->GetObjects3dManager();
        for (unsigned int i = 0; i < objects.GetSize(); ++i) {
            const CObject3d* object = objects.GetAt(i);
            const CObject3d::MeshArray* meshes = object ? object->GetMeshArray() : nullptr;
            for (unsigned long m = 0; meshes && m < meshes->size(); ++m) {
                CMaterial* material = (*meshes)[m] ? (*meshes)[m]->GetMaterial() : nullptr;
                if (material && material->GetClassId() == CWIISphereEnvMaterial::kClassId)
                    material->SetTexture(nullptr, 1);
            }
        }
        // The car's nodes first, then what they drew with.
        m_poDynamicWorld->GetAlphaObjects3dManager()->RemoveAll();
        objects.RemoveAll();
        m_poDynamicWorld->GetAnimatorManager()->RemoveAll();
        m_poDynamicWorld->GetAnimationManager()->RemoveAll();
        m_poDynamicWorld->GetMeshManager()->RemoveAll();
        m_poDynamicWorld->GetMaterialManager()->RemoveAll();
        m_poDynamicWorld->GetTextureManager()->RemoveAll();
    }
    // The fast-render lists point into the car's nodes.
    m_oFastRenderDynModels = sFastRenderDynModels();
    m_oShadowObjects.RemoveAll();
    m_aShadowFlags.clear();
    // The device may still draw from the car's images this frame.
    NOX_FreeArchiveArray(m_aCarArchives);
}

void CCarSelGameWorld::CopyBackground(CRenderDevice* device, const CCamera& camera) {
    u32 width = 0, height = 0;
    AfxFrame::DisplaySize(device, width, height);
    if (!poBackCopy) poBackCopy = AfxFrame::MakeTexture(width, height);
    CWIITexture2d* target = AfxFrame::Target(poBackCopy);
    // A texture whose file is only bound gets its objects before the copy.
    if (target && target->GetKind() == CWIITexture2d::KIND_BOUND) target->TextureGXInit();
    void* surface = target ? target->GetNativeSurface(0, 0) : nullptr;
    if (!surface) return;
    const SViewport& viewport = camera.GetViewport();
    u32 w = viewport.width > 0 ? static_cast<u32>(viewport.width) : width;
    u32 h = viewport.height > 0 ? static_cast<u32>(viewport.height) : height;
    // Never more texels than the copy holds.
    if (w > target->GetWidth(0)) w = target->GetWidth(0);
    if (h > target->GetHeight(0)) h = target->GetHeight(0);
    GXSetTexCopySrc(0, 0, static_cast<u16>(w), static_cast<u16>(h));
    GXSetTexCopyDst(static_cast<u16>(w), static_cast<u16>(h), static_cast<GXTexFmt>(kCopyFormat), GX_FALSE);
    GXSetZMode(GX_TRUE, GX_ALWAYS, GX_FALSE);
    GXSetCopyClear(GXColor{0, 0, 0, 0}, kFarthestDepth);
    GXCopyTex(surface, GX_FALSE);
    GXPixModeSync();
    GXFlush();
    AfxFrame::Describe(poBackCopy, w, h);
    if (device) device->InvalidateRenderStates();
}

int CCarSelGameWorld::Render(CRenderDevice* device, const float& t, const float& dt) {
    // The showroom is drawn from its object lists, never by visibility ranges.
    m_bStaticWorldIsPVS = false;
    m_poCurrentAfxBools = m_aAfxBools.empty() ? nullptr : m_aAfxBools[0];
    // The preview is always anti-aliased.
    if (m_poCurrentAfxBools) m_poCurrentAfxBools->bAntiAlias = true;
    const bool antiAlias = m_poCurrentAfxBools && m_poCurrentAfxBools->bAntiAlias;
    int result = 1;
    for (unsigned int i = 0; i < m_aCameras.size(); ++i) {
        SetCurrentCamera(const_cast<CCamera*>(m_aCameras[i]));
        m_poCurrentAfxNitro = i < m_aAfxNitro.size() ? m_aAfxNitro[i] : nullptr;
        const CCamera* current = GetCurrentCamera();
        if (i == 0 && current) CopyBackground(device, *current);
        if (current && GetPrivateCamera()) current->Copy(*GetPrivateCamera(), nullptr);
        result = RenderCarSel(device, t, dt);
        if (antiAlias && device) {
            // Outside the rows the 3D passes reach, both passes leave the picture kept
            // before them, so the kept first pass and the second are the same there and
            // the blend gives their colour back: it is held to the reached rows. (The
            // copy before the second pass clears colour and depth everywhere and the
            // blit puts the colour back; neither is a no-op elsewhere, both stay whole.)
            m_iBlendBands = g_heldToReachedRows && m_poAfxAAQuincunx && GetPrivateCamera()
                                ? ReachedRows(*GetPrivateCamera(), m_aBlendBands)
                                : -1;
            m_bAASecondPass = true;
            if (m_poAfxAAQuincunx) m_poAfxAAQuincunx->BeginSecondPass(device, GetPrivateCamera());
            const SViewport& viewport = GetPrivateCamera() ? GetPrivateCamera()->GetViewport() : SViewport();
            if (poBackCopy && viewport.width > 0 && viewport.height > 0) {
                const u32 w = static_cast<u32>(viewport.width), h = static_cast<u32>(viewport.height);
                device->BlitBuffer(nullptr, poBackCopy, 0, 0, w, h, 0, 0, w, h, 255, 255, 255, 255, eBLEND_ONE,
                                   eBLEND_ZERO);
            }
            result = RenderCarSel(device, t, dt);
            m_bAASecondPass = false;
            m_iBlendBands = -1;
            device->InvalidateRenderStates();
        }
    }
    return result;
}

int CCarSelGameWorld::RenderCarSel(CRenderDevice* device, const float& t, const float& dt) {
    if (!device) return 1;
    const bool pushed = device->PushRenderStates(m_oStateContext) == 1;
    CCamera* camera = GetPrivateCamera();
    if (!GetCurrentCamera() || !camera || !m_poStaticWorld) {
        // Whatever was pushed is given back, so the device's stack stays as it was.
        if (pushed) device->PopRenderStates(m_oStateContext);
        return 1;
    }
    const SceneEnvParams& scene = m_poStaticWorld->GetSceneEnvParams();
    m_fRenderDeltaTime = dt;
    device->SetGlobalAmbient(scene.m_oStaticAmbientColor);
    device->SetLightsNum(uiLightOn);
    camera->UpdateWorldMatrixCache();
    const GVector3 eye = camera->GetWorldMatrix().GetTranslation();

    SetState(*device, eRSM_CULLMODE, 1);
    SetState(*device, eRSPT_ALPHATESTENABLE, 0);
    SetState(*device, eRSB_BLENDENABLE, 1);
    SetState(*device, eRSPT_COLORWRITEMASK, 0xF);
    SetState(*device, eRSPT_ALPHA_24, 1);
    SetState(*device, eRSPT_ZFUNC, 3);
    CRenderDeviceTargetContext targets(device);
    targets.ResetRenderTargets(2);
    camera->BeginCameraUpdate(device);
    device->SetViewport(camera->GetViewport());

    if (scene.m_bFogEnable) {
        SetState(*device, eRSF_FOGENABLE, 1);
        device->SetRenderState(eRSF_FOGCOLOR, RenderStateColor(scene.m_oFogColor));
        device->SetRenderState(eRSF_FOGSTART, RenderStateFloat(scene.m_fFogStart));
        device->SetRenderState(eRSF_FOGEND, RenderStateFloat(scene.m_fFogEnd));
    } else {
        SetState(*device, eRSF_FOGENABLE, 0);
    }
    SetState(*device, eRSPT_COLORWRITEMASK, 7);
    RenderSection_StaticOpaqueModel(device, t, dt, camera);
    RenderSection_StaticVertexAlphaModel(device, t, dt, camera);
    SetState(*device, eRSPT_ZWRITEENABLE, 0);
    SetState(*device, eRSPT_ZFUNC, 7);
    RenderObject3dManager(m_oStateContext, m_poStaticWorld->GetAlphaObjects3dManager(), camera, true, true);
    SetState(*device, eRSPT_ZWRITEENABLE, 1);
    SetState(*device, eRSPT_ZFUNC, 3);
    device->SetGlobalAmbient(GColor(255, 255, 255, 255));

    RenderSection_DynOverlayModel(device);
    m_oFastRenderDynModels.m_aSortedAlpha.clear();
    m_oFastRenderDynModels.m_aSortedAlphaKeys.clear();
    device->SetLightsNum(uiLightOn);
    if (uiLightOn == 1) {
        CObject3d* sun = m_poDynamicSunLight ? static_cast<CObject3d*>(m_poDynamicSunLight)
                                             : static_cast<CObject3d*>(m_poStaticSunLight);
        if (sun) device->SetLight(0, sun);
    }
    RenderSection_DynOpaqueModel(device, camera, eye);
    RenderSection_DynAlphaModel(device, camera, eye);

    const bool antiAlias = m_poCurrentAfxBools && m_poCurrentAfxBools->bAntiAlias;
    if (antiAlias && m_bAASecondPass) {
        camera->EndCameraUpdate();
        if (m_poAfxAAQuincunx) {
            if (m_iBlendBands >= 0) m_poAfxAAQuincunx->HoldBlendToRows(m_aBlendBands, static_cast<u32>(m_iBlendBands));
            m_poAfxAAQuincunx->EndSecondPass(device);
        }
        camera->BeginCameraUpdate(device);
    }
    // The sprites go once, over the finished picture.
    if (!antiAlias || m_bAASecondPass) RenderSection_Sprites(device, camera);

    camera->EndCameraUpdate();
    SetState(*device, eRSF_FOGENABLE, 0);
    device->ClearLights();
    if (pushed) device->PopRenderStates(m_oStateContext);
    return 1;
}

void CCarSelGameWorld::RenderSection_DynOverlayModel(CRenderDevice* device) {
    if (!device) return;
    SetState(*device, eRSM_CULLMODE, 0);
    SetState(*device, eRSB_BLENDENABLE, 0);
    SetState(*device, eRSPT_ALPHATESTENABLE, 0);
    device->SetRenderState(eRSM_DEPTHOFFSET, RenderStateFloat(kShadowDepthOffset));
    SetState(*device, eRSPT_ZENABLE, 1);
    SetState(*device, eRSPT_ZWRITEENABLE, 0);
    RenderObject3dManager(m_oStateContext, &m_oShadowObjects, GetPrivateCamera(), true, m_aShadowFlags);
    SetState(*device, eRSPT_ZENABLE, 1);
    SetState(*device, eRSPT_ZWRITEENABLE, 1);
    device->SetRenderState(eRSM_DEPTHOFFSET, RenderStateFloat(0.0f));
}

void CCarSelGameWorld::RenderSection_DynOpaqueModel(CRenderDevice* device, const CCamera* camera, const GVector3&) {
    if (!device || !m_poDynamicWorld) return;
    SetState(*device, eRSPT_ZWRITEENABLE, 1);
    SetState(*device, eRSPT_ZENABLE, 1);
    SetState(*device, eRSB_BLENDENABLE, 1);
    SetState(*device, eRSPT_ALPHATESTENABLE, 0);
    SetState(*device, eRSB_SRCBLEND, 4);
    SetState(*device, eRSB_DESTBLEND, 5);
    SetState(*device, eRSPT_ALPHATESTENABLE, 0);
    SetState(*device, eRSPT_ALPHAREF, 0x80);
    SetState(*device, eRSPT_ALPHAFUNC, 6);
    SetState(*device, eRSPT_ALPHA_23, 0xFF);
    RenderObject3dManager(m_oStateContext, m_poDynamicWorld->GetObjects3dManager(), camera, false, true);
    SetState(*device, eRSPT_ALPHATESTENABLE, 0);
}

void CCarSelGameWorld::RenderSection_DynAlphaModel(CRenderDevice* device, const CCamera* camera, const GVector3&) {
    if (!device || !m_poDynamicWorld) return;
    SetState(*device, eRSM_CULLMODE, 0);
    SetState(*device, eRSB_BLENDENABLE, 1);
    SetState(*device, eRSPT_ALPHATESTENABLE, 0);
    SetState(*device, eRSB_SRCBLEND, 4);
    SetState(*device, eRSB_DESTBLEND, 5);
    SetState(*device, eRSPT_ZENABLE, 1);
    SetState(*device, eRSPT_ZWRITEENABLE, 0);
    const CObjects3dManager& alpha = *m_poDynamicWorld->GetAlphaObjects3dManager();
    for (unsigned int i = 0; i < alpha.GetSize(); ++i) {
        const CObject3d* object = alpha.GetAt(i);
        if (!object) continue;
        const bool pushed = device->PushRenderStates(m_oStateContext) == 1;
        object->Render(m_oStateContext, camera, 0);
        if (pushed) device->PopRenderStates(m_oStateContext);
    }
}

void CCarSelGameWorld::RenderSection_Sprites(CRenderDevice* device, CCamera* camera) {
    if (!device) return;
    SetState(*device, eRSPT_ZENABLE, 0);
    SetState(*device, eRSPT_ZWRITEENABLE, 0);
    SetState(*device, eRSB_BLENDENABLE, 1);
    SetState(*device, eRSPT_ALPHATESTENABLE, 0);
    SetState(*device, eRSB_SRCBLEND, 4);
    SetState(*device, eRSB_DESTBLEND, 5);
    SetState(*device, eRSM_CULLMODE, 0);
    for (unsigned int i = 0; i < oSprites.GetSize(); ++i) {
        CObject3d* object = oSprites.GetAt(i);
        if (!object || object->GetClassId() != NOX_Sprite::kClassId) continue;
        NOX_Sprite* sprite = static_cast<NOX_Sprite*>(object);
        sprite->BeforeRender(camera, device);
        const bool pushed = device->PushRenderStates(m_oStateContext) == 1;
        sprite->Render(m_oStateContext, sprite->GetCamera(), 0);
        if (pushed) device->PopRenderStates(m_oStateContext);
        sprite->AfterRender(camera, device);
    }
}

}  // namespace NOX
