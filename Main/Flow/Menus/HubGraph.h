// What the hub and the top-level graph add to the save groups' builder: transitions with
// an extended guard and its parameter (a menu mode, or a race-end test's clearing switch),
// and group exits, each added only when its ends exist.
#pragma once
#include <cstdint>

#include "FSMLib/CFSMState.h"

namespace HubGraph {

// The parameter an extended guard is given: a number carried in the pointer.
inline void* Param(intptr_t value) { return reinterpret_cast<void*>(value); }

// event [ex guard with param] -> to
void GoEx(CFSMState* from, const char* event, CFSMState::GuardEx guard, intptr_t param, CFSMState* to);
// event [ex guard with param] -> out of the group as groupEvent
void ExitEx(CFSMState* from, const char* event, CFSMState::GuardEx guard, intptr_t param, const char* groupEvent);

}  // namespace HubGraph
