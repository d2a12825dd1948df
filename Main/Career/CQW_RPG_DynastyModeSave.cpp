// The progression record "000" (big-endian, docs/formats/career.md): the garage choice,
// the current season, the two new-unlock flags, the unlocked events, then per Season race
// of the career list its best lap (with splits), best race time and their drivers.
#include <algorithm>

#include "GameLib/Base/CQW_BEReader.h"
#include "GameLib/Base/CQW_BEWriter.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"

namespace {

using Race = CQW_RPG_Race;

constexpr unsigned int kUnwrittenBytes = 2;  // after the two flags

}  // namespace

int CQW_RPG_DynastyMode::GetBufferLen000() const {
    int seasonRaces = 0;
    for (int i = 0; i < m_iNCareer; ++i) seasonRaces += m_apoCareer[i]->GetDynastyMode() == Race::eSeason;
    return kHeaderLen000 + kEntryLen000 * seasonRaces;
}

void CQW_RPG_DynastyMode::SaveOnBuffer000(void* buffer) const {
    if (!buffer) return;
    CQW_BEWriter out(buffer, static_cast<unsigned int>(GetBufferLen000()));
    out.Field(m_iCurEquipedCarId);
    out.Field(m_iCurEquipedCarColor);
    out.Field(m_oSelection.iSeason);
    out.Field(m_bNewSeason);
    out.Field(m_bNewChampionship);
    out.Skip(kUnwrittenBytes);
    for (const auto& season : m_aaiUnlocked) {
        for (int32_t u : season) out.Field(u);
    }
    for (int i = 0; i < m_iNCareer; ++i) {
        const Race& r = *m_apoCareer[i];
        if (r.GetDynastyMode() != Race::eSeason) continue;
        const Race::SBestLap& lap = r.GetBestLap();
        const Race::SBestRaceTime& time = r.GetBestRaceTime();
        out.Field(lap.fTime);
        out.Field(lap.fFirstSplit);
        out.Field(lap.fSecondSplit);
        out.Field(time.fTime);
        for (QWchar unit : lap.wszDriver) out.Field(static_cast<uint16_t>(unit));
        for (QWchar unit : time.wszDriver) out.Field(static_cast<uint16_t>(unit));
    }
}

void CQW_RPG_DynastyMode::LoadFromBuffer000(const void* buffer) {
    if (!buffer) return;
    CQW_BEReader in(buffer, static_cast<unsigned int>(GetBufferLen000()));
    in.Field(m_iCurEquipedCarId);
    in.Field(m_iCurEquipedCarColor);
    in.Field(m_oSelection.iSeason);
    // The season indexes the unlocked events: one outside them comes from no good save.
    m_oSelection.iSeason = std::clamp(m_oSelection.iSeason, int32_t(0), int32_t(kNSeasons - 1));
    in.Field(m_bNewSeason);
    in.Field(m_bNewChampionship);
    in.Skip(kUnwrittenBytes);
    for (auto& season : m_aaiUnlocked) {
        for (int32_t& u : season) {
            in.Field(u);
            // No championship has more events than a list has races.
            u = std::clamp(u, int32_t(0), int32_t(kMaxRaces));
        }
    }
    for (int i = 0; i < m_iNCareer; ++i) {
        Race& r = *m_apoCareer[i];
        if (r.GetDynastyMode() != Race::eSeason) continue;
        Race::SBestLap lap;
        Race::SBestRaceTime time;
        in.Field(lap.fTime);
        in.Field(lap.fFirstSplit);
        in.Field(lap.fSecondSplit);
        in.Field(time.fTime);
        uint16_t unit = 0;
        for (QWchar& c : lap.wszDriver) {
            in.Field(unit);
            c = unit;
        }
        for (QWchar& c : time.wszDriver) {
            in.Field(unit);
            c = unit;
        }
        // Each name up to its terminator; one that fills its field is cut to 29 units.
        r.RestoreBestTimes(lap, time);
    }
}
