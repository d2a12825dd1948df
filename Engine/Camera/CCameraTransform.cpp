/*
 * Binds a controller to an input action map and turns raw action values into zoom steps, drag
 * amounts and drag axes for derived controllers. Initialize has to find a map first; until then
 * each action reads as 0. The readers go through FindAction, which looks actions up by name hash.
 */
#include "Engine/Camera/CCameraTransform.h"

#include "Core/GVector3.h"
#include "Core/Hash64.h"

namespace NOX {

const char* const CCameraTransform::kDefaultActionMapName = "CameraTransformActions";

namespace {

// The player and the controller the camera maps are bound for.
constexpr int kCameraPlayer = 0;
constexpr int kCameraController = 0;

}  // namespace

CCameraTransform::CCameraTransform()
    : m_iActionMapId(-1),
      m_bActive(false),
      m_bChanged(false),
      m_bNeedsUpdate(false),
      m_uiModeMask(0xFF),
      m_uiDragAxis(DRAG_NONE) {}

bool CCameraTransform::Initialize(CInputManager& input, const GString& file, const char* mapName) {
    m_sActionMapName = mapName ? mapName : kDefaultActionMapName;
    const char* name = m_sActionMapName.c_str();
    m_iActionMapId = input.FindActionMap(name, kCameraPlayer);
    if (m_iActionMapId >= 0) return true;
    const bool loaded = input.LoadActionMap(file.c_str(), name, kCameraController, kCameraPlayer);
    // Loading reports only success, so the id takes a second lookup.
    m_iActionMapId = input.FindActionMap(name, kCameraPlayer);
    return loaded;
}

void CCameraTransform::SetActive(bool active) {
    if (m_bActive == active) return;
    // Set before the callback, so OnActivationChanged already sees the new state.
    m_bActive = active;
    OnActivationChanged();
}

const CInputManager::Action* CCameraTransform::FindAction(const CInputManager& input, const char* name) const {
    if (m_iActionMapId < 0) return nullptr;
    return input.GetActionByHash(m_iActionMapId, Hash64(name));
}

int CCameraTransform::ActionValue(const CInputManager& input, const char* name) const {
    const CInputManager::Action* action = FindAction(input, name);
    return action ? action->m_iValue : 0;
}

int CCameraTransform::ZoomDirection(const CInputManager& input) const {
    // Integer division drops small values: 120 gives 2, -90 gives -1, and 59 gives 0, which lets
    // the zoom buttons decide. Zoom-in wins when both are engaged.
    int direction = ActionValue(input, "CAM_ZOOM") / 60;
    if (direction == 0 && IsEngaged(input, "CAM_ZOOMIN")) direction = 1;
    if (direction == 0 && IsEngaged(input, "CAM_ZOOMOUT")) direction = -1;
    return direction;
}

void CCameraTransform::DragMagnitude(const CInputManager& input, int& magnitude, int& sign) const {
    // Wide enough for the magnitude of any 32-bit value.
    const long long x = ActionValue(input, "MOUSE_DRAG_X");
    long long m = x < 0 ? -x : x;
    sign = x < 0 ? -1 : 1;
    const long long w = ActionValue(input, "MOUSE_DRAG_Y");
    if (w != 0) {
        const long long size = w < 0 ? -w : w;
        // X = -30 and Y = 50 give sign +1 and magnitude (30 + 50) / 2 = 40. On a tie X's sign
        // stays.
        if (m < size) sign = w < 0 ? -1 : 1;
        m = (m + size) / 2;
    }
    // The clamp matters for the most negative 32-bit value, whose magnitude does not fit an int.
    magnitude = static_cast<int>(m > 0x7FFFFFFFll ? 0x7FFFFFFFll : m);
}

bool CCameraTransform::DragAxisVector(const GVector3& x, const GVector3& y, const GVector3& z, GVector3& out) const {
    switch (m_uiDragAxis) {
    case DRAG_X: out = x; return true;
    case DRAG_Y: out = y; return true;
    case DRAG_Z: out = z; return true;
    // out is left unwritten here, so callers must check the result.
    default: return false;
    }
}

}  // namespace NOX
