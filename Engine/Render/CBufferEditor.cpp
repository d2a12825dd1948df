/*
 * Swaps two records in place without allocating; null pointers are ignored, and distinct records
 * must not overlap, as memcpy requires.
 */
#include "Engine/Render/CBufferEditor.h"

#include <cstring>

namespace NOX {

void CBufferEditor::SwapElements(unsigned char* a, unsigned char* b) const {
    if (a == b || !a || !b) return;
    unsigned char temporary[128];
    for (u32 done = 0; done < m_uiRecordSize;) {
        // A 300-byte record goes in pieces of 128, 128 and 44.
        const u32 piece = m_uiRecordSize - done < sizeof temporary ? m_uiRecordSize - done : sizeof temporary;
        std::memcpy(temporary, a + done, piece);
        std::memcpy(a + done, b + done, piece);
        std::memcpy(b + done, temporary, piece);
        done += piece;
    }
}

}  // namespace NOX
