// The loading picture: while the main thread loads, the loading thread redraws five icon
// rectangles over the frozen last frame of the loading movie. One of them (the current
// icon, moving on every 0.9 s) shows a picture grabbed from the frame buffer where the
// first icon was, the other four are filled white. Holding HOME on a remote fades the
// HOME icon in at (30, 30), shows it for a second and fades it out again.
//
// The grab and the quads are made on the main thread while the loading thread is not
// running; Update and Render run on the loading thread only. Textures are made at the
// first grab and kept for the program's life, so a tick allocates nothing.
#pragma once
#include <atomic>

#include "Main/Screens/Loading/S_LOADINGCB.h"
#include "Platform/KPAD/KPAD.h"
#include "Platform/Types.h"

namespace NOX {

class CRenderDevice;
class ITexture2d;

class NOX_LoadingHandler {
public:
    enum EHomeState : s32 { HOME_IDLE = 0, HOME_FADING_IN = 1, HOME_SHOWN = 2, HOME_FADING_OUT = 3 };
    static constexpr int kIcons = 5;
    static constexpr int kVerticesPerQuad = 6;
    static constexpr u64 kAdvanceMicroseconds = 900000;
    static constexpr float kFadeSeconds = 0.25f;
    static constexpr float kShownSeconds = 1.0f;
    // The HOME icon file (the texture layer reads its ".tpl" form).
    static const char* const kHomeIconFile;

    struct SColor {
        u8 r, g, b, a;
    };
    // The fill colour of the icons that do not show the picture.
    static const SColor c;

    NOX_LoadingHandler();
    ~NOX_LoadingHandler();

    // Main thread: grabs the frame-buffer rectangle the quad covers (its corners' extent,
    // clipped to the frame buffer; nothing for an empty one) into the grab texture, which
    // is made anew when it must grow; makes the HOME icon and its background on first
    // use and grabs what lies under the icon. Restarts the icon cycle and the HOME notice.
    void InitAndGrabQuad(S_LOADINGCB cb);
    // Main thread: the five icon quads from five descriptions (zero ones give empty quads).
    void SetFullPos(const S_LOADINGCB* cbs);
    // Loading thread: the current icon and the HOME notice move on.
    void Update();
    // Loading thread: one frame of the picture, presented without clearing; nothing while
    // another thread holds the render device, nor when stop (asked once the device is this
    // thread's) answers true: the device is then given back undrawn.
    void Render(bool (*stop)() = nullptr);
    // Whether any connected remote holds HOME in its newest sample.
    bool HomeButtonIsPressed();
    // Gives the textures back (the destructor does; so does whoever ends the engine
    // they were made in before the program ends). The next grab makes them again.
    void ReleaseTextures();

    // Microseconds since the handler's timer started (at its making, then at each grab).
    u64 Now() const;

    // ---- what the picture is made of (tests)
    u32 GetCurrentIcon() const { return m_uiCurrentIcon; }
    s32 GetHomeState() const { return m_iHomeState; }
    s32 GetHomeAlpha() const { return m_iHomeAlpha; }
    float GetHomeTime() const { return m_fHomeTime; }
    s32 GetHomeIconPosition() const { return m_iHomeIconPos; }
    ITexture2d* GetGrabTexture() const { return m_pGrabTexture; }
    ITexture2d* GetHomeIconTexture() const { return m_pHomeIconTexture; }
    ITexture2d* GetHomeBackgroundTexture() const { return m_pHomeBackgroundTexture; }
    // The frame-buffer rectangle the last grab copied (0 x 0 when it copied nothing).
    void GetGrabRect(u32* left, u32* top, u32* width, u32* height) const;
    // Vertex v (0 to 5) of quad i: x, y, z and u, v.
    const float* GetPosition(int quad, int vertex) const { return m_afPositions[quad][vertex]; }
    const float* GetTexCoord(int quad, int vertex) const { return m_afTexCoords[quad][vertex]; }
    // Frames presented by Render since the handler was made.
    u32 GetRenderedFrames() const { return m_uiRendered.load(); }

    NOX_LoadingHandler(const NOX_LoadingHandler&) = delete;
    NOX_LoadingHandler& operator=(const NOX_LoadingHandler&) = delete;

private:
    // A texture of the size, 32-bit colour, one level; null without memory.
    static ITexture2d* MakeTexture(u32 width, u32 height);
    void LoadHomeIcon();
    void DrawQuad(const float (*positions)[3], const float (*texCoords)[2]) const;
    void DrawHomeQuad(ITexture2d* texture, u8 alpha) const;

    ITexture2d* m_pGrabTexture;
    u32 m_uiCurrentIcon;
    u64 m_ullTicksPerSecond;
    u64 m_ullStartTick;
    u64 m_ullLastAdvance;
    float m_afPositions[kIcons][kVerticesPerQuad][3];
    float m_afTexCoords[kIcons][kVerticesPerQuad][2];
    ITexture2d* m_pHomeIconTexture;
    ITexture2d* m_pHomeBackgroundTexture;
    s32 m_iHomeState;
    u64 m_ullPreviousUpdate;
    s32 m_iHomeIconPos;
    s32 m_iHomeAlpha;
    float m_fHomeTime;
    // The grab's rectangle and whether it copied anything.
    u32 m_auiGrab[4];
    bool m_bGrabbed;
    // The 2D viewport the quads are drawn in, taken from the menu player at the grab.
    float m_afView[4];
    // What the remotes answered last.
    s32 m_aiProbe[4];
    KPADStatus m_aSamples[4][KPAD_MAX_READ_BUFS];
    std::atomic<u32> m_uiRendered;
};

}  // namespace NOX
