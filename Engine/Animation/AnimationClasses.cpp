/*
 * Fills three registries, each reached through its own singleton and skipped when that is null.
 * The scene-node and technique registries map a class id to a Create function, while the archive's
 * registry is given the type itself. Each entry is preceded by an IsRegistered test, so calling
 * this again adds nothing.
 */
#include "Engine/Animation/AnimationClasses.h"

#include "Core/CSerializationRegistry.h"
#include "Core/TRegistry.h"
#include "Engine/Animation/CAnimation.h"
#include "Engine/Animation/CBone.h"
#include "Engine/Animation/CDefaultBTechnique.h"
#include "Engine/Animation/CSkeleton.h"

namespace NOX {

namespace {

template <class T>
void Store(CSerializationRegistry* stored) {
    // T must provide kClassId; the null test here spares the caller one per class.
    if (stored && !stored->IsRegistered(T::kClassId)) stored->Register<T>(T::kClassId);
}

}  // namespace

void RegisterAnimationClasses() {
    TRegistry<CObject3d>* nodes = TRegistry<CObject3d>::GetInstance();
    if (nodes && !nodes->IsRegistered(CBone::kClassId)) nodes->Register(CBone::kClassId, &CBone::Create);
    TRegistry<CAnimator::IBTechnique>* techniques = TRegistry<CAnimator::IBTechnique>::GetInstance();
    if (techniques && !techniques->IsRegistered(CAnimator::CDefaultBTechnique::kClassId)) {
        techniques->Register(CAnimator::CDefaultBTechnique::kClassId, &CAnimator::CDefaultBTechnique::Create);
    }
    CSerializationRegistry* stored = TSingleton<CSerializationRegistry>::GetInstance();
    Store<CBone>(stored);
    Store<CSkeleton>(stored);
    Store<CAnimation>(stored);
    Store<CAnimator>(stored);
    Store<CAnimator::CDefaultBTechnique>(stored);
}

}  // namespace NOX
