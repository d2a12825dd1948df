// The race's car-effect particle systems: built in the race world while the race loads,
// before any car reserves its emitters, and emptied when the race restarts.
#include <cstdio>

#include "GameLib/CarGraphics/CQW_GraphicsManager.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "IOLib/CQW_IniFile.h"

namespace {

struct SEffect {
    eEmittersType type;
    const char* name;
    int emittersPerCar;
    bool wetOnly;
};

// The effects with a system, in the order they are built. The grass, sparks, debris
// and engine-smoke descriptions build none and are not read.
const SEffect kEffects[] = {
    {EMITTERS_SMOKE, "Smoke", 4, false},
    {EMITTERS_SAND, "Sand", 4, false},
    {EMITTERS_WATER, "Water", 4, true},
    {EMITTERS_EXHAUST, "Exhaust", 2, false},
};

}  // namespace

void CQW_GraphicsManager::LoadParticleSystems() {
    if (!m_poWorld) return;
    bool wet = false;
    if (NumCars() > 0) {
        const CQW_PhysicsComponent* physics = CQW_BaseVehicle::At(m_pVehicles, 0).GetPhysicsComponent();
        const CAbsRace* race = physics ? physics->GetRace() : nullptr;
        wet = race && race->GetSettings() && race->GetSettings()->m_bWet;
    }
    for (const SEffect& effect : kEffects) {
        // A race loaded again keeps the systems it has.
        if ((effect.wetOnly && !wet) || m_oParticleWrapper.GetSystem(effect.type)) continue;
        char name[64];
        CQW_IniFile system;
        CQW_IniFile particle;
        // An unread file gives the defaults of its keys.
        std::snprintf(name, sizeof name, "Gfx\\CarEffects\\%s.pst", effect.name);
        system.Read(name);
        std::snprintf(name, sizeof name, "Gfx\\CarEffects\\%s.pt", effect.name);
        particle.Read(name);
        m_oParticleWrapper.InitParticleSystem(effect.type, m_poWorld,
                                              static_cast<unsigned int>(NumCars() * effect.emittersPerCar), &system,
                                              &particle, nullptr);
    }
}

void CQW_GraphicsManager::Reset() { m_oParticleWrapper.ResetParticles(); }
