/*
 * Finds a track model by name hash and switches a model's hidden flag. The search runs through the
 * hierarchy under a given root or, without one, over the static world's top-level objects.
 */
#include "GameLib/World/SceneSearch.h"

#include "Core/Hash64.h"
#include "Core/TManager.h"
#include "Engine/Scene/CModel3d.h"
#include "Engine/Scene/ForEachInHierDepthFirst.h"
#include "GameLib/World/CGameStaticWorld.h"
#include "GameLib/World/CGameWorld.h"

NOX::CModel3d* __NOX__FindStaticModel(NOX::CWorld* world, const char* name, NOX::CModel3d* root) {
    if (!name) return nullptr;
    const NOX::HasTypeAndName model(NOX::CModel3d::kClassId, NOX::Hash64(name));
    NOX::CObject3d* found = nullptr;
    if (root) {
        found = NOX::FindInHierDepthFirst(root, model);
    } else {
        NOX::CGameWorld* race = dynamic_cast<NOX::CGameWorld*>(world);
        NOX::CGameStaticWorld* track = race ? race->GetStaticWorld() : nullptr;
        if (track) found = track->GetObjects3dManager()->Find(model);
    }
    // The cast holds because the predicate asks for CModel3d's class id; null passes through.
    return static_cast<NOX::CModel3d*>(found);
}

void __NOX__ModelSetHidden(NOX::CModel3d* model, bool hidden) {
    if (!model) return;
    // The second argument is the mask of bits to keep: flags 6 become 7 when hidden, and 7 becomes
    // 6 when shown.
    if (hidden) model->SetFlags(NOX::eObject3dHidden, ~0u);
    else model->SetFlags(0, ~static_cast<u32>(NOX::eObject3dHidden));
}
