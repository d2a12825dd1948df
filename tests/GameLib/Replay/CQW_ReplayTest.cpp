// The replay recorder: channels recorded into run-length coded storage and played back,
// stepped back and un-recorded for the rewind, the snapshot store, and the time-attack
// ghost recorded on one channel while the other plays, exported and imported as blobs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "GameLib/Replay/CQW_StatusData.h"
#include "GameLib/Replay/CQW_VehicleReplay.h"
#include "Platform/Host/ByteOrder.h"
#include "tests/GameLib/Replay/FakeReplayOwner.h"
#include "tests/GameLib/Rigs/GhostRecorder.h"
#include "tests/Support/FuzzSeeds.h"

namespace {

// A listener that counts the events fired at it.
struct EventLog : IObject {
    std::vector<int> events;
    // Only the first number of the event is kept; the sender and the last argument are ignored.
    void Execute(IObject*, int a, intptr_t) override { events.push_back(a); }
};

// The input of step k on a channel: changes every 3 steps, so runs and repeats mix.
void Input(unsigned char* live, int channel, int step) {
    // Step 7 on channel 1 gives 7 / 3 + 100 = 102. The offset of 100 keeps the channels apart for
    // fewer than 300 steps, so a mix-up between them shows.
    const int value = step / 3 + 100 * channel;
    std::memcpy(live, &value, 4);
}

// The bytes are copied out in host order, the same way Input put them in. The copy also works at
// addresses not aligned for an int, such as those inside a blob.
int Value(const unsigned char* live) {
    int value;
    std::memcpy(&value, live, 4);
    return value;
}

// Records steps frames of two channels.
void RecordTwoChannels(CQW_Replay& replay, unsigned char (&live)[2][4], int steps) {
    // The recorder is given the address of the live bytes, so the array must outlast its use. It
    // reads from there when recording and writes there when playing.
    replay.ReplayAddItem(4, live[0]);
    replay.ReplayAddItem(4, live[1]);
    replay.ReplaySetStatus(RS_ERASE);
    replay.ReplaySetStatus(RS_RECORD);
    for (int step = 0; step < steps; ++step) {
        // Both inputs must be in place before ReplayUpdate, which takes one frame of all channels
        // at once.
        Input(live[0], 0, step);
        Input(live[1], 1, step);
        EXPECT_EQ(replay.ReplayUpdate(), 1);
    }
}

}  // namespace

TEST(Replay, TwoChannelsPlayBackTheRecordedBytes) {
    CQW_Replay replay;
    EventLog log;
    replay.AddListener(&log);
    unsigned char live[2][4];
    RecordTwoChannels(replay, live, 100);
    EXPECT_EQ(replay.GetNbFrames(), 100);
    // Steps 0 to 99 give the values 0 to 33: 33 runs of three frames, and a last one holding only
    // step 99.
    EXPECT_EQ(replay.GetNbRuns(0), 34);

    replay.ReplaySetStatus(RS_STOP);
    replay.ReplaySetStatus(RS_PLAY);
    for (int step = 0; step < 100; ++step) {
        // The live bytes are spoiled before each update, so a value left over from the frame
        // before cannot pass for a played one.
        std::memset(live, 0xEE, sizeof live);
        ASSERT_EQ(replay.ReplayUpdate(), 1) << step;
        EXPECT_EQ(Value(live[0]), step / 3) << step;
        EXPECT_EQ(Value(live[1]), step / 3 + 100) << step;
    }
    EXPECT_TRUE(log.events.empty());
    // The channel's end: 0, and the listeners hear of it.
    EXPECT_EQ(replay.ReplayUpdate(), 0);
    EXPECT_EQ(log.events, std::vector<int>{1});
    // Another update past the end gives 0 again rather than starting over.
    EXPECT_EQ(replay.ReplayUpdate(), 0);
}

TEST(Replay, RunsOfAtMost255Frames) {
    CQW_Replay replay;
    unsigned char live[4] = {1, 2, 3, 4};
    replay.ReplayAddItem(4, live);
    replay.ReplaySetStatus(RS_RECORD);
    // The input never changes, so only the limit on a run's length can split it. In the exported
    // blob a repeat count takes a single byte, hence 255.
    for (int i = 0; i < 300; ++i) replay.ReplayUpdate();
    EXPECT_EQ(replay.GetNbRuns(0), 2);  // 255 and 45
    // A recording of no frames ends at once.
    CQW_Replay empty;
    empty.ReplayAddItem(4, live);
    empty.ReplaySetStatus(RS_PLAY);
    EXPECT_EQ(empty.ReplayUpdate(), 0);
}

