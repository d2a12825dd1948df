// The movie player on the lockstep clock: movies written by the movie writer on a disc
// folder of their own; the names it opens, the sound track it picks (heard in the WAV),
// the status that follows the platform, and images compared with pixels computed here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/CExtMemAllocatorBase.h"
#include "Engine/Render/CWIIDisplayBuffer.h"
#include "Engine/Sound/CVideoManager.h"
#include "Engine/Sound/CWIIVideoPlayer.h"
#include "Platform/DVD/DVD.h"
#include "Platform/GX/GXHost.h"
#include "Platform/MEM/MEM.h"
#include "Platform/Host/Clock.h"
#include "Platform/OS/OS.h"
#include "Platform/THP/THPPlayer.h"
#include "Platform/VI/VI.h"
#include "tests/Engine/Sound/SoundTestSupport.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"
#include "tests/Platform/THP/MovieFixture.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempDir.h"

using namespace NOX;

namespace {

using Player = CWIIVideoPlayer;

// The tones of the three-track movie's tracks.
const double kTones[3] = {500.0, 1000.0, 2000.0};

// A movie of n frames of one colour (MovieFixture's first), at 30 frames a second, with
// a tone on each of its tracks.
std::vector<u8> ToneMovie(u32 n, u32 w, u32 h, u32 tracks) {
    THPMovieSource source = MovieTest::ColourMovie(n, w, h, 30, 0);
    for (u32 k = 1; k < n; ++k) source.frames[k] = source.frames[0];
    for (u32 t = 0; t < tracks; ++t) {
        Host::WavSound sound;
        sound.sampleRate = 32000;
        sound.channels = 1;
        sound.samples = SoundTest::Tone(kTones[t % 3], 32000 * n / 30, 32000, 0.25);
        source.tracks.push_back(sound);
    }
    return MovieTest::Write(source);
}

// A disc folder of its own for the test's movies; the disc index is built again over the
// folder the settings name afterwards.
class MovieDisc {
public:
    MovieDisc() : m_saved(Host::GetSettings().discDir) { Host::MutableSettings().discDir = m_dir.Path(); }
    ~MovieDisc() {
        Host::MutableSettings().discDir = m_saved;
        DVDInit();
    }
    MovieDisc(const MovieDisc&) = delete;
    MovieDisc& operator=(const MovieDisc&) = delete;

    void Put(const std::string& name, const std::vector<u8>& movie) {
        m_dir.WriteFile(name, std::string(movie.begin(), movie.end()));
        DVDInit();
    }

private:
    std::string m_saved;
    TestSupport::TempDir m_dir;
};

// The audio device with its WAV output, and the disc.
class Movies : public ::testing::Test {
protected:
    void TearDown() override { Release(player); }
    Player* Make() {
        Release(player);
        player = static_cast<Player*>(Player::Create());
        return player;
    }
    void Frames(int n) { rig.Frames(n); }

    SoundTest::Rig rig;
    MovieDisc disc;
    Player* player = nullptr;
};

}  // namespace

TEST(MovieNames, TheExtensionBecomesThpAndBackslashesSlashes) {
    const struct {
        const char* given;
        const char* opened;
    } cases[] = {
        {"intro", "intro.thp"},
        {"Intro.ThP", "Intro.ThP"},
        {"intro.THP", "intro.THP"},
        {"intro.mpg", "intro.thp"},
        {"movies\\WII\\intro", "movies/WII/intro.thp"},
        {"movies\\WII\\intro.avi", "movies/WII/intro.thp"},
        // A '.' in a folder's name is no extension.
        {"movies.v2\\intro", "movies.v2/intro.thp"},
        {"movies.v2/intro.avi", "movies.v2/intro.thp"},
        {"movies.v2\\intro.Thp", "movies.v2/intro.Thp"},
        {"intro.", "intro.thp"},
        {"", ".thp"},
        {nullptr, ".thp"},
    };
    for (const auto& c : cases) EXPECT_EQ(Player::MovieFileName(c.given), c.opened) << (c.given ? c.given : "null");
}

