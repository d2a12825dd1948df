// The interface of the particle material: the base's operations and what a particle
// system hands its material (its particle arrays, a palette count, a softness). It adds
// no data.
#pragma once
#include "Core/GVector4.h"
#include "Engine/Materials/CMaterial.h"

namespace NOX {

// How an effect is made from a file; the console makes none.
enum eCreateEffectMode {
    eCREATEEFFECT_DEFAULT = 0,
};

class IParticleMaterial : public CMaterial {
public:
    explicit IParticleMaterial(const char* name) : CMaterial(name) {}
    explicit IParticleMaterial(SSerializationPrototype p) : CMaterial(p) {}

    virtual void SetPositionPalette(const GVector4* positions) = 0;
    virtual void SetScalePalette(const GVector4* scales) = 0;
    virtual void SetColorPalette(const GVector4* colors) = 0;
    virtual void SetNumberOfPalette(unsigned int count) = 0;
    // The interface's own: does nothing.
    virtual void SetParticleSoftness(float) {}
    virtual void SelectTechniqueByName(const GString& name) = 0;
    virtual int LoadEffect(const GString& name, eCreateEffectMode mode) = 0;
};

}  // namespace NOX
