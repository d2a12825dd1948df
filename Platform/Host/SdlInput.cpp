#include "Platform/Host/SdlInput.h"

#include <SDL.h>

#include <mutex>
#include <string>

#include "Platform/Host/DisplayWindow.h"
#include "Platform/Host/InputFeed.h"
#include "Platform/OS/OS.h"
#include "Platform/PAD/PAD.h"
#include "Platform/WPAD/WPAD.h"

namespace Host {

namespace {

// Keys that hold a button of remote 0.
struct KeyButton {
    SDL_Scancode key;
    uint32_t button;
};
const KeyButton kKeyButtons[] = {
    {SDL_SCANCODE_UP, WPAD_BUTTON_UP},       {SDL_SCANCODE_DOWN, WPAD_BUTTON_DOWN},
    {SDL_SCANCODE_LEFT, WPAD_BUTTON_LEFT},   {SDL_SCANCODE_RIGHT, WPAD_BUTTON_RIGHT},
    {SDL_SCANCODE_X, WPAD_BUTTON_A},         {SDL_SCANCODE_RETURN, WPAD_BUTTON_A},
    {SDL_SCANCODE_KP_ENTER, WPAD_BUTTON_A},  {SDL_SCANCODE_Z, WPAD_BUTTON_B},
    {SDL_SCANCODE_BACKSPACE, WPAD_BUTTON_B}, {SDL_SCANCODE_1, WPAD_BUTTON_1},
    {SDL_SCANCODE_2, WPAD_BUTTON_2},         {SDL_SCANCODE_EQUALS, WPAD_BUTTON_PLUS},
    {SDL_SCANCODE_KP_PLUS, WPAD_BUTTON_PLUS}, {SDL_SCANCODE_MINUS, WPAD_BUTTON_MINUS},
    {SDL_SCANCODE_KP_MINUS, WPAD_BUTTON_MINUS}, {SDL_SCANCODE_H, WPAD_BUTTON_HOME},
    {SDL_SCANCODE_HOME, WPAD_BUTTON_HOME},   {SDL_SCANCODE_C, WPAD_BUTTON_C},
    {SDL_SCANCODE_SPACE, WPAD_BUTTON_Z},
};

// A swing: the remote's acceleration along its length while F is held, in g.
constexpr float kSwing = 2.5f;
// The GameCube digital L and R close at this much trigger travel.
constexpr uint8_t kTriggerClick = 230;

struct Keyboard {
    std::mutex lock;
    bool held[SDL_NUM_SCANCODES] = {};
};

Keyboard& K() {
    static Keyboard k;
    return k;
}

// What the keys held make of remote 0.
RemoteInput RemoteFromKeys(const bool* held) {
    RemoteInput r;
    for (const KeyButton& kb : kKeyButtons) {
        if (held[kb.key]) r.buttons |= kb.button;
    }
    r.stick[0] = (held[SDL_SCANCODE_D] ? 1.0f : 0.0f) - (held[SDL_SCANCODE_A] ? 1.0f : 0.0f);
    r.stick[1] = (held[SDL_SCANCODE_W] ? 1.0f : 0.0f) - (held[SDL_SCANCODE_S] ? 1.0f : 0.0f);
    r.accel[0] = (held[SDL_SCANCODE_E] ? 1.0f : 0.0f) - (held[SDL_SCANCODE_Q] ? 1.0f : 0.0f);
    r.accel[2] = held[SDL_SCANCODE_F] ? kSwing : 0.0f;
    return r;
}

void SetKey(SDL_Scancode key, bool down) {
    if (key < 0 || key >= SDL_NUM_SCANCODES) return;
    Keyboard& k = K();
    std::lock_guard<std::mutex> guard(k.lock);
    if (k.held[key] == down) return;
    k.held[key] = down;
    InputFeed::SetLiveRemote(0, RemoteFromKeys(k.held));
}

// ---- game controllers: one per GameCube port ----

struct Controllers {
    bool tried = false;
    bool started = false;
    // The background-events hint as it was before the reader set it (restored on stop).
    bool hadHint = false;
    std::string hint;
    SDL_GameController* port[kPadCount] = {};
};

Controllers& G() {
    static Controllers g;
    return g;
}

int8_t StickByte(Sint16 v, bool flip) {
    int b = v / 256;
    if (flip) b = -b - 1;
    return static_cast<int8_t>(b < -128 ? -128 : b > 127 ? 127 : b);
}

uint8_t TriggerByte(Sint16 v) { return static_cast<uint8_t>(v <= 0 ? 0 : v * 255 / 32767); }

PadInput PadFrom(SDL_GameController* c) {
    PadInput p;
    p.err = PAD_ERR_NONE;
    struct {
        SDL_GameControllerButton button;
        uint16_t bit;
    } const buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, PAD_BUTTON_A},          {SDL_CONTROLLER_BUTTON_B, PAD_BUTTON_B},
        {SDL_CONTROLLER_BUTTON_X, PAD_BUTTON_X},          {SDL_CONTROLLER_BUTTON_Y, PAD_BUTTON_Y},
        {SDL_CONTROLLER_BUTTON_START, PAD_BUTTON_START},  {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PAD_TRIGGER_Z},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, PAD_BUTTON_UP},   {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PAD_BUTTON_DOWN},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PAD_BUTTON_LEFT}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PAD_BUTTON_RIGHT},
    };
    for (const auto& b : buttons) {
        if (SDL_GameControllerGetButton(c, b.button)) p.buttons = static_cast<uint16_t>(p.buttons | b.bit);
    }
    p.stick[0] = StickByte(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX), false);
    p.stick[1] = StickByte(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY), true);
    p.cstick[0] = StickByte(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX), false);
    p.cstick[1] = StickByte(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY), true);
    p.trigger[0] = TriggerByte(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    p.trigger[1] = TriggerByte(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    if (p.trigger[0] >= kTriggerClick) p.buttons = static_cast<uint16_t>(p.buttons | PAD_TRIGGER_L);
    if (p.trigger[1] >= kTriggerClick) p.buttons = static_cast<uint16_t>(p.buttons | PAD_TRIGGER_R);
    p.analog[0] = (p.buttons & PAD_BUTTON_A) ? 255 : 0;
    p.analog[1] = (p.buttons & PAD_BUTTON_B) ? 255 : 0;
    return p;
}

int PortOf(SDL_JoystickID id) {
    Controllers& g = G();
    for (int p = 0; p < kPadCount; ++p) {
        if (g.port[p] && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(g.port[p])) == id) return p;
    }
    return -1;
}

