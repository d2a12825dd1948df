/*
 * Makes scene nodes by looking up a create function under a class id, and fills the registries
 * used for that and for serialization. RegisterSceneNodeClasses has to run before Create can find
 * the class it enters.
 */
#include "Engine/Scene/CObjects3dManager.h"

#include "Core/CLog.h"
#include "Core/CSerializationRegistry.h"
#include "Engine/Scene/CNullObject.h"

namespace NOX {

CObject3d* CObjects3dManager::Create(u32 classId) {
    TRegistry<CObject3d>* registry = TRegistry<CObject3d>::GetInstance();
    TRegistry<CObject3d>::CreateFunc create = registry ? registry->GetCreateFunc(classId) : nullptr;
    if (!create) {
        CLog::OnConsole("CObjects3dManager: no scene node class under id 0x%08X\n", classId);
        return nullptr;
    }
    // May still be null when memory runs out; only an unknown id is logged.
    return create();
}

void RegisterSceneNodeClasses() {
    TRegistry<CObject3d>* nodes = TRegistry<CObject3d>::GetInstance();
    CSerializationRegistry* stored = TSingleton<CSerializationRegistry>::GetInstance();
    if (nodes) nodes->Register(CNullObject::kClassId, &CNullObject::Create);
    if (stored) {
        stored->Register<CNullObject>(CNullObject::kClassId);
        stored->Register<CObjects3dManager>(CObjects3dManager::kClassId);
    }
}

}  // namespace NOX
