/*
 * Names and attaches nested groups, and wires view hand-backs; a null group, source or screen is
 * skipped, but Place needs a non-null parent.
 */
#include "Main/Flow/Profiles/ProfileGraph.h"

#include "QuibPlayer/Views/CQW_ZView.h"

namespace ProfileGraph {

CFSMGroup* Place(CFSMState* parent, CFSMGroup* group, const char* name) {
    if (!group) return nullptr;
    group->SetName(name);
    parent->AddState(group);
    return group;
}

void Hand(CFSMState* from, const char* event, CFSMState* screen, const char* name) {
    if (from && screen) from->AddNormalTransitionEx(event, &CQW_ZView::SetTransition, screen, const_cast<char*>(name));
}

}  // namespace ProfileGraph
