/*
 * Builds directional lights, kind 0, switched on, with a white ambient colour and the other two
 * colours at grey 196 with full alpha.
 */
#include "Engine/CDirectionalLight.h"

#include "Core/NoxNew.h"

namespace NOX {

CDirectionalLight::CDirectionalLight()
    : m_uiKind(0),
      m_uiWord(7),
      m_AmbientColor(255, 255, 255, 255),
      m_LightColor(196, 196, 196, 255),
      m_ThirdColor(196, 196, 196, 255),
      m_fValue(1.0f),
      m_ucEnabled(1),
      m_aucPad{0, 0, 0} {}

CObject3d* CDirectionalLight::Create() { return NOX_NEW CDirectionalLight; }

}  // namespace NOX
