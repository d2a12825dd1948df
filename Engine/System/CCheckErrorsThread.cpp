#include "Engine/System/CCheckErrorsThread.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Core/CLog.h"
#include "Core/TSingleton.h"
#include "Engine/Runtime/CEngine.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CTextureManager.h"
#include "Engine/Sound/CWIIAudioDevice.h"
#include "Engine/Render/CWIIDisplayBuffer.h"
#include "Engine/System/CWIIHomeMenu.h"
#include "Engine/System/CWIISystemListener.h"
#include "Engine/Render/CWIITexture2d.h"
#include "Engine/Render/ITexture2d.h"
#include "Engine/System/WIIDebugText.h"
#include "Engine/System/WIIErrorMessages.h"
#include "Engine/Render/WIITevSetup.h"
#include "Engine/System/WorldStateHelper.h"
#include "Platform/DVD/DVD.h"
#include "Platform/Host/LockstepSchedule.h"
#include "Platform/Host/Settings.h"
#include "Platform/GX/GX.h"
#include "Platform/MTX/MTX.h"
#include "Platform/SC/SC.h"
#include "Platform/THP/THPPlayer.h"
#include "Platform/VI/VI.h"
#include "Platform/WPAD/WPAD.h"

namespace NOX {

namespace {

// The movie player's state while a movie plays.
constexpr s32 kMoviePlaying = 2;
// Polls while the drive is well: about 100 ms, counted in retraces so that the lockstep
// clock sees the same polls on every run.
constexpr u32 kIdleRetraces = 6;
constexpr u32 kShortPollMs = 10;

bool IsDriveError(s32 status) {
    return status == DVD_STATE_FATAL_ERROR || status == DVD_STATE_NO_DISK || status == DVD_STATE_WRONG_DISK ||
           status == DVD_STATE_RETRY;
}

CWIISystemListener* Listener() { return TSingleton<CWIISystemListener>::GetInstance(); }

// Holds a mutex for a scope.
class MutexScope {
public:
    explicit MutexScope(OSMutex& mutex) : m_rMutex(mutex) { OSLockMutex(&m_rMutex); }
    ~MutexScope() { OSUnlockMutex(&m_rMutex); }
    MutexScope(const MutexScope&) = delete;
    MutexScope& operator=(const MutexScope&) = delete;

private:
    OSMutex& m_rMutex;
};

}  // namespace

void SysBreak() { OSReport("SysBreak: a debugger would stop here\n"); }

CCheckErrorsThread::CCheckErrorsThread()
    : m_pFatalText(nullptr),
      m_pNoDiskText(nullptr),
      m_pWrongDiskText(nullptr),
      m_pRetryText(nullptr),
      m_pGrabTexture(nullptr),
      m_iErrorState(ERROR_NONE),
      m_pEngine(nullptr),
      m_pDevice(nullptr),
      m_iLineHeight(0),
      m_bIdle(true),
      m_bTextsChosen(false),
      m_bMovieWasPlaying(false),
      m_bPaused(false),
      m_bGrabbed(false),
      m_bDrivesClock(false),
      m_uiSavedClearFlags(0),
      m_SavedClearColor(0, 0, 0, 0),
      m_bMainWaiting(false),
      m_oThreadId(std::thread::id()),
      m_bInStep(false),
      m_bMuteWanted(false),
      m_bMuteApplied(false),
      m_uiDrawnFrames(0) {
    OSInitMutex(&m_oMessageLock);
    OSInitMutex(&m_oHandOverLock);
    OSInitCond(&m_oHandOver);
}

CCheckErrorsThread::~CCheckErrorsThread() {
    Stop();
    if (m_pGrabTexture) Release(m_pGrabTexture);
}

void* CCheckErrorsThread::CheckErrorsThreadProcedure(void* argument) {
    static_cast<CCheckErrorsThread*>(argument)->CheckErrorsThreadMain();
    return nullptr;
}

bool CCheckErrorsThread::Start() {
    // A fresh start: nothing of an earlier engine's error is left.
    m_iErrorState = ERROR_NONE;
    m_bIdle = true;
    m_bPaused = false;
    m_bGrabbed = false;
    m_bDrivesClock = false;
    m_bMainWaiting = false;
    m_oThreadId = std::thread::id();
    m_bInStep = false;
    m_bMuteWanted = false;
    m_bMuteApplied = false;
    m_pDevice = nullptr;
    // The message set follows the start parameters of the engine now watched.
    m_bTextsChosen = false;
    return Launch(&CheckErrorsThreadProcedure, this, kStackSize, "CheckErrorsThread", eThreadPriority_High, true);
}

void CCheckErrorsThread::Stop() {
    m_pDevice = nullptr;
    if (!IsRunning()) return;
    OSThread* thread = GetOSThread();
    if (thread == OSGetCurrentThread()) return;
    OSCancelThread(thread);
    OSHostWaitForThreadEnd(thread);
    m_bIdle = true;
}

void CCheckErrorsThread::SetMainThreadWaiting(bool waiting) {
    MutexScope lock(m_oHandOverLock);
    m_bMainWaiting.store(waiting, std::memory_order_release);
    OSSignalCond(&m_oHandOver);
}

GString CCheckErrorsThread::GetMessage() const {
    MutexScope lock(m_oMessageLock);
    return m_sMessage;
}

void CCheckErrorsThread::ApplyAudioRequests(CEngine* engine) {
    const bool wanted = m_bMuteWanted.load(std::memory_order_acquire);
    if (wanted == m_bMuteApplied) return;
    m_bMuteApplied = wanted;
    CWIIAudioDevice* audio = engine && engine->GetAudioDevice() ? g_pWIIAudioDevice : nullptr;
    if (!audio) return;
    if (wanted) {
        audio->MuteAllChannels();
        audio->Update();
    } else {
        audio->ResetAllChannels();
    }
}

void CCheckErrorsThread::InitMessage() {
    if (m_bTextsChosen) return;
    m_bTextsChosen = true;
    int lineHeight = 0;
    CWIIDebugText::GetFontSize(nullptr, &lineHeight);
    m_iLineHeight = lineHeight;
    CRenderDevice* device = GetRenderDevice();
    const u32 region = device ? device->GetEngineParams().uiRegion : 0;
    const char* title = device ? device->GetEngineParams().szTitle : nullptr;
    m_sTitle = title ? title : "";
    const WIIErrorMessages::SMessageSet& set =
        WIIErrorMessages::GetMessageSet(WIIErrorMessages::ChooseMessageSet(SCGetLanguage(), region));
    m_pFatalText = set.pFatalError;
    m_pNoDiskText = set.pNoDisk;
    m_pWrongDiskText = set.pWrongDisk;
    m_pRetryText = set.pRetry;
}

void CCheckErrorsThread::ReplaceTagWithText(GString* text, int number, const char* replacement) {
    if (!text || !replacement || number < 1) return;
    char tag[16];
    std::snprintf(tag, sizeof tag, "%%%d", number);
    const char* whole = text->c_str();
    const char* at = std::strstr(whole, tag);
    if (!at) return;
    std::string result(whole, static_cast<size_t>(at - whole));
    result += replacement;
    result += at + std::strlen(tag);
    *text = result.c_str();
}

void CCheckErrorsThread::WaitUntilInStep() {
    if (m_bInStep) return;
    if (Host::GetSettings().clock != Host::ClockMode::Lockstep) {
        m_bInStep = true;
        return;
    }
    // The main thread moves the clock: nothing moves it while it waits here, so the
    // thread's first poll falls at the same retrace on every run.
    while (IsRunning()) {
        const std::thread::id thread = m_oThreadId.load(std::memory_order_acquire);
        if (thread != std::thread::id() && Host::LockstepSchedule::IsWaiting(thread)) break;
        std::this_thread::yield();
    }
    m_bInStep = true;
}

void CCheckErrorsThread::CheckErrorsThreadMain() {
    m_oThreadId.store(std::this_thread::get_id(), std::memory_order_release);
    for (;;) {
        CRenderDevice* device = GetRenderDevice();
        // 1. Nothing can be shown before the render device exists.
        if (!device) {
            if (IsDriveError(DVDGetDriveStatus())) {
                CLog::OnConsole("!!!THERE IS AN OPEN BEFORE DVD ERROR CAN BE NOTIFIED!!!\n");
                SysBreak();
            }
            OSSleepMilliseconds(kShortPollMs);
            continue;
        }

        // 2. The movie and the sound pause on the pass after an error was first seen and
        // go on on the pass after it ended. The sound is the main thread's to change.
        const bool idle = m_bIdle.load(std::memory_order_acquire);
        if (!m_bPaused && !idle) {
            m_bPaused = true;
            m_bMovieWasPlaying = THPPlayerGetState() == kMoviePlaying;
            THPPlayerPause();
            m_bMuteWanted.store(true, std::memory_order_release);
        } else if (m_bPaused && idle) {
            m_bMuteWanted.store(false, std::memory_order_release);
            if (m_bMovieWasPlaying) THPPlayerPlay();
            m_bPaused = false;
        }

        // 3. Reset and power still act while the main thread waits.
        if (CWIISystemListener* listener = Listener()) listener->Update();

        // 5. The disc-error bit is set again below for as long as the error lasts.
        const s32 previous = m_iErrorState.load();
        if (previous != ERROR_NONE) CWIIHomeMenu::ResetDiskError();

        // 6. The drive.
        const s32 status = DVDGetDriveStatus();
        const char* text = nullptr;
        switch (status) {
            case DVD_STATE_FATAL_ERROR:
                InitMessage();
                m_iErrorState = ERROR_FATAL;
                text = m_pFatalText;
                // Nothing may leave the program any more.
                if (CWIISystemListener* listener = Listener()) listener->SetEnabled(0);
                break;
            case DVD_STATE_NO_DISK:
                InitMessage();
                m_iErrorState = ERROR_NO_DISK;
                text = m_pNoDiskText;
                break;
            case DVD_STATE_WRONG_DISK:
                InitMessage();
                m_iErrorState = ERROR_WRONG_DISK;
                text = m_pWrongDiskText;
                break;
            case DVD_STATE_RETRY:
                InitMessage();
                m_iErrorState = ERROR_RETRY;
                text = m_pRetryText;
                break;
            default:
                m_iErrorState = ERROR_NONE;
                break;
        }

        // 7. An error: the message, every presented frame.
        if (m_iErrorState.load() != ERROR_NONE) {
            {
                MutexScope lock(m_oMessageLock);
                m_sMessage = text ? text : "";
                ReplaceTagWithText(&m_sMessage, 1, m_sTitle.c_str());
            }
            if (previous != m_iErrorState.load()) {
                CLog::OnConsole("CCheckErrorsThread: drive state %d\n", static_cast<int>(status));
            }
            for (s32 channel = 0; channel < 4; ++channel) WPADControlMotor(channel, WPAD_MOTOR_STOP);
            CWIIHomeMenu::SetDiskError();
            if (previous == ERROR_NONE) BeginError(device);
            if (!m_bGrabbed) Grab(device);
            DrawMessage(device);
            continue;
        }

        // 8. No error: once it has ended, undo everything, then poll at leisure.
        if (previous != ERROR_NONE) EndError(device);
        for (u32 i = 0; i < kIdleRetraces; ++i) VIWaitForRetrace();
    }
}

void CCheckErrorsThread::BeginError(CRenderDevice* device) {
    // The main thread stops at its next HOME-menu update; the frame it may be drawing now
    // is presented first. On the lockstep clock this thread's frames can only be shown
    // once the main thread waits (they move the clock then), so it waits for that however
    // long the main thread's frame takes; on the real clock at most kMainThreadWaitMs.
    m_bIdle.store(false, std::memory_order_release);
    const bool lockstep = Host::GetSettings().clock == Host::ClockMode::Lockstep;
    for (u32 waited = 0; (lockstep || waited < kMainThreadWaitMs) && !IsMainThreadWaiting(); waited += kShortPollMs) {
        OSSleepMilliseconds(kShortPollMs);
    }
    device->Claim();
    // While the main thread waits, this thread's frames move the lockstep clock.
    m_bDrivesClock = IsMainThreadWaiting();
    if (m_bDrivesClock) VIHostSetLockstepDriver();
    if (WorldStateHelper* worlds = TSingleton<WorldStateHelper>::GetInstance()) worlds->DisableWorlds();
    m_uiSavedClearFlags = device->GetClearFlags();
    m_SavedClearColor = device->GetClearColor();
    device->SetClearFlags(0xFFFFFFFFu);
    device->SetClearColor(GColor(0, 0, 0, 0));
}

void CCheckErrorsThread::EndError(CRenderDevice* device) {
    // The clear settings come back whatever they read now; the grabbed frame is shown
    // with them (BlitPreviousBuffer clears nothing for its one frame), before the main
    // thread draws again.
    device->SetClearFlags(m_uiSavedClearFlags);
    device->SetClearColor(m_SavedClearColor);
    if (m_bGrabbed) BlitPreviousBuffer(device);
    if (WorldStateHelper* worlds = TSingleton<WorldStateHelper>::GetInstance()) worlds->RestoreWorldsEnable();
    m_bGrabbed = false;
    CLog::OnConsole("CCheckErrorsThread: the drive is well again\n");
    // Last: the main thread takes the graphics processor and the clock back.
    m_bIdle.store(true, std::memory_order_release);
    if (m_bDrivesClock) {
        // Until the main thread has the lockstep clock again, a retrace wait here would
        // move it: wait for the main thread to take it, however long that takes. It says
        // so only once it has, and this thread goes on at once then: the main thread's
        // next retrace waits for it to block again, so its next pass falls at the same
        // retrace on every run (a sleep here could end on either side of that retrace).
        // (A cancelled wait gives the mutex back itself.)
        OSLockMutex(&m_oHandOverLock);
        while (IsMainThreadWaiting()) OSWaitCond(&m_oHandOver, &m_oHandOverLock);
        OSUnlockMutex(&m_oHandOverLock);
        m_bDrivesClock = false;
    }
}

void CCheckErrorsThread::Grab(CRenderDevice* device) {
    CWIIDisplayBuffer* front = device->GetFrontDisplayBuffer();
    if (!front) return;
    const u32 width = front->GetWidth(0);
    const u32 height = front->GetHeight(0);
    if (!m_pGrabTexture) {
        ITexture* texture = CTextureManager::Create(CWIITexture2d::kClassId);
        ITexture2d* grab = static_cast<ITexture2d*>(texture);
        if (grab && grab->Initialize(width, height, 1, eTEXTUREFORMAT_A8R8G8B8, ePALETTEFORMAT_NONE,
                                     eTEXTUREMEMPOOL_SYSTEM, 0, 0, eMultisampleType_None) == 1) {
            m_pGrabTexture = grab;
        } else if (texture) {
            Release(texture);
        }
    }
    device->Claim();
    if (m_pGrabTexture) device->GrabScreen(m_pGrabTexture, 0, 0, width, height);
    // What the main thread's last frame left in the frame buffer goes under black.
    BlackFrame(device);
    m_bGrabbed = true;
}

void CCheckErrorsThread::BlackFrame(CRenderDevice* device) {
    const GXRenderModeObj& mode = device->GetRenderMode();
    Mtx44 projection;
    C_MTXOrtho(projection, 0.0f, mode.efbHeight, 0.0f, mode.fbWidth, 0.0f, 100.0f);
    GXSetProjection(projection, GX_ORTHOGRAPHIC);
    Mtx identity;
    C_MTXIdentity(identity);
    GXLoadPosMtxImm(identity, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetViewport(0.0f, 0.0f, mode.fbWidth, mode.efbHeight, 0.0f, 1.0f);
    GXSetScissor(0, 0, mode.fbWidth, mode.efbHeight);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
    GXSetChanMatColor(GX_COLOR0A0, GXColor{0, 0, 0, 0});
    GXSetNumTexGens(0);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
    GXSetColorUpdate(GX_TRUE);
    GXSetAlphaUpdate(GX_TRUE);
    GXSetCullMode(GX_CULL_NONE);
    const f32 w = mode.fbWidth, h = mode.efbHeight;
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    GXPosition3f32(0.0f, 0.0f, -1.0f);
    GXPosition3f32(w, 0.0f, -1.0f);
    GXPosition3f32(w, h, -1.0f);
    GXPosition3f32(0.0f, h, -1.0f);
    GXEnd();
    device->ResetDrawCaches();
    device->InvalidateRenderStates();
}

void CCheckErrorsThread::DrawMessage(CRenderDevice* device) {
    // 1. The scene begins; the device is this thread's until Present.
    device->SetClearColor(GColor(0, 0, 0, 0));
    device->BeginScene("DiscError");

    // 2. The text area, centred.
    CWIIDisplayBuffer* front = device->GetFrontDisplayBuffer();
    const f32 width = front ? static_cast<f32>(front->GetWidth(0)) : 640.0f;
    const f32 height = front ? static_cast<f32>(front->GetHeight(0)) : 480.0f;
    const f32 x0 = 0.5f * (width - WIIErrorMessages::WINDOW_SIZE.x);
    const f32 y0 = 0.5f * (height - WIIErrorMessages::WINDOW_SIZE.y);

    // 3. The font (InitMessage has loaded it).
    int lineHeight = m_iLineHeight;
    CWIIDebugText::GetFontSize(nullptr, &lineHeight);

    // 4. The text's graphics set-up.
    const GXRenderModeObj& mode = device->GetRenderMode();
    const f32 top = (mode.field_rendering && VIGetNextField() == 0) ? -0.667f : 0.0f;
    Mtx44 projection;
    C_MTXOrtho(projection, top, mode.efbHeight, 0.0f, mode.fbWidth, 0.0f, -100.0f);
    GXSetProjection(projection, GX_ORTHOGRAPHIC);
    Mtx identity;
    C_MTXIdentity(identity);
    GXLoadPosMtxImm(identity, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetViewport(0.0f, 0.0f, mode.fbWidth, mode.efbHeight, 0.0f, 1.0f);
    GXSetScissor(0, 0, mode.fbWidth, mode.efbHeight);
    GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
    GXSetNumChans(1);
    GXSetNumTevStages(1);
    GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    GXInitTexObj(&fontTexObj, s_aFontBitmap, 64, 96, GX_TF_I4, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&fontTexObj, GX_NEAR, GX_NEAR, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&fontTexObj, GX_TEXMAP0);
    fontShift = 0;
    Mtx scale;
    C_MTXScale(scale, 1.0f / 64.0f, 1.0f / 96.0f, 1.0f);
    GXLoadTexMtxImm(scale, GX_TEXMTX0, GX_MTX2x4);
    GXSetNumTexGens(1);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0, GX_FALSE, GX_PTIDENTITY);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR);
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetColorUpdate(GX_TRUE);
    GXSetCullMode(GX_CULL_NONE);

    // 5. The text.
    const GString message = GetMessage();
    WII_RFPuts(static_cast<s16>(x0 + 10.0f), static_cast<s16>(y0 + static_cast<f32>(lineHeight) + 10.0f), 0,
               message.c_str(), WIIErrorMessages::TEXT_COLOR);
    device->ResetDrawCaches();
    device->InvalidateRenderStates();

    // 6. Shown at the next swap.
    device->EndScene();
    device->Present(ePresentParam(ePRESENT_WAIT));
    ++m_uiDrawnFrames;
}

void CCheckErrorsThread::BlitPreviousBuffer(CRenderDevice* device) {
    if (!m_pGrabTexture) return;
    device->Claim();
    // 1. The quad over the whole frame, made once.
    CWIIDisplayBuffer* front = device->GetFrontDisplayBuffer();
    const f32 width = front ? static_cast<f32>(front->GetWidth(0)) : 640.0f;
    const f32 height = front ? static_cast<f32>(front->GetHeight(0)) : 480.0f;
    struct SVertex {
        f32 x, y, z, s, t;
    };
    static const SVertex s_aQuad[4] = {
        {0.0f, height, -1.0f, 0.0f, 1.0f},
        {0.0f, 0.0f, -1.0f, 0.0f, 0.0f},
        {width, height, -1.0f, 1.0f, 1.0f},
        {width, 0.0f, -1.0f, 1.0f, 0.0f},
    };

    // 2. The view and the projection.
    const Point3d eye = {0.0f, 0.0f, 0.0f};
    const Vec up = {0.0f, 1.0f, 0.0f};
    const Point3d target = {0.0f, 0.0f, -100.0f};
    Mtx view;
    C_MTXLookAt(view, &eye, &up, &target);
    GXLoadPosMtxImm(view, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetNumChans(1);
    GXInvalidateVtxCache();
    GXInvalidateTexAll();
    GXClearVtxDesc();
    Mtx44 projection;
    C_MTXOrtho(projection, 0.0f, height, 0.0f, width, 1.0f, 1000.0f);
    GXSetProjection(projection, GX_ORTHOGRAPHIC);
    const GXRenderModeObj& mode = device->GetRenderMode();
    GXSetViewport(0.0f, 0.0f, mode.fbWidth, mode.efbHeight, 0.0f, 1.0f);
    GXSetScissor(0, 0, mode.fbWidth, mode.efbHeight);

    // 3. Positions and coordinates as floats; the grabbed texture, as it is.
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetNumTevStages(1);
    WIIBindTexture(m_pGrabTexture, GX_TEXMAP0);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetNumTexGens(1);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP0, GX_TEV_SWAP0);
    GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    GXSetCullMode(GX_CULL_NONE);

    // 4. The quad.
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 4);
    for (const SVertex& v : s_aQuad) {
        GXPosition3f32(v.x, v.y, v.z);
        GXTexCoord2f32(v.s, v.t);
    }
    GXEnd();
    device->ResetDrawCaches();
    device->InvalidateRenderStates();

    // 5. Shown once, without clearing what is under it.
    const u32 flags = device->GetClearFlags();
    device->SetClearFlags(0);
    device->Present(ePresentParam(ePRESENT_NOWAIT));
    device->SetClearFlags(flags);
}

}  // namespace NOX