TEST_F(Movies, TheMovieStartsButIsNotDrawnOrCountedUntilPlay) {
    disc.Put("movies/WII/intro.thp", ToneMovie(10, 16, 16, 1));
    Player* p = Make();
    EXPECT_EQ(p->GetClassId(), 0xF4E1974Au);
    EXPECT_EQ(p->GetStatus(), VIDEO_STATUS_CLOSED);
    ASSERT_TRUE(p->InitializeFromFile("movies\\WII\\intro.mpg", false, false, nullptr));
    EXPECT_EQ(THPPlayerGetState(), THP_PLAYER_PLAY);
    EXPECT_EQ(p->GetStatus(), VIDEO_STATUS_CLOSED);
    EXPECT_FALSE(p->IsDrawing());
    EXPECT_EQ(p->GetDrawWidth(), 16u);
    EXPECT_EQ(p->GetDrawHeight(), 16u);
    p->Play();
    EXPECT_TRUE(p->IsDrawing());
    EXPECT_EQ(p->GetStatus(), VIDEO_STATUS_PLAYING);
    // A second movie on the same player: the platform has one open.
    TestSupport::LogCapture log;
    EXPECT_FALSE(p->InitializeFromFile("movies\\WII\\intro", false, false, nullptr));
    EXPECT_NE(log.Text().find("movies/WII/intro.thp not found! Movie will not be Played"), std::string::npos);
    EXPECT_EQ(p->GetStatus(), VIDEO_STATUS_PLAYING);
}

TEST_F(Movies, AMissingMovieIsReportedWithItsNameAsText) {
    Player* p = Make();
    TestSupport::LogCapture log;
    EXPECT_FALSE(p->InitializeFromFile("movies\\%s%n%x", true, true, nullptr));
    EXPECT_NE(log.Text().find("movies/%s%n%x.thp not found! Movie will not be Played"), std::string::npos);
    EXPECT_EQ(p->GetStatus(), VIDEO_STATUS_CLOSED);
    EXPECT_EQ(p->GetDrawWidth(), 0u);
}

TEST_F(Movies, OneTrackWithoutTheRandomChoiceAndTheTicksTrackWithIt) {
    disc.Put("movies/WII/tones.thp", ToneMovie(30, 16, 16, 3));
    // Without the choice: track 0.
    {
        Player* p = Make();
        const size_t from = rig.Played();
        ASSERT_TRUE(p->InitializeFromFile("movies\\WII\\tones", false, true, nullptr));
        EXPECT_EQ(p->GetAudioInfo().sndNumTracks, 3u);
        Frames(12);
        const std::vector<s16> left = rig.OutputSince(from).left;
        EXPECT_NEAR(SoundTest::Frequency(left, 1000, left.size() - 200), kTones[0], 5.0);
        p->Terminate();
    }
    // With it: the tick of the frame the movie starts in, modulo 3. The lockstep clock
    // ticks a multiple of 3 a retrace, so the 32-bit tick differs modulo 3 only once it has
    // wrapped: the clock is put at retraces before the first wrap and after one and two.
    const u64 retraces = Host::RetraceCount();
    bool heard[3] = {false, false, false};
    for (u64 at : {u64(100), u64(5000), u64(9000)}) {
        Host::SetRetraceCount(at);
        Player* p = Make();
        const u32 track = OSGetTick() % 3;
        const size_t from = rig.Played();
        ASSERT_TRUE(p->InitializeFromFile("movies\\WII\\tones", true, true, nullptr));
        Frames(12);
        const std::vector<s16> left = rig.OutputSince(from).left;
        EXPECT_NEAR(SoundTest::Frequency(left, 1000, left.size() - 200), kTones[track], 10.0) << "track " << track;
        heard[track] = true;
        p->Terminate();
    }
    Host::SetRetraceCount(retraces);
    EXPECT_TRUE(heard[0] && heard[1] && heard[2]);
}

TEST_F(Movies, TheStatusFollowsThePlatform) {
    disc.Put("movies/WII/short.thp", ToneMovie(6, 16, 16, 0));
    // Played to its end: 0; looping: 2.
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        Player* p = Make();
        ASSERT_TRUE(p->InitializeFromFile("movies\\WII\\short", false, loop, nullptr));
        p->Play();
        p->Update();
        EXPECT_EQ(p->GetStatus(), VIDEO_STATUS_PLAYING);
        Frames(15);  // six frames at 30 a second: twelve retraces
        p->Update();
        EXPECT_EQ(p->GetStatus(), loop ? VIDEO_STATUS_PLAYING : VIDEO_STATUS_STOPPED);
        p->Terminate();
    }
    Player* p = Make();
    ASSERT_TRUE(p->InitializeFromFile("movies\\WII\\short", false, true, nullptr));
    p->Play();
    // Paused by the disc-error handling or the HOME menu, behind the player's back: 1.
    THPPlayerPause();
    p->Update();
    EXPECT_EQ(p->GetStatus(), VIDEO_STATUS_PAUSED);
    THPPlayerPlay();
    p->Update();
    EXPECT_EQ(p->GetStatus(), VIDEO_STATUS_PLAYING);
    // Stopped: 0, and Play reports 2 until the platform, which does not play a stopped
    // movie, is heard from.
    p->Stop();
    EXPECT_EQ(p->GetStatus(), VIDEO_STATUS_STOPPED);
    p->Play();
    EXPECT_EQ(p->GetStatus(), VIDEO_STATUS_PLAYING);
    p->Update();
    EXPECT_EQ(p->GetStatus(), VIDEO_STATUS_STOPPED);
    // Prepared: as it was. Pausing a movie that does not play reports 1 until then.
    ASSERT_TRUE(THPPlayerPrepare(0, 1, 0));
    p->Pause();
    EXPECT_EQ(p->GetStatus(), VIDEO_STATUS_PAUSED);
    p->Update();
    EXPECT_EQ(p->GetStatus(), VIDEO_STATUS_PAUSED);
    p->Resume();
    EXPECT_EQ(p->GetStatus(), VIDEO_STATUS_PLAYING);
    p->Update();
    EXPECT_EQ(THPPlayerGetState(), THP_PLAYER_PLAY);
    EXPECT_EQ(p->GetStatus(), VIDEO_STATUS_PLAYING);
    p->Rewind();
    EXPECT_EQ(p->GetStatus(), VIDEO_STATUS_PLAYING);
}

