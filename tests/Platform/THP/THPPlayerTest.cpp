// The movie player in lockstep mode: frames at their retraces, looping and ending,
// pausing, its sound in the mix, and every refusal.
#include <string>

#include "Platform/AI/AI.h"
#include "Platform/AI/AIHost.h"
#include "Platform/AX/AX.h"
#include "Platform/DVD/DVD.h"
#include "Platform/GX/GX.h"
#include "Platform/GX/GXHost.h"
#include "Platform/Host/ByteOrder.h"
#include "Platform/Host/WavFile.h"
#include "Platform/THP/THPPlayer.h"
#include "Platform/VI/VI.h"
#include "Platform/VI/VIDisplay.h"
#include "tests/Platform/THP/MovieFixture.h"
#include "tests/Support/SettingsScope.h"
#include "tests/Support/TempDir.h"

using namespace MovieTest;

namespace {

class THPPlayer : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings->clock = Host::ClockMode::Lockstep;
        m_settings->discDir = m_disc.Path();
        m_settings->audioOut = m_disc.Join("mix.wav");
        VIImpl::VIDisplay::Reset();
        VIInit();
        GXInit(nullptr, 0);
        GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
        AIReset();
        AIInit(nullptr);
        AXInit();
        THPInit();
        THPPlayerInit(1);
    }
    void TearDown() override {
        THPPlayerQuit();
        AXQuit();
        AIReset();
        VIImpl::VIDisplay::Reset();
    }

    // Writes a movie to the disc and opens it with its work memory.
    bool Open(const std::vector<u8>& movie, const char* name = "movies/WII/test.thp") {
        std::string bytes(movie.begin(), movie.end());
        m_disc.WriteFile(name, bytes);
        DVDInit();
        if (!THPPlayerOpen(name, FALSE)) return false;
        m_work.assign(THPPlayerCalcNeedMemory(), 0);
        return THPPlayerSetBuffer(m_work.data()) == TRUE;
    }

    // Draws the frame shown at the top left and reads the colour in its middle.
    std::vector<u8> Drawn(u32 w, u32 h) {
        GXRenderModeObj mode = GXNtsc480IntDf;
        if (THPPlayerDrawCurrentFrame(&mode, 0, 0, w, h) < 0) return {};
        THPPlayerDrawDone();
        GXColor c = GXHost::ReadColor(w / 2, h / 2);
        return {c.r, c.g, c.b};
    }

    // Samples of the left channel the audio frames wrote so far (closes the output).
    std::vector<s16> MixedLeft() {
        THPPlayerStop();
        AXQuit();
        AIReset();
        Host::WavSound wav;
        EXPECT_TRUE(Host::ReadWav(m_disc.Join("mix.wav"), wav));
        std::vector<s16> left;
        for (u32 i = 0; i < wav.Frames(); ++i) left.push_back(wav.samples[2 * i]);
        AIInit(nullptr);
        AXInit();
        return left;
    }

    TestSupport::SettingsScope m_settings;
    TestSupport::TempDir m_disc;
    std::vector<u8> m_work;
};

std::vector<u8> Rgb(const std::vector<u8>& rgba) { return {rgba[0], rgba[1], rgba[2]}; }

}  // namespace

// Ten frames at 20 per second: frame N shows from the 3N-th retrace after THPPlayerPlay;
// after the thirtieth the movie has played.
TEST_F(THPPlayer, ShowsFrameNAtItsRetraceAndEnds) {
    std::vector<u8> movie = Write(ColourMovie(10, 32, 24, 20, 0));
    ASSERT_TRUE(Open(movie));
    ASSERT_TRUE(THPPlayerPrepare(0, 0, 0));
    EXPECT_EQ(THPPlayerGetState(), THP_PLAYER_PREPARE);
    EXPECT_EQ(THPPlayerGetFrame(), 0);
    ASSERT_TRUE(THPPlayerPlay());
    for (u32 r = 1; r <= 33; ++r) {
        VIWaitForRetrace();
        const u32 expected = r / 3 < 10 ? r / 3 : 9;
        ASSERT_EQ(THPPlayerGetFrame(), static_cast<s32>(expected)) << "retrace " << r;
        ASSERT_EQ(Drawn(32, 24), Rgb(DecodedPixel(movie, expected, 16, 12))) << "retrace " << r;
        ASSERT_EQ(THPPlayerGetState(), r < 30 ? THP_PLAYER_PLAY : THP_PLAYER_PLAYED) << "retrace " << r;
    }
    EXPECT_FALSE(THPPlayerPlay());  // a movie that has played does not start again by itself
}