TEST(Replay, AFullChannelStopsCountingFrames) {
    CQW_Replay replay;
    unsigned char live[4];
    replay.ReplayAddItem(4, live);
    replay.ReplaySetStatus(RS_RECORD);
    // Five frames more than there are runs are offered, and those five must be lost without
    // harming what is already stored.
    for (int step = 0; step < CQW_Replay::kMaxRuns + 5; ++step) {
        std::memcpy(live, &step, 4);  // a new run every frame
        replay.ReplayUpdate();
    }
    EXPECT_EQ(replay.GetNbRuns(0), CQW_Replay::kMaxRuns);
    // Every stored run holds one frame here, so the frame count stops at the same number as the
    // run count.
    EXPECT_EQ(replay.GetNbFrames(), CQW_Replay::kMaxRuns);
    replay.ReplaySetStatus(RS_STOP);
    replay.ReplaySetStatus(RS_PLAY);
    int step = 0;
    while (replay.ReplayUpdate() == 1) {
        ASSERT_EQ(Value(live), step);
        ++step;
    }
    // The loop ends on the first 0, so step now holds the number of frames that came back.
    EXPECT_EQ(step, CQW_Replay::kMaxRuns);
}

TEST(Replay, SteppingBackDeliversTheFramesInReverseThenForward) {
    CQW_Replay replay;
    unsigned char live[2][4];
    RecordTwoChannels(replay, live, 10);
    replay.ReplaySetStatus(RS_STEP_BACK);
    std::vector<int> back;
    while (replay.ReplayUpdate() == 1) back.push_back(Value(live[0]));
    // The ten frames hold 0 0 0 1 1 1 2 2 2 3. Stepping back begins with the last recorded frame,
    // the lone 3, not with the one before it.
    const std::vector<int> expectedBack = {3, 2, 2, 2, 1, 1, 1, 0, 0, 0};
    EXPECT_EQ(back, expectedBack);
    EXPECT_EQ(replay.GetCurFrame(), 0);
    EXPECT_EQ(replay.GetNbFrames(), 10);  // stepping back keeps the recording

    // Play follows directly, without a stop. The position is back at frame 0, so the whole
    // recording is heard again.
    replay.ReplaySetStatus(RS_PLAY);
    std::vector<int> forward;
    while (replay.ReplayUpdate() == 1) forward.push_back(Value(live[0]));
    EXPECT_EQ(forward, std::vector<int>(expectedBack.rbegin(), expectedBack.rend()));
}

TEST(Replay, SteppingBackPartWayThenForwardRepeatsThoseFrames) {
    CQW_Replay replay;
    unsigned char live[2][4];
    RecordTwoChannels(replay, live, 10);
    replay.ReplaySetStatus(RS_STEP_BACK);
    std::vector<int> back;
    // The four steps deliver frames 9, 8, 7 and 6, which on channel 1 are 103, 102, 102 and 102.
    for (int i = 0; i < 4; ++i) {
        replay.ReplayUpdate();
        back.push_back(Value(live[1]));
    }
    // Playing on after a partial rewind begins with the frame delivered last, frame 6, and not
    // with the one after it. The result is 102, 102, 102, 103.
    replay.ReplaySetStatus(RS_PLAY_REWOUND);
    std::vector<int> forward;
    while (replay.ReplayUpdate() == 1) forward.push_back(Value(live[1]));
    EXPECT_EQ(forward, std::vector<int>(back.rbegin(), back.rend()));
}

