// The interface of the dual-pass material: the base's operations, alpha as specular, the
// texture-coordinate shift and the techniques. It adds no data.
#pragma once
#include "Engine/Materials/CMaterial.h"

namespace NOX {

class IDualPassMaterial : public CMaterial {
public:
    explicit IDualPassMaterial(const char* name) : CMaterial(name) {}
    explicit IDualPassMaterial(SSerializationPrototype p) : CMaterial(p) {}

    virtual void SetAlphaAsSpecular(bool on) = 0;
    virtual bool GetAlphaAsSpecular() const = 0;
    virtual void SetUVShift(float u, float v, unsigned int stage) = 0;
    virtual void GetUVShift(float& u, float& v, unsigned int stage) const = 0;
    virtual void SetUVShiftTimeAnimated(bool on) = 0;
    virtual bool GetUVShiftTimeAnimated() const = 0;
    virtual void SelectTechniqueByName(const GString& name) = 0;
    virtual int LoadEffect(const GString& name) = 0;
};

}  // namespace NOX
