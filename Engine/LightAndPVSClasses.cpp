/*
 * Registers the light classes and CPVSWorld through one call.
 */
#include "Engine/LightAndPVSClasses.h"

#include "Engine/CLight.h"
#include "Engine/CPVSWorld.h"

namespace NOX {

void RegisterLightAndPVSClasses() {
    RegisterLightClasses();
    CPVSWorld::Register();
}

}  // namespace NOX
