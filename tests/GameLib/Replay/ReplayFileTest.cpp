// The replay file: a recorder written out and read back whole, checked against a recorder
// already set up, and refused when a count or size does not fit or the file ends early.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "GameLib/Replay/CQW_Replay.h"
#include "GameLib/Replay/CQW_StatusData.h"
#include "IOLib/CEnFile.h"
#include "Platform/Host/ByteOrder.h"
#include "tests/IOLib/EnFileFakes.h"
#include "tests/Support/FuzzSeeds.h"

namespace {

// FileSize, ChannelPart and the rows of bad sizes all count on this number being the size given to
// BackupAddItem, so it must change in one place for all of them.
constexpr int kCarState = 2528;
constexpr int kStatus = static_cast<int>(CQW_StatusData::kSize);

// The bytes Save writes.
std::string SaveBytes(const CQW_Backup& recorder, int* result = nullptr) {
    // The stream owns this memory until fclose, which also brings buffer and size up to date. The
    // string is therefore built after the close, and the memory is then given back with free. Save
    // is called through the base reference and picks the recorder's own override, so a CQW_Replay
    // writes its channels as well as its snapshots.
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* f = open_memstream(&buffer, &size);
    const int saved = recorder.Save(f);
    std::fclose(f);
    std::string bytes(buffer, size);
    std::free(buffer);
    if (result) *result = saved;
    return bytes;
}

// Answers Load's own result, or -1 when the buffer cannot be opened, so a test that expects a
// refusal with 0 does not pass because of a failed open.
int LoadBytes(CQW_Backup& recorder, const std::string& bytes, bool create) {
    CEnFile file;
    if (file.OpenFromBuffer(bytes.data(), static_cast<int>(bytes.size())) != 1) return -1;
    return recorder.Load(&file, create);
}

// Overwrites four bytes in place, so the string must already reach offset + 4. A negative value
// goes in as two's complement: -1 becomes four bytes of FF.
void PutBE32(std::string& bytes, size_t offset, int32_t value) {
    Host::StoreBE32(&bytes[offset], static_cast<uint32_t>(value));
}

// The input of a car at a step: throttle, brake, steering and nitro change at different
// rates, so runs of every length mix.
void Input(unsigned char* live, int car, int step) {
    // The values depend on car and step alone, so playback can be checked by computing them again.
    // Car 1 at step 100 gives (14 + 1) % 3 = 0, 2 % 2 = 0, 7 * 2 % 5 = 4 and 0. The first byte
    // changes at step 49 and the second at step 50, which leaves a run of a single step between
    // them.
    live[0] = static_cast<unsigned char>((step / 7 + car) % 3);
    live[1] = static_cast<unsigned char>(step / 50 % 2);
    live[2] = static_cast<unsigned char>((step / 13 * (car + 1)) % 5);
    live[3] = static_cast<unsigned char>(step > 300 ? 1 : 0);
}

// A race's recorder: cars state records, the status snapshot and one input channel per
// car, each record filled with its own pattern.
struct RaceRecorder {
    CQW_Replay replay;
    // The recorder is handed the addresses of these buffers and Record refills them before each
    // update, so they must not be resized or moved once the constructor has run.
    std::vector<std::vector<unsigned char>> live;