TEST(Replay, UnrecordingThenResumingContinuesSeamlessly) {
    // Taking out 1 frame removes the last run, which holds only that frame. Taking out 4 also
    // removes the full run before it, and 10 empties the recording.
    for (int n : {1, 4, 10}) {
        CQW_Replay replay;
        unsigned char live[2][4];
        RecordTwoChannels(replay, live, 10);
        replay.ReplaySetStatus(RS_UNRECORD);
        for (int i = 0; i < n; ++i) EXPECT_EQ(replay.ReplayUpdate(), 1);
        // Unlike stepping back, un-recording shortens the recording by one frame at each update.
        EXPECT_EQ(replay.GetNbFrames(), 10 - n);
        if (n == 10) {
            EXPECT_EQ(replay.ReplayUpdate(), 0);  // nothing left to take out
        }
        // Recording goes on from frame 10 - n with other input.
        replay.ReplaySetStatus(RS_RECORD_RESUME);
        for (int step = 10 - n; step < 16; ++step) {
            // Adding 30 to the step raises every value by 10, so new frames differ from the ones
            // taken out. With n = 4, frame 5 still plays 1, while frame 6 plays 36 / 3 = 12.
            Input(live[0], 0, step + 30);
            Input(live[1], 1, step + 30);
            replay.ReplayUpdate();
        }
        replay.ReplaySetStatus(RS_STOP);
        replay.ReplaySetStatus(RS_PLAY);
        for (int step = 0; step < 16; ++step) {
            ASSERT_EQ(replay.ReplayUpdate(), 1) << n << " " << step;
            const int expected = step < 10 - n ? step / 3 : (step + 30) / 3;
            EXPECT_EQ(Value(live[0]), expected) << n << " " << step;
            EXPECT_EQ(Value(live[1]), expected + 100) << n << " " << step;
        }
        // The recording ends right after frame 15, so nothing of the removed frames is left behind
        // the new ones.
        EXPECT_EQ(replay.ReplayUpdate(), 0);
    }
}

TEST(Replay, AddingChannelsAndItemsKeepsToTheirRules) {
    CQW_Replay replay;
    unsigned char live[4];
    replay.ReplayAddItem(0, live);
    replay.ReplayAddItem(4, live);
    replay.ReplayAddItem(8, live);  // another size
    // The count ends at the limit whatever is asked for beyond it.
    for (int i = 0; i < 5; ++i) replay.ReplayAddItem(4, live);
    EXPECT_EQ(replay.GetNbChannels(), CQW_Replay::kMaxChannels);
    replay.ReplaySetBuffer(9, live);  // no such channel: nothing

    replay.BackupAddItem(0, nullptr);
    const unsigned char data[3] = {7, 8, 9};
    replay.BackupAddItem(3, data);
    replay.BackupAddItem(4, nullptr);
    for (int i = 0; i < 9; ++i) replay.BackupAddItem(3, nullptr);
    EXPECT_EQ(replay.GetNbItems(), CQW_Backup::kMaxItems);
    // The item of size 0 took no place, so the bytes 7, 8, 9 are item 0. Item 1 was added without
    // data and reads as zeros.
    EXPECT_EQ(replay.GetItem(0)[2], 9);
    EXPECT_EQ(replay.GetItem(1)[0], 0);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(replay.GetItem(0)) % CQW_Backup::kAlign, 0u);
    EXPECT_EQ(replay.GetItem(8), nullptr);

    replay.BackupSetCommonData(2, data);
    // The second call replaces the first, size included, while the call with size 0 further down
    // leaves the stored bytes as they are.
    replay.BackupSetCommonData(3, data);
    EXPECT_EQ(replay.GetCommonSize(), 3);
    EXPECT_EQ(replay.GetCommonData()[1], 8);
    replay.BackupSetCommonData(0, nullptr);
    EXPECT_EQ(replay.GetCommonSize(), 3);

    // A reset drops the channels as well as the frames, so they have to be added again before the
    // next recording.
    replay.ReplayReset();
    EXPECT_EQ(replay.GetNbChannels(), 0);
    EXPECT_EQ(replay.GetStatus(), RS_ERASE);
}

