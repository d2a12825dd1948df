// Disc streams on the lockstep clock with a WAV output: streams of constant levels written
// in the test, the segment table, pausing, muting, dropped voices, and reads kept in
// flight by a file system that completes them only when the test says so.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "Core/NoxNew.h"
#include "Engine/Sound/CSoundManager.h"
#include "Engine/Sound/CWIISoundStream.h"
#include "Platform/AX/AXHost.h"
#include "Platform/Host/ByteOrder.h"
#include "Platform/SP/SPStreamWriter.h"
#include "tests/Engine/Sound/SoundTestSupport.h"
#include "tests/Support/AsyncMemoryFileSystem.h"
#include "tests/Support/FuzzSeeds.h"
#include "tests/Support/LogCapture.h"

using namespace NOX;

namespace {

using Stream = CWIISoundStream;

// Samples of a channel in a full segment, and in segment 0 after the 96-byte header.
constexpr u32 kSegmentSamples = Stream::kSegmentBytes / 8 * 14;
constexpr u32 kFirstSegmentSamples = (Stream::kSegmentBytes - 96) / 8 * 14;
// Output samples (32 kHz) of input samples at the stream's rate.
double OutputSamples(double in) { return in * 32000.0 / Stream::kSampleRate; }

// One stretch of a stream: left and right levels for a number of samples.
struct Level {
    s16 left, right;
    u32 samples;
};

// A stream file of the stretches, one after another.
std::vector<u8> LevelStream(const std::vector<Level>& levels, bool loop = false) {
    Host::WavSound sound;
    sound.sampleRate = Stream::kSampleRate;
    sound.channels = 2;
    for (const Level& l : levels) {
        for (u32 i = 0; i < l.samples; ++i) {
            sound.samples.push_back(l.left);
            sound.samples.push_back(l.right);
        }
    }
    std::vector<u8> file;
    std::string error;
    EXPECT_TRUE(SPWriteStreamFile(sound, loop, file, &error)) << error;
    return file;
}

// The three levels of the 2.5-block stream: 80 KB a channel, 4.37 s.
const std::vector<Level> kSong = {
    {8000, -6000, kFirstSegmentSamples}, {16000, 10000, kSegmentSamples}, {-12000, 4000, kSegmentSamples / 2}};

// A stream of n half blocks (16 KB a channel each, the first one's header included): a
// level for each block, the song's for its first three. Five are the song (2.5 blocks).
// Each is written once in a run: the encoder takes its time.
const std::vector<u8>& HalfBlocks(u32 n) {
    static std::map<u32, std::vector<u8>> written;
    std::vector<u8>& file = written[n];
    if (file.empty()) {
        std::vector<Level> levels;
        for (u32 k = 0; 2 * k < n; ++k) {
            Level l = k < kSong.size() ? kSong[k] : Level{s16(1000 * k), s16(-1000 * k), 0};
            l.samples = (k == 0 ? kFirstSegmentSamples : kSegmentSamples) / (2 * k + 1 < n ? 1 : 2);
            if (k == 0 && n == 1) l.samples = (Stream::kSegmentBytes / 2 - 96) / 8 * 14;
            levels.push_back(l);
        }
        file = LevelStream(levels);
        EXPECT_EQ(file.size(), n * Stream::kBlockBytes / 2);
    }
    return file;
}

// A run of output samples near one level (index), or near none (-1).
struct Run {
    int level;
    size_t start, length;
};

std::vector<Run> Runs(const std::vector<s16>& out, const std::vector<double>& levels, double tolerance) {
    std::vector<Run> runs;
    for (size_t i = 0; i < out.size(); ++i) {
        int which = -1;
        for (size_t k = 0; k < levels.size(); ++k) {
            if (std::fabs(out[i] - levels[k]) <= tolerance) which = static_cast<int>(k);
        }
        if (runs.empty() || runs.back().level != which) runs.push_back({which, i, 0});
        ++runs.back().length;
    }
    return runs;
}

// The runs of one channel: the levels in order, each as long as its samples, with at
// most a few samples of the step between two, and silence before and (when not looping)
// after. Returns the start of each level run.
std::vector<size_t> CheckLevels(const std::vector<s16>& out, const std::vector<double>& levels,
                                const std::vector<u32>& samples, size_t passes, bool endsSilent) {
    std::vector<double> withSilence = levels;
    withSilence.push_back(0.0);
    const double tolerance = 0.02 * std::fabs(levels[0]) + 24.0;
    std::vector<Run> runs = Runs(out, withSilence, tolerance);
    std::vector<size_t> starts;
    size_t next = 0;
    for (const Run& r : runs) {
        if (r.level < 0) {
            EXPECT_LE(r.length, 16u) << "a stretch near no level at " << r.start;
            continue;
        }
        if (r.level == static_cast<int>(levels.size())) {
            // Silence: before the first level and after the last only.
            EXPECT_TRUE(starts.empty() || (endsSilent && starts.size() == passes * levels.size()))
                << "silence at " << r.start << " after " << starts.size() << " runs";
            continue;
        }
        if (static_cast<size_t>(r.level) != next % levels.size()) {
            ADD_FAILURE() << "level " << r.level << " at " << r.start << " for run " << starts.size();
            return starts;
        }
        starts.push_back(r.start);
        ++next;
    }
    EXPECT_GE(starts.size(), passes * levels.size());
    // Each level lasts its samples, within one audio frame.
    for (size_t i = 0; i + 1 < starts.size(); ++i) {
        const double wanted = OutputSamples(samples[i % samples.size()]);
        EXPECT_NEAR(double(starts[i + 1] - starts[i]), wanted, 96.0) << "run " << i;
    }
    return starts;
}

class Streams : public ::testing::Test {
protected:
    void TearDown() override {
        for (Stream*& s : m_streams) Release(s);
    }

