/*
 * Turns start and stop requests into channel states, per-car item records and status blocks. The
 * small Take and Restore helpers move data between the vehicle manager and those buffers, and do
 * nothing when either is null, so the manager and the vehicles must be set before a start for a
 * snapshot to be taken. A ghost run keeps two storages and two start statuses, and
 * StartReplayPlayback compares the requested slot with m_iGhostSlot to decide whether they change
 * roles.
 */
#include "GameLib/Replay/CQW_VehicleReplay.h"

#include <cstring>

#include "Core/NoxNew.h"
#include "GameLib/Replay/CQW_StatusData.h"
#include "GameLib/Replay/IQW_VehicleReplayOwner.h"

CQW_VehicleReplay::CQW_VehicleReplay()
    : m_iHeldSteps(0),
      m_iHeldStepsBeforeCountdown(0),
      m_iMode(kModeIdle),
      m_iNbVehicles(0),
      m_pVehicles(nullptr),
      m_pVehicleManager(nullptr),
      m_pGhostStatus(NOX::NoxNewA<unsigned char>(CQW_StatusData::kSize, __FILE__, __LINE__, __func__, kAlign)) {
    // Zeroed so that a restore before the first TakeStatus reads defined bytes; a null block is
    // tolerated because TakeStatus and RestoreStatus skip it.
    if (m_pGhostStatus) std::memset(m_pGhostStatus, 0, CQW_StatusData::kSize);
}

CQW_VehicleReplay::~CQW_VehicleReplay() { NOX::NOX_SAFE_DELETE_A(m_pGhostStatus); }

void CQW_VehicleReplay::SetVehicles(int count, CQW_BaseVehicle* vehicles) {
    m_iNbVehicles = count;
    m_pVehicles = vehicles;
}

void CQW_VehicleReplay::TakeStatus(unsigned char* block) {
    if (!block || !m_pVehicleManager) return;
    CQW_StatusData status{};
    m_pVehicleManager->GetStatusData(&status);
    status.Write(block);
}

void CQW_VehicleReplay::RestoreStatus(const unsigned char* block, bool partial) {
    if (!block || !m_pVehicleManager) return;
    CQW_StatusData status{};
    // A block that Read rejects leaves the race status untouched.
    if (status.Read(block)) m_pVehicleManager->SetStatusData(&status, partial);
}

void CQW_VehicleReplay::StoreCommon(const unsigned char* block) {
    if (m_iCommonSize < 1 || !m_pCommonData) return;
    const size_t size = static_cast<size_t>(m_iCommonSize);
    // Zeroing first defines the tail when the common data is larger than a status: with 4 extra
    // bytes, those 4 stay 0. A smaller buffer receives only the start of the block.
    std::memset(m_pCommonData, 0, size);
    std::memcpy(m_pCommonData, block, size < CQW_StatusData::kSize ? size : CQW_StatusData::kSize);
}

void CQW_VehicleReplay::TakeCarState(int car, unsigned char* item) {
    if (item && m_pVehicleManager) m_pVehicleManager->GetCarState(car, item, static_cast<unsigned int>(m_iItemSize));
}

void CQW_VehicleReplay::RestoreCarState(int car, const unsigned char* item) {
    if (item && m_pVehicleManager) m_pVehicleManager->SetCarState(car, item, static_cast<unsigned int>(m_iItemSize));
}

