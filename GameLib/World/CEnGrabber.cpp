/*
 * Flies a separate first-person camera and reads two buttons that act on it. The constructor makes
 * the camera and loads its action map; Update then counts down the delay, handles the buttons and
 * moves the camera, in that order. TakePlaceOf lines it up with another camera at construction and
 * at switching on. If the camera could not be made, Update does nothing.
 */
#include "GameLib/World/CEnGrabber.h"

#include "Core/GString.h"
#include "Core/Hash64.h"
#include "Engine/Camera/CFirstPersonCamera.h"
#include "Engine/Input/CInputManager.h"
#include "Platform/OS/OS.h"

namespace NOX {

const char* const CEnGrabber::kActionMapFile = "Data\\NOX_EnGrabberActionMap.xml";
const char* const CEnGrabber::kToggleAction = "TOGGLE_ENGRABBER";
const char* const CEnGrabber::kGrabAction = "GRAB_SCREEN";
GVector3 CEnGrabber::s_vVelocityScale(0.03f, 0.03f, 0.03f);
float CEnGrabber::s_fYawScale = 0.3f;
float CEnGrabber::s_fPitchScale = 0.3f;

CEnGrabber::CEnGrabber(CInputManager& input, const CCamera* current)
    : m_poCamera(CFirstPersonCamera::Create()),
      m_bActive(false),
      m_fInputDelay(-1.0f),
      m_bGrabRequested(false),
      m_uiCreationTime(static_cast<u64>(OSTicksToMicroseconds(OSGetTime()))),
      m_pInput(&input) {
    if (!m_poCamera) return;
    m_poCamera->Initialize(input, GString(kActionMapFile));
    if (current) TakePlaceOf(*current);
}

CEnGrabber::~CEnGrabber() { Release(m_poCamera); }

void CEnGrabber::TakePlaceOf(const CCamera& c) {
    c.Copy(*m_poCamera, nullptr);
    const GMatrix& local = c.GetLocalMatrix();
    const GVector3 eye = local.GetTranslation();
    m_poCamera->LookAt(eye, eye + local.GetZAxis(), local.GetYAxis());
}

bool CEnGrabber::IsPressed(int map, const char* action) const {
    const CInputManager::Action* a = m_pInput->GetActionByHash(map, Hash64(action));
    // Any nonzero value counts as pressed, for as long as the button is held, so only the delay
    // stops a held toggle from switching on every update.
    return a && a->m_iValue != 0;
}

void CEnGrabber::Update(const CCamera* c, float dt) {
    if (!m_poCamera) return;
    m_fInputDelay -= dt;
    const int map = m_pInput->FindActionMap(CFirstPersonCamera::kActionMapName, 0);
    // With steps of 0.25 after an accepted press the delay runs 0.75, 0.5, 0.25, 0, -0.25, so the
    // fifth update accepts again. It is tested once for both buttons, so switching on and grabbing
    // can happen in the same update.
    if (m_fInputDelay < 0.0f && map >= 0) {
        if (IsPressed(map, kToggleAction)) {
            m_bActive = !m_bActive;
            if (m_bActive && c) TakePlaceOf(*c);
            m_fInputDelay = kInputDelay;
        }
        if (m_bActive && IsPressed(map, kGrabAction)) {
            m_bGrabRequested = true;
            m_fInputDelay = kInputDelay;
        }
    }
    SFirstPersonMotion& motion = m_poCamera->GetMotion();
    // The static scales are copied in before each motion step, so a changed scale counts from the
    // next update.
    motion.fSpeedX = s_vVelocityScale.x;
    motion.fSpeedY = s_vVelocityScale.y;
    motion.fSpeedZ = s_vVelocityScale.z;
    motion.fYawSpeed = s_fYawScale;
    motion.fPitchSpeed = s_fPitchScale;
    m_poCamera->UpdateTransform(*m_pInput, dt);
}

}  // namespace NOX
