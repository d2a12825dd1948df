#include "Engine/CMaterialManager.h"

#include "Core/TRegistry.h"
#include "Engine/CWIISkinningLightingMaterial.h"

namespace NOX {

namespace {

// The console's material classes are known wherever materials are made by class id
// (start-up enters them again, WIIInitialize).
struct SMaterialRegistration {
    SMaterialRegistration() { CWIISkinningLightingMaterial::Register(); }
};
SMaterialRegistration s_MaterialRegistration;

}  // namespace

CMaterial* CMaterialManager::Create(u32 classId, eMaterialPipeline) {
    TRegistry<CMaterial>* registry = TRegistry<CMaterial>::GetInstance();
    if (!registry) return nullptr;
    TRegistry<CMaterial>::CreateFunc create = registry->GetCreateFunc(classId);
    return create ? create() : nullptr;
}

}  // namespace NOX
