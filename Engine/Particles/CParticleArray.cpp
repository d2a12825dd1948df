/*
 * Resizes the six parallel arrays as one, so that their common length holds even when memory runs
 * out part way.
 */
#include "Engine/Particles/CParticleArray.h"

#include <algorithm>

namespace NOX {

bool CParticleArray::resize(unsigned long n) {
    const GVector4 zero(0.0f, 0.0f, 0.0f, 0.0f);
    m_Positions.resize(n, zero);
    m_ScaleRotations.resize(n, zero);
    m_Colors.resize(n, zero);
    m_Velocities.resize(n, zero);
    m_Ages.resize(n, 0.0f);
    m_Emitters.resize(n, nullptr);
    // An array that finds no memory stays short: with n 100 and the ages stopped at 40, reached is
    // 40 and all six are cut to it.
    const unsigned long reached = std::min({m_Positions.size(), m_ScaleRotations.size(), m_Colors.size(),
                                            m_Velocities.size(), m_Ages.size(), m_Emitters.size()});
    if (reached == n) return true;
    // Walkers trust every array to be as long as the positions.
    m_Positions.resize(reached);
    m_ScaleRotations.resize(reached);
    m_Colors.resize(reached);
    m_Velocities.resize(reached);
    m_Ages.resize(reached);
    m_Emitters.resize(reached);
    return false;
}

}  // namespace NOX
