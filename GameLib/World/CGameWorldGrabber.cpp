// The race world's free camera: made at the first update that finds a viewport camera,
// updated at the start of every update; no pass draws from it.
#include "Core/NoxNew.h"
#include "Engine/Runtime/CEngine.h"
#include "GameLib/World/CEnGrabber.h"
#include "GameLib/World/CGameWorld.h"

namespace NOX {

void CGameWorld::InitEnGrabber() {
    if (m_poEnGrabber || !g_pEngine) return;
    CEnGrabber* grabber = NOX_NEW CEnGrabber(*g_pEngine->GetInputManager(), GetCurrentCamera());
    if (grabber && !grabber->IsValid()) {
        NOX_SAFE_DELETE(grabber);
    }
    m_poEnGrabber = grabber;
}

void CGameWorld::UpdateEnGrabber(float dt) {
    if (m_poEnGrabber && GetCurrentCamera()) m_poEnGrabber->Update(GetCurrentCamera(), dt);
    m_bEnGrabberActive = m_poEnGrabber && m_poEnGrabber->IsActive();
}

}  // namespace NOX
