#include "Main/Screens/Loading/NOX_LoadingHandler.h"

#include <algorithm>
#include <cstring>

#include "Core/GString.h"
#include "Core/Object.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CTextureManager.h"
#include "Engine/Render/CWIITexture2d.h"
#include "Engine/Render/ITexture2d.h"
#include "Engine/Render/WIITevSetup.h"
#include "IOLib/CEnFile.h"
#include "Platform/GX/GX.h"
#include "Platform/MTX/MTX.h"
#include "Platform/OS/OS.h"
#include "Platform/WPAD/WPAD.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"

namespace NOX {

const char* const NOX_LoadingHandler::kHomeIconFile = "HomeMenuData/HomeButton2/homeBtnIcon.tga";
const NOX_LoadingHandler::SColor NOX_LoadingHandler::c = {255, 255, 255, 255};

namespace {

constexpr float kDepth = -1.0f;
constexpr u32 kDefaultFrameWidth = 640;
constexpr u32 kDefaultFrameHeight = 480;

// Corners of the two triangles of an icon quad.
constexpr int kQuadCorners[NOX_LoadingHandler::kVerticesPerQuad] = {3, 1, 2, 1, 0, 2};
// Where each corner samples the grabbed picture: corner 0 is the top-left one, 1 the
// bottom-left, 2 the top-right, 3 the bottom-right, so the picture shows upright (giving
// corner 3 the picture's top-left would show it turned half round).
constexpr float kCornerTexCoords[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};

void FrameSize(const CRenderDevice* device, u32* width, u32* height) {
    *width = kDefaultFrameWidth;
    *height = kDefaultFrameHeight;
    if (device && device->GetRenderMode().fbWidth && device->GetRenderMode().efbHeight) {
        *width = device->GetRenderMode().fbWidth;
        *height = device->GetRenderMode().efbHeight;
    }
}

// Copies a frame-buffer rectangle into the texture, the texture locked around the copy
// and the pixel pipeline drained before it (GrabScreen waits after it).
bool Grab(CRenderDevice* device, ITexture2d* texture, u32 left, u32 top, u32 width, u32 height) {
    SLockedRect rect = {0, nullptr};
    texture->LockSurface(&rect, eTEXTURELOCK_DISCARD, 0, 0);
    GXPixModeSync();
    const bool grabbed = device->GrabScreen(texture, left, top, width, height);
    texture->UnlockSurface(0, 0);
    return grabbed;
}

}  // namespace

NOX_LoadingHandler::NOX_LoadingHandler()
    : m_pGrabTexture(nullptr),
      m_uiCurrentIcon(0),
      m_ullTicksPerSecond(OS_BUS_CLOCK / 4),
      m_ullStartTick(static_cast<u64>(OSGetTime())),
      m_ullLastAdvance(0),
      m_pHomeIconTexture(nullptr),
      m_pHomeBackgroundTexture(nullptr),
      m_iHomeState(HOME_IDLE),
      m_ullPreviousUpdate(0),
      m_iHomeIconPos(30),
      m_iHomeAlpha(255),
      m_fHomeTime(0.0f),
      m_auiGrab{0, 0, 0, 0},
      m_bGrabbed(false),
      m_afView{0.0f, 0.0f, static_cast<float>(kDefaultFrameWidth), static_cast<float>(kDefaultFrameHeight)},
      m_aiProbe{-1, -1, -1, -1},
      m_uiRendered(0) {
    std::memset(m_afPositions, 0, sizeof m_afPositions);
    std::memset(m_afTexCoords, 0, sizeof m_afTexCoords);
    std::memset(m_aSamples, 0, sizeof m_aSamples);
}

NOX_LoadingHandler::~NOX_LoadingHandler() { ReleaseTextures(); }

void NOX_LoadingHandler::ReleaseTextures() {
    if (m_pGrabTexture) Release(m_pGrabTexture);
    if (m_pHomeBackgroundTexture) Release(m_pHomeBackgroundTexture);
    if (m_pHomeIconTexture) Release(m_pHomeIconTexture);
    m_pGrabTexture = m_pHomeBackgroundTexture = m_pHomeIconTexture = nullptr;
    m_bGrabbed = false;
}

u64 NOX_LoadingHandler::Now() const {
    // The whole 64-bit time base: the 32-bit counter would wrap after 70 s of loading.
    const u64 elapsed = static_cast<u64>(OSGetTime()) - m_ullStartTick;
    return static_cast<u64>(static_cast<double>(elapsed) * 1000000.0 / static_cast<double>(m_ullTicksPerSecond));
}

ITexture2d* NOX_LoadingHandler::MakeTexture(u32 width, u32 height) {
    ITexture* texture = CTextureManager::Create(CWIITexture2d::kClassId);
    ITexture2d* texture2d = static_cast<ITexture2d*>(texture);
    if (texture2d && texture2d->Initialize(width, height, 1, eTEXTUREFORMAT_A8R8G8B8, ePALETTEFORMAT_NONE,
                                           eTEXTUREMEMPOOL_SYSTEM, 0, 0, eMultisampleType_None) == 1) {
        return texture2d;
    }
    if (texture) Release(texture);
    return nullptr;
}

void NOX_LoadingHandler::LoadHomeIcon() {
    ITexture* texture = CTextureManager::Create(CWIITexture2d::kClassId);
    m_pHomeIconTexture = static_cast<ITexture2d*>(texture);
    if (!m_pHomeIconTexture) return;
    // The icon is a plain file of the disc, never in an archive. A missing one is not
    // reported: the notice then draws an empty picture.
    const CEnFile::EAccessPriority saved = CEnFile::GetAccessPriority();
    CEnFile::SetAccessPriority(CEnFile::eAP_FileOnly);
    m_pHomeIconTexture->InitializeFromFile(GString(kHomeIconFile), GString("homeBtnIcon"), 0, eTEXTUREMEMPOOL_SYSTEM,
                                           0);
    CEnFile::SetAccessPriority(saved);
}

void NOX_LoadingHandler::InitAndGrabQuad(S_LOADINGCB cb) {
    CRenderDevice* device = g_pFirstHardwareRenderDevice;
    u32 frameWidth, frameHeight;
    FrameSize(device, &frameWidth, &frameHeight);
    // The menus' 2D viewport: the screen the player draws on, in pixels.
    const float screenWidth = CQW_ZPlayerCfg::s_vScreenSize.x, screenHeight = CQW_ZPlayerCfg::s_vScreenSize.y;
    m_afView[0] = 0.0f;
    m_afView[1] = 0.0f;
    m_afView[2] = screenWidth > 0.0f ? screenWidth : static_cast<float>(frameWidth);
    m_afView[3] = screenHeight > 0.0f ? screenHeight : static_cast<float>(frameHeight);

    // The rectangle the corners span, whatever their order (a mirrored or turned shape
    // gives its corners in another order), clipped to the frame buffer.
    const u32 minX = *std::min_element(cb.x, cb.x + 4), maxX = *std::max_element(cb.x, cb.x + 4);
    const u32 minY = *std::min_element(cb.y, cb.y + 4), maxY = *std::max_element(cb.y, cb.y + 4);
    u32 left = (minX + 1u) & ~1u, top = (minY + 1u) & ~1u;
    u32 width = (maxX - minX) & ~1u, height = (maxY - minY) & ~1u;
    if (left >= frameWidth || top >= frameHeight) {
        width = height = 0;
    } else {
        width = std::min(width, frameWidth - left);
        height = std::min(height, frameHeight - top);
    }
    m_bGrabbed = false;
    m_auiGrab[0] = left;
    m_auiGrab[1] = top;
    m_auiGrab[2] = m_auiGrab[3] = 0;
    if (device && width && height) {
        // A texture smaller than the rectangle is made anew: the copy stays inside it.
        if (m_pGrabTexture && (m_pGrabTexture->GetWidth(0) < width || m_pGrabTexture->GetHeight(0) < height))
            Release(m_pGrabTexture);
        if (!m_pGrabTexture) m_pGrabTexture = MakeTexture(width, height);
        if (m_pGrabTexture) m_bGrabbed = Grab(device, m_pGrabTexture, left, top, width, height);
        if (m_bGrabbed) {
            m_auiGrab[2] = width;
            m_auiGrab[3] = height;
        }
    }

    if (!m_pHomeIconTexture) LoadHomeIcon();
    const u32 iconWidth = m_pHomeIconTexture ? m_pHomeIconTexture->GetWidth(0) : 0;
    const u32 iconHeight = m_pHomeIconTexture ? m_pHomeIconTexture->GetHeight(0) : 0;
    if (!m_pHomeBackgroundTexture && iconWidth && iconHeight)
        m_pHomeBackgroundTexture = MakeTexture(iconWidth, iconHeight);
    const u32 at = static_cast<u32>(m_iHomeIconPos);
    if (device && m_pHomeBackgroundTexture && at < frameWidth && at < frameHeight) {
        Grab(device, m_pHomeBackgroundTexture, at, at, std::min(iconWidth, frameWidth - at),
             std::min(iconHeight, frameHeight - at));
    }

    // Each loading picture starts its own time base. The handler lives for the program,
    // and a base taken long before (or on a clock that has since been started again) makes
    // the elapsed time wrap or lose its microseconds in the conversion.
    m_uiCurrentIcon = 0;
    m_ullStartTick = static_cast<u64>(OSGetTime());
    m_ullLastAdvance = Now();
    m_ullPreviousUpdate = m_ullLastAdvance;
    m_iHomeState = HOME_IDLE;
    m_fHomeTime = 0.0f;
}

void NOX_LoadingHandler::GetGrabRect(u32* left, u32* top, u32* width, u32* height) const {
    if (left) *left = m_auiGrab[0];
    if (top) *top = m_auiGrab[1];
    if (width) *width = m_auiGrab[2];
    if (height) *height = m_auiGrab[3];
}

void NOX_LoadingHandler::SetFullPos(const S_LOADINGCB* cbs) {
    for (int i = 0; i < kIcons; ++i) {
        for (int v = 0; v < kVerticesPerQuad; ++v) {
            const int corner = kQuadCorners[v];
            m_afPositions[i][v][0] = static_cast<float>(cbs[i].x[corner]);
            m_afPositions[i][v][1] = static_cast<float>(cbs[i].y[corner]);
            m_afPositions[i][v][2] = kDepth;
            m_afTexCoords[i][v][0] = kCornerTexCoords[corner][0];
            m_afTexCoords[i][v][1] = kCornerTexCoords[corner][1];
        }
    }
}

bool NOX_LoadingHandler::HomeButtonIsPressed() {
    for (s32 chan = 0; chan < 4; ++chan) {
        u32 type = 0;
        m_aiProbe[chan] = WPADProbe(chan, &type);
        if (m_aiProbe[chan] != WPAD_ERR_NONE) continue;
        const s32 read = KPADRead(chan, m_aSamples[chan], KPAD_MAX_READ_BUFS);
        if (read > 0 && (m_aSamples[chan][0].hold & WPAD_BUTTON_HOME)) return true;
    }
    return false;
}

void NOX_LoadingHandler::Update() {
    const u64 now = Now();
    if (now - m_ullLastAdvance > kAdvanceMicroseconds) {
        if (++m_uiCurrentIcon >= static_cast<u32>(kIcons)) m_uiCurrentIcon = 0;
        m_ullLastAdvance = now;
    }
    const float dt = static_cast<float>(static_cast<double>(now - m_ullPreviousUpdate) / 1000000.0);
    switch (m_iHomeState) {
        case HOME_IDLE:
            if (HomeButtonIsPressed()) {
                m_iHomeState = HOME_FADING_IN;
                m_fHomeTime = 0.0f;
                m_iHomeAlpha = 0;
            }
            break;
        case HOME_FADING_IN:
            m_fHomeTime += dt;
            if (m_fHomeTime > kFadeSeconds) {
                m_iHomeState = HOME_SHOWN;
                m_fHomeTime = 0.0f;
                m_iHomeAlpha = 255;
            } else {
                m_iHomeAlpha = std::min(255, static_cast<s32>(255.0f * m_fHomeTime / kFadeSeconds));
            }
            break;
        case HOME_SHOWN:
            m_iHomeAlpha = 255;
            m_fHomeTime += dt;
            if (m_fHomeTime > kShownSeconds) {
                m_iHomeState = HOME_FADING_OUT;
                m_fHomeTime = 0.0f;
            }
            break;
        case HOME_FADING_OUT:
            m_fHomeTime += dt;
            if (m_fHomeTime > kFadeSeconds) {
                m_iHomeState = HOME_IDLE;
                m_fHomeTime = 0.0f;
            } else {
                m_iHomeAlpha = std::max(0, 255 - static_cast<s32>(255.0f * m_fHomeTime / kFadeSeconds));
            }
            break;
        default:
            break;
    }
    m_ullPreviousUpdate = now;
}

void NOX_LoadingHandler::DrawQuad(const float (*positions)[3], const float (*texCoords)[2]) const {
    GXBegin(GX_TRIANGLES, GX_VTXFMT0, kVerticesPerQuad);
    for (int v = 0; v < kVerticesPerQuad; ++v) {
        GXPosition3f32(positions[v][0], positions[v][1], positions[v][2]);
        GXTexCoord2f32(texCoords[v][0], texCoords[v][1]);
    }
    GXEnd();
}

void NOX_LoadingHandler::DrawHomeQuad(ITexture2d* texture, u8 alpha) const {
    const float x0 = static_cast<float>(m_iHomeIconPos), y0 = x0;
    const float x1 = x0 + static_cast<float>(m_pHomeIconTexture->GetWidth(0));
    const float y1 = y0 + static_cast<float>(m_pHomeIconTexture->GetHeight(0));
    WIIBindTexture(texture, GX_TEXMAP0);
    GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, alpha});
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 4);
    GXPosition3f32(x0, y0, kDepth);
    GXTexCoord2f32(0.0f, 0.0f);
    GXPosition3f32(x1, y0, kDepth);
    GXTexCoord2f32(1.0f, 0.0f);
    GXPosition3f32(x0, y1, kDepth);
    GXTexCoord2f32(0.0f, 1.0f);
    GXPosition3f32(x1, y1, kDepth);
    GXTexCoord2f32(1.0f, 1.0f);
    GXEnd();
}

