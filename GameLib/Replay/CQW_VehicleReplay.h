// The replay recorder the vehicle manager embeds: channels and snapshots (CQW_Replay,
// CQW_Backup) bound to the race's cars. A recording starts from a snapshot of the race
// (the status and every racing car's state) and keeps each recorded car's input of every
// step; the simulation being deterministic, restoring the snapshot and feeding the inputs
// back repeats the race. A time attack records the player's attempt on one ghost channel
// while the best attempt so far drives the ghost car from the other.
#pragma once
#include <cstdint>

#include "GameLib/Replay/CQW_Replay.h"

class CQW_BaseVehicle;
class IQW_VehicleReplayOwner;

class CQW_VehicleReplay : public CQW_Replay {
public:
    // m_iMode
    static constexpr int32_t kModeIdle = 0;
    static constexpr int32_t kModeRecording = 1;
    static constexpr int32_t kModePlaying = 2;

    // With its spare status block (the snapshot at the start of a ghost attempt).
    CQW_VehicleReplay();
    ~CQW_VehicleReplay() override;

    // The racing cars (without the ghost car) and the manager that owns them.
    void SetVehicles(int count, CQW_BaseVehicle* vehicles);
    void SetVehicleManager(IQW_VehicleReplayOwner* manager) { m_pVehicleManager = manager; }
    int GetNbVehicles() const { return m_iNbVehicles; }
    CQW_BaseVehicle* GetVehicles() const { return m_pVehicles; }

    // Recording starts. Without ghost, the whole race: every racing car's state is taken
    // as its item and the race status as the common data. With ghost, the player's
    // attempt on channel 0 into storage slot, with car 0's state as item slot (a loaded
    // ghost stays as it is; only the status at the attempt's start is kept).
    void StartReplayRecord(bool ghost, int slot);
    // Without ghost, the race is watched again from its snapshot: every racing car is
    // restored and driven by the recording. With ghost, a new attempt against the
    // ghost: channel 0 records the player into storage slot while channel 1 plays the
    // other storage into car 1, the ghost car (when slot is not the attempt's slot, the
    // attempt just finished becomes the ghost).
    void StartReplayPlayback(bool ghost, int slot);
    void StopReplay();

    int GetMode() const { return m_iMode; }
    // The start countdown's counts (steps car 0 was held, and of them those before the
    // countdown ran), kept with the recording.
    int32_t m_iHeldSteps;
    int32_t m_iHeldStepsBeforeCountdown;

private:
    // The race status into a snapshot block (CQW_StatusData::kSize bytes) and back.
    void TakeStatus(unsigned char* block);
    void RestoreStatus(const unsigned char* block, bool partial);
    // A status block into the common data (of whatever size it was given).
    void StoreCommon(const unsigned char* block);
    void TakeCarState(int car, unsigned char* item);
    void RestoreCarState(int car, const unsigned char* item);

    int32_t m_iMode;
    int32_t m_iNbVehicles;
    CQW_BaseVehicle* m_pVehicles;
    IQW_VehicleReplayOwner* m_pVehicleManager;
    unsigned char* m_pGhostStatus;  // owned
};
