/*
 * Builds ambient lights that start white and switched on, marked as kind 3, and hands them out as
 * CObject3d.
 */
#include "Engine/CAmbientLight.h"

#include "Core/NoxNew.h"

namespace NOX {

CAmbientLight::CAmbientLight()
    : m_uiKind(3),
      m_AmbientColor(255, 255, 255, 255),
      m_fValue(1.0f),
      m_ucEnabled(1),
      m_aucPad{0, 0, 0} {}

CObject3d* CAmbientLight::Create() { return NOX_NEW CAmbientLight; }

}  // namespace NOX
