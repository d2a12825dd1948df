// The interface of the sphere-environment material: the base's operations, the
// techniques and the environment's intensity. It adds no data.
#pragma once
#include "Engine/Materials/CMaterial.h"

namespace NOX {

class ISphereEnvMaterial : public CMaterial {
public:
    explicit ISphereEnvMaterial(const char* name) : CMaterial(name) {}
    explicit ISphereEnvMaterial(SSerializationPrototype p) : CMaterial(p) {}

    virtual void SelectTechniqueByName(const GString& name) = 0;
    virtual int LoadEffect(const GString& name) = 0;
    virtual void SetUseAlphaTextureForEnvIntensity(bool on) = 0;
    virtual bool GetUseAlphaTextureForEnvIntensity() const = 0;
    virtual void SetEnvIntensity(float intensity) = 0;
    virtual float GetEnvIntensity() const = 0;
};

}  // namespace NOX
