/*
 * Keeps a part's rest matrix, box and hinge data beside a model it does not own. The model has to
 * be set before SaveInitPosition and SetBBox, which do nothing without one. RestoreInitPosition
 * writes back whatever matrix was stored last, which is the identity if nothing was saved.
 */
#include "GameLib/CarGraphics/CQW_DamageableObj.h"

#include "Core/NoxNew.h"
#include "Engine/Scene/CAABoundingBox.h"
#include "Engine/Scene/CModel3d.h"
#include "GameLib/CarGraphics/CQW_SpringModifier.h"

CQW_DamageableObj::CQW_DamageableObj()
    : m_poModel(nullptr),
      m_poParentModel(nullptr),
      m_ePartState(eQW_PartIntact),
      m_mSRT(NOX::GMatrix::IdentityFlag),
      m_vOrigin(0.0f, 0.0f, 0.0f),
      m_vCentre(0.0f, 0.0f, 0.0f),
      m_vExtent(0.0f, 0.0f, 0.0f),
      m_iPivotSide(0),
      m_fPivotOffset(0.0f),
      m_mDisplaced(NOX::GMatrix::IdentityFlag),
      m_vDisplaceDir(0.0f, 0.0f, 0.0f),
      m_fBumperDisplacement(0.0f),
      m_poSpring(nullptr),
      m_iPalette(-1),
      m_fDamage(0.0f) {}

CQW_DamageableObj::~CQW_DamageableObj() { NOX::NOX_SAFE_DELETE(m_poSpring); }

void CQW_DamageableObj::SaveInitPosition() {
    if (m_poModel) m_mSRT = m_poModel->GetLocalMatrix();
}

void CQW_DamageableObj::RestoreInitPosition() {
    if (!m_poModel) return;
    // SetLocalMatrix marks the model's world matrix stale, which is the notification
    // its children need.
    m_poModel->SetLocalMatrix(m_mSRT);
}

void CQW_DamageableObj::SetBBox(float scale) {
    if (!m_poModel) return;
    const NOX::CAABoundingBox* box = m_poModel->GetLocalBoundingBox();
    const NOX::GVector3 t = m_poModel->GetTranslation();
    const NOX::GVector3 lo = box->GetInfVertex();
    const NOX::GVector3 hi = box->GetSupVertex();
    // Only the model's translation is applied, and the scale changes the size but not the centre.
    // A box from -1 to 3 with translation 5 and scale 0.5 gives centre 6 and half size 1.
    m_vCentre = (lo + hi) * 0.5f + t;
    m_vExtent = (hi - lo) * (0.5f * scale);
    m_vOrigin = t;
}

CQW_SpringModifier& CQW_DamageableObj::MakeSpringModifier() {
    if (!m_poSpring) m_poSpring = NOX_NEW CQW_SpringModifier();
    return *m_poSpring;
}
