// The depth (and stencil) surface a frame is drawn with.
#pragma once
#include "Engine/Render/ITexture.h"

namespace NOX {

class IDepthStencil : public ITexture {
public:
    ~IDepthStencil() override;
    // The interface's part of the archive walk: the object header.
    unsigned int Serialize(GArchive& archive) override;

    // A surface of its own; 1 on success.
    virtual int Initialize(unsigned int width, unsigned int height, unsigned int levels, eTEXTUREFORMAT format,
                           eMultisampleType multisample, CRenderDevice* device) = 0;
    // A surface shaped like another texture.
    virtual int Initialize(const ITexture* like, eTEXTUREFORMAT format) = 0;
    // The device's own depth surface.
    virtual int Initialize(CRenderDevice* device) = 0;
    virtual void Uninitialize() = 0;
    virtual unsigned int GetDepthBufferBits() const = 0;
    virtual unsigned int GetStencilBufferBits() const = 0;
};

}  // namespace NOX
