// The sample race tool's race under the quick race's head-up view, inside this test program: the
// pieces the tool's behaviour puts together with RR_RACE_HUD=1 (the audio library,
// the oval's race with car 0 the player's, the menu player without the sample menu, the
// game model's Instant Action race and its head-up layout, the race main movie that
// starts the race), stepped frame by frame as the engine's loop steps the behaviour on
// the lockstep clock, and frames drawn by the engine (the race world, then the player's
// movies over it) and read back as shown. Everything is put back when the rig goes: the
// tool's and the menu player's settings, the input script, the engine's slots.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Engine/Render/CRenderDevice.h"
#include "Engine/Runtime/CEngine.h"
#include "Engine/World/CWorldManager.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CRace.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "Launcher/CLauncher.h"
#include "tools/samplerace/CLauncherApp.h"
#include "tools/samplerace/CLauncherRace.h"
#include "tools/samplerace/CSampleMenuView.h"
#include "tools/samplerace/CSampleSound.h"
#include "Main/Overlay/CQW_GameMain.h"
#include "Main/Overlay/Hud/CQW_ZVGOQuickRace.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/FrameDump.h"
#include "Platform/Host/InputFeed.h"
#include "Platform/Host/PngFile.h"
#include "Platform/Host/XfbFormat.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "tests/Engine/Support/EngineTestSupport.h"
#include "tests/Support/SettingsScope.h"
#include "tests/Support/TempDir.h"

namespace SampleRaceTest {

constexpr int kPictureWidth = 640, kPictureHeight = 480;

// The menu player's settings that setting the player up changes, put back.
class MenuPlayerSettingsScope {
public:
    MenuPlayerSettingsScope()
        : m_pools{CQW_ZPlayerCfg::s_uiPlacedObj,           CQW_ZPlayerCfg::s_uiNavigationObj,
                  CQW_ZPlayerCfg::s_uiExtraPlacedObj,      CQW_ZPlayerCfg::s_uiExtraNavigationObj,
                  CQW_ZPlayerCfg::s_uiExtraSpriteBookmark, CQW_ZPlayerCfg::s_uiSemistatic,
                  CQW_ZPlayerCfg::s_uiStatic,              CQW_ZPlayerCfg::s_uiDynamic},
          m_sizes{CQW_ZPlayerCfg::s_vScreenSize, CQW_ZPlayerCfg::s_vLogicalSize, CQW_ZPlayerCfg::s_vInverseLogicalSize,
                  CQW_ZPlayerCfg::s_vSizeRatio},
          m_notice(CQW_ZPlayerCfg::s_bPadNotificationEnabled) {}
    ~MenuPlayerSettingsScope() {
        CQW_ZPlayerCfg::s_uiPlacedObj = m_pools[0];
        CQW_ZPlayerCfg::s_uiNavigationObj = m_pools[1];
        CQW_ZPlayerCfg::s_uiExtraPlacedObj = m_pools[2];
        CQW_ZPlayerCfg::s_uiExtraNavigationObj = m_pools[3];
        CQW_ZPlayerCfg::s_uiExtraSpriteBookmark = m_pools[4];
        CQW_ZPlayerCfg::s_uiSemistatic = m_pools[5];
        CQW_ZPlayerCfg::s_uiStatic = m_pools[6];
        CQW_ZPlayerCfg::s_uiDynamic = m_pools[7];
        CQW_ZPlayerCfg::s_vScreenSize = m_sizes[0];
        CQW_ZPlayerCfg::s_vLogicalSize = m_sizes[1];
        CQW_ZPlayerCfg::s_vInverseLogicalSize = m_sizes[2];
        CQW_ZPlayerCfg::s_vSizeRatio = m_sizes[3];
        CQW_ZPlayerCfg::s_bPadNotificationEnabled = m_notice;
    }
    MenuPlayerSettingsScope(const MenuPlayerSettingsScope&) = delete;
    MenuPlayerSettingsScope& operator=(const MenuPlayerSettingsScope&) = delete;

private:
    decltype(CQW_ZPlayerCfg::s_uiPlacedObj) m_pools[8];
    NOX::GVector2 m_sizes[4];
    decltype(CQW_ZPlayerCfg::s_bPadNotificationEnabled) m_notice;
};

class HudRace {
public:
    // The sky the behaviour clears the screen to behind the race.
    static constexpr u8 kSky[3] = {96, 144, 200};