void ControllerEvent(const SDL_Event& e) {
    Controllers& g = G();
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
        // A controller already there when the reader starts can be announced twice (by
        // its arrival and by the start); it keeps the one port.
        if (PortOf(SDL_JoystickGetDeviceInstanceID(e.cdevice.which)) >= 0) break;
        for (int p = 0; p < kPadCount; ++p) {
            if (g.port[p]) continue;
            g.port[p] = SDL_GameControllerOpen(e.cdevice.which);
            if (g.port[p]) {
                OSReport("input: game controller \"%s\" on GameCube port %d\n", SDL_GameControllerName(g.port[p]), p);
                InputFeed::SetLivePad(p, PadFrom(g.port[p]));
            }
            break;
        }
        break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        const int p = PortOf(e.cdevice.which);
        if (p < 0) break;
        SDL_GameControllerClose(g.port[p]);
        g.port[p] = nullptr;
        InputFeed::SetLivePad(p, PadInput());
        break;
    }
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const int p = PortOf(e.type == SDL_CONTROLLERAXISMOTION ? e.caxis.which : e.cbutton.which);
        if (p >= 0) InputFeed::SetLivePad(p, PadFrom(g.port[p]));
        break;
    }
    default: break;
    }
}

// A console's pads reach the game whatever else the screen shows; SDL drops a game
// controller's presses while none of the program's windows has the keyboard focus (a
// window on a display without one, such as SDL's dummy driver, never has it). Its state is
// read whole at each event, so nothing stays held as a key let go elsewhere would. The
// environment's SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS still decides where it is set.
void StartControllers() {
    Controllers& g = G();
    g.tried = true;
    const char* hint = SDL_GetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
    g.hadHint = hint != nullptr;
    g.hint = hint ? hint : "";
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        OSReport("input: no game controllers: %s\n", SDL_GetError());
        return;
    }
    g.started = true;
}

// The window closed: its game controllers are let go with it (their ports answer no more),
// so that the next window finds the ports free and every controller there as new.
void StopControllers() {
    Controllers& g = G();
    if (!g.tried) return;
    for (int p = 0; p < kPadCount; ++p) {
        if (!g.port[p]) continue;
        SDL_GameControllerClose(g.port[p]);
        g.port[p] = nullptr;
        InputFeed::SetLivePad(p, PadInput());
    }
    if (g.started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (g.hadHint) SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, g.hint.c_str());
    else SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
    g = Controllers();
}

void OnWindowEvent(const void* event, void*) { SdlInput::HandleEvent(event); }

}  // namespace

void SdlInput::Install() {
    static std::once_flag once;
    std::call_once(once, [] { DisplayWindow::SetEventListener(&OnWindowEvent, nullptr); });
}

void SdlInput::HandleEvent(const void* event) {
    if (!event) {
        // Keys held as the window goes never send their release either.
        StopControllers();
        ReleaseKeys();
        return;
    }
    const SDL_Event& e = *static_cast<const SDL_Event*>(event);
    // Game controllers are started by the thread that pumps the window's events, which is
    // where their events come from.
    if (!G().tried) StartControllers();
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: SetKey(e.key.keysym.scancode, e.type == SDL_KEYDOWN); break;
    case SDL_WINDOWEVENT:
        // Keys let go while another window has the focus never send their release.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseKeys();
        break;
    default: ControllerEvent(e); break;
    }
}

void SdlInput::ReleaseKeys() {
    Keyboard& k = K();
    std::lock_guard<std::mutex> guard(k.lock);
    for (bool& h : k.held) h = false;
    InputFeed::SetLiveRemote(0, RemoteFromKeys(k.held));
}

}  // namespace Host
