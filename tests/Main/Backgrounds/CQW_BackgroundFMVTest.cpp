// The movie layer's Play against a player that records what it is asked: which film
// starts, when a running one is stopped first, when a looping film is left alone, and
// that nothing happens without a name or without a player; and with the engine's player
// on the lockstep clock, the film drawn over the whole frame buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Hash64.h"
#include "Engine/Render/CWIIDisplayBuffer.h"
#include "Engine/Sound/CWIIVideoPlayer.h"
#include "Engine/Sound/IVideoPlayer.h"
#include "Main/Backgrounds/CQW_BackgroundFMV.h"
#include "Platform/DVD/DVD.h"
#include "Platform/GX/GXHost.h"
#include "Platform/VI/VI.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"
#include "tests/Platform/THP/MovieFixture.h"
#include "tests/Support/TempDir.h"

namespace {

// Lives on the test's stack: its last release frees nothing.
class RecordingPlayer : public NOX::IVideoPlayer {
public:
    DeallocatorFunc GetDeallocatorFunc() const override { return [](const Object*) {}; }
    bool InitializeFromFile(const char* name, bool, bool loop, NOX::IAllocator*) override {
        calls.push_back(std::string("init ") + name + (loop ? " loop" : ""));
        return true;
    }
    void SetTexture(NOX::ITexture*, float, float, float, float) override {}
    NOX::ITexture* GetTexture() const override { return nullptr; }
    void Update() override {}
    void Render(NOX::CRenderDevice*) override {}
    void Terminate() override {}
    void Play() override {
        calls.push_back("play");
        status = NOX::VIDEO_STATUS_PLAYING;
    }
    void Stop() override {
        calls.push_back("stop");
        status = NOX::VIDEO_STATUS_STOPPED;
    }
    void Pause() override {}
    void Resume() override {}
    void Rewind() override {}
    int GetStatus() const override { return status; }

