// A controller-driven camera: a scene node carrying an optical camera (a plain CCamera
// that supplies projection, viewport and zoom) and a transform controller
// (CCameraTransform) that moves the node and the optical camera from input actions.
// The node itself draws nothing and does nothing each frame: its owner calls the
// controller's Update with the node once per frame. It is ready when both parts are
// present.
//
// The kinds made by class id (CFirstPersonCameraEX, COrbitCameraEX, CPanCameraEX) build
// node, controller and optical camera in one step. The node keeps a reference of its own
// on the controller its kind built, so that taking the controller off (SetTransform
// with null) and putting it back never loses it.
#pragma once
#include "Engine/Scene/CObject3d.h"

namespace NOX {

class CCamera;
class CCameraTransform;

class CCameraEX : public CObject3d {
public:
    // No camera, no controller, not ready.
    CCameraEX();
    // The controller's reference goes, then the optical camera's, then the node's own
    // hold on the controller its kind built.
    ~CCameraEX() override;

    CCamera* GetOpticalCamera() const { return m_pOpticalCamera; }
    CCameraTransform* GetTransform() const { return m_pTransform; }
    bool IsReady() const { return m_bReady; }

    // A new optical camera (null allowed): the old one's optical zoom is reset before it
    // is given back. Does not activate the controller.
    virtual void SetOpticalCamera(CCamera* camera);
    // A new controller (null allowed): the old one is given back (not deactivated); once
    // camera and controller are both present the node is ready and the controller is
    // activated (OnActivationChanged when it was not active).
    virtual void SetTransform(CCameraTransform* transform);

    // The optical camera's zoom, 0 without one.
    float GetOpticalZoom() const;
    // Forwarded to the optical camera (never below 1); nothing without one.
    void SetOpticalZoom(float zoom);

    CCameraEX(const CCameraEX&) = delete;
    CCameraEX& operator=(const CCameraEX&) = delete;

protected:
    // What the kinds' Create do: the node takes the controller and an optical camera made
    // through the scene-node registry, each with the reference its creation gave, and
    // keeps a second reference on the controller as its own. Ready when both exist; the
    // controller is not activated and no map is bound.
    void Adopt(CCameraTransform* transform);

private:
    CCamera* m_pOpticalCamera;           // one reference
    CCameraTransform* m_pTransform;      // one reference
    bool m_bReady;
    CCameraTransform* m_pOwnTransform;   // one reference: the controller the kind built
};

}  // namespace NOX
