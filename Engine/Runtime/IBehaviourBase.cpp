/*
 * Base answers for behaviours; the update flag is only stored here, for callers to test.
 */
#include "Engine/Runtime/IBehaviourBase.h"

namespace NOX {

int IBehaviourBase::ExecuteCommand(const char*, void*) { return 0; }

void IBehaviourBase::EnableUpdate(bool enable) { m_bUpdateEnabled = enable; }

bool IBehaviourBase::IsUpdateEnabled() const { return m_bUpdateEnabled; }

}  // namespace NOX