    // A stream of the file's bytes (put under name), its open completed.
    Stream* Open(const std::vector<u8>& bytes, const std::string& name = "Music/Song.str") {
        files.Put(name, bytes.data(), bytes.size());
        Stream* s = static_cast<Stream*>(Stream::Create());
        m_streams.push_back(s);
        EXPECT_EQ(s->InitializeFromFile(name.c_str()), 1);
        return s;
    }
    // The engine's frame: the file system completes, the device updates and renders, the
    // retrace runs the audio frames.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            files.Update();
            rig.Frames(1);
        }
    }
    // The left voice moved to a nibble offset of its ring.
    static void Place(Stream* s, u64 offset) { AXSetVoiceCurrentAddr(s->GetLeftVoice(), s->GetLeftStart() + offset); }
    static u64 End(Stream* s, bool right = false) {
        return right ? s->GetRightVoice()->pb.addr.endAddress - s->GetRightStart()
                     : s->GetLeftVoice()->pb.addr.endAddress - s->GetLeftStart();
    }
    static u64 Loop(Stream* s, bool right = false) {
        return right ? s->GetRightVoice()->pb.addr.loopAddress - s->GetRightStart()
                     : s->GetLeftVoice()->pb.addr.loopAddress - s->GetLeftStart();
    }
    static u64 Played(Stream* s) { return AXGetVoiceCurrentAddr(s->GetLeftVoice()) - s->GetLeftStart(); }

    SoundTest::Rig rig;
    TestSupport::AsyncMemoryFileSystem files;  // made after the rig's: the current one

private:
    std::vector<Stream*> m_streams;
};

}  // namespace

// ---- what is heard ------------------------------------------------------------------------

TEST_F(Streams, ALoopingStreamPlaysItsLevelsInOrderPassAfterPassWithNothingBetween) {
    const std::vector<u8>& file = HalfBlocks(5);
    ASSERT_EQ(file.size(), 0x28000u);  // 2.5 blocks
    Stream* s = Open(file);
    s->SetLoop(true);
    const size_t from = rig.Played();
    ASSERT_EQ(s->Play(), 1);
    const double pass = OutputSamples(kFirstSegmentSamples + 1.5 * kSegmentSamples);
    while (rig.Played() - from < 3 * pass + 4000) Frames(1);
    EXPECT_EQ(s->GetStatus(), SOUND_STATUS_PLAYING);
    EXPECT_EQ(files.refused, 0);
    const SoundTest::Heard heard = rig.OutputSince(from);
    // Volume 1 and pan 0 give each side half the level (-6 dB).
    const double g = std::pow(10.0, -60.0 / 200.0);
    const std::vector<u32> samples = {kSong[0].samples, kSong[1].samples, kSong[2].samples};
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side ? "right" : "left");
        std::vector<double> levels;
        for (const Level& l : kSong) levels.push_back(g * (side ? l.right : l.left));
        const std::vector<size_t> starts = CheckLevels(side ? heard.right : heard.left, levels, samples, 3, false);
        ASSERT_GE(starts.size(), 9u);
        EXPECT_LT(starts[0], 2u * AX_SAMPLES_PER_FRAME);  // from the first audio frame on
        for (size_t k = 0; k + 3 < starts.size(); k += 3) EXPECT_NEAR(double(starts[k + 3] - starts[k]), pass, 96.0);
    }
}

