/*
 * Keeps a table of interfaces by state and sub-object. Adding a sub-object creates its interface
 * for every state, registration binds a placed object to the one whose look contains it, and
 * updates run the derived hook for each sub-object before the base button's own update.
 */
#include "Main/FrontEnd/CDUX_MultiObjBtn.h"

#include <strings.h>

#include "Core/NoxNew.h"
#include "Main/FrontEnd/FrontEndInterfaces.h"
#include "QuibPlayer/Views/CQW_ZMovieInterface.h"

CDUX_MultiObjBtn::CDUX_MultiObjBtn(CQW_ZView* view)
    : CDUX_ZOAbsMultiStatBtn(view), m_apoSubObjects(), m_aszSubNames(), m_iSubObjects(0) {}

CDUX_MultiObjBtn::~CDUX_MultiObjBtn() {
    for (auto& state : m_apoSubObjects)
        for (CQW_ZCallbackInterface*& cb : state) FrontEnd::DeleteInterface(cb);
}

int CDUX_MultiObjBtn::AddSubObject(const char* name) {
    if (m_iSubObjects >= kSubObjects) return -1;
    const int index = m_iSubObjects++;
    // The pointer is stored, not the characters, so the name must outlive the button.
    m_aszSubNames[index] = name;
    for (int s = 0; s < kStates; ++s) m_apoSubObjects[s][index] = NOX_NEW CQW_ZMovieInterface;
    return index;
}

CQW_ZCallbackInterface* CDUX_MultiObjBtn::GetCBInterface(int i) const {
    if (i < 0) return GetCBInterface();
    return i < m_iSubObjects ? m_apoSubObjects[m_eState][i] : nullptr;
}

bool CDUX_MultiObjBtn::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    if (!obj || !name) return false;
    for (int i = 0; i < m_iSubObjects; ++i) {
        // Names compare without regard to case.
        if (!m_aszSubNames[i] || strcasecmp(m_aszSubNames[i], name) != 0) continue;
        for (int s = 0; s < kStates; ++s) {
            // A matching name is not enough: an object outside this button's looks is passed over
            // and finally offered to the base class.
            if (!IsMyChildren(s, obj) || !m_apoSubObjects[s][i]) continue;
            m_apoSubObjects[s][i]->SetCallbackObj(obj);
            // The register hook runs before the update hook, which may rely on what it set up,
            // such as a text field's character.
            SpecRegisterObj(obj, name, i);
            SpecUpdateButton(i);
            return true;
        }
    }
    return CDUX_ZOAbsMultiStatBtn::RegisterObj(obj, name);
}

void CDUX_MultiObjBtn::UpdateButton() {
    for (int i = 0; i < m_iSubObjects; ++i) SpecUpdateButton(i);
    CDUX_ZOAbsMultiStatBtn::UpdateButton();
}