TEST_F(THPPlayer, ALoopingMovieGoesBackToItsFirstFrame) {
    std::vector<u8> movie = Write(ColourMovie(10, 16, 16, 20, 0));
    ASSERT_TRUE(Open(movie));
    ASSERT_TRUE(THPPlayerPrepare(7, 1, 0));
    EXPECT_EQ(THPPlayerGetFrame(), 7);
    ASSERT_TRUE(THPPlayerPlay());
    for (u32 r = 1; r <= 75; ++r) {
        VIWaitForRetrace();
        ASSERT_EQ(THPPlayerGetFrame(), static_cast<s32>((7 + r / 3) % 10)) << "retrace " << r;
        ASSERT_EQ(THPPlayerGetState(), THP_PLAYER_PLAY);
    }
    EXPECT_EQ(Drawn(16, 16), Rgb(DecodedPixel(movie, (7 + 25) % 10, 8, 8)));
}

TEST_F(THPPlayer, APausedMovieHoldsItsFrameAndGoesOnWhereItStopped) {
    ASSERT_TRUE(Open(Write(ColourMovie(10, 16, 16, 20, 0))));
    ASSERT_TRUE(THPPlayerPrepare(0, 0, 0));
    EXPECT_FALSE(THPPlayerPause());  // only a playing movie pauses
    ASSERT_TRUE(THPPlayerPlay());
    for (int r = 0; r < 6; ++r) VIWaitForRetrace();
    EXPECT_EQ(THPPlayerGetFrame(), 2);
    ASSERT_TRUE(THPPlayerPause());
    for (int r = 0; r < 10; ++r) VIWaitForRetrace();
    EXPECT_EQ(THPPlayerGetFrame(), 2);
    EXPECT_EQ(THPPlayerGetState(), THP_PLAYER_PAUSE);
    ASSERT_TRUE(THPPlayerPlay());
    VIWaitForRetrace();
    VIWaitForRetrace();
    EXPECT_EQ(THPPlayerGetFrame(), 2);
    VIWaitForRetrace();
    EXPECT_EQ(THPPlayerGetFrame(), 3);
    THPPlayerStop();
    EXPECT_EQ(THPPlayerGetState(), THP_PLAYER_STOP);
    EXPECT_FALSE(THPPlayerPlay());
    EXPECT_EQ(THPPlayerGetFrame(), 3);  // the frame shown stays until the movie is closed
    EXPECT_TRUE(THPPlayerClose());
    EXPECT_EQ(THPPlayerGetFrame(), -1);
    GXRenderModeObj mode = GXNtsc480IntDf;
    EXPECT_EQ(THPPlayerDrawCurrentFrame(&mode, 0, 0, 16, 16), -1);
}

