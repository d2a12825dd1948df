#include "Platform/Host/DisplayWindow.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "Platform/Host/Exit.h"
#include "Platform/Host/RunLimit.h"
#include "Platform/Host/Settings.h"
#include "Platform/OS/OS.h"

// Last: Xlib's headers define short macros (None, Bool, Status) that others may use.
#include <X11/Xlib.h>

namespace Host {

namespace {

struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    uint32_t texWidth = 0, texHeight = 0;
    bool failed = false;
};

Window& W() {
    static Window w;
    return w;
}

std::mutex g_listenerLock;
void (*g_listener)(const void*, void*) = nullptr;
void* g_listenerUser = nullptr;
std::atomic<bool> g_open{false};

// The X server going away (killed, or the connection lost) ends Xlib's calls in its I/O
// error handler, whose default exits through the C library: static destructors would then
// run while the engine's threads still run. The program leaves as when its window is
// closed instead.
int OnDisplayLost(Display*) { Leave(kExitNormal, "the window's display went away"); }

// Errors that say the window itself is gone (destroyed under the game by the server or
// another client) close it as the window's close button does; any other error goes to
// the handler that was there before.
XErrorHandler g_previousErrorHandler = nullptr;
int OnDisplayError(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable) Leave(kExitNormal, "window closed");
    return g_previousErrorHandler ? g_previousErrorHandler(display, error) : 0;
}

void WatchDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    XSetIOErrorHandler(&OnDisplayLost);
    XErrorHandler previous = XSetErrorHandler(&OnDisplayError);
    if (previous != &OnDisplayError) g_previousErrorHandler = previous;
}

bool Open(uint32_t width, uint32_t height) {
    Window& w = W();
    if (w.window) return true;
    if (w.failed) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        OSReport("window: cannot start the video output: %s\n", SDL_GetError());
        w.failed = true;
        return false;
    }
    w.window = SDL_CreateWindow("Ridge Runners", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, static_cast<int>(width),
                                static_cast<int>(height), SDL_WINDOW_RESIZABLE);
    if (w.window) w.renderer = SDL_CreateRenderer(w.window, -1, 0);
    if (!w.window || !w.renderer) {
        OSReport("window: cannot open: %s\n", SDL_GetError());
        if (w.window) SDL_DestroyWindow(w.window);
        w.window = nullptr;
        w.failed = true;
        return false;
    }
    WatchDisplay();
    g_open = true;
    OSReport("window: open, %ux%u\n", static_cast<unsigned>(width), static_cast<unsigned>(height));
    return true;
}

void PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        {
            std::lock_guard<std::mutex> lock(g_listenerLock);
            if (g_listener) g_listener(&event, g_listenerUser);
        }
        if (event.type == SDL_QUIT && !LeaveRequested()) {
            // The frame loop is asked to end rather than the process ended here: the
            // engine's teardown and the game's Release then run, which end the loading
            // thread and free a race still loaded, and the program leaves with code 0.
            std::fprintf(stderr, "ridge-runners: window closed\n");
            RequestLeave();
        }
    }
}

}  // namespace

void DisplayWindow::Present(const uint8_t* rgb, uint32_t width, uint32_t height) {
    if (!GetSettings().window || !rgb || !width || !height) return;
    if (!Open(width, height)) return;
    Window& w = W();
    if (!w.texture || w.texWidth != width || w.texHeight != height) {
        if (w.texture) SDL_DestroyTexture(w.texture);
        w.texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                      static_cast<int>(width), static_cast<int>(height));
        w.texWidth = width;
        w.texHeight = height;
    }
    if (w.texture) {
        SDL_UpdateTexture(w.texture, nullptr, rgb, static_cast<int>(width * 3));
        SDL_RenderClear(w.renderer);
        SDL_RenderCopy(w.renderer, w.texture, nullptr, nullptr);
        SDL_RenderPresent(w.renderer);
    }
    PumpEvents();
}

void DisplayWindow::SetEventListener(void (*listener)(const void* event, void* user), void* user) {
    std::lock_guard<std::mutex> lock(g_listenerLock);
    g_listener = listener;
    g_listenerUser = user;
}

bool DisplayWindow::IsOpen() { return g_open.load(); }

void DisplayWindow::Close() {
    Window& w = W();
    if (w.window) {
        std::lock_guard<std::mutex> lock(g_listenerLock);
        if (g_listener) g_listener(nullptr, g_listenerUser);
    }
    if (w.texture) SDL_DestroyTexture(w.texture);
    if (w.renderer) SDL_DestroyRenderer(w.renderer);
    if (w.window) SDL_DestroyWindow(w.window);
    const bool started = w.window || w.failed;
    w = Window();
    g_open = false;
    if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace Host
