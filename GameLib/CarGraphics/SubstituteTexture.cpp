/*
 * Puts one texture into the first slot of a model's own materials, either the one given or one
 * looked up in the world by base and car name.
 */
#include "GameLib/CarGraphics/SubstituteTexture.h"

#include <cstdio>

#include "Core/GString.h"
#include "Engine/Render/CWIITexture2d.h"
#include "Engine/Scene/CModel3d.h"
#include "GameLib/World/CGameWorld.h"
#include "GameLib/World/ObjectMaterials.h"

void SubstituteTexture(NOX::CModel3d* model, const char* base, NOX::CWIITexture2d* texture, NOX::CGameWorld* world,
                       const char* car) {
    if (!model) return;
    if (!texture) {
        if (!world || !base || !car) return;
        char name[128];
        const int n = std::snprintf(name, sizeof name, "%s@%s", base, car);
        // snprintf returns the length it needed, so 128 or more means the name was cut and might
        // match another texture.
        if (n < 0 || n >= static_cast<int>(sizeof name)) return;
        texture = world->FindTextureByName(NOX::GString(name));
        if (!texture) return;
    }
    ForEachOwnMaterial(*model, [texture](NOX::CMaterial& material) { material.SetTexture(texture, 0); });
}
