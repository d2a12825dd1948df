#include "XMLLib/CQW_XmlElemPrealloc.h"

#include "Core/NoxNew.h"
#include "XMLLib/CQW_XmlElement.h"

namespace {

// Room for one element: a block of these is a counted array laid out exactly as one of
// elements (same size and alignment), whose elements are made in place later. The pool
// deletes every block as an array of elements.
struct SElementRoom {
    alignas(CQW_XmlElement) unsigned char bytes[sizeof(CQW_XmlElement)];
};
static_assert(sizeof(SElementRoom) == sizeof(CQW_XmlElement), "a block of rooms is a block of elements");

}  // namespace

bool CQW_XmlElemPrealloc::AddBlock(unsigned count) {
    if (count == 0) return true;
    CQW_XmlElement* block = NOX::NoxNewA<CQW_XmlElement>(count, "", 0, "", alignof(CQW_XmlElement));
    if (!block) return false;
    for (unsigned i = 0; i < count; ++i) LinkInBlock(block, count, i);
    ChainBlock(block);
    if (!m_poNextFree) m_poNextFree = block;
    return true;
}

void CQW_XmlElemPrealloc::ChainBlock(CQW_XmlElement* block) {
    if (!m_poFirst) {
        m_poFirst = block;
    } else {
        CQW_XmlElement* tail = m_poLast ? m_poLast : m_poFirst;
        while (tail->m_poPoolNext) tail = tail->m_poPoolNext;
        tail->m_poPoolNext = block;
    }
}

CQW_XmlElement* CQW_XmlElemPrealloc::AddBlockToHandOut(unsigned count) {
    if (count == 0 || m_poNextFree) return nullptr;
    SElementRoom* room = NOX::NoxNewA<SElementRoom>(count, "", 0, "", alignof(CQW_XmlElement));
    if (!room) return nullptr;
    CQW_XmlElement* block = reinterpret_cast<CQW_XmlElement*>(room);
    ChainBlock(block);
    return block;
}

void CQW_XmlElemPrealloc::EndBlock(CQW_XmlElement* block, unsigned count, unsigned taken) {
    // The last element taken may have been linked to the block's end.
    if (taken > 0) LinkInBlock(block, count, taken - 1);
    for (unsigned i = taken; i < count; ++i) MakeInBlock(block, count, i);
    if (taken > 0) m_poLast = &block[taken - 1];
    m_poNextFree = taken < count ? &block[taken] : nullptr;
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
        const bool locked = NOX::IsMemoryLocked(blockStart);
        if (!locked) {
            // A block's elements lie one after the other, chained in that order: its count
            // (kept with the array) gives its last one without visiting the others.
            const unsigned long count = NOX::detail::ArrayCount(blockStart);
            if (count > 0 && blockStart[count - 1].m_iPoolState == CQW_XmlElement::POOL_BLOCK_OTHER) {
                last = &blockStart[count - 1];
            }
        }
        while (last->m_poPoolNext && last->m_poPoolNext->m_iPoolState == CQW_XmlElement::POOL_BLOCK_OTHER)
            last = last->m_poPoolNext;
        e = last->m_poPoolNext;
        if (locked) {
            for (CQW_XmlElement* p = blockStart; p != e; p = p->m_poPoolNext) p->SetRecord(nullptr);
        } else {
            NOX::NoxDeleteA(blockStart, NOX::gmem, "", 0, "");
        }
    }
    m_poFirst = m_poNextFree = m_poLast = nullptr;
}
