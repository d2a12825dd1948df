#include "Engine/Render/CRenderDevice.h"

#include <cstring>

#include "Core/CExtMemAllocatorBase.h"
#include "Core/CLog.h"
#include "Core/IAllocator.h"
#include "Core/Object.h"
#include "Core/TSingleton.h"
#include "Engine/Render/CRenderDeviceTargetContext.h"
#include "Engine/Render/CTextureManager.h"
#include "Engine/Render/CWIIDepthStencil.h"
#include "Engine/Render/CWIIDisplayBuffer.h"
#include "Engine/Render/CWIIVideoMemoryManager.h"
#include "Platform/GX/GX.h"
#include "Platform/Host/Settings.h"
#include "Platform/MTX/MTX.h"
#include "Platform/VI/VI.h"

namespace NOX {

CRenderDevice* g_pFirstHardwareRenderDevice = nullptr;
std::atomic<u32> s_iVBCounter{0};
void (*WIICustomCallback)(u32 retraceCount) = nullptr;
bool DemoFirstFrame = true;

namespace {

// Where the depth is compared: after texturing, so the alpha test can discard pixels
// before they write depth.
bool sSetZCompLoc = false;

// The present lock: serialises whole presentations between the threads that draw.
OSMutex& PresentMutex() {
    static OSMutex* mutex = [] {
        static OSMutex m;
        OSInitMutex(&m);
        return &m;
    }();
    return *mutex;
}

const GMatrix& IdentityMatrix() {
    static const GMatrix identity = [] {
        GMatrix m;
        for (int i = 0; i < 16; ++i) m.m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
        return m;
    }();
    return identity;
}

// a x b, row vectors (a is applied first).
void Multiply(const GMatrix& a, const GMatrix& b, GMatrix& out) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.m[r * 4 + k] * b.m[k * 4 + c];
            out.m[r * 4 + c] = sum;
        }
    }
}

// The long retrace wait some PAL-family sets need after the video goes black.
constexpr int kLongRetraceWait = 100;

// The console's SC progressive-mode setting: the stand-in's progressive switch.
u32 ProgressiveModeSetting() { return Host::GetSettings().progressive ? 1u : 0u; }

// The device's frame surfaces are made by class id and may stand in archives: their
// classes are known from the start wherever the device is linked in.
struct SRenderTargetRegistration {
    SRenderTargetRegistration() {
        CWIIDisplayBuffer::Register();
        CWIIDepthStencil::Register();
    }
};
SRenderTargetRegistration s_RenderTargetRegistration;

// Typed creation through the texture manager; an object of another class registered
// under the id is not taken for one of T.
template <class T>
T* CreateTexture(u32 classId) {
    ITexture* texture = CTextureManager::Create(classId);
    if (texture && texture->GetClassId() != T::kClassId) Release(texture);
    return static_cast<T*>(texture);
}

}  // namespace

void WIIDefaultVBlankCallback(u32 retraceCount) {
    s_iVBCounter.fetch_add(1, std::memory_order_relaxed);
    if (WIICustomCallback) WIICustomCallback(retraceCount);
}

CRenderDevice::CRenderDevice()
    : m_uiFrameNumber(0),
      m_fTime(0.0f),
      m_fTimeStep(0.0f),
      m_FrustumWorld(),
      m_GlobalAmbient(255, 255, 255, 255),
      m_Viewport{0, 0, 0, 0},
      m_auiScissor{0, 0, 0, 0},
      m_ClearColor(0, 0, 0, 0),
      m_uiClearFlags(0xFFFFFFFFu),
      m_uiInScene(0),
      m_Params(),
      m_pColorTarget(nullptr),
      m_pDepthTarget(nullptr),
      m_uiTargetDepth(0),
      m_pSavedColorTarget(nullptr),
      m_pSavedDepthTarget(nullptr),
      m_pFifo(nullptr),
      m_RenderMode(),
      m_uiLastMaterial(0),
      m_pFifoMemory(nullptr),
      m_uiFrameBufferIndex(0),
      m_uiRetraceCount(0),
      m_pCurrentCamera(nullptr),
      m_pBackDisplayBuffer(nullptr),
      m_pFrontDisplayBuffer(nullptr),
      m_pDepthStencil(nullptr),
      m_uiRenderStateIndex(0),
      m_uiRenderStateEpoch(0),
      m_pImmediateTexture(nullptr),
      m_apFrameBuffers{nullptr, nullptr},
      m_apDrawTable{nullptr, nullptr},
      m_apShowTable{nullptr, nullptr},
      m_bDeviceLockReady(false),
      m_ucBusy(0),
      m_pBusyOwner(nullptr),
      m_uiLightMask(0),
      m_uiCoordSystemType(0),
      m_pIndexBuffer(nullptr),
      m_pOverrideMaterial(nullptr),
      m_pSkinPalette(nullptr) {
    for (GMatrix& m : m_aTransforms) m = IdentityMatrix();
    m_aLights.reserve(WII_HW_LIGHTS_NUM);
    std::memset(m_aGXLights, 0, sizeof m_aGXLights);
    m_pFifoMemory = IAllocator::Instance()->MemAlign(kFifoSize, 32, "", 0, "", eAllocType_Aligned);
    g_pFirstHardwareRenderDevice = this;
    VISetPostRetraceCallback(&WIIDefaultVBlankCallback);
    std::memset(m_aRenderStates, 0, sizeof m_aRenderStates);
    WIICustomCallback = nullptr;
    OSInitMutex(&m_oDeviceLock);
    m_bDeviceLockReady = true;
}

