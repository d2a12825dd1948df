// What the generic materials (unlit, lit and skinned-lit) have in common beyond the base:
// emissive colour, alpha as specular, texture-coordinate shift, techniques and effects.
// Each of them has an interface of its own over this one; none adds data.
#pragma once
#include "Engine/Materials/CMaterial.h"

namespace NOX {

class IGenericMaterialCommon : public CMaterial {
public:
    explicit IGenericMaterialCommon(const char* name) : CMaterial(name) {}
    explicit IGenericMaterialCommon(SSerializationPrototype p) : CMaterial(p) {}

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
