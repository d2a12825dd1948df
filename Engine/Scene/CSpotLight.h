// A spot light: a point light whose cone opens along its node's Z axis. The fall-off
// selector chooses the curve across the cone (below 0.5 flat, below 1.5 cosine, else
// squared cosine); the cone's half-angle is acos of the cut-off cosine.
#pragma once
#include "Core/GColor.h"
#include "Engine/Scene/CLight.h"

namespace NOX {

class CSpotLight : public CLight {
public:
    static constexpr u32 kClassId = 0x52071167u;

    CSpotLight();
    explicit CSpotLight(SSerializationPrototype prototype) : CLight(prototype) {}

    // A new light with the defaults; null without memory.
    static CObject3d* Create();

    unsigned int GetClassId() const override { return kClassId; }
    // The node's record, then the light's fields as they stand.
    unsigned int Serialize(GArchive& archive) override;
    // The node part, then, when the destination is a spot light, every field.
    void Copy(CObject3d& destination, CWorld* world) const override;
    void Instance(CObject3d& destination) const override;

    bool IsEnabled() const override { return m_ucEnabled != 0; }
    void Enable(bool on) override { m_ucEnabled = on ? 1 : 0; }

    const GColor& GetAmbientColor() const { return m_AmbientColor; }
    void SetAmbientColor(const GColor& color) { m_AmbientColor = color; }
    const GColor& GetDiffuseColor() const { return m_LightColor; }
    void SetDiffuseColor(const GColor& color) { m_LightColor = color; }
    float GetConstantAttenuation() const { return m_fK0; }
    float GetLinearAttenuation() const { return m_fK1; }
    float GetQuadraticAttenuation() const { return m_fK2; }
    void SetAttenuation(float k0, float k1, float k2) {
        m_fK0 = k0;
        m_fK1 = k1;
        m_fK2 = k2;
    }
    float GetFalloff() const { return m_fFalloff; }
    void SetFalloff(float falloff) { m_fFalloff = falloff; }
    float GetCosCutoff() const { return m_fCosCutoff; }
    void SetCosCutoff(float cosine) { m_fCosCutoff = cosine; }

private:
    void CopyFieldsTo(CObject3d& destination) const;

    u32 m_uiKind;  // 2
    u32 m_uiWord;
    GColor m_AmbientColor;
    GColor m_LightColor;
    GColor m_ThirdColor;
    float m_fValue;
    float m_fK0;
    float m_fK1;
    float m_fK2;
    float m_fFalloff;
    float m_fCosCutoff;
    float m_fSpotValue;
    u8 m_ucEnabled;
    [[maybe_unused]] u8 m_aucPad[3];
};

}  // namespace NOX