void CQW_VehicleReplay::StartReplayRecord(bool ghost, int slot) {
    if (m_pVehicleManager && !ghost) m_pVehicleManager->ResetClock();
    m_iHeldSteps = 0;
    m_iHeldStepsBeforeCountdown = 0;
    m_iMode = kModeRecording;
    if (m_iGhostMode == 2) {
        // A ghost was loaded: it stays, and so does the channels' set-up.
        TakeStatus(m_pGhostStatus);
        return;
    }
    // The erase comes before the record status, so the new recording does not follow on from old
    // contents.
    ReplaySetStatus(RS_ERASE);
    ReplaySetStatus(ghost ? RS_GHOST_RECORD : RS_RECORD);
    if (ghost) {
        m_iGhostSlot = slot;
        m_iGhostFrames = m_iNbFrames;
        // Channel 0 records into the storage the attempt is exported from.
        PointChannelAt(0, slot);
        if (m_pVehicleManager) m_pVehicleManager->SetReplayDriven(0, false);
        TakeCarState(0, GetItem(slot));
        TakeStatus(m_pGhostStatus);
        m_iGhostMode = 1;
    } else {
        for (int car = 0; car < m_iNbVehicles; ++car) {
            if (m_pVehicleManager) m_pVehicleManager->SetReplayDriven(car, false);
            TakeCarState(car, GetItem(car));
        }
        m_iGhostMode = 0;
    }
    // The common data gets the status at the start in both branches; a later ghost playback with
    // the other slot relies on it.
    unsigned char now[CQW_StatusData::kSize] = {};
    TakeStatus(now);
    StoreCommon(now);
}

void CQW_VehicleReplay::StartReplayPlayback(bool ghost, int slot) {
    if (!ghost) {
        ReplaySetStatus(RS_STOP);
        ReplaySetStatus(RS_PLAY);
        for (int car = 0; car < m_iNbVehicles; ++car) {
            RestoreCarState(car, GetItem(car));
            if (m_pVehicleManager) m_pVehicleManager->SetReplayDriven(car, true);
        }
        // The size must match exactly, since StoreCommon cuts the status short in a smaller buffer
        // and RestoreStatus expects a whole block.
        if (m_iCommonSize == static_cast<int32_t>(CQW_StatusData::kSize)) RestoreStatus(m_pCommonData, false);
        m_iMode = kModePlaying;
        return;
    }
    if (slot != 0 && slot != 1) return;
    // Example: the attempt was recorded in slot 0. Asking for slot 1 swaps, so storage 0 becomes
    // the ghost and storage 1 takes the new attempt; asking for slot 0 again records over the
    // attempt and keeps the ghost in storage 1.
    const bool swapped = slot != m_iGhostSlot;
    if (swapped) {
        m_iGhostSlot = slot;
        m_iGhostFrames = m_iNbFrames;
    }
    ReplaySetStatus(RS_GHOST_RECORD_PLAY);
    // Channel 0 records the player into storage slot, channel 1 plays the other one.
    PointChannelAt(0, slot);
    // Only the storage about to be recorded is cleared; the other one holds the ghost's inputs.
    ClearStorage(slot);
    PointChannelAt(1, 1 - slot);
    TakeCarState(0, GetItem(slot));
    if (unsigned char* ghostState = GetItem(1 - slot)) {
        RestoreCarState(1, ghostState);
        if (m_pVehicleManager) m_pVehicleManager->SetReplayDriven(1, true);
    }
    // Taken before either restore below changes the race status, so that the common data describes
    // the start of the new attempt.
    unsigned char now[CQW_StatusData::kSize] = {};
    TakeStatus(now);
    if (swapped) {
        // The attempt that became the ghost started from the common data.
        if (m_iCommonSize == static_cast<int32_t>(CQW_StatusData::kSize) && m_pGhostStatus) {
            RestoreStatus(m_pCommonData, true);
            // This copy has to precede StoreCommon, which overwrites the common data with the new
            // attempt's status.
            std::memcpy(m_pGhostStatus, m_pCommonData, CQW_StatusData::kSize);
        }
    } else {
        RestoreStatus(m_pGhostStatus, true);
    }
    StoreCommon(now);
    m_iHeldSteps = 0;
    m_iHeldStepsBeforeCountdown = 0;
    // The mode is recording although channel 1 plays, because the player's attempt is being
    // recorded on channel 0.
    m_iMode = kModeRecording;
}

void CQW_VehicleReplay::StopReplay() {
    ReplaySetStatus(RS_STOP);
    m_iMode = kModeIdle;
}
