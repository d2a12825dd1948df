#include "Main/Overlay/Hud/CQW_ZOGOLayoutBox.h"

#include <strings.h>

#include "QuibPlayer/Display/CQW_ZPlacedObj.h"

bool CQW_ZOGOLayoutBox::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    // An unnamed box waits for its name rather than taking the first object offered.
    if (!obj || !name || !m_szName[0] || strcasecmp(name, m_szName) != 0 || !SetCallbackObj(obj)) return false;
    obj->SetVisible(false);
    return true;
}
