/*
 * Gives a light its default values, creates lights and copies them. Copy and Instance follow the
 * same path: the CLight part first, then CopyFieldsTo for the fields held here, so they differ
 * only in the CLight method they call.
 */
#include "Engine/Scene/CPointLight.h"

#include "Core/GArchive.h"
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

unsigned int CPointLight::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = CObject3d::Serialize(archive);
    return SERIALIZE_END(archive, total, start, this);
}

void CPointLight::Copy(CObject3d& destination, CWorld* world) const {
    CLight::Copy(destination, world);
    CopyFieldsTo(destination);
}

void CPointLight::Instance(CObject3d& destination) const {
    CLight::Instance(destination);
    CopyFieldsTo(destination);
}

// A destination of another kind keeps just what the CLight part gave it, and the caller gets no
// sign of that. A new field has to be added here as well, or copies keep their old value for it.
void CPointLight::CopyFieldsTo(CObject3d& destination) const {
    // Only into a light of this kind: the fields of another kind lie elsewhere.
    CPointLight* target = dynamic_cast<CPointLight*>(&destination);
    // The cast gives null for another kind; copying a light onto itself has nothing to do.
    if (!target || target == this) return;
    target->m_uiKind = m_uiKind;
    target->m_uiWord = m_uiWord;
    target->m_AmbientColor = m_AmbientColor;
    target->m_LightColor = m_LightColor;
    target->m_ThirdColor = m_ThirdColor;
    target->m_fValue = m_fValue;
    target->m_fK0 = m_fK0;
    target->m_fK1 = m_fK1;
    target->m_fK2 = m_fK2;
    target->m_ucEnabled = m_ucEnabled;
}

}  // namespace NOX
