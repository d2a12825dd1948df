/*
 * Runs the class registrations a race needs in one fixed sequence, the platform's first and the
 * game's own world last, keeping no state itself.
 */
#include "GameLib/Race/RaceClasses.h"

#include "Engine/Materials/CMaterialManager.h"
#include "Engine/Runtime/WIIRegistrations.h"
#include "Engine/Scene/CLight.h"
#include "Engine/World/WorldClasses.h"
#include "GameLib/World/CGameWorld.h"

void RegisterRaceClasses() {
    NOX::RegisterPlatformClasses();
    NOX::RegisterLightClasses();
    NOX::RegisterSceneNodeClasses();
    NOX::RegisterWorldClasses();
    NOX::CMaterialManager::RegisterClasses();
    NOX::CGameWorld::Register();
}
