/*
 * Hides the flag each frame while it has a car and is active, in place of the base class's
 * pulsing, fading and placement.
 */
#include "Main/Overlay/Widgets/CQW_ZOGO_RPGFadingFlag.h"

#include <cstring>
#include <strings.h>

CQW_ZOGO_RPGFadingFlag::CQW_ZOGO_RPGFadingFlag() {
    SetActive(true);
    SetName("");
}

void CQW_ZOGO_RPGFadingFlag::SetName(const char* name) {
    std::strncpy(m_szName, name ? name : "", kNameSize - 1);
    m_szName[kNameSize - 1] = '\0';
}

bool CQW_ZOGO_RPGFadingFlag::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    if (!obj || !name) return false;
    // An empty name matches nothing, and the flag's own object must be bound before objects inside
    // it are accepted.
    if (m_szName[0] && strcasecmp(name, m_szName) == 0) return SetCallbackObj(obj);
    if (!m_poObj || !CQW_ZOGO_Bar::IsInside(obj, m_poObj)) return false;
    return GetBar().RegisterObj(obj, name);
}

void CQW_ZOGO_RPGFadingFlag::Frame(float) {
    if (HasData() && IsActive()) SetVisible(false);
}
