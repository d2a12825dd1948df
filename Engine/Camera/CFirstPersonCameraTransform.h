// The first-person controller: the motion model of the first-person camera
// (Engine/Camera/FirstPersonMotion.h) driving a controller-driven camera node. Each Update reads
// the actions of the bound map and moves the node and its optical camera one step; it
// does not look at the active flag, the mode mask or the drag axis. There is no pitch
// inversion: the pitch sign is always +1.
#pragma once
#include "Engine/Camera/CCameraTransform.h"
#include "Engine/Camera/FirstPersonMotion.h"

namespace NOX {

class CFirstPersonCameraTransform : public CCameraTransform {
public:
    CFirstPersonCameraTransform() {}

    // False without a bound map, a node or its optical camera; else the actions, then
    // FrameMove, true.
    bool Update(CCameraEX* camera, const CInputManager& input, float dt) override;
    // The angles wrapped and turned into the view; the node's world position plus the
    // turned velocity; the node looks along the view, the optical camera takes its world
    // matrix; the velocity decays.
    void FrameMove(CCameraEX* camera, float dt) override;
    void Reset() override {}
    void OnActivationChanged() override {}

    SFirstPersonMotion& GetMotion() { return m_Motion; }
    const SFirstPersonMotion& GetMotion() const { return m_Motion; }

private:
    SFirstPersonMotion m_Motion;
};

}  // namespace NOX
