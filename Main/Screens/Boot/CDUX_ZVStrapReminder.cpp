/*
 * Shows two alternating pictures in the console's language for a limited time, over the menu
 * movie's camera. The constructor loads a sprite and an archive memory per picture and narrows the
 * system listener's mask; the destructor undoes both. The frame runs two countdowns, one for the
 * screen and one for the current picture, and drawing uses whichever picture the frame left
 * selected. Drawing also changes the shared menu camera, whose frustum is saved on the first draw
 * and put back at the end.
 */
#include "Main/Screens/Boot/CDUX_ZVStrapReminder.h"

#include <cstdio>

#include "Core/TSingleton.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Render/CWIIDisplayBuffer.h"
#include "Engine/Render/ITexture2d.h"
#include "Engine/System/CWIISystemListener.h"
#include "GameLib/Base/CArchiveMemory.h"
#include "GameLib/World/NOX_Sprite.h"
#include "Main/Screens/Boot/BootSupport.h"
#include "Platform/SC/SC.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Player/CQW_Z2dManager.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"

namespace {

// Slack for float countdowns, which rarely land exactly on their limits.
constexpr float kEpsilon = 0.001f;

NOX::CCamera* MenuCamera() {
    return CQW_Z2dManager::m_poThis ? CQW_Z2dManager::m_poThis->GetCurrentCamera() : nullptr;
}

// The engine's listener; a screen never makes one.
NOX::CWIISystemListener* SystemListener() {
    typedef NOX::TSingleton<NOX::CWIISystemListener> Holder;
    // The slot is looked at first, so GetInstance is reached only when a listener exists and has
    // not been released.
    return Holder::PeekSlot() && !Holder::IsReleased() ? Holder::GetInstance() : nullptr;
}

}  // namespace

// Codes without a case of their own fall back to the English pictures, so there is always a name
// to load.
const char* CDUX_ZVStrapReminder::LanguageSuffix(unsigned int language) {
    switch (language) {
        case 3:
            return "_French";
        case 4:
            return "_Spanish_US";
        default:
            return "_English";
    }
}

CDUX_ZVStrapReminder::CDUX_ZVStrapReminder(CQW_ZFlashFile* file, int*)
    : CDUX_ZView(file, nullptr),
      m_fTimeLeft(20.0f),
      m_fPictureTimeLeft(5.0f),
      m_bSkipAllowed(true),
      m_fPicturePeriod(5.0f),
      m_fDisplayTime(20.0f),
      m_fMinimumTime(1.0f),
      m_bCameraSaved(false),
      // The same pictures serve every video mode.
      m_sFolder("GfxPak\\NTSC\\"),
      m_aszPictureNames(),
      m_apoMemories(),
      m_iCurrentPicture(0),
      m_apoSprites(),
      m_oSavedFrustum(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f),
      m_uiSavedSystemMask(0) {
    const char* suffix = LanguageSuffix(SCGetLanguage());
    for (int i = 0; i < kPictures; ++i) {
        // For language 3 the names are "StrapA_French" and "StrapB_French"; a name longer than
        // kNameSize would be cut short.
        std::snprintf(m_aszPictureNames[i], kNameSize, "Strap%c%s", 'A' + i, suffix);
        m_apoMemories[i] = NOX::CArchiveMemory::Create();
        m_apoSprites[i] = static_cast<NOX::NOX_Sprite*>(NOX::NOX_Sprite::Create());
        NOX::NOX_Sprite* sprite = m_apoSprites[i];
        if (!sprite) continue;
        if (const NOX::CCamera* camera = sprite->GetCamera()) {
            const NOX::SFrustumParams& f = camera->GetFrustumParams();
            // The middle of the camera's frustum: with left 0 and right 640, 640 + (0 - 640) * 0.5
            // = 320.
            sprite->SetPos(static_cast<int>(f.right + (f.left - f.right) * 0.5f),
                           static_cast<int>(f.top + (f.bottom - f.top) * 0.5f));
        }
        // A picture that does not load leaves the sprite without texture: PreDraw then
        // draws nothing for it.
        sprite->ImportSerialisedTexture(m_apoMemories[i], NOX::GString(m_aszPictureNames[i]), m_sFolder);
    }
    if (NOX::CWIISystemListener* listener = SystemListener()) {
        // Read before the change below, because the destructor hands this value back.
        m_uiSavedSystemMask = listener->GetEnabled();
        // Sets every bit of the mask except the HOME button's.
        listener->SetEnabled(~static_cast<u32>(NOX::CWIISystemListener::ENABLE_HOME_BUTTON));
    }
}

CDUX_ZVStrapReminder::~CDUX_ZVStrapReminder() {
    if (NOX::CWIISystemListener* listener = SystemListener()) listener->SetEnabled(m_uiSavedSystemMask);
    for (int i = 0; i < kPictures; ++i) {
        // The sprite goes before the archive memory its texture was imported from.
        NOX::Release(m_apoSprites[i]);
        // The device may still draw from the picture this frame: the engine frees it at
        // the next frame's start.
        NOX::CArchiveMemory::HandBack(m_apoMemories[i]);
        m_apoMemories[i] = nullptr;
    }
    // If PreDraw never had a camera, nothing was saved, and the zero frustum from the constructor
    // must not be applied.
    if (m_bCameraSaved) {
        if (NOX::CCamera* camera = MenuCamera()) camera->SetFrustumParams(m_oSavedFrustum);
    }
}

