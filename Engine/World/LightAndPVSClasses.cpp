/*
 * Hands registration on to the light classes' function, then to the world class's own.
 */
#include "Engine/World/LightAndPVSClasses.h"

#include "Engine/Scene/CLight.h"
#include "Engine/World/CPVSWorld.h"

namespace NOX {

void RegisterLightAndPVSClasses() {
    RegisterLightClasses();
    CPVSWorld::Register();
}

}  // namespace NOX
