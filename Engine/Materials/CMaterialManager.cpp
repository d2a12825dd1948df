/*
 * Enters six console material classes in the registries and makes materials from their class ids.
 * A file-scope object calls RegisterClasses during static initialisation. Create then fetches the
 * creation function stored under an id and calls it, and gives null when there is no registry or
 * no function for that id.
 */
#include "Engine/Materials/CMaterialManager.h"

#include "Core/TRegistry.h"
#include "Engine/Materials/CWIIDualPassMaterial.h"
#include "Engine/Materials/CWIIGenericLightingMaterial.h"
#include "Engine/Materials/CWIIGenericMaterial.h"
#include "Engine/Materials/CWIIParticleMaterial.h"
#include "Engine/Materials/CWIISkinningLightingMaterial.h"
#include "Engine/Materials/CWIISphereEnvMaterial.h"

namespace NOX {

namespace {

// The console's material classes are known wherever materials are made by class id
// (start-up enters them again, WIIInitialize).
struct SMaterialRegistration {
    SMaterialRegistration() { CMaterialManager::RegisterClasses(); }
};
SMaterialRegistration s_MaterialRegistration;

}  // namespace

void CMaterialManager::RegisterClasses() {
    // A new material class needs a line here too, or Create finds nothing under its id.
    CWIIGenericMaterial::Register();
    CWIIGenericLightingMaterial::Register();
    CWIISkinningLightingMaterial::Register();
    CWIIDualPassMaterial::Register();
    CWIISphereEnvMaterial::Register();
    CWIIParticleMaterial::Register();
}

CMaterial* CMaterialManager::Create(u32 classId, eMaterialPipeline) {
    TRegistry<CMaterial>* registry = TRegistry<CMaterial>::GetInstance();
    if (!registry) return nullptr;
    TRegistry<CMaterial>::CreateFunc create = registry->GetCreateFunc(classId);
    return create ? create() : nullptr;
}

}  // namespace NOX
