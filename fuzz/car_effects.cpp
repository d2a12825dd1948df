// A car-effect description pair (".pst", then ".pt", joined by FuzzParts) of any text:
// the wrapper builds a system or nothing, never crashes; a system built holds one free
// flag and one silent emitter for each emitter asked, an affector, and a particle array
// of the budget; running it with every emitter on stays inside that array.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Core/NoxNew.h"
#include "Engine/Particles/CParticleSystem.h"
#include "Engine/Particles/CPointEmitter.h"
#include "Engine/Runtime/WIIRegistrations.h"
#include "GameLib/CarGraphics/NOX_ParticleWrapper.h"
#include "GameLib/World/CGameWorld.h"
#include "IOLib/CQW_IniFile.h"
#include "fuzz/FuzzParts.h"
#include "tests/Support/MemoryFileSystem.h"
#include "tests/Support/RamDriveFiles.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

constexpr unsigned int kEmitters = 3;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    static const bool registered = (NOX::RegisterPlatformClasses(), true);
    (void)registered;
    const std::vector<std::string> parts = FuzzParts::Split(data, size, 2);
    TestSupport::RamDriveFiles::Scope drive;
    drive.Put("f.pst", parts[0]);
    drive.Put("f.pt", parts[1]);
    TestSupport::MemoryFileSystem pictures;
    NOX::CGameWorld* world = NOX_NEW NOX::CGameWorld;
    {
        CQW_IniFile system, type;
        system.Read("f.pst");
        type.Read("f.pt");
        NOX_ParticleWrapper wrapper;
        const eEmittersType kind = static_cast<eEmittersType>(size % EMITTERS_COUNT);
        NOX::CPointEmitter* emitters[kEmitters] = {};
        NOX::CParticleSystem* built = wrapper.InitParticleSystem(kind, world, kEmitters, &system, &type, emitters);
        Require((built != nullptr) == (wrapper.m_oSystems[kind] != nullptr));
        if (built) {
            Require(wrapper.m_oEmitterInUse[kind].size() == kEmitters);
            Require(built->GetAffectors().size() == 1);
            for (unsigned int i = 0; i < kEmitters; ++i) {
                Require(!wrapper.m_oEmitterInUse[kind][i]);
                Require(emitters[i] == built->GetPointEmitters()[i] && !emitters[i]->IsEnabled());
                emitters[i]->SetEnabled(true);
            }
            for (int frame = 1; frame <= 8; ++frame) built->Update(frame * 0.1f, 0.1f);
            wrapper.ResetParticles();
            const NOX::CParticleArray& particles = built->GetSimulationArray();
            for (unsigned long s = 0; s < particles.size(); ++s) Require(particles.IsDead(s));
        }
    }
    NOX::Release(world);
    return 0;
}
