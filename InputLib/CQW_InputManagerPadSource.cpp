/*
 * Answers the virtual pad's questions about a device in two steps: m_aiController turns the device
 * into an engine controller, then the engine's manager is asked about that controller. IsConnected
 * is the gate for readings, since it covers a missing manager, a device without a controller and
 * an unplugged controller. Key types come from the code alone, so they can be asked for while
 * nothing is connected.
 */
#include "InputLib/CQW_InputManagerPadSource.h"

#include "Engine/Input/CInputManager.h"
#include "Engine/Input/InputTypes.h"

CQW_InputManagerPadSource::CQW_InputManagerPadSource(NOX::CInputManager* manager) : m_poManager(manager) {
    for (int d = 0; d < kControllerCount; ++d) m_aiController[d] = d;
}

bool CQW_InputManagerPadSource::SetController(int device, int controller) {
    if (device < 0 || device >= kControllerCount || controller < -1 || controller > 7) return false;
    m_aiController[device] = controller;
    return true;
}

int CQW_InputManagerPadSource::GetController(int device) const {
    // A device out of range gives the same -1 as a device set to no controller, so callers need
    // one test.
    return device >= 0 && device < kControllerCount ? m_aiController[device] : -1;
}

void CQW_InputManagerPadSource::Update(float) {}

bool CQW_InputManagerPadSource::IsConnected(int device) const {
    const int controller = GetController(device);
    return m_poManager && controller >= 0 && m_poManager->IsControllerConnected(controller);
}

float CQW_InputManagerPadSource::GetKeyValue(int device, int key) const {
    // IsConnected also proves m_poManager is not null, so this test must stay ahead of the read
    // below.
    if (KeyTypeOf(key) == eKEY_NONE || !IsConnected(device)) return 0.0f;
    return static_cast<float>(m_poManager->GetControllerValue(GetController(device), key)) / 127.0f;
}

int CQW_InputManagerPadSource::GetKeyType(int device, int key) const {
    return device >= 0 && device < kControllerCount ? KeyTypeOf(key) : eKEY_NONE;
}

int CQW_InputManagerPadSource::KeyTypeOf(int code) {
    using namespace NOX;
    // The upper bound is exclusive because INPUT_JOY_BUTT_0_A opens a range that counts as axes
    // further down.
    if (code >= INPUT_JOY_POV_FORWARD && code < INPUT_JOY_BUTT_0_A) return eKEY_BUTTON;
    if (code >= INPUT_JOY_BUTT_MOTEHIT && code <= INPUT_JOY_BUTT_SIMPLENUNCHIT) return eKEY_BUTTON;
    if (code >= INPUT_JOY_X && code <= INPUT_JOY_RZ) return eKEY_AXIS;
    if (code >= INPUT_JOY_BUTT_0_A && code <= INPUT_JOY_RZH) return eKEY_AXIS;
    if (code >= INPUT_JOY_ACCELMOTE_X && code <= INPUT_JOY_ACCELMOTE_ZDIRL) return eKEY_AXIS;
    if (code == INPUT_JOY_ACCELMOTE_XDIRH || code == INPUT_JOY_ACCELMOTE_XDIRL) return eKEY_AXIS;
    return eKEY_NONE;
}
