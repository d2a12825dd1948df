/*
 * Records a channel's live record as runs of equal frames and plays them back, forwards or
 * backwards, by copying the record under the channel's cursor into the live record.
 * ReplaySetStatus prepares counters and cursors for a mode, and ReplayUpdate then moves one frame
 * per call. A cursor is two pointers, m_apCurRecord and m_apCurRepeat, that must move together.
 * Save, Load and the ghost methods put the runs after the part that CQW_Backup handles.
 */
#include "GameLib/Replay/CQW_Replay.h"

#include <cstring>

#include "Core/CLog.h"
#include "Core/NoxNew.h"
#include "GameLib/Base/CQW_BEReader.h"
#include "GameLib/Base/CQW_BEWriter.h"
#include "GameLib/Replay/ReplayFileIO.h"

CQW_Replay::CQW_Replay()
    : m_iGhostMode(0),
      m_iGhostSlot(0),
      m_iGhostFrames(0),
      m_iNbFrames(0),
      m_iCurFrame(0),
      m_iNbChannels(0),
      m_iRecordSize(0),
      m_aiNbRuns(),
      m_aucRepeatPos(),
      m_apLiveRecord(),
      m_apRecords(),
      m_apCurRecord(),
      m_apCurRepeat(),
      m_aiStorage(),
      m_eStatus(RS_ERASE) {}

CQW_Replay::~CQW_Replay() { ReplayReset(); }

unsigned char* CQW_Replay::Storage(int slot) const { return IsChannel(slot) ? m_apRecords[slot] : nullptr; }

// With 4-byte records the repeat cursor starts 120000 bytes into the block. A slot without storage
// leaves the channel where it was.
void CQW_Replay::PointChannelAt(int channel, int slot) {
    unsigned char* storage = Storage(slot);
    if (!IsChannel(channel) || !storage) return;
    m_apCurRecord[channel] = storage;
    m_apCurRepeat[channel] = storage + static_cast<size_t>(m_iRecordSize) * kSlots;
    m_aiStorage[channel] = slot;
}

// The repeat bytes must be zeroed too: ReplayRecordItem takes a zero under its cursor as an empty
// recording.
void CQW_Replay::ClearStorage(int slot) {
    if (unsigned char* storage = Storage(slot)) {
        std::memset(storage, 0, static_cast<size_t>(m_iRecordSize + 1) * kSlots);
    }
}

int CQW_Replay::GetNbRuns(int channel) const { return IsChannel(channel) ? m_aiNbRuns[channel] : 0; }

void CQW_Replay::ReplayAddItem(int size, unsigned char* live) {
    if (size < 1 || size > kMaxRecordSize || m_iNbChannels >= kMaxChannels || (m_iNbChannels > 0 && size != m_iRecordSize)) return;
    unsigned char* storage = NOX::NoxNewA<unsigned char>(static_cast<unsigned long>(size + 1) * kSlots, __FILE__,
                                                         __LINE__, __func__, kAlign);
    if (!storage) {
        NOX::CLog::OnConsole("CQW_Replay: no room for a channel of %d bytes\n", size);
        return;
    }
    m_iRecordSize = size;
    const int channel = m_iNbChannels++;
    m_apLiveRecord[channel] = live;
    m_apRecords[channel] = storage;
    PointChannelAt(channel, channel);
    m_iGhostMode = 0;
    m_iGhostSlot = 0;
    m_iGhostFrames = 0;
    m_iNbFrames = 0;
    m_iCurFrame = 0;
    for (int c = 0; c < m_iNbChannels; ++c) {
        ClearStorage(c);
        m_aiNbRuns[c] = 0;
        m_aucRepeatPos[c] = 0;
    }
}

void CQW_Replay::ReplaySetBuffer(int channel, unsigned char* live) {
    if (IsChannel(channel)) m_apLiveRecord[channel] = live;
}