    // As RR_RACE_HUD: 1, the quick race; 2, the career's first two-player race, cars 0 and
    // 1 the players' (remotes 0 and 1), each half of the screen its player's; 3, the
    // career's first season race under the career's layout.
    explicit HudRace(int hud = CLauncherApp::kQuickRace) : m_hud(hud) {
        m_settings->clock = Host::ClockMode::Lockstep;
        m_settings->discDir = "disc";
        m_settings->raceHud = hud;
        m_settings->window = false;
        Host::SetRetraceCount(0);
        Host::InputFeed::Reset();
    }
    ~HudRace() {
        // As the behaviour ends: the player with the race's movies, the race, the model,
        // the audio library.
        m_menu.Unload();
        m_race.Unload();
        delete m_app;
        m_app = nullptr;
        m_sound.Stop();
        m_launcher.Destroy();
        Host::InputFeed::Reset();
        Host::SetRetraceCount(m_retraces);
        CQW_GraphicsComponent::s_bMulti = m_multi;  // a two-player race's overlay sets it
    }
    HudRace(const HudRace&) = delete;
    HudRace& operator=(const HudRace&) = delete;

    // The behaviour's start with RR_RACE_HUD; beforeStart sees the race loaded on its
    // grid before its movie starts it. False when any of them cannot be made.
    bool Load(const std::function<void(CRace&)>& beforeStart = {}) {
        if (m_launcher.Initialize() != 1) return false;
        NOX::CEngine* engine = m_launcher.GetEngine();
        m_sound.StartAudio(engine);
        if (!m_race.Load(engine, 0, false)) return false;
        if (beforeStart) beforeStart(*m_race.GetRace().GetRace());
        if (!m_menu.Load(engine, false)) return false;
        m_app = new CLauncherApp;
        if (!m_app->Start(m_menu.GetPlayer(), m_hud)) return false;
        m_app->KeepLayouts();
        m_race.OpenRaceMovie(m_menu.GetPlayer());
        return true;
    }

