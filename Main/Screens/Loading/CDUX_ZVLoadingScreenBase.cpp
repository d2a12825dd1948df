#include "Main/Screens/Loading/CDUX_ZVLoadingScreenBase.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "Core/CLog.h"
#include "Core/TSingleton.h"
#include "Engine/Base/CThreadContainer.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/System/CWIIHomeMenu.h"
#include "Engine/System/CWIISystemListener.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "Main/Screens/Loading/NOX_LoadingHandler.h"
#include "Platform/GX/GX.h"
#include "Platform/OS/OS.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Display/CQW_ZCharacter.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Shapes/CQW_ZShape.h"
#include "QuibPlayer/Shapes/CQW_ZSubPoly.h"

const char* const CDUX_ZVLoadingScreenBase::kIconPrefix = "MOV_icona";
const char* const CDUX_ZVLoadingScreenBase::kIconShapePrefix = "IMG_icona_load";

S_LOADINGCB CDUX_ZVLoadingScreenBase::s_sLoadingCfg[CDUX_ZVLoadingScreenBase::kIcons] = {};
NOX::CThread CDUX_ZVLoadingScreenBase::s_oAT3Thread;
std::atomic<bool> CDUX_ZVLoadingScreenBase::s_bLoadingCBInstalled{false};

namespace {

// The loading thread's stop request: set by the main thread, read once a tick.
std::atomic<bool> s_bExit{false};

// Screen x from 470 to 480 is taken as the frame's right edge.
constexpr float kRightSnapFrom = 470.0f;
constexpr float kRightEdge = 480.0f;

u32 ClampX(float x) {
    if (x < 0.0f) x = 0.0f;
    if (x >= kRightSnapFrom && x <= kRightEdge) x = kRightEdge;
    return static_cast<u32>(x);
}

u32 ClampY(float y) { return static_cast<u32>(y < 0.0f ? 0.0f : y); }

NOX::CWIISystemListener* Listener() { return NOX::TSingleton<NOX::CWIISystemListener>::GetInstance(); }

}  // namespace

// ---- one icon slot -----------------------------------------------------------------

CDUX_ZVLoadingScreenBase::CQW_ZShapeObj::CQW_ZShapeObj() : m_szSlotName{}, m_bMeasured(false) {
    std::memset(&m_sQuad, 0, sizeof m_sQuad);
}

CDUX_ZVLoadingScreenBase::CQW_ZShapeObj::~CQW_ZShapeObj() {
    Unbind();
    std::memset(&m_sQuad, 0, sizeof m_sQuad);
}

void CDUX_ZVLoadingScreenBase::CQW_ZShapeObj::SetName(const char* name) {
    std::snprintf(m_szSlotName, sizeof m_szSlotName, "%s", name ? name : "");
    std::snprintf(m_szName, sizeof m_szName, "%s", m_szSlotName);
}

void CDUX_ZVLoadingScreenBase::CQW_ZShapeObj::Clear() {
    std::memset(&m_sQuad, 0, sizeof m_sQuad);
    m_bMeasured = false;
}

void CDUX_ZVLoadingScreenBase::CQW_ZShapeObj::Unbind() {
    if (m_poObj && m_poObj->GetCallbackInterface() == this) m_poObj->SetHooks(nullptr, nullptr, nullptr);
    m_poObj = nullptr;
}

bool CDUX_ZVLoadingScreenBase::CQW_ZShapeObj::RegisterObj(CQW_ZPlacedObj* child) {
    const size_t length = std::strlen(kIconShapePrefix);
    if (child && child->GetName() && strncasecmp(child->GetName(), kIconShapePrefix, length) == 0) {
        InitShapeData(child);
        child->SetVisible(false);
        m_bMeasured = true;
    }
    return true;
}

