/*
 * Shows one value as text between two arrows and stores the value's range for its owner; nothing
 * here steps or clamps the value. SetCallBackObj matches an offered object by name and binds it,
 * and UpdateText refreshes the label afterwards. SetValue changes no text, so a new value shows
 * after the next UpdateText. In external mode UpdateText writes to a buffer and marks the text
 * changed, without touching the label object.
 */
#include "Main/FrontEnd/CDUX_ZOLabelSwitch.h"

#include <strings.h>

#include "Core/NoxNew.h"
#include "GenericLib/QWFormat.h"
#include "Main/FrontEnd/CDUX_ZCBMouseFocused.h"
#include "Main/FrontEnd/CDUX_ZOTextEntry.h"
#include "Main/FrontEnd/CDUX_ZView.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Views/CQW_ZMovieInterface.h"

namespace {

// Indices shared by the name, interface and ownership arrays.
enum { eFIRST_ARROW = 0, eSECOND_ARROW = 1, eLABEL = 2 };

void DeleteOwn(CQW_ZCallbackInterface*& cb, int i) {
    if (!cb) return;
    if (CQW_ZPlacedObj* obj = cb->GetCallbackObj()) {
        if (obj->GetCallbackInterface() == cb) obj->SetHooks(nullptr, nullptr, nullptr);
    }
    // The slot tells which concrete type the constructor made, so the delete goes through that
    // type. This holds for owned interfaces only; a borrowed one may be of another type.
    if (i == eLABEL) {
        CQW_ZMovieInterface* label = static_cast<CQW_ZMovieInterface*>(cb);
        NOX::NOX_SAFE_DELETE(label);
    } else {
        CDUX_ZCBMouseFocused* arrow = static_cast<CDUX_ZCBMouseFocused*>(cb);
        NOX::NOX_SAFE_DELETE(arrow);
    }
    cb = nullptr;
}

}  // namespace

CDUX_ZOLabelSwitch::CDUX_ZOLabelSwitch(CDUX_ZView* view, const char* firstArrow, const char* secondArrow,
                                       const char* label)
    : m_poView(view), m_aszNames{firstArrow, secondArrow, label}, m_wszNumber(), m_apoInterfaces(), m_abOwned() {
    m_oText.m_bChanged = 1;
    m_apoInterfaces[eFIRST_ARROW] = NOX_NEW CDUX_ZCBMouseFocused;
    m_apoInterfaces[eSECOND_ARROW] = NOX_NEW CDUX_ZCBMouseFocused;
    m_apoInterfaces[eLABEL] = NOX_NEW CQW_ZMovieInterface;
    for (int i = 0; i < 3; ++i) m_abOwned[i] = m_apoInterfaces[i] != nullptr;
}

CDUX_ZOLabelSwitch::~CDUX_ZOLabelSwitch() {
    // The object is reached through the interface, so the text entry has to be detached before the
    // interfaces go; otherwise the object would keep a pointer to a destroyed member.
    CQW_ZPlacedObj* label = m_apoInterfaces[eLABEL] ? m_apoInterfaces[eLABEL]->GetCallbackObj() : nullptr;
    if (label && label->GetTextEntry() == &m_oText) label->SetTextEntry(nullptr);
    for (int i = 0; i < 3; ++i)
        if (m_abOwned[i]) DeleteOwn(m_apoInterfaces[i], i);
}

void CDUX_ZOLabelSwitch::SetExternalBuffer(QWchar* buffer, int length) {
    m_bExternal = buffer && length > 0;
    m_pwszExternal = m_bExternal ? buffer : nullptr;
    m_iExternalLength = m_bExternal ? length : 0;
}

void CDUX_ZOLabelSwitch::Configure(const char* textKey, int count, int value, bool wrap, int first, int last,
                                   int step) {
    m_szTextKey = textKey;
    m_iCount = count;
    m_iValue = value;
    m_bWrap = wrap;
    m_iFirst = first < 0 ? 0 : first;
    // Example: first 2, count 5 and last -1 give 2 + 5 - 1 = 6. A step of 0 is kept; only a
    // negative one becomes 1.
    m_iLast = last < 0 ? m_iFirst + count - 1 : last;
    m_iStep = step < 0 ? 1 : step;
    m_wszNumber[0] = 0;
    UpdateText();
}

bool CDUX_ZOLabelSwitch::SetCallBackObj(CQW_ZCallbackObj* obj, const char* name) {
    if (!obj || !name) return false;
    for (int i = 0; i < 3; ++i) {
        if (!m_aszNames[i] || !m_aszNames[i][0] || strcasecmp(m_aszNames[i], name) != 0) continue;
        CQW_ZCallbackInterface* existing = obj->GetCallbackInterface();
        // An object that already has another interface keeps it: the switch deletes its own,
        // borrows the existing one and clears the ownership flag so that the destructor leaves it
        // alone.
        if (existing && existing != m_apoInterfaces[i]) {
            if (m_abOwned[i]) DeleteOwn(m_apoInterfaces[i], i);
            m_abOwned[i] = false;
            m_apoInterfaces[i] = existing;
        } else if (m_apoInterfaces[i]) {
            m_apoInterfaces[i]->SetCallbackObj(obj);
        }
        if (i != eLABEL) {
            if (CQW_ZNavigationObj* nav = dynamic_cast<CQW_ZNavigationObj*>(obj)) nav->SetCanHaveFocus(false);
        } else if (m_bExternal) {
            if (!m_szTextKey) QWsnwprintf(m_wszNumber, kNumberSize, u"%d", m_iValue);
            m_oText.SetText(m_szTextKey ? m_pwszExternal : m_wszNumber, false);
            m_oText.m_bChanged = 1;
            CDUX_ZOTextEntry::ShowIn(obj, &m_oText);
        } else {
            UpdateText();
        }
        return true;
    }
    return false;
}

void CDUX_ZOLabelSwitch::UpdateText() {
    if (m_bExternal) {
        if (m_szTextKey) {
            const QWchar* text = CDUX_ZView::GetMovieString(m_poView ? m_poView->GetFile() : nullptr, m_szTextKey,
                                                            static_cast<unsigned int>(m_iValue));
            // At most length - 1 characters, always terminated.
            int n = 0;
            // With a length of 4, "Hello" is stored as "Hel" and a terminator; a null text stores
            // an empty string.
            for (; text && text[n] && n < m_iExternalLength - 1; ++n) m_pwszExternal[n] = text[n];
            m_pwszExternal[n] = 0;
        } else {
            QWsnwprintf(m_wszNumber, kNumberSize, u"%d", m_iValue);
        }
        m_oText.m_bChanged = 1;
        return;
    }
    CQW_ZPlacedObj* label = m_apoInterfaces[eLABEL] ? m_apoInterfaces[eLABEL]->GetCallbackObj() : nullptr;
    if (!label) return;
    if (m_szTextKey) {
        // The row is cut to 16 bits, so a value of 65537 would select row 1.
        m_oText.SetText(m_szTextKey, static_cast<u16>(m_iValue & 0xFFFF));
    } else {
        QWsnwprintf(m_wszNumber, kNumberSize, u"%d", m_iValue);
        m_oText.SetText(m_wszNumber, false);
        m_oText.m_bChanged = 1;
    }
    CDUX_ZOTextEntry::ShowIn(label, &m_oText);
}
