// A full-screen post effect. The concrete effects live with the game world and register
// by class id in the post-effect registry; a world's AfterFXManager creates, numbers
// and keeps them.
#pragma once
#include "Core/Object.h"
#include "Platform/Types.h"

namespace NOX {

class CCamera;
class CRenderDevice;

class AfterFXBase : public Object {
public:
    AfterFXBase() : m_uiEffectNumber(0) {}
    ~AfterFXBase() override {}

    unsigned int GetClassId() const override = 0;
    // Advances the effect with the caller's two time values; nothing at the base.
    virtual void Update(float& first, float& second);
    virtual void CommitChanges() = 0;
    virtual void Render(CRenderDevice* device, const CCamera* camera, unsigned int flags) const = 0;

    // The number AfterFXManager::Create gave the effect.
    u32 GetEffectNumber() const { return m_uiEffectNumber; }
    void SetEffectNumber(u32 number) { m_uiEffectNumber = number; }

private:
    u32 m_uiEffectNumber;
};

}  // namespace NOX
