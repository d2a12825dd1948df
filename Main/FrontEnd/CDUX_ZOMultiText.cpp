/*
 * Binds movie text objects to up to 16 named fields and shows each field's own text entry in its
 * object. Fields are added first; RegisterObj then tests an offered object's name and the name of
 * the clip above it. The owner name and the field names are kept as pointers, so the strings must
 * stay valid as long as this object is in use.
 */
#include "Main/FrontEnd/CDUX_ZOMultiText.h"

#include <strings.h>

#include "Core/NoxNew.h"
#include "Main/FrontEnd/CDUX_ZOTextEntry.h"
#include "Main/FrontEnd/FrontEndInterfaces.h"
#include "QuibPlayer/Views/CQW_ZMovieInterface.h"

CDUX_ZOMultiText::CDUX_ZOMultiText(const char* ownerName, int ownerDepth, bool digitGlyphs)
    : m_szOwnerName(ownerName), m_iOwnerDepth(ownerDepth), m_apoInterfaces(), m_bDigitGlyphs(digitGlyphs) {}

CDUX_ZOMultiText::~CDUX_ZOMultiText() {
    for (int i = 0; i < m_iFields; ++i) {
        CQW_ZPlacedObj* obj = m_apoInterfaces[i] ? m_apoInterfaces[i]->GetCallbackObj() : nullptr;
        // The object is found through the interface, so its text entry is detached before that
        // interface is deleted.
        if (obj && obj->GetTextEntry() == &m_asFields[i].oText) obj->SetTextEntry(nullptr);
        FrontEnd::DeleteInterface(m_apoInterfaces[i]);
    }
}

int CDUX_ZOMultiText::AddField(const char* name) {
    if (m_iFields >= kMaxFields) return -1;
    m_apoInterfaces[m_iFields] = NOX_NEW CQW_ZMovieInterface;
    if (!m_apoInterfaces[m_iFields]) return -1;
    m_asFields[m_iFields].szName = name;
    return m_iFields++;
}

bool CDUX_ZOMultiText::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    if (!obj || !name) return false;
    // Searching backwards lets the field added last win when two share a name.
    for (int i = m_iFields - 1; i >= 0; --i) {
        if (!m_asFields[i].szName || strcasecmp(m_asFields[i].szName, name) != 0) continue;
        CQW_ZPlacedObj* owner = obj->GetParent();
        for (int up = 0; up < m_iOwnerDepth && owner; ++up) owner = owner->GetParent();
        if (!owner || !owner->GetName() || !m_szOwnerName || strcasecmp(owner->GetName(), m_szOwnerName) != 0)
            continue;
        m_apoInterfaces[i]->SetCallbackObj(obj);
        if (m_bDigitGlyphs) obj->SetTextMode(eTEXTMODE_DYNAMIC, u"0123456789");
        CDUX_ZOTextEntry::ShowIn(obj, &m_asFields[i].oText);
        return true;
    }
    return false;
}
