/*
 * Marks a state as a group and answers group events from its own transitions.
 */
#include "FSMLib/CFSMGroup.h"

bool CFSMGroup::IsGroup() { return true; }

CFSMState::STransition* CFSMGroup::TranslateGroupEvent(const char* groupEvent) { return GetTransition(groupEvent); }
