/*
 * Packs the number into the pointer the state's own extended transitions take; a null state makes
 * the call do nothing, so a graph can be wired around it.
 */
#include "Main/Flow/Menus/HubGraph.h"

namespace HubGraph {

void GoEx(CFSMState* from, const char* event, CFSMState::GuardEx guard, intptr_t param, CFSMState* to) {
    if (from && to) from->AddNormalTransitionEx(event, guard, to, Param(param));
}

void ExitEx(CFSMState* from, const char* event, CFSMState::GuardEx guard, intptr_t param, const char* groupEvent) {
    if (from) from->AddGroupTransitionEx(event, guard, groupEvent, Param(param));
}

}  // namespace HubGraph
