/*
 * Creates, serializes and duplicates the ambient light node. Copy and Instance both run the light
 * base class's part first and then share one helper, so the two differ only in what the base class
 * does.
 */
#include "Engine/Scene/CAmbientLight.h"

#include "Core/GArchive.h"
#include "Core/NoxNew.h"

namespace NOX {

CAmbientLight::CAmbientLight()
    : m_uiKind(3),
      m_AmbientColor(255, 255, 255, 255),
      m_fValue(1.0f),
      m_ucEnabled(1),
      m_aucPad{0, 0, 0} {}

CObject3d* CAmbientLight::Create() { return NOX_NEW CAmbientLight; }

unsigned int CAmbientLight::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = CObject3d::Serialize(archive);
    return SERIALIZE_END(archive, total, start, this);
}

void CAmbientLight::Copy(CObject3d& destination, CWorld* world) const {
    CLight::Copy(destination, world);
    CopyFieldsTo(destination);
}

void CAmbientLight::Instance(CObject3d& destination) const {
    CLight::Instance(destination);
    CopyFieldsTo(destination);
}

void CAmbientLight::CopyFieldsTo(CObject3d& destination) const {
    // Only into a light of this kind: the fields of another kind lie elsewhere.
    CAmbientLight* target = dynamic_cast<CAmbientLight*>(&destination);
    // The cast gives null for another kind of node, which then keeps just what the base class gave
    // it. Copying onto itself also stops here.
    if (!target || target == this) return;
    target->m_uiKind = m_uiKind;
    target->m_AmbientColor = m_AmbientColor;
    target->m_fValue = m_fValue;
    target->m_ucEnabled = m_ucEnabled;
}

}  // namespace NOX