TEST(ReplayStatusData, TheSnapshotIsLaidOutInItsOwnBytes) {
    CQW_StatusData status{};
    status.iAIState = 0x01020304;
    status.aucPlayState[0] = 0xAA;
    status.aCars[7].afTimes[2] = 12.5f;
    status.fRaceClock = 3.0f;
    status.iHeldStepsBeforeCountdown = 60;
    unsigned char block[CQW_StatusData::kSize + 1];
    // The block is one byte longer than the snapshot, and this mark shows that Write stays inside
    // its size.
    block[CQW_StatusData::kSize] = 0x77;
    status.Write(block);
    EXPECT_EQ(block[CQW_StatusData::kSize], 0x77);
    EXPECT_EQ(Host::LoadBE32(block), 0x01020304u);
    EXPECT_EQ(block[4], 0xAA);
    // The car records start at byte 104 and take 16 bytes each. Car 7 starts at 216, and its third
    // time lies 12 bytes further, at 228. The eight records end at 232, where the race clock
    // follows.
    EXPECT_EQ(Host::LoadBEFloat(block + 104 + 7 * 16 + 12), 12.5f);
    EXPECT_EQ(Host::LoadBEFloat(block + 232), 3.0f);
    EXPECT_EQ(Host::LoadBE32(block + 244), 60u);
    CQW_StatusData back{};
    EXPECT_TRUE(back.Read(block));
    EXPECT_EQ(back.aCars[7].afTimes[2], 12.5f);
    EXPECT_EQ(back.iHeldStepsBeforeCountdown, 60);
    EXPECT_FALSE(back.Read(nullptr));
}

namespace {

// A ghost race's recorder: the two cars' state records, the status snapshot, and the
// player's and the ghost car's input channels.
using GameLibTest::kCarState;

// The replay reads and writes the cars and the status through the owner, and the input through the
// two arrays. A test sets those before starting and looks at them afterwards.
struct GhostRace : ::testing::Test {
    CQW_VehicleReplay replay;
    GameLibTest::FakeReplayOwner owner;
    unsigned char player[4] = {};
    unsigned char ghost[4] = {};

    void SetUp() override {
        replay.SetVehicleManager(&owner);
        replay.SetVehicles(1, nullptr);
        GameLibTest::SetUpGhostRecorder(replay, player, ghost);
        replay.StopReplay();
    }
    // One lap of steps frames whose input starts at first.
    void Drive(int first, int steps) {
        // The value changes every 5 steps, so 100 steps from 1000 make 20 runs, with the values
        // 1000 to 1019.
        for (int step = 0; step < steps; ++step) {
            const int value = first + step / 5;
            std::memcpy(player, &value, 4);
            replay.ReplayUpdate();
        }
    }
};

}  // namespace

