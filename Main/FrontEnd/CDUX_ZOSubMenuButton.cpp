/*
 * Lets the base class claim the object first, then keeps the interface of an arrow matched by name
 * without regard to case and bars a navigable arrow from the focus.
 */
#include "Main/FrontEnd/CDUX_ZOSubMenuButton.h"

#include <strings.h>

#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"

bool CDUX_ZOSubMenuButton::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    if (!CDUX_MultiObjBtn::RegisterObj(obj, name)) return false;
    CQW_ZCallbackInterface** arrow = nullptr;
    if (strcasecmp(name, "BTN_dx") == 0) arrow = &m_poRightArrow;
    if (strcasecmp(name, "BTN_sx") == 0) arrow = &m_poLeftArrow;
    if (arrow) {
        *arrow = obj->GetCallbackInterface();
        if (CQW_ZNavigationObj* nav = dynamic_cast<CQW_ZNavigationObj*>(obj)) nav->SetCanHaveFocus(false);
    }
    return true;
}
