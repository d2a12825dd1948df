// The render device's light slots: light scene nodes loaded into the graphics
// processor's eight hardware lights, in view space.
#include <cmath>

#include "Engine/Scene/CDirectionalLight.h"
#include "Engine/Scene/CPointLight.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Scene/CSpotLight.h"
#include "Platform/GX/GX.h"

namespace NOX {

namespace {

// Degrees in a radian, as the cut-off angle is converted.
constexpr float kDegreesPerRadian = 57.2957763671875f;

bool IsHardwareLight(const CObject3d* node) {
    if (!node) return false;
    const u32 id = node->GetClassId();
    return id == CDirectionalLight::kClassId || id == CPointLight::kClassId || id == CSpotLight::kClassId;
}

GXColor ToGX(const GColor& c) { return GXColor{c.r, c.g, c.b, c.a}; }

// The node's Z axis turned by the view (not normalised), and its position in view space.
GVector3 ViewDirection(const GMatrix& world, const GMatrix& view) {
    GVector3 d = world.GetZAxis();
    d.TransformVect(view);
    return d;
}

GVector3 ViewPosition(const GMatrix& world, const GMatrix& view) {
    GVector3 p = world.GetTranslation();
    p.TransformPointAff(view);
    return p;
}

// The spot curve of a fall-off selector.
GXSpotFn SpotFunctionOf(float falloff) {
    if (falloff < 0.5f) return GX_SP_FLAT;
    if (falloff < 1.5f) return GX_SP_COS;
    return GX_SP_COS2;
}

}  // namespace

int CRenderDevice::SetLightsNum(u32 count) {
    const u32 previousMask = m_uiLightMask;
    const u32 previous = static_cast<u32>(m_aLights.size());
    for (u32 i = count; i < previous; ++i) Release(m_aLights[i]);
    m_aLights.resize(count, nullptr);
    const u32 oldCount = previous < WII_HW_LIGHTS_NUM ? previous : WII_HW_LIGHTS_NUM;
    const u32 newCount = count < WII_HW_LIGHTS_NUM ? count : WII_HW_LIGHTS_NUM;
    for (u32 i = newCount; i < oldCount; ++i) m_uiLightMask &= ~(1u << i);
    // A slot joins the mask only while it holds a light loaded into the hardware: the
    // slots a growth adds are empty.
    for (u32 i = oldCount; i < newCount; ++i) {
        if (IsHardwareLight(GetLight(i))) m_uiLightMask |= 1u << i;
    }
    // The last material lit its channel with the mask it saw.
    if (m_uiLightMask != previousMask) m_uiLastMaterial = 0;
    return 1;
}

int CRenderDevice::SetLight(u32 slot, CObject3d* light) {
    // A slot SetLightsNum has not made, or no light, would leave the mask naming a light
    // that is not there.
    if (!light || slot >= m_aLights.size()) return 0;
    AddRef(light);
    Release(m_aLights[slot]);
    m_aLights[slot] = light;
    if (slot >= WII_HW_LIGHTS_NUM) return 1;
    if (!IsHardwareLight(light)) {
        // Whatever the slot loaded before no longer stands in it.
        if (m_uiLightMask & (1u << slot)) m_uiLastMaterial = 0;
        m_uiLightMask &= ~(1u << slot);
        return 1;
    }
    LoadHardwareLight(slot, *light);
    m_uiLightMask |= 1u << slot;
    // The channel's ambient colour was sent here, and the mask may have grown: the last
    // material's set-up no longer stands.
    m_uiLastMaterial = 0;
    return 1;
}

void CRenderDevice::LoadHardwareLight(u32 slot, const CObject3d& light) {
    GXLightObj& obj = m_aGXLights[slot];
    light.UpdateWorldMatrixCache();
    const GMatrix& world = light.GetWorldMatrix();
    const GMatrix& view = m_aTransforms[eTRANSFORM_VIEW];
    const u32 id = light.GetClassId();

    if (id == CDirectionalLight::kClassId) {
        const CDirectionalLight& directional = static_cast<const CDirectionalLight&>(light);
        GXSetChanAmbColor(GX_COLOR0A0, ToGX(directional.GetAmbientColor()));
        GXInitLightColor(&obj, ToGX(directional.GetDiffuseColor()));
        const GVector3 d = ViewDirection(world, view);
        GXInitLightDir(&obj, d.x, d.y, d.z);
        GXInitSpecularDir(&obj, d.x, d.y, d.z);
        GXInitLightDistAttn(&obj, 0.0f, 0.0f, GX_DA_OFF);
        GXInitLightSpot(&obj, 0.0f, GX_SP_OFF);
    } else if (id == CPointLight::kClassId) {
        const CPointLight& point = static_cast<const CPointLight&>(light);
        GXSetChanAmbColor(GX_COLOR0A0, ToGX(point.GetAmbientColor()));
        GXInitLightColor(&obj, ToGX(point.GetDiffuseColor()));
        const GVector3 p = ViewPosition(world, view);
        GXInitLightPos(&obj, p.x, p.y, p.z);
        GXInitLightAttnK(&obj, point.GetConstantAttenuation(), point.GetLinearAttenuation(),
                         point.GetQuadraticAttenuation());
        GXInitLightSpot(&obj, 0.0f, GX_SP_OFF);
    } else {
        const CSpotLight& spot = static_cast<const CSpotLight&>(light);
        GXSetChanAmbColor(GX_COLOR0A0, ToGX(spot.GetAmbientColor()));
        GXInitLightColor(&obj, ToGX(spot.GetDiffuseColor()));
        const GVector3 p = ViewPosition(world, view);
        const GVector3 d = ViewDirection(world, view);
        // A spot light keeps its position: a specular direction would make it an
        // infinitely far light (the last of the two placements decides), and with it
        // the cone would be lost.
        GXInitLightPos(&obj, p.x, p.y, p.z);
        GXInitLightDir(&obj, d.x, d.y, d.z);
        GXInitLightAttnK(&obj, spot.GetConstantAttenuation(), spot.GetLinearAttenuation(),
                         spot.GetQuadraticAttenuation());
        GXInitLightSpot(&obj, std::acos(spot.GetCosCutoff()) * kDegreesPerRadian, SpotFunctionOf(spot.GetFalloff()));
    }
    GXLoadLightObjImm(&obj, 1u << slot);
}

int CRenderDevice::ClearLights() {
    for (u32 i = 0; i < m_aLights.size(); ++i) Release(m_aLights[i]);
    m_aLights.clear();
    if (m_uiLightMask != 0) m_uiLastMaterial = 0;
    m_uiLightMask = 0;
    return 1;
}

}  // namespace NOX