    std::vector<std::string> calls;
    int status = NOX::VIDEO_STATUS_STOPPED;
};

// A film played on a layer that holds the recording player; the player is handed back
// before the layer goes.
struct Layer {
    Layer() { fmv.poPlayer = &player; }
    ~Layer() { fmv.poPlayer = nullptr; }
    RecordingPlayer player;
    CQW_BackgroundFMV fmv;
};

TEST(CQW_BackgroundFMV, StartsAtZero) {
    CQW_BackgroundFMV fmv;
    EXPECT_EQ(fmv.poPlayer, nullptr);
    EXPECT_EQ(fmv.szMovie, nullptr);
    EXPECT_EQ(fmv.uiPlaying, 0u);
    EXPECT_FALSE(fmv.bLooping);
    EXPECT_FALSE(fmv.bLoop);
}

TEST(CQW_BackgroundFMV, PlaysTheNamedFilmFromTheMoviesFolder) {
    struct Case {
        const char* movie;
        bool loop;
        int statusBefore;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"intro", false, NOX::VIDEO_STATUS_STOPPED, {"init movies\\WII\\intro", "play"}},
        {"Sfmenu", true, NOX::VIDEO_STATUS_STOPPED, {"init movies\\WII\\Sfmenu loop", "play"}},
        // A film still running is stopped before the next one starts.
        {"IntTeam", false, NOX::VIDEO_STATUS_PLAYING, {"stop", "init movies\\WII\\IntTeam", "play"}},
        {"IntTeam", false, NOX::VIDEO_STATUS_PAUSED, {"init movies\\WII\\IntTeam", "play"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.movie);
        Layer layer;
        layer.player.status = c.statusBefore;
        layer.fmv.szMovie = c.movie;
        layer.fmv.bLoop = c.loop;
        layer.fmv.Play();
        EXPECT_EQ(layer.player.calls, c.calls);
        EXPECT_EQ(layer.fmv.uiPlaying, NOX::Hash64((std::string("movies\\WII\\") + c.movie).c_str()));
        EXPECT_EQ(layer.fmv.bLooping, c.loop);
    }
}

TEST(CQW_BackgroundFMV, LeavesARunningLoopOfTheSameFilmAlone) {
    Layer layer;
    layer.fmv.szMovie = "Sfmenu";
    layer.fmv.bLoop = true;
    layer.fmv.Play();
    layer.player.calls.clear();
    layer.fmv.Play();
    EXPECT_TRUE(layer.player.calls.empty());

    // Another film, or the same one asked for once, starts again.
    layer.fmv.bLoop = false;
    layer.fmv.Play();
    EXPECT_EQ(layer.player.calls, (std::vector<std::string>{"stop", "init movies\\WII\\Sfmenu", "play"}));
    EXPECT_FALSE(layer.fmv.bLooping);
}

TEST(CQW_BackgroundFMV, DoesNothingWithoutAFilmOrAPlayer) {
    for (const char* movie : {static_cast<const char*>(nullptr), ""}) {
        Layer layer;
        layer.fmv.szMovie = movie;
        layer.fmv.Play();
        EXPECT_TRUE(layer.player.calls.empty());
        EXPECT_EQ(layer.fmv.uiPlaying, 0u);
    }
    // The flow had not made a player: no call through a null one, nothing recorded.
    CQW_BackgroundFMV fmv;
    fmv.szMovie = "intro";
    fmv.bLoop = true;
    fmv.Play();
    EXPECT_EQ(fmv.uiPlaying, 0u);
    EXPECT_FALSE(fmv.bLooping);
}

// ---- the film drawn --------------------------------------------------------------------

// A disc folder of the test's own with one film of four frames of one colour, 64 x 48;
// the disc index is built again over the settings' folder afterwards.
class FilmImage : public RenderTest::RenderDeviceTest {
protected:
    void SetUp() override {
        RenderTest::RenderDeviceTest::SetUp();
        MakeDevice(2);
        m_device->SetClearColor(NOX::GColor(30, 50, 70, 255));
        THPMovieSource source = MovieTest::ColourMovie(4, 64, 48, 30, 0);
        for (u32 k = 1; k < 4; ++k) source.frames[k] = source.frames[0];
        m_movie = MovieTest::Write(source);
        m_savedDisc = Host::GetSettings().discDir;
        Host::MutableSettings().discDir = m_dir.Path();
        m_dir.WriteFile("movies/WII/colour.thp", std::string(m_movie.begin(), m_movie.end()));
        DVDInit();
    }
    void TearDown() override {
        if (fmv.poPlayer) fmv.poPlayer->Terminate();
        NOX::Release(fmv.poPlayer);
        Host::MutableSettings().discDir = m_savedDisc;
        DVDInit();
        RenderTest::RenderDeviceTest::TearDown();
    }
    // A frame started cleared, the layer's player drawn into it as the background
    // manager draws it.
    void RenderFrame() {
        const NOX::ePresentParam noWait = NOX::ePRESENT_NOWAIT;
        m_device->Present(noWait);
        m_device->BeginScene("film");
        fmv.poPlayer->Update();
        fmv.poPlayer->Render(m_device.get());
        m_device->EndScene();
    }

    CQW_BackgroundFMV fmv;
    std::vector<u8> m_movie;

private:
    TestSupport::TempDir m_dir;
    std::string m_savedDisc;
};

TEST_F(FilmImage, PlayDrawsTheFilmOverTheWholeFrameBuffer) {
    fmv.poPlayer = NOX::CWIIVideoPlayer::Create();
    ASSERT_NE(fmv.poPlayer, nullptr);
    fmv.szMovie = "colour";
    fmv.bLoop = true;
    fmv.Play();
    EXPECT_EQ(fmv.poPlayer->GetTexture(), m_device->GetBackDisplayBuffer());
    VIWaitForRetrace();
    RenderFrame();
    const std::vector<u8> film = MovieTest::DecodedPixel(m_movie, 0, 32, 24);
    int wrong = 0;
    for (u32 y = 0; y < 480; ++y) {
        for (u32 x = 0; x < 640; ++x) {
            const GXColor c = GXHost::ReadColor(x, y);
            if (c.r != film[0] || c.g != film[1] || c.b != film[2]) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(fmv.poPlayer->GetStatus(), NOX::VIDEO_STATUS_PLAYING);
}

}  // namespace
