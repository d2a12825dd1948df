/*
 * Keeps a small table filled from the front, where a null movie marks a free entry. Only Reset
 * frees entries, so there are no gaps and Find can stop at the first null.
 */
#include "QuibPlayer/Views/CQW_ZViewsState.h"

void CQW_ZViewsState::Reset() {
    for (SEntry& entry : m_aEntries) entry = SEntry{nullptr, 0, 0, 0};
}

// Does not look for duplicates: a movie added twice takes two entries, and Find answers with the
// older.
bool CQW_ZViewsState::Add(CQW_ZFlashFile* movie, bool active, bool locked, bool visible) {
    for (SEntry& entry : m_aEntries) {
        if (entry.poMovie) continue;
        entry = SEntry{movie, static_cast<u8>(active), static_cast<u8>(locked), static_cast<u8>(visible)};
        return true;
    }
    return false;
}

const CQW_ZViewsState::SEntry* CQW_ZViewsState::Find(const CQW_ZFlashFile* movie) const {
    for (const SEntry& entry : m_aEntries) {
        if (!entry.poMovie) return nullptr;
        if (entry.poMovie == movie) return &entry;
    }
    return nullptr;
}