TEST_F(Streams, AStreamThatDoesNotLoopPlaysToItsEndThenStopsRewound) {
    const std::vector<u8>& file = HalfBlocks(5);
    Stream* s = Open(file);
    const size_t from = rig.Played();
    ASSERT_EQ(s->Play(), 1);
    int frames = 0;
    while (s->GetStatus() == SOUND_STATUS_PLAYING && frames < 1000) {
        Frames(1);
        ++frames;
    }
    Frames(20);
    EXPECT_EQ(s->GetStatus(), SOUND_STATUS_STOPPED);
    EXPECT_FALSE(s->HasBuffers());
    EXPECT_EQ(s->GetLeftVoice(), nullptr);
    EXPECT_EQ(s->GetRemaining(), 0x28000);  // sought back to the start
    ASSERT_FALSE(files.log.empty());
    EXPECT_EQ(files.log.back().kind, 's');
    EXPECT_EQ(files.log.back().at, 0u);

    const SoundTest::Heard heard = rig.OutputSince(from);
    const double g = std::pow(10.0, -60.0 / 200.0);
    const std::vector<u32> samples = {kSong[0].samples, kSong[1].samples, kSong[2].samples};
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side ? "right" : "left");
        std::vector<double> levels;
        for (const Level& l : kSong) levels.push_back(g * (side ? l.right : l.left));
        const std::vector<s16>& out = side ? heard.right : heard.left;
        const std::vector<size_t> starts = CheckLevels(out, levels, samples, 1, true);
        ASSERT_EQ(starts.size(), 3u);
        // The whole file, 4.37 s, then silence.
        const long last = SoundTest::LastAbove(out, 100);
        EXPECT_NEAR(double(last + 1 - long(starts[0])), OutputSamples(kFirstSegmentSamples + 1.5 * kSegmentSamples), 96.0);
    }
}

TEST_F(Streams, AFileShorterThanABlockIsReadByTheFirstReadAndPlaysWhole) {
    const u32 samples = (0x4000 - 96) / 8 * 14;  // half a block: 16 KB a channel
    const std::vector<u8>& file = HalfBlocks(1);
    ASSERT_EQ(file.size(), 0x8000u);
    Stream* s = Open(file);
    const size_t from = rig.Played();
    ASSERT_EQ(s->Play(), 1);
    // One read of the whole file; the read for 0x8000 has nothing to read and is done.
    ASSERT_EQ(files.Requests('r').size(), 1u);
    EXPECT_EQ(files.Requests('r')[0].bytes, 0x8000u);
    EXPECT_EQ(s->GetPendingRead(), 0);
    EXPECT_EQ(s->GetPendingOffset(), 0x8000);
    EXPECT_EQ(s->GetRemaining(), 0);
    EXPECT_EQ(End(s), 2u * 0x4000 - 1);
    EXPECT_EQ(Loop(s), 0xC2u);
    for (int i = 0; i < 200 && s->GetStatus() == SOUND_STATUS_PLAYING; ++i) Frames(1);
    EXPECT_EQ(s->GetStatus(), SOUND_STATUS_STOPPED);
    Frames(2);
    const SoundTest::Heard heard = rig.OutputSince(from);
    const long first = SoundTest::FirstAbove(heard.left, 100), last = SoundTest::LastAbove(heard.left, 100);
    EXPECT_NEAR(double(last + 1 - first), OutputSamples(samples), 96.0);
}

// ---- the segment table -------------------------------------------------------------------

// One Update with the left voice at a place of its ring: the request it starts ('r' a
// read into a segment, 's' the seek back to the start, '-' none) and the voices' end and
// loop afterwards. Each request completes before the next step.
struct Step {
    const char* what;
    u64 place;
    char request;
    s32 offset, bytes;  // of a read
    u64 end, loop;
};