TEST_F(Movies, TerminateGivesTheMemoryBackAndNoMovieOpensAfterIt) {
    disc.Put("movies/WII/intro.thp", ToneMovie(6, 32, 16, 1));
    CExtMemAllocatorBase::Init();
    const u32 before = MEMGetTotalFreeSizeForExpHeap(CExtMemAllocatorBase::s_ExtMemHandle);
    Player* p = Make();
    ASSERT_TRUE(p->InitializeFromFile("movies\\WII\\intro", false, false, nullptr));
    EXPECT_LT(MEMGetTotalFreeSizeForExpHeap(CExtMemAllocatorBase::s_ExtMemHandle), before);
    p->Play();
    p->Terminate();
    EXPECT_EQ(p->GetStatus(), VIDEO_STATUS_CLOSED);
    EXPECT_EQ(MEMGetTotalFreeSizeForExpHeap(CExtMemAllocatorBase::s_ExtMemHandle), before);
    TestSupport::LogCapture log;
    EXPECT_FALSE(p->InitializeFromFile("movies\\WII\\intro", false, false, nullptr));
    EXPECT_NE(log.Text().find("movies/WII/intro.thp not found! Movie will not be Played"), std::string::npos);
    p->Terminate();  // again: nothing
    EXPECT_EQ(MEMGetTotalFreeSizeForExpHeap(CExtMemAllocatorBase::s_ExtMemHandle), before);
}

TEST_F(Movies, WithoutWorkMemoryTheMovieIsClosedAndNotPlayed) {
    disc.Put("movies/WII/intro.thp", ToneMovie(6, 32, 16, 1));
    CExtMemAllocatorBase::Init();
    MEMHeapHandle heap = CExtMemAllocatorBase::s_ExtMemHandle;
    // Every free block taken, the largest first: the heap an earlier test of the binary used
    // may be split into more than one.
    std::vector<void*> taken;
    for (u32 size; (size = MEMGetAllocatableSizeForExpHeapEx(heap, 32)) >= 32;) {
        void* block = MEMAllocFromExpHeapEx(heap, size, 32);
        ASSERT_NE(block, nullptr);
        taken.push_back(block);
    }
    ASSERT_FALSE(taken.empty());
    Player* p = Make();
    EXPECT_FALSE(p->InitializeFromFile("movies\\WII\\intro", false, false, nullptr));
    EXPECT_EQ(THPPlayerCalcNeedMemory(), 0u);  // no movie open
    EXPECT_EQ(THPPlayerGetState(), THP_PLAYER_STOP);
    for (void* block : taken) MEMFreeToExpHeap(heap, block);
    // The same player opens it once there is room.
    EXPECT_TRUE(p->InitializeFromFile("movies\\WII\\intro", false, false, nullptr));
}

TEST_F(Movies, ThePlayerHoldsItsTextureUntilItGoes) {
    Player* p = Make();
    // The menu background gives the render device's display buffer.
    ITexture* t = CWIIDisplayBuffer::Create();
    ASSERT_NE(t, nullptr);
    p->SetTexture(t, 0.0f, 0.0f, 0.5f, 1.0f);
    EXPECT_EQ(t->GetRefCount(), 2);
    EXPECT_EQ(p->GetTexture(), t);
    EXPECT_FLOAT_EQ(p->GetTextureRect()[2], 0.5f);
    p->SetTexture(t, 0.0f, 0.0f, 1.0f, 1.0f);  // the same one again: kept
    EXPECT_EQ(t->GetRefCount(), 2);
    Release(player);
    EXPECT_EQ(t->GetRefCount(), 1);
    Release(t);
}

