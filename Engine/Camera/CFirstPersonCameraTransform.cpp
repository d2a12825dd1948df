/*
 * Feeds the bound map's actions into the motion model and moves the node by the result; angles and
 * velocity persist in the model between updates, while the position is taken anew from the node.
 */
#include "Engine/Camera/CFirstPersonCameraTransform.h"

#include "Engine/Camera/CCamera.h"
#include "Engine/Camera/CCameraEX.h"

namespace NOX {

bool CFirstPersonCameraTransform::Update(CCameraEX* camera, const CInputManager& input, float dt) {
    if (m_iActionMapId < 0 || !camera || !camera->GetOpticalCamera()) return false;
    const float side = FirstPersonSide(camera->GetOpticalCamera()->GetCoordSystemType());
    m_Motion.ReadActions(input, m_iActionMapId, dt, side, 1.0f);
    FrameMove(camera, dt);
    return true;
}

void CFirstPersonCameraTransform::FrameMove(CCameraEX* camera, float dt) {
    if (!camera) return;
    GMatrix rotation;
    GVector3 up, forward;
    m_Motion.Turn(rotation, up, forward);
    // Read again each step, so a node that other code has moved goes on from its new place.
    m_Motion.vPosition = camera->GetWorldMatrix().GetTranslation();
    m_Motion.Advance(rotation, forward);
    camera->LookAtWorld(m_Motion.vPosition, m_Motion.vTarget, up);
    if (CCamera* optical = camera->GetOpticalCamera()) optical->SetLocalMatrix(camera->GetWorldMatrix());
    m_Motion.Decay(dt);
}

}  // namespace NOX