class SegmentTable : public Streams {
protected:
    // A looping stream of n half blocks played, its second read completed, then the steps.
    void Run(u32 halfBlocks, const std::vector<Step>& steps) {
        files.holdRequests = true;
        Stream* s = Open(HalfBlocks(halfBlocks));
        s->SetLoop(true);
        ASSERT_EQ(s->Play(), 1);
        files.ReleaseAll();
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            const size_t before = files.log.size();
            Place(s, step.place);
            s->Update();
            if (step.request == '-') {
                EXPECT_EQ(files.log.size(), before);
            } else {
                ASSERT_EQ(files.log.size(), before + 1);
                EXPECT_EQ(files.log.back().kind, step.request);
            }
            if (step.request == 'r') {
                EXPECT_EQ(files.log.back().bytes, u64(step.bytes));
                EXPECT_EQ(s->GetPendingOffset(), step.offset);
                EXPECT_EQ(s->GetPendingRead(), step.bytes);
            }
            for (bool right : {false, true}) {
                EXPECT_EQ(End(s, right), step.end) << std::hex << End(s, right);
                EXPECT_EQ(Loop(s, right), step.loop) << std::hex << Loop(s, right);
            }
            files.ReleaseAll();
        }
        EXPECT_EQ(files.refused, 0);
    }
};

TEST_F(SegmentTable, NormalRunningAndTheLastDataInSegmentOne) {
    // 3.5 blocks: Play reads two, 1.5 remain.
    Run(7, {
               {"segment 1: the next block into segment 0", 0x10100, 'r', 0, 0x10000, 0x1FFFF, 2},
               {"segment 0, the last data: into segment 1, the end with it", 0x100, 'r', 0x8000, 0x8000, 0x17FFF, 0xC2},
               {"all read: back to the start", 0x200, 's', 0, 0, 0x17FFF, 0xC2},
               {"segment 1: the first block into segment 0, the end kept", 0x10100, 'r', 0, 0x10000, 0x17FFF, 0xC2},
               {"wrapped to segment 0: the ring again", 0x100, 'r', 0x8000, 0x10000, 0x1FFFF, 2},
               {"segment 0 again: its read is done", 0x300, '-', 0, 0, 0x1FFFF, 2},
           });
}

TEST_F(SegmentTable, TheLastDataInSegmentTwo) {
    // 2.5 blocks: Play reads two, half a block remains.
    Run(5, {
               {"segment 1, the last data: into segment 2", 0x10100, 'r', 0x10000, 0x8000, 0x27FFF, 0xC2},
               {"segment 2, all read: back to the start", 0x20100, 's', 0, 0, 0x27FFF, 0xC2},
               {"segment 2: the first block into segment 0, the end kept", 0x20200, 'r', 0, 0x10000, 0x27FFF, 0xC2},
               {"segment 2 again: nothing", 0x20300, '-', 0, 0, 0x27FFF, 0xC2},
           });
}

TEST_F(SegmentTable, TheLastDataReadAtPlay) {
    // 1.5 blocks: the second read of Play is the last data, its end set at once.
    Run(3, {
               {"all read: back to the start", 0x100, 's', 0, 0, 0x17FFF, 0xC2},
               {"segment 0: its read is done", 0x200, '-', 0, 0, 0x17FFF, 0xC2},
               {"segment 1: the first block into segment 0, the end kept", 0x10100, 'r', 0, 0x10000, 0x17FFF, 0xC2},
               {"wrapped: the rest is the last data again", 0x100, 'r', 0x8000, 0x8000, 0x17FFF, 0xC2},
           });
}

TEST_F(Streams, AVoiceOutsideItsRingIsReported) {
    Stream* s = Open(HalfBlocks(2));
    ASSERT_EQ(s->Play(), 1);
    for (u64 at : {u64(0x30000), u64(0x7FFFFFFF)}) {
        TestSupport::LogCapture log;
        Place(s, at);
        const size_t before = files.log.size();
        s->Update();
        EXPECT_EQ(files.log.size(), before);
        EXPECT_NE(log.Text().find("Oh well,voice is not playing from buffer!\n"), std::string::npos);
    }
    AXSetVoiceCurrentAddr(s->GetLeftVoice(), s->GetLeftStart() - 2);  // before it
    TestSupport::LogCapture log;
    s->Update();
    EXPECT_NE(log.Text().find("Oh well,voice is not playing from buffer!\n"), std::string::npos);
}

