/*
 * Draws the player's movies as a world of the engine: the registry makes the world by class id,
 * and the engine's call to Render produces one picture. Inside one scene Render saves the device's
 * states, sets its own, draws the external item and then the visible movies, and puts the states
 * back. The engine, the player and the external item are borrowed pointers that may be null;
 * without a player no movie is drawn. The pushed flag is shared by Render and the destructor, so
 * saved states are popped once, whichever gets there first.
 */
#include "QuibPlayer/Player/CQW_Z2dManager.h"

#include "Core/GMatrix.h"
#include "Core/NoxNew.h"
#include "Core/TRegistry.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Runtime/CEngine.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CRenderDeviceTargetContext.h"
#include "Engine/Render/RenderStates.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "QuibPlayer/Player/CQW_ZScreenCheck.h"
#include "Platform/VI/VI.h"
#include "QuibPlayer/Views/CQW_ZView.h"
#include "QuibPlayer/Player/IDrawable2D.h"

CQW_Z2dManager* CQW_Z2dManager::m_poThis = nullptr;

namespace {

// The player's static start: the engine can make drawing worlds by class id from the
// first line of the program on.
const bool s_bRegistered = (CQW_Z2dManager::Register(), true);

}  // namespace

CQW_Z2dManager::CQW_Z2dManager()
    : m_poEngine(nullptr), m_poPlayer(nullptr), m_poExternalDrawable(nullptr), m_oStateContext(nullptr),
      m_bStatesPushed(false) {}

CQW_Z2dManager* CQW_Z2dManager::Create() {
    m_poThis = NOX_NEW CQW_Z2dManager();
    return m_poThis;
}

NOX::CWorld* CQW_Z2dManager::CreateWorld() { return Create(); }

void CQW_Z2dManager::Register() {
    if (NOX::TRegistry<NOX::CWorld>* registry = NOX::TRegistry<NOX::CWorld>::GetInstance()) {
        registry->Register(kClassId, &CreateWorld);
    }
    (void)s_bRegistered;
}

CQW_Z2dManager::~CQW_Z2dManager() {
    m_poExternalDrawable = nullptr;
    // Only the current world clears the pointer: if A and then B were made, destroying A leaves it
    // on B.
    if (m_poThis == this) m_poThis = nullptr;
    // Destroyed while it draws: the device's states go back to what the world found.
    NOX::CRenderDevice* hardware = NOX::g_pFirstHardwareRenderDevice;
    if (m_bStatesPushed && hardware && hardware->IsInScene()) hardware->PopRenderStates(m_oStateContext);
    m_bStatesPushed = false;
}

void CQW_Z2dManager::SetExternalDrawableItem(IDrawable2D* item) {
    // The slot must be empty, so another item gets in only after RemoveExternalDrawableItem has
    // taken off the present one.
    if (!m_poExternalDrawable) m_poExternalDrawable = item;
}

void CQW_Z2dManager::RemoveExternalDrawableItem(const IDrawable2D* item) {
    if (item && m_poExternalDrawable == item) m_poExternalDrawable = nullptr;
}

int CQW_Z2dManager::Render(NOX::CRenderDevice* device, const float&, const float& dt) {
    // Without a device nothing is drawn, yet the result is 1 as for a drawn frame, so callers
    // can't tell the two apart.
    if (!device) return 1;
    {
        NOX::CRenderDeviceTargetContext targets(device);
        targets.ResetRenderTargets(3);
    }
    device->BeginScene(nullptr);
    // The camera and the world transform go to the engine's own device when it has one, otherwise
    // to the device passed in.
    NOX::CRenderDevice* engineDevice = m_poEngine && m_poEngine->GetRenderDevice() ? m_poEngine->GetRenderDevice() : device;
    NOX::CCamera* camera = GetCurrentCamera();
    if (camera) camera->BeginCameraUpdate(engineDevice);

    NOX::CRenderDevice* hardware = NOX::g_pFirstHardwareRenderDevice;
    if (hardware && hardware->IsInScene()) m_bStatesPushed = hardware->PushRenderStates(m_oStateContext) == 1;
    if (hardware) {
        // Flat, alpha-blended drawing: later movies and objects paint over earlier ones.
        hardware->SetRenderState(NOX::eRSM_CULLMODE, NOX::RenderStateValue(NOX::eCULL_NONE));
        hardware->SetRenderState(NOX::eRSPT_ZENABLE, NOX::RenderStateValue(0));
        hardware->SetRenderState(NOX::eRSPT_ZWRITEENABLE, NOX::RenderStateValue(0));
        hardware->SetRenderState(NOX::eRSB_BLENDENABLE, NOX::RenderStateValue(1));
        // Source alpha weighs the new colour against the picture so far: at alpha 0.25 a pixel
        // becomes a quarter new colour and three quarters old.
        hardware->SetRenderState(NOX::eRSB_SRCBLEND, NOX::RenderStateValue(NOX::eBLEND_SRCALPHA));
        hardware->SetRenderState(NOX::eRSB_DESTBLEND, NOX::RenderStateValue(NOX::eBLEND_INVSRCALPHA));
        hardware->SetRenderState(NOX::eRSPT_ALPHATESTENABLE, NOX::RenderStateValue(0));
        hardware->SetRenderState(NOX::eRSM_LIGHTING, NOX::RenderStateValue(0));
    }
    // A world matrix left by earlier drawing would otherwise move the movies.
    engineDevice->SetTransform(NOX::eTRANSFORM_WORLD, NOX::GMatrix(NOX::GMatrix::IdentityFlag));

    CQW_ZScreenCheck* check = CQW_ZScreenCheck::Active();
    if (check) check->BeginFrame(VIGetRetraceCount());
    if (m_poExternalDrawable) m_poExternalDrawable->Draw();
    CQW_ZFlashFile* movie = m_poPlayer ? m_poPlayer->GetFirstFile() : nullptr;
    while (movie) {
        // Taken before the views and the display list run, so the walk doesn't need this movie's
        // link afterwards.
        CQW_ZFlashFile* next = movie->GetNext();
        if (movie->IsVisible()) {
            // A movie without a view is drawn whenever it is visible; PostDraw follows
            // even when PreDraw held the drawing back.
            CQW_ZView* view = movie->GetView();
            const bool draw = view ? view->PreDraw(dt) : true;
            if (draw && movie->GetDisplayList()) movie->GetDisplayList()->Draw(dt);
            if (view) view->PostDraw(dt);
        }
        movie = next;
    }
    if (check) check->EndFrame();

    if (camera) camera->EndCameraUpdate();
    // This has to come before EndScene, since the pop is made only while the device is in a scene.
    if (m_bStatesPushed && hardware && hardware->IsInScene()) hardware->PopRenderStates(m_oStateContext);
    m_bStatesPushed = false;
    device->EndScene();
    return 1;
}