    // The state and status buffers end with the constructor, yet later saves must still hold their
    // patterns, so the recorder has to take copies of them. The input records are different: they
    // are kept in live for as long as the recorder runs.
    RaceRecorder(int cars, int channels) : live(static_cast<size_t>(channels), std::vector<unsigned char>(4)) {
        std::vector<unsigned char> state(kCarState), status(kStatus);
        for (int car = 0; car < cars; ++car) {
            // The pattern wraps at 256 and is shifted by the car's number, so cars cannot be mixed
            // up unnoticed: byte 40 is 280 - 256 = 24 for car 0 and 25 for car 1.
            for (int b = 0; b < kCarState; ++b) state[static_cast<size_t>(b)] = static_cast<unsigned char>(b * 7 + car);
            replay.BackupAddItem(kCarState, state.data());
        }
        for (int b = 0; b < kStatus; ++b) status[static_cast<size_t>(b)] = static_cast<unsigned char>(255 - b);
        replay.BackupSetCommonData(kStatus, status.data());
        for (auto& record : live) replay.ReplayAddItem(4, record.data());
    }
    void Record(int steps) {
        replay.ReplaySetStatus(RS_ERASE);
        replay.ReplaySetStatus(RS_RECORD);
        for (int step = 0; step < steps; ++step) {
            // The input is set before ReplayUpdate so that frame n holds the input of step n,
            // which the playback test relies on.
            for (size_t c = 0; c < live.size(); ++c) Input(live[c].data(), static_cast<int>(c), step);
            replay.ReplayUpdate();
        }
    }
};

// The size with no runs: three 4-byte fields, the status, the cars' records, three more fields and
// a 4-byte run count per channel. Two cars and two channels give 12 + 5056 + 12 + 8 = 5088 bytes
// plus kStatus. Recorded runs come on top.
size_t FileSize(int cars, int channels) {
    return 12 + static_cast<size_t>(kStatus) + static_cast<size_t>(cars) * kCarState + 12 + 4u * channels;
}

// Where the channel part begins.
size_t ChannelPart(int cars) { return 12 + static_cast<size_t>(kStatus) + static_cast<size_t>(cars) * kCarState; }

using ReplayFile = IOLibTest::EnFileTest;

}  // namespace

TEST_F(ReplayFile, AnEmptyRecordingHoldsOnlyItsSnapshotsAndCounts) {
    const struct {
        // Cars and channels vary apart from each other; eight cars and four channels are the most
        // a file may hold, as the refusals of a ninth item and a fifth channel show.
        int cars, channels;
    } rows[] = {{1, 1}, {2, 2}, {4, 4}, {8, 3}};
    for (const auto& row : rows) {
        RaceRecorder recorder(row.cars, row.channels);
        recorder.Record(0);
        const std::string bytes = SaveBytes(recorder.replay);
        ASSERT_EQ(bytes.size(), FileSize(row.cars, row.channels)) << row.cars << " cars";
        const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
        EXPECT_EQ(Host::LoadBE32(p), unsigned(kStatus));
        EXPECT_EQ(Host::LoadBE32(p + 4), unsigned(row.cars));
        EXPECT_EQ(Host::LoadBE32(p + 8), unsigned(kCarState));
        EXPECT_EQ(p[12], 255);                              // the snapshot's first byte
        // The last car's second byte.
        EXPECT_EQ(p[12 + kStatus + (row.cars - 1) * kCarState + 1], 7 + row.cars - 1);
        // The channel part opens with the channel count, the record size and the frame count; the
        // run counts begin at h + 12.
        const unsigned char* h = p + ChannelPart(row.cars);
        EXPECT_EQ(Host::LoadBE32(h), unsigned(row.channels));
        EXPECT_EQ(Host::LoadBE32(h + 4), 4u);
        EXPECT_EQ(Host::LoadBE32(h + 8), 0u);
        for (int c = 0; c < row.channels; ++c) EXPECT_EQ(Host::LoadBE32(h + 12 + 4 * c), 0u) << c;
    }
}

TEST_F(ReplayFile, ALoadedRecordingPlaysBackEveryInputAndSavesTheSameBytes) {
    RaceRecorder recorder(4, 4);
    // 700 steps go past step 300, where the last input byte turns to 1, so each of the four bytes
    // changes within the recording.
    recorder.Record(700);
    const std::string bytes = SaveBytes(recorder.replay);
    ASSERT_GT(bytes.size(), FileSize(4, 4));

    for (const bool create : {true, false}) {
        SCOPED_TRACE(create ? "created from the file" : "checked against the set-up");
        RaceRecorder fresh(4, 4);
        // With create the items and channels come from the file alone, so the target starts with
        // none; without it the target must already have the same set-up.
        CQW_Replay empty;
        CQW_Replay& target = create ? empty : fresh.replay;
        ASSERT_EQ(LoadBytes(target, bytes, create), 1);
        EXPECT_EQ(target.GetNbItems(), 4);
        EXPECT_EQ(target.GetNbChannels(), 4);
        EXPECT_EQ(target.GetNbFrames(), 700);
        EXPECT_EQ(std::memcmp(target.GetItem(3), recorder.replay.GetItem(3), kCarState), 0);
        EXPECT_EQ(std::memcmp(target.GetCommonData(), recorder.replay.GetCommonData(), kStatus), 0);
        EXPECT_EQ(SaveBytes(target), bytes);

        unsigned char live[4][4];
        // Playback writes into these buffers. The recorder created from the file has been given
        // none before this, and the other one still points at its own live records.
        for (int c = 0; c < 4; ++c) target.ReplaySetBuffer(c, live[c]);
        target.ReplaySetStatus(RS_STOP);
        target.ReplaySetStatus(RS_PLAY);
        for (int step = 0; step < 700; ++step) {
            ASSERT_EQ(target.ReplayUpdate(), 1) << step;
            for (int c = 0; c < 4; ++c) {
                unsigned char expected[4];
                Input(expected, c, step);
                ASSERT_EQ(std::memcmp(live[c], expected, 4), 0) << "step " << step << ", car " << c;
            }
        }
        // The 700 frames are used up, so one more update answers 0.
        EXPECT_EQ(target.ReplayUpdate(), 0);
        // Where the cursors are does not change what the file holds.
        EXPECT_EQ(SaveBytes(target), bytes);
    }
}