TEST_F(Streams, OneReadAtATimeAndAFailedReadIsAskedAgain) {
    files.holdRequests = true;
    Stream* s = Open(HalfBlocks(7));
    ASSERT_EQ(s->Play(), 1);
    EXPECT_EQ(files.waits, 1);  // the first block, waited for
    ASSERT_EQ(files.Pending(), 1);  // the second, in flight
    const size_t before = files.log.size();
    for (u64 at : {u64(0x10100), u64(0x100), u64(0x20100)}) {
        Place(s, at);
        s->Update();
        EXPECT_EQ(files.log.size(), before) << "a read while one is in flight";
    }
    Place(s, 0x10100);
    files.failReads = 1;
    files.ReleaseAll();  // the second read fails: segment 1 keeps what it held
    EXPECT_EQ(s->GetPendingRead(), -1);
    EXPECT_EQ(s->GetRemaining(), 0x28000);
    s->Update();
    ASSERT_EQ(files.log.size(), before + 1);
    EXPECT_EQ(files.log.back().at, 0x10000u);  // the same block again, for segment 0 now
    EXPECT_EQ(files.refused, 0);
}

// ---- playing -----------------------------------------------------------------------------

TEST_F(Streams, PlayBeforeTheOpenCompletesStartsWhenItDoes) {
    files.openAtOnce = false;
    files.holdRequests = true;
    Stream* s = Open(HalfBlocks(3));
    EXPECT_EQ(s->GetStatus(), SOUND_STATUS_NO_WAVE);
    EXPECT_EQ(s->GetRemaining(), -1);
    EXPECT_EQ(s->Play(), 1);
    EXPECT_EQ(s->GetStatus(), SOUND_STATUS_PLAYING);
    EXPECT_EQ(s->GetLeftVoice(), nullptr);
    EXPECT_TRUE(files.Release());  // the open
    EXPECT_EQ(s->GetStatus(), SOUND_STATUS_PLAYING);
    ASSERT_NE(s->GetLeftVoice(), nullptr);
    ASSERT_NE(s->GetRightVoice(), nullptr);
    EXPECT_EQ(Played(s), 0xC2u);
    EXPECT_EQ(files.Requests('r').size(), 2u);
    EXPECT_EQ(rig.Device()->GetChannel(s->GetLeftVoice()->index), s);
    EXPECT_EQ(rig.Device()->GetChannel(s->GetRightVoice()->index), s);
}

TEST_F(Streams, WithoutAFileNothingPlays) {
    // An open that fails later: the Play made meanwhile never starts.
    files.openAtOnce = false;
    files.failOpens = true;
    Stream* s = Open(HalfBlocks(2));
    EXPECT_EQ(s->Play(), 1);
    files.Release();
    EXPECT_EQ(s->GetStatus(), SOUND_STATUS_NO_WAVE);
    EXPECT_FALSE(s->HasFile());
    EXPECT_EQ(s->Play(), 0);
    EXPECT_EQ(s->GetStatus(), SOUND_STATUS_NO_WAVE);
    EXPECT_EQ(s->GetLeftVoice(), nullptr);
    EXPECT_EQ(files.Requests('r').size(), 0u);
    // An open refused at once, and a file that is not there.
    files.openAtOnce = true;
    Stream* t = static_cast<Stream*>(Stream::Create());
    EXPECT_EQ(t->InitializeFromFile("Music/Song.str"), 0);
    EXPECT_EQ(t->InitializeFromFile("Music/None.str"), 0);
    EXPECT_EQ(t->Play(), 0);
    EXPECT_EQ(t->GetStatus(), SOUND_STATUS_NO_WAVE);
    // Without an audio device no open is started.
    CWIIAudioDevice* device = g_pWIIAudioDevice;
    g_pWIIAudioDevice = nullptr;
    const size_t requests = files.log.size();
    EXPECT_EQ(t->InitializeFromFile("Music/Song.str"), 0);
    g_pWIIAudioDevice = device;
    EXPECT_EQ(files.log.size(), requests);
    Release(t);
}

