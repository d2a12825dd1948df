// The interface of the generic-lighting material: the base's operations and those it shares with the
// other generic materials (emissive colour, alpha as specular, texture-coordinate shift,
// techniques). It adds no data.
#pragma once
#include "Engine/Materials/CMaterial.h"

namespace NOX {

class IGenericLightingMaterial : public CMaterial {
public:
    explicit IGenericLightingMaterial(const char* name) : CMaterial(name) {}
    explicit IGenericLightingMaterial(SSerializationPrototype p) : CMaterial(p) {}

    virtual void SetEmissive(const GColor& color, unsigned int pass) = 0;
    virtual void SetAlphaAsSpecular(bool on) = 0;
    virtual bool GetAlphaAsSpecular() const = 0;
    virtual void SetUVShift(float u, float v, unsigned int stage) = 0;
    virtual void GetUVShift(float& u, float& v, unsigned int stage) const = 0;
    virtual void SetUVShiftTimeAnimated(bool on) = 0;
    virtual bool GetUVShiftTimeAnimated() const = 0;
    virtual void SelectTechniqueByName(const GString& name) = 0;
    virtual GColor GetEmissive(unsigned int pass) const = 0;
    virtual int LoadEffect(const GString& name) = 0;
};

}  // namespace NOX
