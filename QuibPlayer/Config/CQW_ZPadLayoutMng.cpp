/*
 * Loads the pad-message layouts in two levels: an array of layouts, each owning an array of areas.
 * Read and ReadLayoutInformation work alike: one pass counts the matching children, one allocation
 * makes room for them, and a second pass with the same tag test fills it. Children with other tags
 * are skipped in both passes.
 */
#include "QuibPlayer/Config/CQW_ZPadLayoutMng.h"

#include "Core/NoxNew.h"
#include "QuibPlayer/Config/CQW_ZOptionsXml.h"
#include "XMLLib/CQW_AbsXmlElement.h"

CQW_ZPadLayoutMng::~CQW_ZPadLayoutMng() {
    // The area arrays are reachable only through the layouts, so they are freed before the layout
    // array.
    for (s32 i = 0; i < m_iCount; ++i) NOX::NoxDeleteA(m_pLayouts[i].pAreas, NOX::gmem, __FILE__, __LINE__, __func__);
    NOX::NoxDeleteA(m_pLayouts, NOX::gmem, __FILE__, __LINE__, __func__);
}

void CQW_ZPadLayoutMng::Read(CQW_AbsXmlElement* layouts) {
    int n = 0;
    for (CQW_AbsXmlElement* c = layouts ? layouts->GetFirstChild() : nullptr; c; c = c->m_poNextSibling)
        n += QW_ZOptionsXml::IsTag(c, "Layout") ? 1 : 0;
    if (n == 0) return;
    m_pLayouts = NOX::NoxNewA<SLayout>(static_cast<unsigned long>(n), __FILE__, __LINE__, __func__, 4);
    if (!m_pLayouts) return;
    for (CQW_AbsXmlElement* c = layouts->GetFirstChild(); c && m_iCount < n; c = c->m_poNextSibling) {
        if (!QW_ZOptionsXml::IsTag(c, "Layout")) continue;
        SLayout& layout = m_pLayouts[m_iCount];
        // These starting values are needed: ReadLayoutInformation returns early when a layout has
        // no areas, and it uses iAreaCount as its write index.
        layout.iId = 0;
        layout.pAreas = nullptr;
        layout.iAreaCount = 0;
        ReadLayoutInformation(c, &layout);
        ++m_iCount;
    }
}

void CQW_ZPadLayoutMng::ReadLayoutInformation(CQW_AbsXmlElement* element, SLayout* out) {
    out->iId = QW_ZOptionsXml::Int(element, "ID");
    int n = 0;
    for (CQW_AbsXmlElement* c = element->GetFirstChild(); c; c = c->m_poNextSibling)
        n += QW_ZOptionsXml::IsTag(c, "Area") ? 1 : 0;
    if (n == 0) return;
    out->pAreas = NOX::NoxNewA<SArea>(static_cast<unsigned long>(n), __FILE__, __LINE__, __func__, 4);
    if (!out->pAreas) return;
    for (CQW_AbsXmlElement* c = element->GetFirstChild(); c && out->iAreaCount < n; c = c->m_poNextSibling) {
        if (!QW_ZOptionsXml::IsTag(c, "Area")) continue;
        SArea& a = out->pAreas[out->iAreaCount++];
        // Positions and sizes are read as whole numbers, so a fraction in the file is lost; an
        // absent one gives 0.
        a.fPosX = static_cast<float>(QW_ZOptionsXml::Int(c, "PosX"));
        a.fSizeX = static_cast<float>(QW_ZOptionsXml::Int(c, "SizeX"));
        a.fPosY = static_cast<float>(QW_ZOptionsXml::Int(c, "PosY"));
        a.fSizeY = static_cast<float>(QW_ZOptionsXml::Int(c, "SizeY"));
    }
}

const CQW_ZPadLayoutMng::SLayout* CQW_ZPadLayoutMng::FindLayout(s32 id) const {
    // With layouts of ID 1, 2 and 1, a search for 1 starts at index 2 and returns that one.
    for (s32 i = m_iCount - 1; i >= 0; --i)
        if (m_pLayouts[i].iId == id) return &m_pLayouts[i];
    return nullptr;
}