TEST_F(Streams, AStreamGoneBeforeItsOpenCompletedStartsNothingWhenItDoes) {
    files.openAtOnce = false;
    files.holdRequests = true;
    Stream* s = static_cast<Stream*>(Stream::Create());
    files.Put("Music/Late.str", HalfBlocks(2).data(), HalfBlocks(2).size());
    ASSERT_EQ(s->InitializeFromFile("Music/Late.str"), 1);
    EXPECT_EQ(s->Play(), 1);  // waits for the open
    Release(s);               // the close lands the open first
    EXPECT_EQ(files.Requests('r').size(), 0u);
    EXPECT_EQ(files.OpenFiles(), 0);
    EXPECT_EQ(files.stale, 0);
}

TEST_F(Streams, AHeaderStartingOutsideTheFirstSegmentsDataIsRefused) {
    const struct {
        const char* name;
        u32 at;     // the header's current address field in the file
        u32 value;  // nibbles after the header
    } cases[] = {
        {"left, past its segment", 0x18, 2 * (0x8000 - 96)},
        {"left, far out", 0x18, 0xFFFFFFF0u},
        {"right, past its segment", 0x8000 + 0x18, 2 * (0x8000 - 96)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<u8> file = HalfBlocks(2);
        Host::StoreBE32(&file[c.at], c.value);
        Stream* s = Open(file, std::string("Music/") + c.name);
        TestSupport::LogCapture log;
        EXPECT_EQ(s->Play(), 0);
        EXPECT_NE(log.Text().find("is not a stream"), std::string::npos);
        EXPECT_EQ(s->GetStatus(), SOUND_STATUS_NO_WAVE);
        EXPECT_EQ(s->GetLeftVoice(), nullptr);
        EXPECT_FALSE(s->HasBuffers());
        EXPECT_FALSE(s->HasFile());
    }
    // The last sample of segment 0 is still inside.
    std::vector<u8> file = HalfBlocks(2);
    Host::StoreBE32(&file[0x18], 2 * (0x8000 - 96) - 1);
    Stream* s = Open(file, "Music/last.str");
    EXPECT_EQ(s->Play(), 1);
}

TEST_F(Streams, PauseKeepsThePlaceAndNothingElse) {
    Stream* s = Open(HalfBlocks(3));
    EXPECT_EQ(s->Pause(), 0);  // stopped: nothing
    EXPECT_EQ(s->GetStatus(), SOUND_STATUS_STOPPED);
    ASSERT_EQ(s->Play(), 1);
    Frames(30);
    const u64 at = Played(s);
    const u32 left = s->GetLeftVoice()->index, right = s->GetRightVoice()->index;
    EXPECT_EQ(s->Pause(), 1);
    EXPECT_EQ(s->GetStatus(), SOUND_STATUS_PAUSED);
    EXPECT_EQ(s->GetLeftVoice(), nullptr);
    EXPECT_EQ(rig.Device()->GetChannel(left), nullptr);
    EXPECT_EQ(rig.Device()->GetChannel(right), nullptr);
    EXPECT_EQ(s->Pause(), 0);  // paused: nothing
    EXPECT_EQ(s->GetStatus(), SOUND_STATUS_PAUSED);
    const size_t from = rig.Played();
    Frames(10);
    EXPECT_EQ(SoundTest::LastAbove(rig.OutputSince(from).left, 0), -1);  // silent meanwhile
    ASSERT_EQ(s->Play(), 1);
    EXPECT_EQ(Played(s), at);
    EXPECT_EQ(s->GetStatus(), SOUND_STATUS_PLAYING);
    s->Terminate();
    EXPECT_EQ(s->Pause(), 0);
    EXPECT_EQ(s->GetStatus(), SOUND_STATUS_NO_WAVE);
}

TEST_F(Streams, VolumeAndPanMakeTheTwoGainsAndTheVoicesStayHardLeftAndRight) {
    Stream* s = Open(HalfBlocks(2));
    EXPECT_EQ(s->GetChannelsCount(), 2u);
    EXPECT_EQ(s->GetBaseFrequency(), 32768u);
    EXPECT_EQ(s->Initialize(static_cast<IWave*>(nullptr)), 0);
    EXPECT_EQ(s->Initialize(static_cast<IWave*>(nullptr), static_cast<IWave*>(nullptr)), 0);
    s->SetVolume(1.0f);
    s->SetPan(0.5f);
    s->SetPitch(2.0f);
    ASSERT_EQ(s->Play(), 1);
    EXPECT_EQ(s->GetVolumeArticulator(0).attenuation, -120 * 65536);
    EXPECT_EQ(s->GetVolumeArticulator(1).attenuation, -24 * 65536);
    EXPECT_EQ(s->GetPitchArticulator(0).cents, 1200 * 65536);
    EXPECT_EQ(s->GetPitchArticulator(1).cents, 1200 * 65536);
    EXPECT_EQ(s->GetPanArticulator(0).pan, 0);
    EXPECT_EQ(s->GetPanArticulator(1).pan, 127);
    EXPECT_EQ(s->GetPanArticulator(0).span, 127);
    EXPECT_EQ(s->GetPanArticulator(1).span, 127);
    s->SetVolume(0.0f);
    s->Update();
    EXPECT_EQ(s->GetVolumeArticulator(0).attenuation, -904 * 65536);
    s->SetPriority(0.5f);
    EXPECT_EQ(s->GetLeftVoice()->priority, 16u);
    EXPECT_EQ(s->GetRightVoice()->priority, 16u);
}

// ---- muting and drops --------------------------------------------------------------------

TEST_F(Streams, WhileMutedNoReadStartsAndTheVoicesLoopOverTheirSixtyFourKilobytes) {
    Stream* s = Open(HalfBlocks(5));
    ASSERT_EQ(s->Play(), 1);
    Frames(5);
    rig.Device()->MuteAllChannels();
    EXPECT_FALSE(s->IsRefillEnabled());
    rig.Device()->Update();
    EXPECT_EQ(s->GetVolumeArticulator(0).attenuation, -904 * 65536);
    const size_t requests = files.log.size();
    // More than two segments' time: the voices go round segments 0 and 1.
    u64 highest = 0;
    int wraps = 0;
    u64 last = Played(s);
    for (int i = 0; i < 400; ++i) {
        Frames(1);
        const u64 p = Played(s);
        if (p < last) ++wraps;
        last = p;
        highest = std::max(highest, p);
    }
    EXPECT_EQ(files.log.size(), requests);
    EXPECT_LT(highest, 2u * Stream::kBlockBytes);
    EXPECT_GE(wraps, 1);
    rig.Device()->ResetAllChannels();
    EXPECT_TRUE(s->IsRefillEnabled());
    Frames(1);
    EXPECT_EQ(s->GetVolumeArticulator(0).attenuation, -60 * 65536);
    EXPECT_EQ(s->GetVolumeArticulator(1).attenuation, -60 * 65536);
    for (int i = 0; i < 250 && files.log.size() == requests; ++i) Frames(1);
    EXPECT_GT(files.log.size(), requests);
}

namespace {

// Every voice the stream does not hold taken at the top priority, then one more: AX
// takes a stream voice for it. The test's voices are freed afterwards.
void TakeAVoiceFrom(Stream* s) {
    std::vector<AXVPB*> taken;
    while (s->GetStatus() == SOUND_STATUS_PLAYING && taken.size() < AX_MAX_VOICES) {
        AXVPB* v = AXAcquireVoice(AX_PRIORITY_NODROP, nullptr, 0);
        if (!v) break;
        taken.push_back(v);
    }
    for (AXVPB* v : taken) AXFreeVoice(v);
}

}  // namespace

TEST_F(Streams, AVoiceTakenByAMoreImportantOneStopsTheStreamAndPlayStartsItAgain) {
    Stream* s = Open(HalfBlocks(5));
    s->SetPriority(0.5f);
    ASSERT_EQ(s->Play(), 1);
    Frames(40);
    const u32 left = s->GetLeftVoice()->index, right = s->GetRightVoice()->index;
    TakeAVoiceFrom(s);
    EXPECT_EQ(s->GetStatus(), SOUND_STATUS_STOPPED);
    EXPECT_EQ(s->GetLeftVoice(), nullptr);
    EXPECT_EQ(s->GetRightVoice(), nullptr);
    EXPECT_EQ(rig.Device()->GetChannel(left), nullptr);
    EXPECT_EQ(rig.Device()->GetChannel(right), nullptr);
    EXPECT_EQ(AXHost::Voice(right)->priority, u32(AX_PRIORITY_FREE));  // the other one given back
    EXPECT_TRUE(s->HasBuffers());  // freed by the main thread, not at interrupt level
    Frames(2);
    const size_t requests = files.log.size();
    ASSERT_EQ(s->Play(), 1);
    // From the top: back to the start, the first block read, the voices at its first sample.
    ASSERT_GE(files.log.size(), requests + 2);
    EXPECT_EQ(files.log[requests].kind, 's');
    EXPECT_EQ(files.log[requests].at, 0u);
    EXPECT_EQ(files.log[requests + 1].kind, 'r');
    EXPECT_EQ(files.log[requests + 1].at, 0u);
    EXPECT_EQ(Played(s), 0xC2u);
    EXPECT_EQ(s->GetStatus(), SOUND_STATUS_PLAYING);
}

TEST_F(Streams, StopDropAndDestructionWithAReadInFlightWaitForIt) {
    for (int way = 0; way < 4; ++way) {
        SCOPED_TRACE(way);
        files.holdRequests = true;
        Stream* s = static_cast<Stream*>(Stream::Create());
        const std::vector<u8> bytes = HalfBlocks(3);
        files.Put("Music/Held.str", bytes.data(), bytes.size());
        ASSERT_EQ(s->InitializeFromFile("Music/Held.str"), 1);
        ASSERT_EQ(s->Play(), 1);
        ASSERT_EQ(files.Pending(), 1);
        const int waits = files.waits;
        switch (way) {
            case 0:  // stopped
                s->Stop();
                EXPECT_FALSE(s->HasBuffers());
                EXPECT_EQ(s->GetStatus(), SOUND_STATUS_STOPPED);
                break;
            case 1:  // dropped, then stopped
                TakeAVoiceFrom(s);
                EXPECT_EQ(files.waits, waits);
                s->Stop();
                EXPECT_FALSE(s->HasBuffers());
                break;
            case 2:  // dropped, then destroyed
                TakeAVoiceFrom(s);
                break;
            default:  // destroyed while playing
                break;
        }
        Release(s);
        EXPECT_GT(files.waits, waits);
        EXPECT_EQ(files.OpenFiles(), 0);
        EXPECT_EQ(files.stale, 0);
        files.ReleaseAll();
        files.holdRequests = false;
    }
}

TEST_F(Streams, TerminateLetsTheFileGoWithoutAReportOfItsClose) {
    files.deliverClose = false;
    Stream* s = Open(HalfBlocks(2));
    ASSERT_EQ(s->Play(), 1);
    EXPECT_EQ(s->Terminate(), 1);
    EXPECT_FALSE(s->HasFile());
    EXPECT_EQ(s->GetStatus(), SOUND_STATUS_NO_WAVE);
    EXPECT_EQ(files.OpenFiles(), 0);
    EXPECT_EQ(s->Play(), 0);
    EXPECT_EQ(s->Terminate(), 1);  // again: nothing
    EXPECT_EQ(files.stale, 0);
    // The same stream opens a file again.
    EXPECT_EQ(s->InitializeFromFile("Music/Song.str"), 1);
    EXPECT_EQ(s->Play(), 1);
}

TEST_F(Streams, TheRegistryMakesStreams) {
    TRegistry<ISound>* registry = TRegistry<ISound>::GetInstance();
    const bool had = registry->IsRegistered(Stream::kClassId);
    if (!had) {
        Stream::Registerer registered;
    }
    ISound* s = CSoundManager::Create(CSoundManager::kSoundStreamClassId);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetClassId(), Stream::kClassId);
    EXPECT_EQ(s->GetStatus(), SOUND_STATUS_NO_WAVE);
    EXPECT_EQ(s->GetRefCount(), 1);
    Release(s);
    if (!had) registry->Unregister(Stream::kClassId);
}

// Seeds of the stream fuzz target, written by the stream writer: a stream shorter than
// the target plays (it wraps many times), and one of a block and a bit (its end is read
// at the first frame: the loop's seek, then the reads of the next pass).
TEST(StreamFuzzSeeds, AreTheWritersOwn) {
    const auto bytes = [](const std::vector<u8>& file) { return std::string(file.begin(), file.end()); };
    TestSupport::MatchSeed("stream", "short.str", bytes(LevelStream({{9000, -9000, 1000}}, true)));
    TestSupport::MatchSeed("stream", "block.str",
                           bytes(LevelStream({{8000, -6000, kFirstSegmentSamples}, {16000, 10000, 8000}}, true)));
}
