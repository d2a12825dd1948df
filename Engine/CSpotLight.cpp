/*
 * Builds spot lights, kind 2: a point light's defaults plus three cone values.
 */
#include "Engine/CSpotLight.h"

#include "Core/NoxNew.h"

namespace NOX {

// The cutoff of 0.8, read as a cosine, is an angle of about 36.9 degrees.
CSpotLight::CSpotLight()
    : m_uiKind(2),
      m_uiWord(7),
      m_AmbientColor(255, 255, 255, 255),
      m_LightColor(196, 196, 196, 255),
      m_ThirdColor(196, 196, 196, 255),
      m_fValue(1.0f),
      m_fK0(0.0f),
      m_fK1(1.0f),
      m_fK2(0.0f),
      m_fFalloff(1.5f),
      m_fCosCutoff(0.8f),
      m_fSpotValue(50.0f),
      m_ucEnabled(1),
      m_aucPad{0, 0, 0} {}

CObject3d* CSpotLight::Create() { return NOX_NEW CSpotLight; }

}  // namespace NOX
