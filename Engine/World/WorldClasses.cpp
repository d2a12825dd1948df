/*
 * Fills the registries so that a generic world can be created by class id and the classes held in
 * world archives can be found by theirs. The camera registers itself first; each other registry is
 * fetched once and passed over when it does not exist. No id is tested for an earlier entry here.
 */
#include "Engine/World/WorldClasses.h"

#include "Core/CSerializationRegistry.h"
#include "Core/TRegistry.h"
#include "Core/TSingleton.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/World/CGenericWorld.h"
#include "Engine/Sound/CSoundManager.h"
#include "Engine/Sound/CVideoManager.h"

namespace NOX {

namespace {

// Class ids of the texture and material lists in world archives.
constexpr u32 kTextureListClassId = 0x0D5EB885u;
constexpr u32 kMaterialListClassId = 0x4F162F14u;

}  // namespace

void RegisterWorldClasses() {
    CCamera::Register();
    if (TRegistry<CWorld>* worlds = TRegistry<CWorld>::GetInstance()) {
        worlds->Register(CGenericWorld::kClassId, &CGenericWorld::Create);
    }
    if (CSerializationRegistry* stored = TSingleton<CSerializationRegistry>::GetInstance()) {
        // The two lists are typedefs of a template, so their ids are constants of this file;
        // changing one would part it from archives already written.
        stored->Register<CWorldMaterialList>(kMaterialListClassId);
        stored->Register<CWorldTextureList>(kTextureListClassId);
        stored->Register<CAnimationManager>(CAnimationManager::kClassId);
        stored->Register<CAnimatorManager>(CAnimatorManager::kClassId);
        stored->Register<CGenericWorld>(CGenericWorld::kClassId);
        stored->Register<CSoundManager>(CSoundManager::kClassId);
        stored->Register<CVideoManager>(CVideoManager::kClassId);
    }
}

}  // namespace NOX