void CQW_Replay::ReplayReset() {
    for (int c = 0; c < kMaxChannels; ++c) {
        NOX::NOX_SAFE_DELETE_A(m_apRecords[c]);
        m_apLiveRecord[c] = nullptr;
        m_apCurRecord[c] = nullptr;
        m_apCurRepeat[c] = nullptr;
        m_aiNbRuns[c] = 0;
        m_aucRepeatPos[c] = 0;
        m_aiStorage[c] = 0;
    }
    m_iNbChannels = 0;
    m_iRecordSize = 0;
    m_iGhostMode = 0;
    m_iGhostSlot = 0;
    m_iGhostFrames = 0;
    m_iNbFrames = 0;
    m_iCurFrame = 0;
    m_eStatus = RS_ERASE;
}

int CQW_Replay::ReplayRecordItem(int channel) {
    if (!IsChannel(channel) || !m_apLiveRecord[channel]) return 0;
    if (m_aiNbRuns[channel] >= kMaxRuns) return 0;
    const size_t size = static_cast<size_t>(m_iRecordSize);
    unsigned char*& record = m_apCurRecord[channel];
    unsigned char*& repeat = m_apCurRepeat[channel];
    const unsigned char* live = m_apLiveRecord[channel];
    // Traced for live values A, A, B after a clear: A goes into slot 0 with repeat 1, the second A
    // raises it to 2, and B moves both cursors to slot 1 with repeat 1, giving two runs. A run
    // ends at 255 frames, so 256 equal frames take two slots, 255 and 1.
    if (*repeat == 0) {
        // The first frame since the storage was cleared.
    } else if (*repeat < kMaxRepeat && std::memcmp(record, live, size) == 0) {
        ++*repeat;
        return 1;
    } else {
        // The run count can be zeroed while the cursor stays, as RS_GHOST_RECORD_PLAY does, so the
        // cursor's own slot is bounded as well; 29999 is the last one.
        if (CursorIndex(channel) >= kSlots - 1) return 0;
        record += size;
        ++repeat;
    }
    std::memcpy(record, live, size);
    *repeat = 1;
    ++m_aiNbRuns[channel];
    return 1;
}

long CQW_Replay::CursorIndex(int channel) const {
    return static_cast<long>((m_apCurRecord[channel] - m_apRecords[m_aiStorage[channel]]) / m_iRecordSize);
}

void CQW_Replay::Deliver(int channel) {
    if (m_apLiveRecord[channel]) {
        std::memcpy(m_apLiveRecord[channel], m_apCurRecord[channel], static_cast<size_t>(m_iRecordSize));
    }
}

bool CQW_Replay::PlayForward(int channel) {
    // The position is 0 after a stop, so a first run of 2 frames gives positions 1 and 2 before
    // the cursor moves on and the position restarts at 1. The end of the recorded runs is not
    // noticed here; the frame counts in ReplayUpdate stop the playback.
    if (m_aucRepeatPos[channel] < *m_apCurRepeat[channel]) {
        ++m_aucRepeatPos[channel];
    } else {
        if (m_aiNbRuns[channel] >= kMaxRuns || CursorIndex(channel) >= kSlots - 1) return false;
        m_apCurRecord[channel] += m_iRecordSize;
        ++m_apCurRepeat[channel];
        m_aucRepeatPos[channel] = 1;
        ++m_aiNbRuns[channel];
    }
    Deliver(channel);
    return true;
}

// Delivers before moving, so the frame under the cursor is the one undone. With runs A x 2 and B x
// 1 fully played, three calls deliver B, A and A, and end in slot 0 at position 0.
void CQW_Replay::StepBack(int channel) {
    Deliver(channel);
    if (m_aucRepeatPos[channel] > 1) {
        --m_aucRepeatPos[channel];
    } else if (CursorIndex(channel) > 0) {
        m_apCurRecord[channel] -= m_iRecordSize;
        --m_apCurRepeat[channel];
        m_aucRepeatPos[channel] = *m_apCurRepeat[channel];
        if (m_aiNbRuns[channel] > 0) --m_aiNbRuns[channel];
    } else {
        // Back before the first frame: where a stop leaves the cursor, so that playing
        // forward delivers the first frame again.
        m_aucRepeatPos[channel] = 0;
        m_aiNbRuns[channel] = 0;
    }
}

