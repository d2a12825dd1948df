// The replay recorder's channels: per channel, the live record of one car (its input of
// the step) recorded every fixed step into run-length coded storage and played back
// into the same record. One frame of the recorder is one fixed step of the race.
//
// A channel's storage holds kSlots record slots followed by kSlots repeat bytes; the
// run in slot k is its record and the number of consecutive frames (1 to 255) that
// record was live. A channel records at most kMaxRuns runs.
//
// The same channels play and record a time-attack ghost: channel 0 always records the
// player and channel 1 always plays into the ghost car; which storage each of them uses
// is the ghost slot's choice. A ghost blob carries the start snapshot and one storage's
// runs (see docs/formats/race-records.md).
#pragma once
#include <cstdint>

#include "GameLib/Replay/CQW_Backup.h"

enum EQW_ReplayStatus : int32_t {
    RS_IDLE = 0,
    RS_RECORD = 1,
    RS_PLAY = 2,
    RS_PLAY_REWOUND = 3,       // playing forward again after a rewind
    RS_STEP_BACK = 4,          // one frame back, the recording kept
    RS_UNRECORD = 5,           // one frame back, deleted from the recording
    RS_RECORD_RESUME = 6,
    RS_GHOST_RECORD = 7,       // channel 0 records
    RS_GHOST_RECORD_PLAY = 8,  // channel 0 records, channel 1 plays the ghost
    RS_STOP = 9,               // cursors back at the start
    RS_ERASE = 10,             // everything recorded erased
};

class CQW_Replay : public CQW_Backup {
public:
    static constexpr int kMaxChannels = 4;
    static constexpr int kSlots = 30000;
    static constexpr int kMaxRuns = kSlots - 1;
    static constexpr uint8_t kMaxRepeat = 255;
    // The largest record a channel takes: its storage's size stays an int.
    static constexpr int kMaxRecordSize = 0x7FFFFFFF / kSlots - 1;
    // A ghost blob holds fewer runs than this.
    static constexpr int kMaxGhostRuns = 10000;
    // The ghost record the save keeps for a ghost: the largest blob of the game's sizes
    // (a 248-byte snapshot, a 2528-byte car state, 4-byte inputs and kMaxGhostRuns runs).
    static constexpr unsigned int kGhostRecordSize = 52804;
    // The channel count a ghost blob records.
    static constexpr int32_t kGhostChannels = 2;

    CQW_Replay();
    // Frees every channel's storage.
    ~CQW_Replay() override;

    // Adds a channel of size bytes a frame whose live record is live (may come later
    // with ReplaySetBuffer). Ignored for a size below 1 or above kMaxRecordSize, a fifth
    // channel, or a size other than the first channel's; a channel whose storage cannot be had is not added.
    // Every recording is cleared.
    void ReplayAddItem(int size, unsigned char* live);
    // The channel's live record; ignored for a channel that does not exist.
    void ReplaySetBuffer(int channel, unsigned char* live);
    // Records the channel's live record for this frame: 0 when the channel is full (or
    // has no live record), 1 otherwise.
    int ReplayRecordItem(int channel);
    // One frame in the current status: 0 when there was nothing to play (playback past
    // its end, which also fires event 1 to the listeners; stepping back before the
    // first frame; the ghost played past its end), 1 otherwise.
    int ReplayUpdate();
    void ReplaySetStatus(EQW_ReplayStatus status);
    EQW_ReplayStatus GetStatus() const { return m_eStatus; }
    // No channels, no frames, erased.
    void ReplayReset();

    int GetNbChannels() const { return m_iNbChannels; }
    int GetRecordSize() const { return m_iRecordSize; }
    int GetNbFrames() const { return m_iNbFrames; }
    int GetCurFrame() const { return m_iCurFrame; }
    int GetNbRuns(int channel) const;
    int GetGhostMode() const { return m_iGhostMode; }
    int GetGhostSlot() const { return m_iGhostSlot; }
    int GetGhostFrames() const { return m_iGhostFrames; }

    // Writes the whole replay file (docs/formats/race-records.md): the snapshots, then
    // every channel's runs that cover the recorded frames. 1, or 0 when a write fell short.
    int Save(std::FILE* f) const override;
    // Reads a replay file. Creating, the recorder is emptied and built from the file (its
    // channels have no live record until ReplaySetBuffer); checking, everything recorded
    // is erased and the file's counts and sizes must be this recorder's. 1, or 0 for a
    // count or size that does not fit or a file that ends early (what was read before
    // stays). Playback of what was read starts after RS_STOP.
    int Load(CEnFile* f, bool bCreate) override;

    // Common size + item size + (record size + 1) x kMaxGhostRuns + 28: the largest blob.
    unsigned int GetGhostSize() const override;
    // The attempt recorded on channel 0 (into storage slot) fits a ghost: fewer than
    // kMaxGhostRuns runs and a blob no larger than kGhostRecordSize. The ghost logic asks
    // before it offers the attempt as the best ghost.
    bool CanGetGhostData(int slot) const;
    // Writes the ghost blob of storage slot (with channel 0's run count); 1, or 0 with
    // dst untouched when the attempt does not fit (CanGetGhostData).
    int GetGhostData(void* dst, int slot) const override;
    // Erases, then reads a blob of at most size bytes: the snapshot into the common data
    // and item slot, the runs into storage slot; the ghost then plays on channel 1 for
    // the blob's frame count. 0 for a blob that does not match this recorder or ends
    // early (the snapshot may be overwritten by then).
    int SetGhostData(const void* src, int slot, unsigned int size) override;
    using CQW_Backup::SetGhostData;

protected:
    // The storage a slot names, or null.
    unsigned char* Storage(int slot) const;
    // Puts the channel's cursors at the start of storage slot.
    void PointChannelAt(int channel, int slot);
    void ClearStorage(int slot);
    // The slot index of the channel's cursor in its storage.
    long CursorIndex(int channel) const;
    // One channel one frame forward (false when it is past kMaxRuns and stays).
    bool PlayForward(int channel);
    // One channel one frame back, the recording kept.
    void StepBack(int channel);
    // One channel's last frame taken out of its recording.
    void Unrecord(int channel);
    // The channel's current record into its live record.
    void Deliver(int channel);
    bool IsChannel(int channel) const { return channel >= 0 && channel < m_iNbChannels; }
    // The runs of the channel's own storage that hold its recorded frames, whatever its
    // cursors are doing.
    int HeldRuns(int channel) const;
    // Bytes of a ghost blob with this many runs.
    unsigned int GhostBlobSize(int runs) const;

    int32_t m_iGhostMode;  // 0 normal, 1 a ghost attempt records, 2 a ghost was loaded
    int32_t m_iGhostSlot;  // the storage the ghost attempt records into
    int32_t m_iGhostFrames;
    int32_t m_iNbFrames;
    int32_t m_iCurFrame;
    int32_t m_iNbChannels;
    int32_t m_iRecordSize;
    // Recording: runs stored; playing: runs advanced past.
    int32_t m_aiNbRuns[kMaxChannels];
    // Playing: frames of the current run played (stepping back: frames left).
    uint8_t m_aucRepeatPos[kMaxChannels];
    unsigned char* m_apLiveRecord[kMaxChannels];
    unsigned char* m_apRecords[kMaxChannels];  // the storage blocks, owned
    unsigned char* m_apCurRecord[kMaxChannels];
    unsigned char* m_apCurRepeat[kMaxChannels];
    int32_t m_aiStorage[kMaxChannels];  // the storage each channel's cursors are in
    EQW_ReplayStatus m_eStatus;
};
