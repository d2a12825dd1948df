// The opponents' save record "000" (big-endian): the driver record of every permanent
// opponent, ids 1 ... G + F in order (264 bytes each), then the season line-up (7 int32).
// Writer and reader walk the same ids, so both need the same opponents permanent.
#include "GameLib/Base/CQW_BEReader.h"
#include "GameLib/Base/CQW_BEWriter.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_Opponents.h"

namespace {

constexpr int kLineUpBytes = CQW_RPG_Opponents::kLineUp * 4;

}  // namespace

int CQW_RPG_Opponents::GetBufferLen000() const {
    int n = 0;
    for (int id = 1; id <= GetNOfOpponents(); ++id) n += GetOpponent(id)->IsPermanent();
    return CQW_RPG_Driver::kBufferLen000Other * n + kLineUpBytes;
}

void CQW_RPG_Opponents::SaveOnBuffer000(void* buffer) const {
    if (!buffer) return;
    unsigned char* at = static_cast<unsigned char*>(buffer);
    for (int id = 1; id <= GetNOfOpponents(); ++id) {
        const CQW_RPG_Driver* d = GetOpponent(id);
        if (!d->IsPermanent()) continue;
        d->SaveOnBuffer000(at);
        at += CQW_RPG_Driver::kBufferLen000Other;
    }
    CQW_BEWriter out(at, kLineUpBytes);
    for (int32_t id : m_aiLineUp) out.Field(id);
}

void CQW_RPG_Opponents::LoadFromBuffer000(const void* buffer, const CQW_RPG_DUX_Talents* talents,
                                          const CQW_RPG_DUX_Teams* teams) {
    if (!buffer) return;
    const unsigned char* at = static_cast<const unsigned char*>(buffer);
    for (int id = 1; id <= GetNOfOpponents(); ++id) {
        CQW_RPG_Driver* d = GetOpponent(id);
        if (!d->IsPermanent()) continue;
        d->LoadFromBuffer000(at, talents, teams);
        at += CQW_RPG_Driver::kBufferLen000Other;
    }
    CQW_BEReader in(at, kLineUpBytes);
    for (int32_t& id : m_aiLineUp) in.Field(id);
}
