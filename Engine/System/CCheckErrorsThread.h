// The disc-error thread: watches the disc drive from a thread of its own. While the
// drive cannot go on (no disc, another disc, a disc that cannot be read, a drive that
// has failed) it stops rumble, pauses the movie, has the sound muted, switches the
// worlds off, holds the main thread in the HOME-menu world's update and shows a message
// in the console's language, white on black, every presented frame; it keeps the system
// listener running meanwhile, so that reset and power still act. When the drive
// recovers it shows the frame it grabbed when the error began once more, then undoes
// all of it and lets the main thread go on.
//
// The one object is CWIIHomeMenu::s_oCheckErrorsThread, started by the HOME-menu world.
//
// Sharing with the main thread:
//   - the graphics processor and the render device go to whichever thread holds the
//     device's busy flag (CRenderDevice::Claim); this thread draws only while the main
//     thread waits in the HOME-menu world's update (or, when the main thread runs no
//     frames, once it has waited for it a while), and it presents the grabbed frame
//     before it lets the main thread go;
//   - the audio device belongs to the main thread: this thread asks for the sounds to be
//     muted and restored, and the main thread does it (ApplyAudioRequests);
//   - on the lockstep clock, the thread that draws the frames moves time on.
#pragma once
#include <atomic>
#include <thread>

#include "Core/GColor.h"
#include "Core/GString.h"
#include "Engine/Base/CThread.h"
#include "Platform/OS/OS.h"

namespace NOX {

class CEngine;
class CRenderDevice;
class ITexture2d;

class CCheckErrorsThread : public CThread {
public:
    // Error states.
    enum EErrorState : s32 {
        ERROR_NONE = -1,
        ERROR_NO_DISK = 0,
        ERROR_WRONG_DISK = 1,
        ERROR_RETRY = 2,
        ERROR_FATAL = 3,
    };
    // Stack of the thread.
    static constexpr u32 kStackSize = 65536;
    // How long an error's start waits for the main thread to stop before drawing anyway
    // on the real clock (on the lockstep clock it waits for it however long it takes).
    static constexpr u32 kMainThreadWaitMs = 250;

    CCheckErrorsThread();
    // Gives the grab texture back; the thread part then ends the thread as every
    // CThread does.
    ~CCheckErrorsThread();

    // The thread's entry: runs CheckErrorsThreadMain of the object given. Never returns.
    static void* CheckErrorsThreadProcedure(void* argument);
    // The thread's life (see the .cpp).
    void CheckErrorsThreadMain();
    // Starts the thread (priority 8, 64 KB stack, detached). False when it could not be
    // created ("OSCreateThread Failed!" is logged by the thread part).
    bool Start();
    // Ends the thread and waits for it (the engine it watches is going away). The next
    // Start begins afresh.
    void Stop();

    void SetEngine(CEngine* engine) { m_pEngine.store(engine); }
    CEngine* GetEngine() const { return m_pEngine.load(); }
    // The engine's render device, as the main thread hands it over once a frame (the
    // engine's own pointer is the main thread's to change); null before the first frame.
    void SetRenderDevice(CRenderDevice* device) { m_pDevice.store(device, std::memory_order_release); }
    CRenderDevice* GetRenderDevice() const { return m_pDevice.load(std::memory_order_acquire); }

    // No error is being handled: the main thread may go on.
    bool IsSleeping() const { return m_bIdle.load(std::memory_order_acquire); }

    // ---- the main thread's side (the HOME-menu world's update)
    // Set while the main thread waits for the error to end; cleared once it has taken
    // the lockstep clock back (the error's end waits for that).
    void SetMainThreadWaiting(bool waiting);
    bool IsMainThreadWaiting() const { return m_bMainWaiting.load(std::memory_order_acquire); }
    // On the lockstep clock, once after a start: waits until this thread follows the
    // clock (blocked in a sleep or retrace wait of it), however long the machine takes to
    // run it. A thread just launched is no waiter yet, so the clock would run on without
    // it and its first drive poll would fall at a retrace that depends on the load.
    void WaitUntilInStep();
    // Mutes or restores the engine's sounds as this thread asked (main thread only).
    void ApplyAudioRequests(CEngine* engine);

    // Loads the debug text's font and keeps its line height, and chooses the message set
    // by the console's language and the start parameters' region: once. The title the
    // messages name is taken from the start parameters then.
    void InitMessage();
    // Replaces the first "%<number>" of the text by the replacement. Nothing for a null
    // text or replacement, a number below 1 or a text without the tag.
    static void ReplaceTagWithText(GString* text, int number, const char* replacement);
    // One frame of the message, white on black, presented with the swap interval.
    void DrawMessage(CRenderDevice* device);
    // The grabbed frame, full-screen, presented once without waiting.
    void BlitPreviousBuffer(CRenderDevice* device);

    // ---- what is shown (tests, logs)
    s32 GetErrorState() const { return m_iErrorState.load(); }
    // The message shown last (title inserted).
    GString GetMessage() const;
    s32 GetLineHeight() const { return m_iLineHeight; }
    const char* GetFatalText() const { return m_pFatalText; }
    const char* GetNoDiskText() const { return m_pNoDiskText; }
    const char* GetWrongDiskText() const { return m_pWrongDiskText; }
    const char* GetRetryText() const { return m_pRetryText; }
    // Messages drawn since the program started.
    u32 GetDrawnFrames() const { return m_uiDrawnFrames.load(); }
    ITexture2d* GetGrabTexture() const { return m_pGrabTexture; }

private:
    // An error begins: the main thread is waited for, the device taken, the worlds
    // switched off, the clear settings saved and made black, the frame grabbed.
    void BeginError(CRenderDevice* device);
    // The error is over: the grabbed frame shown, the clear settings and the worlds put
    // back, and the main thread let go.
    void EndError(CRenderDevice* device);
    void Grab(CRenderDevice* device);
    // A black quad over the whole frame (what the main thread's last frame left there).
    void BlackFrame(CRenderDevice* device);

    const char* m_pFatalText;
    const char* m_pNoDiskText;
    const char* m_pWrongDiskText;
    const char* m_pRetryText;
    ITexture2d* m_pGrabTexture;
    std::atomic<s32> m_iErrorState;
    GString m_sMessage;
    std::atomic<CEngine*> m_pEngine;
    std::atomic<CRenderDevice*> m_pDevice;
    s32 m_iLineHeight;
    std::atomic<bool> m_bIdle;
    bool m_bTextsChosen;
    GString m_sTitle;
    bool m_bMovieWasPlaying;
    // The loop's own state (see CheckErrorsThreadMain).
    bool m_bPaused;
    bool m_bGrabbed;
    bool m_bDrivesClock;
    u32 m_uiSavedClearFlags;
    GColor m_SavedClearColor;
    // Hand-over with the main thread.
    std::atomic<bool> m_bMainWaiting;
    std::atomic<std::thread::id> m_oThreadId;  // set by the thread as it begins
    bool m_bInStep;                            // the main thread saw it follow the clock
    OSMutex m_oHandOverLock;
    OSCond m_oHandOver;  // m_bMainWaiting changed
    std::atomic<bool> m_bMuteWanted;
    bool m_bMuteApplied;  // main thread only
    std::atomic<u32> m_uiDrawnFrames;
    mutable OSMutex m_oMessageLock;  // the message, read by other threads
};

// A break for a debugger; on the host it only says so on the OS log.
void SysBreak();

}  // namespace NOX