    // One frame of the engine's loop without its drawing: two retraces, the controllers
    // read, the behaviour's race and player (afterPlayer, when given, sees the frame
    // there), the worlds.
    void Frame(const std::function<void()>& afterPlayer = {}) {
        ++m_frame;
        Host::SetRetraceCount(Host::RetraceCount() + 2);
        NOX::CEngine& engine = *m_launcher.GetEngine();
        engine.GetInputManager()->Update();
        const float t = m_frame == 1 ? 0.0f : static_cast<float>(2 * m_frame - 3) / 60.0f;
        const float dt = m_frame == 1 ? 0.0f : 1.0f / 30.0f;
        m_race.Update(m_frame, t);
        m_menu.Update(dt);
        if (afterPlayer) afterPlayer();
        NOX::CWorldManager& worlds = *engine.GetWorldManager();
        for (unsigned int i = 0; i < worlds.GetSize(); ++i)
            if (worlds.GetAt(i)->IsUpdateEnabled()) worlds.GetAt(i)->Update(t, dt);
    }
    // Frames until done() answers true, at most limit; whether it did.
    bool FramesUntil(const std::function<bool()>& done, int limit) {
        for (int n = 0; n < limit; ++n) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    // The frame as the engine draws it (the race world, then the player's movies but
    // without, when given), presented and read back as rows of RGB bytes. Drawing changes
    // nothing of the race, so the same frame can be drawn with and without a movie. The
    // first drawing after frames that were not drawn shows the race world without its cars
    // (and the track map only builds its geometry in it): a test draws, runs a frame,
    // then draws the frame it looks at.
    std::vector<u8> Draw(CQW_ZFlashFile* without = nullptr) {
        NOX::CEngine& engine = *m_launcher.GetEngine();
        NOX::CRenderDevice* device = engine.GetRenderDevice();
        if (!device) return {};
        const bool shown = without && without->IsVisible();
        if (shown) without->SetVisible(false);
        // A present that starts the frame cleared to the behaviour's sky.
        device->SetClearColor(NOX::GColor(kSky[0], kSky[1], kSky[2], 255));
        const NOX::ePresentParam noWait = NOX::ePRESENT_NOWAIT;
        device->Present(noWait);
        device->SetLastMaterial(0);
        NOX::CRenderDevice::ResetImmediateTextureCache();
        device->ResetRenderStates();
        const float t = static_cast<float>(2 * m_frame - 3) / 60.0f;
        engine.Render(nullptr, t, 1.0f / 30.0f, NOX::ENGINE_RENDER_DEFAULT);
        m_settings->dumpDir = m_dir.Path();
        const u64 shownAt = Host::RetraceCount() + 1;
        m_settings->dumpFrames = std::to_string(shownAt);
        const NOX::ePresentParam wait = NOX::ePRESENT_WAIT;
        device->Present(wait);
        m_settings->dumpFrames.clear();
        if (shown) without->SetVisible(true);
        std::vector<u8> picture;
        u32 width = 0, height = 0;
        if (!Host::ReadPng(Host::FrameDump::PathFor(shownAt), picture, width, height)) return {};
        if (width != static_cast<u32>(kPictureWidth) || height != static_cast<u32>(kPictureHeight)) return {};
        return picture;
    }

    // Whether the race is on under the head-up view of the car's player with the car
    // ahead of that car between near and far metres away and every other car at least
    // clear metres from it (so that none stands between the car and its chase camera).
    bool CarAhead(float near, float far, float clear, int car = 0) {
        CRace* race = Race();
        CQW_BaseVehicleManager* cars = race ? race->GetBaseVehicleMng() : nullptr;
        const int a = cars ? cars->GetPrevVehicle(car, false) : -1;
        if (!race || !race->IsRaceStarted() || !View(car) || a < 0) return false;
        const NOX::GVector3& own = cars->GetVehicle(car)->GetPhysicsComponent()->GetCM();
        for (int i = 0; i < cars->GetNumTotalVehicles(); ++i) {
            if (i == car) continue;
            const float d = (cars->GetVehicle(i)->GetPhysicsComponent()->GetCM() - own).Length();
            if (d < clear || (i == a && (d <= near || d >= far))) return false;
        }
        return true;
    }

    CRace* Race() { return m_race.GetRace().GetRace(); }
    CLauncherRace& LauncherRace() { return m_race; }
    NOX::CEngine* Engine() const { return m_launcher.GetEngine(); }
    CQW_ZPlayer* Player() const { return m_menu.GetPlayer(); }
    u32 FrameCount() const { return m_frame; }
    // The head-up view of a player once the race main view has opened it.
    CQW_ZVGOQuickRace* View(int slot = 0) const {
        CQW_GameMain* main = CQW_GameMain::GetInstance();
        CQW_ZPlayer* player = m_menu.GetPlayer();
        if (!main || !player || !main->GetSlotHandle(slot)) return nullptr;
        CQW_ZFlashFile* movie = player->GetFile(main->GetSlotHandle(slot));
        return movie ? dynamic_cast<CQW_ZVGOQuickRace*>(movie->GetView()) : nullptr;
    }

private:
    u64 m_retraces = Host::RetraceCount();
    bool m_multi = CQW_GraphicsComponent::s_bMulti;
    TestSupport::SettingsScope m_settings;
    MenuPlayerSettingsScope m_playerSettings;
    EngineTest::Scope m_scope;
    TestSupport::TempDir m_dir;
    CLauncher m_launcher;
    CSampleSound m_sound;
    CLauncherRace m_race;
    CSampleMenuView m_menu;
    CLauncherApp* m_app = nullptr;
    int m_hud;
    u32 m_frame = 0;
};

// A picture's pixel (R, G, B), empty off the picture.
inline std::vector<u8> PixelOf(const std::vector<u8>& picture, int x, int y) {
    if (x < 0 || x >= kPictureWidth || y < 0 || y >= kPictureHeight) return {};
    const size_t at = (static_cast<size_t>(y) * kPictureWidth + x) * 3;
    return at + 2 < picture.size() ? std::vector<u8>{picture[at], picture[at + 1], picture[at + 2]} : std::vector<u8>{};
}

// The colour a uniform picture of (r, g, b) has once shown (the display buffer's encoding
// rounds it).
inline std::vector<u8> Shown(u8 r, u8 g, u8 b) {
    std::vector<u8> rgb(static_cast<size_t>(kPictureWidth) * 2 * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = r, rgb[i + 1] = g, rgb[i + 2] = b;
    std::vector<u8> line(Host::XfbStride(kPictureWidth)), out(rgb.size());
    Host::EncodeXfbLine(rgb.data(), kPictureWidth, line.data());
    Host::DecodeXfbLine(line.data(), kPictureWidth, out.data());
    return {out[0], out[1], out[2]};
}

// Whether two pixels differ by at most tolerance in each channel.
inline ::testing::AssertionResult Near(const std::vector<u8>& pixel, const std::vector<u8>& expected, int tolerance) {
    if (pixel.size() != 3 || expected.size() != 3) return ::testing::AssertionFailure() << "no pixel";
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(pixel[c]) - int(expected[c])) > tolerance)
            return ::testing::AssertionFailure() << int(pixel[0]) << "," << int(pixel[1]) << "," << int(pixel[2])
                                                 << " for " << int(expected[0]) << "," << int(expected[1]) << ","
                                                 << int(expected[2]);
    return ::testing::AssertionSuccess();
}

// The menu player's camera: a point of a full-screen movie (448 units high) on the
// picture: x straight across, y lowered by 45 - 14 r and scaled by r, the ratio of the
// screen's height to the logical one (CQW_ZPlayerCfg::s_vSizeRatio.y while the player is
// set up).
inline int PixelX(float x) { return static_cast<int>(std::floor(x)); }
inline int PixelY(float y, float ratio) { return static_cast<int>(std::floor((y - (14.0f * ratio - 45.0f)) * ratio)); }

}  // namespace SampleRaceTest
