#include "Main/Career/CQW_RPG_DUX_TrackRecords.h"

#include <algorithm>
#include <cmath>

#include "Core/NoxNew.h"

namespace {

// Faster first; a lap time that is no number sorts after every time, so that the order
// stays a strict one whatever a save held.
bool Faster(float a, float b) {
    if (std::isnan(a)) return false;
    if (std::isnan(b)) return true;
    return a < b;
}

bool RecordFaster(const CQW_RPG_TrackRecord* a, const CQW_RPG_TrackRecord* b) {
    return Faster(a->fLapTime, b->fLapTime);
}

}  // namespace

CQW_RPG_DUX_TrackRecords::~CQW_RPG_DUX_TrackRecords() { Clear(); }

bool CQW_RPG_DUX_TrackRecords::Add(const CQW_RPG_TrackRecord& record) {
    if (m_iCount >= kCapacity) return false;
    CQW_RPG_TrackRecord* copy = NOX_NEW CQW_RPG_TrackRecord(record);
    if (!copy) return false;
    m_apoRecords[m_iCount++] = copy;
    return true;
}

void CQW_RPG_DUX_TrackRecords::Clear() {
    for (int i = 0; i < m_iCount; ++i) NOX::NOX_SAFE_DELETE(m_apoRecords[i]);
    m_iCount = 0;
}

void CQW_RPG_DUX_TrackRecords::OrderPerTime() {
    // A stable sort gives exactly the order of swapping neighbours while the second is
    // strictly faster, without its quadratic time.
    std::stable_sort(m_apoRecords, m_apoRecords + m_iCount, RecordFaster);
}

CQW_RPG_TrackRecord* CQW_RPG_DUX_TrackRecords::GetTrackRecord(int track, bool wet, int car, int n) const {
    for (int i = 0; i < m_iCount; ++i) {
        const CQW_RPG_TrackRecord* r = m_apoRecords[i];
        if (r->iTrackId == track && r->bWet == wet && r->iCarId == car && n-- == 0) return m_apoRecords[i];
    }
    return nullptr;
}

void CQW_RPG_DUX_TrackRecords::UpdateWithNewRecord(const CQW_RPG_TrackRecord& record) {
    const CQW_RPG_TrackRecord* a = nullptr;  // the best of the lap's track and car
    const CQW_RPG_TrackRecord* b = nullptr;  // the fifth of the lap's track
    int ofTrack = 0;
    for (int i = 0; i < m_iCount && (!a || !b); ++i) {
        const CQW_RPG_TrackRecord* r = m_apoRecords[i];
        if (r->iTrackId != record.iTrackId) continue;
        if (!a && r->iCarId == record.iCarId) a = r;
        if (ofTrack++ == 4) b = r;
    }
    const bool belowA = !a || Faster(record.fLapTime, a->fLapTime);
    const bool belowB = !b || Faster(record.fLapTime, b->fLapTime);
    if (!belowA && !belowB) return;

    // The cars whose best lap of this track and weather has been passed in the scan.
    int32_t seen[kCapacity];
    int nSeen = 0;
    int target = -1;
    for (int i = 0; i < m_iCount && target < 0; ++i) {
        const CQW_RPG_TrackRecord* r = m_apoRecords[i];
        if (r->iTrackId != record.iTrackId || r->bWet != record.bWet) continue;
        const bool bestOfCar = std::find(seen, seen + nSeen, r->iCarId) == seen + nSeen;
        if (bestOfCar) seen[nSeen++] = r->iCarId;
        if (!Faster(record.fLapTime, r->fLapTime)) continue;
        if (b && Faster(r->fLapTime, b->fLapTime)) continue;
        if (r->iCarId != record.iCarId && bestOfCar) continue;
        target = i;
    }
    if (target < 0) return;

    const bool ordered = std::is_sorted(m_apoRecords, m_apoRecords + m_iCount, RecordFaster);
    *m_apoRecords[target] = record;
    if (!ordered) {
        OrderPerTime();
        return;
    }
    // The rest is in order and the lap is faster than the record it replaced: it moves
    // forward behind the last record that is not slower, as the stable sort would put it.
    CQW_RPG_TrackRecord** place =
        std::upper_bound(m_apoRecords, m_apoRecords + target, m_apoRecords[target], RecordFaster);
    std::rotate(place, m_apoRecords + target, m_apoRecords + target + 1);
}