void NOX_LoadingHandler::Render(bool (*stop)()) {
    CRenderDevice* device = g_pFirstHardwareRenderDevice;
    // Another thread's frame is on its way: this tick draws nothing. Otherwise the device
    // is this thread's (and so the graphics processor) until Present.
    if (!device || device->IsBusy() || !device->TryClaim()) return;
    // What the caller looked at before may have changed while the device was another
    // thread's: asked again now that no other frame can begin.
    if (stop && stop()) {
        OSLockMutex(device->GetDeviceLock());
        device->SetBusy(false);
        OSUnlockMutex(device->GetDeviceLock());
        return;
    }
    device->SetInScene(true);

    // The view looks down -z from the origin; the projection spans the menus' 2D screen.
    const Point3d eye = {0.0f, 0.0f, 0.0f};
    const Vec up = {0.0f, 1.0f, 0.0f};
    const Point3d target = {0.0f, 0.0f, -100.0f};
    Mtx view;
    C_MTXLookAt(view, &eye, &up, &target);
    GXLoadPosMtxImm(view, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    Mtx44 projection;
    C_MTXOrtho(projection, m_afView[1], m_afView[3], m_afView[0], m_afView[2], 1.0f, 1000.0f);
    GXSetProjection(projection, GX_ORTHOGRAPHIC);
    u32 frameWidth, frameHeight;
    FrameSize(device, &frameWidth, &frameHeight);
    GXSetViewport(0.0f, 0.0f, static_cast<f32>(frameWidth), static_cast<f32>(frameHeight), 0.0f, 1.0f);
    GXSetScissor(0, 0, frameWidth, frameHeight);

    GXInvalidateVtxCache();
    GXInvalidateTexAll();
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
    GXSetNumTevStages(1);
    GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP0, GX_TEV_SWAP0);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    GXSetCullMode(GX_CULL_NONE);
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    GXSetColorUpdate(GX_TRUE);

    // 1. The icons that do not show the picture, in the fill colour.
    GXSetChanMatColor(GX_COLOR0A0, GXColor{c.r, c.g, c.b, c.a});
    GXSetNumTexGens(0);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    for (u32 i = 0; i < static_cast<u32>(kIcons); ++i) {
        if (i != m_uiCurrentIcon) DrawQuad(m_afPositions[i], m_afTexCoords[i]);
    }

    // 2. The current icon shows the grabbed picture.
    GXSetNumTexGens(1);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    if (m_bGrabbed && m_pGrabTexture && m_uiCurrentIcon < static_cast<u32>(kIcons)) {
        WIIBindTexture(m_pGrabTexture, GX_TEXMAP0);
        DrawQuad(m_afPositions[m_uiCurrentIcon], m_afTexCoords[m_uiCurrentIcon]);
    }

    // 3. What lay under the HOME icon, which erases the last one; 4. the icon over it.
    const bool homeIcon = m_pHomeIconTexture && m_pHomeIconTexture->GetWidth(0) && m_pHomeIconTexture->GetHeight(0);
    if (homeIcon && m_pHomeBackgroundTexture) DrawHomeQuad(m_pHomeBackgroundTexture, 255);
    if (homeIcon && m_iHomeState != HOME_IDLE) {
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
        GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
        DrawHomeQuad(m_pHomeIconTexture, static_cast<u8>(std::max(0, std::min(255, m_iHomeAlpha))));
    }

    // Shown as it is: the rest of the screen keeps the frozen frame.
    GXSetColorUpdate(GX_TRUE);
    device->ResetDrawCaches();
    device->InvalidateRenderStates();
    device->SetInScene(false);
    device->SetClearFlags(0);
    device->Present(ePresentParam(ePRESENT_NOWAIT));
    ++m_uiRendered;
}

}  // namespace NOX