CRenderDevice::~CRenderDevice() {
    ClearLights();
    TSingleton<CWIIVideoMemoryManager>::ReleaseInstance();
    VISetPostRetraceCallback(nullptr);
    ReleaseDisplay();
    if (m_pFifoMemory) IAllocator::Instance()->MemAlignFree(m_pFifoMemory, "", 0, "", eAllocType_Aligned);
    if (g_pFirstHardwareRenderDevice == this) g_pFirstHardwareRenderDevice = nullptr;
}

void CRenderDevice::ReleaseDisplay() {
    m_pColorTarget = nullptr;
    m_pDepthTarget = nullptr;
    m_pSavedColorTarget = nullptr;
    m_pSavedDepthTarget = nullptr;
    if (m_pBackDisplayBuffer) Release(m_pBackDisplayBuffer);
    if (m_pFrontDisplayBuffer) Release(m_pFrontDisplayBuffer);
    if (m_pDepthStencil) Release(m_pDepthStencil);
    if (m_apFrameBuffers[0] || m_apFrameBuffers[1]) {
        // The video interface must stop reading the frame buffers before they go: it
        // shows nothing from the next retrace, and the retrace in progress is waited out.
        VISetNextFrameBuffer(nullptr);
        VISetBlack(TRUE);
        VIFlush();
        VIWaitForRetrace();
        DemoFirstFrame = true;  // the next device's first frame turns the video on again
        for (void*& xfb : m_apFrameBuffers) {
            CExtMemAllocatorBase::Free(xfb, "", 0, "");
            xfb = nullptr;
        }
    }
    for (int i = 0; i < 2; ++i) m_apDrawTable[i] = m_apShowTable[i] = nullptr;
}

const GXRenderModeObj* CRenderDevice::ChooseRenderMode(u32 tvFormat, u32 scanMode, bool antiAlias) {
    switch (tvFormat) {
        case VI_NTSC:
            if (antiAlias) return &GXNtsc480IntAa;
            return scanMode == VI_NON_INTERLACE ? &GXNtsc480IntDf : &GXNtsc480Int;
        case VI_PAL:
        case VI_MPAL:
        case VI_EURGB60:
            if (antiAlias) return &GXPal524IntAa;
            return scanMode == VI_NON_INTERLACE ? &GXPal528IntDf : &GXPal528Int;
        default:
            OSPanic(__FILE__, __LINE__, "VIGetTvFormat()t: invalid TV format\n");
    }
}

