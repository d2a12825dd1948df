/*
 * Loads the "Message" children into an array that holds a hash of each name instead of its text,
 * and finds them by pad kind.
 */
#include "QuibPlayer/Config/CQW_ZPadMessageMng.h"

#include <cctype>

#include "Core/NoxNew.h"
#include "GenericLib/QWHash.h"
#include "QuibPlayer/Config/CQW_ZOptionsXml.h"
#include "XMLLib/CQW_AbsXmlElement.h"

CQW_ZPadMessageMng::~CQW_ZPadMessageMng() { NOX::NoxDeleteA(m_pMessages, NOX::gmem, __FILE__, __LINE__, __func__); }

void CQW_ZPadMessageMng::Read(CQW_AbsXmlElement* messages) {
    int n = 0;
    for (CQW_AbsXmlElement* c = messages ? messages->GetFirstChild() : nullptr; c; c = c->m_poNextSibling)
        n += QW_ZOptionsXml::IsTag(c, "Message") ? 1 : 0;
    if (n == 0) return;
    m_pMessages = NOX::NoxNewA<SMessage>(static_cast<unsigned long>(n), __FILE__, __LINE__, __func__, 4);
    if (!m_pMessages) return;
    for (CQW_AbsXmlElement* c = messages->GetFirstChild(); c && m_iCount < n; c = c->m_poNextSibling) {
        if (!QW_ZOptionsXml::IsTag(c, "Message")) continue;
        // Room for 128 characters and the terminator; a longer name is cut before it is hashed.
        // Text empties the buffer even when the attribute is missing, so the loop below always
        // meets a terminator.
        char name[129];
        QW_ZOptionsXml::Text(c, "Name", name, sizeof name);
        // The cast to unsigned char matters, as toupper is undefined for negative values other
        // than EOF.
        for (char* p = name; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
        SMessage& m = m_pMessages[m_iCount++];
        m.uiTextId = QBID(name);
        // An absent NPads reads as 0, the kind for any pad.
        m.iNPads = QW_ZOptionsXml::Int(c, "NPads");
    }
}

const CQW_ZPadMessageMng::SMessage* CQW_ZPadMessageMng::FindByPads(s32 nPads) const {
    // The last message read for a kind wins over earlier ones.
    for (s32 i = m_iCount - 1; i >= 0; --i)
        if (m_pMessages[i].iNPads == nPads) return &m_pMessages[i];
    return nullptr;
}
