// The track records: best laps per track, car and weather, kept ordered by lap time,
// fastest first (records of equal times keep their order). Populated at boot, replaced
// from the settings save and updated after time-attack races. At most kCapacity records:
// a record beyond them is refused.
#pragma once
#include <cstdint>

#include "Main/Career/CQW_RPG_TrackRecord.h"

class CQW_RPG_DUX_Cars;
class CQW_RPG_DUX_Tracks;
class CQW_RPG_Opponents;
class CQW_RPG_Race;
class CQW_RPG_Random;

class CQW_RPG_DUX_TrackRecords {
public:
    static constexpr int kCapacity = 2500;

    CQW_RPG_DUX_TrackRecords() = default;
    ~CQW_RPG_DUX_TrackRecords();
    CQW_RPG_DUX_TrackRecords(const CQW_RPG_DUX_TrackRecords&) = delete;
    CQW_RPG_DUX_TrackRecords& operator=(const CQW_RPG_DUX_TrackRecords&) = delete;

    void SetTracks(const CQW_RPG_DUX_Tracks* tracks) { m_poTracks = tracks; }
    const CQW_RPG_DUX_Tracks* GetTracks() const { return m_poTracks; }

    // Appends a copy of record at the end (the order is not restored); false when the
    // table is full.
    bool Add(const CQW_RPG_TrackRecord& record);
    // Removes every record.
    void Clear();
    int GetNOfRecords() const { return m_iCount; }
    CQW_RPG_TrackRecord* GetRecord(int position) const {
        return position >= 0 && position < m_iCount ? m_apoRecords[position] : nullptr;
    }

    // Orders the records by lap time, fastest first; equal times keep their order.
    void OrderPerTime();
    // The n-th record (from 0), in table order, of that track, weather and car; null when
    // there are fewer.
    CQW_RPG_TrackRecord* GetTrackRecord(int track, bool wet, int car, int n) const;
    // Offers a new lap. Let A be the first record of its track and car (any weather) and B
    // the fifth record of its track: unless the lap is faster than A or than B, nothing
    // changes (a record that does not exist sets no bound). Otherwise the first record, in
    // table order, of the lap's track and weather that is slower than the lap and not
    // faster than B, and that is either of the lap's car or not the best of its own car,
    // is overwritten by the lap, which then takes its rank by time. So the four fastest
    // laps of a track stay, and so does the best lap of every other car.
    void UpdateWithNewRecord(const CQW_RPG_TrackRecord& record);
    // The records of a new table, each by a drawn opponent at its track's reference time:
    // one per track, car and weather, then four per track and weather of drawn cars;
    // ordered. Records beyond the table's capacity are not made.
    void PopulateRandomly(const CQW_RPG_Opponents& opponents, const CQW_RPG_DUX_Tracks& tracks,
                          const CQW_RPG_DUX_Cars& cars, CQW_RPG_Random& random);
    // After a Time Attack race that is not multiplayer: the best lap of the player, then of
    // each opponent, offered as a new record (any other race changes nothing).
    void UpdateAfterRace(CQW_RPG_Race& race);

private:
    int32_t m_iCount = 0;
    CQW_RPG_TrackRecord* m_apoRecords[kCapacity] = {};
    const CQW_RPG_DUX_Tracks* m_poTracks = nullptr;
};
