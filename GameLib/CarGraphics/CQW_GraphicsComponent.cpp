/*
 * Sets up one car's graphics state, resets it for a race or for the menu, and moves its share of
 * the car's state record in and out. The constructor fills the part tables, so damage works before
 * anything is loaded. SetCarName has to precede SetDamageFiles, which builds a path from the name,
 * and Init empties the name again. For replays, GetReplayDataBuffer and SetReplayDataBuffer share
 * one field order through MotionFields, and restored damage goes through SetDamageInfo.
 */
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"

#include <cstdio>
#include <cstring>

#include "Core/NoxNew.h"
#include "GameLib/Base/CQW_BEReader.h"
#include "GameLib/Base/CQW_BEWriter.h"
#include "GameLib/CarGraphics/CQW_SprinklingOfWater.h"
#include "GameLib/CarGraphics/NOX_CarShadow.h"
#include "GameLib/CarGraphics/SQW_DamageInfo.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"

// SetReplayDataBuffer fills an array of kDamageableParts records and passes it on as a bare
// pointer, so a differing count would go unnoticed at run time.
static_assert(CQW_GraphicsComponent::kDamageableParts == SQW_DamageInfo::kDamageableParts,
              "a damage record has one entry per damageable part");

CQW_GraphicsComponent::CQW_GraphicsComponent()
    : m_vAcceleration(0.0f, 0.0f, 0.0f),
      m_vPrevVelocity(0.0f, 0.0f, 0.0f),
      m_mWorld(NOX::GMatrix::IdentityFlag),
      m_bPartsShown(true),
      m_bClonedModel(false),
      m_szGlowSuffix(),
      m_bRaceCar(false),
      m_iCarIndex(0),
      m_szCarName(),
      m_poModel(nullptr),
      m_poPilot(nullptr),
      m_poNumber(nullptr),
      m_poWindowTop(nullptr),
      m_poCollisionShape(nullptr),
      m_poEngineSmoke(nullptr),
      m_apWheel(),
      m_apWheelBlur(),
      m_apRimBlur(),
      m_aiWheelIndex(),
      m_afWheelRadius(),
      m_afWheelHalfWidth(),
      m_apExhaustDummy(),
      m_ucNumExhausts(0),
      m_bSharedRearLights(false),
      m_poFrontGlows(nullptr),
      m_poRearGlows(nullptr),
      m_ucPaintwork(0),
      m_bCustomNumber(false),
      m_ucNumberAlt(0),
      m_ucNumber(0),
      m_bPartsVisibilityFlag(false),
      m_oMatStore(),
      m_iNumGhostModels(0),
      m_apGhostModels(nullptr),
      m_iAppliedAlpha(kOpaque),
      m_iAlpha(kOpaque),
      m_poWorld(nullptr),
      m_bBackFire(false),
      m_iBackFireFrames(0),
      m_fLastCollisionTime(0.0f),
      m_fLastImpactTime(0.0f),
      m_vLastImpactPoint(0.0f, 0.0f, 0.0f),
      m_fLastImpactImpulse(0.0f),
      m_bDamageFlag(false),
      m_bMenuCar(false),
      m_uiCarLOD(0),
      m_iBumperSeed(1),
      m_szDamageFile(),
      m_szDamageFileAlt(),
      m_fBrokenLimit(0.0f),
      m_fDisplaceLimit(0.0f),
      m_fMaxDamage(0.0f),
      m_fMaxImpulse(0.0f),
      m_fAccelerationUpBound(0.0f),
      m_fSpeedUpBound(0.0f),
      m_fBumperMaxElongZ(0.0f),
      m_aucChassisParts(),
      m_aucLightParts(),
      m_aucConstParts(),
      m_poAlphaOnTex(nullptr),
      m_poAlphaOffTex(nullptr),
      m_aucQuadrants(),
      m_poAI(nullptr),
      m_poSound(nullptr),
      m_poPlay(nullptr),
      m_poPhysics(nullptr),
      m_poCamera(nullptr),
      m_poWaterSpray(nullptr),
      m_poShadow(nullptr),
      m_bInView(false),
      m_fTimeOutOfView(0.0f),
      m_fCameraDistance(0.0f),
      m_aucVisibility{kNotListed, kNotListed, kNotListed, kNotListed},
      m_fTunnelPercentage(0.0f),
      m_fLightFactor(1.0f),
      m_bBrakeLights(false),
      m_fBrakeLightTime(0.0f),
      m_fBrakeLightStep(0.0f),
      m_uiDistanceBand(0),
      m_abWheelBlurred(),
      m_bWet(false),
      m_bForceShadowUpdate(false) {
    for (NOX::GMatrix& m : m_amExhaust) m.SetIdentity();
    for (NOX::GVector3& c : m_avGroundColor) c.Set(1.0f, 1.0f, 1.0f);
    // The tables are constant: a component set up in code damages like a loaded one.
    SetQuadrants();
    SetChassisPartsIndexes();
    SetLightsIndexes();
    SetConstObjIndexes();
}

