#include "tools/samplerace/CLauncherBehaviour.h"

#include "Core/CLog.h"
#include "Core/NoxNew.h"
#include "Engine/Runtime/CEngine.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Runtime/CreateInterface.h"
#include "Platform/Host/Settings.h"

namespace {

// The colour the screen is cleared to in a frame: a slow, repeating ramp, so that every
// frame's picture differs from the last and frame dumps show the loop running.
NOX::GColor PlaceholderColor(u32 frame) {
    const u32 step = frame % 64;
    const u32 ramp = step < 32 ? step : 63 - step;
    return NOX::GColor(static_cast<unsigned char>(24 + ramp * 2), static_cast<unsigned char>(48 + ramp * 4),
                       static_cast<unsigned char>(96 + ramp * 3), 255);
}

// Behind the race and the sample world.
const NOX::GColor kSky(96, 144, 200, 255);

}  // namespace

u32 CLauncherBehaviour::s_uiLastRunFrames = 0;

int CLauncherBehaviour::Init(NOX::CEngine*) {
    NOX::CLog::OnConsole("CLauncherBehaviour: the launcher's stand-in behaviour; the game application is not "
                         "part of this program\n");
    m_bInitialized = true;
    // The race when the disc holds it, the sample world otherwise. In a window the player
    // drives car 0, and so does the input script when the stand-in's setting says so; a
    // headless run otherwise keeps four computer cars, the same race every time.
    // The audio library first: the race's sounds load with its cars. The sample world has
    // the menu music and the lamp's hum, over an audio library started afresh (a race that
    // could not load may have set its mixer from the race's audio configuration); a race
    // has sounds and music of its own.
    m_Sound.StartAudio(m_pEngine);
    const Host::Settings& settings = Host::GetSettings();
    // RR_RACE_HUD: the race a game model names the head-up layouts of (CLauncherApp).
    const int hud = settings.raceHud;
    if (!m_Race.Load(m_pEngine, settings.window || settings.scriptDrives || hud > 0 ? 0 : -1, false)) {
        m_View.Load(m_pEngine);
        m_Sound.Start(m_pEngine, m_View.GetWorld());
    }
    // After the world, so that the menu's drawing world is drawn over it, and after the
    // sound, whose audio manager the menu's sounds play through.
    // A disc without the sample menu still plays the race's movies, the grid among them.
    if (!m_Menu.Load(m_pEngine, hud == 0 || !m_Race.IsLoaded()) && m_Race.IsLoaded()) m_Menu.Load(m_pEngine, false);
    // A quick race's game model names the head-up layouts the race main view opens.
    if (hud > 0 && m_Race.IsLoaded() && m_Menu.GetPlayer()) {
        m_pApp = NOX_NEW CLauncherApp;
        if (m_pApp && m_pApp->Start(m_Menu.GetPlayer(), hud)) m_pApp->KeepLayouts();
    }
    // The race main movie starts the race, as the flow's race state will have it.
    if (m_Race.IsLoaded()) m_Race.OpenRaceMovie(m_Menu.GetPlayer());
    return 0;
}

int CLauncherBehaviour::Update(float t, float dt) {
    if (!m_bInitialized) Init(m_pEngine);
    ++m_uiFrames;
    // Until the game draws, the race runs behind the chase camera, or the sample world
    // turns in front of the camera; without either, each frame clears the screen to a
    // colour. The frame loop presents the picture.
    if (m_Race.IsLoaded()) m_Race.Update(m_uiFrames, t);
    if (m_View.IsLoaded()) m_View.Update(m_uiFrames);
    m_Menu.Update(dt);
    // The listener stands where the camera does (a still one without a world).
    NOX::GVector3 eye(0.0f, 0.0f, 0.0f), target(0.0f, 0.0f, 1.0f);
    if (m_Race.IsLoaded()) {
        eye = m_Race.GetEye();
        target = m_Race.GetTarget();
    } else if (m_View.IsLoaded()) {
        eye = m_View.EyeAt(m_uiFrames);
        target = m_View.GetTarget();
    }
    m_Sound.Update(eye, target, dt);
    if (NOX::CRenderDevice* device = m_pEngine ? m_pEngine->GetRenderDevice() : nullptr) {
        device->SetClearColor(m_Race.IsLoaded() || m_View.IsLoaded() ? kSky : PlaceholderColor(m_uiFrames));
    }
    if (m_uiFrames % 300 == 1) NOX::CLog::OnConsole("CLauncherBehaviour: frame %u, t %.3f s, dt %.4f s\n", m_uiFrames, t, dt);
    return 0;
}

int CLauncherBehaviour::Terminate() {
    NOX::CLog::OnConsole("CLauncherBehaviour: terminated after %u frames\n", m_uiFrames);
    s_uiLastRunFrames = m_uiFrames;
    m_Menu.Unload();
    // The race's sounds go back to the audio library before it closes.
    m_Race.Unload();
    NOX::NOX_SAFE_DELETE(m_pApp);
    m_Sound.Stop();
    m_View.Unload();
    return 0;
}

int CLauncherBehaviour::SetEngine(NOX::CEngine* engine) {
    m_pEngine = engine;
    return 0;
}

int CreateInterface(NOX::IBehaviourBase** out, NOX::IAllocator* allocator) {
    if (!out) return 0;
    *out = NOX_NEW CLauncherBehaviour(allocator);
    return 1;
}
