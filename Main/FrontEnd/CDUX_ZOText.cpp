/*
 * Binds a text entry to a movie text object: Init picks the text to show, CopyText replaces it
 * later, and the destructor takes the entry off the object again.
 */
#include "Main/FrontEnd/CDUX_ZOText.h"

#include <cstring>

#include "Main/FrontEnd/CDUX_ZOTextEntry.h"
#include "QuibPlayer/Text/CQW_ZEditText.h"

CDUX_ZOText::~CDUX_ZOText() {
    if (m_poObj) {
        // The object points into this widget, so that pointer is cleared, but not when another
        // entry has taken its place.
        if (m_poObj->GetTextEntry() == &m_oText) m_poObj->SetTextEntry(nullptr);
        if (m_poObj->GetCallbackInterface() == this) m_poObj->SetHooks(nullptr, nullptr, nullptr);
    }
}

void CDUX_ZOText::Init() {
    CQW_ZPlacedObj* obj = m_poObj;
    if (obj) {
        if (m_eTextMode != kKeepTextMode) obj->SetTextMode(static_cast<EQW_ZTextMode>(m_eTextMode), m_pwszModeCharacters);
        const bool empty = !m_oText.m_bLiteral && m_oText.m_iTextId == 0;
        if (m_bTakeMovieText || empty) {
            const CQW_ZTextEntry* own = obj->GetTextEntry();
            CQW_ZCharacter* character = obj->GetCharacter();
            if (!own && character && character->GetType() == CQW_ZCharacter::eTYPE_EDIT_TEXT)
                own = &static_cast<CQW_ZEditText*>(character)->GetTextEntry();
            if (own && own != &m_oText) m_oText.SetText(*own);
        }
        CDUX_ZOTextEntry::ShowIn(obj, &m_oText);
    }
    CQW_ZMovieInterface::Init();
}

void CDUX_ZOText::CopyText(const CQW_ZTextEntry& other) {
    m_oText.SetText(other);
    m_oText.m_bChanged = 1;
    if (m_poObj) CDUX_ZOTextEntry::ShowIn(m_poObj, &m_oText);
}

void CDUX_ZOText::SetName(const char* name) {
    // strncat appends to a terminated string and adds its own terminator, hence one character less
    // than the buffer.
    m_szName[0] = '\0';
    if (name) std::strncat(m_szName, name, kNameSize - 1);
}
