// The keyboard and game controllers of the window (Host/DisplayWindow.h), fed to the
// controllers as live input (Host/InputFeed.h). The keyboard drives remote 0 with its
// Nunchuk; each game controller takes the first free GameCube port. The keyboard map is
// in the README.
#pragma once

namespace Host {

class SdlInput {
public:
    // Listens to the window's events from now on (later calls do nothing).
    static void Install();
    // One window event (an SDL_Event); runs on the thread that shows the pictures. No
    // event: the window is closing; its keys and game controllers are let go.
    static void HandleEvent(const void* event);
    // Tests: no key held (remote 0's live input centred).
    static void ReleaseKeys();
};

}  // namespace Host
