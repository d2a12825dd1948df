// The loading screens' common part. While the loading movie plays, the view measures up
// to five icon rectangles ("MOV_icona00" to "MOV_icona04", each holding an
// "IMG_icona_load" shape) and publishes them every drawn frame. When the movie closes it
// freezes the last frame: the picture under the first icon is grabbed, the icon quads go
// to the loading picture, and the loading thread starts; it redraws the icons every
// 10 ms over the frozen frame until the game flow ends it with EndLoadingThread.
//
// The thread record, its stack, the loading picture and its textures are shared by every
// loading screen and outlive them. The results screens shown while a race is torn down
// derive from this class and start the same thread.
//
// Threads: the view runs on the main thread; the loading thread runs s_WIICustomCallBack.
// The stop request and the installed flag are atomics; the main thread takes the
// graphics processor back only once the thread has left its loop.
#pragma once
#include <atomic>

#include "Engine/Base/CThread.h"
#include "Main/FrontEnd/CDUX_ZView.h"
#include "Main/Screens/Loading/S_LOADINGCB.h"
#include "QuibPlayer/Views/CQW_ZMovieInterface.h"

namespace NOX {
class NOX_LoadingHandler;
}

class CDUX_ZVLoadingScreenBase : public CDUX_ZView {
public:
    static constexpr int kIcons = 5;
    static constexpr u32 kStackSize = 65536;
    static constexpr u32 kSleepMilliseconds = 10;
    // The icon objects' names: this prefix and "0<i>".
    static const char* const kIconPrefix;
    // The shape inside an icon object that gives its rectangle (compared over its length).
    static const char* const kIconShapePrefix;

    // One icon slot: bound to the icon object of its name, it measures the first
    // "IMG_icona_load" shape placed inside it and hides it.
    class CQW_ZShapeObj : public CQW_ZMovieInterface {
    public:
        static constexpr unsigned int kNameSize = 16;

        CQW_ZShapeObj();
        ~CQW_ZShapeObj();

        // The slot's name (at most 15 characters), also the name the interface binds to.
        void SetName(const char* name);
        // Offered every object placed inside the bound one: an icon shape is measured and
        // hidden. Always true.
        bool RegisterObj(CQW_ZPlacedObj* child) override;
        // The first four outline points of the child's shape under its combined
        // transform become the quad's corners (x below 0 to 0, x from 470 to 480 to 480,
        // y below 0 to 0, truncated). A shape with fewer points repeats its last one, so
        // that the quad covers only what was measured.
        void InitShapeData(CQW_ZPlacedObj* child);
        // Forgets the quad and the measure.
        void Clear();
        // Lets go of the bound object (which keeps no pointer to the slot).
        void Unbind();

        const S_LOADINGCB& GetQuad() const { return m_sQuad; }
        bool IsMeasured() const { return m_bMeasured; }
        const char* GetSlotName() const { return m_szSlotName; }

    private:
        char m_szSlotName[kNameSize];
        S_LOADINGCB m_sQuad;
        bool m_bMeasured;
    };

    explicit CDUX_ZVLoadingScreenBase(CQW_ZFlashFile* file);
    ~CDUX_ZVLoadingScreenBase() override;

    // HOME menu forbidden and frames no longer cleared while the movie plays; the music
    // lock released; the icon slots named and emptied.
    void InitWindow() override;
    // Freezes the picture, starts the loading thread, deletes the view.
    void UninitWindow() override;
    // Publishes the measured quads, compacted, in s_sLoadingCfg.
    void PostDraw(float dt) override;
    // The common binding, then the icon slots in order until one takes the object.
    using CDUX_ZView::RegisterObj;
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;

    // The steps UninitWindow takes before the view goes (the results screens take them
    // too): system mask back, picture grabbed, icons handed over, thread started.
    void FreezeAndStartThread();
    // The picture grabbed from s_sLoadingCfg and the thread started: a thread still in
    // its loop is ended first and waited for.
    static void StartLoadingThread();

    // The game flow's end of loading (its end-of-loading, race-start and race-destruction
    // states): frames no longer cleared, the stop request set and the thread waited for
    // until it has left its loop; the main thread made the graphics thread again when a
    // thread was installed; frames cleared again. With padNotifications the movie
    // player's pad-connection notices are switched back on.
    static void EndLoadingThread(bool padNotifications);
    // The loading thread's entry (argument null).
    static void* s_WIICustomCallBack(void* argument);
    // Whether the disc-error thread is busy or shows its message (the screen is then its
    // own): the loading thread asks before a tick and again once it holds the device.
    // Tests may put another answer in its place.
    static bool DiscErrorShown();
    static bool (*s_pfnDiscErrorShown)();

    // ---- shared state (tests and the results screens)
    static S_LOADINGCB s_sLoadingCfg[kIcons];
    static NOX::CThread s_oAT3Thread;
    static std::atomic<bool> s_bLoadingCBInstalled;
    static bool IsExitRequested();
    static NOX::NOX_LoadingHandler& GetHandler();

    const CQW_ZShapeObj& GetIcon(int i) const { return m_aoIcons[i]; }
    const S_LOADINGCB* GetIconCfg() const { return m_asIconCfg; }
    s32 GetMeasuredCount() const { return m_iMeasured; }
    u32 GetSavedSystemMask() const { return m_uiSavedSystemMask; }

protected:
    S_LOADINGCB m_asIconCfg[kIcons];
    CQW_ZShapeObj m_aoIcons[kIcons];
    s32 m_iMeasured;
    u32 m_uiSavedSystemMask;

private:
    // Ends a thread that is still in its loop and waits until it has gone; true when one
    // was running.
    static bool StopRunningThread();
};
