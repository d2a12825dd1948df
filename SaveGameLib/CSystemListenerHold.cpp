/*
 * Saves the listener's enable mask and restores it later; holds may nest, since an inner one saves
 * and restores 0.
 */
#include "SaveGameLib/CSystemListenerHold.h"

#include "Core/TSingleton.h"
#include "Engine/System/CWIISystemListener.h"

CSystemListenerHold::CSystemListenerHold()
    : m_poListener(NOX::TSingleton<NOX::CWIISystemListener>::GetInstance()), m_uiSaved(0) {
    if (!m_poListener) return;
    m_uiSaved = m_poListener->GetEnabled();
    m_poListener->SetEnabled(0);
}

CSystemListenerHold::~CSystemListenerHold() {
    if (m_poListener) m_poListener->SetEnabled(m_uiSaved);
}