// The sound of the chosen track reaches the mix from the first audio frame after
// THPPlayerPlay, sample for sample.
TEST_F(THPPlayer, TheChosenTrackReachesTheMix) {
    ASSERT_TRUE(Open(Write(ColourMovie(10, 16, 16, 20, 3))));
    THPAudioInfo audio;
    ASSERT_TRUE(THPPlayerGetAudioInfo(&audio));
    EXPECT_EQ(audio.sndNumTracks, 3u);
    EXPECT_EQ(audio.sndChannels, 1u);
    EXPECT_EQ(audio.sndFrequency, 32000u);
    EXPECT_EQ(audio.sndNumSamples, 16000u);
    ASSERT_TRUE(THPPlayerPrepare(0, 0, 2));
    for (int r = 0; r < 4; ++r) VIWaitForRetrace();  // prepared, not playing: silence
    ASSERT_TRUE(THPPlayerPlay());
    for (int r = 0; r < 36; ++r) VIWaitForRetrace();
    std::vector<s16> left = MixedLeft();
    const u32 start = AX_SAMPLES_PER_FRAME * (4 * 50 / 9);
    ASSERT_GE(left.size(), start + 16000u);
    for (u32 j = 0; j < start; ++j) ASSERT_EQ(left[j], 0) << j;
    // Track 2 holds 3000 + 100 k in frame k, 1600 samples a frame. The movie has played at
    // the 30th retrace, when the audio frames have reached 34 retraces' worth less the part
    // of a frame; its sound stops there with its pictures.
    const u32 end = AX_SAMPLES_PER_FRAME * ((4 + 30) * 50 / 9);
    ASSERT_GT(end, start + 15900);
    for (u32 j = start; j < end; ++j) ASSERT_EQ(left[j], 3000 + 100 * ((j - start) / 1600)) << j;
    for (u32 j = end; j < left.size(); ++j) ASSERT_EQ(left[j], 0) << j;
}

TEST_F(THPPlayer, AnAdpcmTrackSoundsLikeItsSource) {
    ASSERT_TRUE(Open(Write(ColourMovie(4, 16, 16, 10, 1, THPFile::kAdpcm))));
    ASSERT_TRUE(THPPlayerPrepare(0, 0, 0));
    ASSERT_TRUE(THPPlayerPlay());
    for (int r = 0; r < 30; ++r) VIWaitForRetrace();
    std::vector<s16> left = MixedLeft();
    // 3200 samples a frame; skip the first of each, where the level steps, and the last
    // 100, after the pictures' end.
    for (u32 k = 0; k < 4; ++k) {
        for (u32 j = 50; j < 3100; ++j) {
            ASSERT_NEAR(left[j + 3200 * k], 1000 + 100 * k, 20) << k << " " << j;
        }
    }
}

TEST_F(THPPlayer, TheVolumeScalesTheSound) {
    ASSERT_TRUE(Open(Write(ColourMovie(10, 16, 16, 20, 1))));
    ASSERT_TRUE(THPPlayerSetVolume(64, 0));
    EXPECT_EQ(THPPlayerGetVolume(), 64);
    ASSERT_TRUE(THPPlayerPrepare(0, 0, 0));
    ASSERT_TRUE(THPPlayerPlay());
    for (int r = 0; r < 3; ++r) VIWaitForRetrace();
    std::vector<s16> left = MixedLeft();
    EXPECT_EQ(left[10], (1000 * (64 * 0x8000 / 127)) >> 15);
}

