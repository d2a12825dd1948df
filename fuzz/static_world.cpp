// Fuzz target of static track worlds read from archive images: the canonical static
// world (fuzz/StaticWorldCanonical.h: a PVS world with locator nodes, a sector and the
// track's scene settings), edited, loaded in place, then used the way the race world
// uses one: its settings read, its sector chosen for a camera, a live static world
// taking its resources.
//
// Input: 4-byte edit records after a first byte, as for the other world targets: flags
// (bit 0: the pointer file rather than the image file; bit 1: cut the file at the offset
// instead of writing a byte), a little-endian 16-bit offset (modulo the file's size), a
// byte value.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Engine/Camera/CCamera.h"
#include "fuzz/FuzzParts.h"
#include "fuzz/StaticWorldCanonical.h"

namespace {

unsigned long Use(NOX::CGameStaticWorld& loaded) {
    const NOX::SceneEnvParams& scene = loaded.GetSceneEnvParams();
    unsigned long sum = scene.m_uiTrackVariant + static_cast<unsigned long>(scene.m_eClimate);
    for (const NOX::GString* s : {&scene.m_sSceneName, &scene.m_sSkyFilename, &scene.m_sSkyEnvFilename,
                                  &scene.m_sDynSpecFilename}) {
        // A string read is whole: its count ends at its zero.
        if (std::strlen(s->c_str()) > static_cast<size_t>(s->Length())) std::abort();
        sum += static_cast<unsigned long>(s->Length());
    }
    loaded.SetRenderSector(NOX::GVector3(0, 0, 0), NOX::GVector3(0, 0, 1));
    sum += static_cast<unsigned long>(loaded.GetCurrentSector() + 1);
    NOX::CGameStaticWorld* live = static_cast<NOX::CGameStaticWorld*>(NOX::CGameStaticWorld::Create());
    live->TransferResources(loaded.GetObjects3dManager(), loaded.GetAlphaObjects3dManager(), loaded.GetMeshManager(),
                            loaded.GetMaterialManager(), loaded.GetTextureManager(), loaded.GetAnimationManager(),
                            loaded.GetAnimatorManager(), nullptr);
    if (NOX::CCamera* camera = loaded.GetPrivateCamera()) {
        NOX::CGrowableArray<const NOX::CObject3d*> visible;
        const unsigned int opaque = live->GetObjects3dManager()->GetSize();
        live->ComputeVisibilityRange(camera, 0, opaque ? opaque - 1 : 0, 0, visible);
        sum += visible.size();
    }
    sum += live->GetOpaqueWorldSpheres().size();
    NOX::Release(live);
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const StaticWorldCanonical::Files canonical = StaticWorldCanonical::Build();
    FuzzParts::LoadEditedRoot<NOX::CWorld, NOX::CGameStaticWorld>(
        data, size, canonical.bin, canonical.ptr, [](NOX::CGameStaticWorld& world) { return Use(world); });
    return 0;
}
