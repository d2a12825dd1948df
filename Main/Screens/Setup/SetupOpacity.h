// What the set-up screens need of the menu player's placed objects beyond its own
// interface: whether an object lies inside one of a given name, and the shared table of
// user colour transforms through which the screens fade single objects (one entry per
// callback interface; the player keeps a pointer to the entry's transform, so entries
// never move: the table grows in blocks that stay where they are).
#pragma once
#include "QuibPlayer/Display/CQW_ZCXForm.h"
#include "QuibPlayer/Views/CQW_ZCallbackObj.h"

class CQW_ZCallbackInterface;

namespace SetupOpacity {

// True when a placed object of that name (case ignored) is among the object's
// ancestors; false for an empty name.
bool IsChildrenOf(const CQW_ZCallbackObj* obj, const char* name);

struct SUserCXForm {
    CQW_ZCallbackInterface* poInterface;
    CQW_ZCXForm oCXForm;
};
// The entry of that interface, appended with the identity transform when missing; null
// for a null interface.
SUserCXForm* FindOrAddUserCXForm(CQW_ZCallbackInterface* cb);
int GetUserCXFormCount();
// Forgets every entry (the objects keep the transforms they were given until their
// screen closes).
void ClearOpacityArray();

}  // namespace SetupOpacity