TEST_F(ReplayFile, CheckingRefusesAFileOfAnotherSetUp) {
    RaceRecorder recorder(2, 2);
    recorder.Record(40);
    const std::string good = SaveBytes(recorder.replay);
    const size_t h = ChannelPart(2);
    const struct {
        // The offsets are those of the header fields: 0, 4 and 8 in the snapshot part, h and h + 4
        // in the channel part. Each row spoils one field of a good file.
        const char* field;
        size_t offset;
        int32_t value;
    } rows[] = {
        {"common size", 0, kStatus + 4}, {"item count", 4, 1},       {"item size", 8, kCarState - 4},
        {"channel count", h, 3},         {"record size", h + 4, 8},
    };
    for (const auto& row : rows) {
        std::string bytes = good;
        PutBE32(bytes, row.offset, row.value);
        // A new target for each row keeps whatever a refused load left behind out of the next one.
        RaceRecorder target(2, 2);
        EXPECT_EQ(LoadBytes(target.replay, bytes, false), 0) << row.field;
    }
    // The unspoiled bytes load into the same set-up, so the refusals above come from the changed
    // field.
    RaceRecorder target(2, 2);
    EXPECT_EQ(LoadBytes(target.replay, good, false), 1);
}

TEST_F(ReplayFile, TheSnapshotStoreWritesAndReadsItsPartOnly) {
    RaceRecorder recorder(3, 2);
    recorder.Record(30);
    const std::string whole = SaveBytes(recorder.replay);
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* f = open_memstream(&buffer, &size);
    // The qualified name bypasses the override and writes the snapshot part alone, which must
    // equal the start of the whole file.
    EXPECT_EQ(recorder.replay.CQW_Backup::Save(f), 1);
    std::fclose(f);
    const std::string store(buffer, size);
    std::free(buffer);
    EXPECT_EQ(store, whole.substr(0, ChannelPart(3)));

    CQW_Backup copy;
    ASSERT_EQ(LoadBytes(copy, store, true), 1);
    EXPECT_EQ(copy.GetNbItems(), 3);
    EXPECT_EQ(SaveBytes(copy), store);
}

// A file built field by field: no snapshots, one channel of one-byte records holding runs
// runs of one frame each.
std::string OneChannelFile(int32_t runs) {
    // Six header fields and one run count make 28 bytes, followed by two bytes per run, all 1. As
    // each run lasts one frame, the frame count equals the run count. A negative count is written
    // as it is, with no runs after it.
    std::string bytes(24 + 4 + 2 * static_cast<size_t>(runs > 0 ? runs : 0), '\x01');
    const int32_t fields[] = {0, 0, 0, 1, 1, runs > 0 ? runs : 0, runs};
    for (size_t i = 0; i < 7; ++i) PutBE32(bytes, 4 * i, fields[i]);
    return bytes;
}

TEST_F(ReplayFile, AChannelHoldsAtMostItsStoragesRuns) {
    CQW_Replay replay;
    EXPECT_EQ(LoadBytes(replay, OneChannelFile(CQW_Replay::kSlots), true), 1);
    // Filling every slot with one-frame runs gives exactly kSlots frames; one run more must be
    // refused.
    EXPECT_EQ(replay.GetNbFrames(), CQW_Replay::kSlots);
    EXPECT_EQ(LoadBytes(replay, OneChannelFile(CQW_Replay::kSlots + 1), true), 0);
}

