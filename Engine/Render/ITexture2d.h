// A 2D texture: built empty for a size and format, read from a texture file, or taken
// from an archive. The console's texture class implements it.
#pragma once
#include "Engine/Render/ITexture.h"

namespace NOX {

class ITexture2d : public ITexture {
public:
    // Builds an empty texture; 1 on success. The palette format, memory pool, the two
    // words and the multisample type are for other back ends.
    virtual int Initialize(unsigned int width, unsigned int height, unsigned int mipLevels, eTEXTUREFORMAT format,
                           ePALETTEFORMAT paletteFormat, eTEXTUREMEMPOOL pool, unsigned int usage,
                           unsigned int filter, eMultisampleType multisample) = 0;
    // Reads a texture file; 1 on success, -1 on failure.
    virtual int InitializeFromFile(const GString& fileName, const GString& textureName, unsigned int usage,
                                   eTEXTUREMEMPOOL pool, unsigned int filter) = 0;
    virtual int SaveToFile(const GString& fileName) = 0;
    // Gives the texture's memory back.
    virtual void Uninitialize() = 0;
    // Back-end data of the texture; the interface's version gives nothing.
    virtual void GetPrivateData(void* data, unsigned int* size) const;
};

}  // namespace NOX
