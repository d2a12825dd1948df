/*
 * Keeps two parallel arrays, item pointers and ownership flags, and maps the rows of a window onto
 * them. Append fills the arrays in order, SetRowPtr moves the current index, and GetRowPtr turns a
 * row offset into an item relative to that index and the selected row. An owned item must be a
 * char array that NOX_SAFE_DELETE_A can free, since SetItem and the destructor release it that
 * way.
 */
#include "Main/FrontEnd/CQW_ZListWalker.h"

#include <cstdlib>

#include "Core/NoxNew.h"

CQW_ZListWalker::CQW_ZListWalker(int visibleRows, bool wrap, int capacity)
    : m_iVisibleRows(visibleRows), m_bWrap(wrap), m_iCapacity(capacity > 0 ? capacity : 0),
      m_iSelectedRow(visibleRows / 2) {
    if (m_iCapacity > 0) {
        m_ppItems = NOX::NoxNewA<void*>(static_cast<unsigned long>(m_iCapacity), __FILE__, __LINE__, __func__, 8);
        m_pOwned = NOX::NoxNewA<unsigned char>(static_cast<unsigned long>(m_iCapacity), __FILE__, __LINE__, __func__, 8);
        // If either allocation fails, both arrays go and the capacity becomes 0, so Append refuses
        // items instead of writing through null.
        if (!m_ppItems || !m_pOwned) {
            NOX::NOX_SAFE_DELETE_A(m_ppItems);
            NOX::NOX_SAFE_DELETE_A(m_pOwned);
            m_iCapacity = 0;
        } else {
            for (int i = 0; i < m_iCapacity; ++i) {
                m_ppItems[i] = nullptr;
                m_pOwned[i] = 0;
            }
        }
    }
}

CQW_ZListWalker::~CQW_ZListWalker() {
    for (int i = 0; i < m_iCount; ++i) {
        if (!m_pOwned[i]) continue;
        char* item = static_cast<char*>(m_ppItems[i]);
        NOX::NOX_SAFE_DELETE_A(item);
    }
    NOX::NOX_SAFE_DELETE_A(m_ppItems);
    NOX::NOX_SAFE_DELETE_A(m_pOwned);
    m_iCount = 0;
    m_iCurrent = 0;
}

bool CQW_ZListWalker::SetItem(int index, void* item, bool owned) {
    if (index < 0 || index >= m_iCount) return false;
    // Setting the same pointer again only updates the flag; freeing it first would leave the slot
    // dangling.
    if (m_pOwned[index] && m_ppItems[index] != item) {
        char* old = static_cast<char*>(m_ppItems[index]);
        NOX::NOX_SAFE_DELETE_A(old);
    }
    m_ppItems[index] = item;
    m_pOwned[index] = owned ? 1 : 0;
    return true;
}

bool CQW_ZListWalker::Append(void* item, bool owned) {
    if (m_iCount >= m_iCapacity) return false;
    m_ppItems[m_iCount] = item;
    m_pOwned[m_iCount] = owned ? 1 : 0;
    ++m_iCount;
    return true;
}

bool CQW_ZListWalker::SetRowPtr(int index) {
    const int before = m_iCurrent;
    // An empty list has no item to point at: the current index stays where it is.
    if (m_iCount > 0) {
        if (index < 0) {
            index = m_bWrap ? m_iCount - 1 : 0;
        } else if (index >= m_iCount) {
            index = m_bWrap ? 0 : m_iCount - 1;
        }
        m_iCurrent = index;
    }
    return m_bWrap || m_iCurrent != before;
}

void* CQW_ZListWalker::GetRowPtr(int offset, int* index) const {
    if (index) *index = -1;
    if (m_iCount <= 0) return nullptr;
    if (offset == kCurrentItem) {
        if (m_iCurrent < 0 || m_iCurrent >= m_iCount) return nullptr;
        if (index) *index = m_iCurrent;
        return m_ppItems[m_iCurrent];
    }
    // With selected row 2 and current item 5, offset 0 gives item 3 and offset 2 gives item 5.
    long i = static_cast<long>(offset) + m_iCurrent - m_iSelectedRow;
    if (m_bWrap) {
        if (i < 0) {
            // With 5 items, i = -1 becomes 4, the last item.
            i = std::labs(i + m_iCount) % m_iCount;
        } else if (i >= m_iCount) {
            i = std::labs(i - m_iCount) % m_iCount;
        }
    } else if (i < 0 || i >= m_iCount) {
        return nullptr;
    }
    if (index) *index = static_cast<int>(i);
    return m_ppItems[i];
}