int CRenderDevice::Initialize(SEngineParams* params, CEngine*) {
    if (!params) return 0;
    m_Params = *params;
    if (m_Params.uiSwapInterval < 1) m_Params.uiSwapInterval = 1;

    // The video-memory bookkeeping lives as long as the device. (The display-list pool
    // comes with the meshes.)
    TSingleton<CWIIVideoMemoryManager>::GetInstance();

    const bool antiAlias = m_Params.uiMultiSample != 0;
    const u32 tvFormat = VIGetTvFormat();
    const u32 scanMode = VIGetScanMode();
    m_RenderMode = *ChooseRenderMode(tvFormat, scanMode, antiAlias);
    bool longWait = false;
    if (tvFormat == VI_PAL || tvFormat == VI_MPAL || tvFormat == VI_EURGB60) {
        longWait = ProgressiveModeSetting() != 1 && VIGetDTVStatus() == 0 &&
                   (scanMode == VI_PROGRESSIVE || tvFormat == VI_EURGB60);
    }

    const u32 width = m_RenderMode.fbWidth;
    const u32 efbHeight = m_RenderMode.efbHeight;
    const u32 xfbHeight = m_RenderMode.xfbHeight;
    m_Params.uiWidth = params->uiWidth = width;
    m_Params.uiHeight = params->uiHeight = efbHeight;

    VIConfigure(&m_RenderMode);
    VIFlush();
    VIWaitForRetrace();
    VIWaitForRetrace();

    // A second Initialize gives back the display of the first.
    ReleaseDisplay();
    const unsigned long xfbSize = static_cast<unsigned long>((width + 15) & 0xFFF0) * xfbHeight * 2;
    for (void*& xfb : m_apFrameBuffers) xfb = CExtMemAllocatorBase::Malloc(xfbSize, 32, "", 0, "");
    if (!m_apFrameBuffers[0] || !m_apFrameBuffers[1] || !m_pFifoMemory) {
        CLog::OnConsole("CRenderDevice::Initialize: no memory for the display\n");
        ReleaseDisplay();
        return 0;
    }
    m_apDrawTable[0] = m_apFrameBuffers[0];
    m_apDrawTable[1] = m_apFrameBuffers[1];
    m_apShowTable[0] = m_apFrameBuffers[1];
    m_apShowTable[1] = m_apFrameBuffers[0];
    m_uiFrameBufferIndex = 0;

    VISetNextFrameBuffer(m_apFrameBuffers[1]);
    VISetBlack(TRUE);
    VIFlush();
    VIWaitForRetrace();
    if (m_RenderMode.viTVmode & 1) VIWaitForRetrace();
    if (longWait) {
        for (int i = 0; i < kLongRetraceWait; ++i) VIWaitForRetrace();
    }

    m_pFifo = GXInit(m_pFifoMemory, kFifoSize);

    GXSetViewport(0.0f, 0.0f, static_cast<f32>(width), static_cast<f32>(efbHeight), 0.0f, 1.0f);
    m_Viewport = SViewport{0, 0, static_cast<s32>(width), static_cast<s32>(efbHeight)};
    SetScissorRect(0, 0, width, efbHeight);

    GXSetDispCopySrc(0, 0, static_cast<u16>(width), static_cast<u16>(efbHeight));
    GXSetCopyClamp(GX_CLAMP_TOP);
    GXSetCopyClear(GXColor{m_ClearColor.r, m_ClearColor.g, m_ClearColor.b, m_ClearColor.a}, 0xFFFFFF);
    GXSetDispCopyYScale(GXGetYScaleFactor(static_cast<u16>(efbHeight), static_cast<u16>(xfbHeight)));
    GXSetDispCopyDst(static_cast<u16>(width), static_cast<u16>(xfbHeight));
    GXSetCopyFilter(m_RenderMode.aa, m_RenderMode.sample_pattern, GX_TRUE, m_RenderMode.vfilter);
    GXSetDispCopyGamma(GX_GM_1_0);

    eTEXTUREFORMAT depthFormat;
    if (antiAlias) {
        GXSetPixelFmt(GX_PF_RGB565_Z16, GX_ZC_LINEAR);
        depthFormat = eTEXTUREFORMAT_GX_Z16;
    } else {
        GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
        depthFormat = eTEXTUREFORMAT_GX_Z24;
    }
    GXSetFieldMode(m_RenderMode.field_rendering, xfbHeight < m_RenderMode.viHeight ? GX_TRUE : GX_FALSE);

    m_pFrontDisplayBuffer = CreateTexture<CWIIDisplayBuffer>(CWIIDisplayBuffer::kClassId);
    m_pBackDisplayBuffer = CreateTexture<CWIIDisplayBuffer>(CWIIDisplayBuffer::kClassId);
    m_pDepthStencil = CreateTexture<CWIIDepthStencil>(CWIIDepthStencil::kClassId);
    if (!m_pFrontDisplayBuffer || !m_pBackDisplayBuffer || !m_pDepthStencil) {
        CLog::OnConsole("CRenderDevice::Initialize: the display buffers could not be made\n");
        ReleaseDisplay();
        return 0;
    }
    const eTEXTUREFORMAT colorFormat = m_Params.uiColorBits == 32 ? eTEXTUREFORMAT_A8R8G8B8 : eTEXTUREFORMAT_R5G6B5;
    m_pBackDisplayBuffer->Initialize(eDISPLAYBUFFER_BACK, colorFormat, width, efbHeight, this);
    m_pFrontDisplayBuffer->Initialize(eDISPLAYBUFFER_FRONT, colorFormat, width, efbHeight, this);
    m_pDepthStencil->Initialize(width, efbHeight, 0, depthFormat, eMultisampleType_None, this);

    // The colour target shares the back buffer; the device's own reference covers it.
    m_pColorTarget = m_pBackDisplayBuffer;
    m_pDepthTarget = m_pDepthStencil;

    ResetRenderStates();
    InvalidateRenderStates();
    FlushRenderStates();

    const ePresentParam noWait = ePRESENT_NOWAIT;
    Present(noWait);
    Present(noWait);
    return 1;
}

