/*
 * Holds an item text either by pointer or as a heap copy; m_bOwned records which, so that Free
 * deletes a copy and merely forgets a borrowed text.
 */
#include "Main/FrontEnd/CDUX_ZOSMTextInfo.h"

#include <cstring>
#include <string>

#include "Core/NoxNew.h"

CDUX_ZOSMTextInfo::~CDUX_ZOSMTextInfo() { Free(); }

void CDUX_ZOSMTextInfo::Free() {
    if (m_bOwned) {
        QWchar* own = const_cast<QWchar*>(m_pwszText);
        NOX::NOX_SAFE_DELETE_A(own);
    }
    m_pwszText = nullptr;
    m_bOwned = false;
}

void CDUX_ZOSMTextInfo::SetText(const QWchar* text, bool copy) {
    Free();
    if (!copy || !text) {
        m_pwszText = text;
        return;
    }
    const size_t length = std::char_traits<QWchar>::length(text);
    QWchar* own = NOX::NoxNewA<QWchar>(static_cast<unsigned long>(length + 1), __FILE__, __LINE__, __func__, 8);
    // Free has already cleared the pointer, so a failed allocation leaves the text null.
    if (!own) return;
    std::memcpy(own, text, (length + 1) * sizeof(QWchar));
    m_pwszText = own;
    m_bOwned = true;
}
