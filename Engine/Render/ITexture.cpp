/*
 * Holds the shared bodies of the texture interfaces, whose Serialize calls pass down to Object's.
 */
#include "Engine/Render/ITexture.h"

#include "Engine/Render/IDepthStencil.h"
#include "Engine/Render/IDisplayBuffer.h"
#include "Engine/Render/ITexture2d.h"

namespace NOX {

ITexture::~ITexture() {}

unsigned int ITexture::Serialize(GArchive& archive) { return Object::Serialize(archive); }

// Writes through neither pointer, so the caller's values stay as they were.
void ITexture2d::GetPrivateData(void*, unsigned int*) const {}

IDepthStencil::~IDepthStencil() {}

unsigned int IDepthStencil::Serialize(GArchive& archive) { return ITexture::Serialize(archive); }

IDisplayBuffer::~IDisplayBuffer() {}

unsigned int IDisplayBuffer::Serialize(GArchive& archive) { return ITexture::Serialize(archive); }

}  // namespace NOX