// ---- transforms

int CRenderDevice::SetTransform(eTransformType type, const GMatrix& matrix) {
    switch (type) {
        case eTRANSFORM_WORLD:
            m_aTransforms[eTRANSFORM_WORLD] = matrix;
            LoadWorldView();
            break;
        case eTRANSFORM_VIEW:
            m_aTransforms[eTRANSFORM_VIEW] = matrix;
            break;
        case eTRANSFORM_PROJECTION:
            m_aTransforms[eTRANSFORM_PROJECTION] = matrix;
            LoadProjection();
            break;
        case eTRANSFORM_CAMERA:
            m_aTransforms[eTRANSFORM_CAMERA] = matrix;
            break;
        default:
            break;
    }
    return 1;
}

const GMatrix& CRenderDevice::GetTransform(eTransformType type) const {
    if (type < eTRANSFORM_WORLD || type > eTRANSFORM_CAMERA) return IdentityMatrix();
    return m_aTransforms[type];
}

void CRenderDevice::LoadProjection() {
    const GMatrix& matrix = m_aTransforms[eTRANSFORM_PROJECTION];
    Mtx44 p;
    std::memcpy(p, matrix.m, sizeof p);
    GXSetProjection(p, matrix(3, 3) == 0.0f ? GX_PERSPECTIVE : GX_ORTHOGRAPHIC);
}

void CRenderDevice::LoadWorldView() {
    GMatrix p;
    Multiply(m_aTransforms[eTRANSFORM_WORLD], m_aTransforms[eTRANSFORM_VIEW], p);
    // The graphics processor takes column vectors: its row r is the engine's column r.
    Mtx m;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) m[r][c] = p(c, r);
    }
    GXLoadPosMtxImm(m, GX_PNMTX0);
    Mtx n;
    if (!C_MTXInvXpose(m, n)) C_MTXIdentity(n);  // a flattened world keeps some normal matrix
    GXLoadNrmMtxImm(n, GX_PNMTX0);
    GXLoadPosMtxImm(m, kHalfScaleNormalMatrix);
    for (auto& row : n) {
        for (f32& v : row) v *= 0.5f;
    }
    GXLoadNrmMtxImm(n, kHalfScaleNormalMatrix);
}

// ---- scenes and presentation

bool CRenderDevice::TryClaim() {
    OSThread* self = OSGetCurrentThread();
    OSLockMutex(&m_oDeviceLock);
    const bool mine = m_ucBusy.load(std::memory_order_acquire) == 0 ||
                      m_pBusyOwner.load(std::memory_order_acquire) == self;
    if (mine) {
        m_pBusyOwner.store(self, std::memory_order_release);
        m_ucBusy.store(1, std::memory_order_release);
    }
    OSUnlockMutex(&m_oDeviceLock);
    // The graphics processor follows the device: whoever holds it sends the commands.
    if (mine) GXSetCurrentGXThread();
    return mine;
}

void CRenderDevice::Claim() {
    while (!TryClaim()) OSSleepMilliseconds(1);
}

bool CRenderDevice::IsClaimedByCaller() const {
    return m_ucBusy.load(std::memory_order_acquire) != 0 &&
           m_pBusyOwner.load(std::memory_order_acquire) == OSGetCurrentThread();
}

void CRenderDevice::SetBusy(bool busy) {
    m_pBusyOwner.store(busy ? OSGetCurrentThread() : nullptr, std::memory_order_release);
    m_ucBusy.store(busy ? 1 : 0, std::memory_order_release);
}

void CRenderDevice::BeginScene(const char*) {
    Claim();
    m_uiInScene.store(1, std::memory_order_release);
}

void CRenderDevice::EndScene() { m_uiInScene.store(0, std::memory_order_release); }

