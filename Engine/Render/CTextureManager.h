// Creation of textures (2D textures, the depth stencil, the display buffers) by class
// id, through the texture registry.
#pragma once
#include "Engine/Render/ITexture.h"

namespace NOX {

class CTextureManager {
public:
    // A texture of the class registered under classId, with one reference that is the
    // caller's; null for a class id nobody registered or when there is no memory.
    static ITexture* Create(unsigned int classId);
};

}  // namespace NOX
