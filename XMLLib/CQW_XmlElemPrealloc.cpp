#include "XMLLib/CQW_XmlElemPrealloc.h"

#include "Core/NoxNew.h"
#include "XMLLib/CQW_XmlElement.h"

bool CQW_XmlElemPrealloc::AddBlock(unsigned count) {
    if (count == 0) return true;
    CQW_XmlElement* block = NOX::NoxNewA<CQW_XmlElement>(count, "", 0, "", alignof(CQW_XmlElement));
    if (!block) return false;
    for (unsigned i = 0; i < count; ++i) {
        block[i].m_poPoolNext = i + 1 < count ? &block[i + 1] : nullptr;
        block[i].m_iPoolState = i == 0 ? CQW_XmlElement::POOL_BLOCK_FIRST : CQW_XmlElement::POOL_BLOCK_OTHER;
    }
    if (!m_poFirst) {
        m_poFirst = block;
    } else {
        CQW_XmlElement* tail = m_poLast ? m_poLast : m_poFirst;
        while (tail->m_poPoolNext) tail = tail->m_poPoolNext;
        tail->m_poPoolNext = block;
    }
    if (!m_poNextFree) m_poNextFree = block;
    return true;
}

CQW_XmlElement* CQW_XmlElemPrealloc::Take() {
    CQW_XmlElement* e = m_poNextFree;
    if (!e) return nullptr;
    m_poLast = e;
    m_poNextFree = e->m_poPoolNext;
    return e;
}

void CQW_XmlElemPrealloc::Destroy() {
    CQW_XmlElement* e = m_poFirst;
    while (e) {
        CQW_XmlElement* blockStart = e;
        CQW_XmlElement* last = e;
        // A block's elements lie one after the other and are chained in that order: step
        // by index while the chain agrees (no load waits for the one before), then follow
        // the chain itself for whatever is left.
        while (last->m_poPoolNext == last + 1 && last[1].m_iPoolState == CQW_XmlElement::POOL_BLOCK_OTHER) ++last;
        while (last->m_poPoolNext && last->m_poPoolNext->m_iPoolState == CQW_XmlElement::POOL_BLOCK_OTHER)
            last = last->m_poPoolNext;
        e = last->m_poPoolNext;
        if (NOX::IsMemoryLocked(blockStart)) {
            for (CQW_XmlElement* p = blockStart; p != e; p = p->m_poPoolNext) p->SetRecord(nullptr);
        } else {
            NOX::NoxDeleteA(blockStart, NOX::gmem, "", 0, "");
        }
    }
    m_poFirst = m_poNextFree = m_poLast = nullptr;
}
