/*
 * Binds a bar and its three pictures to movie objects and stretches the pictures along x. The
 * bar's own object has to register before its pictures, which are accepted only from inside it.
 */
#include "Main/Overlay/Widgets/CQW_ZOGO_Bar.h"

#include <strings.h>

#include "QuibPlayer/Display/CQW_ZPlacedObj.h"

CQW_ZOGO_Bar::CQW_ZOGO_Bar(const char* name, const char* maxName, const char* notAvailName, const char* currentName)
    : CQW_ZFrameInterface(name) {
    m_oMax.SetName(maxName);
    m_oNotAvail.SetName(notAvailName);
    m_oCurrent.SetName(currentName);
}

CQW_ZOGO_Bar::~CQW_ZOGO_Bar() {
    // The hooks are cleared only while they still point here, so another widget that has taken the
    // object over keeps its own.
    if (m_poObj && m_poObj->GetCallbackInterface() == this) m_poObj->SetHooks(nullptr, nullptr, nullptr);
}

void CQW_ZOGO_Bar::SetSize(float fraction, int which) {
    if (which < 0 || which >= kPictures) return;
    if (fraction > 1.0f) fraction = 1.0f;
    NOX::GMatrix2D m;
    m.m[0][0] = fraction;
    GetPicture(which).SetUserMatrix(m);
}

// Walks up the parents, so an object does not count as inside itself.
bool CQW_ZOGO_Bar::IsInside(const CQW_ZPlacedObj* obj, const CQW_ZPlacedObj* ancestor) {
    if (!obj || !ancestor) return false;
    for (const CQW_ZPlacedObj* p = obj->GetParent(); p; p = p->GetParent())
        if (p == ancestor) return true;
    return false;
}

bool CQW_ZOGO_Bar::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    if (!obj || !name) return false;
    if (strcasecmp(name, m_szName) == 0) return SetCallbackObj(obj);
    if (!IsInside(obj, m_poObj)) return false;
    return m_oNotAvail.SetCallbackObj(obj) || m_oMax.SetCallbackObj(obj) || m_oCurrent.SetCallbackObj(obj);
}