int CRenderDevice::Present(const ePresentParam& param) {
    // A thread that presents without a scene of its own still waits for the device: two
    // threads never program the graphics processor at once.
    Claim();
    OSMutex& presentLock = PresentMutex();
    OSLockMutex(&presentLock);

    GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
    GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    GXSetZCompLoc(sSetZCompLoc ? GX_TRUE : GX_FALSE);
    GXSetColorUpdate(GX_TRUE);
    GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
    GXSetCopyClear(GXColor{m_ClearColor.r, m_ClearColor.g, m_ClearColor.b, m_ClearColor.a}, 0xFFFFFF);
    GXFlush();

    void* frameBuffer = m_apDrawTable[m_uiFrameBufferIndex];
    if (frameBuffer) {
        GXCopyDisp(frameBuffer, GetClearFlags() != 0 ? GX_TRUE : GX_FALSE);
        GXDrawDone();
        VISetNextFrameBuffer(frameBuffer);
    }
    if (DemoFirstFrame && frameBuffer) {
        VISetBlack(FALSE);
        DemoFirstFrame = false;
    }
    VIFlush();

    // The buffers swap before the device is given up: the next thread to hold it finds
    // the display buffers pointing at the new frame buffers.
    m_uiFrameBufferIndex = 1 - m_uiFrameBufferIndex;
    if (m_pFrontDisplayBuffer) m_pFrontDisplayBuffer->SetNativeSurfacePointer(m_apShowTable[m_uiFrameBufferIndex]);
    if (m_pBackDisplayBuffer) m_pBackDisplayBuffer->SetNativeSurfacePointer(m_apDrawTable[m_uiFrameBufferIndex]);
    OSLockMutex(&m_oDeviceLock);
    m_pBusyOwner.store(nullptr, std::memory_order_release);
    m_ucBusy.store(0, std::memory_order_release);
    OSUnlockMutex(&m_oDeviceLock);

    if (param == ePRESENT_WAIT) {
        do {
            VIWaitForRetrace();
            m_uiRetraceCount = s_iVBCounter.load(std::memory_order_relaxed);
        } while (m_uiRetraceCount < m_Params.uiSwapInterval);
        s_iVBCounter.store(0, std::memory_order_relaxed);
    } else {
        m_uiRetraceCount = s_iVBCounter.load(std::memory_order_relaxed);
    }

    OSUnlockMutex(&presentLock);
    return 1;
}

// The display buffers already stand for the show and draw tables' entries of the current
// index: they are made pointing there, and Present points them again as it swaps, under its
// lock. So these only hand them out. Pointing them again here, from a thread that does not
// hold the device (the main thread loading while the loading screen's thread presents),
// raced that Present and could point a buffer back at the frame just swapped away.
CWIIDisplayBuffer* CRenderDevice::GetFrontDisplayBuffer() const { return m_pFrontDisplayBuffer; }

CWIIDisplayBuffer* CRenderDevice::GetBackDisplayBuffer() const { return m_pBackDisplayBuffer; }

// ---- render targets

int CRenderDevice::PushRenderTargets(CRenderDeviceTargetContext&) {
    if (m_uiTargetDepth != 0) return -1;
    m_pSavedColorTarget = m_pColorTarget;
    m_pSavedDepthTarget = m_pDepthTarget;
    m_uiTargetDepth = 1;
    return 1;
}

int CRenderDevice::PopRenderTargets(CRenderDeviceTargetContext&) {
    if (m_uiTargetDepth == 0) return -1;
    --m_uiTargetDepth;
    return 1;
}

int CRenderDevice::SetRenderTarget(ITexture* const*, u32, IDepthStencil*, u32) { return 1; }

int CRenderDevice::ResetRenderTargets(u32) { return -1; }

ITexture* CRenderDevice::GetRenderTarget(u32) const { return m_pColorTarget; }

IDepthStencil* CRenderDevice::GetDepthRenderTarget() const { return m_pDepthTarget; }

// ---- viewport

int CRenderDevice::SetViewport(const SViewport& viewport) {
    m_Viewport = viewport;
    GXSetViewport(static_cast<f32>(viewport.x), static_cast<f32>(viewport.y), static_cast<f32>(viewport.width),
                  static_cast<f32>(viewport.height), 0.0f, 1.0f);
    GXSetScissor(static_cast<u32>(viewport.x), static_cast<u32>(viewport.y), static_cast<u32>(viewport.width),
                 static_cast<u32>(viewport.height));
    return 1;
}

int CRenderDevice::SetScissorRect(u32 x, u32 y, u32 width, u32 height) {
    m_auiScissor[0] = x;
    m_auiScissor[1] = y;
    m_auiScissor[2] = width;
    m_auiScissor[3] = height;
    GXSetScissor(x, y, width, height);
    return 1;
}

void CRenderDevice::GetScissorRect(u32& x, u32& y, u32& width, u32& height) const {
    x = m_auiScissor[0];
    y = m_auiScissor[1];
    width = m_auiScissor[2];
    height = m_auiScissor[3];
}

}  // namespace NOX