// Of the ghost list just the array is freed, since its nodes belong to the world. The deletes need
// the full types of the spray and the shadow, hence their headers above.
CQW_GraphicsComponent::~CQW_GraphicsComponent() {
    NOX::NOX_SAFE_DELETE_A(m_apGhostModels);
    NOX::NOX_SAFE_DELETE(m_poWaterSpray);
    NOX::NOX_SAFE_DELETE(m_poShadow);
}

void CQW_GraphicsComponent::SetComponents(CQW_PhysicsComponent* physics, CQW_PlayComponent* play,
                                          CQW_AIComponent* ai, CQW_SoundComponent* sound,
                                          CQW_CameraComponent* camera) {
    m_poPhysics = physics;
    m_poPlay = play;
    m_poAI = ai;
    m_poSound = sound;
    m_poCamera = camera;
}

bool CQW_GraphicsComponent::SetCarName(const char* name) {
    // The length is checked before anything is written, so a refused name leaves the old one. With
    // 16 bytes the longest name is 15 characters.
    if (!name || std::strlen(name) >= sizeof m_szCarName) return false;
    std::snprintf(m_szCarName, sizeof m_szCarName, "%s", name);
    return true;
}

bool CQW_GraphicsComponent::SetDamageFiles(const char* folder) {
    const int a = std::snprintf(m_szDamageFile, sizeof m_szDamageFile, "Data\\Cars\\%s\\Damage.xml", folder ? folder : "");
    const int b = std::snprintf(m_szDamageFileAlt, sizeof m_szDamageFileAlt, "Data\\Cars\\%s\\%sDmg.xml",
                                folder ? folder : "", m_szCarName);
    // snprintf returns the length it wanted to write, so 64 or more means the path was cut. The
    // fixed text takes 21 characters in the first path and 18 in the second: a 15-character car
    // name leaves room for a folder of 30.
    if (folder && a >= 0 && a < kDamageFileSize && b >= 0 && b < kDamageFileSize) return true;
    m_szDamageFile[0] = '\0';
    m_szDamageFileAlt[0] = '\0';
    return false;
}

