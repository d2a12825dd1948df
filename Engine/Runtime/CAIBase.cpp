#include "Engine/Runtime/CAIBase.h"

namespace NOX {

CAIBase::~CAIBase() {
    if (m_pBehaviour) Release(m_pBehaviour);
}

void CAIBase::SetBehaviour(IBehaviourBase* behaviour) {
    // The new one first: linking the same behaviour again must not destroy it.
    AddRefIfNotNull(behaviour);
    if (m_pBehaviour) Release(m_pBehaviour);
    m_pBehaviour = behaviour;
}

}  // namespace NOX
