/*
 * Makes particle systems and point emitters creatable by class id. An id already present keeps its
 * create function, so a repeated call changes nothing, and without a registry nothing is done.
 */
#include "Engine/Particles/ParticleClasses.h"

#include "Core/TRegistry.h"
#include "Engine/Particles/CParticleSystem.h"
#include "Engine/Particles/CPointEmitter.h"

namespace NOX {

void RegisterParticleClasses() {
    TRegistry<CObject3d>* registry = TRegistry<CObject3d>::GetInstance();
    if (!registry) return;
    if (!registry->IsRegistered(CParticleSystem::kClassId)) {
        registry->Register(CParticleSystem::kClassId, &CParticleSystem::Create);
    }
    if (!registry->IsRegistered(CPointEmitter::kClassId)) registry->Register(CPointEmitter::kClassId, &CPointEmitter::Create);
}

}  // namespace NOX
