/*
 * Supplies random floats from the career's seed and scales them to indices, so both share one
 * sequence.
 */
#include "Main/Career/CQW_RPG_Random.h"

#include "GameLib/Base/QW_Rand.h"

float CQW_RPG_Random::Draw() { return QW_Rand(m_iSeed); }

int CQW_RPG_Random::DrawIndex(int n) {
    if (n <= 0) return -1;
    const int k = static_cast<int>(static_cast<float>(n) * Draw());
    return k < n ? k : n - 1;
}
