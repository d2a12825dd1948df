// The window that shows the frames when the stand-in's window setting is on (RR_WINDOW=1).
// It is opened on the first picture, by the thread that shows pictures (the retrace
// pacing thread in real time, the thread waiting for the retrace in lockstep), and all
// its calls stay on that thread. Closing it ends the program normally.
#pragma once
#include <cstdint>

namespace Host {

class DisplayWindow {
public:
    // Shows a picture of R, G, B bytes and handles the window's pending events. Does
    // nothing when no window is asked for or none can be opened.
    static void Present(const uint8_t* rgb, uint32_t width, uint32_t height);
    // Receives every window event (an SDL_Event) before the window handles it; for the
    // keyboard and gamepad input that comes through the same window. When the window
    // closes, the listener receives no event (a null one) before the video output stops.
    static void SetEventListener(void (*listener)(const void* event, void* user), void* user);
    static bool IsOpen();
    // Closes the window and stops the video output, on the thread that shows pictures;
    // the next picture asked for in a window opens a new one. Nothing when none is open.
    static void Close();
};

}  // namespace Host