TEST_F(ReplayFile, CountsAndSizesThatDoNotFitAreRefusedBeforeUse) {
    RaceRecorder recorder(2, 2);
    recorder.Record(40);
    const std::string good = SaveBytes(recorder.replay);
    const size_t h = ChannelPart(2);
    const struct {
        const char* what;
        size_t offset;
        int32_t value;
        bool snapshotRead;  // the refusal comes after the snapshots were read
    } rows[] = {
        {"a negative common size", 0, -1, false},
        {"a ninth item", 4, 9, false},
        {"a negative item count", 4, -2, false},
        {"items of no size", 8, 0, false},
        {"items larger than the file", 8, 0x7FFFFFF0, false},
        {"a fifth channel", h, 5, true},
        {"a negative channel count", h, -1, true},
        {"records of no size", h + 4, 0, true},
        {"records too large for a storage", h + 4, CQW_Replay::kMaxRecordSize + 1, true},
        {"a negative frame count", h + 8, -5, true},
        {"a negative run count", h + 12, -1, true},
        {"more runs than a storage holds", h + 12, CQW_Replay::kSlots + 1, true},
    };
    for (const auto& row : rows) {
        std::string bytes = good;
        PutBE32(bytes, row.offset, row.value);
        // Starting empty with create leaves no set-up to compare with, so the limits and the
        // file's length have to refuse the row. Two items of 0x7FFFFFF0 bytes, for instance, would
        // add up to -32 in 32-bit arithmetic.
        CQW_Replay replay;
        EXPECT_EQ(LoadBytes(replay, bytes, true), 0) << row.what;
        if (row.snapshotRead) {
            ASSERT_EQ(replay.GetNbItems(), 2) << row.what;
            EXPECT_EQ(std::memcmp(replay.GetItem(1), recorder.replay.GetItem(1), kCarState), 0) << row.what;
        }
    }
    // A file cut anywhere is refused.
    for (const size_t cut : {size_t{0}, size_t{3}, size_t{12}, h - 1, h + 11, h + 16, good.size() - 1}) {
        // The cuts fall before the first byte, inside the first field, after the snapshot header,
        // one byte short of the snapshots' end, inside the frame count, after the first run count
        // and before the last byte.
        CQW_Replay replay;
        EXPECT_EQ(LoadBytes(replay, good.substr(0, cut), true), 0) << "cut at " << cut;
        RaceRecorder target(2, 2);
        EXPECT_EQ(LoadBytes(target.replay, good.substr(0, cut), false), 0) << "checked, cut at " << cut;
    }
}

TEST_F(ReplayFile, AShortWriteAnswers0) {
    RaceRecorder recorder(2, 2);
    recorder.Record(40);
    const std::string good = SaveBytes(recorder.replay);
    std::vector<char> buffer(good.size());
    for (const size_t room : {size_t{0}, size_t{10}, ChannelPart(2) - 1, ChannelPart(2) + 13, good.size() - 1,
                              good.size()}) {
        // A size of zero may be rejected by fmemopen, so the case without room opens one byte and
        // then seeks past it.
        std::FILE* f = fmemopen(buffer.data(), room > 0 ? room : 1, "w");
        ASSERT_NE(f, nullptr);
        // Without buffering a short write shows up inside Save; otherwise it could stay hidden
        // until fclose, after Save has answered.
        std::setvbuf(f, nullptr, _IONBF, 0);
        if (room == 0) std::fseek(f, 1, SEEK_SET);  // a stream with no room left
        EXPECT_EQ(recorder.replay.Save(f), room == good.size() ? 1 : 0) << room << " bytes of room";
        std::fclose(f);
    }
    EXPECT_EQ(recorder.replay.Save(nullptr), 0);
}

TEST_F(ReplayFile, TheFuzzSeedIsARecordedRace) {
    RaceRecorder recorder(2, 2);
    // The seed's bytes follow from Input, the fill patterns and these counts, so changing one of
    // them changes what MatchSeed is given. 90 steps pass the second byte's change at step 50 but
    // not the fourth's after step 300.
    recorder.Record(90);
    TestSupport::MatchSeed("replay_file", "two_cars.bin", SaveBytes(recorder.replay));
    RaceRecorder empty(4, 4);
    empty.Record(0);
    TestSupport::MatchSeed("replay_file", "empty.bin", SaveBytes(empty.replay));
}
