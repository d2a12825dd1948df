// An ambient light: its colour becomes the render device's global ambient colour (the
// world does that); it is never loaded into a hardware light.
#pragma once
#include "Core/GColor.h"
#include "Engine/Scene/CLight.h"

namespace NOX {

class CAmbientLight : public CLight {
public:
    static constexpr u32 kClassId = 0x49096B62u;

    CAmbientLight();
    explicit CAmbientLight(SSerializationPrototype prototype) : CLight(prototype) {}

    // A new light with the defaults; null without memory.
    static CObject3d* Create();

    unsigned int GetClassId() const override { return kClassId; }
    // The node's record, then the light's fields as they stand.
    unsigned int Serialize(GArchive& archive) override;
    // The node part, then, when the destination is an ambient light, every field.
    void Copy(CObject3d& destination, CWorld* world) const override;
    void Instance(CObject3d& destination) const override;

    bool IsEnabled() const override { return m_ucEnabled != 0; }
    void Enable(bool on) override { m_ucEnabled = on ? 1 : 0; }

    const GColor& GetAmbientColor() const { return m_AmbientColor; }
    void SetAmbientColor(const GColor& color) { m_AmbientColor = color; }

private:
    void CopyFieldsTo(CObject3d& destination) const;

    u32 m_uiKind;  // 3
    GColor m_AmbientColor;
    float m_fValue;
    u8 m_ucEnabled;
    [[maybe_unused]] u8 m_aucPad[3];
};

}  // namespace NOX
