// The orbit controller, a trackball: while BUTTON_DOWN is held the cursor (SCREEN_X,
// SCREEN_Y) rolls a ball that fills a screen window, turning the view around a look-at
// point (or a target node's position); ZOOM changes the orbit radius and the optical
// zoom actions (CAM_ZOOM, CAM_ZOOMIN, CAM_ZOOMOUT) work as for the free-flight
// controller. It does nothing while it is not active; deactivation ends a drag.
//
// A drag starts on a frame with BUTTON_DOWN engaged and the cursor inside the window,
// and lasts until a frame in which BUTTON_DOWN is present with value 0. The turn is
// the one between the ball points where the drag started and where the cursor is,
// applied after the turn the view had when the drag started.
#pragma once
#include "Core/GMatrix.h"
#include "Core/GQuaternion.h"
#include "Core/GVector3.h"
#include "Engine/Camera/CCameraTransform.h"

namespace NOX {

class CObject3d;

class COrbitCameraTransform : public CCameraTransform {
public:
    // Window (0, 0, 800, 600), radius 0.9, no turn, zoom step 0.001, look-at point at the
    // origin, no target; the first Update places the camera.
    COrbitCameraTransform();

    bool Update(CCameraEX* camera, const CInputManager& input, float dt) override;
    // The optical camera looks at the look-at point from radius away, turned by the
    // inverse of the current turn; the node's translation is that offset (dt not used).
    void FrameMove(CCameraEX* camera, float dt) override;
    // No turn, no drag, radius 10; the next Update places the camera.
    void Reset() override;
    // A controller no longer active stops dragging.
    void OnActivationChanged() override;

    // The current turn as a matrix (row vectors).
    const GMatrix& GetRotationMatrix();
    const GQuaternion& GetCurrentRotation() const { return m_qCurrentRotation; }
    const GQuaternion& GetDownRotation() const { return m_qDownRotation; }
    bool IsDragging() const { return m_bDragging; }

    // The point of the ball under a cursor position: x and y from -1 to 1 across the
    // window (x growing to the left, y downwards), z on the unit sphere, or on its rim
    // (z = 0, (x, y) of length 1) outside it.
    GVector3 BallPoint(int x, int y) const;
    // The window mapped onto the ball; refused (false, nothing changed) below 2 x 2
    // pixels.
    bool SetWindow(int x, int y, int width, int height);
    float GetRadius() const { return m_fRadius; }
    void SetRadius(float radius) { m_fRadius = radius; }
    float GetZoomStep() const { return m_fZoomStep; }
    void SetZoomStep(float step) { m_fZoomStep = step; }
    const GVector3& GetLookAt() const { return m_vLookAt; }
    void SetLookAt(const GVector3& point) { m_vLookAt = point; }
    // The node whose world position the view turns around (not a counted reference: the
    // caller keeps it alive or clears it); null for the look-at point.
    void SetTarget(const CObject3d* target) { m_pTarget = target; }

private:
    int m_iWindowX;
    int m_iWindowY;
    int m_iWindowWidth;
    int m_iWindowHeight;
    float m_fRadius;
    GMatrix m_RotationMatrix;
    float m_fZoomStep;
    bool m_bDragging;
    GVector3 m_vDown;
    GVector3 m_vCurrent;
    GQuaternion m_qDownRotation;
    GQuaternion m_qCurrentRotation;
    int m_iCursorX;
    int m_iCursorY;
    GVector3 m_vLookAt;
    const CObject3d* m_pTarget;  // not counted
};

}  // namespace NOX