bool CDUX_ZVStrapReminder::CommandFilter(const SInputMessage* msg) {
    // With 20 seconds in total and a minimum of 1, skipping opens once 19.001 or less is left. The
    // message itself is not looked at, so whatever arrives after that moment ends the screen.
    if (m_bSkipAllowed && m_fTimeLeft <= m_fDisplayTime - m_fMinimumTime + kEpsilon) {
        BootScreens::QueueOnce(m_poFile, "PROCEED");
        return false;
    }
    return CDUX_ZView::CommandFilter(msg);
}

void CDUX_ZVStrapReminder::Frame(float dt) {
    const CQW_ZNavigationMng* navigation = m_poFile ? m_poFile->GetNavigationMng() : nullptr;
    // Stops both countdowns and the base frame while navigation is locked or an exit is waiting,
    // so time spent locked does not shorten the display.
    if ((navigation && navigation->IsLocked()) || BootScreens::HasPendingTransition(m_poFile)) return;
    if (m_fTimeLeft >= -kEpsilon) {
        m_fTimeLeft -= dt;
        if (m_fTimeLeft < 0.0f) {
            BootScreens::QueueOnce(m_poFile, "PROCEED");
            // Marks the countdown as finished: -1 lies below -kEpsilon, so the block is not
            // entered again. With 0.01 left, a step of 0.016 gives -0.006, and the exit is queued
            // once.
            m_fTimeLeft = -1.0f;
            // Also stops the picture change, so the current picture stays up while the screen
            // leaves.
            m_fPictureTimeLeft = -1.0f;
        }
    }
    if (m_fPictureTimeLeft >= -kEpsilon) {
        m_fPictureTimeLeft -= dt;
        if (m_fPictureTimeLeft < -kEpsilon) {
            // Starts a full period again instead of carrying the overshoot over.
            m_fPictureTimeLeft = m_fPicturePeriod;
            // Switches between 0 and 1, which holds for exactly two pictures.
            m_iCurrentPicture = 1 - m_iCurrentPicture;
        }
    }
    CDUX_ZView::Frame(dt);
}

bool CDUX_ZVStrapReminder::PreDraw(float) {
    NOX::CCamera* camera = MenuCamera();
    if (camera) {
        // Saved once only: on later draws the camera already carries the frustum set below, and
        // saving that would lose the menu's own.
        if (!m_bCameraSaved) {
            m_oSavedFrustum = camera->GetFrustumParams();
            m_oSavedMatrix = camera->GetLocalMatrix();
            m_bCameraSaved = true;
        }
        // The movie's band from y 20 to 448 fills the screen.
        camera->SetFrustumParams(NOX::SFrustumParams(m_oSavedFrustum.right, m_oSavedFrustum.left, 20.0f, 448.0f,
                                                     m_oSavedFrustum.fNear, m_oSavedFrustum.fFar));
    }
    NOX::CRenderDevice* device = NOX::g_pFirstHardwareRenderDevice;
    NOX::NOX_Sprite* sprite = m_apoSprites[m_iCurrentPicture];
    NOX::ITexture* texture = sprite ? sprite->GetTexture() : nullptr;
    // The camera has been changed by this point even when there is nothing to draw.
    if (!device || !texture) return true;
    NOX::CRenderDeviceStateContext states(device);
    // Remembers whether the push succeeded, so that the pop at the end runs only to match it.
    const bool pushed = device->IsInScene() && device->PushRenderStates(states) == 1;
    // Set after the push, so the pop can take them back: no culling, no depth test or write, plain
    // alpha blending, no lighting.
    device->SetRenderState(NOX::eRSM_CULLMODE, NOX::RenderStateValue(NOX::eCULL_NONE));
    device->SetRenderState(NOX::eRSPT_ZENABLE, NOX::RenderStateValue(0));
    device->SetRenderState(NOX::eRSPT_ZWRITEENABLE, NOX::RenderStateValue(0));
    device->SetRenderState(NOX::eRSB_BLENDENABLE, NOX::RenderStateValue(1));
    device->SetRenderState(NOX::eRSB_SRCBLEND, NOX::RenderStateValue(NOX::eBLEND_SRCALPHA));
    device->SetRenderState(NOX::eRSB_DESTBLEND, NOX::RenderStateValue(NOX::eBLEND_INVSRCALPHA));
    device->SetRenderState(NOX::eRSPT_ALPHATESTENABLE, NOX::RenderStateValue(0));
    device->SetRenderState(NOX::eRSM_LIGHTING, NOX::RenderStateValue(0));
    // The type test is what allows the static_cast to ITexture2d below.
    if (texture->GetType() == NOX::eTEXTURETYPE_2D) {
        NOX::CWIIDisplayBuffer* buffer = device->GetBackDisplayBuffer();
        const u32 width = buffer ? buffer->GetWidth(0) : 0, height = buffer ? buffer->GetHeight(0) : 0;
        // Stretches the whole texture over the whole back buffer; without a buffer the target size
        // is 0 by 0.
        device->BlitBuffer(nullptr, static_cast<NOX::ITexture2d*>(texture), 0, 0, width, height, 0, 0,
                           texture->GetWidth(0), texture->GetHeight(0), 255, 255, 255, 255, NOX::eBLEND_SRCALPHA,
                           NOX::eBLEND_INVSRCALPHA);
    }
    sprite->BeforeRender(camera, device);
    // Drawn with the sprite's own camera, while the calls before and after it get the menu camera,
    // which may be null.
    sprite->Render(states, sprite->GetCamera(), 0);
    sprite->AfterRender(camera, device);
    if (pushed) device->PopRenderStates(states);
    return true;
}