void CQW_Replay::Unrecord(int channel) {
    Deliver(channel);
    uint8_t& repeat = *m_apCurRepeat[channel];
    if (repeat > 1) {
        --repeat;
    } else if (CursorIndex(channel) > 0) {
        // The dropped run's byte stays 1 in the slot left behind. The next new run overwrites it,
        // and HeldRuns stops at the frame count, so Save does not write it.
        m_apCurRecord[channel] -= m_iRecordSize;
        --m_apCurRepeat[channel];
        if (m_aiNbRuns[channel] > 0) --m_aiNbRuns[channel];
    } else {
        // The first run's last frame: the recording is empty again.
        repeat = 0;
        m_aiNbRuns[channel] = 0;
    }
}

// Sets the state up without moving a frame. A status without a case of its own, such as RS_PLAY,
// keeps the cursors where they are, so playing from the start needs RS_STOP first.
void CQW_Replay::ReplaySetStatus(EQW_ReplayStatus status) {
    switch (status) {
        case RS_ERASE:
            m_iNbFrames = 0;
            m_iGhostFrames = 0;
            m_iGhostSlot = 0;
            for (int c = 0; c < m_iNbChannels; ++c) ClearStorage(c);
            [[fallthrough]];
        case RS_STOP:
            m_iCurFrame = 0;
            for (int c = 0; c < m_iNbChannels; ++c) {
                m_aiNbRuns[c] = 0;
                m_aucRepeatPos[c] = 0;
                PointChannelAt(c, c);
            }
            break;
        case RS_GHOST_RECORD_PLAY:
            m_iNbFrames = 0;
            m_iCurFrame = 0;
            for (int c = 0; c < m_iNbChannels; ++c) {
                m_aiNbRuns[c] = 0;
                m_aucRepeatPos[c] = 0;
            }
            break;
        case RS_STEP_BACK: {
            m_iCurFrame = m_iNbFrames;
            // In ghost mode channel 1 holds the ghost, whose position depends on how far it has
            // played, so it is not set to the end of its run.
            const int channels = m_iGhostMode != 0 && m_iNbChannels > 1 ? 1 : m_iNbChannels;
            for (int c = 0; c < channels; ++c) m_aucRepeatPos[c] = *m_apCurRepeat[c];
            break;
        }
        case RS_RECORD_RESUME:
            // A plain resume would record every channel, including the one that plays the ghost.
            // Changing the variable here bypasses the RS_GHOST_RECORD_PLAY case above, so the
            // counters carry on instead of restarting.
            if (m_iGhostMode != 0) status = m_iGhostFrames > 0 ? RS_GHOST_RECORD_PLAY : RS_GHOST_RECORD;
            break;
        default:
            break;
    }
    m_eStatus = status;
}

