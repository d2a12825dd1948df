#include "Main/FrontEnd/CDUX_ZOSubMenu.h"

#include "Main/FrontEnd/CDUX_ZView.h"

CDUX_ZOSubMenu::CDUX_ZOSubMenu(CDUX_ZView* view, unsigned int id) : m_poView(view), m_uiId(id) {
    if (view) view->AddSubMenu(this);
}
