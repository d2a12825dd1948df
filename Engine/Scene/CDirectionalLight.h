// A directional light: it shines along its node's Z axis from infinitely far. The
// device loads its light colour into a hardware light and its ambient colour into the
// colour channel's ambient.
#pragma once
#include "Core/GColor.h"
#include "Engine/Scene/CLight.h"

namespace NOX {

class CDirectionalLight : public CLight {
public:
    static constexpr u32 kClassId = 0xD15EC710u;

    CDirectionalLight();
    explicit CDirectionalLight(SSerializationPrototype prototype) : CLight(prototype) {}

    // A new light with the defaults; null without memory.
    static CObject3d* Create();

    unsigned int GetClassId() const override { return kClassId; }
    // The node's record, then the light's fields as they stand.
    unsigned int Serialize(GArchive& archive) override;
    // The node part, then, when the destination is a directional light, every field.
    void Copy(CObject3d& destination, CWorld* world) const override;
    void Instance(CObject3d& destination) const override;

    bool IsEnabled() const override { return m_ucEnabled != 0; }
    void Enable(bool on) override { m_ucEnabled = on ? 1 : 0; }

    const GColor& GetAmbientColor() const { return m_AmbientColor; }
    void SetAmbientColor(const GColor& color) { m_AmbientColor = color; }
    const GColor& GetDiffuseColor() const { return m_LightColor; }
    void SetDiffuseColor(const GColor& color) { m_LightColor = color; }
    // Carried, copied and stored; the device does not load it.
    const GColor& GetThirdColor() const { return m_ThirdColor; }
    void SetThirdColor(const GColor& color) { m_ThirdColor = color; }

private:
    void CopyFieldsTo(CObject3d& destination) const;

    u32 m_uiKind;  // 0
    u32 m_uiWord;
    GColor m_AmbientColor;
    GColor m_LightColor;
    GColor m_ThirdColor;
    float m_fValue;
    u8 m_ucEnabled;
    [[maybe_unused]] u8 m_aucPad[3];
};

}  // namespace NOX
