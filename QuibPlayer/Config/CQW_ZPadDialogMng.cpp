/*
 * Loads the "Dialog" children into one array sized by a counting pass, and finds them again by
 * layout.
 */
#include "QuibPlayer/Config/CQW_ZPadDialogMng.h"

#include "Core/NoxNew.h"
#include "QuibPlayer/Config/CQW_ZOptionsXml.h"
#include "XMLLib/CQW_AbsXmlElement.h"

CQW_ZPadDialogMng::~CQW_ZPadDialogMng() {
    // The strings go first, because the pointers to them live in the array that is freed last.
    for (s32 i = 0; i < m_iCount; ++i) {
        QW_ZOptionsXml::FreeText(m_pDialogs[i].szName);
        QW_ZOptionsXml::FreeText(m_pDialogs[i].szTxtItem);
    }
    NOX::NoxDeleteA(m_pDialogs, NOX::gmem, __FILE__, __LINE__, __func__);
}

void CQW_ZPadDialogMng::Read(CQW_AbsXmlElement* dialogs) {
    int n = 0;
    for (CQW_AbsXmlElement* c = dialogs ? dialogs->GetFirstChild() : nullptr; c; c = c->m_poNextSibling)
        n += QW_ZOptionsXml::IsTag(c, "Dialog") ? 1 : 0;
    if (n == 0) return;
    // If the allocation fails, the count stays 0 and lookups find nothing.
    m_pDialogs = NOX::NoxNewA<SDialog>(static_cast<unsigned long>(n), __FILE__, __LINE__, __func__, 4);
    if (!m_pDialogs) return;
    for (CQW_AbsXmlElement* c = dialogs->GetFirstChild(); c && m_iCount < n; c = c->m_poNextSibling) {
        if (!QW_ZOptionsXml::IsTag(c, "Dialog")) continue;
        SDialog& d = m_pDialogs[m_iCount++];
        d.szName = QW_ZOptionsXml::NewText(c, "Name");
        d.iLayout = -1;
        char layout[16];
        // Int alone would turn a missing Layout into 0 and tie the dialog to layout 0. Text tests
        // for presence first, so such a dialog keeps -1.
        if (QW_ZOptionsXml::Text(c, "Layout", layout, sizeof layout)) d.iLayout = QW_ZOptionsXml::Int(c, "Layout");
        d.szTxtItem = QW_ZOptionsXml::NewText(c, "TxtItem");
        d.iAttributes = QW_ZOptionsXml::Int(c, "Attrib");
    }
}

const CQW_ZPadDialogMng::SDialog* CQW_ZPadDialogMng::FindByLayout(s32 layout) const {
    // Searches backwards, so of several dialogs with the same layout the last one read wins.
    for (s32 i = m_iCount - 1; i >= 0; --i)
        if (m_pDialogs[i].iLayout == layout) return &m_pDialogs[i];
    return nullptr;
}
