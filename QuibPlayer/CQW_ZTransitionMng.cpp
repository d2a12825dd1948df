/*
 * Fills in a transition request.
 */
#include "QuibPlayer/CQW_ZTransitionMng.h"

#include <cstring>

void CQW_ZTransitionMng::SQW_ZTransition::Set(const char* name, EQW_ZPriority priority, CQW_ZPlacedObj* object) {
    std::strncpy(szName, name ? name : "", kNameSize - 1);
    // strncpy writes no terminator when the name has 23 characters or more.
    szName[kNameSize - 1] = '\0';
    ePriority = priority;
    poObject = object;
    bActive = 0;
    iDecision = -1;
}