TEST_F(THPPlayer, RefusesWhatItCannotPlay) {
    std::vector<u8> movie = Write(ColourMovie(10, 16, 16, 20, 1));
    EXPECT_FALSE(THPPlayerOpen("movies/WII/missing.thp", FALSE));
    EXPECT_EQ(THPPlayerCalcNeedMemory(), 0u);
    ASSERT_TRUE(Open(movie));
    EXPECT_FALSE(THPPlayerOpen("movies/WII/test.thp", FALSE)) << "a movie is open";
    EXPECT_FALSE(THPPlayerPrepare(10, 0, 0)) << "no frame 10";
    EXPECT_FALSE(THPPlayerPrepare(-1, 0, 0));
    EXPECT_FALSE(THPPlayerPrepare(0, 0, 1)) << "no track 1";
    EXPECT_FALSE(THPPlayerPlay()) << "not prepared";
    ASSERT_TRUE(THPPlayerPrepare(0, 0, 0));
    EXPECT_FALSE(THPPlayerPrepare(0, 0, 0)) << "already prepared";
    EXPECT_FALSE(THPPlayerSetBuffer(m_work.data())) << "being played";
    EXPECT_TRUE(THPPlayerClose());
    EXPECT_FALSE(THPPlayerClose());

    // Damaged files: the header and table are checked when the movie is opened.
    const struct {
        const char* what;
        size_t at;
        u32 value;
        size_t cut;
    } damages[] = {
        {"magic", 0, 0x12345678, 0},        {"version", 4, 2, 0},          {"no frames", 8, 0, 0},
        {"too wide", 12, 4096, 0},          {"too fast", 20, 61, 0},       {"nine tracks", 28, 9, 0},
        {"table past the end", 56, 1 << 30, 0}, {"record past the end", 64, 1 << 20, 0},
        {"truncated", 0, 0, 100},           {"cut in its last record", 0, 0, 32},
    };
    for (const auto& d : damages) {
        std::vector<u8> bad = movie;
        if (d.cut) bad.resize(d.cut == 100 ? 100 : bad.size() - d.cut);
        else Host::StoreLE32(&bad[d.at], d.value);
        std::string bytes(bad.begin(), bad.end());
        m_disc.WriteFile("movies/WII/bad.thp", bytes);
        DVDInit();
        EXPECT_FALSE(THPPlayerOpen("movies/WII/bad.thp", FALSE)) << d.what;
    }

    // No work memory, then a movie whose first picture is not a JPEG.
    ASSERT_TRUE(THPPlayerOpen("movies/WII/test.thp", FALSE));
    EXPECT_FALSE(THPPlayerPrepare(0, 0, 0)) << "no work memory";
    THPPlayerClose();
    THPFile::Header h;
    std::vector<THPFile::Entry> table;
    ASSERT_TRUE(THPFile::ParseMovie(movie.data(), movie.size(), h, table));
    std::vector<u8> bad = movie;
    for (u32 i = 0; i < 8; ++i) bad[table[0].offset + THPFile::kRecordHeaderBytes + i] ^= 0x5A;
    ASSERT_TRUE(Open(bad, "movies/WII/garbled.thp"));
    EXPECT_FALSE(THPPlayerPrepare(0, 0, 0));
    EXPECT_EQ(THPPlayerGetState(), THP_PLAYER_STOP);
    THPPlayerClose();

    THPPlayerQuit();
    EXPECT_FALSE(THPPlayerOpen("movies/WII/test.thp", FALSE)) << "after THPPlayerQuit";
    THPPlayerInit(1);
}

TEST_F(THPPlayer, ABadFrameLaterStopsTheMovieWithAnError) {
    std::vector<u8> movie = Write(ColourMovie(10, 16, 16, 20, 0));
    THPFile::Header h;
    std::vector<THPFile::Entry> table;
    ASSERT_TRUE(THPFile::ParseMovie(movie.data(), movie.size(), h, table));
    Host::StoreLE32(&movie[table[4].offset], 0x7FFFFFFF);  // the record's picture is longer than the record
    ASSERT_TRUE(Open(movie));
    ASSERT_TRUE(THPPlayerPrepare(0, 0, 0));
    ASSERT_TRUE(THPPlayerPlay());
    for (int r = 0; r < 11; ++r) VIWaitForRetrace();
    EXPECT_EQ(THPPlayerGetFrame(), 3);
    EXPECT_EQ(THPPlayerGetState(), THP_PLAYER_PLAY);
    VIWaitForRetrace();
    EXPECT_EQ(THPPlayerGetState(), THP_PLAYER_ERROR);
    EXPECT_EQ(THPPlayerGetFrame(), 3);
}

TEST_F(THPPlayer, VideoInfoAndMemory) {
    ASSERT_TRUE(Open(Write(ColourMovie(3, 40, 30, 25, 0))));
    THPVideoInfo video;
    ASSERT_TRUE(THPPlayerGetVideoInfo(&video));
    EXPECT_EQ(video.xSize, 40u);
    EXPECT_EQ(video.ySize, 30u);
    THPAudioInfo audio;
    ASSERT_TRUE(THPPlayerGetAudioInfo(&audio));
    EXPECT_EQ(audio.sndNumTracks, 0u);
    EXPECT_EQ(THPPlayerGetTotalFrame(), 3u);
    EXPECT_FLOAT_EQ(THPPlayerGetFrameRate(), 25.0f);
    EXPECT_GE(THPPlayerCalcNeedMemory(), 3u * 40 * 30 * 4);
}