TEST_F(GhostRace, AnAttemptRecordsIntoItsSlotWhileTheOtherPlays) {
    // The first lap is recorded into storage 1.
    owner.carState[0] = 0x11;
    owner.status.iHeldSteps = 5;
    replay.StartReplayRecord(true, 1);
    EXPECT_EQ(replay.GetStatus(), RS_GHOST_RECORD);
    EXPECT_EQ(replay.GetGhostMode(), 1);
    EXPECT_EQ(replay.GetMode(), CQW_VehicleReplay::kModeRecording);
    // Item 1 is the second car's record, yet it receives the player's state: the ghost car will
    // later start from it.
    EXPECT_EQ(replay.GetItem(1)[0], 0x11);
    EXPECT_FALSE(owner.replayDriven[0]);
    EXPECT_EQ(owner.clockResets, 0);  // a ghost attempt keeps the race's clock
    Drive(1000, 100);
    EXPECT_EQ(replay.GetNbFrames(), 100);

    // The lap is exported before the next attempt starts, and the blob is loaded into another
    // recorder at the end.
    std::vector<unsigned char> blob(CQW_Replay::kGhostRecordSize);
    ASSERT_EQ(replay.GetGhostData(blob.data(), 1), 1);

    // The next attempt records into storage 0 while the first lap drives the ghost car.
    owner.carState[0] = 0x22;
    owner.status.iHeldSteps = 9;
    replay.StartReplayPlayback(true, 0);
    EXPECT_EQ(replay.GetStatus(), RS_GHOST_RECORD_PLAY);
    EXPECT_EQ(replay.GetGhostSlot(), 0);
    EXPECT_EQ(replay.GetGhostFrames(), 100);
    EXPECT_EQ(owner.carState[1], 0x11);  // the ghost car starts as the player did
    EXPECT_TRUE(owner.replayDriven[1]);
    EXPECT_EQ(owner.restoredPartial, std::vector<bool>{true});
    for (int step = 0; step < 120; ++step) {
        // This input changes every frame, which gives 120 runs against the ghost's 20 and makes
        // the two channels easy to tell apart.
        const int value = 5000 + step;
        std::memcpy(player, &value, 4);
        // In this status the result speaks for the ghost's channel. It drops to 0 after 100 frames
        // while the player is still being recorded.
        const int result = replay.ReplayUpdate();
        if (step < 100) {
            ASSERT_EQ(result, 1) << step;
            EXPECT_EQ(Value(ghost), 1000 + step / 5) << step;
        } else {
            EXPECT_EQ(result, 0) << step;  // the ghost has finished and keeps its last input
            EXPECT_EQ(Value(ghost), 1019);
        }
    }
    // All 120 frames were recorded, including the 20 for which the update returned 0.
    EXPECT_EQ(replay.GetNbFrames(), 120);
    EXPECT_EQ(replay.GetNbRuns(0), 120);

    // The blob exported before carries the first lap whatever storage 1 became.
    CQW_VehicleReplay other;
    unsigned char in[2][4];
    GameLibTest::SetUpGhostRecorder(other, in[0], in[1]);
    // A saved ghost goes into the slot the first attempt does not record into.
    ASSERT_EQ(other.SetGhostData(blob.data(), 1, static_cast<unsigned int>(blob.size())), 1);
    // Mode 2 stands for a ghost that has been loaded. Starting the first attempt gave 1, and a
    // refused blob leaves 0.
    EXPECT_EQ(other.GetGhostMode(), 2);
    EXPECT_EQ(other.GetGhostFrames(), 100);
    // The last byte is checked as well, which shows that the state record arrived at its full
    // length.
    EXPECT_EQ(other.GetItem(1)[kCarState - 1], 0x11);
    other.StartReplayPlayback(true, 0);  // the loaded ghost plays storage 1 on channel 1
    for (int step = 0; step < 100; ++step) {
        ASSERT_EQ(other.ReplayUpdate(), 1);
        EXPECT_EQ(Value(in[1]), 1000 + step / 5) << step;
    }
}

TEST_F(GhostRace, TheBlobsLayout) {
    owner.status.iAIState = 0x0A0B0C0D;
    replay.StartReplayRecord(true, 0);
    Drive(7, 23);  // five runs
    // The 28 bytes are three words of header and four of channel data. Each run adds 5 bytes, 4 of
    // input and 1 of repeat count. The 23 frames make four runs of 5 and one of 3.
    const unsigned int length = 28 + CQW_StatusData::kSize + kCarState + 5 * 5;
    std::vector<unsigned char> blob(CQW_Replay::kGhostRecordSize + 1, 0xCD);
    ASSERT_EQ(replay.GetGhostData(blob.data(), 0), 1);
    const unsigned char* p = blob.data();
    EXPECT_EQ(Host::LoadBE32(p), CQW_StatusData::kSize);
    // The header announces two items, but only one car record is stored: the channel part starts
    // just one record after the snapshot.
    EXPECT_EQ(Host::LoadBE32(p + 4), 2u);
    EXPECT_EQ(Host::LoadBE32(p + 8), unsigned(kCarState));
    EXPECT_EQ(Host::LoadBE32(p + 12), 0x0A0B0C0Du);  // the snapshot's AI seed
    const unsigned char* g = p + 12 + CQW_StatusData::kSize + kCarState;
    // The four words are the channel count, the bytes per input, the frames and the runs, all
    // big-endian. The inputs behind them keep the bytes the player's buffer had.
    EXPECT_EQ(Host::LoadBE32(g), 2u);
    EXPECT_EQ(Host::LoadBE32(g + 4), 4u);
    EXPECT_EQ(Host::LoadBE32(g + 8), 23u);
    EXPECT_EQ(Host::LoadBE32(g + 12), 5u);
    EXPECT_EQ(Value(g + 16), 7);
    // All run values come first and the repeat counts after them. The fifth value is at 4 * 4 =
    // 16, and the counts start at 5 * 4 = 20.
    EXPECT_EQ(Value(g + 16 + 16), 11);
    EXPECT_EQ(g[16 + 20], 5);      // first repeat
    EXPECT_EQ(g[16 + 20 + 4], 3);  // last repeat
    // The byte behind the last repeat count still has its filler, so the export wrote no more than
    // length bytes.
    EXPECT_EQ(blob[length], 0xCD);
    // The reported size is the room for the greatest number of runs, however short the recorded
    // lap is.
    EXPECT_EQ(replay.GetGhostSize(), 28 + CQW_StatusData::kSize + kCarState + 5u * CQW_Replay::kMaxGhostRuns);
    EXPECT_EQ(replay.GetGhostSize(), CQW_Replay::kGhostRecordSize);
    TestSupport::MatchSeed("ghost_blob", "attempt.bin",
                           std::string(reinterpret_cast<const char*>(blob.data()), length));
}

