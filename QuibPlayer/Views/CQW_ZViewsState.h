// What a dialog keeps of the other playing movies while it freezes them: for up to ten
// movies, whether their navigation was active and locked and their display list
// visible (CQW_ZPlayer::DisableViews and RestoreViewsState).
#pragma once
#include "Platform/Types.h"

class CQW_ZFlashFile;

class CQW_ZViewsState {
public:
    static constexpr unsigned int kEntries = 10;

    struct SEntry {
        CQW_ZFlashFile* poMovie;  // null: the first free entry
        u8 bActive;
        u8 bLocked;
        u8 bVisible;
    };

    // Every entry free.
    CQW_ZViewsState() { Reset(); }
    void Reset();

    // Records the movie's switches in the first free entry: false when all ten are taken.
    bool Add(CQW_ZFlashFile* movie, bool active, bool locked, bool visible);
    // The first entry of the movie, searched up to the first free one; null when none.
    const SEntry* Find(const CQW_ZFlashFile* movie) const;
    const SEntry& GetEntry(unsigned int i) const { return m_aEntries[i]; }

private:
    SEntry m_aEntries[kEntries];
};