TEST_F(Movies, TheRegistryMakesPlayers) {
    TRegistry<IVideoPlayer>* registry = TRegistry<IVideoPlayer>::GetInstance();
    const bool had = registry->IsRegistered(Player::kClassId);
    if (!had) {
        Player::Registerer registered;
    }
    IVideoPlayer* made = CVideoManager::Create(CVideoManager::kVideoPlayerClassId);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetClassId(), Player::kClassId);
    EXPECT_EQ(made->GetStatus(), VIDEO_STATUS_CLOSED);
    EXPECT_EQ(made->GetRefCount(), 1);
    Release(made);
    if (!had) registry->Unregister(Player::kClassId);
}

// ---- images ------------------------------------------------------------------------------

namespace {

const GColor kClear(30, 50, 70, 255);

class MovieImages : public RenderTest::RenderDeviceTest {
protected:
    void SetUp() override {
        RenderTest::RenderDeviceTest::SetUp();
        MakeDevice(2);
        m_device->SetClearColor(kClear);
        m_movie = ToneMovie(4, 64, 48, 0);
        m_disc.Put("movies/WII/colour.thp", m_movie);
        const std::vector<u8> px = MovieTest::DecodedPixel(m_movie, 0, 32, 24);
        m_colour = GXColor{px[0], px[1], px[2], 255};
    }
    void TearDown() override {
        Release(m_player);
        RenderTest::RenderDeviceTest::TearDown();
    }

    // A frame started cleared, the player rendered into it.
    void RenderFrame() {
        const ePresentParam noWait = ePRESENT_NOWAIT;
        m_device->Present(noWait);
        m_device->BeginScene("movie");
        m_player->Render(m_device.get());
        m_device->EndScene();
    }
    // Every pixel of the frame buffer: the movie's colour inside w x h from the top-left
    // corner, the clear colour outside. The count of pixels that differ.
    int Differing(u32 w, u32 h) {
        int wrong = 0;
        for (u32 y = 0; y < 480; ++y) {
            for (u32 x = 0; x < 640; ++x) {
                const GXColor c = GXHost::ReadColor(x, y);
                const bool inside = x < w && y < h;
                const u8 r = inside ? m_colour.r : kClear.r, g = inside ? m_colour.g : kClear.g,
                         b = inside ? m_colour.b : kClear.b;
                if (c.r != r || c.g != g || c.b != b) ++wrong;
            }
        }
        return wrong;
    }

    MovieDisc m_disc;
    std::vector<u8> m_movie;
    GXColor m_colour{};
    Player* m_player = nullptr;
};

}  // namespace

TEST_F(MovieImages, NothingBeforePlayThenTheMoviesSizeFromTheTopLeftThenTheWholeFrame) {
    m_player = static_cast<Player*>(Player::Create());
    ASSERT_TRUE(m_player->InitializeFromFile("movies\\WII\\colour", false, true, nullptr));
    EXPECT_EQ(m_player->GetStatus(), VIDEO_STATUS_CLOSED);
    RenderFrame();
    EXPECT_EQ(Differing(0, 0), 0);

    m_player->Play();
    VIWaitForRetrace();
    RenderFrame();
    EXPECT_EQ(Differing(64, 48), 0);

    m_player->RequestFitToScreen();
    RenderFrame();
    EXPECT_EQ(m_player->GetDrawWidth(), m_device->GetBackDisplayBuffer()->GetWidth(0));
    EXPECT_EQ(m_player->GetDrawHeight(), m_device->GetBackDisplayBuffer()->GetHeight(0));
    EXPECT_EQ(Differing(640, 480), 0);
    // Served once: the size stays.
    RenderFrame();
    EXPECT_EQ(Differing(640, 480), 0);
}

TEST_F(MovieImages, TheDevicesProjectionIsBackAfterTheMovie) {
    m_player = static_cast<Player*>(Player::Create());
    ASSERT_TRUE(m_player->InitializeFromFile("movies\\WII\\colour", false, true, nullptr));
    m_player->Play();
    GMatrix projection(GMatrix::IdentityFlag);
    projection(0, 0) = 0.5f;
    projection(1, 1) = 0.25f;
    m_device->SetTransform(eTRANSFORM_PROJECTION, projection);
    RenderTest::GXCalls calls;
    m_device->SetTransform(eTRANSFORM_PROJECTION, projection);
    const std::vector<std::string> before = calls.Named("SetProjection");
    ASSERT_EQ(before.size(), 1u);
    calls.Clear();
    RenderFrame();
    const std::vector<std::string> during = calls.Named("SetProjection");
    ASSERT_GE(during.size(), 2u);          // the movie's own, then the device's again
    EXPECT_NE(during[during.size() - 2], before[0]);
    EXPECT_EQ(during.back(), before[0]);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m_device->GetTransform(eTRANSFORM_PROJECTION)(i / 4, i % 4), projection(i / 4, i % 4));
}
