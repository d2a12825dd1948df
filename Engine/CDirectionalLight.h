// A directional light: it shines along its node's Z axis from infinitely far. The
// device loads its light colour into a hardware light and its ambient colour into the
// colour channel's ambient.
#pragma once
#include "Core/GColor.h"
#include "Engine/CLight.h"

namespace NOX {

class CDirectionalLight : public CLight {
public:
    static constexpr u32 kClassId = 0xD15EC710u;

    CDirectionalLight();
    explicit CDirectionalLight(SSerializationPrototype prototype) : CLight(prototype) {}

    // A new light with the defaults; null without memory.
    static CObject3d* Create();

    unsigned int GetClassId() const override { return kClassId; }

    const GColor& GetAmbientColor() const { return m_AmbientColor; }
    void SetAmbientColor(const GColor& color) { m_AmbientColor = color; }
    const GColor& GetDiffuseColor() const { return m_LightColor; }
    void SetDiffuseColor(const GColor& color) { m_LightColor = color; }
    // Stores the switch; nothing else looks at it.
    void Enable(bool on) { m_ucEnabled = on ? 1 : 0; }
    bool IsEnabled() const { return m_ucEnabled != 0; }

private:
    u32 m_uiKind;  // 0
    u32 m_uiWord;
    GColor m_AmbientColor;
    GColor m_LightColor;
    GColor m_ThirdColor;
    float m_fValue;
    u8 m_ucEnabled;
    u8 m_aucPad[3];
};

}  // namespace NOX
