// What the replay recorder needs of the vehicle manager that embeds it: each car's state
// record, the replay-driven mark of a car, the race status snapshot, and the simulation
// clock. The vehicle manager implements it.
#pragma once

struct CQW_StatusData;
struct SCompetitorRaceData;

class IQW_VehicleReplayOwner {
public:
    virtual ~IQW_VehicleReplayOwner() {}
    // The car's state record (size bytes) written into, or read from, record.
    virtual void GetCarState(int car, void* record, unsigned int size) = 0;
    virtual void SetCarState(int car, const void* record, unsigned int size) = 0;
    // The car's inputs come from the recording (vehicle flag 0x20).
    virtual void SetReplayDriven(int car, bool driven) = 0;
    virtual void GetStatusData(CQW_StatusData* status) = 0;
    // partial: the clocks and the lap records stay as they are.
    virtual void SetStatusData(CQW_StatusData* status, bool partial) = 0;
    // The simulation clock goes back to 0.
    virtual void ResetClock() = 0;
    // The race's whole lap records of the first count cars (the status record keeps only
    // a part of them), for the rewind's snapshots; an owner without them has nothing.
    virtual void GetLapRecords(SCompetitorRaceData* records, int count) {
        (void)records;
        (void)count;
    }
    virtual void SetLapRecords(const SCompetitorRaceData* records, int count) {
        (void)records;
        (void)count;
    }
};
