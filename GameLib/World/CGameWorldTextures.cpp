// The race world's texture look-ups by name, which the car graphics (cars' world) and
// the overlay objects (static world) use.
#include "Core/Hash64.h"
#include "Core/GString.h"
#include "Engine/Render/CWIITexture2d.h"
#include "GameLib/World/CGameStaticWorld.h"
#include "GameLib/World/CGameWorld.h"

namespace NOX {

CWIITexture2d* CGameWorld::FindTexture(const CWorld* world, const GString& name) const {
    if (!world) return nullptr;
    const u64 id = Hash64(name.c_str());
    const CWorldTextureList& textures = *world->GetTextureManager();
    for (unsigned int i = 0; i < textures.GetSize(); ++i) {
        ITexture* texture = textures.GetAt(i);
        if (texture && texture->GetClassId() == CWIITexture2d::kClassId && texture->GetId().GetHash() == id)
            return static_cast<CWIITexture2d*>(texture);
    }
    return nullptr;
}

CWIITexture2d* CGameWorld::FindTextureByName(const GString& name) const { return FindTexture(m_poDynamicWorld, name); }

CWIITexture2d* CGameWorld::FindTextureByNameStaticWorld(const GString& name) const {
    return FindTexture(m_poStaticWorld, name);
}

}  // namespace NOX
