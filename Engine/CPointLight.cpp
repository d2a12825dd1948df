/*
 * Builds point lights, kind 1, with the same colours as a directional light; of the three factors
 * K0 to K2 only K1 starts non-zero.
 */
#include "Engine/CPointLight.h"

#include "Core/NoxNew.h"

namespace NOX {

CPointLight::CPointLight()
    : m_uiKind(1),
      m_uiWord(7),
      m_AmbientColor(255, 255, 255, 255),
      m_LightColor(196, 196, 196, 255),
      m_ThirdColor(196, 196, 196, 255),
      m_fValue(1.0f),
      m_fK0(0.0f),
      m_fK1(1.0f),
      m_fK2(0.0f),
      m_ucEnabled(1),
      m_aucPad{0, 0, 0} {}

CObject3d* CPointLight::Create() { return NOX_NEW CPointLight; }

}  // namespace NOX
