// The career's random generator: one 32-bit state that every random choice of the career
// draws from (random items, suitable items, new teams, and the opponents' draws), so that
// a career is reproducible from its state. A draw is QW_Rand on that state.
#pragma once
#include <cstdint>

class CQW_RPG_Random {
public:
    static constexpr int32_t kStartSeed = 62450;
    // Draws a search makes before it takes the first entry that qualifies instead.
    static constexpr int kMaxDraws = 1000;

    // A value in [0, 1]: single precision rounds the largest states up to exactly 1.
    float Draw();
    // An index below n drawn as floor(n x r); a draw of exactly 1 gives the last index
    // (n - 1) rather than one past it. -1 for n <= 0 (nothing is drawn).
    int DrawIndex(int n);
    // Draws indices below n until accept(index) holds, at most kMaxDraws times; then the
    // lowest index that accept takes. -1 when none does (or n <= 0).
    template <class Accept>
    int DrawUntil(int n, Accept accept) {
        if (n <= 0) return -1;
        for (int i = 0; i < kMaxDraws; ++i) {
            const int k = DrawIndex(n);
            if (accept(k)) return k;
        }
        for (int k = 0; k < n; ++k) {
            if (accept(k)) return k;
        }
        return -1;
    }

    int32_t GetSeed() const { return m_iSeed; }
    void SetSeed(int32_t seed) { m_iSeed = seed; }

private:
    int32_t m_iSeed = kStartSeed;
};
