#include "QuibPlayer/Shapes/CQW_ZGradient.h"

#include "Core/NoxNew.h"

CQW_ZGradient::~CQW_ZGradient() { NOX::NoxDeleteA(m_pStops, NOX::gmem, __FILE__, __LINE__, __func__); }

bool CQW_ZGradient::SetStops(u8 count, const SStop* stops) {
    NOX::NoxDeleteA(m_pStops, NOX::gmem, __FILE__, __LINE__, __func__);
    m_pStops = nullptr;
    m_ucCount = 0;
    if (count == 0) return true;
    m_pStops = NOX::NoxNewA<SStop>(count, __FILE__, __LINE__, __func__, 4);
    if (!m_pStops) return false;
    for (u8 i = 0; i < count; ++i) m_pStops[i] = stops[i];
    m_ucCount = count;
    return true;
}

CQW_ZGradient* CQW_ZGradient::Clone() const {
    CQW_ZGradient* copy = NOX_NEW CQW_ZGradient();
    if (copy && !copy->SetStops(m_ucCount, m_pStops)) {
        NOX::NoxDelete(copy, NOX::gmem, __FILE__, __LINE__, __func__);
        copy = nullptr;
    }
    return copy;
}

QW_RGB CQW_ZGradient::GetColor(u8 t) const {
    if (m_ucCount == 0) return QW_RGB{0, 0, 0, 0};
    unsigned int j = 0;
    while (j < m_ucCount && m_pStops[j].ucRatio < t) ++j;
    if (j == m_ucCount) return m_pStops[m_ucCount - 1].oColor;
    const unsigned int i = j ? j - 1 : 0;
    const unsigned int ri = m_pStops[i].ucRatio, rj = m_pStops[j].ucRatio;
    const unsigned int d = (rj - ri) & 0xFFu;
    if (d == 0) return m_pStops[i].oColor;
    const unsigned int wi = ((rj - t) << 8) / d;
    const unsigned int wj = ((t - ri) << 8) / d;
    const u8* ci = reinterpret_cast<const u8*>(&m_pStops[i].oColor);
    const u8* cj = reinterpret_cast<const u8*>(&m_pStops[j].oColor);
    QW_RGB out;
    u8* o = reinterpret_cast<u8*>(&out);
    for (int k = 0; k < 4; ++k) o[k] = static_cast<u8>(((ci[k] * wi) >> 8) + ((cj[k] * wj) >> 8));
    return out;
}