TEST_F(GhostRace, ALapTooLongForTheGhostRecordIsNotCopied) {
    replay.StartReplayRecord(true, 0);
    // Every frame opens a new run, so this ends one run below kMaxGhostRuns, the most that can
    // still be exported.
    for (int step = 0; step < CQW_Replay::kMaxGhostRuns - 1; ++step) {
        std::memcpy(player, &step, 4);
        replay.ReplayUpdate();
    }
    EXPECT_TRUE(replay.CanGetGhostData(0));
    std::vector<unsigned char> blob(CQW_Replay::kGhostRecordSize + 16, 0xCD);
    ASSERT_EQ(replay.GetGhostData(blob.data(), 0), 1);
    for (size_t i = CQW_Replay::kGhostRecordSize; i < blob.size(); ++i) ASSERT_EQ(blob[i], 0xCD) << i;

    // The value differs from the last one recorded, so the frame opens a new run instead of
    // lengthening the old one.
    int step = CQW_Replay::kMaxGhostRuns;
    std::memcpy(player, &step, 4);
    replay.ReplayUpdate();  // the ten-thousandth run
    EXPECT_FALSE(replay.CanGetGhostData(0));
    std::vector<unsigned char> untouched(CQW_Replay::kGhostRecordSize + 16, 0xCD);
    // A refused export returns 0 and leaves every byte of the buffer alone.
    EXPECT_EQ(replay.GetGhostData(untouched.data(), 0), 0);
    for (unsigned char b : untouched) ASSERT_EQ(b, 0xCD);
    EXPECT_FALSE(replay.CanGetGhostData(2));  // no such storage
}

TEST_F(GhostRace, BlobsThatDoNotFitTheRecorderAreRefused) {
    replay.StartReplayRecord(true, 0);
    Drive(3, 40);
    const unsigned int length = 28 + CQW_StatusData::kSize + kCarState + 8 * 5;
    std::vector<unsigned char> blob(CQW_Replay::kGhostRecordSize);
    ASSERT_EQ(replay.GetGhostData(blob.data(), 0), 1);
    // The words of the channel part are counted from here: channels at 0, record size at 4, frames
    // at 8 and runs at 12.
    const unsigned int channelPart = 12 + CQW_StatusData::kSize + kCarState;
    struct Row {
        const char* what;
        unsigned int at;  // a word to change, or the size to cut to
        uint32_t value;
        bool cut;
    };
    // Each row breaks one thing in a blob that is otherwise good. The value 0xFFFFFFFF is -1 when
    // read as a signed number. The last row cuts into the final eight bytes, which are the repeat
    // counts.
    const Row rows[] = {
        {"common size", 0, 100, false},
        {"item count", 4, 3, false},
        {"item size", 8, 2000, false},
        {"channel count", channelPart, 3, false},
        {"record size", channelPart + 4, 8, false},
        {"runs above the ghost's room", channelPart + 12, CQW_Replay::kMaxGhostRuns + 1, false},
        {"negative runs", channelPart + 12, 0xFFFFFFFFu, false},
        {"negative frames", channelPart + 8, 0xFFFFFFFFu, false},
        {"cut in the snapshot", 100, 0, true},
        {"cut in the runs", length - 3, 0, true},
    };
    for (const Row& row : rows) {
        // Each row starts from a fresh copy cut to the bytes really written, so no damage carries
        // over to the next.
        std::vector<unsigned char> bad(blob.begin(), blob.begin() + length);
        if (row.cut) {
            bad.resize(row.at);
        } else {
            Host::StoreBE32(bad.data() + row.at, row.value);
        }
        // A new recorder for each row means that mode 0 and RS_ERASE cannot be left over from an
        // earlier blob.
        CQW_VehicleReplay target;
        unsigned char in[2][4];
        GameLibTest::SetUpGhostRecorder(target, in[0], in[1]);
        EXPECT_EQ(target.SetGhostData(bad.data(), 1, static_cast<unsigned int>(bad.size())), 0) << row.what;
        EXPECT_EQ(target.GetGhostMode(), 0) << row.what;
        EXPECT_EQ(target.GetStatus(), RS_ERASE) << row.what;
    }
    // Exactly what was written reads back, into either slot.
    for (int slot : {0, 1}) {
        CQW_VehicleReplay target;
        unsigned char in[2][4];
        GameLibTest::SetUpGhostRecorder(target, in[0], in[1]);
        EXPECT_EQ(target.SetGhostData(blob.data(), slot, length), 1) << slot;
        EXPECT_EQ(target.GetGhostFrames(), 40);
        EXPECT_EQ(target.GetGhostMode(), 2);
        // A damaged blob read afterwards leaves no ghost behind, the old one erased.
        EXPECT_EQ(target.SetGhostData(blob.data(), slot, length - 1), 0) << slot;
        EXPECT_EQ(target.GetGhostMode(), 0) << slot;
    }
}