void CDUX_ZVLoadingScreenBase::CQW_ZShapeObj::InitShapeData(CQW_ZPlacedObj* child) {
    const NOX::GMatrix2D& m = child->GetTransformRec();
    CQW_ZCharacter* character = child->GetCharacter();
    if (!character || character->GetType() != CQW_ZCharacter::eTYPE_SHAPE) return;
    CQW_ZShape* shape = static_cast<CQW_ZShape*>(character);
    // The outline exists only while some object shows the shape.
    shape->IncreaseReference();
    const CQW_ZSubPoly* outline = shape->GetPolygonSubPoly(0);
    const u32 points = outline && outline->GetPositions() ? outline->GetVertexCount() : 0;
    for (u32 i = 0; i < 4 && points; ++i) {
        const NOX::GVector2& p = outline->GetPositions()[i < points ? i : points - 1];
        // The loading thread draws and grabs in screen pixels: the corner where the menus'
        // camera shows it, not where it lies in the menus' own units.
        const NOX::GVector2 screen = CQW_ZPlayerCfg::LogicalToScreen(m.m[0][0] * p.x + m.m[1][0] * p.y + m.m[3][0],
                                                                     m.m[0][1] * p.x + m.m[1][1] * p.y + m.m[3][1]);
        m_sQuad.x[i] = ClampX(screen.x);
        m_sQuad.y[i] = ClampY(screen.y);
    }
    shape->DecreaseReference();
}

// ---- the view -----------------------------------------------------------------------

CDUX_ZVLoadingScreenBase::CDUX_ZVLoadingScreenBase(CQW_ZFlashFile* file)
    : CDUX_ZView(file, nullptr), m_iMeasured(0), m_uiSavedSystemMask(0) {
    std::memset(m_asIconCfg, 0, sizeof m_asIconCfg);
}

CDUX_ZVLoadingScreenBase::~CDUX_ZVLoadingScreenBase() {
    for (CQW_ZShapeObj& icon : m_aoIcons) icon.Unbind();
}

bool CDUX_ZVLoadingScreenBase::IsExitRequested() { return s_bExit.load(); }

NOX::NOX_LoadingHandler& CDUX_ZVLoadingScreenBase::GetHandler() {
    // Made at first use: its timer needs the OS time base up.
    static NOX::NOX_LoadingHandler s_oHandler;
    return s_oHandler;
}

void CDUX_ZVLoadingScreenBase::InitWindow() {
    // No HOME menu while the loading movie plays.
    NOX::CWIISystemListener* listener = Listener();
    m_uiSavedSystemMask = listener ? listener->GetEnabled() : 0;
    if (listener) listener->SetEnabled(m_uiSavedSystemMask & ~static_cast<u32>(NOX::CWIISystemListener::ENABLE_HOME_BUTTON));
    // The frame buffer keeps the last frame: the thread draws over it later.
    if (NOX::CRenderDevice* device = NOX::g_pFirstHardwareRenderDevice) device->SetClearFlags(0);
    CDUX_ZView::InitWindow();
    if (CQW_SoundManager* sound = CQW_SoundManager::s_poSoundManager) {
        sound->MusicMutex(CQW_SoundManager::kNoMusicUsage);
        sound->Update(0.0f);
    }
    std::memset(m_asIconCfg, 0, sizeof m_asIconCfg);
    for (int i = 0; i < kIcons; ++i) {
        // "MOV_icona00" to "MOV_icona04".
        char name[CQW_ZShapeObj::kNameSize];
        std::snprintf(name, sizeof name, "%s0%c", kIconPrefix, static_cast<char>('0' + i));
        m_aoIcons[i].SetName(name);
        m_aoIcons[i].SetVisible(false);
    }
    m_iMeasured = 0;
}

bool CDUX_ZVLoadingScreenBase::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    CDUX_ZView::RegisterObj(obj, name);
    for (CQW_ZShapeObj& icon : m_aoIcons) {
        if (icon.SetCallbackObj(obj)) return true;
    }
    return false;
}

void CDUX_ZVLoadingScreenBase::PostDraw(float) {
    int count = 0;
    for (const CQW_ZShapeObj& icon : m_aoIcons) {
        if (icon.IsMeasured()) m_asIconCfg[count++] = icon.GetQuad();
    }
    m_iMeasured = count;
    std::memcpy(s_sLoadingCfg, m_asIconCfg, sizeof s_sLoadingCfg);
}