// Puts the car in its race start state. Paths already made by SetDamageFiles survive, although the
// name they were built from is emptied.
void CQW_GraphicsComponent::Init() {
    m_bPartsShown = true;
    m_bMenuCar = false;
    const CAbsRace* race = m_poPhysics ? m_poPhysics->GetRace() : nullptr;
    // Without physics, a race or its settings the car counts as dry.
    m_bWet = race && race->GetSettings() && race->GetSettings()->m_bWet;
    m_fBrakeLightTime = 0.0f;
    m_fBrakeLightStep = 0.0f;
    m_bBrakeLights = false;
    m_bInView = true;
    m_szCarName[0] = '\0';
    // Applied and wanted alpha differ on purpose until the materials have really been set; the
    // ghost loop below records 255 once it has done so.
    m_iAppliedAlpha = 0;
    m_iAlpha = kOpaque;
    // Only a car whose nodes are listed for a ghost has its materials made opaque.
    if (m_apGhostModels) {
        for (int i = 0; i < m_iNumGhostModels; ++i) SetGhostArray(m_apGhostModels[i], 1.0f);
        m_iAppliedAlpha = kOpaque;
    }
    // Must precede the call below: a show with kept states would restore what an earlier hide
    // saved, while with nothing kept and the flag false it shows every node.
    m_bPartsKept = false;  // the whole car shown afresh
    SetPartsVisible(true, 0, false);
    if (m_poWaterSpray) m_poWaterSpray->SetHidden(false);
    m_uiCarLOD = 0;
    m_bBackFire = false;
    m_iBackFireFrames = 0;
    m_fLastCollisionTime = 0.0f;
    m_fLastImpactTime = 0.0f;
    m_fLastImpactImpulse = 0.0f;
    m_vLastImpactPoint.Set(0.0f, 0.0f, 0.0f);
    m_vAcceleration.Set(0.0f, 0.0f, 0.0f);
    m_vPrevVelocity.Set(0.0f, 0.0f, 0.0f);
    ResetSprings();
    ResetDamage();
    InitVisibilityData();
}

// Resets less than Init: the car's name, level of detail, last reported impact and part visibility
// stay as they are, and no ghost material is touched.
void CQW_GraphicsComponent::InitMenu() {
    m_bMenuCar = true;
    m_bWet = false;
    m_fBrakeLightTime = 0.0f;
    m_fBrakeLightStep = 0.0f;
    m_bBrakeLights = false;
    m_bInView = true;
    m_iAppliedAlpha = 0;
    m_iAlpha = kOpaque;
    m_bBackFire = false;
    m_iBackFireFrames = 0;
    m_fLastCollisionTime = 0.0f;
    m_vAcceleration.Set(0.0f, 0.0f, 0.0f);
    m_vPrevVelocity.Set(0.0f, 0.0f, 0.0f);
    ResetSprings();
    ResetDamage();
}

void CQW_GraphicsComponent::DoBackFire() {
    if (m_poPhysics && (m_poPhysics->CheckFlags(CVehicle::eFlag_Hidden) || !m_poPhysics->IsActive())) return;
    m_bBackFire = true;
    // A second call while a backfire is showing restarts the count at 8 and does not add to it.
    m_iBackFireFrames = kBackFireFrames;
}

void CQW_GraphicsComponent::SetSprinklingOfWater(CQW_SprinklingOfWater* spray) {
    // Without this test, setting the current spray again would delete it and keep a pointer to
    // freed memory. Passing null removes the spray.
    if (spray == m_poWaterSpray) return;
    NOX::NOX_SAFE_DELETE(m_poWaterSpray);
    m_poWaterSpray = spray;
}

// Self is const when writing and non-const when reading, so one list of fields serves both
// directions and the two cannot drift apart. A change in order or number changes the record's
// layout and must agree with kReplaySize.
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

// The record must have room for 236 bytes: 26 parts of 8 bytes each make 208, and the seven motion
// values add 28. Part 3, for example, has its damage at byte 24 and its state at byte 28.
void CQW_GraphicsComponent::GetReplayDataBuffer(void* record) const {
    CQW_BEWriter out(record, kReplaySize);
    for (const CQW_DamageableObj& part : m_aoParts) {
        out.Field(part.GetDamage());
        out.Field(static_cast<int32_t>(part.GetPartState()));
    }
    MotionFields(*this, out);
}

void CQW_GraphicsComponent::SetReplayDataBuffer(const void* record) {
    // The parts are read into a local array first because a state change may also have to move a
    // bumper, which SetDamageInfo takes care of and a direct write to the parts would skip.
    SQW_DamageInfo damage[kDamageableParts];
    CQW_BEReader in(record, kReplaySize);
    for (SQW_DamageInfo& entry : damage) {
        in.Field(entry.m_fDamage);
        in.Field(entry.m_iState);
    }
    // The stream is sequential, so the motion values can be read only after all the parts, from
    // byte 208 on.
    MotionFields(*this, in);
    SetDamageInfo(damage);
}