TEST_F(GhostRace, ResumingAfterARewindRecordsTheGhostAgain) {
    replay.StartReplayRecord(true, 0);
    Drive(0, 10);
    // The caller asks for the same status both times. The recorder turns it into one of the two
    // ghost statuses, depending on whether a ghost is playing.
    replay.ReplaySetStatus(RS_RECORD_RESUME);
    EXPECT_EQ(replay.GetStatus(), RS_GHOST_RECORD);  // no ghost plays yet
    // This attempt records into slot 1, so the lap in slot 0 becomes the ghost that plays. Going
    // idle in between must not lose that.
    replay.StartReplayPlayback(true, 1);
    replay.ReplaySetStatus(RS_IDLE);
    replay.ReplaySetStatus(RS_RECORD_RESUME);
    EXPECT_EQ(replay.GetStatus(), RS_GHOST_RECORD_PLAY);
}

TEST_F(GhostRace, WatchingTheRaceAgain) {
    // SetUp prepared one vehicle; here both cars are to be recorded and restored.
    replay.SetVehicles(2, nullptr);
    owner.carState[0] = 0x31;
    owner.carState[1] = 0x32;
    owner.status.fRaceClock = 4.0f;
    owner.status.iHeldSteps = 180;
    replay.StartReplayRecord(false, 0);
    // A plain race resets the clock when recording starts, unlike a ghost attempt.
    EXPECT_EQ(owner.clockResets, 1);
    EXPECT_EQ(replay.GetGhostMode(), 0);
    EXPECT_EQ(replay.GetItem(0)[0], 0x31);
    // Each car's own state goes into its own item here, whereas a ghost attempt puts the player's
    // into item 1.
    EXPECT_EQ(replay.GetItem(1)[0], 0x32);
    Drive(0, 30);
    // The states and the clock are overwritten, so the values checked below must come from the
    // stored snapshot.
    owner.carState[0] = owner.carState[1] = 0;
    owner.status.fRaceClock = 99.0f;
    replay.StartReplayPlayback(false, 0);
    EXPECT_EQ(replay.GetMode(), CQW_VehicleReplay::kModePlaying);
    EXPECT_EQ(owner.carState[0], 0x31);
    EXPECT_EQ(owner.carState[1], 0x32);
    EXPECT_TRUE(owner.replayDriven[0] && owner.replayDriven[1]);
    // Watching again restores the status in full, which is why the clock returns to 4; a ghost
    // attempt restores it partially.
    EXPECT_EQ(owner.restoredPartial, std::vector<bool>{false});
    EXPECT_EQ(owner.status.fRaceClock, 4.0f);
    EXPECT_EQ(owner.status.iHeldSteps, 180);
    int frames = 0;
    while (replay.ReplayUpdate() == 1) ++frames;
    EXPECT_EQ(frames, 30);
    replay.StopReplay();
    EXPECT_EQ(replay.GetMode(), CQW_VehicleReplay::kModeIdle);
}