bool CDUX_ZVLoadingScreenBase::StopRunningThread() {
    if (!s_oAT3Thread.IsRunning()) return false;
    s_bExit.store(true);
    // The thread finishes its sleep, leaves its loop, unregisters and ends.
    OSHostWaitForThreadEnd(s_oAT3Thread.GetOSThread());
    return true;
}

void CDUX_ZVLoadingScreenBase::FreezeAndStartThread() {
    if (NOX::CWIISystemListener* listener = Listener()) listener->SetEnabled(m_uiSavedSystemMask);
    StartLoadingThread();
}

void CDUX_ZVLoadingScreenBase::StartLoadingThread() {
    // The thread record and its stack serve every start: a thread still in its loop (its
    // end step not run yet) is ended first, and the graphics processor taken back.
    if (StopRunningThread()) GXSetCurrentGXThread();
    s_bExit.store(false);
    NOX::NOX_LoadingHandler& handler = GetHandler();
    handler.InitAndGrabQuad(s_sLoadingCfg[0]);
    handler.SetFullPos(s_sLoadingCfg);
    // Launch registers the record in the thread container, allocates the stack once
    // (32-byte aligned, through the engine allocator) and logs a failed creation.
    if (!s_oAT3Thread.Launch(&s_WIICustomCallBack, nullptr, kStackSize, "LoadingScreen",
                             NOX::eThreadPriority_Normal, true)) {
        NOX::CLog::OnConsole("CDUX_ZVLoadingScreenBase: no loading thread\n");
    }
    s_bLoadingCBInstalled.store(true);
}

void CDUX_ZVLoadingScreenBase::UninitWindow() {
    FreezeAndStartThread();
    CDUX_ZView::UninitWindow();
}

bool (*CDUX_ZVLoadingScreenBase::s_pfnDiscErrorShown)() = &CDUX_ZVLoadingScreenBase::DiscErrorShown;

bool CDUX_ZVLoadingScreenBase::DiscErrorShown() {
    const NOX::CCheckErrorsThread& discErrors = NOX::CWIIHomeMenu::s_oCheckErrorsThread;
    return !discErrors.IsSleeping() || discErrors.GetErrorState() != NOX::CCheckErrorsThread::ERROR_NONE;
}

void* CDUX_ZVLoadingScreenBase::s_WIICustomCallBack(void*) {
    GXSetCurrentGXThread();
    NOX::NOX_LoadingHandler& handler = GetHandler();
    for (;;) {
        // While the disc-error thread shows its message the screen is its own. An error
        // that begins while this thread waits for the device is seen by the second look,
        // taken with the device in hand: no frame of the icons goes over the message.
        if (!s_pfnDiscErrorShown()) {
            handler.Update();
            handler.Render(s_pfnDiscErrorShown);
        }
        OSSleepTicks(OSMillisecondsToTicks(static_cast<OSTime>(kSleepMilliseconds)));
        if (s_bExit.load()) break;
    }
    if (NOX::CThreadContainer* container = NOX::TSingleton<NOX::CThreadContainer>::GetInstance())
        container->Unregister(&s_oAT3Thread);
    return nullptr;
}

void CDUX_ZVLoadingScreenBase::EndLoadingThread(bool padNotifications) {
    NOX::CRenderDevice* device = NOX::g_pFirstHardwareRenderDevice;
    if (device) device->SetClearFlags(0);
    s_bExit.store(true);
    // The thread may be inside a frame: the graphics processor changes hands only once it
    // has left its loop.
    StopRunningThread();
    if (s_bLoadingCBInstalled.load()) {
        GXSetCurrentGXThread();
        s_bLoadingCBInstalled.store(false);
    }
    if (device) device->SetClearFlags(0xFFFFFFFFu);
    if (padNotifications) CQW_ZPlayerCfg::s_bPadNotificationEnabled = 1;
}
