/*
 * Binds a movie object and the picture inside it, then scales that picture each frame by the
 * fraction a subclass returns from Value(). Binding runs from the outside in, and Frame limits the
 * fraction before storing it in the picture's user matrix.
 */
#include "Main/Overlay/Hud/CQW_ZOGOImageBar.h"

#include <strings.h>

#include "Main/Overlay/Widgets/CQW_ZOGO_Bar.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"

CQW_ZOGOImageBar::CQW_ZOGOImageBar(const char* name, const char* barName)
    : CQW_ZOGO_GenericChallengeObject(name, false), m_poCar(nullptr), m_bShown(true), m_fTarget(1.0f) {
    m_oBar.SetName(barName);
}

bool CQW_ZOGOImageBar::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    if (!obj || !name) return false;
    if (strcasecmp(name, m_szName) == 0 && SetCallbackObj(obj)) {
        if (!m_bInUse) {
            obj->SetVisible(false);
            obj->SetEnabled(false);
        }
        return true;
    }
    // The outer object must be bound first; until then a picture is refused, since nothing can be
    // tested as lying inside it.
    if (!m_poObj || !CQW_ZOGO_Bar::IsInside(obj, m_poObj)) return false;
    return m_oBar.SetCallbackObj(obj);
}

void CQW_ZOGOImageBar::Frame(float) {
    CQW_ZPlacedObj* bar = m_oBar.GetCallbackObj();
    if (bar) bar->SetVisible(m_bShown);
    ShowObject(m_bShown);
    if (!m_bShown) return;
    float v = Value();
    // NaN fails both tests and would stay: an undefined fraction draws an empty bar.
    if (!(v > 0.0f)) v = 0.0f;
    if (v > 1.0f) v = 1.0f;
    // Only the x scale is set, so 0.25 draws a quarter of the width; GetFraction reads the same
    // cell back.
    NOX::GMatrix2D m;
    m.m[0][0] = v;
    m_oBar.SetUserMatrix(m);
}
