/*
 * Reapplies the focused state every frame, even when the object has no navigation manager; an
 * object that is not a navigation object is left alone.
 */
#include "Main/FrontEnd/CDUX_ZCBMouseFocused.h"

#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"

void CDUX_ZCBMouseFocused::Frame(float) {
    CQW_ZNavigationObj* nav = dynamic_cast<CQW_ZNavigationObj*>(m_poObj);
    if (!nav) return;
    CQW_ZNavigationMng* navigation = nav->GetNavigationMng();
    if (navigation && navigation->GetFocus() == nav) return;
    if (nav->GetState() == eBUTTON_PRESSED) return;
    nav->SetState(eBUTTON_FOCUSED);
}
