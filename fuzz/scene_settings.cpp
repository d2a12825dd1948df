// A track's ".xge" scene settings of any text, read into a static world: a file the
// reader refuses (answer 0) changes no setting, the layout variants are never read from
// a file, and every string read is whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "GameLib/World/CGameStaticWorld.h"
#include "tests/Support/MemoryFileSystem.h"

namespace {

bool SameAsDefaults(const NOX::SceneEnvParams& p) {
    const NOX::SceneEnvParams d;
    return p.m_sSceneName == d.m_sSceneName && p.m_sSkyFilename == d.m_sSkyFilename && p.m_eClimate == d.m_eClimate &&
           p.m_fNearPlane == d.m_fNearPlane && p.m_fFarPlane == d.m_fFarPlane && p.m_bFogEnable == d.m_bFogEnable &&
           p.m_oFogColor.AsWord() == d.m_oFogColor.AsWord() &&
           p.m_vDynamicSunDirection.x == d.m_vDynamicSunDirection.x;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    TestSupport::MemoryFileSystem fs;
    fs.Put("host:fuzz.xge", data, size);
    NOX::CGameStaticWorld* world = static_cast<NOX::CGameStaticWorld*>(NOX::CGameStaticWorld::Create());
    const int answer = world->ImportSceneEnvParams("host:fuzz.xge");
    const NOX::SceneEnvParams& p = world->GetSceneEnvParams();
    if (answer != 0 && answer != 1) std::abort();
    if (answer == 0 && !SameAsDefaults(p)) std::abort();
    if (p.m_uiTrackVariant != 0 || p.m_uiNumTrackVariants != NOX::SceneEnvParams::kDefaultTrackVariants) std::abort();
    if (p.m_eClimate > NOX::WORLD_CLIMATE_WET) std::abort();
    for (const NOX::GString* s : {&p.m_sSceneName, &p.m_sSkyFilename, &p.m_sSkyEnvFilename, &p.m_sDynSpecFilename}) {
        if (std::strlen(s->c_str()) != static_cast<size_t>(s->Length())) std::abort();
    }
    NOX::Release(world);
    return 0;
}