int CQW_Replay::ReplayUpdate() {
    switch (m_eStatus) {
        case RS_RECORD:
        case RS_RECORD_RESUME: {
            for (int c = 0; c < m_iNbChannels; ++c) {
                if (!ReplayRecordItem(c)) return 1;  // a full channel: the frame is not counted
            }
            ++m_iNbFrames;
            return 1;
        }
        case RS_PLAY:
        case RS_PLAY_REWOUND:
            if (m_iCurFrame >= m_iNbFrames) {
                Fire(1, 0);
                return 0;
            }
            for (int c = 0; c < m_iNbChannels; ++c) PlayForward(c);
            ++m_iCurFrame;
            return 1;
        case RS_STEP_BACK:
        case RS_UNRECORD: {
            const bool unrecord = m_eStatus == RS_UNRECORD;
            if (m_iNbFrames <= 0) return 0;
            // Stepping back from the first frame has nothing before it.
            if (!unrecord && m_iCurFrame <= 0) return 0;
            const bool ghost = m_iGhostMode != 0;
            const int channels = ghost && m_iNbChannels > 1 ? 1 : m_iNbChannels;
            for (int c = 0; c < channels; ++c) {
                if (unrecord) {
                    Unrecord(c);
                } else {
                    StepBack(c);
                }
            }
            // Frames played past the ghost's end never moved channel 1, so stepping back over them
            // must not move it either. From frame 120 of a 100-frame ghost it stays put until
            // m_iCurFrame is 99.
            if (ghost && IsChannel(1) && m_iGhostFrames > 0 && m_iCurFrame > 0 && m_iCurFrame < m_iGhostFrames) {
                StepBack(1);
            }
            // A recording's cursor moves with its frames only where something plays.
            if ((!unrecord || ghost) && m_iCurFrame > 0) --m_iCurFrame;
            if (unrecord) --m_iNbFrames;
            return 1;
        }
        case RS_GHOST_RECORD:
            if (ReplayRecordItem(0)) ++m_iNbFrames;
            return 1;
        case RS_GHOST_RECORD_PLAY:
            // Channel 0 goes on recording after the ghost has ended, and m_iCurFrame goes on
            // counting so that a rewind can tell how far past the end it is.
            if (ReplayRecordItem(0)) ++m_iNbFrames;
            if (m_iCurFrame >= m_iGhostFrames) {
                // The ghost has finished: its car keeps its last input.
                ++m_iCurFrame;
                return 0;
            }
            if (IsChannel(1)) PlayForward(1);
            ++m_iCurFrame;
            return 1;
        default:
            return 1;
    }
}

unsigned int CQW_Replay::GhostBlobSize(int runs) const {
    // 28 is seven 4-byte fields, three in the store's part and four before the runs. A run costs
    // its record and one repeat byte: with 248 and 2528 bytes of snapshot and 4-byte records, 9999
    // runs make 2804 + 49995 = 52799 bytes.
    return 28u + static_cast<unsigned int>(m_iCommonSize) + static_cast<unsigned int>(m_iItemSize) +
           static_cast<unsigned int>(runs) * static_cast<unsigned int>(m_iRecordSize + 1);
}

unsigned int CQW_Replay::GetGhostSize() const { return GhostBlobSize(kMaxGhostRuns); }

bool CQW_Replay::CanGetGhostData(int slot) const {
    if (!Storage(slot) || !GetItem(slot) || !m_pCommonData) return false;
    const int runs = m_aiNbRuns[0];
    return runs < kMaxGhostRuns && GhostBlobSize(runs) <= kGhostRecordSize;
}

int CQW_Replay::GetGhostData(void* dst, int slot) const {
    if (!dst || !CanGetGhostData(slot)) return 0;
    const int runs = m_aiNbRuns[0];
    const unsigned char* storage = Storage(slot);
    CQW_BEWriter out(dst, GhostBlobSize(runs));
    WriteGhostPart(out, slot);
    out.Field(kGhostChannels);
    out.Field(m_iRecordSize);
    out.Field(m_iNbFrames);
    out.Field(static_cast<int32_t>(runs));
    out.Bytes(storage, static_cast<unsigned int>(runs * m_iRecordSize));
    out.Bytes(storage + static_cast<size_t>(m_iRecordSize) * kSlots, static_cast<unsigned int>(runs));
    return out.Ok() ? 1 : 0;
}

