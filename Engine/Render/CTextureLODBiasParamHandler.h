// Tunes a texture's LOD bias: each action first gives the texture the bias it holds
// (when the texture answers one), then moves the held value.
#pragma once
#include "Engine/Base/GParamHandler.h"

namespace NOX {

class ITexture;

class CTextureLODBiasParamHandler : public GParamHandlerGReal {
public:
    CTextureLODBiasParamHandler(ITexture* texture, float minimum, float maximum, float step);

    void incAction(unsigned int index) override;
    void decAction(unsigned int index) override;
    void analogAction(float a, float b, float c, float d, unsigned int index) override;

    float GetBias() const { return m_fBias; }

private:
    // True when the texture answers a real bias; it then receives the held one.
    bool Apply();

    ITexture* m_pTexture;
    float m_fBias;
};

}  // namespace NOX
