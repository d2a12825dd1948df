// What the two materials that layer a second texture over the first share: two ambient
// and two diffuse colours at the front of the record, two textures and a cull mode
// (kept by the class, where its record has them: m_apTextures, m_eCullMode), and the
// setters and getters that work on them, indexed 0 or 1. Any other index is ignored by
// the setters and reads as null or black.
//
// The colours are the record's first fields after the base material; the class's own
// fields follow them.
#pragma once
#include "Core/GArchive.h"
#include "Core/GColor.h"
#include "Core/GString.h"
#include "Engine/Materials/CMaterial.h"
#include "Engine/Render/ITexture.h"

namespace NOX {

template <class Derived, class Interface>
class TWIITwoLayerMaterial : public Interface {
public:
    // These take a fresh configuration id.
    void SetTexture(const ITexture* texture, unsigned int index) override {
        if (index > 1) return;
        const ITexture*& slot = Self().m_apTextures[index];
        AddRefIfNotNull(texture);
        Release(slot);
        slot = texture;
        this->TakeFreshCfgID();
    }
    void SetAmbient(const GColor& color, unsigned int index) override {
        if (index > 1) return;
        m_aAmbient[index] = color;
        this->TakeFreshCfgID();
    }
    void SetDiffuse(const GColor& color, unsigned int index) override {
        if (index > 1) return;
        m_aDiffuse[index] = color;
        this->TakeFreshCfgID();
    }
    // Stores nothing; takes a fresh configuration id.
    void SetSpecular(const GColor&, unsigned int) override { this->TakeFreshCfgID(); }
    // Stored for the next set-up; no fresh id.
    void SetCullMode(eCullMode mode, unsigned int) override { Self().m_eCullMode = mode; }

    const ITexture* GetTexture(unsigned int index) const override {
        return index <= 1 ? Self().m_apTextures[index] : nullptr;
    }
    GColor GetAmbient(unsigned int index) const override { return index <= 1 ? m_aAmbient[index] : GColor(0, 0, 0, 0); }
    GColor GetDiffuse(unsigned int index) const override { return index <= 1 ? m_aDiffuse[index] : GColor(0, 0, 0, 0); }
    // Nothing kept: black, and a power of -1.0.
    GColor GetSpecular(unsigned int) const override { return GColor(0, 0, 0, 0); }
    float GetSpecularPower(unsigned int) const override { return -1.0f; }
    eCullMode GetCullMode(unsigned int) const override { return Self().m_eCullMode; }
    // There is no effect file to load.
    int LoadEffect(const GString&) override { return 1; }

protected:
    // Black ambient and white diffuse colours.
    template <class Base>
    explicit TWIITwoLayerMaterial(Base base)
        : Interface(base),
          m_aAmbient{GColor(0, 0, 0, 255), GColor(0, 0, 0, 255)},
          m_aDiffuse{GColor(255, 255, 255, 255), GColor(255, 255, 255, 255)} {}

    // The walk over the colours, first in the class's record.
    unsigned int WalkColours(GArchive& archive) {
        unsigned int total = archive.DeserializeMemory(m_aAmbient[0], 2);
        total += archive.DeserializeMemory(m_aDiffuse[0], 2);
        return total;
    }
    // The start of the class's Copy: a destination of another class gets the base part
    // and the answer null (the copy fails); otherwise both textures are shared with it
    // (one reference more each) with the base part and the colours, and it is answered
    // for the class to copy the rest.
    Derived* CopyLayersTo(CMaterial& destination) const {
        CMaterial::Copy(destination);
        if (destination.GetClassId() != Derived::kClassId) return nullptr;
        Derived& target = static_cast<Derived&>(destination);
        for (int i = 0; i < 2; ++i) {
            AddRefIfNotNull(Self().m_apTextures[i]);
            Release(target.m_apTextures[i]);
            target.m_apTextures[i] = Self().m_apTextures[i];
            target.m_aAmbient[i] = m_aAmbient[i];
            target.m_aDiffuse[i] = m_aDiffuse[i];
        }
        return &target;
    }

    GColor m_aAmbient[2];
    GColor m_aDiffuse[2];

private:
    Derived& Self() { return static_cast<Derived&>(*this); }
    const Derived& Self() const { return static_cast<const Derived&>(*this); }
};

}  // namespace NOX
