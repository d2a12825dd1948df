/*
 * Creates numbered post effects through the class registry and finds them again by number. Create
 * fills the list and the index together, and FindEffect reads only the index.
 */
#include "Engine/Runtime/AfterFXManager.h"

#include "Core/TRegistry.h"

namespace NOX {

u32 g_uiAfterFXManagerID = 0;
u32 g_uiAfterFXID = 0;

AfterFXManager::AfterFXManager() : m_uiManagerNumber(g_uiAfterFXManagerID++) {}

AfterFXManager::~AfterFXManager() {}

AfterFXBase* AfterFXManager::Create(u32 classId) {
    TRegistry<AfterFXBase>* registry = TRegistry<AfterFXBase>::GetInstance();
    TRegistry<AfterFXBase>::CreateFunc create = registry ? registry->GetCreateFunc(classId) : nullptr;
    if (!create) return nullptr;
    AfterFXBase* effect = create();
    if (!effect) return nullptr;
    effect->SetEffectNumber(g_uiAfterFXID++);
    Add(effect);
    // Add has already run: with two effects listed before, the size is now 3 and the new position
    // is 2.
    m_Index[effect->GetEffectNumber()] = GetSize() - 1;
    return effect;
}

long AfterFXManager::FindEffect(u32 effectNumber) const {
    EffectIndex::const_iterator it = m_Index.find(effectNumber);
    return it == m_Index.end() ? -1 : static_cast<long>(it->second);
}

}  // namespace NOX