int CQW_Replay::SetGhostData(const void* src, int slot, unsigned int size) {
    // Erasing first zeroes the storage, so the slots after the blob's last run read as empty.
    ReplaySetStatus(RS_ERASE);
    // The erase took any ghost held before with it: only a blob read whole makes one.
    m_iGhostMode = 0;
    if (!src || !Storage(slot)) return 0;
    CQW_BEReader in(src, size);
    if (!ReadGhostPart(in, slot)) return 0;
    int32_t channels = -1, recordSize = -1, frames = 0, runs = -1;
    in.Field(channels);
    in.Field(recordSize);
    in.Field(frames);
    in.Field(runs);
    if (!in.Ok() || channels != m_iNbChannels || recordSize != m_iRecordSize) return 0;
    if (runs < 0 || runs > kMaxGhostRuns || frames < 0) return 0;
    unsigned char* storage = Storage(slot);
    in.Bytes(storage, static_cast<unsigned int>(runs * m_iRecordSize));
    in.Bytes(storage + static_cast<size_t>(m_iRecordSize) * kSlots, static_cast<unsigned int>(runs));
    if (!in.Ok()) {
        ClearStorage(slot);
        return 0;
    }
    // The blob's frame count is the ghost's length; m_iNbFrames counts the new attempt, which has
    // no frames yet.
    m_iNbFrames = 0;
    m_iGhostFrames = frames;
    m_iGhostMode = 2;
    return 1;
}

// Walks the repeat bytes because m_aiNbRuns follows the cursor and is 0 after a stop. For 300
// frames with repeats 255 and 45 it sums 255, then 300, and returns 2.
int CQW_Replay::HeldRuns(int channel) const {
    const unsigned char* storage = Storage(channel);
    if (!storage) return 0;
    const unsigned char* repeats = storage + static_cast<size_t>(m_iRecordSize) * kSlots;
    int runs = 0;
    for (long frames = 0; frames < m_iNbFrames && runs < kSlots && repeats[runs] != 0; ++runs) {
        frames += repeats[runs];
    }
    return runs;
}

int CQW_Replay::Save(std::FILE* f) const {
    using namespace ReplayFileIO;
    if (!SaveBackupPart(f)) return 0;
    bool ok = WriteField(f, m_iNbChannels) && WriteField(f, m_iRecordSize) && WriteField(f, m_iNbFrames);
    for (int c = 0; ok && c < m_iNbChannels; ++c) {
        const int32_t runs = HeldRuns(c);
        const unsigned char* storage = Storage(c);
        ok = WriteField(f, runs) && WriteBytes(f, storage, runs * m_iRecordSize) &&
             WriteBytes(f, storage + static_cast<size_t>(m_iRecordSize) * kSlots, runs);
    }
    return ok ? 1 : 0;
}

int CQW_Replay::Load(CEnFile* f, bool bCreate) {
    using namespace ReplayFileIO;
    if (bCreate) {
        ReplayReset();
    } else {
        ReplaySetStatus(RS_ERASE);
    }
    if (!LoadBackupPart(f, bCreate)) return 0;
    int32_t channels = -1, recordSize = -1, frames = -1;
    if (!ReadField(f, channels) || !ReadField(f, recordSize) || !ReadField(f, frames)) return 0;
    if (channels < 0 || channels > kMaxChannels || recordSize < 0 || recordSize > kMaxRecordSize ||
        (channels > 0 && recordSize < 1) || frames < 0) {
        return 0;
    }
    if (bCreate) {
        for (int c = 0; c < channels; ++c) {
            ReplayAddItem(recordSize, nullptr);
            if (m_iNbChannels != c + 1) return 0;  // no storage for it
        }
    } else if (channels != m_iNbChannels || recordSize != m_iRecordSize) {
        return 0;
    }
    // Set only after the channels are added, because ReplayAddItem zeroes it.
    m_iNbFrames = frames;
    m_iGhostFrames = 0;
    for (int c = 0; c < m_iNbChannels; ++c) {
        int32_t runs = -1;
        // The bound keeps the reads inside the block and runs x m_iRecordSize within an int. Slots
        // after the last run are still zero from ReplayAddItem or RS_ERASE.
        if (!ReadField(f, runs) || runs < 0 || runs > kSlots) return 0;
        unsigned char* storage = Storage(c);
        if (!ReadBytes(f, storage, runs * m_iRecordSize) ||
            !ReadBytes(f, storage + static_cast<size_t>(m_iRecordSize) * kSlots, runs)) {
            return 0;
        }
    }
    return 1;
}
