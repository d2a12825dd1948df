// A camera controller: turns the values of named input actions into the motion of a
// controller-driven camera node (CCameraEX) once per frame. The controller is bound to
// one action map of the input manager (player 0) by Initialize; its owner calls Update
// every frame, which reads the actions and, when they ask for motion, calls FrameMove.
//
// An action is read by the 64-bit hash of its name from the bound map; its value v is 0
// while it is not engaged. A map without an action simply never engages it.
//
// Flags: active (set by the node that carries the controller; some controllers do nothing
// while it is clear), changed (the last Update produced motion), needs-update (the next
// Update places the camera even without input). Mode mask: bit value 1 translation, 2
// rotation, 8 zoom. Drag axis: 0 no mouse drag, 4 along or about X, 0x20 Y, 0x100 Z.
#pragma once
#include "Core/GString.h"
#include "Core/Object.h"
#include "Engine/Input/CInputManager.h"

namespace NOX {

class CCameraEX;
struct GVector3;

class CCameraTransform : public Object {
public:
    enum eModeMask : u32 {
        MODE_TRANSLATION = 1,
        MODE_ROTATION = 2,
        MODE_ZOOM = 8,
    };
    enum eDragAxis : u32 {
        DRAG_NONE = 0,
        DRAG_X = 0x4,
        DRAG_Y = 0x20,
        DRAG_Z = 0x100,
    };
    // The map bound when Initialize is given no name.
    static const char* const kDefaultActionMapName;

    // No map (id -1), the flags clear, mode mask 0xFF, no drag axis, one reference.
    CCameraTransform();
    ~CCameraTransform() override {}

    // Binds the map of that name (the default name for null) for player 0: the loaded
    // one when there is one, else loaded from file for controller 0 and player 0. True
    // when a map is bound; false, with id -1, when the file gives none.
    virtual bool Initialize(CInputManager& input, const GString& file, const char* mapName);
    // One frame of input for the node: true when it ran (also when the controller does
    // nothing while inactive), false without a node, its optical camera or a bound map.
    virtual bool Update(CCameraEX* camera, const CInputManager& input, float dt) = 0;
    // Applies the motion the last Update asked for.
    virtual void FrameMove(CCameraEX* camera, float dt) = 0;
    virtual void Reset() = 0;
    // Called when the active flag changes.
    virtual void OnActivationChanged() = 0;

    bool IsActive() const { return m_bActive; }
    // Sets or clears the active flag; a change calls OnActivationChanged.
    void SetActive(bool active);

    const GString& GetActionMapName() const { return m_sActionMapName; }
    int GetActionMapId() const { return m_iActionMapId; }
    bool HasChanged() const { return m_bChanged; }
    bool NeedsUpdate() const { return m_bNeedsUpdate; }
    u32 GetModeMask() const { return m_uiModeMask; }
    void SetModeMask(u32 mask) { m_uiModeMask = mask; }
    u32 GetDragAxis() const { return m_uiDragAxis; }
    void SetDragAxis(u32 axis) { m_uiDragAxis = axis; }

protected:
    // The action of the bound map, or null (no such action, or no map).
    const CInputManager::Action* FindAction(const CInputManager& input, const char* name) const;
    // Its value, 0 when it is missing.
    int ActionValue(const CInputManager& input, const char* name) const;
    // Present with a value other than 0.
    bool IsEngaged(const CInputManager& input, const char* name) const { return ActionValue(input, name) != 0; }
    // The optical zoom direction: CAM_ZOOM / 60 (towards zero), else +1 for CAM_ZOOMIN,
    // else -1 for CAM_ZOOMOUT, else 0.
    int ZoomDirection(const CInputManager& input) const;
    // The mouse drag: magnitude |MOUSE_DRAG_X| with its sign (+1 for none); an engaged
    // MOUSE_DRAG_Y w gives the sign of the larger of the two and the magnitude
    // (m + |w|) / 2.
    void DragMagnitude(const CInputManager& input, int& magnitude, int& sign) const;
    // The world axis of the drag axis (X, Y or Z of the matrix rows given), false for
    // none of the three values.
    bool DragAxisVector(const GVector3& x, const GVector3& y, const GVector3& z, GVector3& out) const;

    GString m_sActionMapName;
    s32 m_iActionMapId;
    bool m_bActive;
    bool m_bChanged;
    bool m_bNeedsUpdate;
    u32 m_uiModeMask;
    u32 m_uiDragAxis;
};

}  // namespace NOX
