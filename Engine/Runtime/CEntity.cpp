/*
 * Swaps an entity's AI object, referencing the new one before releasing the old.
 */
#include "Engine/Runtime/CEntity.h"

namespace NOX {

CEntity::~CEntity() {
    if (m_pAI) Release(m_pAI);
}

void CEntity::SetAI(CAIBase* ai) {
    AddRefIfNotNull(ai);
    if (m_pAI) Release(m_pAI);
    m_pAI = ai;
}

}  // namespace NOX
