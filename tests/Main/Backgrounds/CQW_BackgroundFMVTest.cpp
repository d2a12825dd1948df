// The movie layer's Play against a player that records what it is asked: which film
// starts, when a running one is stopped first, when a looping film is left alone, and
// that nothing happens without a name or without a player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Hash64.h"
#include "Engine/Sound/IVideoPlayer.h"
#include "Main/Backgrounds/CQW_BackgroundFMV.h"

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

}  // namespace
