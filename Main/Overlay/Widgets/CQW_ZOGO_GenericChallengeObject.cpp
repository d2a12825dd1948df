/*
 * Unhooks, names and shows or hides the bound object for the widgets built on this base.
 */
#include "Main/Overlay/Widgets/CQW_ZOGO_GenericChallengeObject.h"

#include <cstring>

#include "QuibPlayer/Display/CQW_ZPlacedObj.h"

CQW_ZOGO_GenericChallengeObject::~CQW_ZOGO_GenericChallengeObject() {
    if (m_poObj && m_poObj->GetCallbackInterface() == this) m_poObj->SetHooks(nullptr, nullptr, nullptr);
}

void CQW_ZOGO_GenericChallengeObject::SetName(const char* name) {
    m_szName[0] = '\0';
    // Appending to the emptied buffer always terminates it, which leaves an empty name for null.
    if (name) std::strncat(m_szName, name, kNameSize - 1);
}

void CQW_ZOGO_GenericChallengeObject::ShowObject(bool show) {
    if (m_poObj) m_poObj->SetVisible(show);
}
