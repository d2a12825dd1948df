#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"

#include "Core/NoxNew.h"
#include "GameLib/Base/CQW_BEReader.h"
#include "GameLib/Base/CQW_BEWriter.h"
#include "GameLib/CarGraphics/CQW_SprinklingOfWater.h"
#include "GameLib/CarGraphics/SQW_DamageInfo.h"

static_assert(CQW_GraphicsComponent::kDamageableParts == SQW_DamageInfo::kDamageableParts,
              "a damage record has one entry per damageable part");

CQW_GraphicsComponent::CQW_GraphicsComponent()
    : m_vAcceleration(0.0f, 0.0f, 0.0f),
      m_vPrevVelocity(0.0f, 0.0f, 0.0f),
      m_mWorld(NOX::GMatrix::IdentityFlag),
      m_bPartsShown(true),
      m_iAppliedAlpha(kOpaque),
      m_iAlpha(kOpaque),
      m_poWorld(nullptr),
      m_bBackFire(false),
      m_iBackFireFrames(0),
      m_fLastCollisionTime(0.0f),
      m_vLastImpactPoint(0.0f, 0.0f, 0.0f),
      m_fLastImpactImpulse(0.0f),
      m_poAI(nullptr),
      m_poSound(nullptr),
      m_poPlay(nullptr),
      m_poPhysics(nullptr),
      m_poCamera(nullptr),
      m_poWaterSpray(nullptr) {}

CQW_GraphicsComponent::~CQW_GraphicsComponent() { NOX::NOX_SAFE_DELETE(m_poWaterSpray); }

void CQW_GraphicsComponent::SetComponents(CQW_PhysicsComponent* physics, CQW_PlayComponent* play,
                                          CQW_AIComponent* ai, CQW_SoundComponent* sound,
                                          CQW_CameraComponent* camera) {
    m_poPhysics = physics;
    m_poPlay = play;
    m_poAI = ai;
    m_poSound = sound;
    m_poCamera = camera;
}

bool CQW_GraphicsComponent::ApplyAlpha() {
    if (m_iAppliedAlpha == m_iAlpha) return false;
    m_iAppliedAlpha = m_iAlpha;
    return true;
}

void CQW_GraphicsComponent::Init() {
    m_bPartsShown = true;
    m_iAppliedAlpha = kOpaque;
    m_iAlpha = kOpaque;
    if (m_poWaterSpray) m_poWaterSpray->SetHidden(false);
    m_bBackFire = false;
    m_iBackFireFrames = 0;
    m_fLastCollisionTime = 0.0f;
    m_fLastImpactImpulse = 0.0f;
    m_vLastImpactPoint.Set(0.0f, 0.0f, 0.0f);
    m_vAcceleration.Set(0.0f, 0.0f, 0.0f);
    m_vPrevVelocity.Set(0.0f, 0.0f, 0.0f);
    for (CQW_DamageableObj& part : m_aoParts) {
        part.SetDamage(0.0f);
        part.SetPartState(eQW_PartIntact);
    }
}

void CQW_GraphicsComponent::DoBackFire() {
    m_bBackFire = true;
    m_iBackFireFrames = kBackFireFrames;
}

void CQW_GraphicsComponent::UpdateObjCollision(float raceTime, const NOX::GVector3& point, float impulse) {
    m_fLastCollisionTime = raceTime;
    m_vLastImpactPoint = point;
    m_fLastImpactImpulse = impulse;
}

void CQW_GraphicsComponent::SetSprinklingOfWater(CQW_SprinklingOfWater* spray) {
    if (spray == m_poWaterSpray) return;
    NOX::NOX_SAFE_DELETE(m_poWaterSpray);
    m_poWaterSpray = spray;
}

void CQW_GraphicsComponent::SetDamageInfo(const SQW_DamageInfo* damage) {
    if (!damage) return;
    for (int i = 0; i < kDamageableParts; ++i) {
        m_aoParts[i].SetDamage(damage[i].m_fDamage);
        const int32_t state = damage[i].m_iState;
        // A state the parts do not know counts as intact.
        m_aoParts[i].SetPartState(state == eQW_PartBroken || state == eQW_PartDisplaced
                                      ? static_cast<EQW_PartState>(state)
                                      : eQW_PartIntact);
    }
}

template <class Self, class Stream>
void CQW_GraphicsComponent::MotionFields(Self& self, Stream& s) {
    s.Field(self.m_vAcceleration.x);
    s.Field(self.m_vAcceleration.y);
    s.Field(self.m_vAcceleration.z);
    s.Field(self.m_fLastCollisionTime);
    s.Field(self.m_vPrevVelocity.x);
    s.Field(self.m_vPrevVelocity.y);
    s.Field(self.m_vPrevVelocity.z);
}

void CQW_GraphicsComponent::GetReplayDataBuffer(void* record) const {
    CQW_BEWriter out(record, kReplaySize);
    for (const CQW_DamageableObj& part : m_aoParts) {
        out.Field(part.GetDamage());
        out.Field(static_cast<int32_t>(part.GetPartState()));
    }
    MotionFields(*this, out);
}

void CQW_GraphicsComponent::SetReplayDataBuffer(const void* record) {
    SQW_DamageInfo damage[kDamageableParts];
    CQW_BEReader in(record, kReplaySize);
    for (SQW_DamageInfo& entry : damage) {
        in.Field(entry.m_fDamage);
        in.Field(entry.m_iState);
    }
    MotionFields(*this, in);
    SetDamageInfo(damage);
}
