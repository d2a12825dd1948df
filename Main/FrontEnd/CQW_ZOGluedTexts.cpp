/*
 * Glues one edit text to the end of another through a user transform on the second object.
 * SetField must name the texts before RegisterCBInterface can match interfaces to them; Update
 * then measures the first text and writes the shift. The interfaces are borrowed and are not freed
 * here.
 */
#include "Main/FrontEnd/CQW_ZOGluedTexts.h"

#include <cstring>
#include <strings.h>

#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Text/CQW_ZEditText.h"
#include "QuibPlayer/Views/CQW_ZCallbackInterface.h"

CQW_ZOGluedTexts::CQW_ZOGluedTexts() : m_apoTexts(), m_aszNames(), m_bEnabled(true), m_uiGap(5) {
    m_oTransform.SetIdentity();
}

void CQW_ZOGluedTexts::SetField(const char* name, unsigned int index) {
    if (index > 1) return;
    m_aszNames[index][0] = 0;
    // The slot was emptied first, so strncat copies at most 31 characters and still ends the
    // string.
    if (name) std::strncat(m_aszNames[index], name, kNameSize - 1);
}

bool CQW_ZOGluedTexts::RegisterCBInterface(CQW_ZCallbackInterface* cb) {
    const CQW_ZPlacedObj* obj = cb ? cb->GetCallbackObj() : nullptr;
    if (!obj || !obj->GetName()) return false;
    for (int i = 0; i < 2; ++i) {
        if (m_aszNames[i][0] && strcasecmp(m_aszNames[i], obj->GetName()) == 0) {
            m_apoTexts[i] = cb;
            return true;
        }
    }
    return false;
}

void CQW_ZOGluedTexts::Update() {
    if (!m_bEnabled || !m_apoTexts[0] || !m_apoTexts[1]) return;
    CQW_ZPlacedObj* first = m_apoTexts[0]->GetCallbackObj();
    CQW_ZPlacedObj* second = m_apoTexts[1]->GetCallbackObj();
    if (!first || !second) return;
    CQW_ZCharacter* a = first->GetCharacter();
    CQW_ZCharacter* b = second->GetCharacter();
    if (!a || !b || a->GetType() != CQW_ZCharacter::eTYPE_EDIT_TEXT || b->GetType() != CQW_ZCharacter::eTYPE_EDIT_TEXT)
        return;
    // The laid-out box runs from its left to its right edge (x + width).
    const TQW_Rect<float> rect = static_cast<CQW_ZEditText*>(a)->GetTextRect(first);
    const float end = first->GetTransform().m[3][0] + rect.right;
    m_oTransform.SetIdentity();
    // The shift is the wanted start minus the present one: a gap of 5, an end at 120, a left bound
    // of 2 and a placement at 100 give 23.
    m_oTransform.m[3][0] = static_cast<float>(m_uiGap) + end - static_cast<CQW_ZEditText*>(b)->GetRect().left -
                           second->GetTransform().m[3][0];
    m_oTransform.m[3][1] = 0.0f;
    second->SetUserTransform(&m_oTransform);
}
