/*
 * Searches parent chains by name and keeps one table of colour transforms, searched from the
 * front, so repeated lookups of an interface return the same entry.
 */
#include "Main/Screens/Setup/SetupOpacity.h"

#include <strings.h>

#include <deque>

namespace SetupOpacity {

namespace {

// A deque keeps its elements in place while it grows at the end.
std::deque<SUserCXForm>& Table() {
    static std::deque<SUserCXForm> s_aoUserCXForm;
    return s_aoUserCXForm;
}

}  // namespace

bool IsChildrenOf(const CQW_ZCallbackObj* obj, const char* name) {
    if (!obj || !name || !name[0]) return false;
    // Starts at the parent: an object that bears the name itself does not count. Ancestors without
    // a name are stepped over.
    for (const CQW_ZPlacedObj* up = obj->GetParent(); up; up = up->GetParent())
        if (up->GetName() && strcasecmp(up->GetName(), name) == 0) return true;
    return false;
}

SUserCXForm* FindOrAddUserCXForm(CQW_ZCallbackInterface* cb) {
    if (!cb) return nullptr;
    for (SUserCXForm& entry : Table())
        if (entry.poInterface == cb) return &entry;
    SUserCXForm entry;
    entry.poInterface = cb;
    entry.oCXForm.SetIdentity();
    Table().push_back(entry);
    return &Table().back();
}

int GetUserCXFormCount() { return static_cast<int>(Table().size()); }

void ClearOpacityArray() { Table().clear(); }

}  // namespace SetupOpacity
