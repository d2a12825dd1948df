// A place where a named group is used. Its initial sub-state is the group's root; a
// group event raised inside the group, while it was entered through this place, is
// answered by this place's own transition for that event.
#pragma once
#include "FSMLib/CFSMState.h"

class CFSMGroup : public CFSMState {
public:
    bool IsGroup() override;
    STransition* TranslateGroupEvent(const char* groupEvent) override;
};
